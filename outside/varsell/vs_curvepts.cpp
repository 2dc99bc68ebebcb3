// Tangents, principal normals and surface derivative sets from the
// evaluators: the principal normal is C'' minus its component along C',
// normalised; degenerate surface derivatives are replaced by those a small
// step inside the surface, where the edge no longer collapses.
#include "common/bs_math.hpp"
#include "outside/varsell/vs_curvepts.h"

#include <cmath>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"

namespace {

// Builds tangent points, principal normals and usable surface derivatives from evaluator output,
// and clamps parameters to the knot range. Vectors are tested against a tolerance before anything
// is divided by their length. Where a surface derivative collapses, the surface is evaluated again
// a step of this fraction of the range away, and that derivative replaces the collapsed one.
constexpr double kStepFraction = 1e-6;

// Derivative set (S, Su, Sv, Suv) at (u, v).
bool surface_set(const bspline_surface *sf, double u, double v, double *set, bs_long *rc) {
    double d[12];
    if (!BSsfeval(sf, u, v, 1, d, rc)) return false;
    // Copying only after success leaves the caller's set untouched when the evaluation fails.
    for (int i = 0; i < 12; ++i) set[i] = d[i]; // m = 2: (0,0) (1,0) (0,1) (1,1)
    return true;
}

// A parameter a small step from t toward the middle of [lo, hi].
double step_inside(double t, double lo, double hi) {
    // The step goes up unless that would pass hi: on [0, 2] the step is 2e-6, so t = 0 moves to
    // 2e-6 and t = 2 moves back to 2 - 2e-6.
    const double h = kStepFraction * (hi - lo);
    return t + h > hi ? t - h : t + h;
}

} // namespace

extern "C" {

bs_short BScvarrevt(const bspline_curve *curve, const double *params, bs_long n, double length,
                    double *out, bs_long *rc) {
    if (!curve || !params || !out || n < 1) {
        *rc = RC_INVALID;
        return FALSE;
    }
    for (bs_long i = 0; i < n; ++i) {
        double d[6];
        if (!BScveval(curve, params[i], 1, d, rc)) return FALSE;
        const double l = bs::norm3(d + 3);
        // Written as a negated comparison, the test also stops on a NaN length.
        if (!(l > BSparameters[BSTOLPAR_zero_tol])) {
            *rc = RC_ZERO_LENGTH;
            return FALSE;
        }
        for (int k = 0; k < 3; ++k) {
            out[6 * i + k] = d[k];
            // Dividing by l makes the offset independent of the curve's speed: C' = (3, 4, 0) with
            // length 10 gives (6, 8, 0). A negative length goes the other way along the tangent.
            out[6 * i + 3 + k] = d[k] + length * d[3 + k] / l;
        }
    }
    return TRUE;
}

bs_short BSprncp_nor(bs_long *rc, const bspline_curve *curve, const double *t, double *normal,
                     double *binormal, bs_short *straight) {
    if (!curve || !t || !normal || !straight) {
        *rc = RC_INVALID;
        return FALSE;
    }
    double d[9];
    if (!BScveval(curve, *t, 2, d, rc)) return FALSE;
    const double *d1 = d + 3, *d2 = d + 6;
    const double l1 = bs::norm3(d1);
    if (!(l1 > BSparameters[BSTOLPAR_zero_tol])) {
        *rc = RC_ZERO_LENGTH;
        return FALSE;
    }
    const double b[3] = {d1[1] * d2[2] - d1[2] * d2[1], d1[2] * d2[0] - d1[0] * d2[2],
                         d1[0] * d2[1] - d1[1] * d2[0]};
    const double lb = bs::norm3(b);
    // This compares the curvature with zero_tol without dividing by the cube of the speed. Past
    // this test the perpendicular part of C'' is nonzero, so the division by ln below holds.
    if (!(lb > BSparameters[BSTOLPAR_zero_tol] * l1 * l1 * l1)) {
        *straight = 1;
        return TRUE;
    }
    *straight = 0;
    // With C' = (2, 0, 0) and C'' = (3, 4, 0), a is 6 / 4 = 1.5, which leaves n = (0, 4, 0), the
    // normal (0, 1, 0) and the binormal (0, 0, 1).
    const double a = bs::dot3(d2, d1) / (l1 * l1);
    double n[3];
    for (int k = 0; k < 3; ++k) n[k] = d2[k] - a * d1[k];
    const double ln = bs::norm3(n);
    for (int k = 0; k < 3; ++k) {
        normal[k] = n[k] / ln;
        if (binormal) binormal[k] = b[k] / lb;
    }
    return TRUE;
}

bs_short BSsfeval_b(bs_long *rc, const bspline_surface *sf, const double *u, const double *v,
                    const bs_long *nder, bs_short *uflag, bs_short *vflag, double *set0,
                    double *set1, double *set2, double *set3) {
    if (!sf || !u || !v || !nder || *nder != 1 || !uflag || !vflag || !set0 || !set1 || !set2 ||
        !set3 || !sf->u_knots || !sf->v_knots) {
        *rc = RC_INVALID;
        return FALSE;
    }
    if (!surface_set(sf, *u, *v, set0, rc)) return FALSE;
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    *uflag = bs::norm3(set0 + 3) <= tol ? 1 : 0;
    *vflag = bs::norm3(set0 + 6) <= tol ? 1 : 0;
    // The copies are made before Su or Sv of set0 is replaced, so a set that is not evaluated
    // below keeps the collapsed values.
    for (int i = 0; i < 12; ++i) set1[i] = set2[i] = set3[i] = set0[i];
    if (!*uflag && !*vflag) return TRUE;
    const double ulo = sf->u_knots[sf->u_order - 1], uhi = sf->u_knots[sf->u_num_poles];
    const double vlo = sf->v_knots[sf->v_order - 1], vhi = sf->v_knots[sf->v_num_poles];
    const double us = step_inside(*u, ulo, uhi), vs = step_inside(*v, vlo, vhi);
    // Su collapses along an edge v = const: step in v; Sv: step in u.
    if (*uflag && !surface_set(sf, *u, vs, set1, rc)) return FALSE;
    if (*vflag && !surface_set(sf, us, *v, set2, rc)) return FALSE;
    if (*uflag && *vflag && !surface_set(sf, us, vs, set3, rc)) return FALSE;
    // Only the collapsed derivative is taken over; the point and Suv of set0 stay those at (*u,
    // *v).
    if (*uflag)
        for (int k = 0; k < 3; ++k) set0[3 + k] = set1[3 + k];
    if (*vflag)
        for (int k = 0; k < 3; ++k) set0[6 + k] = set2[6 + k];
    return TRUE;
}

void BSadjpar(const double *knots, bs_short order, bs_long num_poles, double *t, bs_long *rc) {
    // NaN fails both comparisons below and would come back unchanged, so it is refused here. An
    // infinite value is refused too, not clamped. num_poles >= order keeps the upper knot index
    // above the lower one.
    if (!knots || !t || order < 1 || num_poles < order || !std::isfinite(*t)) {
        *rc = RC_INVALID;
        return;
    }
    const double lo = knots[order - 1], hi = knots[num_poles];
    if (*t < lo) *t = lo;
    if (*t > hi) *t = hi;
}

} // extern "C"
