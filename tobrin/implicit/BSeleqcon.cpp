// Conic of the quadratic part of a 3 x 3 Legendre array: the power form
// a u^2 + 2b uv + c v^2 + d u + e v + f, its kind from the determinant of
// the quadratic form, and centre and axes from its eigen-decomposition.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/implicit/conic_genus_branches.h"
#include "tobrin/implicit/internal.hpp"

namespace {

// Unit eigenvector of [[a, b], [b, c]] for the eigenvalue l, from the longer
// of the two row candidates.
void eigenvector(double a, double b, double c, double l, double *e) {
    const double La = std::sqrt((a - l) * (a - l) + b * b);
    const double Lc = std::sqrt((c - l) * (c - l) + b * b);
    if (Lc < La) {
        e[0] = -b / La;
        e[1] = (a - l) / La;
    } else {
        e[0] = (c - l) / Lc;
        e[1] = -b / Lc;
    }
}

} // namespace

extern "C" void BSeleqcon(const double *L, double tol, bs_long *kind, double *centre,
                          double *axis_a, double *axis_b, bs_long *rc) {
    if (!rc) return;
    *rc = RC_OK;
    if (!L || !kind || !centre || !axis_a || !axis_b || !std::isfinite(tol)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSeleqcon");
    }
    for (int i = 0; i < 9; ++i)
        if (!std::isfinite(L[i])) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSeleqcon");
        }
    // Legendre P_2(x) = 1.5 x^2 - 0.5.
    const double a = 1.5 * L[2], b = 0.5 * L[4], c = 1.5 * L[6];
    const double d = L[1], e = L[3], f = L[0] - 0.5 * L[2] - 0.5 * L[6];
    const double quad = std::fabs(a) + std::fabs(b) + std::fabs(c);
    if (quad + std::fabs(d) + std::fabs(e) < tol) {
        *rc = RC_FAILED;
        return bs::trace(rc, "BSeleqcon");
    }
    if (quad < tol) { // the line d u + e v + f = 0
        *kind = CONIC_PARABOLA;
        if (std::fabs(d) > std::fabs(e)) {
            centre[0] = -f / d;
            centre[1] = 0.0;
        } else {
            centre[0] = 0.0;
            centre[1] = -f / e;
        }
        axis_a[0] = -e;
        axis_a[1] = d;
        axis_b[0] = axis_b[1] = 0.0;
        return;
    }
    const double det = a * c - b * b;
    const double T = tol * (std::fabs(a) + std::fabs(c) + 2.0 * std::fabs(b));
    const bs_long k = det > T ? CONIC_ELLIPSE : (det < -T ? CONIC_HYPERBOLA : CONIC_PARABOLA);

    double l1, l2, e1[2], e2[2];
    const double q = 4.0 * b * b + a * a + c * c - 2.0 * a * c;
    if (std::sqrt(std::fabs(q)) < tol) {
        l1 = a;
        l2 = c;
        e1[0] = 1.0, e1[1] = 0.0;
        e2[0] = 0.0, e2[1] = 1.0;
    } else {
        const double sq = std::sqrt(std::fabs(q));
        l1 = 0.5 * (a + c + sq);
        l2 = 0.5 * (a + c - sq);
        if (k == CONIC_PARABOLA && std::fabs(l1) < std::fabs(l2)) std::swap(l1, l2);
        eigenvector(a, b, c, l1, e1);
        eigenvector(a, b, c, l2, e2);
    }
    const double D1 = d * e1[0] + e * e1[1], D2 = d * e2[0] + e * e2[1];
    // A parabola without linear term across its axis (a double line or two
    // parallel lines) and a centre with a zero eigenvalue have no parametric
    // form here.
    const double scale = quad + std::fabs(d) + std::fabs(e) + std::fabs(f);
    if (l1 == 0.0 || (k == CONIC_PARABOLA ? std::fabs(D2) <= bs::kUvCoincide * scale : l2 == 0.0)) {
        *rc = RC_FAILED;
        return bs::trace(rc, "BSeleqcon");
    }
    const double s1 = -D1 / (2.0 * l1);
    const double s2 = k == CONIC_PARABOLA ? (l1 * s1 * s1 - f) / D2 : -D2 / (2.0 * l2);
    const double C[2] = {s1 * e1[0] + s2 * e2[0], s1 * e1[1] + s2 * e2[1]};
    const double g =
        -(2.0 * b * C[0] * C[1] + c * C[1] * C[1] + a * C[0] * C[0] + e * C[1] + d * C[0] + f);
    if (k != CONIC_PARABOLA && std::fabs(g) <= bs::kUvCoincide * scale) {
        // Two crossing lines (or a single point): both axes would vanish.
        *rc = RC_FAILED;
        return bs::trace(rc, "BSeleqcon");
    }
    *kind = k;
    centre[0] = C[0];
    centre[1] = C[1];
    if (k == CONIC_PARABOLA) {
        axis_a[0] = e1[0];
        axis_a[1] = e1[1];
        axis_b[0] = -(l1 / D2) * e2[0];
        axis_b[1] = -(l1 / D2) * e2[1];
    } else if (k == CONIC_ELLIPSE || g >= 0.0) {
        const double r1 = std::sqrt(std::fabs(g / l1)), r2 = std::sqrt(std::fabs(g / l2));
        axis_a[0] = r1 * e1[0], axis_a[1] = r1 * e1[1];
        axis_b[0] = r2 * e2[0], axis_b[1] = r2 * e2[1];
    } else {
        const double r1 = std::sqrt(std::fabs(g / l2)), r2 = std::sqrt(std::fabs(g / l1));
        axis_a[0] = r1 * e2[0], axis_a[1] = r1 * e2[1];
        axis_b[0] = r2 * e1[0], axis_b[1] = r2 * e1[1];
    }
}
