// Non-rational B-spline approximation of an evaluated surface, knot
// rectangle by knot rectangle of the context surface: a Legendre patch per
// rectangle, common orders from the mean and spread of the fitted degrees,
// whole columns and rows halved down to those orders, the others raised
// with zero coefficients, then Bezier form, join, boundary refit and
// corners.  Error budget: 0.333 tol for the fits and for each split
// direction.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/approximation/internal.hpp"
#include "tobrin/approximation/surface_approximation.h"
#include "tobrin/bases/legendre_restriction.h"
#include "tobrin/bases/structured_entries.h"

namespace {

// Finds the non-empty knot spans, fits a patch to each span pair, chooses common orders from the
// degrees, brings the patches to these orders by halving and raising, and joins them. The grid of
// patch pointers is the state the steps share; halving may replace the array and changes cols and
// rows, so later steps must read them afresh. Once the grid is allocated, errors are carried in rc
// to the single release at the end instead of returning early.
constexpr double kShare = 0.333;
constexpr size_t kCoefArea = 64 * 64 * 3;
constexpr size_t kHalvingArea = 192;
// Degree 63 means 64 coefficients per direction, the size on which kCoefArea is built.
constexpr bs_long kFitMaxDegree = 63;

bool valid_context(const bspline_surface *sf) {
    // Having at least as many poles as the order makes the span counts computed later at least
    // one, so the sizes derived from them are positive.
    return sf->u_order >= 1 && sf->v_order >= 1 && sf->u_num_poles >= sf->u_order &&
           sf->v_num_poles >= sf->v_order && sf->u_knots && sf->v_knots && sf->poles;
}

// Non-empty spans of one direction: their lower knot indices.
bs_long spans_of(bs_long order, bs_long num_poles, const double *knots, bs_long *first) {
    bs_long n = 0;
    // Repeated inner knots give empty spans, which are skipped. For order 4, six poles and knots 0
    // 0 0 0 1 1 2 2 2 2, the candidates are [0, 1], [1, 1] and [1, 2], so first receives 3 and 5.
    // Decreasing or non-finite knots return -1, which the caller's test for fewer than one span
    // also catches.
    for (bs_long i = 0; i <= num_poles - order; ++i) {
        const double a = knots[order - 1 + i], b = knots[order + i];
        if (!std::isfinite(a) || !std::isfinite(b) || b < a) return -1;
        if (b > a) first[n++] = order - 1 + i;
    }
    return n;
}

// Target order from the degree statistics of n patches.
bs_long target_order(double sum, double sum_sq, bs_long n) {
    const double mean = sum / (double)n;
    // For equal degrees, rounding can push the variance slightly below zero; fabs keeps the root
    // defined.
    const double sd = std::sqrt(std::fabs(sum_sq / (double)n - mean * mean));
    // Both parts are truncated before they are added. Degrees 3, 3, 6 and 8 have mean 5 and
    // deviation about 2.12, giving 2 + 5 + 1 = 8; the patch of degree 8 is then above the target
    // degree 7 and its column or row is halved.
    return (bs_long)std::trunc(sd) + (bs_long)std::trunc(mean) + 1;
}

// Raises every patch below the orders to degrees orders - 1 with zero
// coefficients.
void raise_patches(bs_long count, entry_head **grid, const bs_long orders[2], double tol,
                   bs_long *rc) {
    for (bs_long i = 0; i < count; ++i) {
        bs_long ndim = 0, du = 0, dv = 0;
        double *coef = nullptr;
        bs::read_legendre_patch(grid[i], &ndim, &du, &dv, &coef, rc);
        if (*rc != RC_OK) return;
        if (du + 1 >= orders[0] && dv + 1 >= orders[1]) continue;
        // A patch may fall short in one direction only, so the maximum keeps the other degree from
        // being lowered.
        const bs_long nd[2] = {std::max(orders[0] - 1, du), std::max(orders[1] - 1, dv)};
        entry_head *raised = nullptr;
        double *out = nullptr, err = 0.0;
        BSallstrsf1(LEGEND, ndim, nd[0], nd[1], RAT0, bs::kPatchExtraBytes, &raised, &out, rc);
        if (*rc != RC_OK) return;
        bs_long ku = 0, kv = 0;
        BScnvlg1lg3(ndim, du, dv, coef, tol, nd, nd, &ku, &kv, out, &err, rc);
        *bs::patch_rect(raised) = *bs::patch_rect(grid[i]);
        // The separate status lets the cleanup run without overwriting the error to be reported.
        bs_long local = RC_OK;
        if (*rc != RC_OK) {
            BSdeastrsf1(raised, &local);
            return;
        }
        BSdeastrsf1(grid[i], rc);
        // The new patch is stored before the status of the release is tested, so the caller's
        // final release reaches it even when freeing the old one failed.
        grid[i] = raised;
        if (*rc != RC_OK) return;
    }
}

} // namespace

