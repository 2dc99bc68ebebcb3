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

// Allocates one entry more than asked for and returns the address of the second, so the hidden
// first entry can carry the count and the mark that boundary_array_free reads. For count 3 the
// block has 4 entries and the caller sees block[1] to block[3] as 0 to 2, all zeroed.
surface_boundary *boundary_array_alloc(bs_short count) {
    auto *block = static_cast<surface_boundary *>(
        BSdbgsalloc(sizeof(surface_boundary) * ((size_t)count + 1)));
    if (!block) return nullptr;
    std::memset(block, 0, sizeof(surface_boundary) * ((size_t)count + 1));
    block[0].num_points = count;
    block[0].points = &boundary_array_mark;
    return block + 1;
}

// Takes only the pointer boundary_array_alloc returned, since it reads the entry in front of it.
// Without the mark there it returns false and frees nothing. The points of each entry are freed
// with BSdbgsfree, so they belong to the array by then.
bool boundary_array_free(surface_boundary *entries) {
    surface_boundary *block = entries - 1;
    if (block->points != &boundary_array_mark) return false;
    // The loop stops at entry 0; the hidden entry's points field is the address of a static
    // variable and must not reach BSdbgsfree.
    for (bs_long i = block->num_points - 1; i >= 0; --i) {
        BSdbgsfree(entries[i].points);
        entries[i].points = nullptr;
    }
    BSdbgsfree(block);
    return true;
}

// ---- temporary curves ---------------------------------------------------

bool TempCurve::alloc(bs_short order, bs_long num_poles, bs_short rational, bs_long *rc,
                      bs_long code) {
    report_to(rc);
    // The allocation reports into a local status, so *rc is written here only on failure and the
    // caller's code can replace just the out-of-memory status. With code RC_FAILED, RC_NO_MEMORY
    // becomes RC_FAILED but RC_INVALID stays; code RC_OK replaces nothing.
    bs_long local = RC_OK;
    bspline_curve *c = nullptr;
    BSalloccv(order, num_poles, rational, 0, &c, &local);
    if (local != RC_OK) {
        *rc = code != RC_OK && local == RC_NO_MEMORY ? code : local;
        return false;
    }
    reset(c);
    return true;
}

bool TempCurve::copy_of(const bspline_curve *src, bs_long *rc, bs_long code) {
    if (!alloc(src->order, src->num_poles, src->rational, rc, code)) return false;
    // alloc does not clear *rc on success, so a status still set there after the copy makes the
    // result false even when BScv_copy returns TRUE.
    return BScv_copy(rc, src, get()) == TRUE && *rc == RC_OK;
}

// Poles are stored as x, y, z triples, so index 3 * i + 2 is the z of pole i; weights are left
// alone.
void flatten_z(bspline_curve *c) {
    for (bs_long i = 0; i < c->num_poles; ++i) c->poles[3 * i + 2] = 0.0;
}

// ---- partition-line cells -------------------------------------------------

namespace {
// The mode for which partition_edge_search uses the search without a view argument; with other
// modes cell.view is passed.
constexpr bs_long kCentralView = 3;
} // namespace

// Fills the cell from the caller's arrays. Ranges, sub counts and corner points are copied, but
// the surface, view, fractions, indexes and table are kept as pointers, so they must outlive the
// cell, and changes to the indexes show on both sides. The cell is not written when the check
// fails.
bool partition_cell_init(PartitionCell &cell, const bspline_surface *surface, const double *view,
                         const double *u_fractions, const double *v_fractions,
                         const double *u_range, const double *v_range, const double *corners,
                         const bs_long *sub_counts, bs_long mode, bs_short *done,
                         bs_long *block_index, bs_long *entry_index, bs_long *slot_count,
                         partition_table *table, bs_long *rc) {
    // The null tests come first because the later terms read through those pointers. The current
    // slot must exist: block index below *slot_count, entry index below PARTITION_BLOCK_SIZE, and
    // its block allocated.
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
    // Corners run with u fastest: (ua, va), (ub, va), (ua, vb), (ub, vb). For u 0 to 1 and v 2 to
    // 5, corner 2 is (0, 5) with its point in corners[6] to corners[8]; without corners the points
    // are zero.
    const double us[4] = {cell.ua, cell.ub, cell.ua, cell.ub};
    const double vs[4] = {cell.va, cell.va, cell.vb, cell.vb};
    for (int k = 0; k < 4; ++k) {
        cell.corner[k].u = us[k], cell.corner[k].v = vs[k];
        for (int c = 0; c < 3; ++c) cell.corner[k].p[c] = corners ? corners[3 * k + c] : 0.0;
    }
    return true;
}

