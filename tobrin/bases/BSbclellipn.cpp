// Weighted node values of a closed genus-1 loop fitted by a Legendre series
// of degree 63: the node values of the loop (BSbclellipc) times the weight
// W(t^2) restricted to [-period^2, period^2], W(z) = (z + u^2)(z^2 + g z +
// S) with S = (v^2 + period^2)^2 and g = -2 (period^2 - v^2); the weight
// as a normalised even Legendre series of degree 6.
#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/elliptic_kernels.hpp"

extern "C" void BSbclellipn(double period, double u, double v, const double quad[3], bs_long n,
                            bs_long *fit_degree, double **fit, bs_long *weight_degree,
                            double **weight, double *values, bs_long *rc) {
    *rc = RC_OK;
    const double p2 = period * period, v2 = v * v;
    const double S = (v2 + p2) * (v2 + p2), g = -2.0 * (p2 - v2), u2 = u * u;
    // (z + u^2)(z^2 + g z + S), lowest first.
    const double W[4] = {u2 * S, S + u2 * g, g + u2, 1.0};
    *rc = bs::weighted_loop_fit(period, quad, n, 3, W, fit_degree, fit, weight_degree, weight,
                                values);
    bs::trace(rc, "BSbclellipn");
}
