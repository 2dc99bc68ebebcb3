// Point in a truncated oblique cone.  In the cone's local frame the section
// at height z is the circle of radius R(z) = r0 - (r0 - r1) z / h about
// (ax z / h, ay z / h); the point is compared with it radially.  A flat cone
// is the region covered by its two end circles and their outer common
// tangents, tested against the hull polygon of the tangent segments.
#include <cmath>

#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_constructions.h"
#include "quellan/ma/ma_pointtests.h"
#include "quellan/ma/ma_polylines.h"

using namespace bs;

namespace {

constexpr double kHullTol = 1e-9;

// Region of a flat cone: either end disc, or the hull of the two circles.
bool in_flat_cone(const double *point, const ma_cone *cone, const double *tol, bs_short *on) {
    const ma_ellipse c0 = ma_circle(cone->r0, cone->centre0, cone->frame);
    const ma_ellipse c1 = ma_circle(cone->r1, cone->centre1, cone->frame);
    bs_long local = MA_SUCCESS;
    if (MAptinel(&local, point, &c0, tol, on)) return true;
    if (MAptinel(&local, point, &c1, tol, on)) return true;
    double a[3], b[3], c[3], d[3];
    ma_line t1 = {a, b}, t2 = {c, d};
    bs_short nt = 0;
    if (!MAltto2cr(&local, &c0, &c1, &t1, &t2, &nt) || nt != 2) return false;
    double hull[15];
    const double *corners[5] = {a, b, d, c, a};
    for (int i = 0; i < 5; ++i)
        for (int k = 0; k < 3; ++k) hull[3 * i + k] = corners[i][k];
    const ma_polyline polygon = {5, hull};
    double q0[3] = {point[0], point[1], point[2]};
    double q1[3] = {cone->centre1[0], cone->centre1[1], cone->centre1[2]};
    const ma_line ray = {q0, q1};
    double pts[12], lp[4], sp[4];
    bs_long segs[4], count = 0;
    const double hull_tol = kHullTol;
    MAlnpyaisect(&local, &ray, &polygon, &hull_tol, pts, lp, sp, segs, &count);
    if (count < 2) return false;
    // The line through the point and centre1 (inside the convex hull) meets
    // the hull's boundary on both sides of centre1; the point is inside or on
    // it exactly when one crossing lies at or behind the point.  Every
    // crossing is examined: which side comes first depends only on the
    // order of the hull's edges.  Crossings at centre1 itself (a point end
    // circle lies on the hull) are passed over.
    bool inside = false;
    for (bs_long i = 0; i < count; ++i) {
        if (lp[i] == 1.0) continue;
        if (lp[i] <= 0.0) {
            inside = true;
            *on = 1;
        }
    }
    return inside;
}

} // namespace

bs_short MAptincn(bs_long *rc, const double *point, const ma_cone *cone, const double *tol,
                  const bs_short *caps, bs_short *on) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!point || !ma_finite3(point) || !ma_cone_valid(cone) || !tol || !caps || !on ||
        !(*tol >= 0.0) || !ma_finite(*tol)) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, "MAptincn", FALSE);
    }
    *on = 0;
    bool inside = false;
    double p[3], axis[3];
    ma_to_local(cone->frame, cone->centre0, point, p);
    ma_to_local(cone->frame, cone->centre0, cone->centre1, axis);
    const double h = axis[2];
    // The end planes z = 0 and z = h, whichever way the frame's z points.
    const double lo = std::fmin(0.0, h), hi = std::fmax(0.0, h);
    if (p[2] < lo - *tol || p[2] > hi + *tol) {
        inside = false;
    } else if (h != 0.0) {
        const double u = p[0] - p[2] * axis[0] / h, v = p[1] - p[2] * axis[1] / h;
        const double R = cone->r0 - p[2] * (cone->r0 - cone->r1) / h;
        const double radial = std::sqrt(u * u + v * v) - R; // a distance, compared with tol
        if (std::fabs(radial) <= *tol) {
            inside = true;
            *on = 1;
        } else if (radial < -*tol) {
            inside = true;
            if (*caps && (std::fabs(p[2]) <= *tol || std::fabs(p[2] - h) <= *tol)) *on = 1;
        }
    } else {
        inside = in_flat_cone(point, cone, tol, on);
        if (*caps && inside) *on = 1;
    }
    return ma_exit(rc, "MAptincn", (*rc == MA_SUCCESS && inside) ? TRUE : FALSE);
}
