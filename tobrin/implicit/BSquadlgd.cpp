// Tabulation of the wanted arc of a cylinder's intersection curve
// w^2 = D(t) and the poles of the point near the arc: the point is infinite
// where 1 + t^2 = 0 on both sheets, so the poles are the elliptic arguments
// of the image x = E(i) of t = i, mirrored (the other sheet) and
// conjugated (t = -i).
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_complex.h"
#include "tobrin/bases/elliptic.h"
#include "tobrin/implicit/internal.hpp"
#include "tobrin/implicit/quadric_fits.hpp"
#include "tobrin/implicit/quadric_intersections.h"

namespace {

constexpr double kCylinderWindow = 1.251;

} // namespace

extern "C" void BSquadlgd(const double *D, double s0, double w0, double s1, double w1, double s2,
                          double w2, bs_long n, double *parameters, double *roots, bs_long *k,
                          double *pole_re, double *pole_im, bs_long *rc) {
    *rc = RC_OK;
    if (!D || !parameters || !roots || !k || !pole_re || !pole_im) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSquadlgd");
    }
    *k = 0;
    double E[4], m = 0, S = 0, Y = 0, Z = 0;
    bs_long kind = 0;
    BSukelltab(D, s0, w0, s1, w1, s2, w2, n, E, &m, &S, &kind, &Y, &Z, parameters, roots, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSquadlgd");
    const double d2 = E[2] * E[2] + E[3] * E[3];
    // This is the complex quotient (E[0] i + E[1]) / (E[2] i + E[3]), stored as real and imaginary
    // part. For E = {1, 0, 0, 1} it gives x = (0, 1), that is i itself.
    const double x[2] = {(E[1] * E[3] + E[0] * E[2]) / d2, (E[0] * E[3] - E[1] * E[2]) / d2};
    double P[bs::kQuadricPoleTable], R[bs::kQuadricPoleTable], phi[2], a[2];
    bs_long count = 4;
    if (kind != 0) {
        BSarcsinc(x[0], x[1], &phi[0], &phi[1]);
        // The integral starts at -pi / 2, so a is zero when the arcsine of x is -pi / 2, and p
        // measures the offset from there in units of K1.
        const double from[2] = {-bs::kPi / 2, 0.0};
        BSintgphic(from, phi, m, a, rc);
        double K1 = 0, K2 = 0;
        // For the negative m of kind 2 both q2 and q1 lie between 0 and 1; m = -1 gives 0.5 for
        // each. The factor sqrt(q2) then scales both results back to the periods that belong to m.
        const double q2 = 1 / (1 - m), q1 = -m / (1 - m);
        if (*rc == RC_OK && kind == 2) {
            BSpi1km(q2, &K1, rc);
            if (*rc == RC_OK) BSpi1km(q1, &K2, rc);
            K1 *= std::sqrt(q2), K2 *= std::sqrt(q2);
        } else if (*rc == RC_OK) {
            BSpi1km(1 - m, &K1, rc);
        }
        if (*rc != RC_OK) return bs::trace(rc, "BSquadlgd");
        const double p = a[0] / K1, r = a[1] / K1;
        const double base[4][2] = {{p, r}, {p, -r}, {-p, r}, {-p, -r}};
        for (int i = 0; i < 4; ++i) P[i] = base[i][0], R[i] = base[i][1];
        if (kind == 2) {
            // The first four poles are rewritten with |p|, which gives the same set, and the
            // shifted copies follow in places 4 to 7. With c = 0.25, r = 0.4 and K2 / K1 = 1 the
            // copies have real parts 0.75 and -0.75 and imaginary parts 0.6 and -0.6.
            const double c = std::fabs(p), u = K2 / K1 - std::fabs(r);
            const double more[4][2] = {{c, r}, {c, -r}, {-c, r}, {-c, -r}};
            const double far[4][2] = {{1 - c, u}, {1 - c, -u}, {c - 1, u}, {c - 1, -u}};
            for (int i = 0; i < 4; ++i) {
                P[i] = more[i][0], R[i] = more[i][1];
                P[4 + i] = far[i][0], R[4 + i] = far[i][1];
            }
            count = 8;
        }
    } else {
        BSarctanc(x[0], x[1], &phi[0], &phi[1], rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSquadlgd");
        const double zero[2] = {0.0, 0.0};
        BSintgphic(zero, phi, 1 - m, a, rc);
        double K1 = 0, K2 = 0;
        if (*rc == RC_OK) BSpi1km(m, &K1, rc);
        if (*rc == RC_OK) BSpi1km(1 - m, &K2, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSquadlgd");
        // Here the mirrored pair at -p has its own height r2, measured back from K2. With K1 = 2,
        // K2 = 3 and a = (0.5, 1), the pair at 0.5 has heights 1 and -1 and the pair at -0.5 has
        // heights 2 and -2.
        const double p = 2 * a[0] / K1, r = 2 * a[1] / K1, r2 = 2 * (K2 - std::fabs(a[1])) / K1;
        const double base[4][2] = {{p, r}, {p, -r}, {-p, r2}, {-p, -r2}};
        for (int i = 0; i < 4; ++i) P[i] = base[i][0], R[i] = base[i][1];
    }
    bs::window_poles(count, P, R, Y, Z, kCylinderWindow, k, pole_re, pole_im, rc);
    bs::trace(rc, "BSquadlgd");
}
