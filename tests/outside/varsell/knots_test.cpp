// Knot machinery of varsell: span convention, multiplicities, refinement
// and order raising kept exact, span pieces, removal residuals,
// re-approximation, deviation and arc length.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_approx.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_knots.h"
#include "outside/varsell/vs_spans.h"
#include "outside/varsell/vs_testing.h"
#include "tests/support/knot_fixtures.hpp"

namespace {

// A rational cubic with a double knot and two knots closer than knot_tol.
bspline_curve *awkward_cubic() {
    // The 13 knots are 9 poles plus order 4, and the curve's range is knots[3] = 0 to knots[9] =
    // 1. The pair 0.7 and 0.7 + 1e-11 is two different doubles, so tests that compare exactly see
    // a very short span there, while tests that use the tolerance see a double knot.
    return fx::curve(
        4, {0, 0, 0, 0, 0.3, 0.5, 0.5, 0.7, 0.7 + 1e-11, 1, 1, 1, 1},
        {0, 0, 0, 1, 2, 0, 2, 3, 1, 3, 1, 2, 4, 0, 1, 5, 2, 0, 6, 1, 1, 7, 0, 0, 8, 2, 1},
        {1, 0.5, 2, 1, 1.5, 0.8, 1, 1.2, 1});
}

// Uniform (unclamped, periodic-style) cubic.
bspline_curve *uniform_cubic() {
    // Six poles and ten knots, so the curve's range is knots[3] = 0 to knots[6] = 3. No end knot
    // is repeated, so code that takes the first and last knot as the range would wrongly use -3
    // and 6.
    return fx::curve(4, {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6},
                     {0, 0, 0, 1, 2, 0, 3, 1, 1, 4, 2, 0, 3, 4, 1, 1, 3, 0});
}

// A span s covers knots[s] < t <= knots[s + 1]. So t = 0.5 belongs to span 3 (0 to 0.5), and the
// next value up belongs to span 5 (0.5 to 1), skipping the empty span 4 between the two equal
// knots. Parameters outside the range are given the first or last span, as -1 gives 3 and 2 gives
// 5, and the start t = 0 also takes span 3.
TEST(VarsellKnots, FindspnReturnsTheSpanEndingAtAKnot) {
    const std::vector<double> kv = {0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1};
    const bs_short k = 4;
    const bs_long n = 6;
    struct Case {
        double t;
        bs_long span;
    } cases[] = {{-1, 3}, {0, 3}, {0.25, 3}, {0.5, 3}, {0.5000001, 5}, {0.75, 5}, {1, 5}, {2, 5}};
    for (const Case &c : cases) {
        bs_long rc = RC_OK, span = -1;
        EXPECT_TRUE(BSfindspn(&rc, &k, &n, kv.data(), &c.t, &span));
        EXPECT_EQ(span, c.span) << c.t;
    }
    // NaN compares false with every knot, so clamping to the end spans would not catch it. It has
    // to be reported as RC_INVALID and a FALSE return.
    bs_long rc = RC_OK, span = 0;
    const double nan = NAN;
    EXPECT_FALSE(BSfindspn(&rc, &k, &n, kv.data(), &nan, &span));
    EXPECT_EQ(rc, RC_INVALID);
}

// The argument last is the index of the last pole (5 of 6 poles), not of the last knot: the
// closing group 1, 1, 1 at indices 6 to 8 is still counted in full. The multiplicities 3 + 2 + 1 +
// 3 add up to all 9 knots, and a group is represented by its first value, hence exactly 0.5.
TEST(VarsellKnots, GetmultGroupsValuesCloserThanTheTolerance) {
    const std::vector<double> kv = {0, 0, 0, 0.5, 0.5 + 1e-12, 0.75, 1, 1, 1};
    const bs_short k = 3;
    const bs_long last = 5;
    bs_long rc = RC_OK, count = 0, mults[9];
    double values[9];
    EXPECT_TRUE(BSgetmult(&rc, &k, &last, kv.data(), &count, values, mults));
    ASSERT_EQ(count, 4);
    const bs_long want[] = {3, 2, 1, 3};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(mults[i], want[i]);
    EXPECT_EQ(values[1], 0.5);
}

// Knots are mapped by (x - 2) / 3, since the range of order 3 with 4 poles runs from kv[2] = 2 to
// kv[4] = 5. The range ends must be exactly 0 and 1, so they are compared without tolerance, while
// other knots may carry rounding. The outer knot -1 maps to -1, outside the unit range.
TEST(VarsellKnots, NorktsMapsTheRangeExactly) {
    std::vector<double> kv = {-1, 2, 2, 2.7, 5, 5, 8};
    const bs_short k = 3;
    const bs_long n = 4;
    bs_long rc = RC_OK;
    EXPECT_TRUE(BSnorkts(&rc, &k, &n, kv.data()));
    EXPECT_EQ(kv[2], 0.0);
    EXPECT_EQ(kv[4], 1.0);
    EXPECT_NEAR(kv[3], 0.7 / 3.0, 1e-15);
    EXPECT_NEAR(kv[0], -1.0, 1e-15);
    // With order 2 and 2 poles the range is kv[1] to kv[2], both 1. Its length is zero, so there
    // is nothing to divide by and the call must fail.
    std::vector<double> flat = {1, 1, 1, 1};
    const bs_short k2 = 2;
    const bs_long n2 = 2;
    EXPECT_FALSE(BSnorkts(&rc, &k2, &n2, flat.data()));
    EXPECT_EQ(rc, RC_INVALID);
}

// Each list asks for more copies than a knot may hold. In the awkward cubic 0.5 is already double
// and is inserted twice more, and in the uniform cubic 2.0 is single and is inserted three times.
// Both requests would give multiplicity 4, but the result may hold at most order - 1 = 3, and the
// surplus insertion still returns TRUE with RC_OK.
TEST(VarsellKnots, InsertionKeepsTheShapeOnEveryKindOfVector) {
    struct Case {
        bspline_curve *(*make)();
        std::vector<double> inserts;
    } cases[] = {{awkward_cubic, {0.1, 0.5, 0.5, 0.7, 0.9, 0.9, 0.9}},
                 {uniform_cubic, {0.25, 1.5, 2.0, 2.0, 2.0}}};
    for (const Case &c : cases) {
        // The curve is built twice because the insertion works in place on cv, and the untouched
        // orig is needed afterwards to measure how far the shape has moved.
        bspline_curve *orig = c.make();
        bspline_curve *cv = c.make();
        for (double x : c.inserts) {
            bs_long rc = RC_OK, one = 1;
            EXPECT_TRUE(BSadd_kt2(&rc, cv, &x, &one));
            EXPECT_EQ(rc, RC_OK);
        }
        EXPECT_TRUE(fx::valid_knots(cv));
        EXPECT_LT(fx::max_gap(orig, cv), 1e-12 * 10);
        // No interior multiplicity above order - 1.
        for (bs_long i = cv->order; i + cv->order - 1 < cv->num_poles; ++i)
            EXPECT_LT(cv->knots[i], cv->knots[i + cv->order - 1]);
        bs_long rc = RC_OK;
        BSfreecv(&rc, orig);
        BSfreecv(&rc, cv);
    }
    // All curves made in the loop have been freed by now, so a count other than zero here means
    // memory that was left behind. Both the owned and the scratch counter are checked.
    EXPECT_EQ(VStest_live_owned(), 0);
    EXPECT_EQ(VStest_live_scratch(), 0);
}

// The existing 0.3 sits at knots[4], so the new knot lands at index 5. Storing x as given would
// put 0.3 + 1e-12 there and fail the exact comparison. One pole is still added, so snapping
// changes the value of the new knot and does not drop it.
TEST(VarsellKnots, InsertingNextToAKnotWithinToleranceSnapsToIt) {
    bspline_curve *cv = awkward_cubic();
    const bs_long before = cv->num_poles;
    const double x = 0.3 + 1e-12;
    bs_long rc = RC_OK, one = 1;
    EXPECT_TRUE(BSadd_kt2(&rc, cv, &x, &one));
    ASSERT_EQ(cv->num_poles, before + 1);
    EXPECT_EQ(cv->knots[5], 0.3);
    BSfreecv(&rc, cv);
}

TEST(VarsellKnots, OrderRaisingKeepsTheShape) {
    for (auto make : {awkward_cubic, uniform_cubic}) {
        bspline_curve *orig = make();
        bspline_curve *cv = make();
        // The argument is the degree to reach, not the number of steps: a cubic given 6 ends with
        // order 7.
        const bs_short degree = 6;
        bs_long rc = RC_OK;
        EXPECT_TRUE(BSupthe_deg(&rc, cv, &degree));
        ASSERT_EQ(rc, RC_OK);
        EXPECT_EQ(cv->order, 7);
        EXPECT_TRUE(fx::valid_knots(cv));
        EXPECT_LT(fx::max_gap(orig, cv), 1e-11);
        BSfreecv(&rc, orig);
        BSfreecv(&rc, cv);
    }
    // Linear 0 -> 1 on 0 0 1 1 becomes the quadratic with poles 0, 0.5, 1.
    bspline_curve *line = fx::curve(2, {0, 0, 1, 1}, {0, 0, 0, 1, 0, 0});
    const bs_short two = 2;
    bs_long rc = RC_OK;
    BSupthe_deg(&rc, line, &two);
    ASSERT_EQ(line->num_poles, 3);
    EXPECT_NEAR(line->poles[3], 0.5, 1e-15);
    BSfreecv(&rc, line);
}

TEST(VarsellSpans, SpanPiecesReproduceTheCurve) {
    bspline_curve *cv = awkward_cubic();
    bs_long rc = RC_OK;
    // Span indices start at order - 1 = 3. The empty span 5 between the two knots at 0.5 is
    // skipped, but span 7, only 1e-11 long, is kept and must be reproduced to the same 1e-12 as
    // the others.
    for (bs_long s = 3; s < cv->num_poles; ++s) {
        const double a = cv->knots[s], b = cv->knots[s + 1];
        if (!(b > a)) continue;
        double coef[16], poles[12], knots[8], weights[4];
        bs_short order = 0;
        bs_long aux = -1;
        ASSERT_TRUE(BSspnpow01(&rc, cv, &s, &aux, &order, coef));
        // The piece borrows the stack arrays above, sized for one cubic span: 4 poles of 3
        // coordinates, 8 knots and 4 weights. It must not be handed to BSfreecv.
        bspline_curve piece{};
        piece.poles = poles;
        piece.knots = knots;
        piece.weights = weights;
        ASSERT_TRUE(BSextrcvspn(&rc, &s, cv, &piece, nullptr, nullptr));
        for (int i = 0; i <= 10; ++i) {
            // The power coefficients use the local parameter u from 0 to 1, whereas the extracted
            // piece keeps the curve's own parameter t, so the two are evaluated with different
            // arguments.
            const double u = i / 10.0, t = a + (b - a) * u;
            double p[3], q[3], h[4] = {0, 0, 0, 0};
            BScveval(cv, t, 0, p, &rc);
            BScveval(&piece, t, 0, q, &rc);
            for (int L = 3; L >= 0; --L)
                for (int c = 0; c < 4; ++c) h[c] = h[c] * u + coef[4 * L + c];
            // Row L of coef holds the factor of u to the power L for x, y, z and weight. The sums
            // are homogeneous, so they have to be divided by h[3] before they can be compared with
            // a point.
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(h[c] / h[3], p[c], 1e-12);
                EXPECT_NEAR(q[c], p[c], 1e-12);
            }
        }
    }
    BSfreecv(&rc, cv);
}

