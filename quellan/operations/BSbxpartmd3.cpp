// Partition-line cell with two zero corners: on a diagonal the line joins
// them; on one edge, with the opposite edge crossing, the line from the
// opposite edge's point goes to the nearer zero corner and the edge between
// the zero corners is a line of its own.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "quellan/operations/partition_cells.hpp"
#include "quellan/operations/partition_lines.h"

extern "C" {

void BSbxpartmd3(const bspline_surface *surface, const double *view, const double *u_fractions,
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
        return bs::trace(rc, "BSbxpartmd3");
    const bool z1 = zero_flags[0], z2 = zero_flags[1], z3 = zero_flags[2], z4 = zero_flags[3];
    const bs::CellEnd *c = cell.corner;
    // One zero edge (corners a, b) with the opposite edge crossing: the
    // point X of that edge goes to a when |t - ta| <= |t - tb|, else to b;
    // then the zero edge itself, from `first` to `second`.
    auto edge_case = [&](bs::CellEdge edge, int a, int b, double ta, double tb, int first,
                         int second) {
        bs::CellEnd x;
        const bool found = bs::partition_edge_search(cell, edge, &x, rc);
        if (*rc != RC_OK) return;
        if (found) {
            const double t = (edge == bs::kEdgeTop || edge == bs::kEdgeBottom) ? x.u : x.v;
            const bs::CellEnd &to = std::fabs(t - ta) <= std::fabs(t - tb) ? c[a] : c[b];
            if (!bs::partition_join(cell, x, to, rc)) return;
        }
        bs::partition_join(cell, c[first], c[second], rc);
    };
    if (z1 && z4) {
        *done = 1;
        bs::partition_join(cell, c[0], c[3], rc);
    } else if (z2 && z3) {
        *done = 1;
        bs::partition_join(cell, c[2], c[1], rc);
    } else if (z1 && z2 && top) {
        *done = 1;
        edge_case(bs::kEdgeTop, 1, 0, cell.ub, cell.ua, 0, 1);
    } else if (z1 && z3 && right) {
        *done = 1;
        edge_case(bs::kEdgeRight, 0, 2, cell.va, cell.vb, 2, 0);
    } else if (z3 && z4 && bottom) {
        *done = 1;
        edge_case(bs::kEdgeBottom, 3, 2, cell.ub, cell.ua, 2, 3);
    } else if (z2 && z4 && left) {
        *done = 1;
        edge_case(bs::kEdgeLeft, 1, 3, cell.va, cell.vb, 3, 1);
    }
    bs::trace(rc, "BSbxpartmd3");
}

} // extern "C"
