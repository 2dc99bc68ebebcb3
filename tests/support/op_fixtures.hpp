// Small curve fixtures shared by the operation tests.
#ifndef TESTS_SUPPORT_OP_FIXTURES_HPP
#define TESTS_SUPPORT_OP_FIXTURES_HPP

#include <algorithm>
#include <cmath>
#include <vector>

#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_eval.h"

namespace opfix {

// An owned curve (BSalloccv) freed at scope exit; poles are given
// unweighted and multiplied by the weights here.
struct Curve {
    bspline_curve *cv = nullptr;
    Curve() = default;
    Curve(bs_short order, const std::vector<double> &poles, const std::vector<double> &knots,
          const std::vector<double> &w = {}) {
        bs_long rc = RC_OK;
        BSalloccv(order, (bs_long)poles.size() / 3, w.empty() ? 0 : 1, 0, &cv, &rc);
        for (size_t i = 0; i < poles.size(); ++i)
            cv->poles[i] = poles[i] * (w.empty() ? 1 : w[i / 3]);
        for (size_t i = 0; i < knots.size(); ++i) cv->knots[i] = knots[i];
        for (size_t i = 0; i < w.size(); ++i) cv->weights[i] = w[i];
    }
    explicit Curve(bspline_curve *c) : cv(c) {}
    Curve(Curve &&o) noexcept : cv(o.cv) { o.cv = nullptr; }
    Curve(const Curve &) = delete;
    ~Curve() {
        bs_long rc = RC_OK;
        BSfreecv(&rc, cv);
    }
    bspline_curve *operator->() const { return cv; }
    double lo() const { return cv->knots[cv->order - 1]; }
    double hi() const { return cv->knots[cv->num_poles]; }
};

inline Curve line(const std::vector<double> &p0, const std::vector<double> &p1) {
    return Curve(2, {p0[0], p0[1], p0[2], p1[0], p1[1], p1[2]}, {0, 0, 1, 1});
}

// Full circle of radius r about centre in the XY plane, starting at
// centre + (r, 0, 0).
inline Curve circle(const std::vector<double> &centre, double r) {
    bs_long rc = RC_OK;
    bspline_curve *c = nullptr;
    BSalloccv(3, 7, 1, 0, &c, &rc);
    const double start[3] = {centre[0] + r, centre[1], centre[2]}, normal[3] = {0, 0, 1};
    BSprepcircp(&rc, centre.data(), start, normal, c, nullptr, nullptr);
    return Curve(c);
}

inline std::vector<double> at(const bspline_curve *c, double t, int nder = 0) {
    std::vector<double> x(3 * (nder + 1));
    bs_long rc = RC_OK;
    BScveval(c, t, nder, x.data(), &rc);
    return x;
}

inline double dist(const std::vector<double> &a, const std::vector<double> &b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

inline double dist(const std::vector<double> &a, const double *b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// Distance of x from the nearest of the curves (BSmdstptcv each).
inline double nearest_distance(const std::vector<Curve> &curves, const std::vector<double> &x) {
    double best = 1e300;
    for (const auto &c : curves) {
        double t, foot[3], d;
        bs_long rc = RC_OK;
        BSmdstptcv(c.cv, x.data(), &t, foot, &d, &rc);
        best = std::min(best, d);
    }
    return best;
}

} // namespace opfix

#endif
