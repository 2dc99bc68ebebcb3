// Outer common tangents of two coplanar circles.  In the base circle's local
// frame the tangent point (x, y) satisfies x vx + y vy = (1 - k) r^2 (v the
// other centre, k the radius ratio), a quadratic in x; the sign of y is the
// one that satisfies that tangency condition best.
#include <cmath>

#include "outside/hulvane/hv_matrices.h"
#include "outside/hulvane/hv_roots.h"
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_constructions.h"

using namespace bs;

namespace {

constexpr double kCoplanarTol = 0.01;

bool circle_valid(const ma_ellipse *c) {
    if (!c || !(c->a >= 0.0) || !ma_finite(c->a) || !ma_finite3(c->origin)) return false;
    for (double f : c->frame)
        if (!ma_finite(f)) return false;
    return true;
}

void set_point(double *p, double x, double y) {
    p[0] = x;
    p[1] = y;
    p[2] = 0.0;
}

} // namespace

bs_short MAltto2cr(bs_long *rc, const ma_ellipse *circle1, const ma_ellipse *circle2,
                   ma_line *line1, ma_line *line2, bs_short *count) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!circle_valid(circle1) || !circle_valid(circle2) || !count || !line1 || !line2 ||
        !line1->p0 || !line1->p1 || !line2->p0 || !line2->p1) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, "MAltto2cr", FALSE);
    }
    *count = 0;
    const double ra = circle1->a, rb = circle2->a;
    if (ra == 0.0 && rb == 0.0) {
        for (int k = 0; k < 3; ++k) {
            line1->p0[k] = circle1->origin[k];
            line1->p1[k] = circle2->origin[k];
        }
        *count = 1;
        *rc = MA_LIMITED;
        return TRUE;
    }
    const ma_ellipse *base = (ra == 0.0) ? circle2 : circle1;
    const ma_ellipse *other = (ra == 0.0) ? circle1 : circle2;
    const double r = base->a, k = other->a / r;
    const double *F = base->frame;
    double w[3], v[3];
    for (int c = 0; c < 3; ++c) w[c] = other->origin[c] - base->origin[c];
    for (int c = 0; c < 3; ++c) v[c] = F[c] * w[0] + F[4 + c] * w[1] + F[8 + c] * w[2];
    if (std::fabs(v[2]) > kCoplanarTol) {
        *rc = MA_NOT_COPLANAR;
        return ma_exit(rc, "MAltto2cr", FALSE);
    }
    const double vx = v[0], vy = v[1], m = 1.0 - k, r2 = r * r;
    const double coef[3] = {vx * vx + vy * vy, -2.0 * m * r2 * vx, (m * m * r2 - vy * vy) * r2};
    const bs_short two = 2;
    bs_short nroots = 0;
    double roots[2];
    bs_long local = MA_SUCCESS;
    if (!MArpoly(&local, &two, coef, &nroots, roots)) nroots = 0;
    ma_line *out[2] = {line1, line2};
    for (int i = 0; i < nroots && *count < 2; ++i) {
        const double x = roots[i], s = r2 - x * x;
        if (s < 0.0) continue;
        double y = (s == 0.0) ? 0.0 : std::sqrt(s);
        // tangency: the radius (x, y) is perpendicular to the line to the
        // other tangent point (vx - m x, vy - m y)
        if (std::fabs(x * vx - y * vy - m * r2) < std::fabs(x * vx + y * vy - m * r2)) y = -y;
        set_point(out[*count]->p0, x, y);
        set_point(out[*count]->p1, k * x + vx, k * y + vy);
        ++*count;
    }
    if (nroots == 1 && *count == 1 && line1->p0[0] != line1->p1[0]) {
        set_point(line2->p0, line1->p0[0], -line1->p0[1]);
        set_point(line2->p1, line1->p1[0], -line1->p1[1]);
        *count = 2;
    }
    double to_world[16];
    MAlswcmx(&local, base->origin, F, to_world);
    for (int i = 0; i < *count; ++i) MAlnxform(&local, out[i], to_world, out[i]);
    if (*count == 0) *rc = MA_NO_SOLUTION;
    return ma_exit(rc, "MAltto2cr", (*rc == MA_SUCCESS || *rc == MA_LIMITED) ? TRUE : FALSE);
}
