// Helpers shared by the routines of this directory.
#include "quellan/exchange/internal.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_curveprops.h"
#include "outside/varsell/vs_frames.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_sfjoin.h"
#include "quellan/textform/basis_spans.h"
#include "quellan/textform/knot_lists.h"

namespace bs {

// ---- argument checks --------------------------------------------------------

namespace {

// Rejects NaN as well as both infinities. The scan stops at the first bad value, and an empty
// range passes.
bool finite_all(const double *a, bs_long n) {
    for (bs_long i = 0; i < n; ++i)
        if (!std::isfinite(a[i])) return false;
    return true;
}

} // namespace

// Reads count + 1 values, because count intervals have count + 1 boundaries; the caller's array
// must be that long.
bs_long check_params(bs_long count, const double *params) {
    if (!params) return RC_INVALID;
    for (bs_long i = 0; i <= count; ++i) {
        if (!std::isfinite(params[i])) return RC_INVALID;
        // Equal neighbours are refused too, so no piece has an interval of zero length. The
        // boundaries 0, 1, 1 fail at i = 2. These values later become knots unchanged, which is
        // why their order is settled here.
        if (i > 0 && !(params[i] > params[i - 1])) return RC_INVALID;
    }
    return RC_OK;
}

// Stops at the first segment that fails, so the code returned belongs to the lowest bad index. An
// n of 0 passes as long as the array pointer is present.
bs_long check_segments(bs_long n, poly_segment *const *segments) {
    if (!segments) return RC_INVALID;
    for (bs_long s = 0; s < n; ++s) {
        const poly_segment *p = segments[s];
        if (!p) return RC_INVALID;
        // The order has to be checked before the coefficients are scanned, since it is the length
        // finite_all reads. It also keeps later writes inside the fixed arrays of kPieceMaxOrder
        // and kPieceBlock entries.
        if (!piece_order_ok(p->order)) return RC_BAD_ORDER;
        // coef_w is looked at only for a rational segment; a polynomial one may leave it null or
        // unset.
        if (!p->coef_x || !p->coef_y || !p->coef_z || (p->rational && !p->coef_w))
            return RC_INVALID;
        if (!finite_all(p->coef_x, p->order) || !finite_all(p->coef_y, p->order) ||
            !finite_all(p->coef_z, p->order) || (p->rational && !finite_all(p->coef_w, p->order)))
            return RC_INVALID;
    }
    return RC_OK;
}

// Works like check_segments, with both orders checked before their product is used as an array
// length.
bs_long check_patches(bs_long n, poly_patch *const *patches) {
    if (!patches) return RC_INVALID;
    for (bs_long s = 0; s < n; ++s) {
        const poly_patch *p = patches[s];
        if (!p) return RC_INVALID;
        if (!piece_order_ok(p->u_order) || !piece_order_ok(p->v_order)) return RC_BAD_ORDER;
        if (!p->coef_x || !p->coef_y || !p->coef_z || (p->rational && !p->coef_w))
            return RC_INVALID;
        // With both orders at most 16, m is at most 256, which is exactly kPieceBlock.
        const bs_long m = (bs_long)p->u_order * p->v_order;
        if (!finite_all(p->coef_x, m) || !finite_all(p->coef_y, m) || !finite_all(p->coef_z, m) ||
            (p->rational && !finite_all(p->coef_w, m)))
            return RC_INVALID;
    }
    return RC_OK;
}

// ---- Bezier form of one piece ----------------------------------------------

void segment_bezier(const poly_segment &seg, const double *M, double *xyz, double *w) {
    // Row e of M holds the factors for pole e. For the order 3 segment 1 + 2t + 3t^2 the rows are
    // (1, 0, 0), (1, 1/2, 0) and (1, 1, 1), so the poles are 1, 1 + 2/2 = 2 and 1 + 2 + 3 = 6. The
    // first pole is the value at t = 0 and the last the value at t = 1, which is what lets
    // neighbouring segments share a pole.
    const bs_long n = seg.order;
    for (bs_long e = 0; e < n; ++e) {
        double x = 0.0, y = 0.0, z = 0.0, h = 0.0;
        const double *row = M + n * e;
        // The matrix is lower triangular: pole e depends on the powers up to e only, so the zero
        // entries to the right are not visited.
        for (bs_long i = 0; i <= e; ++i) {
            x += row[i] * seg.coef_x[i];
            y += row[i] * seg.coef_y[i];
            z += row[i] * seg.coef_z[i];
            if (w) h += row[i] * seg.coef_w[i];
        }
        xyz[3 * e] = x;
        xyz[3 * e + 1] = y;
        xyz[3 * e + 2] = z;
        if (w) w[e] = h;
    }
}

void patch_bezier(const poly_patch &patch, const double *Mu, const double *Mv,
                  double (*out)[kPieceBlock], bs_long *rc) {
    const bs_long ku = patch.u_order, kv = patch.v_order;
    const double *blocks[4] = {patch.coef_x, patch.coef_y, patch.coef_z, patch.coef_w};
    // Without the rational flag coef_w is not read and out[3] keeps whatever it held, so callers
    // must not use it then.
    const int dims = patch.rational ? 4 : 3;
    double T[kPieceBlock];
    for (int c = 0; c < dims; ++c) {
        // The coefficient of u^i v^j stands at ku * j + i, so a block is a matrix of kv rows
        // (powers of v) by ku columns (powers of u). Multiplying by Mu on the right converts u,
        // and by Mv on the left converts v. This is why the two matrices are requested with
        // opposite transpose flags; swapping the flags would give wrong poles.
        BSmult_mats(kv, ku, blocks[c], 0, ku, ku, Mu, 0, T, rc);
        if (*rc != RC_OK) return;
        BSmult_mats(kv, kv, Mv, 0, kv, ku, T, 0, out[c], rc);
        if (*rc != RC_OK) return;
    }
}

// ---- chains of segments to curves -------------------------------------------

namespace {

// Builds the curve of the run of c segments starting at s into *slot.
void build_group_curve(bs_long s, bs_long c, const double *T, poly_segment *const *segs,
                       bspline_curve **slot, bs_long *rc) {
    // The first segment gives the order and rational flag for the whole run, so all c segments
    // must agree in both. chain_to_curves guarantees that by the way it forms runs.
    const poly_segment &head = *segs[s];
    const bs_long n = head.order;
    const bs_short r = head.rational;
    double M[kPieceBlock];
    BSrevbincof(n, 1, M, rc);
    if (*rc != RC_OK) return;
    // Neighbouring segments share one pole, so each adds n - 1 new ones. Two segments of order 4
    // give 2 * 3 + 1 = 7 poles and 4 + 7 = 11 knots.
    const bs_long np = c * (n - 1) + 1;
    BSalloccv((bs_short)n, np, r, 0, slot, rc);
    if (*rc != RC_OK) return;
    bspline_curve *cv = *slot;
    cv->order = (bs_short)n;
    cv->periodic = 0;
    cv->non_uniform = np != n ? 1 : 0;
    cv->num_poles = np;
    cv->num_knots = n + np;
    cv->rational = r;
    cv->num_boundaries = 0;
    bs_long q = 0;
    // End knots are written n times and each junction n - 1 times, which keeps every segment a
    // separate Bezier piece whose poles can be copied straight in. Order 4 on the boundaries 0, 1,
    // 3 gives 0 four times, 1 three times and 3 four times, the 11 knots counted above.
    for (bs_long i = 0; i < n; ++i) cv->knots[q++] = T[s];
    for (bs_long m = 1; m < c; ++m)
        for (bs_long i = 0; i + 1 < n; ++i) cv->knots[q++] = T[s + m];
    for (bs_long i = 0; i < n; ++i) cv->knots[q++] = T[s + c];
    double xyz[3 * kPieceMaxOrder], w[kPieceMaxOrder];
    for (bs_long m = 0; m < c; ++m) {
        segment_bezier(*segs[s + m], M, xyz, r ? w : nullptr);
        // Segment m starts at the pole where segment m - 1 ended: (n - 1) * (m - 1) + (n - 1)
        // equals (n - 1) * m.
        const bs_long base = (n - 1) * m;
        for (bs_long e = 0; e < n; ++e) {
            double *p = cv->poles + 3 * (base + e);
            if (m > 0 && e == 0) {
                // The slot already holds the end pole of the previous segment, so segments must be
                // taken in ascending order. Ends at 2.0 and 2.2 meet at 2.1, which closes small
                // gaps in the input. For rational curves the weighted coordinates and the weight
                // are averaged separately, with no division by the weight.
                for (int d = 0; d < 3; ++d) p[d] = (p[d] + xyz[d]) / 2.0;
                if (r) cv->weights[base] = (cv->weights[base] + w[0]) / 2.0;
            } else {
                for (int d = 0; d < 3; ++d) p[d] = xyz[3 * e + d];
                if (r) cv->weights[base + e] = w[e];
            }
        }
    }
    double normal[3];
    // Planarity and closure are tested only now because they need all the poles, with the
    // junctions already averaged.
    BStst_plan(np, cv->poles, r ? cv->weights : nullptr, &cv->planar, normal, rc);
    if (*rc != RC_OK) return;
    BScvtstclsd(cv, rc);
}

// Removes the removable interior knots of every curve in place.
void remove_curve_knots(bs_long count, bspline_curve **curves, bs_long *rc) {
    // One work curve serves the whole list, so it is sized for the largest pole count and the
    // largest knot count, which may come from different curves.
    bs_long max_poles = 0, max_knots = 0;
    bs_short any_rational = 0;
    for (bs_long g = 0; g < count; ++g) {
        if (curves[g]->num_poles > max_poles) max_poles = curves[g]->num_poles;
        if (curves[g]->num_knots > max_knots) max_knots = curves[g]->num_knots;
        if (curves[g]->rational) any_rational = 1;
    }
    bspline_curve header;
    std::memset(&header, 0, sizeof header);
    BSstallcvfl(max_poles, any_rational, max_knots, &header, rc);
    if (*rc != RC_OK) return;
    {
        ScratchArray<double> removed((size_t)max_knots, rc);
        if (*rc == RC_OK) {
            for (bs_long g = 0; g < count; ++g) {
                // The knot removal reads the copy in header and writes its result over curves[g],
                // so source and target are separate records.
                BScv_copy(rc, curves[g], &header);
                if (*rc != RC_OK) break;
                bs_long num_removed = 0;
                BSrmktsnchg(&header, 0, 0.0, curves[g], &num_removed, removed.data(), rc);
                if (*rc != RC_OK) break;
            }
        }
    }
    // The work curve is released on the failure path as well. Its status goes into a separate
    // variable so that it can't hide an earlier error in *rc.
    bs_long second = RC_OK;
    BSstfrecvfl(&second, &header);
    if (*rc == RC_OK) *rc = second;
}

} // namespace

void chain_to_curves(bs_long num_segments, const double *seg_params, bool group,
                     poly_segment *const *segments, bs_long *num_curves, bspline_curve ***curves,
                     bs_long *rc) {
    *num_curves = 0;
    // Sized for the worst case, in which every segment is a group of its own.
    ScratchArray<bs_long> first((size_t)num_segments, rc);
    ScratchArray<bs_long> runs((size_t)num_segments, rc);
    if (*rc != RC_OK) return;
    bs_long groups = 0;
    if (!group) {
        for (bs_long s = 0; s < num_segments; ++s) {
            first[s] = s;
            runs[s] = 1;
        }
        groups = num_segments;
    } else {
        for (bs_long s = 0; s < num_segments; ++s) {
            const poly_segment &seg = *segments[s];
            // Each segment is compared with the head of the current run. Polynomial segments of
            // orders 4, 4, 3, 4 give first = 0, 2, 3 and runs = 2, 1, 1: the last one does not
            // rejoin the first run, since only neighbours can share a curve.
            if (s > 0 && seg.order == segments[first[groups - 1]]->order &&
                seg.rational == segments[first[groups - 1]]->rational) {
                ++runs[groups - 1];
            } else {
                first[groups] = s;
                runs[groups] = 1;
                ++groups;
            }
        }
    }
    auto **array =
        static_cast<bspline_curve **>(BSdbgalloc(sizeof(bspline_curve *) * (size_t)groups));
    if (!array) {
        *rc = RC_NO_MEMORY;
        return;
    }
    // The slots are nulled and the array handed out before any curve is built. If a later step
    // fails, the caller can walk the array with the count and free what is there.
    for (bs_long g = 0; g < groups; ++g) array[g] = nullptr;
    *curves = array;
    *num_curves = groups;
    for (bs_long g = 0; g < groups; ++g) {
        build_group_curve(first[g], runs[g], seg_params, segments, &array[g], rc);
        if (*rc != RC_OK) return;
    }
    remove_curve_knots(groups, array, rc);
}

} // namespace bs

