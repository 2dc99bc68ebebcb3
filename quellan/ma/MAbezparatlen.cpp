// Parameter of a Bezier curve at a given length from its start: the inverse
// of the composite Simpson integral of the speed |C'(t)| over [0, 1], with a
// panel count that grows as the fourth root of the control polygon's length
// over the tolerance (Simpson's error falls as h^4).
#include <cmath>

#include "outside/hulvane/hv_curves.h"
#include "outside/hulvane/hv_vectors.h"
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_arclength.h"
#include "quellan/ma/ma_numeric.h"

using namespace bs;

namespace {

constexpr bs_long kMinPanels = 2;

bs_short bezier_speed_integrand(void *user_data, double *t, double *value) {
    const bspline_curve *curve = *static_cast<const bspline_curve *const *>(user_data);
    bs_long local = MA_SUCCESS;
    double d[3];
    if (!MAbcu1derivative(&local, curve, t, d)) return FALSE;
    MAlenvc(&local, d, value);
    return TRUE;
}

// Length of the control polygon, the poles taken unweighted.
double polygon_length(const bspline_curve *curve) {
    double len = 0.0, prev[3] = {0.0, 0.0, 0.0};
    for (bs_long i = 0; i < curve->num_poles; ++i) {
        double p[3];
        const double w = curve->rational ? curve->weights[i] : 1.0;
        for (int k = 0; k < 3; ++k) p[k] = curve->poles[3 * i + k] / w;
        if (i > 0) {
            bs_long local = MA_SUCCESS;
            double d = 0.0;
            MA2ptdis(&local, prev, p, &d);
            len += d;
        }
        for (int k = 0; k < 3; ++k) prev[k] = p[k];
    }
    return len;
}

} // namespace

bs_short MAbezparatlen(bs_long *rc, const bspline_curve *curve, const double *tol,
                       const bs_long *panel_bound, const double *length, double *t) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!curve || !curve->poles || curve->num_poles < 1 || (curve->rational && !curve->weights) ||
        !tol || !panel_bound || !length || !t || !ma_finite(*length)) {
        *rc = MA_OUT_OF_RANGE;
        if (t) *t = 0.0;
        return ma_exit(rc, "MAbezparatlen", FALSE);
    }
    // A tolerance that is not positive gives no panel count.
    if (*length < 0.0 || !(*tol > 0.0) || !ma_finite(*tol)) {
        *t = 0.0;
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, "MAbezparatlen", FALSE);
    }
    const double P = polygon_length(curve);
    const double root = std::sqrt(std::sqrt(P / (2.0 * *tol)));
    const double rounded = std::floor(root + 0.5); // half away from zero (root >= 0)
    bs_long n = 0;
    if (!(rounded <= static_cast<double>(*panel_bound))) {
        n = *panel_bound;
        *rc = MA_LIMITED;
    } else {
        n = static_cast<bs_long>(rounded);
        if (n < kMinPanels) n = kMinPanels;
    }
    const bspline_curve *holder = curve;
    const double a = 0.0, b = 1.0;
    bs_long local = MA_SUCCESS;
    double x = 0.0;
    bs_short result =
        MAinvintegration(&local, &a, &b, &n, bezier_speed_integrand, &holder, length, &x);
    if (result) {
        *t = x;
    } else if (local == MA_NOT_REACHED) {
        *t = 1.0;
        if (std::fabs(x - *length) <= 2.0 * *tol)
            result = TRUE;
        else
            *rc = MA_OUT_OF_RANGE;
    } else {
        *rc = MA_FAILURE;
    }
    return ma_exit(rc, "MAbezparatlen", result);
}
