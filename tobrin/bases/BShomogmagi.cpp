// Normal form of a positive quartic without real roots: with the two
// conjugate-pair factors Q1, Q2, the two perfect squares of the pencil
// Q1 + lambda Q2 give the homography tau = (h0 x + h1) / (h2 x + h3) with
// q(x) = scale^2 (h2 x + h3)^4 (1 + tau^2)(1 + k tau^2).
#include <cmath>

#include "outside/varsell/vs_roots.h"
#include "tobrin/bases/elliptic.h"
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/quadratic_pencil.hpp"

extern "C" void BShomogmagi(const double q[5], double h[4], double *k, double *scale, bs_long *rc) {
    *rc = RC_OK;
    if (!q || !h || !k || !scale) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BShomogmagi");
    }
    for (int i = 0; i < 5; ++i)
        if (!std::isfinite(q[i])) *rc = RC_INVALID;
    if (*rc == RC_OK && !(q[4] >= 0.0)) *rc = RC_INVALID;
    if (*rc != RC_OK) return bs::trace(rc, "BShomogmagi");
    double re[4], im[4];
    BSrpoly4(q, re, im, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BShomogmagi");
    for (int i = 0; i < 4; ++i)
        if (im[i] == 0.0) *rc = RC_INVALID;
    if (*rc != RC_OK) return bs::trace(rc, "BShomogmagi");
    const double e[3] = {re[0] * re[0] + im[0] * im[0], -2.0 * re[0], 1.0};
    const double f[3] = {re[2] * re[2] + im[2] * im[2], -2.0 * re[2], 1.0};
    bs::SquarePencil sp;
    *rc = bs::square_pencil(e, f, false, &sp);
    if (*rc != RC_OK) return bs::trace(rc, "BShomogmagi");
    const bool pos = sp.alpha > 0 && sp.beta > 0 && sp.gamma > 0 && sp.delta > 0;
    const bool neg = sp.alpha < 0 && sp.beta < 0 && sp.gamma < 0 && sp.delta < 0;
    if (!pos && !neg) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BShomogmagi");
    }
    if (neg) {
        sp.alpha = -sp.alpha;
        sp.beta = -sp.beta;
        sp.gamma = -sp.gamma;
        sp.delta = -sp.delta;
    }
    bs::pencil_homography(sp, std::sqrt(sp.beta / sp.alpha),
                          std::sqrt(std::fabs(q[4]) * sp.gamma * sp.alpha), h, k, scale);
}
