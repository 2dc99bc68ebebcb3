// Pieces of curves, nearest points and ellipse axes.
#include <gtest/gtest.h>

#include <cmath>

#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_pieces.h"
#include "outside/varsell/vs_testing.h"

namespace {

TEST(VarsellPieces, PieceCoincidesWithTheCurve) {
    // A rational cubic with interior knots, cut inside spans and at a knot.
    double poles[18] = {0, 0, 0, 2, 2, 0, 6, 3, 2, 4, -2, 0, 10, 2, 1, 12, 0, 0};
    const double w[6] = {1, 2, 0.5, 1, 3, 1};
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 3; ++k) poles[3 * i + k] *= w[i];
    double knots[10] = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3};
    double weights[6];
    for (int i = 0; i < 6; ++i) weights[i] = w[i];
    bspline_curve cv{};
    cv.order = 4, cv.num_poles = 6, cv.num_knots = 10, cv.rational = 1;
    cv.poles = poles, cv.knots = knots, cv.weights = weights;
    const struct {
        double t0, t1;
        bs_long poles;
    } cases[] = {{0.3, 2.4, 6}, {1.0, 2.0, 4}, {0.0, 3.0, 6}, {2.5, 2.7, 4}};
    for (auto c : cases) {
        double op[3 * 12], ow[12], ok[16];
        bspline_curve out{};
        out.poles = op, out.weights = ow, out.knots = ok;
        bs_long rc = RC_OK;
        const bs_short opt = 0;
        ASSERT_EQ(BSactivsplt(&rc, &cv, &c.t0, &c.t1, &out, &opt), TRUE);
        EXPECT_EQ(out.num_poles, c.poles) << c.t0;
        EXPECT_EQ(out.knots[0], c.t0);
        EXPECT_EQ(out.knots[out.num_knots - 1], c.t1);
        for (int i = 0; i <= 20; ++i) {
            const double t = c.t0 + (c.t1 - c.t0) * i / 20.0;
            double a[3], b[3];
            BScveval(&cv, t, 0, a, &rc);
            BScveval(&out, t, 0, b, &rc);
            EXPECT_NEAR(std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]), 0, 1e-12) << t;
        }
    }
    EXPECT_EQ(VStest_live_scratch(), 0);
    double op[36], ow[12], ok[16];
    bspline_curve out{};
    out.poles = op, out.weights = ow, out.knots = ok;
    bs_long rc = RC_OK;
    const double a = 2, b = 1;
    const bs_short opt = 0;
    EXPECT_EQ(BSactivsplt(&rc, &cv, &a, &b, &out, &opt), FALSE);
    EXPECT_EQ(rc, RC_INVALID);
}

TEST(VarsellPieces, NearestPointOnACircle) {
    double poles[21], weights[7], knots[10];
    bspline_curve cv{};
    cv.poles = poles, cv.weights = weights, cv.knots = knots;
    const double c[3] = {0, 0, 0}, n[3] = {0, 0, 1}, s[3] = {2, 0, 0}; // radius 2
    bs_long rc = RC_OK;
    ASSERT_EQ(BSprepcircp(&rc, c, s, n, &cv, nullptr, nullptr), TRUE);
    const struct {
        double p[3];
        bs_short on;
    } cases[] = {{{0, 2, 0}, 1}, {{-3, 0.5, 0}, 0}, {{1.2, -1.6, 0}, 1}, {{0.1, 0.1, 4}, 0}};
    for (auto cs : cases) {
        double t = -1, x[3];
        bs_short on = 7;
        ASSERT_EQ(BSprptoncv(&rc, &cv, cs.p, &t, &on), TRUE);
        EXPECT_EQ(on, cs.on);
        BScveval(&cv, t, 0, x, &rc);
        // The nearest point lies on the ray from the centre through p.
        const double l = std::hypot(cs.p[0], cs.p[1]);
        EXPECT_NEAR(x[0], 2 * cs.p[0] / l, 1e-9);
        EXPECT_NEAR(x[1], 2 * cs.p[1] / l, 1e-9);
    }
}

} // namespace

// A piece of a curve whose first two knots lie within knot_tol of each
// other: the span search must not take the lower knot into the piece, or
// the piece holds one pole more than the room the caller was asked for.
TEST(VarsellPieces, KnotsWithinToleranceStayOutsideThePiece) {
    double poles[6] = {0, 0, 0, 1, 0, 0};
    double knots[4] = {0, 1e-12, 1, 1};
    bspline_curve cv{};
    cv.order = 2, cv.num_poles = 2, cv.num_knots = 4;
    cv.poles = poles, cv.knots = knots;
    // No knot strictly inside: room for order poles and 2 order knots,
    // on the heap so that a write past them is caught.
    bspline_curve *out = nullptr;
    bs_long rc = RC_OK;
    BSalloccv(2, 2, 0, 0, &out, &rc);
    ASSERT_EQ(rc, RC_OK);
    const double t0 = 0.0, t1 = 1.0;
    const bs_short opt = 0;
    ASSERT_EQ(BSactivsplt(&rc, &cv, &t0, &t1, out, &opt), TRUE);
    EXPECT_EQ(out->num_poles, 2);
    EXPECT_EQ(out->num_knots, 4);
    EXPECT_EQ(out->knots[0], 1e-12);
    EXPECT_EQ(out->knots[3], 1.0);
    EXPECT_EQ(out->poles[0], 0.0);
    EXPECT_EQ(out->poles[3], 1.0);
    BSfreecv(&rc, out);
    EXPECT_EQ(VStest_live_scratch(), 0);
}
