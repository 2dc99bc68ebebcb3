// Intersection piece of a circular cylinder and a quadric as a rational
// B-spline curve: one branch through the uniform B-spline conversion of
// its Legendre rows; two conics through the exact order-5 form of the
// power-basis quartic, a closed piece as its two halves p(v) and
// v^4 p(-1 / v) joined end to start.
#include <algorithm>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_extend.h"
#include "tobrin/bases/legendre_bspline.h"
#include "tobrin/implicit/quadric_fits.hpp"
#include "tobrin/implicit/quadric_intersections.h"

namespace {

// The closed conic from the rows of its first half: the second half
// v^4 p(-1 / v) reverses each row and negates its odd powers.
void closed_conic(const double *rows, bspline_curve **curve, bs_long *rc) {
    double second[20];
    for (int r = 0; r < 4; ++r)
        for (int i = 0; i < 5; ++i) second[5 * r + i] = (i % 2 ? -1.0 : 1.0) * rows[5 * r + 4 - i];
    bspline_curve *a = nullptr, *b = nullptr;
    BScanbspstd(4, rows, &a, rc);
    if (*rc == RC_OK) BScanbspstd(4, second, &b, rc);
    if (*rc == RC_OK) BSalloccv(a->order, a->num_poles + b->num_poles, 1, 0, curve, rc);
    if (*rc == RC_OK) BScomb2cvs(a, b, *curve, rc);
    bs_long freed = RC_OK;
    BSfreecv(&freed, a);
    BSfreecv(&freed, b);
    if (*rc == RC_OK) *rc = freed;
}

} // namespace

extern "C" void BSintcylqua(double radius, const double *point, const double *axis,
                            const double *quadric, bs_long curve_case, const double *start_point,
                            const double *mid_point, const double *end_point,
                            const double *double_point, double tol, bs_long order,
                            bspline_curve **curve, bs_long *rc) {
    bs::intersection_curve(
        order, curve, "BSintcylqua", rc,
        [&](bs_long *n, double **rows, bs_long *code) {
            BSintcylqul(axis, point, radius, quadric, curve_case, start_point, mid_point, end_point,
                        double_point, tol, n, rows, code);
        },
        [&](bs_long n, const double *rows, bspline_curve **out, bs_long *code) {
            if (curve_case == CURVE_ONE_BRANCH)
                bs::branch_rows_to_curve(n, rows, order, tol, out, code);
            else if (std::equal(start_point, start_point + 3, end_point))
                closed_conic(rows, out, code);
            else
                BScanbspstd(4, rows, out, code);
        });
}
