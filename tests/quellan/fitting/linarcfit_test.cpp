// Chains of lines and conic arcs through points: continuity and tangent
// continuity of the chain, straight stretches, corner fillets with their
// setback (also one longer than the stretches), side changes, closed
// sequences, bad input and allocation failures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/fitting/arcs_lines.h"
#include "tests/support/leak_check.hpp"

namespace {

class LinArcFit : public testsupport::LeakCheck {};

// Runs BSlinarcfit once and owns the returned array. count and el start empty so the destructor
// copes with a refused call, and rc starts at 99 so a call that never sets it cannot pass for
// RC_OK. Pass a Chain by reference: a copy would share el and free it twice.
struct Chain {
    bs_long count = 0;
    bspline_curve *el = nullptr;
    bs_long rc = 99;
    Chain(const std::vector<double> &pts, bs_short mode, double x) {
        // pts is a flat x, y, z list, so 15 values make 5 points.
        BSlinarcfit((bs_long)pts.size() / 3, pts.data(), mode, x, &count, &el, &rc);
    }
    ~Chain() {
        // The arrays inside the elements are reached through el, so el itself must be freed last.
        for (bs_long i = 0; i < count; ++i) {
            BSdbgfree(el[i].poles);
            BSdbgfree(el[i].knots);
            BSdbgfree(el[i].weights);
        }
        BSdbgfree(el);
    }
    // point (k = 0) or unit first derivative (k = 1) at parameter t
    std::vector<double> at(bs_long i, double t, int k = 0) const {
        double out[6];
        bs_long r = RC_OK;
        BScveval(&el[i], t, 1, out, &r);
        // out holds the position in 0..2 and the first derivative in 3..5; k picks the triple.
        std::vector<double> v(out + 3 * k, out + 3 * k + 3);
        if (k == 1) {
            // Neighbouring elements may run at different speeds: derivatives (2,0,0) and (0.5,0,0)
            // both become (1,0,0), so only direction is compared.
            const double l = std::hypot(v[0], v[1], v[2]);
            for (auto &c : v) c /= l;
        }
        return v;
    }
};

double dist(const std::vector<double> &a, const std::vector<double> &b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// The chain is connected and tangent-continuous from element to element.
void expect_smooth(const Chain &c, double tol) {
    // A chain of zero or one element compares nothing, and the seam of a closed chain is not
    // visited.
    for (bs_long i = 0; i + 1 < c.count; ++i) {
        EXPECT_LT(dist(c.at(i, 1.0), c.at(i + 1, 0.0)), tol) << i;
        // Tangents have their own fixed tolerance, independent of tol. A reversed direction would
        // give a distance of 2, so cusps fail too.
        EXPECT_LT(dist(c.at(i, 1.0, 1), c.at(i + 1, 0.0, 1)), 1e-9) << i;
    }
}

TEST_F(LinArcFit, ThreePointsGiveTwoArcsMeetingTangentially) {
    // All three points lie on the unit circle about (1,0,0), with the middle one at its top.
    const std::vector<double> pts = {0, 0, 0, 1, 1, 0, 2, 0, 0};
    for (bs_short mode : {1, 0}) {
        Chain c(pts, mode, 0.1);
        ASSERT_EQ(c.rc, RC_OK);
        ASSERT_EQ(c.count, 2);
        for (bs_long i = 0; i < 2; ++i) EXPECT_TRUE(c.el[i].rational);
        EXPECT_LT(dist(c.at(0, 0.0), {0, 0, 0}), 1e-15);
        EXPECT_LT(dist(c.at(0, 1.0), {1, 1, 0}), 1e-15);
        EXPECT_LT(dist(c.at(1, 1.0), {2, 0, 0}), 1e-15);
        expect_smooth(c, 1e-14);
        // at the middle point the tangent is the circle's: horizontal
        const auto t = c.at(0, 1.0, 1);
        EXPECT_NEAR(t[0], 1.0, 1e-12);
    }
}

TEST_F(LinArcFit, CollinearPointsGiveOneLine) {
    // The spacing is uneven on purpose: the last gap is twice the others, yet all three spans must
    // merge.
    const std::vector<double> pts = {0, 0, 0, 1, 1, 1, 2, 2, 2, 4, 4, 4};
    for (bs_short mode : {1, 0}) {
        Chain c(pts, mode, 0.1);
        ASSERT_EQ(c.rc, RC_OK);
        ASSERT_EQ(c.count, 1);
        EXPECT_EQ(c.el[0].order, 2);
        EXPECT_EQ(c.el[0].rational, 0);
        EXPECT_EQ(c.el[0].weights, nullptr);
        EXPECT_EQ(c.el[0].poles[0], 0.0);
        EXPECT_EQ(c.el[0].poles[5], 4.0);
    }
}

TEST_F(LinArcFit, CornerBetweenStraightStretchesGetsAFillet) {
    // Two straight stretches of length 2, each made of two spans, meet at a right angle in
    // (2,0,0).
    const std::vector<double> pts = {0, 0, 0, 1, 0, 0, 2, 0, 0, 2, 1, 0, 2, 2, 0};
    struct Case {
        double x, applied; // the setback is bounded by half of each stretch
    } cases[] = {{0.5, 0.5}, {0.25, 0.25}, {5.0, 1.0}};
    for (const auto &cs : cases) {
        Chain plain(pts, 1, cs.x);
        ASSERT_EQ(plain.rc, RC_OK);
        // Mode 1 leaves the corner sharp, so smoothness is checked only on the mode 0 chain.
        EXPECT_EQ(plain.count, 2);
        Chain c(pts, 0, cs.x);
        ASSERT_EQ(c.rc, RC_OK);
        ASSERT_EQ(c.count, 3);
        EXPECT_LT(dist(c.at(0, 0.0), {0, 0, 0}), 1e-15);
        EXPECT_LT(dist(c.at(0, 1.0), {2 - cs.applied, 0, 0}), 1e-15);
        EXPECT_LT(dist(c.at(2, 0.0), {2, cs.applied, 0}), 1e-15);
        EXPECT_LT(dist(c.at(2, 1.0), {2, 2, 0}), 1e-15);
        // the fillet's control triangle has its apex at the corner
        const bspline_curve &f = c.el[1];
        ASSERT_EQ(f.num_poles, 3);
        // Poles are stored multiplied by their weight; dividing the middle one by weights[1] gives
        // the Cartesian apex (2,0,0).
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(f.poles[3 + k] / f.weights[1], k == 0 ? 2.0 : 0.0, 1e-14);
        expect_smooth(c, 1e-14);
    }
    Chain bad(pts, 0, 0.0);
    EXPECT_EQ(bad.rc, RC_INVALID);
    EXPECT_EQ(bad.count, 0);
}

TEST_F(LinArcFit, SideChangesBecomeConicArcs) {
    // The path turns right, left, right at its inner points, so both middle spans have opposite
    // turns at their ends.
    const std::vector<double> pts = {0, 0, 0, 1, 1, 0, 2, 1, 0, 3, 2, 0, 4, 2, 0};
    Chain plain(pts, 1, 0.1);
    ASSERT_EQ(plain.rc, RC_OK);
    ASSERT_EQ(plain.count, 4);
    EXPECT_EQ(plain.el[1].order, 2); // the side-change spans are lines
    EXPECT_EQ(plain.el[2].order, 2);
    Chain c(pts, 0, 0.1);
    ASSERT_EQ(c.rc, RC_OK);
    ASSERT_GE(c.count, 4);
    // The upper bound leaves room for each of the two side-change spans to become two arcs.
    ASSERT_LE(c.count, 6);
    for (bs_long i = 0; i < c.count; ++i) EXPECT_TRUE(c.el[i].rational) << i;
    expect_smooth(c, 1e-12);
    // every input point is still on the chain
    EXPECT_LT(dist(c.at(0, 0.0), {0, 0, 0}), 1e-15);
    EXPECT_LT(dist(c.at(c.count - 1, 1.0), {4, 2, 0}), 1e-15);
}

TEST_F(LinArcFit, ClosedSequenceHasOneTangentAtItsSeam) {
    std::vector<double> pts;
    for (int k = 0; k <= 6; ++k) {
        // k % 6 makes the last point repeat the first exactly; the sine of a rounded 2 pi would
        // not be exactly 0.
        const double a = 2 * M_PI * (k % 6) / 6;
        pts.insert(pts.end(), {std::cos(a), std::sin(a), 0.5});
    }
    Chain c(pts, 1, 0.1);
    ASSERT_EQ(c.rc, RC_OK);
    ASSERT_EQ(c.count, 6);
    expect_smooth(c, 1e-14);
    EXPECT_LT(dist(c.at(0, 0.0, 1), c.at(5, 1.0, 1)), 1e-12);
    // the seam tangent is the circle's there
    const auto t = c.at(0, 0.0, 1);
    // At (1, 0, 0.5) the circle's tangent is along y; fabs accepts either sense.
    EXPECT_NEAR(std::fabs(t[1]), 1.0, 1e-12);
}

TEST_F(LinArcFit, BadSequencesAreRefused) {
    const std::vector<std::vector<double>> cases = {
        {0, 0, 0, 1, 0, 0},                   // two points
        {0, 0, 0, 1, 0, 0, 1, 0, 0, 2, 1, 0}, // consecutive coincident points
        {0, 0, 0, 1, NAN, 0, 2, 0, 0},        // not finite
    };
    for (const auto &pts : cases) {
        Chain c(pts, 1, 0.1);
        EXPECT_EQ(c.rc, RC_INVALID);
        EXPECT_EQ(c.count, 0);
        EXPECT_EQ(c.el, nullptr);
    }
    EXPECT_EQ(VStest_trace_name(VStest_trace_count() - 1), std::string("BSlinarcfit"));
}

TEST_F(LinArcFit, AllocationFailuresLeaveNothingBehind) {
    const std::vector<double> pts = {0, 0, 0, 1, 0, 0, 2, 0, 0, 2, 1, 0, 2, 2, 0, 3, 3, 0};
    VStest_reset_alloc_count();
    {
        Chain c(pts, 0, 0.3);
        ASSERT_EQ(c.rc, RC_OK);
    }
    // The clean run's allocation count bounds the loop, so each allocation fails once in turn.
    const bs_long total = VStest_alloc_count();
    for (bs_long n = 1; n <= total; ++n) {
        VStest_fail_nth_alloc(n);
        Chain c(pts, 0, 0.3);
        VStest_fail_nth_alloc(0);
        EXPECT_NE(c.rc, RC_OK) << n;
        // With count at 0 the destructor frees no element, so the call itself must release partly
        // built ones.
        EXPECT_EQ(c.count, 0);
    }
}

} // namespace
