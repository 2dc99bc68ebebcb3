// Legendre patch of an evaluated surface on one rectangle: the surface is
// sampled on a Gauss-Legendre grid, fitted by a tensor Legendre series of
// the rung degrees and truncated to the smallest degrees within tol; a
// direction whose truncated degree sits at its limit climbs to the next
// rung (fit degree and node count) until the tolerance is met or no
// direction can climb.  Every pass moves a rung or stops, so the loop is
// bounded; a tolerance missed at the end is reported as RC_IMPRECISE.
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_gauss.h"
#include "tobrin/approximation/internal.hpp"
#include "tobrin/approximation/surface_approximation.h"
#include "tobrin/bases/legendre_restriction.h"

namespace {

constexpr int kRungs = 6;
constexpr bs_long kRungDegree[kRungs] = {7, 15, 23, 31, 46, 61};
constexpr bs_long kRungNodes[kRungs] = {10, 20, 40, 40, 80, 80};

// Highest fit degree served by a node count (the size of the coefficient
// area of a grid).
bs_long top_degree_for(bs_long nodes) {
    switch (nodes) {
    case 10: return 7;
    case 20: return 15;
    case 40: return 31;
    default: return 61;
    }
}

// Samples and fit area of one grid.
struct Grid {
    bs_long nu = 0, nv = 0;
    double *u = nullptr, *v = nullptr, *points = nullptr, *samples = nullptr, *fitted = nullptr;
    void *block = nullptr;
    ~Grid() { BSdbgsfree(block); }
};

// (Re)builds the grid for the node counts and samples it with one call.
void sample_grid(void *ctx, surface_eval_fn fn, const uv_rect &r, bs_long nu, bs_long nv, Grid &g,
                 bs_long *rc) {
    BSdbgsfree(g.block);
    g.block = nullptr;
    const size_t npts = (size_t)nu * (size_t)nv;
    const size_t fit = 3 * (size_t)(top_degree_for(nu) + 1) * (size_t)(top_degree_for(nv) + 1);
    const size_t total = (size_t)nu + (size_t)nv + 6 * npts + fit;
    g.block = BSdbgsalloc(total * sizeof(double));
    if (!g.block) {
        *rc = RC_NO_SCRATCH;
        return;
    }
    g.nu = nu;
    g.nv = nv;
    g.u = static_cast<double *>(g.block);
    g.v = g.u + nu;
    g.points = g.v + nv;
    g.samples = g.points + 3 * npts;
    g.fitted = g.samples + 3 * npts;
    const double *x = nullptr;
    BSextrtlgd(nu, &x, rc);
    if (*rc != RC_OK) return;
    bs::map_nodes(nu, x, r.u0, r.u1, g.u);
    if (nv != nu) {
        BSextrtlgd(nv, &x, rc);
        if (*rc != RC_OK) return;
    }
    bs::map_nodes(nv, x, r.v0, r.v1, g.v);
    fn(rc, ctx, nu, g.u, nv, g.v, g.points);
    if (*rc != RC_OK) return;
    for (size_t p = 0; p < npts; ++p)
        for (int c = 0; c < 3; ++c) g.samples[c * npts + p] = g.points[3 * p + c];
}

} // namespace

extern "C" void BScnvsflgd2(void *ctx, surface_eval_fn fn, const uv_rect *rect, double tol,
                            const bs_long min_degree[2], const bs_long max_degree[2], bs_long *type,
                            bs_long *ndim, bs_long *degree_u, bs_long *degree_v, bs_long *rational,
                            double *coef, double *error, bs_long *rc) {
    *rc = RC_OK;
    if (!fn || !rect || !min_degree || !max_degree || !type || !ndim || !degree_u || !degree_v ||
        !rational || !coef || !error || !(tol >= 0.0) || !std::isfinite(tol) ||
        !bs::valid_rect(*rect)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScnvsflgd2");
    }
    for (int d = 0; d < 2; ++d)
        if (min_degree[d] < 0 || min_degree[d] > max_degree[d]) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BScnvsflgd2");
        }
    int ru = 0, rv = 0;
    while (ru < kRungs - 1 && min_degree[0] > kRungDegree[ru] - 2) ++ru;
    while (rv < kRungs - 1 && min_degree[1] > kRungDegree[rv] - 2) ++rv;
    if (min_degree[0] > kRungDegree[ru] - 2 || min_degree[1] > kRungDegree[rv] - 2) {
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BScnvsflgd2");
    }
    Grid g;
    bool resample = true;
    bool precise = true;
    for (;;) {
        if (resample) {
            sample_grid(ctx, fn, *rect, kRungNodes[ru], kRungNodes[rv], g, rc);
            if (*rc != RC_OK) break;
        }
        const bs_long fu = kRungDegree[ru], fv = kRungDegree[rv];
        BSitpptssf1(3, g.nu, g.nv, fu, fv, g.samples, g.fitted, rc);
        if (*rc != RC_OK) break;
        const bs_long limit[2] = {std::min(max_degree[0], fu - 2), std::min(max_degree[1], fv - 2)};
        BScnvlg1lg3(3, fu, fv, g.fitted, tol, min_degree, limit, degree_u, degree_v, coef, error,
                    rc);
        if (*rc != RC_OK) break;
        if (*error <= tol) break;
        // Climb each direction whose degree sits at its limit; a direction
        // at the top rung cannot climb, but the other one still may.
        bool moved = false;
        if (*degree_u == limit[0] && ru < kRungs - 1) {
            ++ru;
            moved = true;
        }
        if (*degree_v == limit[1] && rv < kRungs - 1) {
            ++rv;
            moved = true;
        }
        if (!moved) {
            // The error stays above tol: the ladder is exhausted where the
            // degrees sit at their limits (a pass without any degree at its
            // limit can only miss tol by rounding of the truncation shares).
            const bool at_limit = *degree_u == limit[0] || *degree_v == limit[1];
            precise = !at_limit && *error <= tol * (1.0 + 1e-9);
            break;
        }
        const auto settled = [](int r) { return kRungDegree[r] == 31 || kRungDegree[r] == 61; };
        resample = !(settled(ru) && settled(rv));
    }
    if (*rc == RC_OK) {
        *type = LEGEND;
        *ndim = 3;
        *rational = RAT0;
        if (!precise) *rc = RC_IMPRECISE;
    }
    bs::trace(rc, "BScnvsflgd2");
}