// ---- grids of patches to surfaces ---------------------------------------------

namespace bs {

namespace {

// A rectangle of the patch grid that becomes one surface: nI patches in u from i0 and nJ patches
// in v from j0. With test_flags false the planar and closed flags are set to 0 without testing.
struct Block {
    bs_long i0, nI, j0, nJ;
    bool by_rows; // traversal: rows outer (row bands) or columns outer
    bool test_flags;
};

// A surface record has one order per direction and one rational flag, so patches must agree in all
// three to share a surface unchanged.
bool same_attributes(const poly_patch *a, const poly_patch *b) {
    return a->u_order == b->u_order && a->v_order == b->v_order && a->rational == b->rational;
}

// Surface of one block of patches of equal orders and rational flag; the
// shared boundary poles of neighbouring patches are merged by averaging in
// traversal order.
void assemble_block(poly_patch *const *grid, bs_long grid_nu, const double *U, const double *V,
                    const Block &b, bspline_surface **slot, bs_long *rc) {
    const poly_patch &head = *grid[grid_nu * b.j0 + b.i0];
    const bs_long ku = head.u_order, kv = head.v_order;
    const bs_short r = head.rational;
    double Mu[kPieceBlock], Mv[kPieceBlock];
    BSrevbincof(ku, 0, Mu, rc);
    if (*rc == RC_OK) BSrevbincof(kv, 1, Mv, rc);
    if (*rc != RC_OK) return;
    // Two patches of u order 4 side by side give NU = 2 * 3 + 1 = 7, with pole column 3 shared.
    const bs_long NU = b.nI * (ku - 1) + 1, NV = b.nJ * (kv - 1) + 1;
    BSallocsf((bs_short)ku, (bs_short)kv, NU, NV, r, 0, slot, rc);
    if (*rc != RC_OK) return;
    bspline_surface *sf = *slot;
    sf->u_periodic = sf->v_periodic = 0;
    sf->u_non_uniform = NU != ku ? 1 : 0;
    sf->v_non_uniform = NV != kv ? 1 : 0;
    sf->rational = r;
    sf->pos_orient = sf->on_off = 0;
    sf->num_boundaries = 0;
    // Same knot pattern as in build_group_curve: k copies at each end of the block and k - 1 at
    // each inner boundary, starting from boundary s0 of the whole grid.
    auto fill_knots = [](double *t, bs_long k, const double *P, bs_long s0, bs_long c) {
        bs_long q = 0;
        for (bs_long i = 0; i < k; ++i) t[q++] = P[s0];
        for (bs_long m = 1; m < c; ++m)
            for (bs_long i = 0; i + 1 < k; ++i) t[q++] = P[s0 + m];
        for (bs_long i = 0; i < k; ++i) t[q++] = P[s0 + c];
    };
    fill_knots(sf->u_knots, ku, U, b.i0, b.nI);
    fill_knots(sf->v_knots, kv, V, b.j0, b.nJ);
    const bs_long outer = b.by_rows ? b.nJ : b.nI, inner = b.by_rows ? b.nI : b.nJ;
    double bez[4][kPieceBlock];
    for (bs_long o = 0; o < outer; ++o)
        for (bs_long in = 0; in < inner; ++in) {
            // p and q are the patch position in u and v within the block, whichever direction is
            // the outer loop. Either traversal visits the left and lower neighbours first, so a
            // pole to be merged has already been written.
            const bs_long p = b.by_rows ? in : o, q = b.by_rows ? o : in;
            patch_bezier(*grid[grid_nu * (b.j0 + q) + b.i0 + p], Mu, Mv, bez, rc);
            if (*rc != RC_OK) return;
            for (bs_long v = 0; v < kv; ++v)
                for (bs_long u = 0; u < ku; ++u) {
                    const bool on_left = p > 0 && u == 0, on_bottom = q > 0 && v == 0;
                    // Take the values 0, 2 and 3 from the first three patches at a corner, in
                    // order of visit. The pole becomes (0 + 2) / 2 = 1, then (1 + 3) / 2 = 2. The
                    // third patch thus counts half and the fourth not at all, so by_rows can
                    // change the result when the patches don't meet exactly.
                    if (on_left && on_bottom) continue; // corner: already merged twice
                    const bool merge = on_left || on_bottom;
                    // Poles are stored with u running fastest, NU to a row, as in the patch
                    // blocks.
                    const size_t at = (size_t)NU * ((kv - 1) * q + v) + (ku - 1) * p + u;
                    const bs_long e = ku * v + u;
                    for (int c = 0; c < 3; ++c) {
                        double &dst = sf->poles[3 * at + c];
                        dst = merge ? (dst + bez[c][e]) / 2.0 : bez[c][e];
                    }
                    if (r) {
                        double &dst = sf->weights[at];
                        dst = merge ? (dst + bez[3][e]) / 2.0 : bez[3][e];
                    }
                }
        }
    if (!b.test_flags) {
        sf->planar = sf->u_phy_closed = sf->v_phy_closed = 0;
        return;
    }
    double normal[3];
    BStst_plan(NU * NV, sf->poles, r ? sf->weights : nullptr, &sf->planar, normal, rc);
    if (*rc != RC_OK) return;
    BSsftstclsd(sf, rc);
}

// Bands of whole rows (by_rows) or whole columns of equal attributes; false
// when a row (column) holds differing patches.
bool find_bands(poly_patch *const *g, bs_long nu, bs_long nv, bool by_rows, bs_long *first,
                bs_long *count, bs_long *bands) {
    // A line is a row or a column depending on by_rows; the rest of the function is the same for
    // both directions.
    auto at = [&](bs_long line, bs_long pos) {
        return by_rows ? g[nu * line + pos] : g[nu * pos + line];
    };
    const bs_long lines = by_rows ? nv : nu, along = by_rows ? nu : nv;
    *bands = 0;
    const poly_patch *attr = at(0, 0);
    first[0] = 0;
    count[0] = 0;
    *bands = 1;
    for (bs_long line = 0; line < lines; ++line) {
        // A new band opens when the first patch of a line differs from the current attributes.
        // Four uniform rows with u orders 4, 4, 3, 3 give first = 0, 2 and count = 2, 2.
        if (line > 0 && !same_attributes(at(line, 0), attr)) {
            attr = at(line, 0);
            first[*bands] = line;
            count[*bands] = 0;
            ++*bands;
        }
        // Position 0 either matched attr or has just set it, so the check starts at 1. On a false
        // return first, count and bands hold partial results and must not be used.
        for (bs_long pos = 1; pos < along; ++pos)
            if (!same_attributes(at(line, pos), attr)) return false;
        ++count[*bands - 1];
    }
    return true;
}

// Removes the removable knots of every surface in place.
void remove_surface_knots(bs_long count, bspline_surface **sfs, bs_long *rc) {
    bs_long mu = 0, mv = 0, mku = 0, mkv = 0;
    bs_short any_rational = 0;
    for (bs_long s = 0; s < count; ++s) {
        // The maxima are taken separately for each direction: surfaces of 10 x 4 and 4 x 13 poles
        // call for a work surface of 10 x 13.
        mu = std::max(mu, sfs[s]->u_num_poles);
        mv = std::max(mv, sfs[s]->v_num_poles);
        mku = std::max(mku, sfs[s]->u_num_knots);
        mkv = std::max(mkv, sfs[s]->v_num_knots);
        if (sfs[s]->rational) any_rational = 1;
    }
    bspline_surface header;
    std::memset(&header, 0, sizeof header);
    BSstallsffl(mu, mv, any_rational, mku, mkv, &header, rc);
    if (*rc != RC_OK) return;
    {
        ScratchArray<double> uk((size_t)mku, rc);
        ScratchArray<double> vk((size_t)mkv, rc);
        // Testing *rc in the loop condition also covers a failed scratch allocation, and the work
        // surface is still released afterwards.
        for (bs_long s = 0; s < count && *rc == RC_OK; ++s) {
            BSsf_copy(rc, sfs[s], &header);
            if (*rc != RC_OK) break;
            bs_long cu = 0, cv = 0;
            BSsrmktsncg(&header, 0, 0, 0.0, 0.0, sfs[s], &cu, &cv, uk.data(), vk.data(), rc);
        }
    }
    bs_long second = RC_OK;
    BSstfresffl(&second, &header);
    if (*rc == RC_OK) *rc = second;
}

// One surface per patch into array (VDA-FS order), j outer, i inner.
void surface_per_patch(bs_long nu, bs_long nv, const double *U, const double *V,
                       poly_patch *const *g, bool test_flags, bspline_surface **array,
                       bs_long *rc) {
    // A failure leaves the remaining slots as they were, which is null as set up by
    // grid_to_surfaces.
    for (bs_long j = 0; j < nv; ++j)
        for (bs_long i = 0; i < nu; ++i) {
            assemble_block(g, nu, U, V, Block{i, 1, j, 1, true, test_flags}, &array[nu * j + i],
                           rc);
            if (*rc != RC_OK) return;
        }
}

// Builds every patch as its own surface, raises them all to the largest orders, combines them,
// then frees the single ones. The array needs nu * nv slots on entry, though only slot 0 is filled
// at the end. A failure before the combination is finished leaves the single surfaces in the array
// and *num_surfaces unchanged.
void join_grid(bs_long nu, bs_long nv, const double *U, const double *V, poly_patch *const *g,
               bspline_surface **array, bs_long *num_surfaces, bs_long *rc) {
    bs_long max_u = 0, max_v = 0;
    bool equal = true;
    for (bs_long q = 0; q < nu * nv; ++q) {
        max_u = std::max<bs_long>(max_u, g[q]->u_order);
        max_v = std::max<bs_long>(max_v, g[q]->v_order);
        if (g[q]->u_order != g[0]->u_order || g[q]->v_order != g[0]->v_order) equal = false;
    }
    // The flag tests are skipped because these surfaces are freed once the joined one exists.
    surface_per_patch(nu, nv, U, V, g, false, array, rc);
    if (*rc != RC_OK) return;
    if (!equal)
        for (bs_long i = 0; i < nu; ++i)
            for (bs_long j = 0; j < nv; ++j) {
                bspline_surface *s = array[nu * j + i];
                // The maxima are taken per direction, so orders 4 x 3 and 3 x 4 are both raised to
                // 4 x 4. A surface already at both maxima is left alone.
                if (s->u_order < max_u || s->v_order < max_v) {
                    BSsfincord((bs_short)max_u, (bs_short)max_v, s, rc);
                    if (*rc != RC_OK) return;
                }
            }
    bspline_surface *joined = nullptr;
    BScombarrsf(nu, nv, array, &joined, rc);
    if (*rc != RC_OK) return;
    // Each entry is cleared as its surface goes, so the array never holds a
    // freed surface.
    for (bs_long i = 0; i < nu; ++i)
        for (bs_long j = 0; j < nv; ++j) {
            // Every surface is released even if one release reports an error; the first such code
            // is kept in *rc.
            bs_long local = RC_OK;
            BSfreesf(&local, array[nu * j + i]);
            array[nu * j + i] = nullptr;
            if (*rc == RC_OK) *rc = local;
        }
    array[0] = joined;
    *num_surfaces = 1;
}

} // namespace

// Chooses a layout, allocates one slot per planned surface, builds the surfaces and finally
// removes knots. The arguments must have passed check_grid, since nothing is checked again here.
void grid_to_surfaces(bs_long nu, bs_long nv, const double *U, const double *V, bool join,
                      poly_patch *const *g, bs_long *num_surfaces, bspline_surface ***surfaces,
                      bs_long *rc) {
    *num_surfaces = 0;
    // The same two arrays serve for row bands and column bands, so they are sized for the longer
    // direction.
    const bs_long lines = std::max(nu, nv);
    ScratchArray<bs_long> first((size_t)lines, rc);
    ScratchArray<bs_long> count((size_t)lines, rc);
    if (*rc != RC_OK) return;
    enum { kJoin, kRows, kColumns, kPerPatch } layout = kPerPatch;
    bs_long bands = 0;
    if (join) {
        layout = kJoin;
    } else if (nu > 1 && find_bands(g, nu, nv, true, first.data(), count.data(), &bands)) {
        layout = kRows;
    } else if (nv > 1 && find_bands(g, nu, nv, false, first.data(), count.data(), &bands)) {
        layout = kColumns;
    } else if (nu == 1 && nv == 1) {
        // For a single patch neither band search is run, so the one band is entered by hand.
        layout = kRows;
        bands = 1;
        first[0] = 0;
        count[0] = 1;
    }
    // The join also needs nu * nv slots, because it starts from one surface per patch. After a
    // failed band search the value in bands is not used.
    const bs_long planned = layout == kRows || layout == kColumns ? bands : nu * nv;
    auto **array =
        static_cast<bspline_surface **>(BSdbgalloc(sizeof(bspline_surface *) * (size_t)planned));
    if (!array) {
        *rc = RC_NO_MEMORY;
        return;
    }
    for (bs_long s = 0; s < planned; ++s) array[s] = nullptr;
    *surfaces = array;
    *num_surfaces = planned;
    switch (layout) {
    case kRows:
        for (bs_long s = 0; s < bands && *rc == RC_OK; ++s)
            assemble_block(g, nu, U, V, Block{0, nu, first[s], count[s], true, true}, &array[s],
                           rc);
        break;
    case kColumns:
        for (bs_long s = 0; s < bands && *rc == RC_OK; ++s)
            assemble_block(g, nu, U, V, Block{first[s], count[s], 0, nv, false, true}, &array[s],
                           rc);
        break;
    case kPerPatch: surface_per_patch(nu, nv, U, V, g, true, array, rc); break;
    case kJoin: join_grid(nu, nv, U, V, g, array, num_surfaces, rc); break;
    }
    if (*rc != RC_OK) return;
    // Uses *num_surfaces rather than planned, because join_grid has reduced the count to 1 and
    // nulled the other slots.
    remove_surface_knots(*num_surfaces, array, rc);
}

} // namespace bs