// Here corners are required, unlike in partition_cell_init, and *done is cleared once the cell is
// set. zero_flags is only tested for null and not kept in the cell.
bool partition_corner_cell_init(PartitionCell &cell, const bspline_surface *surface,
                                const double *view, const double *u_fractions,
                                const double *v_fractions, const bs_short *zero_flags,
                                const double *u_range, const double *v_range,
                                const double *corners, const bs_long *sub_counts, bs_long mode,
                                bs_short *done, bs_long *block_index, bs_long *entry_index,
                                bs_long *slot_count, partition_table *table, bs_long *rc) {
    if (!zero_flags || !corners ||
        !partition_cell_init(cell, surface, view, u_fractions, v_fractions, u_range, v_range,
                             corners, sub_counts, mode, done, block_index, entry_index,
                             slot_count, table, rc)) {
        // A null zero_flags or corners skips partition_cell_init, which would have set the status,
        // so it is set here unless one is already there.
        if (*rc == RC_OK) *rc = RC_INVALID;
        return false;
    }
    *done = 0;
    return true;
}

// Looks for a point on one edge of the cell, holding the edge's own parameter fixed and starting
// at a fraction of the other range. False with *rc still RC_OK means the edge has no such point;
// any other status is an error, so callers must look at both.
bool partition_edge_search(const PartitionCell &cell, CellEdge edge, CellEnd *end, bs_long *rc) {
    double u = 0, v = 0, lo = 0, hi = 0;
    bs_short dir = 0;
    bs_long option = 1;
    switch (edge) {
    case kEdgeLeft:
        // With va 2, vb 6 and a first v fraction of 0.25 the start is v = 3 on u = ua, and the
        // limits passed are 2 and 6.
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
    // RC_FAILED from the search is treated as no point on this edge, so that one empty edge does
    // not end the caller's work.
    if (*rc == RC_FAILED) *rc = RC_OK, found = 0;
    if (*rc != RC_OK || !found) return false;
    // dir 1 means v was searched and t is a v value, with u fixed on the edge; dir 0 is the
    // reverse.
    end->u = dir ? u : t;
    end->v = dir ? t : v;
    return true;
}

// Traces the line between two edge points into the current table slot, unless BSbxptredun reports
// it as already known. The tolerance passed there is the squared distance, not the distance.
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
    // The slot is given up only when a line was stored; otherwise the indexes stay and the next
    // trace writes into the same entry.
    if (stored)
        BSbxptalloc(cell.block_index, cell.entry_index, cell.slot_count, cell.table, rc);
}

} // namespace bs

#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/gostrin/gs_knots.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_isocurve.h"
#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_knots.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_pieces.h"
#include "outside/varsell/vs_extend.h"
#include "outside/varsell/vs_sfpoints.h"
#include "outside/varsell/vs_arcs.h"

namespace bs {

} // namespace bs

// ---- splitting surfaces -----------------------------------------------------

