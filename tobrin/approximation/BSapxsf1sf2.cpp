// Halving of one patch of a one-row grid in u until both halves' u degrees
// fit the target order: each half is re-expressed on its own half rectangle
// and truncated within tol, and a half that still exceeds the target is
// halved again, down to a bounded depth.
#include <initializer_list>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/approximation/internal.hpp"
#include "tobrin/approximation/surface_approximation.h"
#include "tobrin/bases/structured_entries.h"

namespace {

// A patch in the row is replaced by its two halves, and the function calls itself on a half whose
// u degree is still too high, so the row grows while staying in order of u. The row owns its
// patches: the old one is destroyed once its halves have taken its place, and the caller's pointer
// to it is then no longer valid. Splitting moves later patches, so positions are looked up by
// pointer each time.
void split_in_row(entry_head *patch, double tol, const bs_long orders[2], split_pool *pool,
                  bs_long *cols, bs_long *capacity, entry_head ***grid, int depth, bs_long *rc) {
    bs_long ndim = 0, du = 0, dv = 0;
    double *coef = nullptr;
    entry_head *lower = nullptr, *upper = nullptr;
    bs::read_legendre_patch(patch, &ndim, &du, &dv, &coef, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSapxsf1sf2");
    if (orders[0] < 1 || orders[1] < 1 || orders[0] > du + 1 || orders[1] > dv + 1) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSapxsf1sf2");
    }
    // Ends the recursion for a patch that does not reach the target order by halving. Splits
    // already made stay in the row, which the caller can still release.
    if (depth >= BS_MAX_SPLIT_DEPTH) {
        *rc = RC_IMPRECISE;
        return bs::trace(rc, "BSapxsf1sf2");
    }
    bs::halve_patch(patch, 0, tol, orders[0] - 1, pool, &lower, &upper, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSapxsf1sf2");
    bs_long at = -1;
    for (bs_long i = 0; i < *cols; ++i)
        if ((*grid)[i] == patch) {
            at = i;
            break;
        }
    // Until they are stored, the halves belong to no grid, so a failure here must destroy them.
    // The original patch is still in its slot and stays with the caller.
    if (at < 0)
        *rc = RC_FAILED;
    else
        bs::ensure_capacity(*cols + 1, capacity, grid, rc);
    if (*rc != RC_OK) {
        bs_long local = RC_OK;
        BSdeastrsf1(lower, &local);
        BSdeastrsf1(upper, &local);
        return bs::trace(rc, "BSapxsf1sf2");
    }
    // Read again only now, since making room may have replaced the array.
    entry_head **g = *grid;
    // Shifts from the end so that nothing is overwritten. With 3 columns and at = 1, only g[2]
    // moves, to g[3]; the halves then take slots 1 and 2.
    for (bs_long i = *cols; i > at + 1; --i) g[i] = g[i - 1];
    g[at] = lower;
    g[at + 1] = upper;
    ++*cols;
    BSdeastrsf1(patch, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSapxsf1sf2");
    const bs_long top = orders[0] - 1;
    for (entry_head *half : {lower, upper}) {
        const auto *d = static_cast<const poly_surface_desc *>(half->desc);
        // For an order of 4 the limit is degree 3, so a half of degree 5 is split again.
        if (d->degree_u > top) {
            split_in_row(half, tol, orders, pool, cols, capacity, grid, depth + 1, rc);
            if (*rc != RC_OK) return bs::trace(rc, "BSapxsf1sf2");
        }
    }
}

} // namespace

extern "C" void BSapxsf1sf2(entry_head *patch, double tol, const bs_long orders[2],
                            split_pool *pool, bs_long *cols, bs_long *capacity, entry_head ***grid,
                            bs_long *rc) {
    *rc = RC_OK;
    // The capacity must cover the columns in use, and the patch must be one of them, or the search
    // fails with RC_FAILED.
    if (!patch || !orders || !pool || !cols || !capacity || !grid || !*grid || *cols < 1 ||
        *capacity < *cols || !(tol >= 0.0)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSapxsf1sf2");
    }
    split_in_row(patch, tol, orders, pool, cols, capacity, grid, 0, rc);
}
