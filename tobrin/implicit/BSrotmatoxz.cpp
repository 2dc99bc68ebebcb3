// A quadric and guide points in the frame of a first surface.  With R the
// frame (columns = axes, third the axis) and y = R^T (x - o) the frame
// coordinates, x = R y + o turns x^T A x + 2 b.x + c into
// y^T (R^T A R) y + 2 (R^T (A o + b)).y + (o^T A o + 2 b.o + c).
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_frames.h"
#include "tobrin/implicit/quadric_frames.h"

namespace {
// The trace string is a fixed short name on purpose, not the routine's own:
// that is the name this routine has always traced under.
constexpr char kTraceName[] = "BSrotmatorg";
} // namespace

extern "C" void BSrotmatoxz(const double *axis, const double *origin, const double *matrix,
                            bs_long three_points, const double *p1, const double *p2,
                            const double *p3, const double *p4, double *rotation,
                            double *matrix_out, double *points_out, bs_long *rc) {
    *rc = RC_OK;
    const bs_long count = three_points ? 3 : 4;
    if (!axis || !origin || !matrix || !p1 || !p2 || !p3 || (count == 4 && !p4) || !rotation ||
        !matrix_out || !points_out) {
        *rc = RC_INVALID;
        return bs::trace(rc, kTraceName);
    }
    double R[9];
    BStrans2(axis, 1, R, rc);
    if (*rc != RC_OK) return bs::trace(rc, kTraceName);
    std::memcpy(rotation, R, sizeof R);

    double A[9], b[3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) A[3 * i + j] = matrix[4 * i + j];
        b[i] = matrix[4 * i + 3];
    }
    double Ao[3], AR[9], out[16];
    for (int i = 0; i < 3; ++i) {
        Ao[i] = A[3 * i] * origin[0] + A[3 * i + 1] * origin[1] + A[3 * i + 2] * origin[2];
        for (int j = 0; j < 3; ++j)
            AR[3 * i + j] = A[3 * i] * R[j] + A[3 * i + 1] * R[3 + j] + A[3 * i + 2] * R[6 + j];
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            out[4 * i + j] = R[i] * AR[j] + R[3 + i] * AR[3 + j] + R[6 + i] * AR[6 + j];
        const double v =
            R[i] * (Ao[0] + b[0]) + R[3 + i] * (Ao[1] + b[1]) + R[6 + i] * (Ao[2] + b[2]);
        out[4 * i + 3] = v;
        out[12 + i] = v;
    }
    out[15] = origin[0] * (Ao[0] + 2 * b[0]) + origin[1] * (Ao[1] + 2 * b[1]) +
              origin[2] * (Ao[2] + 2 * b[2]) + matrix[15];
    std::memcpy(matrix_out, out, sizeof out);

    double pts[12];
    std::memcpy(pts, p1, 3 * sizeof(double));
    std::memcpy(pts + 3, p2, 3 * sizeof(double));
    std::memcpy(pts + 6, p3, 3 * sizeof(double));
    if (count == 4) std::memcpy(pts + 9, p4, 3 * sizeof(double));
    BSptsoldtnw(origin, R, 1.0, count, nullptr, pts, nullptr, pts, rc);
    if (*rc != RC_OK) return bs::trace(rc, kTraceName);
    std::memcpy(points_out, pts, static_cast<size_t>(3 * count) * sizeof(double));
}
