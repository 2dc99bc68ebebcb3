// Integral of dx / sqrt(p) between two consecutive simple roots a and b:
// on x = (a + b)/2 + h t, p = (1 - t^2) q(t); t = sin phi cancels both end
// singularities, leaving h times the integral of 1/sqrt(q(sin phi)) over
// [-pi/2, pi/2] (80 nodes).
#include <cmath>

#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/elliptic_kernels.hpp"
#include "tobrin/bases/polynomial_arithmetic.h"

extern "C" void BSintrtrtra(bs_long degree, const double *p, double a, double b, double *out,
                            bs_long *rc) {
    *rc = RC_OK;
    if (degree < 2 || !p || !out || !std::isfinite(a) || !std::isfinite(b)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSintrtrtra");
    }
    bs::ScratchArray<double> q((size_t)degree - 1, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSintrtrtra");
    BSdivpolab(degree, p, a, b, q.data(), rc);
    double value = 0.0;
    if (*rc == RC_OK)
        BSintgphiel(-bs::kEllHalfPi, bs::kEllHalfPi, degree - 2, q.data(), 80, &value, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSintrtrtra");
    *out = (b - a) / 2.0 * value;
}
