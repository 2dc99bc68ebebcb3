// Halving of a whole grid row in v: the rows behind it move one row down,
// every patch of the row is halved in v (re-expressed on its half rectangle
// and truncated within tol towards the target v degree), and a new row
// whose largest v degree still exceeds the target is halved again, down to
// a bounded depth.
#include <algorithm>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/approximation/internal.hpp"
#include "tobrin/approximation/surface_approximation.h"
#include "tobrin/bases/structured_entries.h"

namespace {

void split_row(entry_head *row_head, bs_long cols, double tol, const bs_long orders[2],
               split_pool *pool, bs_long *rows, bs_long *capacity, entry_head ***grid, int depth,
               bs_long *rc) {
    if (*capacity < cols) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSapxsf1sf3");
    }
    if (depth >= BS_MAX_SPLIT_DEPTH) {
        *rc = RC_IMPRECISE;
        return bs::trace(rc, "BSapxsf1sf3");
    }
    bs::ensure_capacity(cols * (*rows + 1), capacity, grid, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSapxsf1sf3");
    entry_head **g = *grid;
    bs_long e = -1;
    for (bs_long r = 0; r < *rows; ++r)
        if (g[r * cols] == row_head) {
            e = r;
            break;
        }
    if (e < 0) {
        *rc = RC_FAILED;
        return bs::trace(rc, "BSapxsf1sf3");
    }
    for (bs_long r = *rows - 1; r > e; --r)
        for (bs_long c = 0; c < cols; ++c) g[(r + 1) * cols + c] = g[r * cols + c];
    for (bs_long c = 0; c < cols; ++c) g[(e + 1) * cols + c] = nullptr;
    // The new row is counted at once, so that after a failure the caller
    // releases whatever it already holds.
    ++*rows;
    bs_long top_lower = 0, top_upper = 0;
    for (bs_long c = 0; c < cols; ++c) {
        entry_head *old = g[e * cols + c], *lower = nullptr, *upper = nullptr;
        bs::halve_patch(old, 1, tol, orders[1] - 1, pool, &lower, &upper, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSapxsf1sf3");
        g[e * cols + c] = lower;
        g[(e + 1) * cols + c] = upper;
        BSdeastrsf1(old, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSapxsf1sf3");
        top_lower = std::max(top_lower, static_cast<poly_surface_desc *>(lower->desc)->degree_v);
        top_upper = std::max(top_upper, static_cast<poly_surface_desc *>(upper->desc)->degree_v);
    }
    entry_head *head_lower = g[e * cols], *head_upper = g[(e + 1) * cols];
    if (top_lower > orders[1] - 1) {
        split_row(head_lower, cols, tol, orders, pool, rows, capacity, grid, depth + 1, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSapxsf1sf3");
    }
    if (top_upper > orders[1] - 1) {
        split_row(head_upper, cols, tol, orders, pool, rows, capacity, grid, depth + 1, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSapxsf1sf3");
    }
}

} // namespace

extern "C" void BSapxsf1sf3(entry_head *row_head, bs_long cols, double tol, const bs_long orders[2],
                            split_pool *pool, bs_long *rows, bs_long *capacity, entry_head ***grid,
                            bs_long *rc) {
    *rc = RC_OK;
    if (!row_head || !orders || !pool || !rows || !capacity || !grid || !*grid || cols < 1 ||
        *rows < 1 || orders[0] < 1 || orders[1] < 1 || !(tol >= 0.0)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSapxsf1sf3");
    }
    split_row(row_head, cols, tol, orders, pool, rows, capacity, grid, 0, rc);
}
