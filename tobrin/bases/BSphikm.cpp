// sn(2 K(m) (|x| - 1/2) | m): the normalised argument gives psi[N] =
// 2^N pi (|x| - 1/2) directly, then the descending AGM recursion.
#include <cmath>

#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/elliptic_kernels.hpp"

extern "C" void BSphikm(double m, double x, double *out, bs_long *rc) {
    *rc = RC_OK;
    if (!out || !std::isfinite(m) || !std::isfinite(x)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSphikm");
    }
    bs::AgmSequence s;
    if (!bs::agm_settle(std::sqrt(1.0 - m), s)) {
        *rc = RC_FAILED;
        return bs::trace(rc, "BSphikm");
    }
    const double psi_n = std::ldexp(bs::kEllPi * (std::fabs(x) - 0.5), s.steps);
    *out = std::sin(bs::agm_amplitude(s, psi_n, nullptr));
}