// A k outside 0 to n is not an error: the coefficient is 0 and rc stays RC_OK. C(40, 20) =
// 137846528820 needs more than 32 bits and is reported as RC_OUT_OF_DOMAIN.
TEST(VarsellSpans, BinomialsPowersAndModulus) {
    struct Case {
        bs_long n, k, c;
    } cases[] = {{0, 0, 1}, {5, 2, 10}, {15, 7, 6435}, {30, 15, 155117520}, {4, 5, 0}, {4, -1, 0}};
    for (const Case &c : cases) {
        bs_long rc = RC_OK;
        EXPECT_EQ(BScomb(&rc, &c.n, &c.k), c.c);
        EXPECT_EQ(rc, RC_OK);
    }
    bs_long rc = RC_OK;
    const bs_long big = 40, half = 20;
    BScomb(&rc, &big, &half);
    EXPECT_EQ(rc, RC_OUT_OF_DOMAIN);
    rc = RC_OK;
    EXPECT_EQ(BSpower(&rc, -1.0, 7), -1.0);
    EXPECT_EQ(BSpower(&rc, 2.0, -3), 0.125);
    EXPECT_NEAR(BSdmod(7.5, 2.0, &rc), 1.5, 1e-15);
    // The result takes the sign of the modulus: -0.5 becomes 1.5, where std::fmod would return
    // -0.5.
    EXPECT_NEAR(BSdmod(-0.5, 2.0, &rc), 1.5, 1e-15);
    EXPECT_EQ(rc, RC_OK);
}

