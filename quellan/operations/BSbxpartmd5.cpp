// Partition-line cell with a zero corner facing a crossing edge, or with two
// crossing edges: the line joins the edge point to the corner, or the two
// edge points.
#include "outside/varsell/vs_guard.hpp"
#include "quellan/operations/partition_cells.hpp"
#include "quellan/operations/partition_lines.h"

extern "C" {

// Last case in the sequence, drawing a single line per cell. It joins a crossing on the left or
// bottom edge to the zero corner facing it, or else joins the points of two crossing edges. Edge
// points come from partition_edge_search, and done reports whether a pattern matched, not whether
// a line was stored.
void BSbxpartmd5(const bspline_surface *surface, const double *view, const double *u_fractions,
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
        return bs::trace(rc, "BSbxpartmd5");
    // Corner 0 is not needed here: the edges facing it are top and right, and BSbxpartmd4 has
    // already taken both.
    const bool z2 = zero_flags[1], z3 = zero_flags[2], z4 = zero_flags[3];
    const bs::CellEnd *c = cell.corner;
    // A search that finds no point stores no line, yet the cell still counts as taken.
    auto one_edge = [&](bs::CellEdge e, int corner) {
        bs::CellEnd x;
        const bool f = bs::partition_edge_search(cell, e, &x, rc);
        if (*rc == RC_OK && f) bs::partition_line_step(cell, x, c[corner], rc);
    };
    // The second search only when the first found its point.
    auto two_edges = [&](bs::CellEdge e1, bs::CellEdge e2) {
        bs::CellEnd x1, x2;
        if (!bs::partition_edge_search(cell, e1, &x1, rc)) return;
        if (!bs::partition_edge_search(cell, e2, &x2, rc)) return;
        bs::partition_line_step(cell, x1, x2, rc);
    };
    *done = 1;
    // In the order used by BSbxpartlns, a cell with a zero corner arrives here with one crossing
    // at most, so the corner tests settle it.
    if ((z2 || z4) && left)
        one_edge(bs::kEdgeLeft, z2 ? 1 : 3);
    else if ((z3 || z4) && bottom)
        one_edge(bs::kEdgeBottom, z3 ? 2 : 3);
    else if (left && right)
        two_edges(bs::kEdgeLeft, bs::kEdgeRight);
    else if (bottom && top)
        two_edges(bs::kEdgeBottom, bs::kEdgeTop);
    else if (top && right)
        two_edges(bs::kEdgeTop, bs::kEdgeRight);
    else if (left && top)
        two_edges(bs::kEdgeLeft, bs::kEdgeTop);
    else if (left && bottom)
        two_edges(bs::kEdgeLeft, bs::kEdgeBottom);
    else if (bottom && right)
        two_edges(bs::kEdgeBottom, bs::kEdgeRight);
    else
        *done = 0;
    bs::trace(rc, "BSbxpartmd5");
}

} // extern "C"
