// Node values sin phi(t) at the Gauss-Legendre nodes for a radicand of
// degree 1 or 2: P(s) = P0 (1 - a s - b s^2) is brought by a homography
// s = (alpha + w beta) / (1 + w) to the form of the normalised sine
// amplitude, so that the values come from sn(2K (|t - s0| - 1/2) | m) at
// once (BSellipkmc); degree 3 and above go to the Newton inversion.
#include <cmath>

#include "outside/varsell/vs_gauss.h"
#include "outside/varsell/vs_legendre.h"
#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/elliptic_kernels.hpp"

// Computes the upper half of the node values and mirrors it, which is why n must be even. The
// truncated degree picks the route: a radicand without linear term goes straight to BSellipkmc
// with modulus b, otherwise the homography is built, its phase s found by quadrature, and the sn
// values mapped back in place.
extern "C" void BSbclellipc(bs_long degree, const double *P, bs_long n, double period, double *out,
                            bs_long *rc) {
    *rc = RC_OK;
    constexpr double kTrunc = 1e-14;
    if (degree < 0 || !P || !out || n < 2 || n % 2 != 0 || !std::isfinite(period)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSbclellipc");
    }
    bs_long d = 0;
    BStrunclgd(degree, P, kTrunc, &d);
    if (d < 1) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSbclellipc");
    }
    // BSbclelliph accepts n = 80 only, so any other n ends in RC_INVALID on this route.
    if (d >= 3) {
        BSbclelliph(d, P, n, period, out, rc);
        return bs::trace(rc, "BSbclellipc");
    }
    double a = -P[1] / P[0];
    const double b = d >= 2 ? -P[2] / P[0] : 0.0;
    if (std::fabs(a) <= kTrunc) a = 0.0;
    const bs_long h = n / 2;
    bs::ScratchArray<double> xs((size_t)h, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSbclellipc");
    const double *x = nullptr;
    BSextrtlgd(n, &x, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSbclellipc");
    if (a == 0.0) {
        for (bs_long i = 0; i < h; ++i) xs[i] = x[h + i];
        BSellipkmc(h, xs.data(), b, out + h, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSbclellipc");
        for (bs_long i = 0; i < h; ++i) out[i] = out[n - 1 - i];
        return;
    }
    // D equals 16 P(1) P(-1) / P0^2, so a negative D means that P changes sign between -1 and 1.
    // For a = 0.5, b = 0 it is 16 * 0.5 * 1.5 = 12.
    const double D = 16.0 * ((b + 1.0) * (b + 1.0) - (a * a + 4.0 * b));
    if (D < 0.0) {
        *rc = RC_FAILED;
        return bs::trace(rc, "BSbclellipc");
    }
    const double g = a * a + 4.0 * b;
    double mu1, mu2;
    // mu1 and mu2 solve g mu^2 + 4 (b + 1) mu + 4 = 0. The root whose numerator adds terms of
    // equal sign comes first, the other from the product 4 / g, which avoids cancellation.
    if (b + 1.0 < 0.0) {
        mu1 = (-4.0 * (b + 1.0) + std::sqrt(D)) / (2.0 * g);
        mu2 = 4.0 / (g * mu1);
    } else {
        mu2 = (-4.0 * (b + 1.0) - std::sqrt(D)) / (2.0 * g);
        mu1 = 4.0 / (g * mu2);
    }
    const double e = -(b * mu1 + 1.0), f = a * a * mu2 * mu2 / (4.0 * (mu2 + 1.0));
    const double alpha = -a * mu1 / (2.0 * (b * mu1 + 1.0)), beta = a * mu2 / (2.0 * f);
    const double E = mu1 - mu2;
    const double c1 = -e * mu2 / E, c2 = f * mu1 / E, c3 = e / E, c4 = -f / E;
    const double m = mu1 / mu2;
    double kappa = -std::sqrt(-c2 / c1);
    double z = (alpha - kappa * beta) / (1.0 - kappa);
    // z is the image of sn = -1 and must lie in [-1, 1]; otherwise the second scale is tried. With
    // a = 0.5, b = 0 the first gives kappa = -0.268 and z = 1, and is kept.
    if (std::fabs(z) >= 1.00000000000001) {
        kappa = -std::sqrt(-c4 / c3);
        z = (alpha - kappa * beta) / (1.0 - kappa);
    }
    if (std::fabs(z - 1.0) < kTrunc) z = 1.0;
    if (std::fabs(z + 1.0) < kTrunc) z = -1.0;
    // Written as a negation so that a NaN z is rejected too, before asin sees it.
    if (!(std::fabs(z) <= 1.0)) {
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BSbclellipc");
    }
    double s = 0.0;
    BSintgphiel(-bs::kEllHalfPi, std::asin(z), d, P, n, &s, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSbclellipc");
    s /= period;
    for (bs_long i = 0; i < h; ++i) xs[i] = x[h + i] - s;
    BSellipkmc(h, xs.data(), m, out + h, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSbclellipc");
    for (bs_long i = 0; i < h; ++i) {
        const double v = out[h + i];
        out[h + i] = (alpha + kappa * v * beta) / (1.0 + kappa * v);
        out[n - 1 - (h + i)] = out[h + i];
    }
}
