// Gauss-Legendre value of the integral of 1/sqrt(1 - m sin^2 phi) over
// [phi0, phi1] with n nodes.
#include <cmath>

#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/elliptic_kernels.hpp"

extern "C" void BSintgphio(double phi0, double phi1, double m, bs_long n, double *out,
                           bs_long *rc) {
    *rc = RC_OK;
    if (!out || !std::isfinite(phi0) || !std::isfinite(phi1) || !std::isfinite(m)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSintgphio");
    }
    double value = 0.0;
    *rc = bs::gauss_phi(
        phi0, phi1, n,
        [m](double phi) {
            const double s = std::sin(phi);
            return 1.0 / std::sqrt(1.0 - m * s * s);
        },
        &value);
    if (*rc != RC_OK) return bs::trace(rc, "BSintgphio");
    *out = value;
}
