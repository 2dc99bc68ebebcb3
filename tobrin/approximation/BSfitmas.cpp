// Point fitting with parameter correction and no end conditions.
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/approximation/legendre_fitting.h"

// Runs the shared fitting ladder of BSfitmastgt without tangents, so degree, coeffs and rc hold
// whatever it leaves, including an RC_INCOMPLETE fit at the highest degree.
extern "C" void BSfitmas(bs_long m, bs_long n, const double *points, bs_long start_degree,
                         bs_long passes, bs_long mode, double tol, bs_long *degree, double *coeffs,
                         bs_long *rc) {
    *rc = RC_OK;
    BSfitmastgt(-1, m, n, points, nullptr, start_degree, passes, mode, tol, degree, coeffs, rc);
    bs::trace(rc, "BSfitmas");
}