namespace bs {

namespace {

// Cuts at one value and yields both parts, whereas split_sf yields the one part chosen by side.
bool split_pch(bs_long *rc, int dir, const double *value, const bspline_surface *sf,
               bspline_surface *lower, bspline_surface *upper) {
    return (dir == 0 ? BSu_spl_pch(rc, value, sf, lower, upper)
                     : BSv_spl_pch(rc, value, sf, lower, upper)) != FALSE;
}

void split_sf(const bspline_surface *sf, int dir, double a, bspline_surface *out, bs_short side,
              bs_long *rc) {
    if (dir == 0)
        BSu_spl_sf(sf, a, out, side, rc);
    else
        BSv_spl_sf(sf, a, out, side, rc);
}

} // namespace

// Cuts the surface at the c values BSfindmkts reports and returns c + 1 pieces in a new array.
// After a failure inside the cutting loop the array and *count remain set: finished pieces are in
// place, later entries are null, and the caller has to release them.
bs_short break_surface(bs_long *rc, bspline_surface *sf, bs_long *count,
                       bspline_surface ***pieces, int dir) {
    const char *name = dir == 0 ? "BSbreaksfu" : "BSbreaksfv";
    *rc = RC_OK;
    if (!count || !pieces || !surface_ok(sf)) {
        *rc = RC_INVALID;
        trace(rc, name);
        return FALSE;
    }
    *count = 0;
    *pieces = nullptr;
    if (!sf->rational) sf->weights = nullptr;
    double tk = 0.0;
    BSsfkttol2(sf->u_order, sf->v_order, sf->u_knots, sf->v_knots, sf->u_num_poles,
               sf->v_num_poles, sf->poles, sf->weights, &tk, rc);
    if (*rc != RC_OK) return trace(rc, name), FALSE;
    const bs_short order = dir == 0 ? sf->u_order : sf->v_order;
    const bs_long n = dir == 0 ? sf->u_num_poles : sf->v_num_poles;
    const bs_long nk = dir == 0 ? sf->u_num_knots : sf->v_num_knots;
    // There cannot be more distinct knot values than knots, so nk entries are enough for both
    // arrays.
    ScratchArray<double> values((size_t)nk, rc);
    ScratchArray<bs_long> mults((size_t)nk, rc);
    if (*rc != RC_OK) return trace(rc, name), FALSE;
    bs_long c = 0;
    // With as many poles as the order there is a single span and nothing to cut, so c stays 0.
    if (order < n &&
        !BSfindmkts(rc, &order, &n, dir == 0 ? sf->u_knots : sf->v_knots, &tk, &c,
                    values.data(), mults.data()))
        return trace(rc, name), FALSE;
    auto **arr = static_cast<bspline_surface **>(BSdbgalloc(sizeof(bspline_surface *) * (size_t)(c + 1)));
    if (!arr) {
        *rc = RC_NO_MEMORY;
        return trace(rc, name), FALSE;
    }
    for (bs_long i = 0; i <= c; ++i) arr[i] = nullptr;
    *pieces = arr;
    *count = c + 1;
    if (c == 0) {
        // The single piece is the caller's own surface, not a copy; freeing both it and sf would
        // free it twice.
        arr[0] = sf;
        return TRUE;
    }
    bspline_surface *rest = sf;
    // Each pass keeps the lower part as final and cuts the upper part again, so the values must
    // ascend. Values 0.3 and 0.7 on 0 to 1 give 0 to 0.3 and 0.3 to 1, then 0.3 to 0.7 and 0.7 to
    // 1.
    for (bs_long i = 0; i < c; ++i) {
        bspline_surface *lo = nullptr, *up = nullptr;
        // Freeing reports into its own status so that it cannot overwrite the failure code in *rc.
        // The tests against sf keep the caller's surface from being freed on the first pass.
        bs_long frc = RC_OK;
        BSallocsf(rest->u_order, rest->v_order, rest->u_num_poles, rest->v_num_poles,
                  sf->rational, 0, &lo, rc);
        if (*rc == RC_OK)
            BSallocsf(rest->u_order, rest->v_order, rest->u_num_poles, rest->v_num_poles,
                      sf->rational, 0, &up, rc);
        if (*rc == RC_OK) split_pch(rc, dir, &values[(size_t)i], rest, lo, up);
        if (*rc != RC_OK) {
            BSfreesf(&frc, lo);
            BSfreesf(&frc, up);
            if (rest != sf) BSfreesf(&frc, rest);
            return trace(rc, name), FALSE;
        }
        arr[i] = lo;
        if (rest != sf) BSfreesf(&frc, rest);
        rest = up;
    }
    arr[c] = rest;
    for (bs_long i = 0; i <= c; ++i) {
        bspline_surface *p = arr[i];
        bs_long code = 0;
        double plane[3];
        BSptlnplan(p->u_num_poles * p->v_num_poles, sf->rational, p->poles, p->weights, &code,
                   plane, rc);
        if (*rc != RC_OK) return trace(rc, name), FALSE;
        // Only PTS_PLANAR sets the flag; any other result of BSptlnplan gives 0.
        p->planar = code == PTS_PLANAR ? 1 : 0;
    }
    return TRUE;
}

// On an open surface this is a single cut at a, with side choosing the part. A closed one needs
// two cuts: the first at a moves the seam there, the second at the place of b leaves the part
// chosen by side.
void split_between(bspline_surface *sf, double a, double b, bspline_surface *out, bs_short side,
                   int dir, bs_long *rc) {
    const char *name = dir == 0 ? "BSu_spl_sf2" : "BSv_spl_sf2";
    *rc = RC_OK;
    if (!surface_ok(sf) || !out || !std::isfinite(a) || !std::isfinite(b)) {
        *rc = RC_INVALID;
        return trace(rc, name);
    }
    if (!sf->rational) sf->weights = nullptr;
    double tk = 0.0;
    BSsfkttol2(sf->u_order, sf->v_order, sf->u_knots, sf->v_knots, sf->u_num_poles,
               sf->v_num_poles, sf->poles, sf->weights, &tk, rc);
    if (*rc != RC_OK) return trace(rc, name);
    const bool closed = (dir == 0 ? sf->u_phy_closed : sf->v_phy_closed) != 0;
    if (!closed) {
        split_sf(sf, dir, a, out, side, rc);
        return trace(rc, name);
    }
    const bs_short k = dir == 0 ? sf->u_order : sf->v_order;
    const bs_long n = dir == 0 ? sf->u_num_poles : sf->v_num_poles;
    const double *t = dir == 0 ? sf->u_knots : sf->v_knots;
    // Equal values, or a at the range start with b at its end, leave nothing to cut between, as
    // both ends of a closed range are the same seam.
    if (std::fabs(a - b) < tk || (std::fabs(a - t[k - 1]) < tk && std::fabs(b - t[n]) < tk)) {
        *rc = RC_INVALID;
        return trace(rc, name);
    }
    // The iso-parameter curve across the middle of the other direction (an
    // edge of the other direction may be collapsed to a point, where every
    // parameter would project alike).
    const bs_short ko = dir == 0 ? sf->v_order : sf->u_order;
    const bs_long no = dir == 0 ? sf->v_num_poles : sf->u_num_poles;
    const double *to = dir == 0 ? sf->v_knots : sf->u_knots;
    const double mid = 0.5 * (to[ko - 1] + to[no]);
    // For order 4 and 7 poles this is 10 poles and 14 knots. The same buffers serve iso twice, for
    // the input surface and then for the re-seamed one.
    const bs_long n2 = n + k - 1; // room of the re-seamed direction
    ScratchArray<double> cpoles(3 * (size_t)n2, rc), cknots((size_t)(n2 + k), rc);
    ScratchArray<double> cweights(sf->rational ? (size_t)n2 : 0, rc);
    if (*rc != RC_OK) return trace(rc, name);
    bspline_curve iso{};
    iso.poles = cpoles.data();
    iso.knots = cknots.data();
    iso.weights = cweights.data();
    const bs_short iso_dir = dir == 0 ? 2 : 1;
    double B[3];
    // iso runs along the split direction, so b is its parameter too; B is the point that is found
    // again after the seam has moved.
    if (!BSconstprcv(rc, sf, iso_dir, &mid, 0, &iso) || !BScveval(&iso, b, 0, B, rc))
        return trace(rc, name);
    bspline_surface scr{};
    if (dir == 0)
        BSstallsffl(n2, sf->v_num_poles, sf->rational, n2 + k, sf->v_num_knots, &scr, rc);
    else
        BSstallsffl(sf->u_num_poles, n2, sf->rational, sf->u_num_knots, n2 + k, &scr, rc);
    if (*rc != RC_OK) return trace(rc, name);
    // Frees the scratch surface on every return below, with a separate status so that *rc keeps
    // its code.
    struct Release {
        bspline_surface *s;
        ~Release() {
            bs_long r = RC_OK;
            BSstfresffl(&r, s);
        }
    } release{&scr};
    split_sf(sf, dir, a, &scr, 0, rc);
    if (*rc != RC_OK) return trace(rc, name);
    // Gives iso its weight room again, whatever the first BSconstprcv left in that field.
    iso.weights = cweights.data();
    double tb = 0.0;
    bs_short on = 0;
    // Parameters need not be the same after the first cut, so b is not reused: B is projected onto
    // the new curve, and tb is its parameter there. If B is not on that curve the place of the
    // second cut is unknown and the call fails.
    if (!BSconstprcv(rc, &scr, iso_dir, &mid, 0, &iso) || !BSprptoncv(rc, &iso, B, &tb, &on))
        return trace(rc, name);
    if (!on) {
        *rc = RC_FAILED;
        return trace(rc, name);
    }
    const double *ts = dir == 0 ? scr.u_knots : scr.v_knots;
    const bs_long ns = dir == 0 ? scr.u_num_poles : scr.v_num_poles;
    // A second cut within tk of either end would leave an empty part, so the re-seamed surface is
    // copied whole instead.
    if (std::fabs(tb - ts[k - 1]) > tk && std::fabs(tb - ts[ns]) > tk)
        split_sf(&scr, dir, tb, out, side, rc);
    else
        BSsf_copy(rc, &scr, out);
    trace(rc, name);
}

} // namespace bs

