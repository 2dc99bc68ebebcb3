// Gauss-Legendre value of the integral of 1/sqrt(P(sin phi)) over
// [phi0, phi1] (inside [-pi/2, pi/2]) with n nodes; P in the power basis.
#include <cmath>

#include "outside/varsell/vs_series.h"
#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/elliptic_kernels.hpp"

extern "C" void BSintgphiel(double phi0, double phi1, bs_long degree, const double *coef, bs_long n,
                            double *out, bs_long *rc) {
    *rc = RC_OK;
    if (!out || !coef || degree < 0 || !std::isfinite(phi0) || !std::isfinite(phi1)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSintgphiel");
    }
    double value = 0.0;
    *rc = bs::gauss_phi(
        phi0, phi1, n,
        [degree, coef](double phi) {
            double s = 0.0, p = 0.0;
            BSsin(phi, &s);
            BShorncan(degree, coef, s, &p);
            return 1.0 / std::sqrt(p);
        },
        &value);
    if (*rc != RC_OK) return bs::trace(rc, "BSintgphiel");
    *out = value;
}
