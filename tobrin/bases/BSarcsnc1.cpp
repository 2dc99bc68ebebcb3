// Incomplete integral F(z | m) of a complex amplitude z = phi + i psi, up
// to the signs of its parts: F(phi + i psi | m) = F(lambda | m) +
// i F(mu | 1 - m), where cot^2 lambda is the positive root of a quadratic
// in the data of z (Abramowitz-Stegun 17.4.11), with the lines psi = 0,
// phi = 0 and phi = pi/2 apart; m < 0 and m > 1 by the transformations of
// the modulus.  m = 0 gives z itself and m = 1 the closed form
// atanh(sin z).  Meant for |Re z| <= pi/2 (BSarcsnc reduces the rest).
#include <cmath>
#include <complex>

#include "outside/varsell/vs_complex.h"
#include "outside/varsell/vs_roots.h"
#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/elliptic_kernels.hpp"

namespace {

constexpr double kThreshold = 1e-14;

bs_long arcsn_complex(double m, double mc, const double *z, double *u) {
    using bs::elliptic_f;
    using bs::kEllHalfPi;
    if (z[0] < 0.0) {
        const double nz[2] = {-z[0], -z[1]};
        const bs_long code = arcsn_complex(m, mc, nz, u);
        u[0] = -u[0];
        u[1] = -u[1];
        return code;
    }
    if (m < 0.0) {
        const double m1 = -m / (1.0 - m), mc1 = 1.0 / (1.0 - m);
        double k1 = 0.0;
        bs_long code = elliptic_f(mc1, kEllHalfPi, &k1);
        if (code != RC_OK) return code;
        const double z1[2] = {kEllHalfPi - z[0], -z[1]};
        double u1[2];
        code = arcsn_complex(m1, mc1, z1, u1);
        if (code != RC_OK) return code;
        const double r = std::sqrt(mc);
        u[0] = (k1 - u1[0]) / r;
        u[1] = -u1[1] / r;
        return RC_OK;
    }
    if (m > 1.0) {
        const double r = std::sqrt(m);
        double s[2], z1[2], u1[2];
        BSsinc(z[0], z[1], &s[0], &s[1]);
        BSarcsinc(r * s[0], r * s[1], &z1[0], &z1[1]);
        const bs_long code = arcsn_complex(1.0 / m, -mc / m, z1, u1);
        if (code != RC_OK) return code;
        u[0] = u1[0] / r;
        u[1] = u1[1] / r;
        return RC_OK;
    }
    if (m == 0.0) {
        u[0] = z[0];
        u[1] = z[1];
        return RC_OK;
    }
    if (m == 1.0) {
        const std::complex<double> w = std::atanh(std::sin(std::complex<double>(z[0], z[1])));
        u[0] = w.real();
        u[1] = w.imag();
        return RC_OK;
    }
    if (std::fabs(z[1]) < kThreshold) {
        u[1] = 0.0;
        return elliptic_f(mc, z[0], &u[0]);
    }
    if (std::fabs(z[0]) < kThreshold) {
        u[0] = 0.0;
        return elliptic_f(m, std::atan(std::sinh(z[1])), &u[1]);
    }
    double lambda, mu;
    if (std::fabs(z[0] - kEllHalfPi) < kThreshold) {
        const double sh = std::sinh(z[1]);
        double q = m * sh * sh - mc;
        if (std::fabs(q) / mc < kThreshold) q = 0.0;
        if (q > 0.0) {
            lambda = std::atan(std::sqrt(1.0 / q));
            mu = kEllHalfPi;
        } else if (q < 0.0) {
            lambda = kEllHalfPi;
            mu = std::atan(std::sqrt((-(1.0 - m) / q - 1.0) / m));
        } else {
            lambda = mu = kEllHalfPi;
        }
    } else {
        const double c = std::cos(z[0]), s = std::sin(z[0]), sh = std::sinh(z[1]);
        const double coef[3] = {-(1.0 - m) * c * c, -(m * sh * sh + c * c - (1.0 - m) * s * s),
                                s * s};
        double re[2] = {0.0, 0.0}, im[2] = {1.0, 1.0};
        bs_short deg = 2;
        bs_long code = RC_OK;
        if (!BSrpoly(&code, coef, &deg, re, im)) return code != RC_OK ? code : RC_FAILED;
        if (code != RC_OK) return code;
        if (deg != 2 || im[0] != 0.0 || im[1] != 0.0 || !(re[0] < 0.0 || re[1] < 0.0))
            return RC_FAILED;
        const double x = re[0] > 0.0 ? re[0] : re[1];
        lambda = x == 0.0 ? kEllHalfPi : std::atan(std::sqrt(1.0 / x));
        const double t = std::tan(z[0]);
        mu = std::atan(std::sqrt((t * t * x - 1.0) / m));
    }
    bs_long code = elliptic_f(mc, lambda, &u[0]);
    if (code == RC_OK) code = elliptic_f(m, mu, &u[1]);
    return code;
}

} // namespace

extern "C" void BSarcsnc1(double m, double mc, const double z[2], double u[2], bs_long *rc) {
    *rc = RC_OK;
    if (!z || !u || !std::isfinite(m) || !std::isfinite(mc) || !std::isfinite(z[0]) ||
        !std::isfinite(z[1])) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSarcsnc1");
    }
    double v[2];
    *rc = arcsn_complex(m, mc, z, v);
    if (*rc != RC_OK) return bs::trace(rc, "BSarcsnc1");
    u[0] = v[0];
    u[1] = v[1];
}
