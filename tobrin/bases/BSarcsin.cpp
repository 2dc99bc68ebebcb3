// Arcsine of x + i a: the real arcsine of x (for |x| > 1 its limit on the
// side of the cut given by the sign of a) plus the integral of
// 1 / sqrt(1 - z^2) along the vertical segment z = x + i s, s from 0 to a,
// by 80-point Gauss-Legendre quadrature.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "common/bs_math.hpp"
#include "outside/varsell/vs_complex.h"
#include "outside/varsell/vs_gauss.h"
#include "tobrin/bases/quadrature.h"

extern "C" void BSarcsin(double x, double a, double *re, double *im, bs_long *rc) {
    *rc = RC_OK;
    constexpr bs_long kNodes = 80;
    using bs::kHalfPi;
    if (!re || !im || !std::isfinite(x) || !std::isfinite(a)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSarcsin");
    }
    const double ax = std::fabs(x), e = x > 0.0 ? 1.0 : -1.0;
    // Base value at s = 0: asin x, or e pi/2 + i acosh|x| on the upper side
    // of the cut (the lower side for a < 0).
    double base_re, base_im;
    if (ax <= 1.0) {
        base_re = std::asin(x);
        base_im = 0.0;
    } else {
        base_re = e * kHalfPi;
        base_im = (a < 0.0 ? -1.0 : 1.0) * std::acosh(ax);
    }
    if (a == 0.0) {
        *re = base_re;
        *im = base_im;
        return;
    }
    bs::ScratchArray<double> vals(2 * kNodes, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSarcsin");
    const double *nodes = nullptr;
    BSextrtlgd(kNodes, &nodes, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSarcsin");
    double *fr = vals.data(), *fi = fr + kNodes;
    for (bs_long k = 0; k < kNodes; ++k) {
        const double s = a * (nodes[k] + 1.0) / 2.0;
        double sr, si, u, v;
        BSdsqrtc(1.0 - x * x + s * s, -2.0 * x * s, &sr, &si);
        BSinvc(sr, si, &u, &v);
        fr[k] = -v; // dz = i ds
        fi[k] = u;
    }
    double ir, ii;
    BSintegval(kNodes, fr, &ir, rc);
    if (*rc == RC_OK) BSintegval(kNodes, fi, &ii, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSarcsin");
    *re = base_re + 0.5 * a * ir;
    *im = base_im + 0.5 * a * ii;
}