TEST(VarsellApprox, RemovalResidualsFindTheRemovableKnot) {
    // Bezier cubic with 0.4 inserted: only that knot is removable.
    bspline_curve *cv =
        fx::curve(4, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 1, 3, 0, 3, 3, 1, 4, 0, 2});
    bspline_curve *bez =
        fx::curve(4, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 1, 3, 0, 3, 3, 1, 4, 0, 2});
    const double x = 0.4;
    bs_long rc = RC_OK, one = 1;
    BSadd_kt2(&rc, cv, &x, &one);
    double res[3];
    BSrkv_f_kts(cv, res, &rc);
    ASSERT_EQ(rc, RC_OK);
    for (double r : res) EXPECT_LT(r, 1e-12);
    // Re-approximation on the Bezier knots gives the Bezier poles back.
    bs_long rc2 = RC_OK;
    // The output curve is allocated beforehand with its poles at zero, so the comparison can pass
    // only if the call fills them in. The second copy bez supplies the expected poles, because cv
    // was changed in place by the insertion.
    bspline_curve *out =
        fx::curve(4, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const double kv[] = {0, 0, 0, 0, 1, 1, 1, 1};
    BSbrapproxs(1, &cv, 4, kv, 0, 0, &out, &rc2);
    ASSERT_EQ(rc2, RC_OK);
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(out->poles[i], bez->poles[i], 1e-12);
    // A needed knot has a residual of the size of the change it encodes.
    bspline_curve *bent =
        fx::curve(4, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}, {0, 0, 0, 1, 0, 0, 2, 2, 0, 3, 0, 0, 4, 0, 0});
    // Undoing the insertion of 0.5 from the left gives 2 * (1, 0, 0) - (0, 0, 0) = (2, 0, 0), and
    // from the right 2 * (3, 0, 0) - (4, 0, 0) = (2, 0, 0). Their mean should be the middle pole,
    // but that is (2, 2, 0), so the knot cannot be removed.
    BSrkv_f_kts(bent, res, &rc);
    EXPECT_GT(res[1], 0.1);
    // Deviation: moving the middle pole of a quadratic Bezier by 0.2 moves
    // the curve by at most 0.2 * B_1(0.5) = 0.1.
    bspline_curve *q1 = fx::curve(3, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 1, 0, 2, 0, 0});
    bspline_curve *q2 = fx::curve(3, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 1.2, 0, 2, 0, 0});
    double dev = 0, t = 0, pt[3];
    // Both parameter outputs share t and both point outputs share pt, which works because the two
    // curves reach the maximum at the same parameter. An error e in t lowers the deviation by only
    // 0.4 * e * e, so t is checked to 1e-6 and dev to 1e-12.
    BSnrm_2_cvs(q1, q2, &dev, &t, &t, pt, &t, pt, &rc);
    EXPECT_NEAR(dev, 0.1, 1e-12);
    EXPECT_NEAR(t, 0.5, 1e-6);
    for (bspline_curve *c : {cv, bez, out, bent, q1, q2}) BSfreecv(&rc, c);
}

