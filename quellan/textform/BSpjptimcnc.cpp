// Foot of a point P on the conic A x^2 + 2B xy + C y^2 + 2D x + 2E y + F = 0:
// Newton on the two equations V(x, y) = 0 and (X - P) x grad V = 0 (the
// point lies on the conic and P on its normal there), started at P.
#include <cfloat>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_newton.h"
#include "quellan/textform/conics.h"

namespace {

constexpr bs_long kMaxIterations = 25;

// ctx: A, B, C, D, E, F, Px, Py.
bs_short conic_projection_residual(bs_long *rc, const double *x, double *f, void **ctx) {
    const double *q = static_cast<const double *>(*ctx);
    const double A = q[0], B = q[1], C = q[2], D = q[3], E = q[4], F = q[5];
    const double px = q[6], py = q[7];
    const double X = x[0], Y = x[1];
    f[0] = A * X * X + 2 * B * X * Y + C * Y * Y + 2 * D * X + 2 * E * Y + F;
    f[1] = B * X * X + (C - A) * X * Y - B * Y * Y + (A * py - B * px + E) * X +
           (B * py - C * px - D) * Y + (D * py - E * px);
    *rc = RC_OK;
    return TRUE;
}

} // namespace

extern "C" void BSpjptimcnc(double A, double B, double C, double D, double E, double F,
                            const double *point, double *foot, bs_long *rc) {
    *rc = RC_OK;
    const double coef[6] = {A, B, C, D, E, F};
    bool finite = point && foot && std::isfinite(point[0]) && std::isfinite(point[1]);
    for (double c : coef) finite = finite && std::isfinite(c);
    if (!finite) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSpjptimcnc");
    }
    double largest = coef[0];
    for (double c : coef) largest = c > largest ? c : largest;
    const double value_tol = 1e-10 * largest;
    double ctx[8] = {A, B, C, D, E, F, point[0], point[1]};
    double lower[2] = {-DBL_MAX, -DBL_MAX}, upper[2] = {DBL_MAX, DBL_MAX};
    bs_short closed[2] = {0, 0};
    double start[2] = {point[0], point[1]}, solution[2] = {point[0], point[1]};
    newton_problem pb{};
    pb.lower_bounds = lower;
    pb.upper_bounds = upper;
    pb.value_tol = value_tol;
    pb.param_tol = BSparameters[BSTOLPAR_dist_tol];
    pb.num_vars = 2;
    pb.max_iterations = kMaxIterations;
    pb.use_closed = 0;
    pb.closed_flags = closed;
    pb.user_data = ctx;
    pb.start_values = start;
    pb.solution = solution;
    double f[2];
    void *c = ctx;
    conic_projection_residual(rc, start, f, &c);
    if (std::fabs(f[0]) < value_tol) {
        foot[0] = point[0], foot[1] = point[1], foot[2] = 0.0;
        return;
    }
    const bs_short ok = BSqnwt(rc, &pb, conic_projection_residual);
    // A solve that used up its iterations has not converged: that is a
    // failure even when the solver leaves the status clear.
    if (*rc == RC_OK && (!ok || pb.iterations_used >= kMaxIterations)) *rc = RC_FAILED;
    foot[0] = solution[0], foot[1] = solution[1], foot[2] = 0.0;
    bs::trace(rc, "BSpjptimcnc");
}
