// Partition-line cells: set-up, edge searches and the line between two
// silhouette points.
#include "quellan/operations/partition_cells.hpp"

#include "outside/varsell/vs_guard.hpp"
#include "outside/gostrin/gs_partition.h"
#include "quellan/operations/partition_lines.h"

namespace bs {

namespace {
// Sets up one parameter cell, finds silhouette points on its edges and stores the line between two
// such points in the caller's table. An init function must succeed first, since the edge search
// and the line step use the cell's pointers without checking them. The ends found by the search,
// or the stored corners, then go to the line step. The cell is passed as const, yet the line step
// works on the caller's table and cursor through the pointers it holds. The mode constant below
// selects the edge search that takes no view vector.
constexpr bs_long kCentralView = 3;
} // namespace

bool partition_cell_init(PartitionCell &cell, const bspline_surface *surface, const double *view,
                         const double *u_fractions, const double *v_fractions,
                         const double *u_range, const double *v_range, const double *corners,
                         const bs_long *sub_counts, bs_long mode, bs_short *done,
                         bs_long *block_index, bs_long *entry_index, bs_long *slot_count,
                         partition_table *table, bs_long *rc) {
    // The order of the tests matters: pointers are checked before they are read, and the block
    // index is checked against the slot count before it indexes the table. With 10 slots, block
    // index 10 is refused. Null corners are accepted.
    if (!surface || !view || !u_fractions || !v_fractions || !u_range || !v_range || !sub_counts ||
        !done || !block_index || !entry_index || !slot_count || !table || !*table ||
        *block_index < 0 || *block_index >= *slot_count || *entry_index < 0 ||
        *entry_index >= PARTITION_BLOCK_SIZE || !(*table)[*block_index]) {
        *rc = RC_INVALID;
        return false;
    }
    // The cell borrows these arrays, so they must outlive it; ranges and sub-counts are copied.
    cell.surface = surface;
    cell.view = view;
    cell.u_fractions = u_fractions;
    cell.v_fractions = v_fractions;
    cell.ua = u_range[0], cell.ub = u_range[1], cell.va = v_range[0], cell.vb = v_range[1];
    cell.nu_sub = sub_counts[0], cell.nv_sub = sub_counts[1];
    cell.mode = mode;
    cell.block_index = block_index, cell.entry_index = entry_index, cell.slot_count = slot_count;
    cell.table = table;
    // Corners run with u fastest: (ua, va), (ub, va), (ua, vb), (ub, vb). Without corner points
    // the parameters are still set and the points are zero.
    const double us[4] = {cell.ua, cell.ub, cell.ua, cell.ub};
    const double vs[4] = {cell.va, cell.va, cell.vb, cell.vb};
    for (int k = 0; k < 4; ++k) {
        cell.corner[k].u = us[k], cell.corner[k].v = vs[k];
        for (int c = 0; c < 3; ++c) cell.corner[k].p[c] = corners ? corners[3 * k + c] : 0.0;
    }
    return true;
}

bool partition_corner_cell_init(PartitionCell &cell, const bspline_surface *surface,
                                const double *view, const double *u_fractions,
                                const double *v_fractions, const bs_short *zero_flags,
                                const double *u_range, const double *v_range, const double *corners,
                                const bs_long *sub_counts, bs_long mode, bs_short *done,
                                bs_long *block_index, bs_long *entry_index, bs_long *slot_count,
                                partition_table *table, bs_long *rc) {
    if (!zero_flags || !corners ||
        !partition_cell_init(cell, surface, view, u_fractions, v_fractions, u_range, v_range,
                             corners, sub_counts, mode, done, block_index, entry_index, slot_count,
                             table, rc)) {
        // Success leaves *rc as it came, so callers must enter with RC_OK. A null flag or corner
        // array fails before the common set-up runs, and the code is set here.
        if (*rc == RC_OK) *rc = RC_INVALID;
        return false;
    }
    *done = 0;
    return true;
}

bool partition_edge_search(const PartitionCell &cell, CellEdge edge, CellEnd *end, bs_long *rc) {
    double u = 0, v = 0, lo = 0, hi = 0;
    bs_short dir = 0;
    bs_long option = 1;
    switch (edge) {
    case kEdgeLeft:
        // The fraction places the start between the edge's ends: va = 2, vb = 6 and fraction 0.25
        // start the search at v = 3.
        u = cell.ua, v = cell.va + (cell.vb - cell.va) * cell.v_fractions[0];
        lo = cell.va, hi = cell.vb, dir = 1, option = 2;
        break;
    case kEdgeRight:
        u = cell.ub, v = cell.va + (cell.vb - cell.va) * cell.v_fractions[1];
        lo = cell.va, hi = cell.vb, dir = 1, option = 1;
        break;
    case kEdgeBottom:
        v = cell.va, u = cell.ua + (cell.ub - cell.ua) * cell.u_fractions[0];
        lo = cell.ua, hi = cell.ub, dir = 0, option = 3;
        break;
    case kEdgeTop:
        v = cell.vb, u = cell.ua + (cell.ub - cell.ua) * cell.u_fractions[1];
        lo = cell.ua, hi = cell.ub, dir = 0, option = 1;
        break;
    }
    bs_short found = 0;
    double t = 0;
    if (cell.mode == kCentralView)
        BSsfnrperv1(cell.surface, dir, u, v, lo, hi, option, &found, end->p, &t, rc);
    else
        BSsfnrpervc(cell.surface, cell.view, dir, u, v, lo, hi, option, &found, end->p, &t, rc);
    // Clearing the code lets the caller go on to another edge after a miss.
    if (*rc == RC_FAILED) *rc = RC_OK, found = 0;
    if (*rc != RC_OK || !found) return false;
    // The solved parameter replaces the start value, and the other stays exactly on the edge.
    end->u = dir ? u : t;
    end->v = dir ? t : v;
    return true;
}

void partition_line_step(const PartitionCell &cell, const CellEnd &e1, const CellEnd &e2,
                         bs_long *rc) {
    // The tolerance is a squared distance. A line already known returns with RC_OK, so
    // partition_join counts it as success.
    const bs_short known = BSbxptredun(e1.p, e2.p, *cell.block_index, *cell.entry_index, cell.table,
                                       BSparameters[BSTOLPAR_dist_sq_tol], rc);
    if (*rc != RC_OK || known) return;
    const double us[2] = {e1.u, e2.u}, vs[2] = {e1.v, e2.v};
    const double ends[6] = {e1.p[0], e1.p[1], e1.p[2], e2.p[0], e2.p[1], e2.p[2]};
    // The entry is addressed before the allocation call, which receives the cursor and table by
    // address. A failed or unstored trace skips that call, so the cursor stays on this entry.
    partition_line *entry = &(*cell.table)[*cell.block_index][*cell.entry_index];
    bs_short stored = 0;
    BSpartlntrc(cell.surface, cell.view, us, vs, ends, cell.ua, cell.ub, cell.va, cell.vb,
                cell.nu_sub, cell.nv_sub, cell.mode, entry, &stored, rc);
    if (*rc != RC_OK) return;
    if (stored) BSbxptalloc(cell.block_index, cell.entry_index, cell.slot_count, cell.table, rc);
}

} // namespace bs
