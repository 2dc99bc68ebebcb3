// Pairs of analytic surfaces with known intersection geometry for the tests
// and the benchmark of the quadric intersections: each surface by its own
// implicit equation and distance, guide points solved on the generators of
// the first surface, a rational B-spline evaluator of its own (de Boor on
// the homogeneous poles), and the call of the matching pair entry point.
#ifndef TESTS_SUPPORT_QUADRIC_PAIRS_HPP
#define TESTS_SUPPORT_QUADRIC_PAIRS_HPP

#include <cmath>
#include <string>
#include <vector>

#include "common/bs_types.h"
#include "tobrin/tobrin.h"

namespace qpairs {

enum Kind { CONE, CYLINDER, SPHERE, QUADRIC };

struct Surface {
    Kind kind;
    double P[3];  // apex, point on the axis or centre
    double n[3];  // unit axis (cone, cylinder)
    double size;  // half angle or radius
    double Q[16]; // QUADRIC only
};

inline double dot(const double *a, const double *b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

inline void unit(double *v) {
    const double l = std::sqrt(dot(v, v));
    for (int i = 0; i < 3; ++i) v[i] /= l;
}

inline Surface make(Kind k, const double *P, const double *axis, double size) {
    Surface s{};
    s.kind = k;
    for (int i = 0; i < 3; ++i) s.P[i] = P[i], s.n[i] = axis ? axis[i] : 0.0;
    if (axis) unit(s.n);
    s.size = size;
    return s;
}

// The quadric of an ellipsoid with semi-axes a along the columns of the
// rotation Rz(gamma) Rx(alpha) about the centre c.
inline Surface ellipsoid(const double *a, double alpha, double gamma, const double *c) {
    const double ca = std::cos(alpha), sa = std::sin(alpha), cg = std::cos(gamma),
                 sg = std::sin(gamma);
    const double Rx[9] = {1, 0, 0, 0, ca, -sa, 0, sa, ca}, Rz[9] = {cg, -sg, 0, sg, cg, 0, 0, 0, 1};
    double R[9], A[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[3 * i + j] = 0;
            for (int k = 0; k < 3; ++k) R[3 * i + j] += Rz[3 * i + k] * Rx[3 * k + j];
        }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            A[3 * i + j] = 0;
            for (int k = 0; k < 3; ++k) A[3 * i + j] += R[3 * i + k] * R[3 * j + k] / (a[k] * a[k]);
        }
    Surface s{};
    s.kind = QUADRIC;
    double Ac[3], cc = -1;
    for (int i = 0; i < 3; ++i) Ac[i] = A[3 * i] * c[0] + A[3 * i + 1] * c[1] + A[3 * i + 2] * c[2];
    cc += dot(c, Ac);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) s.Q[4 * i + j] = A[3 * i + j];
        s.Q[4 * i + 3] = s.Q[12 + i] = -Ac[i];
    }
    s.Q[15] = cc;
    return s;
}

// The surface's implicit function (quadratic along every line).
inline double implicit(const Surface &s, const double *x) {
    const double d[3] = {x[0] - s.P[0], x[1] - s.P[1], x[2] - s.P[2]};
    const double h = dot(d, s.n);
    switch (s.kind) {
    case CONE: return h * h - std::pow(std::cos(s.size), 2) * dot(d, d);
    case CYLINDER: return dot(d, d) - h * h - s.size * s.size;
    case SPHERE: return dot(d, d) - s.size * s.size;
    default: {
        const double X[4] = {x[0], x[1], x[2], 1.0};
        double v = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) v += X[i] * s.Q[4 * i + j] * X[j];
        return v;
    }
    }
}

// Distance of x to the surface: to the axis minus the radius, to the
// centre minus the radius, |x - apex| times the sine of the angle to the
// nearer nappe minus the half angle; for a general quadric the first-order
// distance |f| / |grad f|.
inline double distance(const Surface &s, const double *x) {
    const double d[3] = {x[0] - s.P[0], x[1] - s.P[1], x[2] - s.P[2]};
    const double h = dot(d, s.n), l = std::sqrt(dot(d, d));
    switch (s.kind) {
    case CONE: {
        const double ang = std::atan2(std::sqrt(std::fmax(0.0, l * l - h * h)), std::fabs(h));
        return l * std::sin(std::fabs(ang - s.size));
    }
    case CYLINDER: return std::fabs(std::sqrt(std::fmax(0.0, l * l - h * h)) - s.size);
    case SPHERE: return std::fabs(l - s.size);
    default: {
        double g[3];
        for (int i = 0; i < 3; ++i)
            g[i] = 2 * (s.Q[4 * i] * x[0] + s.Q[4 * i + 1] * x[1] + s.Q[4 * i + 2] * x[2] +
                        s.Q[4 * i + 3]);
        return std::fabs(implicit(s, x)) / std::sqrt(dot(g, g));
    }
    }
}

