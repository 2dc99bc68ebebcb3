// Distances from circular arcs and segments, and planar test curves, shared
// by the tests of the arc and line approximations.
#ifndef TESTS_QUELLAN_FITTING_ARC_FIXTURES_HPP
#define TESTS_QUELLAN_FITTING_ARC_FIXTURES_HPP

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/support/op_fixtures.hpp"

namespace arcfix {

// Distance of q from the arc about centre c of radius r that starts along
// the unit vector u and sweeps `sweep` positively about the unit normal n.
inline double arc_dist(const double *c, double r, const double *u, const double *n, double sweep,
                       const double *q) {
    const double w[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2],
                         n[0] * u[1] - n[1] * u[0]};
    double x = 0, y = 0, z = 0;
    for (int k = 0; k < 3; ++k) {
        const double v = q[k] - c[k];
        x += v * u[k], y += v * w[k], z += v * n[k];
    }
    double th = std::atan2(y, x);
    if (th < 0) th += 2 * M_PI;
    if (th <= sweep) return std::hypot(std::hypot(x, y) - r, z);
    const double ex = r * std::cos(sweep), ey = r * std::sin(sweep);
    return std::min(std::hypot(x - r, y, z), std::hypot(x - ex, y - ey, z));
}

// Distance of q from the segment a b.
inline double seg_dist(const double *a, const double *b, const double *q) {
    double d[3], v[3];
    for (int k = 0; k < 3; ++k) d[k] = b[k] - a[k], v[k] = q[k] - a[k];
    const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    double s = dd > 0 ? (v[0] * d[0] + v[1] * d[1] + v[2] * d[2]) / dd : 0.0;
    s = std::min(1.0, std::max(0.0, s));
    return std::hypot(v[0] - s * d[0], v[1] - s * d[1], v[2] - s * d[2]);
}

// Three quarters of an ellipse with half axes 10 and 4 about the origin, as
// a rational quadratic with double interior knots.
inline opfix::Curve three_quarter_ellipse() {
    const double w = std::sqrt(0.5);
    opfix::Curve cv(3,
                    {10, 0, 0, 10, 10, 0, 0, 10, 0, -10, 10, 0, -10, 0, 0, -10, -10, 0, 0, -10, 0},
                    {0, 0, 0, 1, 1, 2, 2, 3, 3, 3}, {1, w, 1, w, 1, w, 1});
    for (int i = 0; i < 7; ++i) cv->poles[3 * i + 1] *= 0.4;
    return cv;
}

// A convex cubic of one span.
inline opfix::Curve convex_cubic() {
    return opfix::Curve(4, {0, 0, 0, 1, 0, 0, 2, 1, 0, 2, 2, 0}, {0, 0, 0, 0, 1, 1, 1, 1});
}

// A cubic with a double interior knot (tangent continuous there).
inline opfix::Curve double_knot_cubic() {
    return opfix::Curve(4, {0, 0, 0, 2, 0, 0, 4, 0.5, 0, 5, 2, 0, 5.5, 4, 0, 5, 6, 0},
                        {0, 0, 0, 0, 1, 1, 2, 2, 2, 2});
}

// A curve with the chord height its approximation is held to.
struct ChordCase {
    const char *name;
    opfix::Curve cv;
    double tol;
};

// The smooth planar curves both approximations are checked on: the convex
// cubic, three quarters of an ellipse, the cubic with a double knot.
inline std::vector<ChordCase> smooth_chord_cases() {
    std::vector<ChordCase> cases;
    cases.push_back({"convex cubic", convex_cubic(), 1e-3});
    cases.push_back({"three quarters of an ellipse", three_quarter_ellipse(), 1e-4});
    cases.push_back({"double knot", double_knot_cubic(), 1e-3});
    return cases;
}

// n points from (radius, 0, z) on the circle of that radius about the z
// axis, evenly spread over the angle sweep.
inline std::vector<double> arc_points(int n, double radius, double sweep, double z = 0) {
    std::vector<double> p;
    for (int i = 0; i < n; ++i) {
        const double a = sweep * i / (n - 1);
        p.insert(p.end(), {radius * std::cos(a), radius * std::sin(a), z});
    }
    return p;
}

} // namespace arcfix

#endif
