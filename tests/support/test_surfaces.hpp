// Surfaces with known geometry for the approximation tests and benchmarks:
// polynomial B-spline patches and rational quadric pieces (cylinder, sphere
// and torus pieces as surfaces of revolution of rational quadratic arcs).
#ifndef TESTS_SUPPORT_TEST_SURFACES_HPP
#define TESTS_SUPPORT_TEST_SURFACES_HPP

#include <cmath>
#include <vector>

#include "common/bs_types.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"

namespace testsurf {

// Owned surface record freed at scope exit.
struct Surface {
    bspline_surface *s = nullptr;
    Surface() = default;
    explicit Surface(bspline_surface *p) : s(p) {}
    Surface(const Surface &) = delete;
    Surface &operator=(const Surface &) = delete;
    Surface(Surface &&o) noexcept : s(o.s) { o.s = nullptr; }
    ~Surface() {
        bs_long rc = RC_OK;
        BSfreesf(&rc, s);
    }
    bspline_surface *operator->() const { return s; }
};

// Surface from Cartesian poles (u fastest), optional weights, knot vectors.
inline Surface make(int ou, int ov, int nu, int nv, const std::vector<double> &poles,
                    const std::vector<double> &weights, const std::vector<double> &ku,
                    const std::vector<double> &kv) {
    bspline_surface *s = nullptr;
    bs_long rc = RC_OK;
    const bool rational = !weights.empty();
    BSallocsf((bs_short)ou, (bs_short)ov, nu, nv, rational ? 1 : 0, 0, &s, &rc);
    for (int i = 0; i < nu * nv; ++i) {
        const double w = rational ? weights[i] : 1.0;
        for (int c = 0; c < 3; ++c) s->poles[3 * i + c] = poles[3 * i + c] * w;
        if (rational) s->weights[i] = w;
    }
    for (int i = 0; i < nu + ou; ++i) s->u_knots[i] = ku[i];
    for (int i = 0; i < nv + ov; ++i) s->v_knots[i] = kv[i];
    s->u_non_uniform = s->v_non_uniform = 1;
    return Surface(s);
}

// Quarter-circle arc poles (radius 1) and weights.
inline void quarter_arc(double x[3], double y[3], double w[3]) {
    const double r = std::sqrt(0.5);
    x[0] = 1, y[0] = 0, w[0] = 1;
    x[1] = 1, y[1] = 1, w[1] = r;
    x[2] = 0, y[2] = 1, w[2] = 1;
}

// Surface of revolution: the quarter turn about z (u, order 3) of a
// meridian of m poles (r_j, z_j) with weights wm_j of the given order and
// knots (v).
inline Surface revolve(const std::vector<double> &r, const std::vector<double> &z,
                       const std::vector<double> &wm, int ov, const std::vector<double> &kv) {
    double ax[3], ay[3], aw[3];
    quarter_arc(ax, ay, aw);
    const int m = (int)r.size();
    std::vector<double> poles, weights;
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < 3; ++i) {
            poles.push_back(r[j] * ax[i]);
            poles.push_back(r[j] * ay[i]);
            poles.push_back(z[j]);
            weights.push_back(aw[i] * wm[j]);
        }
    return make(3, ov, 3, m, poles, weights, {0, 0, 0, 1, 1, 1}, kv);
}

// Quarter cylinder of radius 2 and height 3.
inline Surface cylinder() { return revolve({2, 2}, {0, 3}, {1, 1}, 2, {0, 0, 1, 1}); }

// Octant of the unit sphere (from the equator to the pole).
inline Surface sphere() {
    const double w = std::sqrt(0.5);
    return revolve({1, 1, 0}, {0, 1, 1}, {1, w, 1}, 3, {0, 0, 0, 1, 1, 1});
}

// Quarter of a quarter of a torus: tube radius 1 around a circle of
// radius 3.
inline Surface torus() {
    const double w = std::sqrt(0.5);
    return revolve({4, 4, 3}, {0, 1, 1}, {1, w, 1}, 3, {0, 0, 0, 1, 1, 1});
}

// Largest distance between two surfaces evaluated at the same parameters on
// an n x n grid over the first one's range.
inline double max_deviation(const bspline_surface *a, const bspline_surface *b, int n) {
    const double u0 = a->u_knots[a->u_order - 1], u1 = a->u_knots[a->u_num_poles];
    const double v0 = a->v_knots[a->v_order - 1], v1 = a->v_knots[a->v_num_poles];
    std::vector<double> u(n), v(n), pa(3 * n * n), pb(3 * n * n);
    for (int i = 0; i < n; ++i) {
        u[i] = u0 + (u1 - u0) * i / (n - 1);
        v[i] = v0 + (v1 - v0) * i / (n - 1);
    }
    bs_long rc = RC_OK;
    BSsfarrev0(&rc, const_cast<bspline_surface *>(a), n, u.data(), n, v.data(), pa.data());
    if (rc != RC_OK) return INFINITY;
    BSsfarrev0(&rc, const_cast<bspline_surface *>(b), n, u.data(), n, v.data(), pb.data());
    if (rc != RC_OK) return INFINITY;
    double worst = 0;
    for (int p = 0; p < n * n; ++p) {
        const double dx = pa[3 * p] - pb[3 * p], dy = pa[3 * p + 1] - pb[3 * p + 1],
                     dz = pa[3 * p + 2] - pb[3 * p + 2];
        worst = std::fmax(worst, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    return worst;
}

} // namespace testsurf

#endif
