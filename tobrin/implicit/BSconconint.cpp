// Intersection piece of a circular cone and a second cone as a rational B-spline curve: the
// second cone as a quadric matrix, intersected with the circular cone.
#include "tobrin/implicit/quadric_fits.hpp"
#include "tobrin/implicit/quadric_intersections.h"

extern "C" void BSconconint(const double *apex, const double *axis, double half_angle,
                            const double *apex2, const double *axis2, double half_angle2,
                            bs_long curve_case, const double *start_point, const double *mid_point,
                            const double *end_point, const double *double_point, double tol,
                            bs_long order, bspline_curve **curve, bs_long *rc) {
    bs::pair_intersection(
        {bs::kPairCone, apex, axis, half_angle}, {bs::kPairCone, apex2, axis2, half_angle2},
        {curve_case, start_point, mid_point, end_point, double_point, tol, order, curve},
        "BSconconint", rc);
}
