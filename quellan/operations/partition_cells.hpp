// Partition-line cells (internal): the common set-up of a cell, the search
// of its edges for silhouette points and the tracing of a line between two.
#ifndef QUELLAN_OPERATIONS_PARTITION_CELLS_HPP
#define QUELLAN_OPERATIONS_PARTITION_CELLS_HPP

#include "common/bs_partition.h"
#include "common/bs_types.h"

namespace bs {

// One end of a partition line in a cell: parameters and surface point.
struct CellEnd {
    double u, v;
    double p[3];
};

enum CellEdge { kEdgeLeft, kEdgeRight, kEdgeBottom, kEdgeTop };

// What every cell case works with: the cell, its search starts and the
// caller's table with its cursor.
struct PartitionCell {
    const bspline_surface *surface;
    const double *view;
    const double *u_fractions; // bottom, top
    const double *v_fractions; // left, right
    double ua, ub, va, vb;
    bs_long nu_sub, nv_sub, mode;
    bs_long *block_index, *entry_index, *slot_count;
    partition_table *table;
    CellEnd corner[4]; // c1 .. c4 (filled when corner points are given)
};

// Checks the common arguments and fills the cell (corners from 12 doubles
// when given); RC_INVALID otherwise.
bool partition_cell_init(PartitionCell &cell, const bspline_surface *surface, const double *view,
                         const double *u_fractions, const double *v_fractions,
                         const double *u_range, const double *v_range, const double *corners,
                         const bs_long *sub_counts, bs_long mode, bs_short *done,
                         bs_long *block_index, bs_long *entry_index, bs_long *slot_count,
                         partition_table *table, bs_long *rc);

// Searches one edge for the point where the normal is perpendicular to the
// line of sight; true with *end when found.  A search status -1 counts as
// not found; any other code is left in *rc (false).
bool partition_edge_search(const PartitionCell &cell, CellEdge edge, CellEnd *end, bs_long *rc);

// The line from e1 to e2: skipped when already stored, else traced at the
// cursor and committed.  Codes of the callees in *rc.
void partition_line_step(const PartitionCell &cell, const CellEnd &e1, const CellEnd &e2,
                         bs_long *rc);
// partition_line_step that tells whether *rc is still RC_OK.
inline bool partition_join(const PartitionCell &cell, const CellEnd &e1, const CellEnd &e2,
                           bs_long *rc) {
    partition_line_step(cell, e1, e2, rc);
    return *rc == RC_OK;
}

// The common start of the cells with zero corners (BSbxpartmd2 .. 5): the
// zero flags and the corner points must be given, then partition_cell_init;
// *done is cleared.  False with *rc set (RC_INVALID unless the set-up gave
// another code).
bool partition_corner_cell_init(PartitionCell &cell, const bspline_surface *surface,
                                const double *view, const double *u_fractions,
                                const double *v_fractions, const bs_short *zero_flags,
                                const double *u_range, const double *v_range, const double *corners,
                                const bs_long *sub_counts, bs_long mode, bs_short *done,
                                bs_long *block_index, bs_long *entry_index, bs_long *slot_count,
                                partition_table *table, bs_long *rc);

} // namespace bs

#endif
