/* Bounded Newton solvers for a square system F(x) = 0 of the residual
 * callback of a newton_problem (common/bs_types.h).
 *
 * Contract shared by both solvers (status, problem block, callback):
 * - n = num_vars, 1 .. 32 variables and as many residuals.  The start point
 *   is brought into the bounds first; a variable whose closed flag is set
 *   (only read when use_closed is nonzero) wraps around its range
 *   [lower, upper) when the range is finite, every other variable is kept
 *   within [lower, upper].  The callback is only ever called at such points.
 * - Each iteration evaluates F, takes the Newton step of a finite-difference
 *   Jacobian (a Levenberg-Marquardt step when the Jacobian is singular) and
 *   halves the step until |F| decreases (at most 30 halvings).
 * - Converged when max |F_i| <= value_tol, or when every component of the
 *   full Newton step is within param_tol (the point is then a root to
 *   working accuracy).  On convergence: TRUE, solution = the point,
 *   iterations_used = the steps taken, always below max_iterations.
 * - Not converged within max_iterations steps: FALSE, the status stays as it
 *   was, iterations_used = max_iterations and solution = the point of the
 *   smallest residual met.
 * - The callback returning FALSE (or setting *rc) ends the solve: FALSE, the
 *   callback's code in *rc (RC_FAILED when it gave none), iterations_used =
 *   max_iterations, solution = the last accepted point.
 * - RC_INVALID for a null problem, callback or array, a count outside
 *   1 .. 32, max_iterations below 1, lower > upper, or non-finite start
 *   values; RC_FAILED when the residuals at the start are not finite.
 * - BSqnwt differentiates forward, BSqnwt2 centrally (more accurate
 *   Jacobians for twice the callback calls); both step to the bounds' side
 *   that stays inside them.  Reentrant. */
#ifndef VS_NEWTON_H
#define VS_NEWTON_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

VARSELL_API bs_short BSqnwt(bs_long *rc, newton_problem *problem, newton_residual_fn fn);
VARSELL_API bs_short BSqnwt2(bs_long *rc, newton_problem *problem, newton_residual_fn fn);

BS_EXTERN_C_END

#endif
