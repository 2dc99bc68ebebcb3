// F(phi1 | m) - F(phi0 | m) by two Landen evaluations.
#include <cmath>

#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/elliptic_kernels.hpp"

// Gives the quantity BSintgphio gets by quadrature as a difference of two bs::elliptic_f values.
// That routine takes the complementary parameter, so m = 0.25 is passed as 0.75.
extern "C" void BSintgphikm(double phi0, double phi1, double m, double *out, bs_long *rc) {
    *rc = RC_OK;
    if (!out || !std::isfinite(phi0) || !std::isfinite(phi1) || !std::isfinite(m)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSintgphikm");
    }
    double f1 = 0.0, f0 = 0.0;
    *rc = bs::elliptic_f(1.0 - m, phi1, &f1);
    if (*rc == RC_OK) *rc = bs::elliptic_f(1.0 - m, phi0, &f0);
    if (*rc != RC_OK) return bs::trace(rc, "BSintgphikm");
    *out = f1 - f0;
}
