// One parameter correction of a fitted power-basis curve: every parameter
// takes the Gauss-Newton step of its foot-point problem, the largest
// point-to-curve distance is measured, the parameters are mapped back onto
// [-1, 1] by their new ends and must stay non-decreasing.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_series.h"
#include "tobrin/approximation/legendre_fitting.h"

extern "C" void BSoptmas(bs_long degree, bs_long n, const double *can, bs_long m,
                         const double *points, double *params, double *max_dist, bs_long *rc) {
    *rc = RC_OK;
    if (degree < 0 || n < 1 || m < 2 || !can || !points || !params || !max_dist) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSoptmas");
    }
    const bs_long s = degree + 1;
    const size_t M = (size_t)m;
    bs::ScratchArray<double> work((size_t)n * (s + 2), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSoptmas");
    double *D = work.data(), *P = D + (size_t)n * s, *Q = P + n;
    for (bs_long c = 0; c < n; ++c)
        for (bs_long k = 0; k < degree; ++k) D[c * s + k] = (k + 1) * can[c * s + k + 1];
    for (size_t i = 0; i < M; ++i) {
        const double t = params[i];
        double num = 0.0, den = 0.0;
        for (bs_long c = 0; c < n; ++c) {
            BShorncan(degree, can + c * s, t, P + c);
            BShorncan(degree - 1, D + c * s, t, Q + c);
            num += (P[c] - points[c * M + i]) * Q[c];
            den += Q[c] * Q[c];
        }
        if (den == 0.0) {
            *rc = RC_FAILED;
            return bs::trace(rc, "BSoptmas");
        }
        params[i] = t - num / den;
    }
    double worst = 0.0;
    for (size_t i = 0; i < M; ++i) {
        double s2 = 0.0;
        for (bs_long c = 0; c < n; ++c) {
            double p = 0.0;
            BShorncan(degree, can + c * s, params[i], &p);
            const double e = p - points[c * M + i];
            s2 += e * e;
        }
        const double dist = std::sqrt(s2);
        if (dist > worst) worst = dist;
    }
    *max_dist = worst;
    const double t0 = params[0], span = params[M - 1] - t0;
    // Ends that crossed (or met) cannot be mapped back onto [-1, 1].
    if (!(span > 0.0) || !std::isfinite(span)) {
        *rc = RC_FAILED;
        return bs::trace(rc, "BSoptmas");
    }
    const double f = 2.0 / span;
    for (size_t i = 0; i < M; ++i) params[i] = (params[i] - t0) * f - 1.0;
    for (size_t i = 0; i + 1 < M; ++i)
        if (params[i + 1] < params[i]) {
            *rc = RC_FAILED;
            return bs::trace(rc, "BSoptmas");
        }
}
