// Inverse of a square matrix: A X = I solved by Gaussian elimination with
// partial pivoting.
#include <cstddef>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_linalg.h"
#include "quellan/textform/lines_frames.h"

extern "C" void BSinv_mat(bs_long n, const double *A, double *inverse, bs_long *rc) {
    *rc = RC_OK;
    if (n < 1 || !A || !inverse) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSinv_mat");
    }
    for (bs_long i = 0; i < n; ++i)
        for (bs_long j = 0; j < n; ++j) inverse[(size_t)i * n + j] = i == j ? 1.0 : 0.0;
    // The solver leaves A unchanged.
    if (!BSgauss(rc, &n, &n, const_cast<double *>(A), inverse)) {
        if (*rc == RC_OK) *rc = RC_FAILED;
        return bs::trace(rc, "BSinv_mat");
    }
}
