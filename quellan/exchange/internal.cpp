// Helpers shared by the routines of this directory.
#include "quellan/exchange/internal.hpp"

#include <cmath>
#include <cstring>

#include "common/bs_guard.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_curveprops.h"
#include "outside/varsell/vs_frames.h"
#include "outside/varsell/vs_lines.h"
#include "quellan/textform/basis_spans.h"
#include "quellan/textform/knot_lists.h"

namespace bs {

// ---- argument checks --------------------------------------------------------

namespace {

bool finite_all(const double *a, bs_long n) {
    for (bs_long i = 0; i < n; ++i)
        if (!std::isfinite(a[i])) return false;
    return true;
}

} // namespace

bs_long check_params(bs_long count, const double *params) {
    if (!params) return RC_INVALID;
    for (bs_long i = 0; i <= count; ++i) {
        if (!std::isfinite(params[i])) return RC_INVALID;
        if (i > 0 && !(params[i] > params[i - 1])) return RC_INVALID;
    }
    return RC_OK;
}

bs_long check_segments(bs_long n, poly_segment *const *segments) {
    if (!segments) return RC_INVALID;
    for (bs_long s = 0; s < n; ++s) {
        const poly_segment *p = segments[s];
        if (!p) return RC_INVALID;
        if (!piece_order_ok(p->order)) return RC_BAD_ORDER;
        if (!p->coef_x || !p->coef_y || !p->coef_z || (p->rational && !p->coef_w))
            return RC_INVALID;
        if (!finite_all(p->coef_x, p->order) || !finite_all(p->coef_y, p->order) ||
            !finite_all(p->coef_z, p->order) || (p->rational && !finite_all(p->coef_w, p->order)))
            return RC_INVALID;
    }
    return RC_OK;
}

bs_long check_patches(bs_long n, poly_patch *const *patches) {
    if (!patches) return RC_INVALID;
    for (bs_long s = 0; s < n; ++s) {
        const poly_patch *p = patches[s];
        if (!p) return RC_INVALID;
        if (!piece_order_ok(p->u_order) || !piece_order_ok(p->v_order)) return RC_BAD_ORDER;
        if (!p->coef_x || !p->coef_y || !p->coef_z || (p->rational && !p->coef_w))
            return RC_INVALID;
        const bs_long m = (bs_long)p->u_order * p->v_order;
        if (!finite_all(p->coef_x, m) || !finite_all(p->coef_y, m) || !finite_all(p->coef_z, m) ||
            (p->rational && !finite_all(p->coef_w, m)))
            return RC_INVALID;
    }
    return RC_OK;
}

// ---- Bezier form of one piece ----------------------------------------------

void segment_bezier(const poly_segment &seg, const double *M, double *xyz, double *w) {
    const bs_long n = seg.order;
    for (bs_long e = 0; e < n; ++e) {
        double x = 0.0, y = 0.0, z = 0.0, h = 0.0;
        const double *row = M + n * e;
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
    const int dims = patch.rational ? 4 : 3;
    double T[kPieceBlock];
    for (int c = 0; c < dims; ++c) {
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
    const poly_segment &head = *segs[s];
    const bs_long n = head.order;
    const bs_short r = head.rational;
    double M[kPieceBlock];
    BSrevbincof(n, 1, M, rc);
    if (*rc != RC_OK) return;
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
    for (bs_long i = 0; i < n; ++i) cv->knots[q++] = T[s];
    for (bs_long m = 1; m < c; ++m)
        for (bs_long i = 0; i + 1 < n; ++i) cv->knots[q++] = T[s + m];
    for (bs_long i = 0; i < n; ++i) cv->knots[q++] = T[s + c];
    double xyz[3 * kPieceMaxOrder], w[kPieceMaxOrder];
    for (bs_long m = 0; m < c; ++m) {
        segment_bezier(*segs[s + m], M, xyz, r ? w : nullptr);
        const bs_long base = (n - 1) * m;
        for (bs_long e = 0; e < n; ++e) {
            double *p = cv->poles + 3 * (base + e);
            if (m > 0 && e == 0) {
                for (int d = 0; d < 3; ++d) p[d] = (p[d] + xyz[d]) / 2.0;
                if (r) cv->weights[base] = (cv->weights[base] + w[0]) / 2.0;
            } else {
                for (int d = 0; d < 3; ++d) p[d] = xyz[3 * e + d];
                if (r) cv->weights[base + e] = w[e];
            }
        }
    }
    double normal[3];
    BStst_plan(np, cv->poles, r ? cv->weights : nullptr, &cv->planar, normal, rc);
    if (*rc != RC_OK) return;
    BScvtstclsd(cv, rc);
}

// Removes the removable interior knots of every curve in place.
void remove_curve_knots(bs_long count, bspline_curve **curves, bs_long *rc) {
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
                BScv_copy(rc, curves[g], &header);
                if (*rc != RC_OK) break;
                bs_long num_removed = 0;
                BSrmktsnchg(&header, 0, 0.0, curves[g], &num_removed, removed.data(), rc);
                if (*rc != RC_OK) break;
            }
        }
    }
    bs_long second = RC_OK;
    BSstfrecvfl(&second, &header);
    if (*rc == RC_OK) *rc = second;
}

} // namespace

void chain_to_curves(bs_long num_segments, const double *seg_params, bool group,
                     poly_segment *const *segments, bs_long *num_curves,
                     bspline_curve ***curves, bs_long *rc) {
    *num_curves = 0;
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
    auto **array = static_cast<bspline_curve **>(BSdbgalloc(sizeof(bspline_curve *) * (size_t)groups));
    if (!array) {
        *rc = RC_NO_MEMORY;
        return;
    }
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