// Unit e1, e2 completing n to a right-handed orthonormal frame.
inline void frame(const double *n, double *e1, double *e2) {
    double a[3] = {1, 0, 0};
    if (std::fabs(n[0]) > 0.6) a[0] = 0, a[1] = 1;
    const double d = dot(a, n);
    for (int i = 0; i < 3; ++i) e1[i] = a[i] - d * n[i];
    unit(e1);
    e2[0] = n[1] * e1[2] - n[2] * e1[1];
    e2[1] = n[2] * e1[0] - n[0] * e1[2];
    e2[2] = n[0] * e1[1] - n[1] * e1[0];
}

// The point of the generator of the first surface at the angle theta that
// lies on the second, the root of the sign given; false when there is none.
inline bool guide(const Surface &first, const Surface &second, double theta, int sign, double *x) {
    double e1[3], e2[3], X0[3], d[3];
    frame(first.n, e1, e2);
    const double c = std::cos(theta), s = std::sin(theta);
    for (int i = 0; i < 3; ++i) {
        if (first.kind == CONE) {
            const double T = std::tan(first.size);
            X0[i] = first.P[i];
            d[i] = T * (c * e1[i] + s * e2[i]) + first.n[i];
        } else {
            X0[i] = first.P[i] + first.size * (c * e1[i] + s * e2[i]);
            d[i] = first.n[i];
        }
    }
    auto at = [&](double h) {
        double y[3];
        for (int i = 0; i < 3; ++i) y[i] = X0[i] + h * d[i];
        return implicit(second, y);
    };
    const double f0 = at(0), fp = at(1), fm = at(-1);
    const double a = (fp + fm) / 2 - f0, b = (fp - fm) / 2;
    const double disc = b * b - 4 * a * f0;
    if (disc < 0) return false;
    const double h = (-b + sign * std::sqrt(disc)) / (2 * a);
    for (int i = 0; i < 3; ++i) x[i] = X0[i] + h * d[i];
    return true;
}

struct Case {
    std::string name;
    Surface first, second;
    bs_long curve_case;
    double start[3], mid[3], end[3], dbl[3];
    bool valid; // the guide points were found
};

// The pair entry point for the kinds (a QUADRIC second surface goes to the
// intersection of the first surface directly).
inline void intersect(const Case &c, double tol, bs_long order, bspline_curve **cv, bs_long *rc) {
    const Surface &a = c.first, &b = c.second;
    const double *s = c.start, *m = c.mid, *e = c.end, *d = c.dbl;
    const bs_long k = c.curve_case;
    if (a.kind == CONE) {
        switch (b.kind) {
        case CONE:
            return BSconconint(a.P, a.n, a.size, b.P, b.n, b.size, k, s, m, e, d, tol, order, cv,
                               rc);
        case CYLINDER:
            return BSconcylint(a.P, a.n, a.size, b.size, b.P, b.n, k, s, m, e, d, tol, order, cv,
                               rc);
        case SPHERE:
            return BSconsphint(a.P, a.n, a.size, b.size, b.P, k, s, m, e, d, tol, order, cv, rc);
        default: return BSintconqua(a.P, a.n, a.size, b.Q, k, s, m, e, d, tol, order, cv, rc);
        }
    }
    switch (b.kind) {
    case CONE:
        return BScylconint(a.size, a.P, a.n, b.P, b.n, b.size, k, s, m, e, d, tol, order, cv, rc);
    case CYLINDER:
        return BScylcylint(a.size, a.P, a.n, b.size, b.P, b.n, k, s, m, e, d, tol, order, cv, rc);
    case SPHERE:
        return BScylsphint(a.size, a.P, a.n, b.size, b.P, k, s, m, e, d, tol, order, cv, rc);
    default: return BSintcylqua(a.size, a.P, a.n, b.Q, k, s, m, e, d, tol, order, cv, rc);
    }
}

