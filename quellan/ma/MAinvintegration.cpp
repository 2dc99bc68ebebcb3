// Upper limit at which the composite Simpson integral from a reaches a
// target: panels are summed until the target is passed, and on that panel
// the integrand is taken as linear, whose integral is a quadratic in x.
#include <cmath>

#include "outside/hulvane/hv_roots.h"
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_numeric.h"

using namespace bs;

bs_short MAinvintegration(bs_long *rc, const double *a, const double *b, const bs_long *n,
                          ma_integrand_fn fn, void *user_data, const double *target, double *x) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!a || !b || !n || !fn || !target || !x || *n < 1 || !(*b >= *a) || !std::isfinite(*a) ||
        !std::isfinite(*b) || !std::isfinite(*target)) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, "MAinvintegration", FALSE);
    }
    const double lo = *a, hi = *b, h = (hi - lo) / *n, goal = *target;
    double t = lo, f0 = 0.0, fm = 0.0, f1 = 0.0, S = 0.0;
    if (!fn(user_data, &t, &f0)) {
        *rc = MA_FAILURE;
        return ma_exit(rc, "MAinvintegration", FALSE);
    }
    for (bs_long i = 0; i < *n; ++i) {
        const double t0 = lo + i * h;
        double tm = t0 + h / 2;
        double t1 = std::fmin(t0 + h, hi);
        if (!fn(user_data, &tm, &fm) || !fn(user_data, &t1, &f1)) {
            *rc = MA_FAILURE;
            return ma_exit(rc, "MAinvintegration", FALSE);
        }
        const double S_new = S + (f0 + 4.0 * fm + f1) * h / 6.0;
        if (goal <= S_new) {
            const double s = (f1 - f0) / h, c = f0 - s * t0;
            const double coef[3] = {s / 2, c, -((s / 2) * t0 * t0 + c * t0 + (goal - S))};
            const bs_short two = 2;
            bs_short count = 0;
            double roots[2];
            // A local status: a panel whose quadratic vanishes or has no root
            // is answered by the linear fallback below and is no failure.
            bs_long local = MA_SUCCESS;
            bool have = false;
            if (MArpoly(&local, &two, coef, &count, roots))
                for (int r = 0; r < count && !have; ++r)
                    if (roots[r] >= t0 && roots[r] <= t1) {
                        *x = roots[r];
                        have = true;
                    }
            if (!have) *x = (S_new == S) ? t0 : t0 + (t1 - t0) * (goal - S) / (S_new - S);
            return TRUE;
        }
        f0 = f1;
        S = S_new;
    }
    *x = S;
    *rc = MA_NOT_REACHED;
    return ma_exit(rc, "MAinvintegration", FALSE);
}
