// Curves and surfaces for the knot and span tests: owned records built from
// plain arrays, and dense comparison of two shapes by evaluation.
#ifndef TESTS_SUPPORT_KNOT_FIXTURES_HPP
#define TESTS_SUPPORT_KNOT_FIXTURES_HPP

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"

namespace fx {

// Owned curve: poles are Cartesian points, stored weighted when weights are given.
inline bspline_curve *curve(int order, const std::vector<double> &knots,
                            const std::vector<double> &points,
                            const std::vector<double> &weights = {}) {
    bs_long rc = RC_OK;
    bspline_curve *cv = nullptr;
    // Three doubles make one point, so 12 doubles with order 3 give 4 poles and call for 7 knots.
    // The loop below copies every knot passed in, and the count is compared only afterwards, so
    // knots has to match n + order.
    const bs_long n = (bs_long)points.size() / 3;
    BSalloccv((bs_short)order, n, weights.empty() ? FALSE : TRUE, 0, &cv, &rc);
    EXPECT_EQ(rc, RC_OK);
    // A point (1, 2, 0) of weight 0.5 is stored as (0.5, 1, 0), with the weight itself kept apart
    // in weights. Non-empty weights need one entry per pole.
    for (bs_long i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            cv->poles[3 * i + c] = points[3 * i + c] * (weights.empty() ? 1.0 : weights[i]);
    for (bs_long i = 0; i < n && !weights.empty(); ++i) cv->weights[i] = weights[i];
    for (size_t i = 0; i < knots.size(); ++i) cv->knots[i] = knots[i];
    EXPECT_EQ((size_t)cv->num_knots, knots.size());
    return cv;
}

// Owned surface with nu x nv poles given Cartesian (u fastest), optional weights.
inline bspline_surface *surface(int uo, int vo, const std::vector<double> &uk,
                                const std::vector<double> &vk, const std::vector<double> &pts,
                                const std::vector<double> &w = {}) {
    bs_long rc = RC_OK;
    bspline_surface *sf = nullptr;
    // Pole counts follow from the knot vectors: 6 knots of order 3 give 3 poles. pts therefore
    // needs 3 * nu * nv doubles, and w, when given, nu * nv.
    const bs_long nu = (bs_long)uk.size() - uo, nv = (bs_long)vk.size() - vo;
    BSallocsf((bs_short)uo, (bs_short)vo, nu, nv, w.empty() ? FALSE : TRUE, 0, &sf, &rc);
    EXPECT_EQ(rc, RC_OK);
    for (bs_long q = 0; q < nu * nv; ++q) {
        const double wq = w.empty() ? 1.0 : w[q];
        for (int c = 0; c < 3; ++c) sf->poles[3 * q + c] = pts[3 * q + c] * wq;
        if (!w.empty()) sf->weights[q] = wq;
    }
    for (size_t i = 0; i < uk.size(); ++i) sf->u_knots[i] = uk[i];
    for (size_t i = 0; i < vk.size(); ++i) sf->v_knots[i] = vk[i];
    return sf;
}

// Owned surface with room for given pole counts (for in-place growth).
inline bspline_surface *surface_with_room(const bspline_surface *src, bs_long nu, bs_long nv) {
    bs_long rc = RC_OK;
    bspline_surface *sf = nullptr;
    // Takes src's orders and rational flag, so only the pole counts differ; nu and nv should be no
    // smaller than those of src, whose contents are copied in next.
    BSallocsf(src->u_order, src->v_order, nu, nv, src->rational, 0, &sf, &rc);
    EXPECT_EQ(rc, RC_OK);
    BSsf_copy(&rc, src, sf);
    EXPECT_EQ(rc, RC_OK);
    return sf;
}

// The curve's range runs from knot order - 1 to knot num_poles: order 4 with 5 poles and knots 0,
// 0, 0, 0, 0.5, 1, 1, 1, 1 gives knots[3] = 0 and knots[5] = 1.
inline double range_lo(const bspline_curve *c) { return c->knots[c->order - 1]; }
inline double range_hi(const bspline_curve *c) { return c->knots[c->num_poles]; }

// Largest distance between two curves over the first one's range, sampled densely.
inline double max_gap(const bspline_curve *a, const bspline_curve *b, int samples = 401) {
    double worst = 0.0;
    for (int i = 0; i < samples; ++i) {
        // Dividing by samples - 1 puts samples on both ends, so samples must be at least 2. Both
        // curves are evaluated at the same t: equal shapes with different parametrisations still
        // show a gap.
        const double t = range_lo(a) + (range_hi(a) - range_lo(a)) * i / (samples - 1);
        double pa[3], pb[3];
        bs_long rc = RC_OK;
        BScveval(a, t, 0, pa, &rc);
        BScveval(b, t, 0, pb, &rc);
        EXPECT_EQ(rc, RC_OK);
        worst = std::fmax(worst, std::hypot(pa[0] - pb[0], pa[1] - pb[1], pa[2] - pb[2]));
    }
    return worst;
}

// Compares at equal (u, v) on a grid over the ranges of a, edges included; the default 41 makes 41
// * 41 = 1681 points, so the cost grows with the square of samples.
inline double max_gap(const bspline_surface *a, const bspline_surface *b, int samples = 41) {
    double worst = 0.0;
    const double u0 = a->u_knots[a->u_order - 1], u1 = a->u_knots[a->u_num_poles];
    const double v0 = a->v_knots[a->v_order - 1], v1 = a->v_knots[a->v_num_poles];
    for (int i = 0; i < samples; ++i)
        for (int j = 0; j < samples; ++j) {
            const double u = u0 + (u1 - u0) * i / (samples - 1),
                         v = v0 + (v1 - v0) * j / (samples - 1);
            double pa[3], pb[3];
            bs_long rc = RC_OK;
            BSsfeval(a, u, v, 0, pa, &rc);
            BSsfeval(b, u, v, 0, pb, &rc);
            EXPECT_EQ(rc, RC_OK);
            worst = std::fmax(worst, std::hypot(pa[0] - pb[0], pa[1] - pb[1], pa[2] - pb[2]));
        }
    return worst;
}

// Repeated knots pass, since only a decrease is rejected: 0, 0, 1, 1 with order 2 and 2 poles is
// valid. Multiplicity is not limited here.
inline bool valid_knots(const bspline_curve *c) {
    for (bs_long i = 1; i < c->num_knots; ++i)
        if (c->knots[i] < c->knots[i - 1]) return false;
    return c->num_knots == c->num_poles + c->order;
}

} // namespace fx

#endif