// ---- extensions of curves ----------------------------------------------------

namespace bs {

// Only the first foot BSperpa returns decides, even when there are several. at_start and te are
// written only on success.
bool extension_end(const bspline_curve *curve, const double *pick, bool *at_start, double *te,
                   bs_long *rc) {
    bs_short count = 0;
    double t = 0.0, aux = 0.0;
    if (!BSperpa(rc, curve, pick, pick, &count, &t, &aux)) return false;
    if (count < 1) {
        *rc = RC_NO_PERPENDICULAR;
        return false;
    }
    const double t0 = curve->knots[curve->order - 1], t1 = curve->knots[curve->num_poles];
    *at_start = 0.5 * (t0 + t1) > t;
    *te = *at_start ? t0 : t1;
    return true;
}

// Distances are measured from the foot of ref on the surface, not from ref itself, which may lie
// well off it. points holds x, y, z triples.
bool nearest_surface_hit(const bspline_surface *surface, const double *ref, bs_long n,
                         const double *points, bs_long *index, bs_long *rc) {
    *index = 0;
    if (n <= 1) return true;
    double u = 0, v = 0, foot[3], dist = 0;
    if (!BSmdistptsf(rc, surface, ref, &u, &v, foot, &dist)) return false;
    double best = BSdistptpts(rc, points, foot);
    for (bs_long i = 1; i < n; ++i) {
        const double d = BSdistptpts(rc, points + 3 * i, foot);
        if (d < best) best = d, *index = i;
    }
    return true;
}

// The circle comes from the centre of curvature C, the end point P and a normal n whose sign sets
// the direction of travel; the radius is implied by C and P.
bool curvature_circle(const bspline_curve *curve, bool at_start, double te, bspline_curve *circle,
                      double *P, bs_long *rc) {
    double d[6];
    if (!BScveval(curve, te, 1, d, rc)) return false;
    for (int c = 0; c < 3; ++c) P[c] = d[c];
    double pt[3], tan[3], nor[3], kappa = 0, radius = 0, C[3], bin[3];
    if (!BSrdcencrcv(rc, curve, &te, pt, tan, nor, &kappa, &radius, C, bin)) return false;
    double v[3], n[3];
    if (at_start)
        BSmkvec(rc, v, P, C);
    else
        BSmkvec(rc, v, C, P);
    // d + 3 is the first derivative at the end. Its length does not matter because n is normalised
    // next, but a zero derivative would leave n without a direction.
    BScrossp(rc, v, d + 3, n);
    if (!BSnorvec(rc, n)) return false;
    double aux[3];
    bs_long nspans = 0;
    return BSprepcircp(rc, C, P, n, circle, aux, &nspans) != FALSE;
}

// The part that comes first in parameter order is passed first, so the result keeps the curve's
// direction.
bool join_extension(const bspline_curve *extension, const bspline_curve *curve, bool at_start,
                    bspline_curve *out, bs_long *rc) {
    const bool ok = at_start ? BSmerge_cv(rc, extension, curve, out) : BSmerge_cv(rc, curve, extension, out);
    if (!ok) return false;
    if (out->rational && !BSchgcvewlr(out, out, at_start ? 0 : 1, rc)) return false;
    return true;
}

} // namespace bs
