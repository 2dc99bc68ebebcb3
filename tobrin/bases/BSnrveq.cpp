// Root of g(y) = P(x0, y) near an estimate: the rows of P are evaluated at
// x0 (Horner), degrees 1 and 2 are solved in closed form, higher degrees by
// 20 chord steps with the slope at the estimate, then 20 Newton steps, and
// the full real root set as the fallback.
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_roots.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/bases/root_near_estimate.h"

namespace {
// Reduces a two-variable polynomial to one in y at fixed x0, then looks for a real root by the
// cheapest method that fits the degree. Degrees 1 and 2 return directly. From degree 3 the two
// iterations share the iterate t and the flag ok, and a converged t is returned at once only if it
// lies in [-1, 1]. Otherwise t competes with the real roots found by BSrpoly.
constexpr int kSteps = 20;
constexpr double kChordLimit = 10.0;
constexpr double kRelTol = 1e-15;
} // namespace

// P holds b + 1 rows of a + 1 coefficients, and row i gives the coefficient of y^i. The limit on b
// keeps the later cast to bs_short in range. y is written only on success.
extern "C" void BSnrveq(bs_long a, bs_long b, const double *P, double x0, double y_est, double *y,
                        bs_long *rc) {
    *rc = RC_OK;
    if (a < 0 || b < 1 || b > 32767 || !P || !y) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSnrveq");
    }
    bs::ScratchArray<double> c((size_t)b + 1, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSnrveq");
    bs::ScratchArray<double> dc((size_t)b, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSnrveq");
    double M = 0.0;
    for (bs_long i = 0; i <= b; ++i) {
        BShorncan(a, P + i * (a + 1), x0, &c[i]);
        M = std::max(M, std::fabs(c[i]));
    }
    for (bs_long i = 0; i < b; ++i) dc[i] = (i + 1.0) * c[i + 1];
    // A quadratic whose leading coefficient is exactly zero is solved as a line: c = {-1, 2, 0}
    // gives y = 0.5.
    if (b == 1 || (b == 2 && c[2] == 0.0)) {
        if (c[1] == 0.0)
            *rc = RC_SINGULAR;
        else
            *y = -c[0] / c[1];
        return bs::trace(rc, "BSnrveq");
    }
    if (b == 2) {
        double re[2] = {0, 0}, im[2] = {0, 0};
        bs_short deg = 2;
        BSrpoly(rc, c.data(), &deg, re, im);
        if (*rc != RC_OK) return bs::trace(rc, "BSnrveq");
        // Real coefficients give complex roots in conjugate pairs, so testing im[0] covers both.
        if (im[0] != 0.0) {
            *rc = RC_FAILED;
            return bs::trace(rc, "BSnrveq");
        }
        *y = std::fabs(re[0] - y_est) < std::fabs(re[1] - y_est) ? re[0] : re[1];
        return;
    }
    const double eps = kRelTol * M;
    auto g = [&](double t) {
        double v;
        BShorncan(b, c.data(), t, &v);
        return v;
    };
    auto gd = [&](double t) {
        double v;
        BShorncan(b - 1, dc.data(), t, &v);
        return v;
    };
    bool ok = false;
    double t = y_est;
    const double slope = gd(y_est);
    // The slope stays fixed, so a step costs one evaluation of g. The residual r belongs to the
    // point before the update, so an accepted t is one step further on. For y^3 - 0.125 from 0.6,
    // r = 0.091 and slope = 1.08 move t to about 0.516.
    for (int it = 0; it < kSteps && slope != 0.0; ++it) { // chord steps
        const double r = g(t);
        t -= r / slope;
        if (std::fabs(t) >= kChordLimit || !std::isfinite(t)) break;
        if (std::fabs(r) <= eps) {
            ok = true;
            break;
        }
    }
    if (!ok) { // Newton from the estimate again
        t = y_est;
        for (int it = 0; it < kSteps; ++it) {
            const double r = g(t), s = gd(t);
            if (s == 0.0) break;
            t -= r / s;
            if (!std::isfinite(t)) break;
            if (std::fabs(r) <= eps) {
                ok = true;
                break;
            }
        }
    }
    if (ok && std::fabs(t) <= 1.0) {
        *y = t;
        return;
    }
    // Reached when nothing converged or t lies outside [-1, 1]. The choice here goes by magnitude:
    // a converged 1.4 against real roots -0.3 and 2 yields -0.3.
    bs::ScratchArray<double> roots(2 * (size_t)b, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSnrveq");
    bs_short deg = (bs_short)b;
    double *re = roots.data(), *im = re + b;
    BSrpoly(rc, c.data(), &deg, re, im);
    if (*rc != RC_OK && !ok) return bs::trace(rc, "BSnrveq");
    if (*rc != RC_OK) *rc = RC_OK; // the converged value stands
    bool have = ok;
    for (bs_short k = 0; k < deg; ++k) {
        if (im[k] != 0.0) continue;
        if (!have || std::fabs(re[k]) < std::fabs(t)) {
            t = re[k];
            have = true;
        }
    }
    if (!have) {
        *rc = RC_FAILED;
        return bs::trace(rc, "BSnrveq");
    }
    *y = t;
}
