// Intersection piece of a circular cylinder and a sphere as a rational B-spline curve: the
// sphere as a quadric matrix, intersected with the circular cylinder.
#include "tobrin/implicit/quadric_fits.hpp"
#include "tobrin/implicit/quadric_intersections.h"

extern "C" void BScylsphint(double radius, const double *point, const double *axis, double radius2,
                            const double *centre2, bs_long curve_case, const double *start_point,
                            const double *mid_point, const double *end_point,
                            const double *double_point, double tol, bs_long order,
                            bspline_curve **curve, bs_long *rc) {
    bs::pair_intersection(
        {bs::kPairCylinder, point, axis, radius}, {bs::kPairSphere, centre2, nullptr, radius2},
        {curve_case, start_point, mid_point, end_point, double_point, tol, order, curve},
        "BScylsphint", rc);
}
