// Composite Simpson rule over n equal panels: (h / 6) sum (f0 + 4 fm + f1).
#include <cmath>

#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_numeric.h"

using namespace bs;

// Walks the panels from a to b with 2 n + 1 calls of fn, carrying each panel's end value into the
// next, and leaves the integral at 0 when a call fails.
bs_short MAintegration(bs_long *rc, const double *a, const double *b, const bs_long *n,
                       ma_integrand_fn fn, void *user_data, double *integral) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!a || !b || !n || !fn || !integral) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, "MAintegration", FALSE);
    }
    *integral = 0.0;
    if (*n < 1 || !(*b >= *a) || !std::isfinite(*a) || !std::isfinite(*b)) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, "MAintegration", FALSE);
    }
    const double lo = *a, hi = *b, h = (hi - lo) / *n;
    double t = lo, f0 = 0.0, fm = 0.0, f1 = 0.0, sum = 0.0;
    if (!fn(user_data, &t, &f0)) {
        *rc = MA_FAILURE;
        return ma_exit(rc, "MAintegration", FALSE);
    }
    for (bs_long i = 0; i < *n; ++i) {
        // Taken from the index, so rounding does not add up over the panels; the fmin below keeps
        // the last abscissa from passing b.
        const double t0 = lo + i * h;
        double tm = t0 + h / 2;
        double t1 = std::fmin(t0 + h, hi);
        if (!fn(user_data, &tm, &fm) || !fn(user_data, &t1, &f1)) {
            *rc = MA_FAILURE;
            return ma_exit(rc, "MAintegration", FALSE);
        }
        // For x^2 on [0, 2] with one panel this is 0 + 4 + 4 = 8, giving 2/6 * 8 = 8/3.
        sum += f0 + 4.0 * fm + f1;
        f0 = f1;
    }
    *integral = h / 6.0 * sum;
    return TRUE;
}
