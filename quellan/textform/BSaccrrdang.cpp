// Arc about a centre between two angles in degrees, counterclockwise about
// +z in the plane parallel to XY through the centre; the quadrant angles
// give exact points.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "common/bs_math.hpp"
#include "outside/varsell/vs_arcs.h"
#include "quellan/textform/arcs_circles.h"

namespace {

using bs::kPi;
// Turns two angles into points on the circle and has BSprepcarc build the arc between them about
// +z.
constexpr double kExactAngleTol = 1e-10;

// The cosine of 90 degrees computed through kPi is not exactly 0, so the quadrant angles bypass
// it: centre (1,2,0), radius 5 and 90 degrees give exactly (1,7,0). Only 0, 90, 180, 270 and 360
// are matched; -90 or 450 take the general formula.
void point_at_degrees(const double *c, double r, double a, double *p) {
    p[2] = c[2];
    if (std::fabs(a) < kExactAngleTol || std::fabs(a - 360) < kExactAngleTol)
        p[0] = c[0] + r, p[1] = c[1];
    else if (std::fabs(a - 90) < kExactAngleTol)
        p[0] = c[0], p[1] = c[1] + r;
    else if (std::fabs(a - 180) < kExactAngleTol)
        p[0] = c[0] - r, p[1] = c[1];
    else if (std::fabs(a - 270) < kExactAngleTol)
        p[0] = c[0], p[1] = c[1] - r;
    else
        p[0] = c[0] + r * std::cos(a * kPi / 180), p[1] = c[1] + r * std::sin(a * kPi / 180);
}

} // namespace

extern "C" bs_short BSaccrrdang(bs_long *rc, const double *centre, const double *start_angle,
                                const double *end_angle, const double *radius, bspline_curve *arc) {
    *rc = RC_OK;
    // The null tests come first because the later ones dereference the pointers. Angles 0 and 360
    // pass as different, though both give the same point.
    if (!centre || !start_angle || !end_angle || !radius || !arc || !bs::finite3(centre) ||
        !std::isfinite(*start_angle) || !std::isfinite(*end_angle) || !std::isfinite(*radius) ||
        std::fabs(*start_angle - *end_angle) < BSparameters[BSTOLPAR_param_space_tol] ||
        *radius < BSparameters[BSTOLPAR_dist_tol]) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSaccrrdang"), FALSE;
    }
    double s[3], e[3], aux[3];
    point_at_degrees(centre, *radius, *start_angle, s);
    point_at_degrees(centre, *radius, *end_angle, e);
    const double normal[3] = {0, 0, 1};
    bs_long nsp = 0;
    // The angles arrive only as points, so whole turns are lost: 0 to 450 is passed on like 0 to
    // 90, up to rounding.
    if (!BSprepcarc(rc, s, centre, e, normal, arc, aux, &nsp))
        return bs::trace(rc, "BSaccrrdang"), FALSE;
    return TRUE;
}
