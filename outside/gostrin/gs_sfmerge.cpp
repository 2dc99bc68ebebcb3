// Boundary compatibility by order raising, linear reparametrisation and
// knot refinement to the union of both knot vectors (every step keeps the
// surfaces exactly); the chain merge joins compatible neighbours through
// varsell's BScomb2sfs.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/bs_records.hpp"
#include "outside/gostrin/gs_knots.h"
#include "outside/gostrin/gs_sfedit.h"
#include "outside/gostrin/gs_sfmerge.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_sfcomb.h"

namespace {

// Owned copy without boundaries.
bspline_surface *copy_of(const bspline_surface *s, bs_long *rc) {
    // The caller owns the result and releases it with BSfreesf; null means that nothing is left to
    // free.
    bspline_surface *c = nullptr;
    BSallocsf(s->u_order, s->v_order, s->u_num_poles, s->v_num_poles, s->rational, 0, &c, rc);
    if (*rc != RC_OK) return nullptr;
    if (!BSsf_copy(rc, s, c)) {
        // The cleanup gets its own status word so that it cannot overwrite the code of the failed
        // copy.
        bs_long local = RC_OK;
        BSfreesf(&local, c);
        return nullptr;
    }
    // The record was allocated for zero boundaries, so the count must be 0 whatever the copy put
    // there.
    c->num_boundaries = 0;
    return c;
}

// Refines direction dir (0 u, 1 v) of s in place to the knot vector k2 of
// n2 + order values.
void refine_in_place(bspline_surface *s, int dir, bs_long n2, const double *k2, bs_long *rc) {
    // The refined surface is built in a temporary record and its arrays are moved into s only
    // after success, so a failure leaves s as it was. The vector k2 must contain the present knots
    // of the direction, since refinement can only add knots.
    const bs_long nu = dir == 0 ? n2 : s->u_num_poles, nv = dir == 0 ? s->v_num_poles : n2;
    const size_t np = (size_t)nu * (size_t)nv;
    bspline_surface t{};
    // These blocks end up owned by s, so they come from the same allocator as the arrays they
    // replace. Both knot vectors are allocated, although only one direction grows.
    t.poles = static_cast<double *>(BSdbgalloc(sizeof(double) * 3 * np));
    t.u_knots = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)(nu + s->u_order)));
    t.v_knots = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)(nv + s->v_order)));
    if (s->rational) t.weights = static_cast<double *>(BSdbgalloc(sizeof(double) * np));
    auto drop_new = [&] {
        BSdbgfree(t.poles), BSdbgfree(t.u_knots), BSdbgfree(t.v_knots), BSdbgfree(t.weights);
    };
    if (!t.poles || !t.u_knots || !t.v_knots || (s->rational && !t.weights)) {
        drop_new();
        *rc = RC_NO_MEMORY;
        return;
    }
    // The allocated weight block is remembered and put back after the call, so that this very
    // block is freed or installed, whatever the call leaves in t.weights.
    double *keep_w = t.weights;
    BSsadd_kts(s, dir, n2, dir == 0 ? k2 : nullptr, n2, dir == 1 ? k2 : nullptr, &t, rc);
    t.weights = keep_w;
    if (*rc != RC_OK) {
        drop_new();
        return;
    }
    // From here nothing can fail, so the old arrays can be released and the new ones taken over.
    BSdbgfree(s->poles), BSdbgfree(s->u_knots), BSdbgfree(s->v_knots), BSdbgfree(s->weights);
    s->poles = t.poles, s->u_knots = t.u_knots, s->v_knots = t.v_knots, s->weights = t.weights;
    s->u_num_poles = nu, s->v_num_poles = nv;
    // The record keeps knot count = pole count + order in both directions.
    s->u_num_knots = nu + s->u_order, s->v_num_knots = nv + s->v_order;
}

// True when the first order knots are equal and the last order knots are equal; k holds n + order
// values. For order 4 and n = 5 these are entries 0 to 3 and 5 to 8. The comparison is exact.
bool clamped(const double *k, bs_long order, bs_long n) {
    for (bs_long i = 0; i < order; ++i)
        if (k[i] != k[0] || k[n + i] != k[n + order - 1]) return false;
    return true;
}