extern "C" void BScnvsf2bs2(const bspline_surface *sf, surface_eval_fn fn, double tol,
                            const bs_long order_bounds[4], bspline_surface **result,
                            bs_long orders_out[2], double errors_out[2], bs_long *rc) {
    *rc = RC_OK;
    if (!sf || !fn || !order_bounds || !result || !orders_out || !errors_out || !(tol >= 0.0) ||
        !std::isfinite(tol) || !valid_context(sf)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScnvsf2bs2");
    }
    bs_long b[4];
    bs::checked_bounds(order_bounds, b, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScnvsf2bs2");
    // Counts the candidate spans including empty ones, an upper bound for nsu that is known before
    // the knots are scanned.
    const bs_long all_u = sf->u_num_poles - sf->u_order + 1;
    const bs_long all_v = sf->v_num_poles - sf->v_order + 1;
    const size_t capacity0 = (size_t)all_u * (size_t)all_v;
    // Coefficient buffer, split pool, span indices, degree maxima and heads.
    const size_t doubles = kCoefArea + kHalvingArea + 4 * kCoefArea;
    // The bs_long part holds two lists per direction, span indices and degree maxima. The pointer
    // part serves first as column heads and later as row heads.
    const size_t bytes = doubles * sizeof(double) + sizeof(bs_long) * 2 * (size_t)(all_u + all_v) +
                         sizeof(entry_head *) * (size_t)(all_u + all_v);
    bs::ScratchBlock block(bytes, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScnvsf2bs2");
    // The grid stays outside the scratch block because the splits receive its address and capacity
    // and may replace the array with a larger one.
    auto **grid = static_cast<entry_head **>(BSdbgalloc(sizeof(entry_head *) * capacity0));
    if (!grid) {
        *rc = RC_NO_SCRATCH;
        return bs::trace(rc, "BScnvsf2bs2");
    }
    // Null slots mark the places that have no patch yet if the fits stop early.
    std::memset(grid, 0, sizeof(entry_head *) * capacity0);
    bs_long capacity = (bs_long)capacity0, cols = 0, rows = 0;
    double *coef = block.as<double>();
    split_pool pool;
    pool.area[0] = coef + kCoefArea;
    // Area 0 has 192 doubles and areas 1 to 4 have 12288 each, so area 1 starts 192 after area 0
    // and area 4 ends exactly at coef + doubles.
    for (int k = 1; k < 5; ++k) pool.area[k] = pool.area[0] + kHalvingArea + (k - 1) * kCoefArea;
    auto *span_u = reinterpret_cast<bs_long *>(coef + doubles);
    bs_long *span_v = span_u + all_u, *col_max = span_v + all_v, *row_max = col_max + all_u;
    auto **heads = reinterpret_cast<entry_head **>(row_max + all_v);
    const bs_long nsu = spans_of(sf->u_order, sf->u_num_poles, sf->u_knots, span_u);
    const bs_long nsv = spans_of(sf->v_order, sf->v_num_poles, sf->v_knots, span_v);
    // The fits, the column splits and the row splits each get this share, 0.999 tol together.
    const double share = tol * kShare;
    if (nsu < 1 || nsv < 1) *rc = RC_INVALID;
    // Fits, v spans outside, u spans inside.
    double sum_u = 0, sum_v = 0, sq_u = 0, sq_v = 0, worst = 0;
    if (*rc == RC_OK) {
        std::fill(col_max, col_max + nsu, 0);
        std::fill(row_max, row_max + nsv, 0);
        const bs_long min_deg[2] = {b[0] - 1, b[2] - 1};
        const bs_long max_deg[2] = {kFitMaxDegree, kFitMaxDegree};
        for (bs_long r = 0; r < nsv && *rc == RC_OK; ++r) {
            for (bs_long c = 0; c < nsu && *rc == RC_OK; ++c) {
                // A span index names the lower knot; since the span is not empty, the next knot is
                // its upper end.
                const uv_rect rect = {sf->u_knots[span_u[c]], sf->u_knots[span_u[c] + 1],
                                      sf->v_knots[span_v[r]], sf->v_knots[span_v[r] + 1]};
                bs_long type = 0, ndim = 0, du = 0, dv = 0, rational = 0;
                double err = 0.0;
                BScnvsflgd2(const_cast<bspline_surface *>(sf), fn, &rect, share, min_deg, max_deg,
                            &type, &ndim, &du, &dv, &rational, coef, &err, rc);
                if (*rc != RC_OK) break;
                bs::make_patch(3, du, dv, coef, false, rect, &grid[r * nsu + c], rc);
                if (*rc != RC_OK) break;
                worst = std::max(worst, err);
                // Splitting acts on whole columns and rows, so one patch of high degree is enough
                // to have its entire column or row halved.
                col_max[c] = std::max(col_max[c], du);
                row_max[r] = std::max(row_max[r], dv);
                sum_u += du;
                sum_v += dv;
                sq_u += (double)du * du;
                sq_v += (double)dv * dv;
            }
        }
        // These are set even after a failed fit, so that the release at the end covers the patches
        // already made.
        cols = nsu;
        rows = nsv;
    }
    bs_long orders[2] = {0, 0};
    if (*rc == RC_OK) {
        const bs_long n = nsu * nsv;
        const bs_long tu = target_order(sum_u, sq_u, n), tv = target_order(sum_v, sq_v, n);
        // The statistical orders are reported before clamping, and the first error is the largest
        // of the single fits, not their sum.
        orders_out[0] = tu;
        orders_out[1] = tv;
        errors_out[0] = worst;
        orders[0] = std::max(std::min(tu, b[1]), b[0]);
        orders[1] = std::max(std::min(tv, b[3]), b[2]);
        // Columns first (heads of row 0), then rows (heads of column 0).
        for (bs_long c = 0; c < nsu; ++c) heads[c] = grid[c];
        // A split shifts the columns behind it: after column 0 is halved, the old column 1 sits at
        // index 2. The saved head pointer still identifies it, whereas the index c now fits only
        // col_max.
        for (bs_long c = 0; c < nsu && *rc == RC_OK; ++c)
            if (col_max[c] > orders[0] - 1)
                BSapxsf1sf4(heads[c], rows, share, orders, &pool, &cols, &capacity, &grid, rc);
    }
    if (*rc == RC_OK) {
        // Row heads can be read only now, because column splits replace patches of column 0 and
        // change the row stride from nsu to cols.
        for (bs_long r = 0; r < nsv; ++r) heads[r] = grid[r * cols];
        for (bs_long r = 0; r < nsv && *rc == RC_OK; ++r)
            if (row_max[r] > orders[1] - 1)
                BSapxsf1sf3(heads[r], cols, share, orders, &pool, &rows, &capacity, &grid, rc);
    }
    // This must follow both splits, which leave patches at or below the target orders; the join
    // needs them all at exactly these orders.
    if (*rc == RC_OK) raise_patches(rows * cols, grid, orders, tol, rc);
    if (*rc == RC_OK) {
        // The rectangle spans the range between the end knots of the valid domain, leaving out
        // knots outside it.
        const uv_rect whole = {sf->u_knots[sf->u_order - 1], sf->u_knots[sf->u_num_poles],
                               sf->v_knots[sf->v_order - 1], sf->v_knots[sf->v_num_poles]};
        double mismatch = 0.0;
        bs::join_and_finish(const_cast<bspline_surface *>(sf), fn, whole, tol, cols, rows, grid,
                            orders, &mismatch, result, rc);
        if (*rc == RC_OK) errors_out[1] = mismatch;
    }
    // Before the fits end the grid holds patches in the slots r nsu + c.
    const bs_long held = cols * rows > 0 ? cols * rows : (bs_long)capacity0;
    bs::release_grid(std::min<bs_long>(held, capacity), grid, rc);
    bs::trace(rc, "BScnvsf2bs2");
}
