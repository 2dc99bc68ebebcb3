// Arc between two periodic parameters that holds a third one: [a, b],
// [b, a + P] or [b - P, a], as midpoint and a half-length signed so that
// mid - half is t1.
#include <algorithm>

#include "tobrin/bases/polynomial_arithmetic.h"

extern "C" void BSfndtmid(double t1, double t, double t2, double period, double *mid,
                          double *half) {
    if (!mid || !half) return;
    const double a = std::min(t1, t2), b = std::max(t1, t2);
    double s0 = 0.0, s1 = 0.0;
    if (a <= t && t <= b) {
        s0 = a, s1 = b;
    } else if (b <= t && t <= a + period) {
        s0 = b, s1 = a + period;
    } else if (b - period <= t && t <= a) {
        s0 = b - period, s1 = a;
    }
    *mid = 0.5 * (s0 + s1);
    const bool starts_at_t1 = s0 == t1 || s0 == t1 + period || s0 == t1 - period;
    *half = starts_at_t1 ? 0.5 * (s1 - s0) : 0.5 * (s0 - s1);
}
