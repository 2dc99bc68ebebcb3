// Trimming at an intersection: the trimmed curves end at the crossing and
// keep the original shape on their ranges.
#include <gtest/gtest.h>

#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"
#include "tests/support/op_fixtures.hpp"

namespace {

using opfix::at;
using opfix::Curve;
using opfix::dist;
using opfix::line;

// A wavy quadratic from x = 0 to 5 crossing the x axis several times.
Curve wave(double z = 0) {
    return Curve(3, {0, 1, z, 1, -1, z, 2, 1, z, 3, -1, z, 4, 1, z, 5, -1, z},
                 {0, 0, 0, 1, 2, 3, 4, 4, 4});
}

// True when part evaluates as whole over part's range.
void expect_part_of(const bspline_curve *part, const bspline_curve *whole) {
    const double a = part->knots[part->order - 1], b = part->knots[part->num_poles];
    for (int i = 0; i <= 16; ++i) {
        const double t = a + (b - a) * i / 16;
        EXPECT_LT(dist(at(part, t), at(whole, t)), 1e-9) << t;
    }
}

TEST(Cvint_trm, TrimsAtTheCrossingFarthestAlongCurve1) {
    Curve w = wave(2.0), ref = wave(2.0);
    Curve axis = line({-1, 0, 7}, {6, 0, 7});
    double pick[3] = {0, 0, 0};
    bs_short flag = 0;
    bs_long sixth = 9, rc = RC_OK;
    BScvint_trm(w.cv, axis.cv, 1, pick, &flag, &sixth, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(sixth, 0);
    EXPECT_NEAR(pick[1], 0, 1e-9);
    EXPECT_EQ(pick[2], 0.0); // the crossing of the flattened curves
    // The last crossing of the wave: beyond x = 4.
    EXPECT_GT(pick[0], 4.0);
    EXPECT_EQ(w->knots[w->order - 1], 0.0);
    const auto end = at(w.cv, w->knots[w->num_poles]);
    EXPECT_NEAR(end[0], pick[0], 1e-9);
    EXPECT_NEAR(end[1], 0, 1e-9);
    EXPECT_NEAR(end[2], 2.0, 1e-12); // the curve keeps its height
    expect_part_of(w.cv, ref.cv);
    // Type 1 leaves curve 2 alone.
    EXPECT_EQ(axis->poles[0], -1.0);
    EXPECT_EQ(axis->poles[3], 6.0);
    EXPECT_EQ(VStest_live_scratch(), 0);
}

TEST(Cvint_trm, TypeThreeTrimsCurve2FromTheCrossing) {
    Curve a = line({0, 0, 0}, {4, 0, 0});
    Curve b = line({1, -1, 3}, {1, 3, 3}), bref = line({1, -1, 3}, {1, 3, 3});
    double pick[3];
    bs_short flag = 0;
    bs_long sixth, rc = RC_OK;
    BScvint_trm(a.cv, b.cv, 3, pick, &flag, &sixth, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_NEAR(at(a.cv, a.hi())[0], 1.0, 1e-12);
    EXPECT_NEAR(b.lo(), 0.25, 1e-12);
    const auto start = at(b.cv, b.lo());
    EXPECT_NEAR(start[0], 1, 1e-12);
    EXPECT_NEAR(start[1], 0, 1e-12);
    EXPECT_NEAR(start[2], 3, 1e-12);
    expect_part_of(b.cv, bref.cv);
}

TEST(Cvint_trm, PickPointChoosesThePartToKeep) {
    const struct {
        double pick_x;
        double lo, hi; // expected range of the kept part
        bool point;
    } cases[] = {
        {3.5, 0.25, 0.875, false}, // beyond the crossing
        {0.5, 0.125, 0.25, false}, // before it: the curve's direction is kept
        {1.0, 0.25, 0.25, true},   // at the crossing: a point curve
    };
    for (auto k : cases) {
        Curve a = line({0, 0, 0}, {4, 0, 0}), ref = line({0, 0, 0}, {4, 0, 0});
        Curve b = line({1, -1, 0}, {1, 1, 0});
        double pick[3] = {k.pick_x, 0.2, 0};
        bs_short flag = 1;
        bs_long sixth, rc = RC_OK;
        BScvint_trm(a.cv, b.cv, 1, pick, &flag, &sixth, &rc);
        ASSERT_EQ(rc, RC_OK) << k.pick_x;
        EXPECT_NEAR(pick[0], 1.0, 1e-12);
        if (k.point) {
            EXPECT_EQ(a->num_poles, 2);
            EXPECT_NEAR(dist(at(a.cv, a.lo()), at(a.cv, a.hi())), 0, 1e-12);
            EXPECT_NEAR(a->poles[0], 1.0, 1e-9);
        } else {
            EXPECT_NEAR(a.lo(), k.lo, 1e-9) << k.pick_x;
            EXPECT_NEAR(a.hi(), k.hi, 1e-9);
            expect_part_of(a.cv, ref.cv);
        }
    }
}

TEST(Cvint_trm, CrossingAtTheStartLeavesAPointCurve) {
    Curve a = line({1, 0, 0}, {3, 0, 0});
    Curve b = line({1, -1, 0}, {1, 1, 0});
    double pick[3];
    bs_short flag = 0;
    bs_long sixth, rc = RC_OK;
    BScvint_trm(a.cv, b.cv, 1, pick, &flag, &sixth, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(a->num_poles, 2);
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(a->poles[3 * i], 1.0, 1e-12);
}

TEST(Cvint_trm, NoCrossingOrOnlyEndContactChangesNothing) {
    const struct {
        std::vector<double> a0, a1, b0, b1;
    } cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}}, // end of a at the start of b
        {{1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 0, 0}}, // start of a at the end of b
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, // apart
    };
    for (const auto &k : cases) {
        Curve a = line(k.a0, k.a1), b = line(k.b0, k.b1);
        double pick[3] = {7, 7, 7};
        bs_short flag = 0;
        bs_long sixth, rc = RC_OK;
        VStest_trace_clear();
        BScvint_trm(a.cv, b.cv, 3, pick, &flag, &sixth, &rc);
        EXPECT_EQ(rc, RC_NO_SOLUTION);
        EXPECT_EQ(flag, 0);
        EXPECT_EQ(pick[0], 7.0);
        EXPECT_EQ(a->poles[0], k.a0[0]);
        EXPECT_EQ(a->poles[3], k.a1[0]);
        EXPECT_EQ(b->poles[4], k.b1[1]);
        ASSERT_EQ(VStest_trace_count(), 1);
        EXPECT_STREQ(VStest_trace_name(0), "BScvint_trm");
    }
}

TEST(Cvint_trm, FailedAllocationsLeaveNoLeakAndNoHalfTrim) {
    const bs_long owned = VStest_live_owned();
    for (bs_long n = 1; n < 40; ++n) {
        Curve a = wave(), b = line({-1, 0, 0}, {6, 0, 0});
        double pick[3];
        bs_short flag = 0;
        bs_long sixth, rc = RC_OK;
        VStest_fail_nth_alloc(n);
        BScvint_trm(a.cv, b.cv, 3, pick, &flag, &sixth, &rc);
        VStest_fail_nth_alloc(0);
        if (rc != RC_OK) {
            EXPECT_EQ(flag, 0) << n;
            EXPECT_EQ(a->num_poles, 6) << n;
            EXPECT_EQ(b->num_poles, 2) << n;
        }
        EXPECT_EQ(VStest_live_scratch(), 0) << n;
    }
    EXPECT_EQ(VStest_live_owned(), owned);
}

} // namespace

namespace {

// Curve 1 starts with two knots within knot_tol of each other; trimming
// both curves at their crossing must keep each piece within its record.
TEST(Cvint_trm, NearlyEqualFirstKnotsTrimInsideTheRecords) {
    Curve a(2, {-1, 1, 0, 0.2, -0.2, 0}, {0, 1e-12, 0.5, 1});
    Curve b = line({-1, -1, 0}, {1, 1, 0});
    double pick[3] = {0, 0, 0};
    bs_short flag = 0;
    bs_long sixth = 0, rc = RC_OK;
    BScvint_trm(a.cv, b.cv, 3, pick, &flag, &sixth, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_NEAR(pick[0], 0, 1e-9);
    EXPECT_NEAR(pick[1], 0, 1e-9);
    EXPECT_EQ(a->num_poles, 2);
    EXPECT_EQ(b->num_poles, 2);
    EXPECT_EQ(VStest_live_scratch(), 0);
}

} // namespace
