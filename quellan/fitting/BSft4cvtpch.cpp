// Patch from four boundary curves and four cross-boundary derivative
// fields: the boundaries are the outer pole rows and columns; the second and
// last-but-one rows (columns) interpolate the poles that the derivative
// fields imply next to the boundary (P1 = P0 + h T with h the first knot
// span over order - 1), with the ends prescribed; the four inner corners,
// claimed by both fits, go to the midpoint of the nearest points of the
// lines from the boundary to each candidate; the ring's legs get lengths
// interpolated between its corner legs; the interior is the bilinearly
// blended (Coons) pole set of the ring; and poles at multiple knots that
// opposite boundaries share are put on the chord of their neighbours so
// the patch stays tangent-continuous there.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "outside/gostrin/gs_network.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_interp.h"
#include "outside/varsell/vs_knots.h"
#include "outside/varsell/vs_lines.h"
#include "quellan/fitting/internal.hpp"
#include "quellan/fitting/junctions.hpp"
#include "quellan/fitting/patches.h"

namespace {

using bs::ScratchArray;
using bs::fit::LocalOrScratch;

constexpr size_t kLocal = 100;
constexpr bs_long kRowDim = 6; // a fitted row: the two poles of one column (row)

bool rising(bs_long n, const double *t) {
    for (bs_long i = 0; i < n; ++i)
        if (!std::isfinite(t[i]) || (i > 0 && !(t[i] > t[i - 1]))) return false;
    return true;
}

// The direction data for one pair of fits.
struct Direction {
    bs_long n = 0, s = 0; // pole count, listed multiple knots
    const double *knots = nullptr;
    bs_long num_knots = 0;
    const double *params = nullptr; // fit parameters (given or reduced nodes)
    const bs_long *idx = nullptr;   // junction indices m (pole m - 1)
};

// Fits the rows of one direction: data[i] for i = 0 .. n-1 (six doubles),
// minus the rows at the junctions, interpolated with the end rows fixed;
// fitted receives n - s rows.
void fit_rows(const Direction &d, bs_short order, const double *data, double *rows,
              const double *knots, double *fitted, double *matrix, double *vector, bs_long *spans,
              bs_long *rc) {
    const bs_long m = d.n - d.s;
    bs_long w = 0, cur = 0;
    for (bs_long i = 0; i < d.n; ++i) {
        if (cur < d.s && i == d.idx[cur] - 1) {
            ++cur;
            continue;
        }
        std::memcpy(rows + kRowDim * w++, data + kRowDim * i, sizeof(double) * kRowDim);
    }
    BSfndspnarr(order, m, m, d.params, knots, spans, rc);
    if (*rc == RC_OK)
        BSnpftwcns2(m, rows, d.params, spans, order, m, knots, kRowDim, kRowDim, 1, matrix, vector,
                    fitted, rc);
}

// Places the interior fitted rows 1 .. m-2 on the positions first .. last
// of a direction, passing over the junction positions (idx - 1).
template <class Place>
void place_rows(const Direction &d, bs_long first, bs_long last, bs_long fit_first,
                const double *fitted, Place place) {
    const bs_long m = d.n - d.s;
    bs_long f = fit_first, cur = 0;
    for (bs_long pos = first; pos <= last && f <= m - 2; ++pos) {
        while (cur < d.s && d.idx[cur] - 1 < pos) ++cur;
        if (cur < d.s && d.idx[cur] - 1 == pos) {
            ++cur;
            continue;
        }
        place(pos, fitted + kRowDim * f++);
    }
}

double dist3(const double *a, const double *b) {
    bs_long local = RC_OK;
    return BSdistptpt(&local, a, b);
}

// The inner corner from the row-fit candidate (line from a through b) and
// the column-fit candidate (line from c through d): the midpoint of the
// lines' mutually nearest points, or of the two candidates when the lines
// have no unique nearest pair (parallel or collapsed legs).
void inner_corner(const double *a, const double *b, const double *c, const double *d, double *out) {
    double l1[6], l2[6], near[6], t1 = 0, t2 = 0, dist = 0;
    std::memcpy(l1, a, 3 * sizeof(double)), std::memcpy(l1 + 3, b, 3 * sizeof(double));
    std::memcpy(l2, c, 3 * sizeof(double)), std::memcpy(l2 + 3, d, 3 * sizeof(double));
    bs_long local = RC_OK;
    if (BSdistll(&local, l1, l2, &t1, &t2, near, &dist)) {
        for (int k = 0; k < 3; ++k) out[k] = 0.5 * (near[k] + near[3 + k]);
    } else {
        for (int k = 0; k < 3; ++k) out[k] = 0.5 * (b[k] + d[k]);
    }
}

} // namespace

