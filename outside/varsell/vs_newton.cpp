// Damped Newton iteration with a finite-difference Jacobian for small square
// systems, kept inside box bounds with periodic (closed) variables wrapped.
// The linear step is Gaussian elimination with partial pivoting; a singular
// Jacobian falls back to the Levenberg-Marquardt normal equations.
#include <cmath>
#include <limits>

#include "outside/varsell/vs_newton.h"

namespace {

// Solves n equations in n unknowns by repeated linearised steps from a start point inside the
// bounds. solve checks the problem, places the start and loops: jacobian samples the callback,
// gauss solves for the step, marquardt replaces it when a pivot is too small, and shortened trials
// decide how much of the step is taken. Solver carries the problem, the callback and its last
// error code through that loop. The work arrays have a fixed size on the stack, so problem_ok must
// accept num_vars before anything indexes them.
constexpr bs_long kMaxVars = 32;
// The trial loop counts from 0 to this value inclusive, so up to 31 trials are made and the
// shortest uses 2^-30, about 9.3e-10, of the step.
constexpr int kMaxHalvings = 30;
// Relative to the largest entry of the matrix, so scaling a whole system does not change the
// verdict: with a largest entry of 100, a pivot of 1e-11 or less counts as singular.
constexpr double kSingularRatio = 1e-13;

struct Solver {
    newton_problem *pb;
    newton_residual_fn fn;
    bs_long n;
    bool central;
    // Kept apart from the caller's status word; solve copies it there when an evaluation fails.
    bs_long calls_rc = RC_OK;

    // An infinite or empty range counts as not closed, so place clamps instead of dividing by a
    // period that is infinite or zero.
    bool closed(bs_long i) const {
        return pb->use_closed && pb->closed_flags && pb->closed_flags[i] &&
               std::isfinite(pb->upper_bounds[i] - pb->lower_bounds[i]) &&
               pb->upper_bounds[i] > pb->lower_bounds[i];
    }

    // Brings one variable into its range.
    double place(bs_long i, double x) const {
        const double lo = pb->lower_bounds[i], hi = pb->upper_bounds[i];
        if (closed(i)) {
            if (x >= lo && x < hi) return x;
            const double period = hi - lo;
            // fmod keeps the sign of x - lo, hence the correction below. For the range [1, 5) and
            // x = -2 the remainder is -3, r becomes -2 and then 2.
            double r = lo + std::fmod(x - lo, period);
            if (r < lo) r += period;
            // Adding the period to a tiny negative remainder can round to hi, which is the same
            // place as lo but outside the half-open range.
            if (r >= hi) r = lo;
            return r;
        }
        return x < lo ? lo : (x > hi ? hi : x);
    }

    // F at x; false when the callback fails (its code kept in calls_rc).
    bool eval(const double *x, double *f) {
        bs_long local = RC_OK;
        void *ctx = pb->user_data;
        // The callback receives the address of this local pointer, so reassigning it does not
        // alter the problem block.
        const bs_short ok = fn(&local, x, f, &ctx);
        if (!ok || local != RC_OK) {
            calls_rc = local != RC_OK ? local : RC_FAILED;
            return false;
        }
        return true;
    }

    static double sum_sq(const double *f, bs_long n) {
        double s = 0.0;
        for (bs_long i = 0; i < n; ++i) s += f[i] * f[i];
        return std::isfinite(s) ? s : std::numeric_limits<double>::infinity();
    }

    static double max_abs(const double *f, bs_long n) {
        double m = 0.0;
        for (bs_long i = 0; i < n; ++i) {
            // fmax ignores a NaN argument, so without this test a NaN residual could pass as
            // converged.
            if (!std::isfinite(f[i])) return std::numeric_limits<double>::infinity();
            m = std::fmax(m, std::fabs(f[i]));
        }
        return m;
    }

    // Difference step of variable i, pointing to the side that stays in range.
    double step_of(bs_long i, double x) const {
        const double lo = pb->lower_bounds[i], hi = pb->upper_bounds[i];
        double scale = std::fabs(x);
        const double width = hi - lo;
        // Keeps the step usable near zero: x = 0.001 in [0, 10] gets scale 1, not 0.001.
        if (std::isfinite(width) && width > 0.0) scale = std::fmax(scale, std::fmin(1.0, width));
        if (scale == 0.0) scale = 1.0;
        // Roughly the square root of machine precision for forward differences and its cube root
        // for central ones, which balances truncation against rounding.
        const double h = (central ? 6e-6 : 1.5e-8) * scale;
        if (x + h >= hi && x - h >= lo) return -h;
        return h;
    }

