// Grid of patches from one fitted Legendre patch: the patch is stored as a
// one-patch grid, halved in u (tol / 2) until its columns fit the u order,
// then the row is halved in v with the rest of the tolerance.
#include <algorithm>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/approximation/internal.hpp"
#include "tobrin/approximation/surface_approximation.h"
#include "tobrin/bases/structured_entries.h"

namespace {
// One patch becomes a grid by splitting in u first, while the grid is still a single row, and then
// in v across the finished columns. The grid array, its capacity and the column and row counts are
// passed by address, because the splitting calls may enlarge the array. The caller receives the
// grid and its patches only on success; on failure they are released here.
constexpr bs_long kFirstCapacity = 100;
}

extern "C" void BSapxsf1sf1(bs_long type, bs_long ndim, bs_long degree_u, bs_long degree_v,
                            bs_long rational, const double coef[], const uv_rect *rect, double tol,
                            const bs_long orders[2], bs_long *cols, bs_long *rows,
                            entry_head ***grid, bs_long *rc) {
    *rc = RC_OK;
    if (!coef || !rect || !orders || !cols || !rows || !grid || ndim < 1 || degree_u < 0 ||
        degree_v < 0 || !(tol >= 0.0) || !bs::valid_rect(*rect)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSapxsf1sf1");
    }
    // An order is a degree plus one. The orders may lower the patch's degrees but not raise them.
    if (rational != RAT0 || type != LEGEND || orders[0] < 1 || orders[1] < 1 ||
        orders[0] > degree_u + 1 || orders[1] > degree_v + 1) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSapxsf1sf1");
    }
    entry_head *patch = nullptr;
    bs::make_patch(ndim, degree_u, degree_v, coef, false, *rect, &patch, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSapxsf1sf1");
    auto **g = static_cast<entry_head **>(BSdbgalloc(sizeof(entry_head *) * kFirstCapacity));
    // The patch is not in a grid yet, so it has to be destroyed separately. The separate status
    // keeps this cleanup from overwriting the error code.
    if (!g) {
        bs_long local = RC_OK;
        BSdeastrsf1(patch, &local);
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSapxsf1sf1");
    }
    g[0] = patch;
    bs_long c = 1, r = 1, capacity = kFirstCapacity;
    // If both orders already match the patch, it is returned as a 1 x 1 grid without any
    // workspace.
    if (orders[0] < degree_u + 1 || orders[1] < degree_v + 1) {
        const size_t d = (size_t)std::max(degree_u, degree_v);
        const size_t area = (size_t)ndim * (size_t)(degree_u + 1) * (size_t)(degree_v + 1);
        // One block holds area 0 with 3d + 6 values, then four areas the size of the coefficient
        // array. For ndim 3 and degrees 5 and 3 that is 21 + 4 * 72 = 309, with area 4 starting at
        // 237.
        bs::ScratchArray<double> pool_block(3 * d + 6 + 4 * area, rc);
        if (*rc == RC_OK) {
            split_pool pool;
            pool.area[0] = pool_block.data();
            for (int k = 1; k < 5; ++k)
                pool.area[k] = pool_block.data() + 3 * d + 6 + (k - 1) * area;
            // The v step gets the whole tolerance if u needs no splitting, otherwise what u left
            // over: for tol = 0.01, 0.005 each.
            double rest = tol;
            if (orders[0] < degree_u + 1) {
                BSapxsf1sf2(g[0], tol / 2.0, orders, &pool, &c, &capacity, &g, rc);
                rest = tol - tol / 2.0;
            }
            if (*rc == RC_OK && orders[1] < degree_v + 1)
                BSapxsf1sf3(g[0], c, rest, orders, &pool, &r, &capacity, &g, rc);
        }
    }
    // A failed workspace allocation also ends up here, with the single patch still in the grid.
    if (*rc != RC_OK) {
        bs_long local = RC_OK;
        bs::release_grid(c * r, g, &local);
        return bs::trace(rc, "BSapxsf1sf1");
    }
    *cols = c;
    *rows = r;
    *grid = g;
}
