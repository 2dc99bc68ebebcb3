// Exact piece of a cylinder-quadric intersection with a double point at the
// rotated circle parameter s3: w^2 = D(t) = (t - s3)^2 q(t) with q quadratic
// is rational.  q = rho^2 - g^2 (t - c)^2 gives t = c + kappa sin(theta)
// (elliptic case), q = g^2 (t - c)^2 + rho^2 gives t = c + kappa tan(theta)
// (hyperbolic case); the height and the circle then become rational in
// u = tan(phi / 2), theta = mid + phi, a quartic in the power basis.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "common/bs_math.hpp"
#include "tobrin/bases/polynomial_arithmetic.h"
#include "tobrin/implicit/quadric_frames.h"
#include "tobrin/implicit/quadric_intersections.h"

namespace {

using bs::kPi;

} // namespace

extern "C" void BSintcylqs0(double r, const double *Q, double s0, double z0, double s1, double z1,
                            double s2, double z2, double s3, double *result, bs_long *rc) {
    *rc = RC_OK;
    if (!Q || !result || s3 == DBL_MAX || !std::isfinite(s3)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSintcylqs0");
    }
    if (s3 == s1) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSintcylqs0");
    }
    double A, B[3], C[5], D[5];
    BSintcyplyn(r, Q, &A, B, C, D);
    double q[5] = {0, 0, 0, 0, 0}, rem[2];
    const double divisor[3] = {s3 * s3, -2.0 * s3, 1.0};
    if (std::fabs(s3) > 3.0)
        BSdivcangeo(4, D, 2, divisor, q, rc);
    else
        BSdivpolyn(4, D, 2, divisor, q, rem, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSintcylqs0");
    const double disc = q[1] * q[1] - 4 * q[0] * q[2];
    const double qscale = std::fabs(q[0]) + std::fabs(q[1]) + std::fabs(q[2]);
    // A vanishing q2 or disc leaves no conic of the two kinds (q is then a
    // square or linear: a second double point); the rows would be zero.
    constexpr double kDegenerate = 1e-12;
    if (A == 0.0 || !(std::fabs(q[2]) > kDegenerate * qscale) ||
        !(std::fabs(disc) > kDegenerate * qscale * qscale) || (q[2] > 0) == (disc > 0)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSintcylqs0");
    }
    const bool hyperbolic = q[2] > 0;
    const double rho = std::sqrt(std::fabs(disc) / (4 * std::fabs(q[2])));
    const double c = -q[1] / (2 * q[2]), g = std::sqrt(std::fabs(q[2])), kappa = rho / g;
    const double Bc = B[2] * c * c + B[1] * c + B[0], dBc = 2 * B[2] * c + B[1];
    const double h = 1.0 / (2 * A);
    double e[5];
    e[0] = -Bc * h;
    e[4] = (c - s3) * rho * h;
    if (hyperbolic) {
        e[1] = rho * kappa * h;
        e[2] = (Bc - B[2] * kappa * kappa) * h;
        e[3] = -kappa * dBc * h;
    } else {
        e[1] = -kappa * dBc * h;
        e[2] = -B[2] * kappa * kappa * h;
        e[3] = rho * kappa * h;
    }
    // Angles of the guide points on their conic.
    const double s[3] = {s0, s1, s2}, z[3] = {z0, z1, z2};
    double theta[3];
    for (int i = 0; i < 3; ++i) {
        const double chi = (s[i] - c) * g;
        double psi = DBL_MAX;
        if (s[i] != s3 && s[i] != DBL_MAX) {
            const double zeta = (1 + s[i] * s[i]) * z[i];
            psi = (2 * A * zeta + B[0] + B[1] * s[i] + B[2] * s[i] * s[i]) / (s[i] - s3);
        }
        if (hyperbolic) {
            // sqrt(q) = rho / cos(theta): its sign picks the half of the circle.
            const double sg = psi < 0 ? -1.0 : 1.0;
            BScircleang(sg * rho, sg * chi, &theta[i]);
        } else if (s[i] == s3 && i != 1) {
            theta[i] = std::asin(std::fmax(-1.0, std::fmin(1.0, chi / rho)));
        } else {
            BScircleang(psi, chi, &theta[i]);
        }
        if (s[i] == DBL_MAX && A * z[i] < 0) theta[i] = -theta[i];
    }
    const bool start_at = s0 == s3, end_at = s2 == s3;
    if (start_at && end_at) {
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BSintcylqs0");
    }
    double mid = 0, half = 0;
    BSfndtmid(theta[0], theta[1], theta[2], 2 * kPi, &mid, &half);
    if (start_at || end_at) {
        double t2[3] = {theta[0], theta[1], theta[2]};
        const int k = start_at ? 0 : 2;
        t2[k] = kPi - t2[k];
        double mid2 = 0, half2 = 0;
        BSfndtmid(t2[0], t2[1], t2[2], 2 * kPi, &mid2, &half2);
        if (std::fabs(half) > std::fabs(half2)) mid = mid2, half = half2;
    }
    const bool closed = s2 == s0 && z2 == z0;
    if (closed) mid -= kPi / 2;
    const double sg = std::sin(mid), gm = std::cos(mid);
    double N[3], W[3];
    if (hyperbolic) {
        N[0] = gm * c + sg * kappa, N[1] = 2 * (gm * kappa - sg * c), N[2] = -(gm * c + sg * kappa);
        W[0] = gm, W[1] = -2 * sg, W[2] = -gm;
    } else {
        N[0] = c + sg * kappa, N[1] = 2 * gm * kappa, N[2] = c - sg * kappa;
        W[0] = 1, W[1] = 0, W[2] = 1;
    }
    const double a0 = e[2] * sg * sg + e[3] * gm * sg + e[0];
    const double a1 = e[1] * gm - e[4] * sg, a2 = e[4] * gm + e[1] * sg;
    const double a3 = e[2] * gm * gm - e[2] * sg * sg - 2 * e[3] * gm * sg;
    const double a4 = 2 * e[2] * gm * sg + e[3] * gm * gm - e[3] * sg * sg;
    double Z[5] = {a2 + a0, 2 * (a4 + a1), 4 * a3 + 2 * a0, 2 * (a1 - a4), a0 - a2};
    if (!closed) {
        const double tau = std::tan(half / 2);
        double p = 1;
        for (int k = 1; k < 5; ++k) {
            p *= tau;
            if (k < 3) N[k] *= p, W[k] *= p;
            Z[k] *= p;
        }
    }
    double N2[5], W2[5], NW[5];
    BSpolymult(N, 2, N, 2, N2, rc);
    if (*rc == RC_OK) BSpolymult(W, 2, W, 2, W2, rc);
    if (*rc == RC_OK) BSpolymult(N, 2, W, 2, NW, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSintcylqs0");
    for (int k = 0; k < 5; ++k) {
        result[k] = r * (W2[k] - N2[k]);
        result[5 + k] = 2 * r * NW[k];
        result[10 + k] = Z[k];
        result[15 + k] = N2[k] + W2[k];
    }
}
