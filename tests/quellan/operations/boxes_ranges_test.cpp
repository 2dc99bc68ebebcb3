// Curve boxes against dense samples of the curve, and swept ranges of
// moving boxes against boxes known to lie on or off the swept region.
#include <gtest/gtest.h>

#include <algorithm>

#include "geometry_fixtures.hpp"
#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"

namespace {

using opgeo::Curve;
using opgeo::V3;

// The check is one-sided: a box that is far too large passes as well, so callers have to test
// tightness themselves.
void expect_contains_samples(const bspline_curve *cv, const double *mn, const double *mx,
                             const char *what) {
    // The curve is defined only between these two knots. With order 3, three poles and knots
    // {-0.5, -0.2, 0, 1, 1, 1} they are knots[2] = 0 and knots[3] = 1, so the leading negative
    // knots are not sampled.
    const double t0 = cv->knots[cv->order - 1], t1 = cv->knots[cv->num_poles];
    for (int i = 0; i <= 400; ++i) {
        const V3 p = opgeo::eval(cv, t0 + (t1 - t0) * i / 400.0);
        for (int c = 0; c < 3; ++c) {
            EXPECT_GE(p[c], mn[c] - 1e-12) << what << " sample " << i;
            EXPECT_LE(p[c], mx[c] + 1e-12) << what << " sample " << i;
        }
    }
}

TEST(CurveBox, ContainsTheCurveAndIsTighterForOneBezierSpan) {
    struct Case {
        int order;
        std::vector<double> knots;
        std::vector<V3> poles;
        std::vector<double> weights;
        // A negative value skips this comparison; containment and the pole limit are still
        // checked. The quadratic expects 8/6, between the curve's real top of 1 and its highest
        // pole at 2. The cubic expects 360/160 = 2.25, exactly its top, since y = 9t(1 - t) over
        // the normalised parameter.
        double max_y; // expected upper y bound (the pole box gives the largest pole y)
        const char *what;
    } cases[] = {
        {3, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}, {}, 8.0 / 6.0, "quadratic"},
        {4,
         {0, 0, 0, 0, 2, 2, 2, 2},
         {{0, 0, 0}, {1, 3, 0}, {2, 3, 1}, {3, 0, 0}},
         {},
         (56 * 0 + 96 * 3 + 24 * 3 - 16 * 0) / 160.0,
         "cubic"},
        {3, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}, {1, 3, 1}, -1, "rational"},
        {3,
         {0, 0, 0, 1, 1, 1},
         {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}},
         {1, 1, 20},
         2.0,
         "rational with a derived weight below 0: pole box"},
        {3,
         {0, 0, 0, 0.5, 1, 1, 1},
         {{0, 0, 0}, {1, 2, 0}, {2, 2, 0}, {3, 0, 0}},
         {},
         2.0,
         "two spans: pole box"},
        {3,
         {-0.5, -0.2, 0, 1, 1, 1},
         {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}},
         {},
         2.0,
         "one span, not Bezier: pole box"},
        {2, {0, 0, 1, 1}, {{0, 0, 0}, {1, 2, 0}}, {}, 2.0, "line"},
    };
    for (const Case &c : cases) {
        Curve cv(c.order, c.knots, c.poles, c.weights);
        double mn[3], mx[3];
        bs_long rc = RC_OK;
        BScvmnmxbx(cv.cv, mn, mx, &rc);
        ASSERT_EQ(rc, RC_OK) << c.what;
        expect_contains_samples(cv.cv, mn, mx, c.what);
        if (c.max_y >= 0) {
            EXPECT_NEAR(mx[1], c.max_y, 1e-12) << c.what;
        }
        double ymax = 0;
        for (const V3 &p : c.poles) ymax = std::max(ymax, p[1]);
        EXPECT_LE(mx[1], ymax + 1e-12) << c.what;
    }
    double mn[3], mx[3];
    bs_long rc = RC_OK;
    BScvmnmxbx(nullptr, mn, mx, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

// Runs BSrange once for a box moving from S to T and keeps both results for the BSprange queries.
// U is the box around start and end, min corner first; E holds three groups of two 3-vectors.
struct Swept {
    double U[6], E[18];
    Swept(const double *S, const double *T) {
        bs_long rc = RC_OK;
        BSrange(S, T, U, E, &rc);
        EXPECT_EQ(rc, RC_OK);
    }
};

TEST(SweptRange, TranslationGivesTheMoveInEveryGroup) {
    const double S[6] = {0, 0, 0, 1, 1, 1};
    const double D[3] = {2, -1, 0.5};
    double T[6];
    for (int c = 0; c < 3; ++c) T[c] = S[c] + D[c], T[3 + c] = S[3 + c] + D[c];
    Swept r(S, T);
    const double U[6] = {0, -1, 0, 3, 1, 1.5};
    for (int c = 0; c < 6; ++c) EXPECT_EQ(r.U[c], U[c]);
    const int comps[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (int g = 0; g < 3; ++g)
        for (int v = 0; v < 2; ++v)
            for (int c = 0; c < 3; ++c) {
                // Each group covers two axes and leaves the third at zero: group 1 uses x and z,
                // so both its vectors are (2, 0, 0.5).
                const bool used = c == comps[g][0] || c == comps[g][1];
                EXPECT_DOUBLE_EQ(r.E[6 * g + 3 * v + c], used ? D[c] : 0.0) << g << v << c;
            }
}

TEST(SweptRange, QueryBoxesOnAndOffTheDiagonalPath) {
    const double S[6] = {0, 0, 0, 1, 1, 1}, T[6] = {4, 4, 0, 5, 5, 1};
    Swept r(S, T);
    struct Case {
        double Q[6];
        bs_short pass;
        const char *what;
    } cases[] = {
        {{2, 2, 0, 3, 3, 1}, TRUE, "half way"},
        {{0.2, 0.2, 0.2, 0.4, 0.4, 0.4}, TRUE, "inside the start box"},
        {{4.5, 4.5, 0.5, 4.6, 4.6, 0.6}, TRUE, "inside the end box"},
        {{3.5, 0, 0, 4, 0.5, 1}, FALSE, "in the union box, beside the path"},
        {{0, 3.5, 0, 0.5, 4, 1}, FALSE, "the other side of the path"},
        {{6, 6, 0, 7, 7, 1}, FALSE, "beyond the union box"},
        {{2, 2, 1 + 2e-6, 3, 3, 2}, FALSE, "above it by more than dist_tol"},
    };
    for (const Case &c : cases) {
        bs_long rc = RC_OK;
        // The end box is not passed; U and E carry the motion. The first FALSE row lies within U,
        // but its x exceeds its y by at least 3, while points of the moving unit box have x and y
        // at most 1 apart, so U alone could not reject it.
        EXPECT_EQ(BSprange(r.U, S, c.Q, r.E, &rc), c.pass) << c.what;
        EXPECT_EQ(rc, RC_OK);
    }
}

// When the size changes, the two corners travel differently: in the third row the min corner moves
// by (5, 1, 1) and the max corner by (2, -2, -2). The last row is a plain translation.
TEST(SweptRange, StartAndEndBoxesOfAResizingSweepLieOnIt) {
    struct Case {
        double S[6], T[6];
    } cases[] = {
        {{0, 0, 0, 1, 1, 1}, {-1, -2, 1, 2, 1, 2}},
        {{0, 0, 0, 1, 1, 1}, {3, 3, 0, 5, 5, 2}},
        {{0, 0, 0, 4, 4, 4}, {5, 1, 1, 6, 2, 2}},
        {{0, 0, 0, 1, 1, 1}, {2, -1, 0.5, 3, 0, 1.5}},
    };
    for (const Case &c : cases) {
        Swept r(c.S, c.T);
        bs_long rc = RC_OK;
        EXPECT_TRUE(BSprange(r.U, c.S, c.S, r.E, &rc));
        EXPECT_TRUE(BSprange(r.U, c.S, c.T, r.E, &rc));
        double far[6] = {c.T[3] + 10, c.T[4] + 10, c.T[5] + 10,
                         c.T[3] + 11, c.T[4] + 11, c.T[5] + 11};
        EXPECT_FALSE(BSprange(r.U, c.S, far, r.E, &rc));
    }
}

} // namespace
