// Node values sin phi(t) at the 80 Gauss-Legendre nodes, where the integral
// of 1/sqrt(P(sin)) from -pi/2 to phi(t) is t times the period, by Newton
// inversion node after node.  The Gauss rule of each step is chosen from
// the singularity of the integrand nearest the interval: its
// Bernstein-ellipse parameter rho (in the variable 2 phi / pi) bounds the
// series length N = 18 ln 10 / ln rho, and its distance from [-1, 1]
// bounds the steps for which a rule of N_j = 2 n_j - 1 terms reaches
// 18 digits, dist / (R - 1/R) with R = 10^(18 / N_j).
#include <cmath>

#include "outside/varsell/vs_gauss.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_roots.h"
#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/elliptic_kernels.hpp"

extern "C" void BSbclelliph(bs_long degree, const double *P, bs_long n, double period, double *out,
                            bs_long *rc) {
    *rc = RC_OK;
    constexpr bs_long kNodes = 80;
    constexpr bs_long kCounts[7] = {2, 4, 10, 20, 40, 80, 160};
    constexpr double kMaxTerms = 355.0;
    if (degree < 1 || degree > 0x7fff || !P || !out || n != kNodes || !std::isfinite(period)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSbclelliph");
    }
    bs::ScratchArray<double> work(3 * (size_t)degree, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSbclelliph");
    double *re = work.data(), *im = re + degree;
    bs_short nroots = (bs_short)degree;
    if (!BSrpoly(rc, P, &nroots, re, im)) {
        if (*rc == RC_OK) *rc = RC_FAILED;
        return bs::trace(rc, "BSbclelliph");
    }
    if (*rc != RC_OK) return bs::trace(rc, "BSbclelliph");
    // The nearest singularity governs convergence: smallest rho and distance.
    double rho = INFINITY, dist = INFINITY;
    const double e0[3] = {-1.0, 0.0, 0.0}, e1[3] = {1.0, 0.0, 0.0};
    for (bs_short i = 0; i < nroots; ++i) {
        double wr = 0.0, wi = 0.0, rr = 0.0;
        BSarcsin(re[i], im[i], &wr, &wi, rc);
        if (*rc == RC_OK) BSkneumann(wr / bs::kEllHalfPi, wi / bs::kEllHalfPi, &rr, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSbclelliph");
        const double pt[3] = {wr / bs::kEllHalfPi, wi / bs::kEllHalfPi, 0.0};
        double foot[3], d = 0.0;
        BSdptseg2(rc, pt, e0, e1, foot, &d);
        if (*rc != RC_OK) return bs::trace(rc, "BSbclelliph");
        rho = std::fmin(rho, rr);
        dist = std::fmin(dist, d);
    }
    if (nroots == 0) rho = dist = 1e300; // a constant radicand: no singularity
    const double terms = std::trunc(18.0 * std::log(10.0) / std::log(rho) + 1.0);
    if (!(terms <= kMaxTerms)) {
        *rc = RC_FAILED;
        return bs::trace(rc, "BSbclelliph");
    }
    const bs_long usable = terms >= 160  ? 7
                           : terms >= 80 ? 6
                           : terms >= 40 ? 5
                           : terms >= 20 ? 4
                           : terms >= 10 ? 3
                           : terms >= 4  ? 2
                                         : 1;
    double steps[7];
    for (bs_long j = 0; j < usable; ++j) {
        const double nj = 2.0 * (double)kCounts[j] - 1.0;
        const double e = std::pow(10.0, 18.0 / nj);
        steps[j] = dist / (e - 1.0 / e);
    }
    const double *x = nullptr;
    BSextrtlgd(kNodes, &x, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSbclelliph");
    double phi = -bs::kEllHalfPi, I = 0.0;
    for (bs_long j = 0; j < kNodes / 2; ++j) {
        double s = 0.0;
        BScnell(phi, I, usable, kCounts, steps, degree, P, x[kNodes / 2 + j] * period, &s, &phi, &I,
                rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSbclelliph");
        out[kNodes / 2 + j] = s;
        out[kNodes / 2 - 1 - j] = s;
    }
}
