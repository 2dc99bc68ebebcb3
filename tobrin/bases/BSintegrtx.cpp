// Signed integral of dy / sqrt(p) from a simple root r to x: on
// y = (x + r)/2 + (x - r)/2 t, p = (1 + t) q(t), and t = sin theta turns
// the integrand into sqrt(1 - sin theta) / sqrt(q(sin theta)), regular on
// [-pi/2, pi/2] (80 nodes).
#include <cmath>

#include "outside/varsell/vs_gauss.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/elliptic_kernels.hpp"
#include "tobrin/bases/polynomial_arithmetic.h"

extern "C" void BSintegrtx(bs_long degree, const double *p, double r, double x, double *out,
                           bs_long *rc) {
    *rc = RC_OK;
    constexpr bs_long kNodes = 80;
    if (degree < 1 || !p || !out || !std::isfinite(r) || !std::isfinite(x)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSintegrtx");
    }
    // pr (degree + 1), q (degree), remainder (1), node values (80).
    const size_t d = (size_t)degree;
    bs::ScratchArray<double> work(2 * d + 2 + kNodes, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSintegrtx");
    double *pr = work.data(), *q = pr + d + 1, *rem = q + d, *f = rem + 1;
    BSlimcanab(degree, p, r, x, pr);
    const double one_plus_t[2] = {1.0, 1.0};
    BSdivpolyn(degree, pr, 1, one_plus_t, q, rem, rc);
    const double *nodes = nullptr;
    if (*rc == RC_OK) BSextrtlgd(kNodes, &nodes, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSintegrtx");
    for (bs_long i = 0; i < kNodes; ++i) {
        const double s = std::sin(nodes[i] * bs::kEllHalfPi);
        double qs = 0.0;
        BShorncan(degree - 1, q, s, &qs);
        f[i] = std::sqrt((1.0 - s) / qs);
    }
    double sum = 0.0;
    BSintegval(kNodes, f, &sum, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSintegrtx");
    *out = (x - r) / 2.0 * bs::kEllHalfPi * sum;
}
