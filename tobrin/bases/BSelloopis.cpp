// Loop integrals of 1/sqrt(Q(sin phi)) for a quadratic Q: the whole loop
// over [-pi/2, pi/2], and the two halves of the reversed quadratic
// (quad[2], quad[1], quad[0]), 80 Gauss-Legendre nodes each.
#include <cmath>

#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/elliptic_kernels.hpp"

extern "C" void BSelloopis(const double quad[3], double *full, double *lower, double *upper,
                           bs_long *rc) {
    *rc = RC_OK;
    if (!quad || !full || !lower || !upper) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSelloopis");
    }
    constexpr bs_long kNodes = 80;
    const double rev[3] = {quad[2], quad[1], quad[0]};
    BSintgphiel(-bs::kEllHalfPi, bs::kEllHalfPi, 2, quad, kNodes, full, rc);
    if (*rc == RC_OK) BSintgphiel(-bs::kEllHalfPi, 0.0, 2, rev, kNodes, lower, rc);
    if (*rc == RC_OK) BSintgphiel(0.0, bs::kEllHalfPi, 2, rev, kNodes, upper, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSelloopis");
}
