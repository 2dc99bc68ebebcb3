// Geometry fixtures of the plane, box, split and projection tests: owned B-spline curves
// and surfaces built from pole functions with clamped uniform knots, and
// dense sampling.
#ifndef TESTS_OPERATIONS_GEOMETRY_FIXTURES_HPP
#define TESTS_OPERATIONS_GEOMETRY_FIXTURES_HPP

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "common/bs_types.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"

namespace opgeo {

using V3 = std::array<double, 3>;
inline V3 sub(const V3 &a, const V3 &b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline double dot(const V3 &a, const V3 &b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline double norm(const V3 &a) { return std::sqrt(dot(a, a)); }
inline V3 cross(const V3 &a, const V3 &b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline V3 v3(const double *p) { return {p[0], p[1], p[2]}; }

// Clamped knots: order copies of lo, the interior values, order copies of hi.
inline std::vector<double> clamped(int order, const std::vector<double> &interior, double lo = 0,
                                   double hi = 1) {
    // The result holds 2 * order + interior.size() knots, which belongs to order + interior.size()
    // poles. Order 4 with three interior values gives 11 knots and 7 poles.
    std::vector<double> k((size_t)order, lo);
    k.insert(k.end(), interior.begin(), interior.end());
    k.insert(k.end(), (size_t)order, hi);
    return k;
}
inline std::vector<double> uniform_interior(int spans, double lo = 0, double hi = 1) {
    std::vector<double> v;
    // Gives spans - 1 values, ends excluded because clamped() adds them: 4 spans on [0, 1] yield
    // 0.25, 0.5, 0.75, and 1 span yields none.
    for (int i = 1; i < spans; ++i) v.push_back(lo + (hi - lo) * i / spans);
    return v;
}

// An owned surface (BSallocsf) with pole (i, j) = f(i, j) and weight w(i, j)
// (weights given make it rational; poles are stored weighted).
struct Surf {
    bspline_surface *sf = nullptr;
    Surf(int ku, int kv, const std::vector<double> &uk, const std::vector<double> &vk,
         const std::function<V3(int, int)> &f, const std::function<double(int, int)> &w = nullptr) {
        // Pole counts follow from the knot vectors, so f and w are asked for exactly i < nu and j
        // < nv.
        const int nu = (int)uk.size() - ku, nv = (int)vk.size() - kv;
        bs_long rc = RC_OK;
        BSallocsf((bs_short)ku, (bs_short)kv, nu, nv, w ? 1 : 0, 0, &sf, &rc);
        for (int j = 0; j < nv; ++j)
            for (int i = 0; i < nu; ++i) {
                const V3 p = f(i, j);
                const double ww = w ? w(i, j) : 1.0;
                // The u index runs fastest: pole (i, j) starts at 3 * (j * nu + i), and its weight
                // sits at j * nu + i.
                for (int c = 0; c < 3; ++c) sf->poles[3 * (j * nu + i) + c] = ww * p[c];
                if (w) sf->weights[j * nu + i] = ww;
            }
        for (size_t i = 0; i < uk.size(); ++i) sf->u_knots[i] = uk[i];
        for (size_t i = 0; i < vk.size(); ++i) sf->v_knots[i] = vk[i];
        sf->pos_orient = 1;
        sf->on_off = 1;
    }
    ~Surf() {
        bs_long rc = RC_OK;
        BSfreesf(&rc, sf);
    }
    // Moving hands the surface over and clears the source, so one object frees it. Copies are
    // deleted because two owners would free the same record. Factories can still return a Surf by
    // value.
    Surf(Surf &&o) noexcept : sf(o.sf) { o.sf = nullptr; }
    Surf(const Surf &) = delete;
    Surf &operator=(const Surf &) = delete;
};

// Owned curve with the same ownership rules as Surf. Poles are passed unweighted; an empty weights
// list makes the curve non-rational, otherwise one weight per pole is needed. The caller must
// supply poles.size() + k knots, as the count is not checked here.
struct Curve {
    bspline_curve *cv = nullptr;
    Curve(int k, const std::vector<double> &knots, const std::vector<V3> &poles,
          const std::vector<double> &weights = {}) {
        bs_long rc = RC_OK;
        const bool rat = !weights.empty();
        BSalloccv((bs_short)k, (bs_long)poles.size(), rat ? 1 : 0, 0, &cv, &rc);
        // A pole (1, 1, 0) with weight 0.707 is stored as (0.707, 0.707, 0), with the weight kept
        // in its own array.
        for (size_t i = 0; i < poles.size(); ++i)
            for (int c = 0; c < 3; ++c)
                cv->poles[3 * i + c] = (rat ? weights[i] : 1.0) * poles[i][c];
        if (rat)
            for (size_t i = 0; i < poles.size(); ++i) cv->weights[i] = weights[i];
        for (size_t i = 0; i < knots.size(); ++i) cv->knots[i] = knots[i];
    }
    ~Curve() {
        bs_long rc = RC_OK;
        BSfreecv(&rc, cv);
    }
    Curve(Curve &&o) noexcept : cv(o.cv) { o.cv = nullptr; }
    Curve(const Curve &) = delete;
    Curve &operator=(const Curve &) = delete;
};

inline V3 eval(const bspline_surface *s, double u, double v) {
    // Room for one point. The status stays local, so callers get the point alone.
    double out[3] = {0, 0, 0};
    bs_long rc = RC_OK;
    BSsfeval(s, u, v, 0, out, &rc);
    return v3(out);
}
inline V3 eval(const bspline_curve *c, double t) {
    double out[3] = {0, 0, 0};
    bs_long rc = RC_OK;
    BScveval(c, t, 0, out, &rc);
    return v3(out);
}

} // namespace opgeo

#endif
