// Line leaving a curve point at an angle to the tangent: the direction
// T cos a + W sin a with W the unit in-plane perpendicular N x T; the line
// ends at the foot of the given point on the whole line through S.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_curvepts.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_spans.h"
#include "quellan/textform/vec3.hpp"
#include "quellan/textform/lines_frames.h"

namespace {
constexpr double kDegree = 0.017453292519943295;
}

extern "C" void BSlnangcvpt(const bspline_curve *curve, double t, double angle, const double *point,
                            const double *N, bspline_curve *line, bs_long *rc) {
    *rc = RC_OK;
    if (!curve || !point || !N || !line || !std::isfinite(t) || !std::isfinite(angle) ||
        !bs::finite3(point) || !bs::finite3(N)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSlnangcvpt");
    }
    double st[6];
    if (!BScvarrevt(curve, &t, 1, 1.0, st, rc)) return bs::trace(rc, "BSlnangcvpt");
    const bs::Vec3 s = bs::vec3(st);
    bs::Vec3 T = bs::vec3(st + 3) - s;
    if (!BSnorvec(rc, T.data())) return bs::trace(rc, "BSlnangcvpt");
    // W is made unit so that the angle is exact for any normal not along T.
    bs::Vec3 W = bs::cross(bs::vec3(N), T);
    if (!BSnorvec(rc, W.data())) return bs::trace(rc, "BSlnangcvpt");
    const double a = BSdmod(angle, 360.0, rc) * kDegree;
    if (*rc != RC_OK) return bs::trace(rc, "BSlnangcvpt");
    const bs::Vec3 dir = std::cos(a) * T + std::sin(a) * W;
    const bs::Vec3 s2 = s + dir;
    double ln[6], foot[3];
    bs::store(s, ln);
    bs::store(s2, ln + 3);
    if (!BSproj0(rc, point, ln, foot)) return bs::trace(rc, "BSlnangcvpt");
    bs_long kind = 0;
    if (!BSlngen(rc, st, foot, line, &kind)) return bs::trace(rc, "BSlnangcvpt");
}