    // Jacobian J[r * n + c] = dF_r / dx_c at x (F there is f).
    bool jacobian(const double *x, const double *f, double *J) {
        double xt[kMaxVars], fp[kMaxVars], fm[kMaxVars];
        for (bs_long c = 0; c < n; ++c) xt[c] = x[c];
        for (bs_long c = 0; c < n; ++c) {
            const double h = step_of(c, x[c]);
            const double lo = pb->lower_bounds[c], hi = pb->upper_bounds[c];
            const double a = std::fabs(h);
            // A variable too close to a bound gets a one-sided column even in central mode.
            const bool both = central && x[c] - a >= lo && x[c] + a <= hi;
            xt[c] = x[c] + h;
            if (xt[c] > hi) xt[c] = hi; // a range narrower than the step
            if (xt[c] < lo) xt[c] = lo;
            // The shift really made, after clamping and rounding. With equal bounds it is 0, the
            // column becomes zero and solve turns to marquardt.
            const double hp = xt[c] - x[c];
            if (!eval(xt, fp)) return false;
            if (both) {
                xt[c] = x[c] - h;
                if (!eval(xt, fm)) return false;
                for (bs_long r = 0; r < n; ++r) J[r * n + c] = (fp[r] - fm[r]) / (2 * h);
            } else {
                for (bs_long r = 0; r < n; ++r)
                    J[r * n + c] = hp != 0.0 ? (fp[r] - f[r]) / hp : 0.0;
            }
            xt[c] = x[c];
        }
        return true;
    }
};

// Solves A d = b in place (A n x n row-major, destroyed); false when singular.
bool gauss(double *A, double *b, bs_long n) {
    double amax = 0.0;
    for (bs_long k = 0; k < n * n; ++k) amax = std::fmax(amax, std::fabs(A[k]));
    if (!(amax > 0.0) || !std::isfinite(amax)) return false;
    for (bs_long k = 0; k < n; ++k) {
        bs_long piv = k;
        for (bs_long r = k + 1; r < n; ++r)
            if (std::fabs(A[r * n + k]) > std::fabs(A[piv * n + k])) piv = r;
        if (std::fabs(A[piv * n + k]) <= kSingularRatio * amax) return false;
        if (piv != k) {
            for (bs_long c = 0; c < n; ++c) std::swap(A[k * n + c], A[piv * n + c]);
            std::swap(b[k], b[piv]);
        }
        for (bs_long r = k + 1; r < n; ++r) {
            const double m = A[r * n + k] / A[k * n + k];
            if (m == 0.0) continue;
            for (bs_long c = k; c < n; ++c) A[r * n + c] -= m * A[k * n + c];
            b[r] -= m * b[k];
        }
    }
    // Back substitution from the last row; b[c] for c > k already holds solved unknowns.
    for (bs_long k = n - 1; k >= 0; --k) {
        double s = b[k];
        for (bs_long c = k + 1; c < n; ++c) s -= A[k * n + c] * b[c];
        b[k] = s / A[k * n + k];
    }
    return true;
}

// Levenberg-Marquardt step: (J^T J + mu I) d = -J^T f.
void marquardt(const double *J, const double *f, bs_long n, double *d) {
    double M[kMaxVars * kMaxVars], g[kMaxVars];
    double dmax = 0.0;
    for (bs_long a = 0; a < n; ++a) {
        g[a] = 0.0;
        for (bs_long r = 0; r < n; ++r) g[a] -= J[r * n + a] * f[r];
        for (bs_long b = 0; b < n; ++b) {
            double s = 0.0;
            for (bs_long r = 0; r < n; ++r) s += J[r * n + a] * J[r * n + b];
            M[a * n + b] = s;
        }
        dmax = std::fmax(dmax, M[a * n + a]);
    }
    // The added diagonal makes the matrix positive definite even when J is singular. A zero J
    // gives mu = 1, so the system stays solvable.
    const double mu = dmax > 0.0 ? 1e-6 * dmax : 1.0;
    for (bs_long a = 0; a < n; ++a) M[a * n + a] += mu;
    if (!gauss(M, g, n))
        for (bs_long a = 0; a < n; ++a) g[a] = 0.0;
    for (bs_long a = 0; a < n; ++a) d[a] = g[a];
}

bool problem_ok(const newton_problem *pb) {
    if (!pb || pb->num_vars < 1 || pb->num_vars > kMaxVars || pb->max_iterations < 1) return false;
    if (!pb->lower_bounds || !pb->upper_bounds || !pb->start_values || !pb->solution) return false;
    for (bs_long i = 0; i < pb->num_vars; ++i) {
        // NaN makes the order test below false, so it has to be refused here. Infinite bounds and
        // equal bounds are accepted.
        if (std::isnan(pb->lower_bounds[i]) || std::isnan(pb->upper_bounds[i])) return false;
        if (pb->lower_bounds[i] > pb->upper_bounds[i]) return false;
        if (!std::isfinite(pb->start_values[i])) return false;
    }
    return true;
}

bs_short solve(bs_long *rc, newton_problem *pb, newton_residual_fn fn, bool central) {
    if (!problem_ok(pb) || !fn) {
        *rc = RC_INVALID;
        return FALSE;
    }
    Solver s{pb, fn, pb->num_vars, central};
    const bs_long n = s.n;
    double x[kMaxVars], f[kMaxVars], xt[kMaxVars], ft[kMaxVars], d[kMaxVars];
    double J[kMaxVars * kMaxVars], A[kMaxVars * kMaxVars];
    for (bs_long i = 0; i < n; ++i) x[i] = s.place(i, pb->start_values[i]);
    auto finish = [&](const double *at, bs_long used, bs_short result) {
        for (bs_long i = 0; i < n; ++i) pb->solution[i] = at[i];
        pb->iterations_used = used;
        return result;
    };
    if (!s.eval(x, f)) {
        *rc = s.calls_rc;
        return finish(x, pb->max_iterations, FALSE);
    }
    double norm = Solver::sum_sq(f, n);
    if (!std::isfinite(norm)) {
        *rc = RC_FAILED;
        return finish(x, pb->max_iterations, FALSE);
    }
    double best[kMaxVars], best_norm = norm;
    for (bs_long i = 0; i < n; ++i) best[i] = x[i];
    for (bs_long k = 0; k < pb->max_iterations; ++k) {
        if (Solver::max_abs(f, n) <= pb->value_tol) return finish(x, k, TRUE);
        if (!s.jacobian(x, f, J)) {
            *rc = s.calls_rc;
            return finish(x, pb->max_iterations, FALSE);
        }
        // gauss destroys its matrix, and marquardt may still need J.
        for (bs_long i = 0; i < n * n; ++i) A[i] = J[i];
        for (bs_long i = 0; i < n; ++i) d[i] = -f[i];
        const bool newton = gauss(A, d, n);
        if (!newton) marquardt(J, f, n, d);
        bool finite = true;
        for (bs_long i = 0; i < n; ++i) finite = finite && std::isfinite(d[i]);
        if (!finite) break;
        // A short damped step does not show that a root is near, so just the undamped Newton step
        // may end the solve by its size.
        if (newton) {
            bool small = true;
            for (bs_long i = 0; i < n; ++i) small = small && std::fabs(d[i]) <= pb->param_tol;
            if (small) {
                // The last Newton step is taken: near a root it brings the
                // point far closer than param_tol.
                for (bs_long i = 0; i < n; ++i) x[i] = s.place(i, x[i] + d[i]);
                return finish(x, k, TRUE);
            }
        }
        // Halve the step until the residual decreases; keep the last trial otherwise.
        double lambda = 1.0, tnorm = 0.0;
        for (int h = 0; h <= kMaxHalvings; ++h, lambda *= 0.5) {
            for (bs_long i = 0; i < n; ++i) xt[i] = s.place(i, x[i] + lambda * d[i]);
            if (!s.eval(xt, ft)) {
                *rc = s.calls_rc;
                return finish(x, pb->max_iterations, FALSE);
            }
            tnorm = Solver::sum_sq(ft, n);
            if (tnorm < norm) break;
        }
        if (!std::isfinite(tnorm)) break; // no finite point along the step
        for (bs_long i = 0; i < n; ++i) x[i] = xt[i], f[i] = ft[i];
        norm = tnorm;
        // When the halvings run out, the accepted point can be worse than an earlier one, so the
        // best point is remembered separately for the unconverged exit.
        if (norm < best_norm) {
            best_norm = norm;
            for (bs_long i = 0; i < n; ++i) best[i] = x[i];
        }
    }
    return finish(best, pb->max_iterations, FALSE);
}

} // namespace

extern "C" {

bs_short BSqnwt(bs_long *rc, newton_problem *problem, newton_residual_fn fn) {
    return solve(rc, problem, fn, false);
}

bs_short BSqnwt2(bs_long *rc, newton_problem *problem, newton_residual_fn fn) {
    return solve(rc, problem, fn, true);
}

} // extern "C"
