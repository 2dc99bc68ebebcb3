// Tabulation of the wanted arc of a cone's intersection curve w^2 = D(t) at
// the Gauss-Legendre nodes of the normalised elliptic argument, and the
// poles of the point near the arc in the fit variable.  With two real roots
// of D the parameter of the normal form is negative and the period lattice
// rhombic: each pole has a second copy shifted by the half period
// (1, K2 / K1) of the lattice.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/elliptic.h"
#include "tobrin/implicit/quadric_fits.hpp"
#include "tobrin/implicit/quadric_intersections.h"

namespace {

// Real offsets below this (normalised argument) keep a pole in the list.
constexpr double kConeWindow = 1.25;

} // namespace

extern "C" void BSquadcon(const double *A, const double *B, const double *D, double s0, double w0,
                          double s1, double w1, double s2, double w2, bs_long n, double *parameters,
                          double *roots, bs_long *k, double *pole_re, double *pole_im,
                          bs_long *rc) {
    *rc = RC_OK;
    if (!A || !B || !D || !parameters || !roots || !k || !pole_re || !pole_im) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSquadcon");
    }
    *k = 0;
    double E[4], m = 0, S = 0, Y = 0, Z = 0;
    bs_long kind = 0;
    BSukelltab(D, s0, w0, s1, w1, s2, w2, n, E, &m, &S, &kind, &Y, &Z, parameters, roots, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSquadcon");
    double P[bs::kQuadricPoleTable], R[bs::kQuadricPoleTable];
    BSdenconqs1(A, B, m, E, S, kind, P, R, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSquadcon");
    bs_long count = 4;
    if (kind == 2) {
        const double q2 = 1 / (1 - m), q1 = -m / (1 - m);
        double K1 = 0, K2 = 0;
        BSpi1km(q2, &K1, rc);
        if (*rc == RC_OK) BSpi1km(q1, &K2, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSquadcon");
        K1 *= std::sqrt(q2), K2 *= std::sqrt(q2);
        // The copy of the pole p + i R one half period (1, K2 / K1) towards
        // the arc, on the same sheet: p - 1 or p + 1, imaginary part
        // K2 / K1 - |R| of its own pair.
        for (int r = 0; r < 2; ++r) {
            const double p = P[2 * r], u = K2 / K1 - std::fabs(R[2 * r]);
            P[4 + 2 * r] = P[5 + 2 * r] = p > 0 ? p - 1 : p + 1;
            R[4 + 2 * r] = u;
            R[5 + 2 * r] = -u;
        }
        count = 8;
    }
    bs::window_poles(count, P, R, Y, Z, kConeWindow, k, pole_re, pole_im, rc);
    bs::trace(rc, "BSquadcon");
}
