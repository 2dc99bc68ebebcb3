// Complex parameters of the poles (x infinite at the normal-form value
// rho = h0 / h2) of the parametrisation u = sn(2K (|t| - 1/2) | m): real
// ones for |rho| <= 1, otherwise on the lines Re t = -1, 0 or +-s with
// imaginary parts from the complementary integrals (reciprocal modulus for
// m < 0, the imaginary half-period for |rho| >= 1/sqrt(m)) or, between 1
// and 1/sqrt(m), from an 80-node quadrature with the end singularities
// removed by a sine substitution.
#include <cmath>

#include "outside/varsell/vs_gauss.h"
#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/elliptic_kernels.hpp"

extern "C" void BSpolell2o4(const double h[4], double m, bs_long *count, double re[4], double im[4],
                            bs_long *rc) {
    *rc = RC_OK;
    constexpr bs_long kNodes = 80;
    constexpr double kSnap = 1e-14;
    if (!h || !count || !re || !im || !std::isfinite(m) || !std::isfinite(h[0]) ||
        !std::isfinite(h[2]) || (h[0] == 0.0 && h[2] == 0.0)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSpolell2o4");
    }
    const double rho = h[0] / h[2];
    const double half = bs::kEllHalfPi;
    double P = 0.0; // 2 K(m)
    BSpi1km(1.0 - m, &P, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSpolell2o4");
    if (rho >= -1.0 && rho <= 1.0) {
        double f = 0.0;
        BSintgphikm(-half, std::asin(rho), m, &f, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSpolell2o4");
        const double s = f / P;
        *count = 2;
        re[0] = s;
        re[1] = -s;
        im[0] = im[1] = 0.0;
        return;
    }
    const double r = std::fabs(rho);
    if (m < 0.0) {
        double f = 0.0, g = 0.0;
        BSintgphikm(std::asin(1.0 / r), half, 1.0 / m, &f, rc);
        if (*rc == RC_OK) BSpi1km(1.0 - 1.0 / m, &g, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSpolell2o4");
        const double scale = std::sqrt(-m) * P;
        f /= scale;
        g /= scale;
        const double a = rho > 1.0 ? f : g - f, b = rho > 1.0 ? g - f : f;
        *count = 4;
        re[0] = re[1] = -1.0;
        re[2] = re[3] = 0.0;
        im[0] = a;
        im[1] = -a;
        im[2] = b;
        im[3] = -b;
        return;
    }
    const double k = std::sqrt(m);
    if (r >= 1.0 / k) {
        double f = 0.0, q = 0.0;
        BSintgphikm(std::asin(1.0 / (r * k)), half, m, &f, rc);
        if (*rc == RC_OK) BSpi1km(m, &q, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSpolell2o4");
        const double s = rho > 0.0 ? 1.0 - f / P : f / P;
        const double iq = q / (2.0 * P);
        *count = 4;
        re[0] = re[1] = -s;
        re[2] = re[3] = s;
        im[0] = -iq;
        im[1] = iq;
        im[2] = -iq;
        im[3] = iq;
        return;
    }
    const double c = (k + 1.0) / 2.0, d = (1.0 - k) / 2.0;
    double z = (1.0 / r - c) / d;
    if (z - 1.0 > 0.0 && z - 1.0 < kSnap) z = 1.0;
    if (z + 1.0 < 0.0 && z + 1.0 > -kSnap) z = -1.0;
    const double beta = std::asin(z);
    bs::ScratchArray<double> f(kNodes, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSpolell2o4");
    const double *x = nullptr;
    BSextrtlgd(kNodes, &x, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSpolell2o4");
    for (bs_long i = 0; i < kNodes; ++i) {
        const double phi = (half - beta) * x[i] / 2.0 + (beta + half) / 2.0;
        const double s = d * std::sin(phi) + c;
        f[i] = std::cos(phi) / std::sqrt((1.0 - s * s) * (s * s - m));
    }
    double sum = 0.0;
    BSintegval(kNodes, f.data(), &sum, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSpolell2o4");
    const double I = (half - beta) * sum * d / (2.0 * P);
    *count = 2;
    im[0] = I;
    im[1] = -I;
    re[0] = re[1] = rho < -1.0 ? 0.0 : -1.0;
}