// With weights 1, sqrt(0.5), 1 the quadratic is an exact quarter circle of radius 2, so the length
// is pi. Half of that length must lead back to the 45 degree point, about (1.41421, 1.41421).
TEST(VarsellApprox, ArcLengthOfACircleQuarterAndItsInverse) {
    const double r = 2.0, s = std::sqrt(0.5);
    bspline_curve *arc = fx::curve(3, {0, 0, 0, 1, 1, 1}, {r, 0, 0, r, r, 0, 0, r, 0}, {1, s, 1});
    bs_long rc = RC_OK;
    bs_short flag = 0;
    const double t0 = 0, t1 = 1, mid = 0.5, f = 1;
    const double len = BSarclen(&rc, &flag, arc, &t0, &t1, &mid, &f);
    EXPECT_EQ(flag, 1);
    EXPECT_NEAR(len, M_PI * r / 2, 1e-9);
    const double half = len / 2;
    double tp = 0;
    EXPECT_TRUE(BSiarcln2(&rc, arc, &len, &t0, &half, &t1, &tp));
    double p[3];
    BScveval(arc, tp, 0, p, &rc);
    EXPECT_NEAR(p[0], r * s, 1e-8); // 45 degrees
    EXPECT_NEAR(p[1], r * s, 1e-8);
    BSfreecv(&rc, arc);
}

} // namespace
