// z-y-z Euler angles of the relative rotation M = R1^T R2 = Rz(a1) Ry(a2)
// Rz(a3): a1 from the third column, a2 from the third column turned back by
// a1, a3 from the second row of Rz(a1)^T M; each arctangent is moved by pi
// when its cosine does not reproduce the matrix entry.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "common/bs_math.hpp"
#include "outside/varsell/vs_frames.h"
#include "quellan/textform/lines_frames.h"

namespace {

using bs::kPi;

// atan(num / den), and +-pi/2 for a zero denominator.
double atan_ratio(double num, double den) {
    if (den == 0.0) return num < 0 ? -kPi / 2 : kPi / 2;
    return std::atan(num / den);
}

void rot_z(double a, double *m) {
    const double c = std::cos(a), s = std::sin(a);
    const double v[9] = {c, -s, 0, s, c, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) m[i] = v[i];
}

void rot_y(double a, double *m) {
    const double c = std::cos(a), s = std::sin(a);
    const double v[9] = {c, 0, s, 0, 1, 0, -s, 0, c};
    for (int i = 0; i < 9; ++i) m[i] = v[i];
}

} // namespace

extern "C" void BSeulerang(const double *R1, const double *R2, double *a1, double *a2, double *a3,
                           double *Rz1, double *Ry2, double *Rz3, bs_long *rc) {
    *rc = RC_OK;
    if (!R1 || !R2 || !a1 || !a2 || !a3 || !Rz1 || !Ry2 || !Rz3) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSeulerang");
    }
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    double m[9];
    if (!BSmult_mats(3, 3, R1, 1, 3, 3, R2, 0, m, rc)) return bs::trace(rc, "BSeulerang");
    for (double x : m)
        if (!std::isfinite(x)) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSeulerang");
        }
    double t1 = 0, t2 = 0, t3 = 0;
    if (!(std::fabs(m[2]) < tol && std::fabs(m[5]) < tol)) t1 = atan_ratio(m[5], m[2]);
    const double c1 = std::cos(t1), s1 = std::sin(t1);
    const double t = c1 * m[2] + s1 * m[5];
    if (!(std::fabs(t) < tol && std::fabs(m[8]) < tol)) {
        t2 = atan_ratio(t, m[8]);
        if (std::fabs(std::cos(t2) - m[8]) > tol) t2 += kPi;
    }
    const double u = -s1 * m[0] + c1 * m[3], w = -s1 * m[1] + c1 * m[4];
    if (!(std::fabs(w) < tol && std::fabs(u) < tol)) {
        t3 = atan_ratio(u, w);
        if (std::fabs(std::cos(t3) - w) > tol) t3 += kPi;
    }
    *a1 = t1, *a2 = t2, *a3 = t3;
    rot_z(t1, Rz1);
    rot_y(t2, Ry2);
    rot_z(t3, Rz3);
}
