// Non-rational B-spline approximation of an evaluated surface over one
// rectangle: a single Legendre fit (tol / 2), halved in u (tol / 4) and in
// v (the rest) down to the clamped orders, then Bezier form, join,
// boundary refit and corners.
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/approximation/internal.hpp"
#include "tobrin/approximation/surface_approximation.h"
#include "tobrin/bases/structured_entries.h"

namespace {
// Runs one fit over the whole rectangle, lets the split step turn it into a grid of patches of the
// target orders, and joins that grid into the result. The coefficient buffer links fit and split,
// and the grid links split and join. The buffer holds 81 * 81 coefficients for each of three
// coordinates, which matches the fit's top degree of 80; the two constants have to change
// together.
constexpr size_t kCoefArea = 81 * 81 * 3;
constexpr bs_long kFitMaxDegree = 80;
} // namespace

extern "C" void BScnvsf1bs1(void *ctx, surface_eval_fn fn, const uv_rect *rect, double tol,
                            const bs_long order_bounds[4], bspline_surface **result,
                            bs_long orders_out[2], double *error_out, bs_long *rc) {
    *rc = RC_OK;
    if (!ctx || !fn || !rect || !order_bounds || !result || !orders_out || !error_out ||
        !(tol >= 0.0) || !std::isfinite(tol) || !bs::valid_rect(*rect)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScnvsf1bs1");
    }
    bs_long b[4];
    bs::checked_bounds(order_bounds, b, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScnvsf1bs1");
    // ctx is passed on untyped to the evaluator but read here as a B-spline surface, so no other
    // kind of context may be given.
    const auto *sf = static_cast<const bspline_surface *>(ctx);
    // A non-rational surface already within both maximum orders is refused with RC_INVALID, not
    // copied.
    if (!sf->rational && sf->u_order <= order_bounds[1] && sf->v_order <= order_bounds[3]) {
        *rc = RC_INVALID; // nothing to approximate
        return bs::trace(rc, "BScnvsf1bs1");
    }
    bs::ScratchArray<double> coef(kCoefArea, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScnvsf1bs1");
    const bs_long min_deg[2] = {b[0] - 1, b[2] - 1};
    const bs_long max_deg[2] = {kFitMaxDegree, kFitMaxDegree};
    bs_long type = 0, ndim = 0, du = 0, dv = 0, rational = 0;
    double err = 0.0;
    BScnvsflgd2(ctx, fn, rect, tol / 2.0, min_deg, max_deg, &type, &ndim, &du, &dv, &rational,
                coef.data(), &err, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScnvsf1bs1");
    // These outputs describe the fit before clamping and splitting, so they may exceed the orders
    // of the result. They are also set when a later step fails.
    orders_out[0] = du + 1;
    orders_out[1] = dv + 1;
    *error_out = err;
    // With bounds 4 to 8, a fitted degree of 12 gives order 13, clamped to 8, while degree 1 gives
    // order 2, raised to 4.
    const bs_long orders[2] = {std::max(std::min(du + 1, b[1]), b[0]),
                               std::max(std::min(dv + 1, b[3]), b[2])};
    bs_long cols = 0, rows = 0;
    entry_head **grid = nullptr;
    BSapxsf1sf1(type, ndim, du, dv, rational, coef.data(), rect, tol / 2.0, orders, &cols, &rows,
                &grid, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScnvsf1bs1");
    double mismatch = 0.0;
    bs::join_and_finish(ctx, fn, *rect, tol, cols, rows, grid, orders, &mismatch, result, rc);
    // The grid is released whether or not the join succeeded, as its patches are no longer needed
    // either way.
    bs::release_grid(cols * rows, grid, rc);
    bs::trace(rc, "BScnvsf1bs1");
}
