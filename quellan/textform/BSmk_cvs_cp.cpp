// Two curves made compatible: the lower order raised, both knot vectors
// normalised (and brought to a common length), the distinct knots merged
// under the smaller knot tolerance and inserted where missing, and a
// non-rational curve given unit weights when the other is rational.
#include <algorithm>

#include "outside/varsell/vs_guard.hpp"
#include "outside/gostrin/gs_knots.h"
#include "outside/varsell/vs_knots.h"
#include "quellan/textform/knot_lists.h"

namespace {

// Inserts values[i] adds[i] times, skipping zero counts. It stops at the first failure, so knots
// inserted before that stay in the curve.
bool insert_all(bspline_curve *cv, bs_long count, const double *values, const bs_long *adds,
                bs_long *rc) {
    for (bs_long i = 0; i < count; ++i)
        if (adds[i] > 0 && !BSadd_kt2(rc, cv, &values[i], &adds[i])) return false;
    return true;
}

} // namespace

extern "C" {

// Works in place on both curves, so a failure part way leaves the earlier changes standing. The
// order of steps matters: equal orders first, then a shared knot range, then merging, and weights
// last, when the pole counts are final.
bs_short BSmk_cvs_cp(bs_long *rc, bspline_curve *curve1, bspline_curve *curve2) {
    *rc = RC_OK;
    if (!curve1 || !curve2 || !curve1->knots || !curve2->knots || curve1->order < 1 ||
        curve2->order < 1) {
        *rc = RC_INVALID;
        bs::trace(rc, "BSmk_cvs_cp");
        return FALSE;
    }
    // Starts from the value already in force, so nothing changes until the BSchangepar calls
    // below; the object lives until the function returns, spanning all of them.
    bs::ToleranceOverride knot_tol(BSTOLPAR_knot_tol, BSparameters[BSTOLPAR_knot_tol], rc);
    auto fail = [&]() {
        bs::trace(rc, "BSmk_cvs_cp");
        return (bs_short)FALSE;
    };
    // For orders 3 and 5 the order 3 curve is raised to degree 4. This comes before the knot
    // pointers and counts are read, since raising the degree changes the knot vector.
    if (curve1->order != curve2->order) {
        bspline_curve *low = curve1->order < curve2->order ? curve1 : curve2;
        const bs_short degree = (bs_short)(std::max(curve1->order, curve2->order) - 1);
        if (!BSupthe_deg(rc, low, &degree)) return fail();
    }
    for (bspline_curve *cv : {curve1, curve2})
        if (!BSnorkts(rc, &cv->order, &cv->num_poles, cv->knots)) return fail();
    double *t1 = curve1->knots, *t2 = curve2->knots;
    const bs_long nk1 = curve1->num_knots, nk2 = curve2->num_knots;
    // Both vectors are moved to start at 0 and stretched to the mean length. With ranges [1, 3]
    // and [2, 6], L1 = 2 and L2 = 4 give L = 3, so both end up as [0, 3].
    if (t1[0] != 0.0 && t1[0] != t2[0] && t1[nk1 - 1] != t2[nk2 - 1]) {
        const double f1 = t1[0], f2 = t2[0];
        const double L1 = t1[nk1 - 1] - f1, L2 = t2[nk2 - 1] - f2, L = 0.5 * (L1 + L2);
        for (bs_long i = 0; i < nk1; ++i) t1[i] = (L / L1) * (t1[i] - f1);
        for (bs_long i = 0; i < nk2; ++i) t2[i] = (L / L2) * (t2[i] - f2);
    }
    // The merged arrays have room for nk1 + nk2 entries, enough even when the two curves share no
    // knot.
    bs::ScratchArray<double> v1((size_t)nk1, rc), v2((size_t)nk2, rc), mv((size_t)(nk1 + nk2), rc);
    bs::ScratchArray<bs_long> m1((size_t)nk1, rc), m2((size_t)nk2, rc), mm((size_t)(nk1 + nk2), rc),
        a1((size_t)(nk1 + nk2), rc), a2((size_t)(nk1 + nk2), rc);
    if (*rc != RC_OK) return fail();
    bs_long c1 = 0, c2 = 0, cm = 0;
    const bs_long last1 = curve1->num_poles - 1, last2 = curve2->num_poles - 1;
    if (!BSgetmult(rc, &curve1->order, &last1, t1, &c1, v1.data(), m1.data()) ||
        !BSgetmult(rc, &curve2->order, &last2, t2, &c2, v2.data(), m2.data()))
        return fail();
    double tol1 = 0.0, tol2 = 0.0;
    BScvkttol2(curve1->order, t1, curve1->num_poles, curve1->poles, curve1->weights, &tol1, rc);
    if (*rc == RC_OK)
        BScvkttol2(curve2->order, t2, curve2->num_poles, curve2->poles, curve2->weights, &tol2, rc);
    if (*rc != RC_OK) return fail();
    // The merge uses the smaller tolerance, so that knots held distinct in the finer curve are not
    // fused by the coarser one. Insertion then goes back to the tolerance of the curve being
    // changed.
    BSchangepar(rc, BSTOLPAR_knot_tol, std::min(tol1, tol2));
    if (*rc != RC_OK || !BSmut_rfnmt(rc, &c1, v1.data(), m1.data(), &c2, v2.data(), m2.data(), &cm,
                                     mv.data(), mm.data(), a1.data(), a2.data()))
        return fail();
    BSchangepar(rc, BSTOLPAR_knot_tol, tol1);
    if (*rc != RC_OK || !insert_all(curve1, cm, mv.data(), a1.data(), rc)) return fail();
    BSchangepar(rc, BSTOLPAR_knot_tol, tol2);
    if (*rc != RC_OK || !insert_all(curve2, cm, mv.data(), a2.data(), rc)) return fail();
    // Unit weights keep the shape, because the basis functions sum to 1 and the rational
    // denominator stays 1. The array is sized by the pole count after insertion; done earlier, it
    // would be too short for added poles.
    if (curve1->rational != curve2->rational) {
        bspline_curve *plain = curve1->rational ? curve2 : curve1;
        auto *w = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)plain->num_poles));
        if (!w) {
            *rc = RC_NO_MEMORY;
            return fail();
        }
        for (bs_long i = 0; i < plain->num_poles; ++i) w[i] = 1.0;
        plain->weights = w;
        plain->rational = 1;
    }
    return TRUE;
}

} // extern "C"