// Point of the rational B-spline curve at u (de Boor on the weighted poles).
inline void eval(const bspline_curve *cv, double u, double *x) {
    const int k = cv->order, n = cv->num_poles;
    const double *t = cv->knots;
    int s = k - 1;
    while (s < n - 1 && u >= t[s + 1]) ++s;
    double d[64][4];
    for (int j = 0; j < k; ++j) {
        const int i = s - k + 1 + j;
        for (int c = 0; c < 3; ++c) d[j][c] = cv->poles[3 * i + c];
        d[j][3] = cv->rational ? cv->weights[i] : 1.0;
    }
    for (int r = 1; r < k; ++r)
        for (int j = k - 1; j >= r; --j) {
            const int i = s - k + 1 + j;
            const double al = (u - t[i]) / (t[i + k - r] - t[i]);
            for (int c = 0; c < 4; ++c) d[j][c] = (1 - al) * d[j - 1][c] + al * d[j][c];
        }
    for (int c = 0; c < 3; ++c) x[c] = d[k - 1][c] / d[k - 1][3];
}

// A first and a second surface, guide angles with the root signs.
struct Setup {
    const char *name;
    Surface first, second;
    double angles[3];
    int signs[3];
};

inline Case from_setup(const Setup &p) {
    Case c{p.name, p.first, p.second, CURVE_ONE_BRANCH, {}, {}, {}, {}, true};
    double *pts[3] = {c.start, c.mid, c.end};
    for (int i = 0; i < 3; ++i)
        c.valid = guide(p.first, p.second, p.angles[i], p.signs[i], pts[i]) && c.valid;
    return c;
}

// The same pair turned by a fixed rotation and moved, guide points with it.
inline Case moved(const Case &c) {
    const double R[9] = {0.36, 0.48, -0.8, -0.8, 0.6, 0.0, 0.48, 0.64, 0.6};
    const double o[3] = {1.5, -0.7, 2.25};
    auto pt = [&](const double *p, double *q, bool vector) {
        double r[3];
        for (int i = 0; i < 3; ++i)
            r[i] =
                R[3 * i] * p[0] + R[3 * i + 1] * p[1] + R[3 * i + 2] * p[2] + (vector ? 0 : o[i]);
        for (int i = 0; i < 3; ++i) q[i] = r[i];
    };
    Case m = c;
    m.name += " moved";
    for (Surface *s : {&m.first, &m.second}) {
        if (s->kind == QUADRIC) {
            // x' = R x + o: Q' = H^-T Q H^-1 with H^-1 = [R^T, -R^T o].
            double Hi[16] = {0};
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) Hi[4 * i + j] = R[3 * j + i];
                Hi[4 * i + 3] = -(R[i] * o[0] + R[3 + i] * o[1] + R[6 + i] * o[2]);
            }
            Hi[15] = 1;
            double T[16], Q2[16];
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) {
                    T[4 * i + j] = 0;
                    for (int k = 0; k < 4; ++k) T[4 * i + j] += s->Q[4 * i + k] * Hi[4 * k + j];
                }
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) {
                    Q2[4 * i + j] = 0;
                    for (int k = 0; k < 4; ++k) Q2[4 * i + j] += Hi[4 * k + i] * T[4 * k + j];
                }
            for (int i = 0; i < 16; ++i) s->Q[i] = Q2[i];
        } else {
            pt(s->P, s->P, false);
            pt(s->n, s->n, true);
        }
    }
    for (double *p : {m.start, m.mid, m.end, m.dbl}) pt(p, p, false);
    return m;
}

