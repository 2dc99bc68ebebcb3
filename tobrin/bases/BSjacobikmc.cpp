// Jacobi elliptic functions of a complex argument for the parameter m.
#include <cmath>

#include "tobrin/bases/elliptic.h"
#include "outside/varsell/vs_guard.hpp"

extern "C" void BSjacobikmc(double m, const double w[2], double cn[2], double sn[2], double dn[2],
                            bs_long *rc) {
    *rc = RC_OK;
    BSjacobikm1(m, 1.0 - m, w, cn, sn, dn, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSjacobikmc");
}
