// Incomplete elliptic integral of the first kind F(phi | 1 - mc) by the
// descending Landen transformation on the AGM sequence; every branch of
// the amplitude is restored, so phi may lie beyond pi/2.
#include <cmath>

#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/elliptic_kernels.hpp"

extern "C" void BSarcsn(double mc, double phi, double *out, bs_long *rc) {
    *rc = RC_OK;
    if (!out || !std::isfinite(mc) || !std::isfinite(phi)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSarcsn");
    }
    double f = 0.0;
    *rc = bs::elliptic_f(mc, phi, &f);
    if (*rc != RC_OK) return bs::trace(rc, "BSarcsn");
    *out = f;
}
