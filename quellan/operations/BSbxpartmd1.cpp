// Partition-line cell whose four edges all cross: the four edge points are
// searched and joined in the pairs their presence allows.
#include "outside/varsell/vs_guard.hpp"
#include "quellan/operations/partition_cells.hpp"
#include "quellan/operations/partition_lines.h"

extern "C" {

// Takes a cell only when all four edges change sign, and turns up to four edge points into at most
// two lines. It searches each edge in turn, then picks the pairs to join from which searches
// succeeded. Any other cell is left with done at 0, so BSbxpartlns can offer it to the next case.
void BSbxpartmd1(const bspline_surface *surface, const double *view, const double *u_fractions,
                 const double *v_fractions, bs_short left, bs_short right, bs_short bottom,
                 bs_short top, const double *u_range, const double *v_range,
                 const bs_long *sub_counts, bs_long mode, bs_short *done, bs_long *block_index,
                 bs_long *entry_index, bs_long *slot_count, partition_table *table, bs_long *rc) {
    *rc = RC_OK;
    bs::PartitionCell cell;
    if (!bs::partition_cell_init(cell, surface, view, u_fractions, v_fractions, u_range, v_range,
                                 nullptr, sub_counts, mode, done, block_index, entry_index,
                                 slot_count, table, rc))
        return bs::trace(rc, "BSbxpartmd1");
    *done = 0;
    // Past this test the cell counts as taken, even if the searches find too few points to draw a
    // line.
    if (!(left && right && bottom && top)) return;
    *done = 1;
    bs::CellEnd L, R, B, T;
    const bool l = bs::partition_edge_search(cell, bs::kEdgeLeft, &L, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSbxpartmd1");
    const bool r = bs::partition_edge_search(cell, bs::kEdgeRight, &R, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSbxpartmd1");
    const bool b = bs::partition_edge_search(cell, bs::kEdgeBottom, &B, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSbxpartmd1");
    const bool t = bs::partition_edge_search(cell, bs::kEdgeTop, &T, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSbxpartmd1");
    // With four points both L-R and B-T are drawn. With three, only the pair on opposite edges is
    // joined: L, R and B give L-R and drop B. With two, those two are joined, and a single point
    // gives nothing.
    const struct {
        bool when;
        const bs::CellEnd *a, *z;
    } lines[] = {
        {l && r, &L, &R}, {l && b && !r && !t, &L, &B}, {l && t && !r && !b, &L, &T},
        {b && t, &B, &T}, {r && t && !b && !l, &R, &T}, {r && b && !l && !t, &R, &B},
    };
    for (const auto &ln : lines) {
        if (!ln.when) continue;
        bs::partition_line_step(cell, *ln.a, *ln.z, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSbxpartmd1");
    }
}

} // extern "C"