// Union of two clamped knot vectors of one order over the same range; b's
// values within tol of a value of a are snapped onto it in place.  Returns
// the merged count.
bs_long merge_knots(double *a, bs_long na, double *b, bs_long nb, double tol, double *out) {
    // A matched pair advances both lists but is written once, so a value gets the larger of its
    // two multiplicities, not their sum. For example 0 0 1 1 and 0 0 0.5 1 1 give 0 0 0.5 1 1,
    // with m = 5. The output needs room for na + nb values.
    bs_long i = 0, j = 0, m = 0;
    while (i < na || j < nb) {
        if (j >= nb || (i < na && a[i] < b[j] - tol)) {
            out[m++] = a[i++];
        } else if (i >= na || b[j] < a[i] - tol) {
            out[m++] = b[j++];
        } else {
            // Snapping b onto a leaves b's knots exactly equal to values in the union, which the
            // later refinement of that surface starts from.
            b[j] = a[i];
            out[m++] = a[i++];
            ++j;
        }
    }
    return m;
}

// Poles of a rational surface are stored multiplied by their weights, so the division gives the
// real point.
double unweighted(const bspline_surface *s, bs_long idx, int c) {
    return s->rational ? s->poles[3 * idx + c] / s->weights[idx] : s->poles[3 * idx + c];
}

// Pole index of the k-th pole along an edge.
bs_long edge_index(const bspline_surface *s, bs_short code, bs_long k) {
    // With u fastest, codes 0 and 1 are the first and last v rows, and 2 and 3 the first and last
    // u columns. For nu = 4 and nv = 3, code 1 with k = 2 gives 2 * 4 + 2 = 10, and code 3 with k
    // = 1 gives 4 + 3 = 7.
    const bs_long nu = s->u_num_poles, nv = s->v_num_poles;
    switch (code) {
    case 0: return k;
    case 1: return (nv - 1) * nu + k;
    case 2: return k * nu;
    default: return k * nu + nu - 1;
    }
}
// Codes 0 and 1 run along u, the others along v.
bs_long edge_count(const bspline_surface *s, bs_short code) {
    return code <= 1 ? s->u_num_poles : s->v_num_poles;
}

// Compares the edges pole by pole in the same running direction, so an edge that runs backwards
// does not match. Knots and orders are not looked at; the callers settle those first.
bool edges_equal(const bspline_surface *a, bs_short ea, const bspline_surface *b, bs_short eb) {
    const bs_long n = edge_count(a, ea);
    if (edge_count(b, eb) != n) return false;
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    double ratio = 0;
    for (bs_long k = 0; k < n; ++k) {
        const bs_long ia = edge_index(a, ea, k), ib = edge_index(b, eb, k);
        double d2 = 0;
        for (int c = 0; c < 3; ++c) {
            const double e = unweighted(a, ia, c) - unweighted(b, ib, c);
            d2 += e * e;
        }
        if (std::sqrt(d2) > tol) return false;
        // Weights need to agree only up to one common factor, because scaling all weights of an
        // edge leaves its curve unchanged. Weights 1 2 1 against 2 4 2 match with ratio 0.5. A
        // non-rational side counts as weight 1.
        if (a->rational || b->rational) {
            const double wa = a->rational ? a->weights[ia] : 1.0,
                         wb = b->rational ? b->weights[ib] : 1.0;
            if (k == 0)
                ratio = wa / wb;
            else if (std::fabs(wa - ratio * wb) > 1e-9 * (std::fabs(wa) + std::fabs(ratio * wb)))
                return false;
        }
    }
    return true;
}

void free_quiet(bspline_surface *s) {
    // A separate status word keeps the error code already held by the caller.
    bs_long local = RC_OK;
    BSfreesf(&local, s);
}

} // namespace

