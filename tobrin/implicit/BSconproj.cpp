// Quadric matrix of a circular cone: with N = n n^T and k = cos^2 of the half
// angle, A = N - k I, b = -A P, c = (n.P)^2 - k |P|^2 for the apex P.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_frames.h"
#include "tobrin/implicit/internal.hpp"
#include "tobrin/implicit/quadric_frames.h"

extern "C" void BSconproj(const double *apex, const double *axis, double half_angle, double *matrix,
                          bs_long *rc) {
    *rc = RC_OK;
    double n[3], N[9];
    if (!apex || !axis || !matrix || !bs::finite3(apex) || !bs::finite3(axis) ||
        !std::isfinite(half_angle)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSconproj");
    }
    if (!bs::unit_axis(axis, n)) {
        *rc = RC_ZERO_LENGTH;
        return bs::trace(rc, "BSconproj");
    }
    bs_long size = 0;
    BSprdmat1(1, 3, n, 1, &size, N, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSconproj");
    const double k = std::cos(half_angle) * std::cos(half_angle);
    double A[9];
    for (int i = 0; i < 9; ++i) A[i] = N[i] - (i % 4 == 0 ? k : 0.0);
    const double nP = n[0] * apex[0] + n[1] * apex[1] + n[2] * apex[2];
    const double PP = apex[0] * apex[0] + apex[1] * apex[1] + apex[2] * apex[2];
    bs::quadric_from_parts(A, apex, nP * nP - k * PP, matrix);
}
