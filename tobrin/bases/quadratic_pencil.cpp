// Perfect squares of a pencil of two quadratic factors and their
// homography.
#include "tobrin/bases/quadratic_pencil.hpp"

#include <cmath>

#include "outside/varsell/vs_roots.h"
#include "tobrin/bases/polynomial_arithmetic.h"

namespace bs {

// Finds the two perfect squares among the forms Q1 + lambda Q2 and turns their directions into a
// homography. square_pencil solves the discriminant for lambda, then takes a direction and a
// weight from each square; it fills *out only on success, and pencil_homography needs that filled
// record.
bs_long square_pencil(const double *e, const double *f, bool snap, SquarePencil *out) {
    const double d[3] = {e[1] * e[1] - 4.0 * e[0] * e[2],
                         2.0 * (e[1] * f[1] - 2.0 * e[0] * f[2] - 2.0 * e[2] * f[0]),
                         f[1] * f[1] - 4.0 * f[0] * f[2]};
    double re[2], im[2];
    BSrpoly2(d, re, im);
    if (!std::isfinite(re[0]) || !std::isfinite(re[1])) return RC_INVALID;
    SquarePencil sp{};
    sp.lmax = std::fmax(re[0], re[1]);
    sp.lmin = std::fmin(re[0], re[1]);
    double sigma[2];
    for (int i = 0; i < 2; ++i) {
        const double l = i == 0 ? sp.lmax : sp.lmin;
        const double A = e[0] + l * f[0], B = e[1] + l * f[1], C = e[2] + l * f[2];
        double p = 0.0, q = 0.0;
        bs_long rc = RC_OK;
        BSdbroot2(A, B, C, &p, &q, &rc);
        if (rc != RC_OK) return rc;
        if (snap) {
            if (1.0 - p < 1e-15) {
                p = 1.0;
                q = 0.0;
            } else if (1.0 - q < 1e-15) {
                p = 0.0;
                q = 1.0;
            }
        }
        (i == 0 ? sp.p1 : sp.p2) = p;
        (i == 0 ? sp.q1 : sp.q2) = q;
        // With B^2 = 4AC the form equals (A + C)(q x - p y)^2 for unit (p, q), so A + C is the
        // weight of the square.
        sigma[i] = A + C;
    }
    // Example: e = (1, 0, 1), f = (1, 0, -1) give lmax 1, lmin -1, both sigma 2 and D = -2, hence
    // alpha = beta = delta = 1, gamma = -1.
    const double D = sp.lmin - sp.lmax;
    sp.alpha = -sp.lmax * sigma[1] / D;
    sp.beta = sp.lmin * sigma[0] / D;
    sp.gamma = sigma[1] / D;
    sp.delta = -sigma[0] / D;
    *out = sp;
    return RC_OK;
}

void pencil_homography(const SquarePencil &sp, double s, double factor, double *h, double *k,
                       double *scale) {
    double g[4] = {s * sp.p1, -s * sp.q1, sp.p2, -sp.q2};
    const double S = std::sqrt(std::fabs(g[3] * g[0] - g[1] * g[2]));
    for (double &v : g) v /= S;
    *k = sp.delta * sp.alpha / (sp.gamma * sp.beta);
    *scale = factor * S * S;
    // Negating the second row also flips the sign of the determinant; its magnitude stays 1.
    if (g[3] * g[0] < 0.0) {
        g[2] = -g[2];
        g[3] = -g[3];
    }
    for (int i = 0; i < 4; ++i) h[i] = g[i];
}

} // namespace bs
