// Jacobi elliptic functions of real argument for the parameter 1 - mc:
// the amplitude by the descending AGM recursion (Abramowitz-Stegun 16.4),
// sn and cn as its sine and cosine; sech, tanh, sech when mc = 0.
#include <cmath>

#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/elliptic_kernels.hpp"

extern "C" void BSjacobikm(double mc, double u, double *cn, double *sn, double *dn, bs_long *rc) {
    *rc = RC_OK;
    if (!cn || !sn || !dn || !std::isfinite(mc) || !std::isfinite(u)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSjacobikm");
    }
    double c = 0.0, s = 0.0, d = 0.0;
    *rc = bs::jacobi_real(mc, u, &c, &s, &d, nullptr);
    if (*rc != RC_OK) return bs::trace(rc, "BSjacobikm");
    *cn = c;
    *sn = s;
    *dn = d;
}
