// Inverse of cn: u of the sign of phi with cn(u | m) = cos phi on the branch
// of F(phi | m).  Newton on the amplitude, am(u) = |phi| with am' = dn,
// which has the same root as cn(u) = cos phi but stays well conditioned at
// phi = 0 and at multiples of pi, where sn vanishes.  The first pass starts
// at 2 K |phi| / pi and is kept when it lands in the half-period
// [2 K j, 2 K (j + 1)], j = floor(|phi| / pi), that holds F(|phi| | m);
// otherwise a second pass starts from a 4-node quadrature of the integral.
#include <cmath>

#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/elliptic_kernels.hpp"

namespace {

constexpr int kMaxSteps = 20;

// Newton from *u; RC_OK when a correction fell below tol, else RC_FAILED
// (or the failure of the Jacobi functions).
bs_long newton_amplitude(double mc, double target, double tol, double *u) {
    for (int k = 0; k < kMaxSteps; ++k) {
        double cn, sn, dn, amp;
        const bs_long code = bs::jacobi_real(mc, *u, &cn, &sn, &dn, &amp);
        if (code != RC_OK) return code;
        const double delta = (target - amp) / dn;
        if (!std::isfinite(delta)) return RC_FAILED;
        *u += delta;
        const double bound = std::fmax(tol, 4.0 * 2.220446049250313e-16 * std::fabs(*u));
        if (std::fabs(delta) < bound) return RC_OK;
    }
    return RC_FAILED;
}

} // namespace

extern "C" void BSarccn(double m, double phi, double *out, bs_long *rc) {
    *rc = RC_OK;
    if (!out || !std::isfinite(m) || !std::isfinite(phi)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSarccn");
    }
    double period = 0.0; // 2 K(m)
    BSpi1km(1.0 - m, &period, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSarccn");
    const double mc = 1.0 - m;
    const double a = std::fabs(phi);
    const double tol = 1e-15 / std::sqrt(mc);
    double u = period / bs::kEllPi * a;
    bs_long code = newton_amplitude(mc, a, tol, &u);
    const double j = std::floor(a / bs::kEllPi);
    const bool in_branch = u >= period * j && u <= period * (j + 1.0);
    if (code != RC_OK || !in_branch) {
        double start = 0.0;
        BSintgphio(0.0, phi, m, 4, &start, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSarccn");
        u = std::fabs(start);
        code = newton_amplitude(mc, a, tol, &u);
        if (code != RC_OK) {
            *rc = code;
            return bs::trace(rc, "BSarccn");
        }
    }
    *out = phi < 0.0 ? -u : u;
}
