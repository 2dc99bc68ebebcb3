// Inversion of the bilinear quadrilateral S(u, v) = Q0 + u F + v G + u v H at
// a point X.  Two coordinates i, j eliminate v from E + u F + v (G + u H) = 0
// (E = Q0 - X), leaving a2 u^2 + a1 u + a0 = 0 (a linear equation when the
// u-edges are parallel, a2 = 0); each root in the parameter window gives v
// from one coordinate, and the root whose point meets X in all three
// coordinates within dist_tol is taken.  H = 0 is a parallelogram, solved by
// Cramer's rule.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_roots.h"
#include "quellan/operations/internal.hpp"
#include "quellan/operations/planes_quads.h"

using bs::P3;

namespace {

constexpr int kPairs[3][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}}; // i, j, remaining m

double clamp01(double x) { return x < 0.0 ? 0.0 : x > 1.0 ? 1.0 : x; }

} // namespace

extern "C" void BSptinquad(const double *X, const double *Q0, const double *Q1, const double *Q2,
                           const double *Q3, bs_short *inside, double *u, double *v, bs_long *rc) {
    *rc = RC_OK;
    if (!X || !Q0 || !Q1 || !Q2 || !Q3 || !inside || !u || !v || !bs::finite3(X) ||
        !bs::finite3(Q0) || !bs::finite3(Q1) || !bs::finite3(Q2) || !bs::finite3(Q3)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSptinquad");
    }
    *inside = 0;
    const double p = BSparameters[BSTOLPAR_param_space_tol];
    const double dist = BSparameters[BSTOLPAR_dist_tol], dsq = BSparameters[BSTOLPAR_dist_sq_tol];
    const double zt = BSparameters[BSTOLPAR_zero_tol];
    const P3 E = bs::p3(Q0) - bs::p3(X), F = bs::p3(Q1) - bs::p3(Q0), G = bs::p3(Q2) - bs::p3(Q0);
    const P3 H = bs::p3(Q3) - bs::p3(Q1) - bs::p3(Q2) + bs::p3(Q0);
    auto in_window = [p](double x) { return x > -p && x < 1.0 + p; };
    if (bs::dot3(E, E) < dsq) {
        *inside = 1, *u = 0.0, *v = 0.0;
        return;
    }
    auto residual_ok = [&](double uu, double vv) {
        const P3 r = E + uu * F + vv * G + (uu * vv) * H;
        return std::fabs(r[0]) < dist && std::fabs(r[1]) < dist && std::fabs(r[2]) < dist;
    };
    if (bs::dot3(H, H) > dsq) {
        // Pair by the quadratic coefficient; parallel u-edges leave a
        // linear equation, taken from the pair with the largest a1.
        int pick = -1, lin = -1;
        double best_a1 = 0.0;
        for (int k = 0; k < 3 && pick < 0; ++k) {
            const int i = kPairs[k][0], j = kPairs[k][1];
            if (std::fabs(F[i] * H[j] - F[j] * H[i]) >= zt) pick = k;
        }
        if (pick < 0)
            for (int k = 0; k < 3; ++k) {
                const int i = kPairs[k][0], j = kPairs[k][1];
                const double a1 = E[i] * H[j] - H[i] * E[j] + F[i] * G[j] - G[i] * F[j];
                if (std::fabs(a1) >= zt && std::fabs(a1) > best_a1)
                    best_a1 = std::fabs(a1), lin = k;
            }
        const int k = pick >= 0 ? pick : lin;
        if (k < 0) return;
        const int i = kPairs[k][0], j = kPairs[k][1];
        const double a2 = F[i] * H[j] - F[j] * H[i];
        const double a1 = E[i] * H[j] - H[i] * E[j] + F[i] * G[j] - G[i] * F[j];
        const double a0 = E[i] * G[j] - G[i] * E[j];
        double roots[2];
        bs_short count = 0;
        if (pick >= 0) {
            const bs_short degree = 2;
            const double coef[3] = {a0, a1, a2}, lo = -p, hi = 1.0 + p;
            if (!BSpoly3(rc, &degree, coef, &lo, &hi, &count, roots))
                return bs::trace(rc, "BSptinquad");
        } else {
            roots[0] = -a0 / a1;
            count = 1;
        }
        for (bs_short r = 0; r < count; ++r) {
            const double uu = roots[r];
            if (!in_window(uu)) continue;
            int c = i;
            double den = H[i] * uu + G[i];
            if (std::fabs(den) < dist) c = j, den = H[j] * uu + G[j];
            if (std::fabs(den) < dist) continue;
            const double vv = (-E[c] - F[c] * uu) / den;
            if (!in_window(vv) || !residual_ok(uu, vv)) continue;
            *inside = 1, *u = clamp01(uu), *v = clamp01(vv);
            return;
        }
        return;
    }
    for (const auto &pr : kPairs) {
        const int i = pr[0], j = pr[1], m = pr[2];
        const double d = F[i] * G[j] - F[j] * G[i];
        if (std::fabs(d) < zt) continue;
        double uu = (G[i] * E[j] - E[i] * G[j]) / d, vv = (E[i] * F[j] - F[i] * E[j]) / d;
        if (!in_window(uu) || !in_window(vv)) return;
        uu = clamp01(uu), vv = clamp01(vv);
        if (std::fabs(G[m] * vv + F[m] * uu + E[m]) < dist) *inside = 1, *u = uu, *v = vv;
        return;
    }
}
