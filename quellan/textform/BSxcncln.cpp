// Conic on the line X(t) = P + t (Q - P): V(X(t)) is the quadratic
// c0 + c1 t + c2 t^2 with c0 = V(P), c1 = G - 2 V(P), c2 = V(P) - G + V(Q),
// G twice the polar form of P and Q; its real roots are the intersections.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_roots.h"
#include "quellan/textform/conics.h"

namespace {

// Intersects a conic with the unbounded line through P and Q by solving a quadratic in the line
// parameter. Two end points already on the conic are settled by a midpoint test, a vanishing
// square term leaves a linear equation, and the rest goes to BSrpoly. A count of -1 means the line
// lies on the conic within value_tol.
constexpr double kTinyCoefficient = 1.401298464324817e-45;

// B, D and E are half coefficients, since value doubles their terms: 2xy is stored as B = 1.
struct Conic {
    double A, B, C, D, E, F;
    double value(double x, double y) const {
        return A * x * x + 2 * B * x * y + C * y * y + 2 * D * x + 2 * E * y + F;
    }
};

void point_at(const double *P, const double *Q, double t, double *X) {
    X[0] = P[0] + t * (Q[0] - P[0]);
    X[1] = P[1] + t * (Q[1] - P[1]);
    X[2] = 0.0;
}

} // namespace

extern "C" void BSxcncln(double A, double B, double C, double D, double E, double F,
                         const double *P, const double *Q, double value_tol, bs_long *num_int,
                         bs_short *tangency, double *int1, double *int2, bs_long *rc) {
    *rc = RC_OK;
    const double coef[7] = {A, B, C, D, E, F, value_tol};
    bool finite = P && Q && num_int && tangency && int1 && int2;
    for (int i = 0; finite && i < 7; ++i) finite = std::isfinite(coef[i]);
    finite = finite && std::isfinite(P[0]) && std::isfinite(P[1]) && std::isfinite(Q[0]) &&
             std::isfinite(Q[1]);
    if (!finite) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSxcncln");
    }
    const Conic k{A, B, C, D, E, F};
    *num_int = 0;
    *tangency = 0;
    const double v0 = k.value(P[0], P[1]), v1 = k.value(Q[0], Q[1]);
    // A quadratic with zeros at t = 0, 0.5 and 1 vanishes everywhere, so the midpoint separates a
    // contained line from a chord.
    if (std::fabs(v0) < value_tol && std::fabs(v1) < value_tol) {
        const double mx = 0.5 * (P[0] + Q[0]), my = 0.5 * (P[1] + Q[1]);
        if (std::fabs(k.value(mx, my)) < value_tol) {
            *num_int = -1;
        } else {
            *num_int = 2;
            point_at(P, Q, 0.0, int1);
            point_at(P, Q, 1.0, int2);
        }
        return;
    }
    const double G = 2 * (A * P[0] * Q[0] + B * (P[0] * Q[1] + Q[0] * P[1]) + C * P[1] * Q[1] +
                          D * (P[0] + Q[0]) + E * (P[1] + Q[1]) + F);
    // For the unit circle with P = (0, 0) and Q = (2, 0), v0 = -1, v1 = 3 and G = -2 give -1 + 4
    // t^2, so t = +-0.5 and the points are (+-1, 0).
    const double c[3] = {v0, G - 2 * v0, v0 - G + v1};
    if (std::fabs(c[2]) < kTinyCoefficient) {
        if (std::fabs(c[1]) > kTinyCoefficient) {
            *num_int = 1;
            point_at(P, Q, -c[0] / c[1], int1);
        }
        return;
    }
    bs_short degree = 2;
    double re[2] = {0, 0}, im[2] = {0, 0};
    BSrpoly(rc, c, &degree, re, im);
    if (*rc == RC_FAILED) { // no roots
        *rc = RC_OK;
        return;
    }
    if (*rc != RC_OK) return bs::trace(rc, "BSxcncln");
    // Complex roots of a real quadratic come as a conjugate pair, so the first imaginary part is
    // enough to detect a miss.
    if (degree < 2 || im[0] != 0.0) return;
    point_at(P, Q, re[0], int1);
    point_at(P, Q, re[1], int2);
    // Comparing points rather than parameters keeps the tolerance a true distance, whatever the
    // spacing of P and Q.
    if (std::hypot(int1[0] - int2[0], int1[1] - int2[1]) < BSparameters[BSTOLPAR_dist_tol]) {
        *num_int = 1;
        *tangency = 1;
        int1[0] = 0.5 * (int1[0] + int2[0]);
        int1[1] = 0.5 * (int1[1] + int2[1]);
    } else {
        *num_int = 2;
    }
}