extern "C" void BSft4cvtpch(bspline_curve *const *u_curves, bspline_curve *const *v_curves,
                            const double *const *row_points, const double *const *col_points,
                            const double *const *row_tangents, const double *const *col_tangents,
                            const double *u_params, const double *v_params, bspline_surface **out,
                            bs_long *rc) {
    *rc = RC_OK;
    if (out) *out = nullptr;
    if (!out || !u_curves || !v_curves || !row_points || !col_points || !row_tangents ||
        !col_tangents || !u_params || !v_params ||
        !bs::fit::boundary_pair_ok(u_curves[0], u_curves[1]) || u_curves[0]->order < 2 ||
        v_curves[0]->order < 2 || !bs::fit::boundary_pair_ok(v_curves[0], v_curves[1]) ||
        !row_points[0] || !row_points[1] || !col_points[0] || !col_points[1] || !row_tangents[0] ||
        !row_tangents[1] || !col_tangents[0] || !col_tangents[1] || u_curves[0]->num_poles < 4 ||
        v_curves[0]->num_poles < 4 || !rising(u_curves[0]->num_poles, u_params) ||
        !rising(v_curves[0]->num_poles, v_params)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSft4cvtpch");
    }
    const bspline_curve *u0 = u_curves[0], *u1 = u_curves[1], *v0 = v_curves[0], *v1 = v_curves[1];
    const bs_long nu = u0->num_poles, nv = v0->num_poles;
    const bs_short ku = u0->order, kv = v0->order;
    const double dist_sq_tol = BSparameters[BSTOLPAR_dist_sq_tol];
    const double zero_tol = BSparameters[BSTOLPAR_zero_tol];
    double tol_u = 0, tol_v = 0;
    BScvkttol2(ku, u0->knots, nu, u0->poles, u0->weights, &tol_u, rc);
    if (*rc == RC_OK) BScvkttol2(kv, v0->knots, nv, v0->poles, v0->weights, &tol_v, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSft4cvtpch");

    // The patch, boundary poles Cartesian; weights applied at the end.
    const bs_short rational = (u0->rational || v0->rational) ? 1 : 0;
    BSallocsf(ku, kv, nu, nv, rational, 0, out, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSft4cvtpch");
    bspline_surface *sf = *out;
    sf->u_periodic = sf->v_periodic = 0;
    sf->u_non_uniform = ku != nu;
    sf->v_non_uniform = kv != nv;
    double *P = sf->poles;
    auto pole = [&](bs_long r, bs_long c) { return P + 3 * (r * nu + c); };
    std::fill(P, P + 3 * nu * nv, 0.0);
    for (bs_long c = 0; c < nu; ++c) {
        bs::fit::cartesian_pole(u0, c, pole(0, c));
        bs::fit::cartesian_pole(u1, c, pole(nv - 1, c));
    }
    for (bs_long r = 1; r + 1 < nv; ++r) {
        bs::fit::cartesian_pole(v0, r, pole(r, 0));
        bs::fit::cartesian_pole(v1, r, pole(r, nu - 1));
    }
    std::memcpy(sf->u_knots, u0->knots, sizeof(double) * (size_t)u0->num_knots);
    std::memcpy(sf->v_knots, v0->knots, sizeof(double) * (size_t)v0->num_knots);
    sf->u_phy_closed = sf->v_phy_closed = 0;
    sf->pos_orient = 1;
    sf->on_off = 0;
    sf->num_boundaries = 0;

    // Multiple knots shared by each pair, reduced knot vectors and nodes.
    ScratchArray<double> uval((size_t)u0->num_knots, rc), vval((size_t)v0->num_knots, rc);
    ScratchArray<bs_long> uidx((size_t)u0->num_knots, rc), vidx((size_t)v0->num_knots, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSft4cvtpch");
    Direction du, dv;
    du.n = nu, dv.n = nv;
    // (an order-2 pair has no junctions to keep smooth: each of its knots
    // is a corner of the polygon, and neighbouring junction poles would be
    // placed on chords of each other)
    if (ku > 2) BScvmktncsp(u0, u1, &du.s, uval.data(), uidx.data(), rc);
    if (*rc == RC_OK && kv > 2) BScvmktncsp(v0, v1, &dv.s, vval.data(), vidx.data(), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSft4cvtpch");
    du.idx = uidx.data(), dv.idx = vidx.data();
    ScratchArray<double> ured((size_t)u0->num_knots, rc), vred((size_t)v0->num_knots, rc);
    LocalOrScratch<double, kLocal> unode((size_t)nu, rc), vnode((size_t)nv, rc);
    LocalOrScratch<bs_long, kLocal> uspan((size_t)nu, rc), vspan((size_t)nv, rc);
    const bs_long nmax = std::max(nu, nv);
    ScratchArray<double> data((size_t)kRowDim * nmax, rc), rows((size_t)kRowDim * nmax, rc);
    ScratchArray<double> ufit((size_t)kRowDim * nu, rc), G((size_t)kRowDim * nv, rc);
    ScratchArray<double> uratio((size_t)4 * u0->num_knots, rc),
        vratio((size_t)4 * v0->num_knots, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSft4cvtpch");
    // the fit's work areas: refused memory reports RC_NO_MEMORY
    bs_long work_rc = RC_OK;
    LocalOrScratch<double, kLocal> matrix((size_t)(nmax - 2) * (nmax - 2), &work_rc);
    LocalOrScratch<double, kLocal> vector((size_t)kRowDim * (nmax - 2), &work_rc);
    if (work_rc != RC_OK) {
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSft4cvtpch");
    }
    const bs_long nku = bs::fit::reduce_knots(u0, du.s, uval.data(), tol_u, ured.data());
    const bs_long nkv = bs::fit::reduce_knots(v0, dv.s, vval.data(), tol_v, vred.data());
    bs_long cnt = 0;
    BSnodevals(ku, nku, ured.data(), 0, &cnt, unode.data(), rc);
    if (*rc == RC_OK) BSnodevals(kv, nkv, vred.data(), 0, &cnt, vnode.data(), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSft4cvtpch");
    du.params = du.s > 0 ? unode.data() : u_params;
    dv.params = dv.s > 0 ? vnode.data() : v_params;
    const double *uk = u0->knots, *vk = v0->knots;

    // Row fit: the poles next to the u-boundaries from the row fields.
    const double hv0 = (vk[kv] - vk[1]) / (kv - 1), hv1 = (vk[kv + nv - 2] - vk[nv - 1]) / (kv - 1);
    for (bs_long i = 0; i < nu; ++i)
        for (int c = 0; c < 3; ++c) {
            data[kRowDim * i + c] = row_points[0][3 * i + c] + hv0 * row_tangents[0][3 * i + c];
            data[kRowDim * i + 3 + c] = row_points[1][3 * i + c] - hv1 * row_tangents[1][3 * i + c];
        }
    const bs_long mu = nu - du.s, mv = nv - dv.s;
    for (int c = 0; c < 3; ++c) {
        ufit[c] = pole(1, 0)[c], ufit[3 + c] = pole(nv - 2, 0)[c];
        ufit[kRowDim * (mu - 1) + c] = pole(1, nu - 1)[c];
        ufit[kRowDim * (mu - 1) + 3 + c] = pole(nv - 2, nu - 1)[c];
    }
    fit_rows(du, ku, data.data(), rows.data(), du.s > 0 ? ured.data() : uk, ufit.data(),
             matrix.data(), vector.data(), uspan.data(), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSft4cvtpch");
    place_rows(du, 1, nu - 2, 1, ufit.data(), [&](bs_long c, const double *f) {
        std::memcpy(pole(1, c), f, 3 * sizeof(double));
        std::memcpy(pole(nv - 2, c), f + 3, 3 * sizeof(double));
    });

    // Column fit (G) from the column fields.
    const double hu0 = (uk[ku] - uk[1]) / (ku - 1), hu1 = (uk[ku + nu - 2] - uk[nu - 1]) / (ku - 1);
    for (bs_long j = 0; j < nv; ++j)
        for (int c = 0; c < 3; ++c) {
            data[kRowDim * j + c] = col_points[0][3 * j + c] + hu0 * col_tangents[0][3 * j + c];
            data[kRowDim * j + 3 + c] = col_points[1][3 * j + c] - hu1 * col_tangents[1][3 * j + c];
        }
    for (int c = 0; c < 3; ++c) {
        G[c] = pole(0, 1)[c], G[3 + c] = pole(0, nu - 2)[c];
        G[kRowDim * (mv - 1) + c] = pole(nv - 1, 1)[c];
        G[kRowDim * (mv - 1) + 3 + c] = pole(nv - 1, nu - 2)[c];
    }
    fit_rows(dv, kv, data.data(), rows.data(), dv.s > 0 ? vred.data() : vk, G.data(), matrix.data(),
             vector.data(), vspan.data(), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSft4cvtpch");

    // Inner corners, each using the ones set before it.
    const double *g1 = &G[kRowDim * 1], *gl = &G[kRowDim * (mv - 2)];
    inner_corner(pole(0, 1), pole(1, 1), pole(1, 0), g1, pole(1, 1));
    inner_corner(pole(0, nu - 2), pole(1, nu - 2), pole(1, nu - 1), g1 + 3, pole(1, nu - 2));
    inner_corner(pole(nv - 1, 1), pole(nv - 2, 1), pole(nv - 2, 0), gl, pole(nv - 2, 1));
    inner_corner(pole(nv - 1, nu - 2), pole(nv - 2, nu - 2), pole(nv - 2, nu - 1), gl + 3,
                 pole(nv - 2, nu - 2));
    place_rows(dv, 2, nv - 3, 2, G.data(), [&](bs_long r, const double *f) {
        std::memcpy(pole(r, 1), f, 3 * sizeof(double));
        std::memcpy(pole(r, nu - 2), f + 3, 3 * sizeof(double));
    });

    // Leg lengths across the inner ring, interpolated between its corners.
    const double *p = u_params, *q = v_params;
    auto ring = [&](bs_long count, const double *t, auto inner, auto outer) {
        const double La = dist3(inner(1), outer(1)), Lb = dist3(inner(count - 2), outer(count - 2));
        for (bs_long k = 2; k + 2 < count && *rc == RC_OK; ++k) {
            double d[3];
            for (int c = 0; c < 3; ++c) d[c] = inner(k)[c] - outer(k)[c];
            if (!(d[0] * d[0] + d[1] * d[1] + d[2] * d[2] > dist_sq_tol)) continue;
            if (!BSnorvec(rc, d)) return;
            const double L =
                ((t[count - 2] - t[k]) * La + (t[k] - t[1]) * Lb) / (t[count - 2] - t[1]);
            for (int c = 0; c < 3; ++c) inner(k)[c] = outer(k)[c] + L * d[c];
        }
    };
    ring(
        nu, p, [&](bs_long c) { return pole(1, c); }, [&](bs_long c) { return pole(0, c); });
    ring(
        nu, p, [&](bs_long c) { return pole(nv - 2, c); },
        [&](bs_long c) { return pole(nv - 1, c); });
    ring(
        nv, q, [&](bs_long r) { return pole(r, 1); }, [&](bs_long r) { return pole(r, 0); });
    ring(
        nv, q, [&](bs_long r) { return pole(r, nu - 2); },
        [&](bs_long r) { return pole(r, nu - 1); });
    if (*rc != RC_OK) return bs::trace(rc, "BSft4cvtpch");

    // Collapsed corners: vanishing fields on both sides of a corner.
    bs_long local = RC_OK;
    auto small = [&](const double *v) { return BSlenvec(&local, v) < zero_tol; };
    if (small(row_tangents[0]) && small(col_tangents[0]))
        std::memcpy(pole(1, 1), pole(0, 0), 3 * sizeof(double));
    if (small(row_tangents[0] + 3 * (nu - 1)) && small(col_tangents[1]))
        std::memcpy(pole(1, nu - 2), pole(0, nu - 1), 3 * sizeof(double));
    if (small(col_tangents[0] + 3 * (nv - 1)) && small(row_tangents[1]))
        std::memcpy(pole(nv - 2, 1), pole(nv - 1, 0), 3 * sizeof(double));
    if (small(col_tangents[1] + 3 * (nv - 1)) && small(row_tangents[1] + 3 * (nu - 1)))
        std::memcpy(pole(nv - 2, nu - 2), pole(nv - 1, nu - 1), 3 * sizeof(double));

    // Interior: the Coons pole set of the inner ring, its blend parameters
    // taken relative to the ring (columns 1 and nu-2, rows 1 and nv-2).
    for (bs_long r = 2; r + 2 < nv; ++r) {
        const double v = (q[r] - q[1]) / (q[nv - 2] - q[1]);
        for (bs_long c = 2; c + 2 < nu; ++c) {
            const double u = (p[c] - p[1]) / (p[nu - 2] - p[1]);
            for (int k = 0; k < 3; ++k)
                pole(r, c)[k] = (1 - u) * pole(r, 1)[k] + u * pole(r, nu - 2)[k] +
                                (1 - v) * pole(1, c)[k] + v * pole(nv - 2, c)[k] -
                                (1 - u) * (1 - v) * pole(1, 1)[k] -
                                (1 - u) * v * pole(nv - 2, 1)[k] -
                                u * (1 - v) * pole(1, nu - 2)[k] - u * v * pole(nv - 2, nu - 2)[k];
        }
    }

    // Junction poles: v pair first (rows), then u pair (columns).
    bs::fit::junction_ratios(v0, v1, dv.s, dv.idx, vratio.data(), rc);
    if (*rc == RC_OK) bs::fit::junction_ratios(u0, u1, du.s, du.idx, uratio.data(), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSft4cvtpch");
    auto junction = [&](const double *rt, double w0, double w1, double *a, double *b,
                        const double *c) {
        const double alpha = w0 * rt[0] + w1 * rt[2], beta = w0 * rt[1] + w1 * rt[3];
        if (!(alpha + beta > zero_tol)) return; // no ratio defined: the pole stays
        for (int k = 0; k < 3; ++k) b[k] = (beta * a[k] + alpha * c[k]) / (alpha + beta);
    };
    for (bs_long k = 0; k < dv.s; ++k) {
        const bs_long n = dv.idx[k];
        if (n < 2 || n > nv - 1) continue;
        for (bs_long c = 1; c + 1 < nu; ++c)
            junction(&vratio[4 * k], p[nu - 1] - p[c], p[c] - p[0], pole(n - 2, c), pole(n - 1, c),
                     pole(n, c));
    }
    for (bs_long k = 0; k < du.s; ++k) {
        const bs_long m = du.idx[k];
        if (m < 2 || m > nu - 1) continue;
        for (bs_long r = 1; r + 1 < nv; ++r)
            junction(&uratio[4 * k], q[nv - 1] - q[r], q[r] - q[0], pole(r, m - 2), pole(r, m - 1),
                     pole(r, m));
    }

    // Weights: boundaries from the curves (corners from the v-curves),
    // inside the Coons blend of the boundary weights.
    if (rational) {
        double *W = sf->weights;
        auto wt = [](const bspline_curve *cv, const bspline_curve *first, bs_long i) {
            return first->rational ? cv->weights[i] : 1.0;
        };
        for (bs_long c = 0; c < nu; ++c) W[c] = wt(u0, u0, c), W[(nv - 1) * nu + c] = wt(u1, u0, c);
        for (bs_long r = 0; r < nv; ++r)
            W[r * nu] = wt(v0, v0, r), W[r * nu + nu - 1] = wt(v1, v0, r);
        for (bs_long r = 1; r + 1 < nv; ++r)
            for (bs_long c = 1; c + 1 < nu; ++c) {
                const double u = p[c], v = q[r];
                W[r * nu + c] = (1 - u) * wt(v0, v0, r) + u * wt(v1, v0, r) +
                                (1 - v) * wt(u0, u0, c) + v * wt(u1, u0, c) -
                                (1 - u) * (1 - v) * wt(u0, u0, 0) - (1 - u) * v * wt(u1, u0, 0) -
                                u * (1 - v) * wt(u0, u0, nu - 1) - u * v * wt(u1, u0, nu - 1);
            }
        for (bs_long i = 0; i < nu * nv; ++i)
            for (int c = 0; c < 3; ++c) P[3 * i + c] *= W[i];
    }
    double normal[3];
    BStst_plan(nu * nv, P, rational ? sf->weights : nullptr, &sf->planar, normal, rc);
    bs::trace(rc, "BSft4cvtpch");
}
