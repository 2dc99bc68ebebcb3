// Conic-guided point walk onto F = 0: steps f d along the Newton direction
// of the conic metric, taken once at the start and corrected by the secant
// through the last two values of F; at most 20 steps, none longer than 4.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/evaluation.h"
#include "tobrin/implicit/conic_genus_branches.h"

namespace {
constexpr int kMaxSteps = 20;
constexpr double kMaxStep = 4.0;
} // namespace

extern "C" void BSpntcvalg(bs_long du, bs_long dv, const double *F, const double *Fu,
                           const double *Fv, double tol, double u, double v, const double *A,
                           const double *B, bs_long step_code, double *u_out, double *v_out,
                           bs_long *rc) {
    if (!rc) return;
    *rc = RC_OK;
    if (!F || !Fu || !Fv || !A || !B || !u_out || !v_out || du < 0 || dv < 0) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSpntcvalg");
    }
    double d[2];
    BSdircvalg(du, dv, Fu, Fv, u, v, A, B, step_code, &d[0], &d[1]);
    if (!std::isfinite(d[0]) || !std::isfinite(d[1]) || !std::isfinite(u) || !std::isfinite(v)) {
        // No usable direction (vanishing gradient in the metric).
        *rc = RC_FAILED;
        return bs::trace(rc, "BSpntcvalg");
    }
    double f_prev = 0.0;
    for (int i = 0;; ++i) {
        double f;
        BShorn2(du, dv, F, u, v, &f);
        if (i == kMaxSteps || !std::isfinite(f)) {
            *rc = RC_FAILED;
            return bs::trace(rc, "BSpntcvalg");
        }
        if (i >= 1) {
            const double D = f_prev - f, lim = std::fabs(kMaxStep * D);
            if (lim < std::fabs(f * f_prev * d[0]) || lim < std::fabs(f * f_prev * d[1]) ||
                D == 0.0) {
                *rc = RC_FAILED;
                return bs::trace(rc, "BSpntcvalg");
            }
            d[0] = d[0] * f_prev / D;
            d[1] = d[1] * f_prev / D;
        }
        u += f * d[0];
        v += f * d[1];
        f_prev = f;
        if (std::fabs(f) <= tol) break;
    }
    *u_out = u;
    *v_out = v;
}
