// Intersection piece of a circular cone and a quadric as a rational
// B-spline curve: the homogeneous Legendre rows of BSintconqul converted to
// uniform B-spline pole rows of the requested order within tol.
#include "common/bs_guard.hpp"
#include "outside/varsell/vs_core.h"
#include "tobrin/implicit/quadric_fits.hpp"
#include "tobrin/implicit/quadric_intersections.h"

namespace {

// Orders below this cannot hold the exact quartics of the family.
constexpr bs_long kMinOrder = 5;

} // namespace

extern "C" void BSintconqua(const double *apex, const double *axis, double half_angle,
                            const double *quadric, bs_long curve_case, const double *start_point,
                            const double *mid_point, const double *end_point,
                            const double *double_point, double tol, bs_long order,
                            bspline_curve **curve, bs_long *rc) {
    *rc = RC_OK;
    if (curve) *curve = nullptr;
    if (order < kMinOrder) {
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BSintconqua");
    }
    if (!curve) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSintconqua");
    }
    bs_long n = 0;
    double *rows = nullptr;
    BSintconqul(apex, axis, half_angle, quadric, curve_case, start_point, mid_point, end_point,
                double_point, tol, &n, &rows, rc);
    if (*rc == RC_OK) bs::branch_rows_to_curve(n, rows, order, tol, curve, rc);
    BSdbgfree(rows);
    bs::trace(rc, "BSintconqua");
}
