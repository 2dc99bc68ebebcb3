// Intersection piece of a circular cone and a quadric as a rational
// B-spline curve: the homogeneous Legendre rows of BSintconqul converted to
// uniform B-spline pole rows of the requested order within tol.
#include "tobrin/implicit/quadric_fits.hpp"
#include "tobrin/implicit/quadric_intersections.h"

extern "C" void BSintconqua(const double *apex, const double *axis, double half_angle,
                            const double *quadric, bs_long curve_case, const double *start_point,
                            const double *mid_point, const double *end_point,
                            const double *double_point, double tol, bs_long order,
                            bspline_curve **curve, bs_long *rc) {
    bs::intersection_curve(
        order, curve, "BSintconqua", rc,
        [&](bs_long *n, double **rows, bs_long *code) {
            BSintconqul(apex, axis, half_angle, quadric, curve_case, start_point, mid_point,
                        end_point, double_point, tol, n, rows, code);
        },
        [&](bs_long n, const double *rows, bspline_curve **out, bs_long *code) {
            bs::branch_rows_to_curve(n, rows, order, tol, out, code);
        });
}
