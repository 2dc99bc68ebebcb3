// Point-set tests: distinctness, collinearity by the height over the
// longest side, planarity class by the farthest-point plane through the
// first point, polar-angle order and pole weighting.
#include <cmath>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_pointsets.h"

namespace {

struct Vec {
    double x, y, z;
};

Vec sub(const Vec &a, const Vec &b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(const Vec &a, const Vec &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(const Vec &a, const Vec &b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double norm(const Vec &a) { return std::hypot(a.x, a.y, a.z); }
Vec load(const double *p) { return {p[0], p[1], p[2]}; }

// Point k of a pole array, divided by its weight when weights are given.
Vec point_at(const double *points, const double *weights, bs_long k) {
    Vec p = load(points + 3 * k);
    if (weights) {
        const double w = weights[k];
        p = {p.x / w, p.y / w, p.z / w};
    }
    return p;
}

// Distance of q from the line through o along the unit vector u.
double line_distance(const Vec &q, const Vec &o, const Vec &u) {
    return norm(cross(sub(q, o), u));
}

} // namespace

extern "C" {

bs_short BSdistnct2(bs_long *, const double *p, const double *q) {
    return BSdistptpt(nullptr, p, q) >= BSparameters[BSTOLPAR_dist_tol] ? TRUE : FALSE;
}

bs_short BScollin(bs_long *, const double *p0, const double *p1, const double *p2) {
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    const Vec p[3] = {load(p0), load(p1), load(p2)};
    // Longest side (i, j), the remaining point k.
    int bi = 0, bj = 1, bk = 2;
    double best = norm(sub(p[1], p[0]));
    const double d12 = norm(sub(p[2], p[1])), d20 = norm(sub(p[0], p[2]));
    if (d12 > best) best = d12, bi = 1, bj = 2, bk = 0;
    if (d20 > best) best = d20, bi = 2, bj = 0, bk = 1;
    if (best < tol) return TRUE;
    Vec u = sub(p[bj], p[bi]);
    u = {u.x / best, u.y / best, u.z / best};
    return line_distance(p[bk], p[bi], u) < tol ? TRUE : FALSE;
}

void BSplanar2(bs_long count, const double *points, const double *weights, bs_long *point_class,
               double *plane, bs_long *rc) {
    if (count < 1 || !points || !point_class || !plane) {
        *rc = RC_INVALID;
        return;
    }
    if (weights)
        for (bs_long k = 0; k < count; ++k)
            if (!(std::isfinite(weights[k]) && weights[k] != 0.0)) {
                *rc = RC_INVALID;
                return;
            }
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    const Vec o = point_at(points, weights, 0);
    // Farthest point from the first.
    bs_long ka = 0;
    double far = 0.0;
    for (bs_long k = 1; k < count; ++k) {
        const double d = norm(sub(point_at(points, weights, k), o));
        if (d > far) far = d, ka = k;
    }
    if (far < tol) {
        *point_class = PTS_COINCIDENT;
        plane[0] = 0.0, plane[1] = 0.0, plane[2] = 1.0, plane[3] = o.z;
        return;
    }
    Vec u = sub(point_at(points, weights, ka), o);
    u = {u.x / far, u.y / far, u.z / far};
    // Farthest point from the line through the first along u.
    bs_long kb = 0;
    double off = 0.0;
    for (bs_long k = 1; k < count; ++k) {
        const double d = line_distance(point_at(points, weights, k), o, u);
        if (d > off) off = d, kb = k;
    }
    Vec n;
    if (off < tol) {
        // Any plane through the line: the one whose normal is u crossed with
        // the coordinate axis least aligned with u.
        const Vec axis = std::fabs(u.x) <= std::fabs(u.y) && std::fabs(u.x) <= std::fabs(u.z)
                             ? Vec{1, 0, 0}
                             : (std::fabs(u.y) <= std::fabs(u.z) ? Vec{0, 1, 0} : Vec{0, 0, 1});
        n = cross(u, axis);
        *point_class = PTS_COLLINEAR;
    } else {
        n = cross(u, sub(point_at(points, weights, kb), o));
        *point_class = PTS_PLANAR;
    }
    const double len = norm(n);
    n = {n.x / len, n.y / len, n.z / len};
    if (*point_class == PTS_PLANAR)
        for (bs_long k = 1; k < count; ++k)
            if (std::fabs(dot(sub(point_at(points, weights, k), o), n)) >= tol) {
                *point_class = PTS_NONPLANAR;
                break;
            }
    plane[0] = n.x, plane[1] = n.y, plane[2] = n.z, plane[3] = dot(n, o);
}

void BScompare(bs_long *rc, const double *a, const double *b, const bs_long *axis1,
               const bs_long *axis2, bs_long *result) {
    const bs_long i = *axis1, j = *axis2;
    if (i < 0 || i > 2 || j < 0 || j > 2 || i == j) {
        *rc = RC_INVALID;
        return;
    }
    const double ax = a[i], ay = a[j], bx = b[i], by = b[j];
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    const double cr = ax * by - ay * bx;
    if ((la == 0.0 && lb == 0.0) ||
        (std::fabs(cr) <= BSparameters[BSTOLPAR_rel_tol] * la * lb && ax * bx + ay * by > 0.0)) {
        *result = 0;
        return;
    }
    constexpr double kTwoPi = 6.283185307179586;
    double ta = std::atan2(ay, ax), tb = std::atan2(by, bx);
    if (ta < 0.0) ta += kTwoPi;
    if (tb < 0.0) tb += kTwoPi;
    *result = ta > tb ? 1 : -1;
}

bs_short BSwght_p(bs_long *rc, const double *in, const double *weights, const bs_long *count,
                  double *out) {
    if (!count || *count < 0 || (*count > 0 && (!in || !weights || !out))) {
        *rc = RC_INVALID;
        return FALSE;
    }
    for (bs_long k = 0; k < *count; ++k)
        for (int c = 0; c < 3; ++c) out[3 * k + c] = in[3 * k + c] * weights[k];
    return TRUE;
}

} // extern "C"
