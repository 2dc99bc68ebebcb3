// Spherical coordinates (radius, azimuth theta, polar angle phi, in
// degrees) to the Cartesian point r (cos theta sin phi, sin theta sin phi,
// cos phi).
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "common/bs_math.hpp"
#include "quellan/textform/cylinders_ellipsoids.h"

extern "C" {

bs_short BSsphtcart(bs_long *rc, const double *spherical, double *cartesian) {
    *rc = RC_OK;
    using bs::kPi;
    if (!spherical || !cartesian || !bs::finite3(spherical) ||
        spherical[0] < BSparameters[BSTOLPAR_base_tol]) {
        *rc = RC_INVALID;
        bs::trace(rc, "BSsphtcart");
        return FALSE;
    }
    const double r = spherical[0];
    const double theta = spherical[1] * kPi / 180.0, phi = spherical[2] * kPi / 180.0;
    cartesian[0] = std::cos(theta) * std::sin(phi) * r;
    cartesian[1] = std::sin(theta) * std::sin(phi) * r;
    cartesian[2] = std::cos(phi) * r;
    return TRUE;
}

} // extern "C"
