// Test helpers: caller-allocated surface records and sampling of a surface
// over its parameter range through the varsell evaluator.
#ifndef TESTS_SURFACE_SAMPLES_HPP
#define TESTS_SURFACE_SAMPLES_HPP

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "common/bs_types.h"
#include "outside/varsell/vs_eval.h"

namespace testgeom {

using Vec3 = std::array<double, 3>;

// A surface header with its own arrays of the given capacities.
struct SurfaceRoom {
    std::vector<double> poles, weights, u_knots, v_knots;
    bspline_surface sf{};
    SurfaceRoom(size_t num_poles, size_t nu_knots, size_t nv_knots)
        : poles(3 * num_poles, 0.0), weights(num_poles, 0.0), u_knots(nu_knots, 0.0),
          v_knots(nv_knots, 0.0) {
        sf.poles = poles.data();
        sf.weights = weights.data();
        sf.u_knots = u_knots.data();
        sf.v_knots = v_knots.data();
    }
    Vec3 pole(int i, int j) const { // unweighted
        const size_t k = (size_t)j * sf.u_num_poles + i;
        const double w = sf.rational ? weights[k] : 1.0;
        return {poles[3 * k] / w, poles[3 * k + 1] / w, poles[3 * k + 2] / w};
    }
};

// A curve header with its own arrays.
struct CurveRoom {
    std::vector<double> poles, weights, knots;
    bspline_curve cv{};
    CurveRoom(size_t num_poles, size_t num_knots)
        : poles(3 * num_poles, 0.0), weights(num_poles, 0.0), knots(num_knots, 0.0) {
        cv.poles = poles.data();
        cv.weights = weights.data();
        cv.knots = knots.data();
    }
};

// Calls check(point, u, v) at an n x n grid over the parameter range
// (ends included); returns false when an evaluation fails.
inline bool sample_surface(const bspline_surface &sf, int n,
                           const std::function<void(const Vec3 &, double, double)> &check) {
    const double u0 = sf.u_knots[sf.u_order - 1], u1 = sf.u_knots[sf.u_num_poles];
    const double v0 = sf.v_knots[sf.v_order - 1], v1 = sf.v_knots[sf.v_num_poles];
    for (int a = 0; a <= n; ++a)
        for (int b = 0; b <= n; ++b) {
            const double u = u0 + (u1 - u0) * a / n, v = v0 + (v1 - v0) * b / n;
            double out[3];
            bs_long rc = RC_OK;
            if (!BSsfeval(&sf, u, v, 0, out, &rc) || rc != RC_OK) return false;
            check({out[0], out[1], out[2]}, u, v);
        }
    return true;
}

inline bool sample_curve(const bspline_curve &cv, int n,
                         const std::function<void(const Vec3 &, double)> &check) {
    const double t0 = cv.knots[cv.order - 1], t1 = cv.knots[cv.num_poles];
    for (int a = 0; a <= n; ++a) {
        const double t = t0 + (t1 - t0) * a / n;
        double out[3];
        bs_long rc = RC_OK;
        if (!BScveval(&cv, t, 0, out, &rc) || rc != RC_OK) return false;
        check({out[0], out[1], out[2]}, t);
    }
    return true;
}

inline double dot(const Vec3 &a, const Vec3 &b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec3 sub(const Vec3 &a, const Vec3 &b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec3 cross(const Vec3 &a, const Vec3 &b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double norm(const Vec3 &a) { return std::sqrt(dot(a, a)); }
// Distance of x from the line through o along d.
inline double line_distance(const Vec3 &x, const Vec3 &o, const Vec3 &d) {
    return norm(cross(sub(x, o), d)) / norm(d);
}

} // namespace testgeom

#endif
