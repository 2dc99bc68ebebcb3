// sn(2 K(m) (|x| - 1/2) | m) for many x with one AGM sequence (stopped when
// |a - b| <= 1e-15) and one descending recursion per value.
#include <cmath>

#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/elliptic_kernels.hpp"

extern "C" void BSellipkmc(bs_long count, const double *x, double m, double *out, bs_long *rc) {
    *rc = RC_OK;
    constexpr double kSettled = 1e-15;
    if (count < 0) {
        *rc = RC_NEGATIVE_COUNT;
        return bs::trace(rc, "BSellipkmc");
    }
    if ((count > 0 && (!x || !out)) || !std::isfinite(m)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSellipkmc");
    }
    bs::AgmSequence s;
    s.a[0] = 1.0;
    s.b[0] = std::sqrt(1.0 - m);
    s.c[0] = 0.0;
    int n = 0;
    // The negated comparison keeps looping on NaN, so m > 1, where the square root above has no
    // real value, runs out of steps and ends in RC_FAILED.
    while (!(std::fabs(s.a[n] - s.b[n]) <= kSettled)) {
        if (n == bs::kAgmSize - 1) {
            *rc = RC_FAILED;
            return bs::trace(rc, "BSellipkmc");
        }
        s.a[n + 1] = (s.a[n] + s.b[n]) / 2.0;
        s.b[n + 1] = std::sqrt(s.a[n]) * std::sqrt(s.b[n]);
        s.c[n + 1] = (s.a[n] - s.b[n]) / 2.0;
        ++n;
    }
    s.steps = n;
    // The recursion starts from 2^n a_n u. With K = pi / (2 a_n) and u = 2 K (|x| - 1/2), a_n
    // cancels and 2^n pi (|x| - 1/2) remains.
    double scale = bs::kEllPi;
    for (int i = 0; i < n; ++i) scale *= 2.0;
    for (bs_long i = 0; i < count; ++i)
        out[i] = std::sin(bs::agm_amplitude(s, scale * (std::fabs(x[i]) - 0.5), nullptr));
}
