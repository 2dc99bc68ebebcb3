// Quadrant-correct angle of a 2-D vector in [-pi, pi): atan(y / x) moved by
// pi into the second and third quadrants; the negative x axis gives -pi.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "common/bs_math.hpp"
#include "quellan/textform/arcs_circles.h"

namespace {
using bs::kPi;
}

extern "C" bs_short BS4_quad(bs_long *rc, const double *x, const double *y, double *angle) {
    *rc = RC_OK;
    if (!x || !y || !angle || !std::isfinite(*x) || !std::isfinite(*y) ||
        (*x == 0.0 && *y == 0.0)) {
        *rc = RC_INVALID;
        bs::trace(rc, "BS4_quad");
        return FALSE;
    }
    double a;
    if (*x == 0.0)
        a = *y < 0 ? -kPi / 2 : kPi / 2;
    else if (*y == 0.0)
        a = *x < 0 ? -kPi : 0.0;
    else {
        a = std::atan(*y / *x);
        if (*x < 0) a += *y < 0 ? -kPi : kPi;
    }
    *angle = a;
    return TRUE;
}
