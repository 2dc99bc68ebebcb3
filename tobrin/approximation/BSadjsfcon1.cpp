// Refit of the four boundary pole rows of a joined Bezier-form surface:
// along each boundary every knot span is sampled at Gauss-Legendre nodes
// (one evaluator call per pair of opposite boundaries), fitted by a
// Legendre series of degree order + 2, cut to degree order - 1 and written
// as Bezier poles; neighbouring spans meet at the mean of their end poles.
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_gauss.h"
#include "outside/varsell/vs_legendre.h"
#include "tobrin/approximation/internal.hpp"
#include "tobrin/approximation/surface_approximation.h"

namespace {

// Node count for a fit degree; 0 when none serves.
bs_long nodes_for(bs_long degree) {
    if (degree <= 7) return 10;
    if (degree <= 15) return 20;
    if (degree <= 31) return 40;
    if (degree <= 61) return 80;
    return 0;
}

// Distinct breakpoints of a knot vector of Bezier form (span count = size - 1).
bs_long breakpoints(bs_long order, bs_long num_poles, const double *knots, double *out) {
    bs_long n = 0;
    out[n++] = knots[order - 1];
    for (bs_long k = order; k <= num_poles; ++k)
        if (knots[k] != knots[k - 1]) out[n++] = knots[k];
    return n;
}

// One boundary row of num_poles poles from samples: spans of nodes samples
// each, sample s of span i and coordinate k at pts[3 * (stride * (i * nodes +
// s) + offset) + k].  Writes row[k * num_poles + index].
void refit_row(bs_long ndim, bs_long order, bs_long spans, bs_long nodes, const double *pts,
               bs_long stride, bs_long offset, double tol, double *values, double *series,
               double *cut, double *row, bs_long num_poles, bs_long *rc) {
    const bs_long fit = order + 2;
    for (bs_long k = 0; k < ndim; ++k) row[(size_t)k * num_poles] = 0.0;
    for (bs_long i = 0; i < spans; ++i) {
        for (bs_long k = 0; k < ndim; ++k) {
            for (bs_long s = 0; s < nodes; ++s)
                values[s] = pts[3 * (stride * (i * nodes + s) + offset) + k];
            BShifit(nodes, fit, values, series + (size_t)k * (fit + 1), rc);
            if (*rc != RC_OK) return;
        }
        bs_long deg = 0;
        double err = 0.0;
        BScnvlg1lg2(ndim, fit, series, tol, order - 1, order - 1, &deg, cut, &err, rc);
        if (*rc != RC_OK) return;
        BScvlgdtbez(order - 1, ndim, cut, cut, rc);
        if (*rc != RC_OK) return;
        const bs_long at = i * (order - 1);
        for (bs_long k = 0; k < ndim; ++k) {
            double *r = row + (size_t)k * num_poles + at;
            const double *b = cut + (size_t)k * order;
            r[0] += b[0];
            for (bs_long p = 1; p < order; ++p) r[p] = b[p];
        }
    }
    for (bs_long k = 0; k < ndim; ++k)
        for (bs_long s = 1; s < spans; ++s) row[(size_t)k * num_poles + s * (order - 1)] *= 0.5;
}

} // namespace

extern "C" void BSadjsfcon1(void *ctx, surface_eval_fn fn, const uv_rect *rect, double tol,
                            entry_head *surface, bs_long *rc) {
    *rc = RC_OK;
    bs::BezierFormSurface s;
    bs::read_bezier_form(fn, rect, surface, &s, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSadjsfcon1");
    if (!(tol >= 0.0)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSadjsfcon1");
    }
    const bs_long nodes_u = nodes_for(s.ou + 2), nodes_v = nodes_for(s.ov + 2);
    if (!nodes_u || !nodes_v) {
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BSadjsfcon1");
    }
    const bs_long spans_u = s.spans_u, spans_v = s.spans_v;
    const bs_long mu = spans_u * nodes_u, mv = spans_v * nodes_v;
    const bs_long m = std::max(mu, mv), nodes = std::max(nodes_u, nodes_v);
    const bs_long fit = std::max(s.ou, s.ov) + 3;
    const bs_long row_len = std::max(s.nu, s.nv);
    const size_t need = (size_t)m                          // parameters
                        + 6 * (size_t)m                    // points of two boundaries
                        + (size_t)nodes                    // one coordinate's samples
                        + 2 * (size_t)s.ndim * fit         // series and cut series
                        + (size_t)s.ndim * row_len         // row buffer
                        + (size_t)(spans_u + spans_v + 2); // breakpoints
    bs::ScratchArray<double> block(need, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSadjsfcon1");
    double *par = block.data();
    double *pts = par + m;
    double *values = pts + 6 * m;
    double *series = values + nodes;
    double *cut = series + (size_t)s.ndim * fit;
    double *row = cut + (size_t)s.ndim * fit;
    double *bp = row + (size_t)s.ndim * row_len;
    const size_t plane = (size_t)s.nu * (size_t)s.nv;
    for (int dir = 0; dir < 2; ++dir) {
        const bs_long order = dir == 0 ? s.ou : s.ov, np = dir == 0 ? s.nu : s.nv;
        const bs_long spans = dir == 0 ? spans_u : spans_v, nn = dir == 0 ? nodes_u : nodes_v;
        breakpoints(order, np, dir == 0 ? s.ku : s.kv, bp);
        const double *x = nullptr;
        BSextrtlgd(nn, &x, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSadjsfcon1");
        for (bs_long i = 0; i < spans; ++i) bs::map_nodes(nn, x, bp[i], bp[i + 1], par + i * nn);
        const bs_long count = spans * nn;
        if (dir == 0) {
            const double vv[2] = {rect->v0, rect->v1};
            fn(rc, ctx, count, par, 2, vv, pts);
        } else {
            const double uu[2] = {rect->u0, rect->u1};
            fn(rc, ctx, 2, uu, count, par, pts);
        }
        if (*rc != RC_OK) return bs::trace(rc, "BSadjsfcon1");
        for (int side = 0; side < 2; ++side) {
            // u boundaries: sample (i, side) at side * count + i; v
            // boundaries: sample (side, j) at j * 2 + side.
            const bs_long stride = dir == 0 ? 1 : 2;
            const bs_long offset = dir == 0 ? side * count : side;
            refit_row(s.ndim, order, spans, nn, pts, stride, offset, tol, values, series, cut, row,
                      np, rc);
            if (*rc != RC_OK) return bs::trace(rc, "BSadjsfcon1");
            for (bs_long k = 0; k < s.ndim; ++k) {
                double *p = s.poles + k * plane;
                const double *src = row + (size_t)k * np;
                if (dir == 0) {
                    double *dst = p + (size_t)(side ? s.nv - 1 : 0) * s.nu;
                    std::copy(src, src + np, dst);
                } else {
                    const bs_long col = side ? s.nu - 1 : 0;
                    for (bs_long j = 0; j < np; ++j) p[(size_t)j * s.nu + col] = src[j];
                }
            }
        }
    }
}
