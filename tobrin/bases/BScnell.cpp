// Newton inversion of I(phi) = I_start + integral from phi_start to phi of
// 1/sqrt(P(sin)): the correction (target - I) sqrt(P(sin phi)), and the
// integral over each step by the Gauss rule whose step bound covers it.
#include <cmath>

#include "outside/varsell/vs_series.h"
#include "tobrin/bases/elliptic.h"
#include "outside/varsell/vs_guard.hpp"

extern "C" void BScnell(double phi_start, double I_start, bs_long ntab, const bs_long *counts,
                        const double *steps, bs_long degree, const double *P, double target,
                        double *sin_out, double *phi_out, double *I_out, bs_long *rc) {
    *rc = RC_OK;
    constexpr int kMaxCorrections = 20;
    constexpr double kConverged = 1e-14;
    if (ntab < 1 || !counts || !steps || degree < 0 || !P || !sin_out || !phi_out || !I_out ||
        !std::isfinite(phi_start) || !std::isfinite(I_start) || !std::isfinite(target)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScnell");
    }
    double phi = phi_start, I = I_start;
    for (int k = 0;; ++k) {
        double p = 0.0;
        BShorncan(degree, P, std::sin(phi), &p);
        const double delta = (target - I) * std::sqrt(p);
        const double prev = phi;
        phi += delta;
        if (std::fabs(delta) < kConverged) break;
        if (k >= kMaxCorrections || !std::isfinite(delta)) {
            *rc = RC_FAILED;
            return bs::trace(rc, "BScnell");
        }
        const double d = std::fabs(phi - prev);
        bs_long j = 0;
        while (j < ntab - 1 && steps[j] < d) ++j;
        double piece = 0.0;
        BSintgphiel(prev, phi, degree, P, counts[j], &piece, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BScnell");
        I += piece;
    }
    *sin_out = std::sin(phi);
    *phi_out = phi;
    *I_out = I;
}
