// Partition-line cell with zero corners along its edges: the lines run
// along the edges between the zero corners; no search is needed.
#include "outside/varsell/vs_guard.hpp"
#include "quellan/operations/partition_cells.hpp"
#include "quellan/operations/partition_lines.h"

extern "C" {

// Handles cells whose zero corners already determine the line, so cell edges are stored directly.
// The zero flags choose one or two corner pairs, and each pair goes to partition_line_step. A cell
// that matches no pattern returns without done being set here and passes on to BSbxpartmd3.
void BSbxpartmd2(const bspline_surface *surface, const double *view, const double *u_fractions,
                 const double *v_fractions, bs_short left, bs_short right, bs_short bottom,
                 bs_short top, const bs_short *zero_flags, const double *u_range,
                 const double *v_range, const double *corners, const bs_long *sub_counts,
                 bs_long mode, bs_short *done, bs_long *block_index, bs_long *entry_index,
                 bs_long *slot_count, partition_table *table, bs_long *rc) {
    *rc = RC_OK;
    bs::PartitionCell cell;
    if (!bs::partition_corner_cell_init(cell, surface, view, u_fractions, v_fractions, zero_flags,
                                        u_range, v_range, corners, sub_counts, mode, done,
                                        block_index, entry_index, slot_count, table, rc))
        return bs::trace(rc, "BSbxpartmd2");
    const bool z1 = zero_flags[0], z2 = zero_flags[1], z3 = zero_flags[2], z4 = zero_flags[3];
    // Lines as corner index pairs; -1 ends the list.
    int pairs[2][2] = {{-1, -1}, {-1, -1}};
    auto set = [&](int a1, int b1, int a2 = -1, int b2 = -1) {
        pairs[0][0] = a1, pairs[0][1] = b1, pairs[1][0] = a2, pairs[1][1] = b2;
    };
    // Three zero corners give the two edges that join them, leaving out those at the nonzero
    // corner. These tests must come first: corners 0, 2 and 3 would otherwise match a two-corner
    // test and lose an edge. Two zero corners on one edge count only if the opposite edge does not
    // cross; otherwise BSbxpartmd3 also has to connect that crossing.
    if (z1 && z3 && z4 && !z2)
        set(0, 2, 2, 3);
    else if (z1 && z2 && z4 && !z3)
        set(1, 3, 0, 1);
    else if (z1 && z2 && z3 && !z4)
        set(0, 2, 0, 1);
    else if (z2 && z3 && z4 && !z1)
        set(1, 3, 2, 3);
    else if (z1 && z2 && !top)
        set(0, 1);
    else if (z3 && z4 && !bottom)
        set(2, 3);
    else if (z1 && z3 && !right)
        set(0, 2);
    else if (z2 && z4 && !left)
        set(1, 3);
    else
        return;
    *done = 1;
    for (const auto &p : pairs) {
        if (p[0] < 0) continue;
        bs::partition_line_step(cell, cell.corner[p[0]], cell.corner[p[1]], rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSbxpartmd2");
    }
}

} // extern "C"
