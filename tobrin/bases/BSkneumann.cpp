// Parameter rho = |z + sqrt(z^2 - 1)| of the Bernstein ellipse with foci
// -1 and 1 through z = a + i b: s = rho^2 is the root above 1 of the
// palindromic quartic s^4 - 4|z|^2 s^3 + 2 (4 (a^2 - b^2) - 1) s^2 -
// 4 |z|^2 s + 1, found by Newton from a bound built from |z|.
#include <algorithm>
#include <cmath>

#include "tobrin/bases/elliptic.h"
#include "outside/varsell/vs_guard.hpp"

extern "C" void BSkneumann(double a, double b, double *out, bs_long *rc) {
    *rc = RC_OK;
    constexpr int kMaxSteps = 20;
    constexpr double kStep = 1e-5;
    if (!out || !std::isfinite(a) || !std::isfinite(b) || (std::fabs(a) <= 1.0 && b == 0.0)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSkneumann");
    }
    const double r2 = a * a + b * b, r = std::sqrt(r2);
    const double p = std::max(r - 0.5, 0.0), q = 2.0 * r - p;
    const double A = p + std::sqrt(p * p + 1.0), B = q + std::sqrt(q * q + 1.0);
    double s = (A + B) / 2.0;
    s *= s;
    const double c3 = -4.0 * r2, c2 = 2.0 * (4.0 * (a * a - b * b) - 1.0), c1 = -4.0 * r2;
    bool done = false;
    for (int k = 0; k < kMaxSteps && !done; ++k) {
        const double n = (((s + c3) * s + c2) * s + c1) * s + 1.0;
        const double dn = ((4.0 * s + 3.0 * c3) * s + 2.0 * c2) * s + c1;
        const double step = n / dn;
        if (!std::isfinite(step)) break;
        s -= step;
        done = std::fabs(step) <= kStep;
    }
    if (!done || !(s > 1.0)) {
        *rc = RC_FAILED;
        return bs::trace(rc, "BSkneumann");
    }
    *out = std::sqrt(s);
}