// The pairs with known geometry, each also moved into a general position.
inline std::vector<Case> known_cases() {
    const double O[3] = {0, 0, 0}, Z[3] = {0, 0, 1}, X[3] = {1, 0, 0};
    const double pi = 3.14159265358979323846;
    const double c08[3] = {0.8, 0, 0}, c01[3] = {0.1, 0, 0}, c02[3] = {0, 0, 2},
                 y05[3] = {0, 0.5, 0};
    const double side[3] = {1.2, 0, 2}, eb[3] = {0.7, 0.5, 0.4}, eo[3] = {1.2, 0.3, 2};
    const double a2[3] = {2, 0, 1.5}, ma[3] = {-1, 0, 0}, ea[3] = {2, 1.2, 0.9},
                 ec[3] = {0.2, 0.1, 0};
    const Surface cyl1 = make(CYLINDER, O, Z, 1.0), cone30 = make(CONE, O, Z, pi / 6);
    const Surface ell = ellipsoid(ea, 0.4, 0.3, ec);
    const Setup setups[] = {
        // A sphere off the cylinder's axis: one loop of a genus-1 quartic.
        {"cylinder-sphere off axis", cyl1, make(SPHERE, c08, nullptr, 1.5), {-1, 0, 1}, {1, 1, 1}},
        {"cylinder-sphere around the turning point",
         cyl1,
         make(SPHERE, c08, nullptr, 1.5),
         {1.2, 1.9, 1.2},
         {1, 1, -1}},
        // Two circles: the discriminant is a square.
        {"cylinder-sphere on axis", cyl1, make(SPHERE, c02, nullptr, 1.5), {-1, 0.5, 2}, {1, 1, 1}},
        {"cylinder-sphere two loops",
         cyl1,
         make(SPHERE, c01, nullptr, 1.5),
         {-2, 0.5, 2.5},
         {1, 1, 1}},
        // r = 0.4 about the x parallel through (0, 0.5, 0): z^2 = 0.16 - (sin t - 0.5)^2.
        {"cylinders skew", cyl1, make(CYLINDER, y05, X, 0.4), {0.3, 0.7, 1.0}, {1, 1, 1}},
        // Two circles: the discriminant is a square.
        {"cone-sphere on axis", cone30, make(SPHERE, c02, nullptr, 1.5), {-1, 0, 1}, {1, 1, 1}},
        {"cone-sphere on axis across t = infinity",
         cone30,
         make(SPHERE, c02, nullptr, 1.5),
         {2.5, 3.1, 3.8},
         {-1, -1, -1}},
        {"cone-sphere beside the axis",
         cone30,
         make(SPHERE, side, nullptr, 0.6),
         {-0.2, 0, 0.2},
         {1, 1, 1}},
        {"cone-ellipsoid around the turning point",
         cone30,
         ellipsoid(eb, 0.7, 0.5, eo),
         {-0.1, 0.21, 0.52},
         {1, 1, -1}},
        {"cone-cylinder", cone30, make(CYLINDER, c02, X, 0.5), {-0.3, 0, 0.3}, {1, 1, 1}},
        {"cone-cone", cone30, make(CONE, a2, ma, 0.45), {-0.3, 0, 0.3}, {-1, -1, -1}},
        {"cylinder-cone", make(CYLINDER, c02, X, 0.5), cone30, {-0.5, 0.5, 1.5}, {1, 1, 1}},
        {"cylinder-ellipsoid", make(CYLINDER, O, Z, 0.7), ell, {-1.5, 0.5, 2.5}, {1, 1, 1}},
        {"cone-ellipsoid", cone30, ell, {-1.5, 0.5, 2.5}, {1, 1, 1}},
    };
    std::vector<Case> out;
    for (const Setup &s : setups) {
        out.push_back(from_setup(s));
        out.push_back(moved(out.back()));
    }
    return out;
}

// Pairs whose curve has a double point (CURVE_TWO_CONICS), each also moved.
inline std::vector<Case> two_conic_cases() {
    const double O[3] = {0, 0, 0}, Z[3] = {0, 0, 1}, Y[3] = {0, 1, 0}, P1[3] = {1, 0, 0};
    const Surface viv_cyl = make(CYLINDER, P1, Z, 1.0), viv_sph = make(SPHERE, O, nullptr, 2.0);
    const Surface cyl_z = make(CYLINDER, O, Z, 1.0), cyl_y = make(CYLINDER, O, Y, 1.0);
    const Setup setups[] = {
        // Viviani's curve: the node at (2, 0, 0), theta = 0.
        {"Viviani lobe", viv_cyl, viv_sph, {0.5, 1.5, 2.5}, {1, 1, 1}},
        {"Viviani from the node", viv_cyl, viv_sph, {0.0, 1.0, 2.0}, {1, 1, 1}},
        {"Viviani to the node", viv_cyl, viv_sph, {4.0, 5.0, 6.283185307179586}, {1, 1, 1}},
        {"Viviani closed", viv_cyl, viv_sph, {1.0, 3.0, 1.0}, {1, 1, 1}},
        // Equal cylinders with crossing axes: the ellipses z = +-sin(theta)
        // through the double points (+-1, 0, 0).
        {"Steinmetz ellipse", cyl_z, cyl_y, {0.5, 1.5, 2.5}, {1, 1, 1}},
        {"Steinmetz closed", cyl_z, cyl_y, {1.0, 2.5, 1.0}, {1, 1, 1}},
        {"Steinmetz between the double points",
         cyl_z,
         cyl_y,
         {0.0, 2.0, 3.141592653589793},
         {1, 1, 1}},
    };
    std::vector<Case> out;
    for (const Setup &s : setups) {
        Case c = from_setup(s);
        c.curve_case = CURVE_TWO_CONICS;
        guide(s.first, s.second, 0.0, 1, c.dbl);
        out.push_back(c);
        out.push_back(moved(c));
    }
    return out;
}

} // namespace qpairs

#endif