extern "C" {

// Gives both surfaces one order and one knot vector in the chosen direction (1 is u, 2 is v) by
// changing them in place. A late failure can leave orders already raised or second already
// rescaled, which is why BSmksfbdcmp and BSmergsfnna pass copies.
void BSmk_sfs_cp(bspline_surface *first, bs_short dir1, bspline_surface *second, bs_short dir2,
                 bs_long *rc) {
    if (!bs::surface_record_ok(first, bs::kNoOrderLimit, bs::KnotCheck::none) ||
        !bs::surface_record_ok(second, bs::kNoOrderLimit, bs::KnotCheck::none) || dir1 != dir2 ||
        (dir1 != 1 && dir1 != 2)) {
        *rc = RC_INVALID;
        return;
    }
    const bool in_u = dir1 == 1;
    // Orders first.
    const bs_short k =
        std::max(in_u ? first->u_order : first->v_order, in_u ? second->u_order : second->v_order);
    // The surface already at order k passes through unchanged.
    for (bspline_surface *s : {first, second}) {
        if (in_u)
            BSsfincuord(k, s, rc);
        else
            BSsfincvord(k, s, rc);
        if (*rc != RC_OK) return;
    }
    // The knot pointers and pole counts are fetched only now, because raising the order may move
    // the arrays and changes the counts.
    double *ka = in_u ? first->u_knots : first->v_knots;
    double *kb = in_u ? second->u_knots : second->v_knots;
    const bs_long na = in_u ? first->u_num_poles : first->v_num_poles;
    const bs_long nb = in_u ? second->u_num_poles : second->v_num_poles;
    // The merge relies on full end multiplicity: the k equal end knots of both vectors then pair
    // off, and the union is clamped too.
    if (!clamped(ka, k, na) || !clamped(kb, k, nb)) {
        *rc = RC_INVALID;
        return;
    }
    // Second's range onto first's.
    const double a0 = ka[k - 1], a1 = ka[na], b0 = kb[k - 1], b1 = kb[nb];
    const double scale = (a1 - a0) / (b1 - b0);
    // A linear map of the knots leaves the shape alone: with first on 0 to 1 and second on 2 to 6,
    // scale is 0.25 and knot 3 becomes 0.25.
    for (bs_long i = 0; i < nb + k; ++i) kb[i] = a0 + (kb[i] - b0) * scale;
    // The end knots are written exactly, since rounding in the map could miss a1 and upset the
    // clamped ends.
    for (bs_long i = 0; i < k; ++i) kb[i] = a0, kb[nb + i] = a1;
    if (second->boundaries)
        for (bs_short e = 0; e < second->num_boundaries; ++e)
            for (bs_long p = 0;
                 p < second->boundaries[e].num_points && second->boundaries[e].points; ++p) {
                double &t = second->boundaries[e].points[2 * p + (in_u ? 0 : 1)];
                // Boundary points live in the parameter plane and must follow the knots; only the
                // rescaled component changes.
                t = a0 + (t - b0) * scale;
            }
    double *merged = static_cast<double *>(BSdbgsalloc(sizeof(double) * (size_t)(na + nb + 2 * k)));
    if (!merged) {
        *rc = RC_NO_SCRATCH;
        return;
    }
    // The tolerance grows with the range but never falls below the plain knot tolerance: range 100
    // gives 100 times the parameter, range 0.5 gives it unscaled.
    double tol = BSparameters[BSTOLPAR_knot_tol] * std::max(1.0, a1 - a0);
    const bs_long m = merge_knots(ka, na + k, kb, nb + k, tol, merged);
    // Two cubics with single interior knots at 0.5 and 0.25 have 5 poles each; the union has 4 + 2
    // + 4 = 10 knots, so n2 is 6 and both are refined.
    const bs_long n2 = m - k;
    // An equal count means the union added nothing to first. Its vector is then already the union,
    // because matched pairs take first's value.
    if (n2 != na) refine_in_place(first, in_u ? 0 : 1, n2, merged, rc);
    if (*rc == RC_OK && n2 != nb) refine_in_place(second, in_u ? 0 : 1, n2, merged, rc);
    if (*rc == RC_OK && n2 == nb) // snapped values: write the common vector
        std::memcpy(in_u ? second->u_knots : second->v_knots, merged, sizeof(double) * (size_t)m);
    BSdbgsfree(merged);
}

void BSmksfbdcmp(const bspline_surface *first, bs_short edge1, const bspline_surface *second,
                 bs_short edge2, bspline_surface **new1, bspline_surface **new2, bs_short *made,
                 bs_long *rc) {
    if (!new1 || !new2 || !made ||
        !bs::surface_record_ok(first, bs::kNoOrderLimit, bs::KnotCheck::none) ||
        !bs::surface_record_ok(second, bs::kNoOrderLimit, bs::KnotCheck::none) || edge1 < 0 ||
        edge1 > 3 || edge2 < 0 || edge2 > 3 || (edge1 <= 1) != (edge2 <= 1)) {
        *rc = RC_INVALID;
        return;
    }
    *new1 = *new2 = nullptr;
    *made = 0;
    // All changes are made on copies, so the input surfaces stay as they are.
    bspline_surface *a = copy_of(first, rc);
    if (!a) return;
    bspline_surface *b = copy_of(second, rc);
    if (!b) {
        free_quiet(a);
        return;
    }
    // The edges run along the other direction: u edges (2, 3) along v.
    const bs_short dir = edge1 >= 2 ? 2 : 1;
    BSmk_sfs_cp(a, dir, b, dir, rc);
    // On a match the caller takes ownership of both copies. If the edges differ, the status stays
    // RC_OK, made stays 0 and both outputs stay null.
    if (*rc == RC_OK && edges_equal(a, edge1, b, edge2)) {
        *new1 = a, *new2 = b, *made = 1;
        return;
    }
    free_quiet(a);
    free_quiet(b);
}

void BStstsfbdcp(bs_short code, const bspline_surface *first, const bspline_surface *second,
                 bs_short *made, bs_long *rc) {
    if (!made || !bs::surface_record_ok(first, bs::kNoOrderLimit, bs::KnotCheck::none) ||
        !bs::surface_record_ok(second, bs::kNoOrderLimit, bs::KnotCheck::none) ||
        (code != 1 && code != 2)) {
        *rc = RC_INVALID;
        return;
    }
    *made = 0;
    // A join in u tests the last u column of first (edge 3) against the first u column of second
    // (edge 2); a join in v tests edge 1 against edge 0. An early return leaves made at 0 without
    // an error status.
    const bool u_join = code == 1;
    const double tol = BSparameters[BSTOLPAR_knot_tol];
    if (u_join) {
        // Both orders must agree, but only the knots along the shared edge are compared; the knots
        // across the join may differ.
        if (first->u_order != second->u_order || first->v_order != second->v_order ||
            first->v_num_knots != second->v_num_knots)
            return;
        for (bs_long i = 0; i < first->v_num_knots; ++i)
            if (std::fabs(first->v_knots[i] - second->v_knots[i]) > tol) return;
        *made = edges_equal(first, 3, second, 2) ? 1 : 0;
    } else {
        if (first->u_order != second->u_order || first->v_order != second->v_order ||
            first->u_num_knots != second->u_num_knots)
            return;
        for (bs_long i = 0; i < first->u_num_knots; ++i)
            if (std::fabs(first->u_knots[i] - second->u_knots[i]) > tol) return;
        *made = edges_equal(first, 1, second, 0) ? 1 : 0;
    }
}

void BSmergsfnna(bs_long count, const bspline_surface *const *surfaces, bspline_surface **out,
                 bs_long *rc) {
    if (!out) {
        *rc = RC_INVALID;
        return;
    }
    *out = nullptr;
    if (count < 1 || !surfaces) {
        *rc = RC_INVALID;
        return;
    }
    // Every record is checked before the first allocation, so a bad one later in the list needs no
    // cleanup.
    for (bs_long k = 0; k < count; ++k)
        if (!bs::surface_record_ok(surfaces[k], bs::kNoOrderLimit, bs::KnotCheck::none)) {
            *rc = RC_INVALID;
            return;
        }
    // cur is the owned running result, extended in u by one surface per pass. With count 1 the
    // caller simply receives this copy, without boundaries.
    bspline_surface *cur = copy_of(surfaces[0], rc);
    if (!cur) return;
    for (bs_long k = 1; k < count; ++k) {
        bspline_surface *nxt = copy_of(surfaces[k], rc);
        if (!nxt) break;
        // BStstsfbdcp demands equal orders in both directions. The u orders are levelled here, and
        // BSmk_sfs_cp with direction 2 then settles the v order and v knots.
        const bs_short ku = std::max(cur->u_order, nxt->u_order);
        BSsfincuord(ku, cur, rc);
        if (*rc == RC_OK) BSsfincuord(ku, nxt, rc);
        if (*rc == RC_OK) BSmk_sfs_cp(cur, 2, nxt, 2, rc);
        bs_short made = 0;
        if (*rc == RC_OK) BStstsfbdcp(1, cur, nxt, &made, rc);
        // Compatible knots are not enough: neighbours whose edges do not meet end the whole merge
        // with RC_INCOMPATIBLE.
        if (*rc == RC_OK && !made) *rc = RC_INCOMPATIBLE;
        bspline_surface *joined = nullptr;
        // The neighbours share one column of poles, so widths 4 and 5 give 4 + 5 - 1 = 8. The
        // result is rational as soon as either part is.
        if (*rc == RC_OK)
            BSallocsf(cur->u_order, cur->v_order, cur->u_num_poles + nxt->u_num_poles - 1,
                      cur->v_num_poles, (cur->rational || nxt->rational) ? 1 : 0, 0, &joined, rc);
        if (*rc == RC_OK) BScomb2sfs(1, 1, cur, nxt, joined, rc);
        // nxt is finished with whether or not the join worked, so it is freed before the status is
        // tested.
        free_quiet(nxt);
        if (*rc != RC_OK) {
            free_quiet(joined);
            break;
        }
        // The old result is released only after the joined surface has been completed.
        free_quiet(cur);
        cur = joined;
    }
    // A break in the loop leaves cur still owned here; it is freed and *out stays null, so no
    // partial merge is returned.
    if (*rc != RC_OK) {
        free_quiet(cur);
        return;
    }
    *out = cur;
}

} // extern "C"
