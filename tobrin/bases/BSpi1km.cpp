// 2 K(1 - x) = pi / AGM(1, sqrt(x)): the arithmetic-geometric mean taken
// until a step leaves both means exactly unchanged.
#include <cmath>

#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/elliptic_kernels.hpp"

extern "C" void BSpi1km(double x, double *out, bs_long *rc) {
    *rc = RC_OK;
    if (!out || !std::isfinite(x)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSpi1km");
    }
    // The first step, then at most 100 more.
    double a = 1.0, b = std::sqrt(x);
    double na = (a + b) / 2.0, nb = std::sqrt(a * b);
    a = na;
    b = nb;
    bool settled = false;
    for (int n = 0; n < 100 && !settled; ++n) {
        na = (a + b) / 2.0;
        nb = std::sqrt(a * b);
        settled = na == a && nb == b;
        a = na;
        b = nb;
    }
    if (!settled) {
        *rc = RC_FAILED;
        return bs::trace(rc, "BSpi1km");
    }
    *out = bs::kEllPi / a;
}
