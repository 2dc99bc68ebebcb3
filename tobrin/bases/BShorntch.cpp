// Chebyshev series at x in [-1, 1] through T_i(cos t) = cos(i t).  An x
// beyond +-1 by rounding only is taken as +-1.
#include <cmath>

#include "tobrin/bases/evaluation.h"

extern "C" void BShorntch(bs_long d, const double *coef, double x, double *value) {
    constexpr double kRounding = 1e-14;
    if (x > 1.0 && x <= 1.0 + kRounding) x = 1.0;
    if (x < -1.0 && x >= -1.0 - kRounding) x = -1.0;
    const double t = std::acos(x);
    double s = 0.0;
    for (bs_long i = 0; i <= d; ++i) s += std::cos((double)i * t) * coef[i];
    *value = s;
}
