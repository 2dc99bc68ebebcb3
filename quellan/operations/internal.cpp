// Helpers shared by the routines of this directory.
#include "quellan/operations/internal.hpp"

#include <cstring>

#include "outside/gostrin/gs_partition.h"
#include "outside/varsell/vs_core.h"
#include "quellan/operations/partition_lines.h"

namespace bs {

// ---- boundary arrays of surfaces ----------------------------------------

namespace {
// The hidden entry's points field holds this address as its mark.
double boundary_array_mark = 0.0;
} // namespace

surface_boundary *boundary_array_alloc(bs_short count) {
    auto *block = static_cast<surface_boundary *>(
        BSdbgsalloc(sizeof(surface_boundary) * ((size_t)count + 1)));
    if (!block) return nullptr;
    std::memset(block, 0, sizeof(surface_boundary) * ((size_t)count + 1));
    block[0].num_points = count;
    block[0].points = &boundary_array_mark;
    return block + 1;
}

bool boundary_array_free(surface_boundary *entries) {
    surface_boundary *block = entries - 1;
    if (block->points != &boundary_array_mark) return false;
    for (bs_long i = block->num_points - 1; i >= 0; --i) {
        BSdbgsfree(entries[i].points);
        entries[i].points = nullptr;
    }
    BSdbgsfree(block);
    return true;
}


// ---- temporary curves ---------------------------------------------------

TempCurve::~TempCurve() {
    if (!cv_) return;
    bs_long local = RC_OK;
    BSfreecv(&local, cv_);
    if (local != RC_OK && rc_ && *rc_ == RC_OK) *rc_ = local;
}

bool TempCurve::alloc(bs_short order, bs_long num_poles, bs_short rational, bs_long *rc,
                      bs_long code) {
    rc_ = rc;
    bs_long local = RC_OK;
    BSalloccv(order, num_poles, rational, 0, &cv_, &local);
    if (local != RC_OK) {
        cv_ = nullptr;
        *rc = code != RC_OK && local == RC_NO_MEMORY ? code : local;
        return false;
    }
    return true;
}

bool TempCurve::copy_of(const bspline_curve *src, bs_long *rc, bs_long code) {
    if (!alloc(src->order, src->num_poles, src->rational, rc, code)) return false;
    return BScv_copy(rc, src, cv_) == TRUE && *rc == RC_OK;
}

void flatten_z(bspline_curve *c) {
    for (bs_long i = 0; i < c->num_poles; ++i) c->poles[3 * i + 2] = 0.0;
}

// ---- partition-line cells -------------------------------------------------

namespace {
constexpr bs_long kCentralView = 3;
} // namespace

bool partition_cell_init(PartitionCell &cell, const bspline_surface *surface, const double *view,
                         const double *u_fractions, const double *v_fractions,
                         const double *u_range, const double *v_range, const double *corners,
                         const bs_long *sub_counts, bs_long mode, bs_short *done,
                         bs_long *block_index, bs_long *entry_index, bs_long *slot_count,
                         partition_table *table, bs_long *rc) {
    if (!surface || !view || !u_fractions || !v_fractions || !u_range || !v_range ||
        !sub_counts || !done || !block_index || !entry_index || !slot_count || !table ||
        !*table || *block_index < 0 || *block_index >= *slot_count || *entry_index < 0 ||
        *entry_index >= PARTITION_BLOCK_SIZE || !(*table)[*block_index]) {
        *rc = RC_INVALID;
        return false;
    }
    cell.surface = surface;
    cell.view = view;
    cell.u_fractions = u_fractions;
    cell.v_fractions = v_fractions;
    cell.ua = u_range[0], cell.ub = u_range[1], cell.va = v_range[0], cell.vb = v_range[1];
    cell.nu_sub = sub_counts[0], cell.nv_sub = sub_counts[1];
    cell.mode = mode;
    cell.block_index = block_index, cell.entry_index = entry_index, cell.slot_count = slot_count;
    cell.table = table;
    const double us[4] = {cell.ua, cell.ub, cell.ua, cell.ub};
    const double vs[4] = {cell.va, cell.va, cell.vb, cell.vb};
    for (int k = 0; k < 4; ++k) {
        cell.corner[k].u = us[k], cell.corner[k].v = vs[k];
        for (int c = 0; c < 3; ++c) cell.corner[k].p[c] = corners ? corners[3 * k + c] : 0.0;
    }
    return true;
}

bool partition_edge_search(const PartitionCell &cell, CellEdge edge, CellEnd *end, bs_long *rc) {
    double u = 0, v = 0, lo = 0, hi = 0;
    bs_short dir = 0;
    bs_long option = 1;
    switch (edge) {
    case kEdgeLeft:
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
    if (*rc == RC_FAILED) *rc = RC_OK, found = 0;
    if (*rc != RC_OK || !found) return false;
    end->u = dir ? u : t;
    end->v = dir ? t : v;
    return true;
}

void partition_line_step(const PartitionCell &cell, const CellEnd &e1, const CellEnd &e2,
                         bs_long *rc) {
    const bs_short known = BSbxptredun(e1.p, e2.p, *cell.block_index, *cell.entry_index,
                                       cell.table, BSparameters[BSTOLPAR_dist_sq_tol], rc);
    if (*rc != RC_OK || known) return;
    const double us[2] = {e1.u, e2.u}, vs[2] = {e1.v, e2.v};
    const double ends[6] = {e1.p[0], e1.p[1], e1.p[2], e2.p[0], e2.p[1], e2.p[2]};
    partition_line *entry = &(*cell.table)[*cell.block_index][*cell.entry_index];
    bs_short stored = 0;
    BSpartlntrc(cell.surface, cell.view, us, vs, ends, cell.ua, cell.ub, cell.va, cell.vb,
                cell.nu_sub, cell.nv_sub, cell.mode, entry, &stored, rc);
    if (*rc != RC_OK) return;
    if (stored)
        BSbxptalloc(cell.block_index, cell.entry_index, cell.slot_count, cell.table, rc);
}

} // namespace bs

