// Halving of a whole grid column in u: the array is re-laid for one more
// column, every patch of the column is halved in u (re-expressed on its
// half rectangle and truncated within tol towards the target u degree), and
// a new column whose largest u degree still exceeds the target is halved
// again, down to a bounded depth.
#include <algorithm>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/approximation/internal.hpp"
#include "tobrin/approximation/surface_approximation.h"
#include "tobrin/bases/structured_entries.h"

namespace {

void split_column(entry_head *column_head, bs_long rows, double tol, const bs_long orders[2],
                  split_pool *pool, bs_long *cols, bs_long *capacity, entry_head ***grid, int depth,
                  bs_long *rc) {
    if (*capacity < rows) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSapxsf1sf4");
    }
    if (depth >= BS_MAX_SPLIT_DEPTH) {
        *rc = RC_IMPRECISE;
        return bs::trace(rc, "BSapxsf1sf4");
    }
    bs::ensure_capacity(rows * (*cols + 1), capacity, grid, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSapxsf1sf4");
    entry_head **g = *grid;
    const bs_long n = *cols;
    bs_long at = -1;
    for (bs_long c = 0; c < n; ++c)
        if (g[c] == column_head) {
            at = c;
            break;
        }
    if (at < 0) {
        *rc = RC_FAILED;
        return bs::trace(rc, "BSapxsf1sf4");
    }
    // Re-lay for n + 1 columns from the last entry backwards.
    for (bs_long r = rows - 1; r >= 0; --r)
        for (bs_long c = n; c >= 0; --c) {
            entry_head *p = nullptr;
            if (c <= at)
                p = g[r * n + c];
            else if (c > at + 1)
                p = g[r * n + c - 1];
            g[r * (n + 1) + c] = p;
        }
    ++*cols;
    const bs_long w = n + 1;
    bs_long top_lower = 0, top_upper = 0;
    for (bs_long r = 0; r < rows; ++r) {
        entry_head *old = g[r * w + at], *lower = nullptr, *upper = nullptr;
        bs::halve_patch(old, 0, tol, orders[0] - 1, pool, &lower, &upper, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSapxsf1sf4");
        g[r * w + at] = lower;
        g[r * w + at + 1] = upper;
        BSdeastrsf1(old, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSapxsf1sf4");
        top_lower = std::max(top_lower, static_cast<poly_surface_desc *>(lower->desc)->degree_u);
        top_upper = std::max(top_upper, static_cast<poly_surface_desc *>(upper->desc)->degree_u);
    }
    entry_head *head_lower = g[at], *head_upper = g[at + 1];
    if (top_lower > orders[0] - 1) {
        split_column(head_lower, rows, tol, orders, pool, cols, capacity, grid, depth + 1, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSapxsf1sf4");
    }
    if (top_upper > orders[0] - 1) {
        split_column(head_upper, rows, tol, orders, pool, cols, capacity, grid, depth + 1, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSapxsf1sf4");
    }
}

} // namespace

extern "C" void BSapxsf1sf4(entry_head *column_head, bs_long rows, double tol,
                            const bs_long orders[2], split_pool *pool, bs_long *cols,
                            bs_long *capacity, entry_head ***grid, bs_long *rc) {
    *rc = RC_OK;
    if (!column_head || !orders || !pool || !cols || !capacity || !grid || !*grid || rows < 1 ||
        *cols < 1 || orders[0] < 1 || orders[1] < 1 || !(tol >= 0.0)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSapxsf1sf4");
    }
    split_column(column_head, rows, tol, orders, pool, cols, capacity, grid, 0, rc);
}
