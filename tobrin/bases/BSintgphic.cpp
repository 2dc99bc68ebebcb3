// F(z1 | m) - F(z0 | m) for complex amplitudes.
#include "tobrin/bases/elliptic.h"
#include "outside/varsell/vs_guard.hpp"

// Runs BSarcsnc on each amplitude separately, z1 first, and subtracts real and imaginary parts.
// Both results stay in locals, so out keeps its contents on failure.
extern "C" void BSintgphic(const double z0[2], const double z1[2], double m, double out[2],
                           bs_long *rc) {
    *rc = RC_OK;
    if (!z0 || !z1 || !out) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSintgphic");
    }
    double f1[2], f0[2];
    BSarcsnc(m, z1, f1, rc);
    if (*rc == RC_OK) BSarcsnc(m, z0, f0, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSintgphic");
    out[0] = f1[0] - f0[0];
    out[1] = f1[1] - f0[1];
}
