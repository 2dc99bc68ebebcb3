// One value rounded to a decimal grid: the nearest multiple of a step with
// leading digit 1; for leading digits 2 to 9 the grid of the step with the
// thresholds 0.6 s and 1.6 s inside each pair of steps.
#include <cmath>
#include <cstdint>

#include "outside/varsell/vs_guard.hpp"
#include "quellan/textform/knot_lists.h"

namespace {
constexpr int64_t kMaxDecade = 1000000000LL; // 10^9, the 32-bit limit of the decade
}

extern "C" {

void BSroundval(double value, double step, double *value_out, bs_long *rc) {
    *rc = RC_OK;
    if (!value_out || !std::isfinite(value) || !(step > 0.0) || !std::isfinite(step) ||
        std::fabs(value) >= 2147483647.0) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSroundval");
    }
    int64_t p = 10, m = 0;
    while ((m = (int64_t)(p * step)) < 1) {
        if (p >= kMaxDecade) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSroundval");
        }
        p *= 10;
    }
    const double i = std::trunc(value), f = value - i;
    if (m == 1) {
        const double g = value >= 0 ? std::trunc(f / step + 0.5) : std::trunc(f / step - 0.5);
        *value_out = i + g * step;
        return;
    }
    const double u = step / 5.0;
    const int64_t n = (int64_t)(std::fabs(f) / u);
    int64_t d = n % 10;
    const int64_t t = n / 10;
    d = d < 3 ? 0 : (d <= 7 ? 5 : 10);
    *value_out = value >= 0 ? i + (double)(10 * t + d) * u : i - (double)(10 * t + d) * u;
}

} // extern "C"
