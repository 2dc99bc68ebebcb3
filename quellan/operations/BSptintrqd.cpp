// Point test against the triangle R(s, t) = B + s (C - B + t (D - C)): from
// E + s F + s t G = 0 (E = B - A, F = C - B, G = D - C) the vector E is
// parallel to F + t G, which fixes t in one coordinate pair; s follows from
// one coordinate and the whole residual decides.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "quellan/operations/internal.hpp"
#include "quellan/operations/planes_quads.h"

using bs::P3;

extern "C" void BSptintrqd(const double *A, const double *B, const double *C, const double *D,
                           bs_short *inside, double *s, double *t, bs_long *rc) {
    *rc = RC_OK;
    if (!A || !B || !C || !D || !inside || !s || !t || !bs::finite3(A) || !bs::finite3(B) ||
        !bs::finite3(C) || !bs::finite3(D)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSptintrqd");
    }
    *inside = 0;
    const double p = BSparameters[BSTOLPAR_param_space_tol];
    const double dsq = BSparameters[BSTOLPAR_dist_sq_tol], zt = BSparameters[BSTOLPAR_zero_tol];
    const P3 E = bs::p3(B) - bs::p3(A), F = bs::p3(C) - bs::p3(B), G = bs::p3(D) - bs::p3(C);
    if (bs::dot3(E, E) < dsq) {
        *inside = 1, *s = 0.0, *t = 0.5;
        return;
    }
    static constexpr int kPairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    double tt = 0.0;
    bool have_t = false;
    for (const auto &pr : kPairs) {
        const int i = pr[0], j = pr[1];
        const double d = E[i] * G[j] - E[j] * G[i];
        if (std::fabs(d) < zt) continue;
        tt = -(E[i] * F[j] - E[j] * F[i]) / d;
        have_t = true;
        break;
    }
    if (!have_t || !(tt > -p && tt <= 1.0 + p)) return;
    tt = tt < 0.0 ? 0.0 : tt > 1.0 ? 1.0 : tt;
    double ss = 0.0;
    bool have_s = false;
    for (int k = 0; k < 3; ++k) {
        const double den = F[k] + tt * G[k];
        if (std::fabs(den) < zt) continue;
        ss = -E[k] / den;
        have_s = true;
        break;
    }
    if (!have_s || !(ss > -p && ss < 1.0 + p)) return;
    ss = ss < 0.0 ? 0.0 : ss > 1.0 ? 1.0 : ss;
    const P3 r = E + ss * F + (ss * tt) * G;
    if (bs::dot3(r, r) < dsq) *inside = 1, *s = ss, *t = tt;
}
