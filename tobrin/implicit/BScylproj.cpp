// Quadric matrix of a circular cylinder: with N = n n^T, A = I - N, b = -A P,
// c = |P|^2 - (n.P)^2 - r^2 for the axis point P.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_frames.h"
#include "tobrin/implicit/internal.hpp"
#include "tobrin/implicit/quadric_frames.h"

extern "C" void BScylproj(double radius, const double *point, const double *axis, double *matrix,
                          bs_long *rc) {
    *rc = RC_OK;
    double n[3], N[9];
    if (!point || !axis || !matrix || !bs::finite3(point) || !bs::finite3(axis) ||
        !std::isfinite(radius)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScylproj");
    }
    if (!bs::unit_axis(axis, n)) {
        *rc = RC_ZERO_LENGTH;
        return bs::trace(rc, "BScylproj");
    }
    bs_long size = 0;
    BSprdmat1(1, 3, n, 1, &size, N, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScylproj");
    double A[9];
    for (int i = 0; i < 9; ++i) A[i] = (i % 4 == 0 ? 1.0 : 0.0) - N[i];
    const double nP = n[0] * point[0] + n[1] * point[1] + n[2] * point[2];
    const double PP = point[0] * point[0] + point[1] * point[1] + point[2] * point[2];
    bs::quadric_from_parts(A, point, PP - nP * nP - radius * radius, matrix);
}
