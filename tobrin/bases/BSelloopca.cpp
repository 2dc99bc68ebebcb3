// Loop integral of 1/sqrt(Q(sin phi)) over [-pi/2, pi/2] as two halves,
// and the parts of the complex quadrature of 1/sqrt(quad[0] - quad[2] t^2
// + i quad[1] t) along t = tan theta, theta in [0, pi/2] (80 nodes).
#include <cmath>

#include "outside/varsell/vs_complex.h"
#include "outside/varsell/vs_gauss.h"
#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/elliptic_kernels.hpp"

extern "C" void BSelloopca(const double quad[3], double *full, double *x_part, double *y_part,
                           bs_long *rc) {
    *rc = RC_OK;
    constexpr bs_long kNodes = 80;
    if (!quad || !full || !x_part || !y_part) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSelloopca");
    }
    bs::ScratchArray<double> work(2 * kNodes, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSelloopca");
    double lo = 0.0, hi = 0.0;
    BSintgphiel(-bs::kEllHalfPi, 0.0, 2, quad, kNodes, &lo, rc);
    if (*rc == RC_OK) BSintgphiel(0.0, bs::kEllHalfPi, 2, quad, kNodes, &hi, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSelloopca");
    *full = lo + hi;
    const double *x = nullptr;
    BSextrtlgd(kNodes, &x, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSelloopca");
    double *f1 = work.data(), *f2 = f1 + kNodes;
    for (bs_long i = 0; i < kNodes; ++i) {
        const double theta = (x[i] + 1.0) * bs::kEllPi / 4.0, t = std::tan(theta);
        double sr, si, wr, wi;
        BSdsqrtc(quad[0] - quad[2] * t * t, quad[1] * t, &sr, &si);
        BSinvc(sr, si, &wr, &wi);
        f1[i] = wr / std::cos(theta);
        f2[i] = wi / std::cos(theta);
    }
    double s1 = 0.0, s2 = 0.0;
    BSintegval(kNodes, f1, &s1, rc);
    if (*rc == RC_OK) BSintegval(kNodes, f2, &s2, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSelloopca");
    *y_part = bs::kEllPi / 4.0 * s1;
    *x_part = lo - bs::kEllPi / 4.0 * s2;
}
