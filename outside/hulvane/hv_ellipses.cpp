// Full arcs, circles from centre and normal, angles on an ellipse (eccentric
// angle) and uniform sampling of an arc by angle.
#include "outside/hulvane/hv_ellipses.h"

#include <cmath>

#include "outside/hulvane/hv_internal.hpp"
#include "outside/hulvane/hv_matrices.h"

using namespace hv;

bs_short MAeltoar(bs_long *rc, const ma_ellipse *ellipse, ma_arc *arc) {
    *rc = MA_SUCCESS;
    // The copy lets the ellipse share storage with the arc without being overwritten while it is
    // read.
    const ma_ellipse e = *ellipse;
    arc->a = e.a;
    arc->b = e.b;
    copy3(e.origin, arc->origin);
    for (int i = 0; i < 16; ++i) arc->frame[i] = e.frame[i];
    arc->start = 0.0;
    arc->sweep = MA_TWO_PI;
    return TRUE;
}

bs_short MAcrrcsconstr(bs_long *rc, const double *radius, const double *centre,
                       const double *normal, ma_arc *arc) {
    *rc = MA_SUCCESS;
    // Radius 0 is accepted and gives a point circle; the negated comparison also turns NaN away.
    if (!(*radius >= 0.0) || !std::isfinite(*radius)) {
        *rc = MA_OUT_OF_RANGE;
        return FALSE;
    }
    double rows[16];
    // MAxrotmx sets the status itself when it refuses the normal, and arc has not been touched
    // yet.
    if (!MAxrotmx(rc, normal, rows)) return FALSE;
    // rows: 0 = normal, 1 and 2 = the in-plane axes; the frame's columns are
    // x = row 1, y = row 2, z = row 0 (row 1 x row 2 = row 0).
    double frame[16];
    // Indexes 0, 5, 10 and 15 are the diagonal of the 4 x 4 matrix. The loop below replaces only
    // the 3 x 3 part, so the last row and column stay those of the identity.
    for (int i = 0; i < 16; ++i) frame[i] = (i % 5 == 0) ? 1.0 : 0.0;
    for (int k = 0; k < 3; ++k) {
        frame[k * 4 + 0] = rows[4 + k];
        frame[k * 4 + 1] = rows[8 + k];
        frame[k * 4 + 2] = rows[k];
    }
    arc->a = arc->b = *radius;
    copy3(centre, arc->origin);
    for (int i = 0; i < 16; ++i) arc->frame[i] = frame[i];
    arc->start = 0.0;
    arc->sweep = MA_TWO_PI;
    return TRUE;
}

bs_short MAptwcangel(bs_long *rc, const double *point, const ma_arc *arc, double *angle) {
    *rc = MA_SUCCESS;
    double w[3];
    sub(point, arc->origin, w);
    // The dot products with columns 0 and 1 drop the height above the plane, so a point off the
    // plane gets the angle of its projection.
    const double x = arc->frame[0] * w[0] + arc->frame[4] * w[1] + arc->frame[8] * w[2];
    const double y = arc->frame[1] * w[0] + arc->frame[5] * w[1] + arc->frame[9] * w[2];
    if (!(arc->a > 0.0) || !(arc->b > 0.0) || (x == 0.0 && y == 0.0)) {
        *rc = MA_DEGENERATE;
        return FALSE;
    }
    // Dividing by the semi-axes gives the eccentric angle: for a = 2, b = 1 the local point
    // (1.414, 0.707) yields pi / 4, while its polar angle is about 0.464.
    double w_ang = std::atan2(y / arc->b, x / arc->a);
    if (w_ang < 0.0) w_ang += MA_TWO_PI;
    // A tiny negative angle plus 2 pi can round to 2 pi itself, which lies outside the half-open
    // range.
    if (w_ang >= MA_TWO_PI) w_ang = 0.0;
    *angle = w_ang;
    return TRUE;
}

bs_short MApyfrar(bs_long *rc, const ma_arc *arc, const void *sampling, ma_polyline *polyline) {
    *rc = MA_SUCCESS;
    if (!sampling || *static_cast<const bs_long *>(sampling) < 2 || !polyline->points) {
        *rc = MA_OUT_OF_RANGE;
        return FALSE;
    }
    const bs_long n = *static_cast<const bs_long *>(sampling);
    const double *f = arc->frame;
    for (bs_long i = 0; i < n; ++i) {
        // Both ends are sampled, so a full turn repeats its first point: n = 5 gives 0, pi / 2,
        // pi, 3 pi / 2 and 2 pi. The test n >= 2 keeps the divisor from being zero.
        const double w = arc->start + arc->sweep * static_cast<double>(i) / (n - 1);
        const double x = arc->a * std::cos(w), y = arc->b * std::sin(w);
        double *p = polyline->points + 3 * i;
        for (int k = 0; k < 3; ++k) p[k] = arc->origin[k] + f[k * 4] * x + f[k * 4 + 1] * y;
    }
    polyline->count = n;
    return TRUE;
}

bs_short MAptangel(bs_long *rc, const double *local_point, const ma_ellipse *ellipse,
                   double *angle) {
    *rc = MA_SUCCESS;
    const double x = local_point[0], y = local_point[1];
    if (x == 0.0 && y == 0.0) {
        *angle = 0.0;
        *rc = MA_DEGENERATE;
        return FALSE;
    }
    const double a = ellipse->a, b = ellipse->b;
    // A zero semi-axis must not reach the divisions; for equal ones the scaling would not change
    // the angle.
    const bool scaled = a > 0.0 && b > 0.0 && a != b;
    double w = scaled ? std::atan2(y / b, x / a) : std::atan2(y, x);
    if (w < 0.0) w += MA_TWO_PI;
    if (w >= MA_TWO_PI) w = 0.0;
    *angle = w;
    return TRUE;
}

bs_short MAangonar(bs_long *rc, const double *angle, const double *start, const double *sweep) {
    constexpr double kMargin = 1e-12;
    *rc = MA_SUCCESS;
    const double s = std::fabs(*sweep);
    if (!std::isfinite(*angle) || !std::isfinite(*start) || !std::isfinite(s)) return FALSE;
    // This test has to come before the reduction modulo 2 pi, since a full turn holds every angle.
    if (s >= MA_TWO_PI - kMargin) return TRUE;
    // Angular distance from the start in the direction of the sweep.
    double d = (*sweep >= 0.0) ? *angle - *start : *start - *angle;
    d = std::fmod(d, MA_TWO_PI);
    if (d < 0.0) d += MA_TWO_PI;
    // Start 350 degrees, sweep 20 and angle 5 give d = -345, wrapped to 15, which is inside. An
    // angle just before the start wraps to nearly a full turn, and the second comparison admits
    // it.
    return (d <= s + kMargin || d >= MA_TWO_PI - kMargin) ? TRUE : FALSE;
}
