// Point in a filled ellipse: on the curve when its squared distance from it
// is at most tol^2, inside when it lies in the ellipse's plane (within tol)
// with x^2/a^2 + y^2/b^2 < 1 in local coordinates.
#include <cmath>

#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_pointtests.h"

using namespace bs;

bs_short MAptinel(bs_long *rc, const double *point, const ma_ellipse *ellipse, const double *tol,
                  bs_short *on) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!point || !ma_finite3(point) || !ma_ellipse_valid(ellipse) || !tol || !on ||
        !(*tol >= 0.0) || !ma_finite(*tol)) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, "MAptinel", FALSE);
    }
    *on = 0;
    bool inside = false;
    bs_long local = MA_SUCCESS;
    double d2 = 0.0;
    if (!MAptel2dis(&local, point, ellipse, &d2)) {
        *rc = MA_FAILURE;
    } else if (d2 <= (*tol) * (*tol)) {
        *on = 1;
        inside = true;
    } else if (ellipse->a != 0.0 && ellipse->b != 0.0) {
        double p[3];
        ma_to_local(ellipse->frame, ellipse->origin, point, p);
        const double x = p[0] / ellipse->a, y = p[1] / ellipse->b;
        inside = std::fabs(p[2]) <= *tol && x * x + y * y < 1.0;
    }
    return ma_exit(rc, "MAptinel", (*rc == MA_SUCCESS && inside) ? TRUE : FALSE);
}
