// Partition-line cell with one zero corner and crossings on the edges that
// do not touch it: the crossing points are joined with each other and with
// the zero corner.
#include "outside/varsell/vs_guard.hpp"
#include "quellan/operations/partition_cells.hpp"
#include "quellan/operations/partition_lines.h"

extern "C" {

// Draws the lines of a cell in which a zero corner faces one or two crossing edges. A corner with
// two crossings yields up to three lines, a corner with one crossing yields one. The
// single-crossing tests cover only the right and top edges; a corner facing a crossing left or
// bottom edge goes on to BSbxpartmd5.
void BSbxpartmd4(const bspline_surface *surface, const double *view, const double *u_fractions,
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
        return bs::trace(rc, "BSbxpartmd4");
    const bool z1 = zero_flags[0], z2 = zero_flags[1], z3 = zero_flags[2], z4 = zero_flags[3];
    const bs::CellEnd *c = cell.corner;
    // Two searches, then X1 to X2, X1 to the corner, X2 to the corner.
    auto two_edges = [&](bs::CellEdge e1, bs::CellEdge e2, int corner) {
        bs::CellEnd x1, x2;
        // Both searches finish before the first join, so a failing search leaves no partial set of
        // lines from this cell.
        const bool f1 = bs::partition_edge_search(cell, e1, &x1, rc);
        if (*rc != RC_OK) return;
        const bool f2 = bs::partition_edge_search(cell, e2, &x2, rc);
        if (*rc != RC_OK) return;
        // A point that was not found only drops the lines that need it. If just x2 exists, the
        // single line from x2 to the corner remains.
        if (f1 && f2 && !bs::partition_join(cell, x1, x2, rc)) return;
        if (f1 && !bs::partition_join(cell, x1, c[corner], rc)) return;
        if (f2) bs::partition_join(cell, x2, c[corner], rc);
    };
    auto one_edge = [&](bs::CellEdge e, int corner) {
        bs::CellEnd x;
        const bool f = bs::partition_edge_search(cell, e, &x, rc);
        if (*rc == RC_OK && f) bs::partition_join(cell, x, c[corner], rc);
    };
    // Corner 0 touches the left and bottom edges, so only top and right can cross; the other three
    // corners follow the same pattern. These tests precede the single-edge ones, which would match
    // too and draw one line instead of three.
    if (z1 && top && right) {
        *done = 1;
        two_edges(bs::kEdgeTop, bs::kEdgeRight, 0);
    } else if (z2 && left && top) {
        *done = 1;
        two_edges(bs::kEdgeLeft, bs::kEdgeTop, 1);
    } else if (z3 && bottom && right) {
        *done = 1;
        two_edges(bs::kEdgeBottom, bs::kEdgeRight, 2);
    } else if (z4 && left && bottom) {
        *done = 1;
        two_edges(bs::kEdgeLeft, bs::kEdgeBottom, 3);
    } else if ((z1 || z3) && right) {
        *done = 1;
        one_edge(bs::kEdgeRight, z1 ? 0 : 2);
    } else if ((z1 || z2) && top) {
        *done = 1;
        one_edge(bs::kEdgeTop, z1 ? 0 : 1);
    }
    // The helpers return nothing and leave any error in rc, so this one call serves all branches.
    bs::trace(rc, "BSbxpartmd4");
}

} // extern "C"
