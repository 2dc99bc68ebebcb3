// Weighted node values of a closed genus-1 loop fitted by a Legendre series
// of degree 63, with the quadratic weight W(z) = z^2 + g z + S, S = (v^2 +
// u^2)^2, g = -2 (u^2 - v^2), taken at z = t^2 over [-period^2, period^2];
// the weight as a normalised even Legendre series of degree 4.
#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/elliptic_kernels.hpp"

extern "C" void BSbclellipp(double period, double u, double v, const double quad[3], bs_long n,
                            bs_long *fit_degree, double **fit, bs_long *weight_degree,
                            double **weight, double *values, bs_long *rc) {
    *rc = RC_OK;
    const double u2 = u * u, v2 = v * v;
    const double S = (v2 + u2) * (v2 + u2), g = -2.0 * (u2 - v2);
    const double W[3] = {S, g, 1.0};
    *rc = bs::weighted_loop_fit(period, quad, n, 2, W, fit_degree, fit, weight_degree, weight,
                                values);
    bs::trace(rc, "BSbclellipp");
}
