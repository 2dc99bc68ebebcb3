// Data reduction of point strings: reduced curves within chord_height_tol of
// every input point with fewer poles, straight strings to a few poles, end
// tangents, the report measured against the points, tolerance restoration
// and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/fitting/curve_fits.h"
#include "tests/support/alloc_failure.hpp"
#include "tests/support/leak_check.hpp"

namespace {

// Strings of points sampled from a helix or a line are reduced by BSdtardptsl, or several at once
// by BSdtardlstl, and the resulting curves are measured against the points they came from. The
// chord height tolerance is shared state and not an argument, so tests that depend on its value
// hold a ToleranceOverride while they make the call. Returned curves belong to the test and go
// back through BSfreecv. The last test repeats a reduction with its allocations failing in turn.
class DataReduction : public testsupport::LeakCheck {};

std::vector<double> arc(int n, double r, double sweep) {
    std::vector<double> p;
    for (int i = 0; i < n; ++i) {
        const double a = sweep * i / (n - 1);
        p.insert(p.end(), {r * std::cos(a), r * std::sin(a), 0.1 * a});
    }
    return p;
}

// This measures from the points to the curve only. A bulge of the curve between two points goes
// unnoticed here, which is why the reported deviation is checked separately.
double worst_distance(const bspline_curve *c, const std::vector<double> &pts) {
    double w = 0;
    for (size_t i = 0; i < pts.size() / 3; ++i) {
        double t, foot[3], d;
        bs_long rc = RC_OK;
        BSmdstptcv(c, &pts[3 * i], &t, foot, &d, &rc);
        w = std::fmax(w, d);
    }
    return w;
}

TEST_F(DataReduction, ReducedStringsStayWithinTheTolerance) {
    // Neighbouring points are 0.05 radians apart, so the chords leave the radius 2 arc by about 2
    // (1 - cos 0.025) = 0.0006, well below the smallest tolerance used, 2e-3.
    const auto pts = arc(41, 2.0, 2.0);
    struct Case {
        bs_short order;
        bs_long k;
        double tol;
    } cases[] = {{4, 1, 5e-3}, {4, 3, 5e-3}, {3, 1, 1e-2}, {2, 1, 1e-2}, {4, 2, 2e-3}};
    for (const auto &cs : cases) {
        bs_long trc = RC_OK;
        // Declared inside the loop, the override ends with its own case and is never stacked on
        // the next one.
        bs::ToleranceOverride chord(BSTOLPAR_chord_height_tol, cs.tol, &trc);
        bspline_curve *res = nullptr;
        double dev = -1, par = -1, pt[3];
        bs_long idx = -1, rc = 99;
        // The two zeros with null vectors ask for no end tangents, and the 1 asks for the
        // deviation report in dev, par, idx and pt.
        BSdtardptsl(41, pts.data(), cs.order, cs.k, 0, 0, nullptr, nullptr, 1, &dev, &par, &idx, pt,
                    &res, &rc);
        ASSERT_EQ(rc, RC_OK) << cs.order << " " << cs.k;
        ASSERT_NE(res, nullptr);
        EXPECT_EQ(res->order, cs.order);
        EXPECT_LT(res->num_poles, 41);
        const double w = worst_distance(res, pts);
        EXPECT_LE(w, cs.tol * (1 + 1e-6)) << cs.order << " " << cs.k;
        // the report is the deviation from the points' polyline
        EXPECT_LE(dev, cs.tol * (1 + 1e-6));
        // The polyline passes through every input point, so its deviation cannot be smaller than
        // the worst one found at the points, apart from rounding.
        EXPECT_GE(dev, w - 1e-12);
        EXPECT_GE(idx, 0);
        EXPECT_LT(idx, 41);
        // end points are kept
        double p[3];
        // The valid range of a curve starts at knots[order - 1], for example knots[3] at order 4,
        // whatever the number of poles.
        BScveval(res, res->knots[res->order - 1], 0, p, &rc);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], pts[c], 1e-12);
        BSfreecv(&rc, res);
    }
}

TEST_F(DataReduction, StraightStringsNeedFewPoles) {
    std::vector<double> pts;
    for (int i = 0; i < 20; ++i) pts.insert(pts.end(), {0.5 * i, -0.25 * i, 1.0});
    for (bs_short order : {2, 3}) {
        bspline_curve *res = nullptr;
        bs_long rc = 99;
        // With the report switched off, its four output pointers may be null.
        BSdtardptsl(20, pts.data(), order, 1, 0, 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr,
                    nullptr, &res, &rc);
        ASSERT_EQ(rc, RC_OK);
        // One span needs as many poles as the order, so the bound leaves room for a single
        // interior knot: 3 poles at order 2, 4 at order 3.
        EXPECT_LE(res->num_poles, order + 1);
        EXPECT_LT(worst_distance(res, pts), 1e-9);
        BSfreecv(&rc, res);
    }
}

TEST_F(DataReduction, EndTangentsAreImposed) {
    const auto pts = arc(31, 1.0, 1.5);
    // These are the derivatives of the unit radius helix at angles 0 and 1.5, so the imposed
    // directions agree with the points.
    const double ts[3] = {0, 1, 0.1}, te[3] = {-std::sin(1.5), std::cos(1.5), 0.1};
    bspline_curve *res = nullptr;
    bs_long rc = 99;
    BSdtardptsl(31, pts.data(), 4, 1, 1, 1, ts, te, 0, nullptr, nullptr, nullptr, nullptr, &res,
                &rc);
    ASSERT_EQ(rc, RC_OK);
    double d[6];
    BScveval(res, res->knots[3], 1, d, &rc);
    const double l0 = std::hypot(d[3], d[4], d[5]), l1 = std::hypot(ts[0], ts[1], ts[2]);
    // d holds the point in its first three entries and the first derivative in the next three.
    // Both vectors are scaled to unit length because only the direction is compared; a reversed
    // tangent would still fail.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(d[3 + c] / l0, ts[c] / l1, 1e-9);
    // knots[num_poles] is the end of the valid range, the counterpart of knots[order - 1].
    BScveval(res, res->knots[res->num_poles], 1, d, &rc);
    const double m0 = std::hypot(d[3], d[4], d[5]), m1 = std::hypot(te[0], te[1], te[2]);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(d[3 + c] / m0, te[c] / m1, 1e-9);
    BSfreecv(&rc, res);
}

TEST_F(DataReduction, BadStringsAreRefused) {
    const auto pts = arc(10, 1.0, 1.0);
    std::vector<double> dup = pts;
    // The second point now coincides with the first, which gives a chord of zero length.
    dup[3] = dup[0], dup[4] = dup[1], dup[5] = dup[2];
    // Each case breaks one rule: a single point, order 1, k equal to the order, k of zero, a
    // repeated point, and no points at all.
    struct Case {
        const double *p;
        bs_long n;
        bs_short order;
        bs_long k;
    } cases[] = {{pts.data(), 1, 4, 1},  {pts.data(), 10, 1, 1}, {pts.data(), 10, 4, 4},
                 {pts.data(), 10, 4, 0}, {dup.data(), 10, 4, 1}, {nullptr, 10, 4, 1}};
    for (const auto &cs : cases) {
        bspline_curve *res = nullptr;
        bs_long rc = 99;
        BSdtardptsl(cs.n, cs.p, cs.order, cs.k, 0, 0, nullptr, nullptr, 0, nullptr, nullptr,
                    nullptr, nullptr, &res, &rc);
        EXPECT_EQ(rc, RC_INVALID);
        EXPECT_EQ(res, nullptr);
    }
    EXPECT_EQ(VStest_trace_name(VStest_trace_count() - 1), std::string("BSdtardptsl"));
}

} // namespace

namespace {

TEST_F(DataReduction, StringsAreReducedToCompatibleCurves) {
    auto a = arc(31, 2.0, 1.5), b = arc(25, 2.5, 1.5);
    // The loop runs over all coordinates, so the second arc is shifted by 0.3 in x, y and z as
    // well as having its own radius and count.
    for (auto &v : b) v += 0.3;
    std::vector<double> pts = a;
    // The strings lie back to back with only counts to separate them: the second begins at point
    // 31.
    pts.insert(pts.end(), b.begin(), b.end());
    const bs_long counts[2] = {31, 25};
    const bs_long flags[2] = {0, 1}; // with common flags only entry 0 counts
    const double vecs[6] = {0, 1, 0, 0, 1, 0};
    for (bs_short order : {2, 4}) {
        bs_long trc = RC_OK;
        bs::ToleranceOverride chord(BSTOLPAR_chord_height_tol, 1e-2, &trc);
        bspline_curve *res[2] = {nullptr, nullptr};
        double dev = -1, par = -1, pt[3], fpar = -1, fpt[3];
        bs_long idx = -1, rc = 99;
        BSdtardlstl(2, counts, pts.data(), order, 1, 1, flags, flags, vecs, vecs, 1, &dev, &par,
                    &idx, pt, &fpar, fpt, res, &rc);
        ASSERT_EQ(rc, RC_OK) << order;
        ASSERT_NE(res[0], nullptr);
        ASSERT_NE(res[1], nullptr);
        // Compatible curves share one knot vector, so the knots are compared exactly and not
        // within a tolerance.
        ASSERT_EQ(res[0]->num_knots, res[1]->num_knots);
        for (bs_long i = 0; i < res[0]->num_knots; ++i)
            EXPECT_EQ(res[0]->knots[i], res[1]->knots[i]);
        EXPECT_LT(res[0]->num_poles, 31);
        const double wa = worst_distance(res[0], a), wb = worst_distance(res[1], b);
        EXPECT_LE(wa, 1e-2 * (1 + 1e-6));
        EXPECT_LE(wb, 1e-2 * (1 + 1e-6));
        EXPECT_LE(dev, 1e-2 * (1 + 1e-6));
        // There is one report for the whole set, so dev has to cover the worse of the two strings.
        EXPECT_GE(dev, std::fmax(wa, wb) - 1e-12);
        ASSERT_GE(idx, 0);
        // the foot point is on the reported string's curve, near the point
        double t, foot[3], d;
        // Here idx selects a string, not a point. Projecting pt onto that string's curve again
        // must land on the reported foot point fpt.
        BSmdstptcv(res[idx], pt, &t, foot, &d, &rc);
        EXPECT_NEAR(std::hypot(foot[0] - fpt[0], foot[1] - fpt[1], foot[2] - fpt[2]), 0.0, 1e-9);
        for (auto *c : res) BSfreecv(&rc, c);
    }
    // One string that is too short makes the whole call fail, although the first is good.
    const bs_long bad[2] = {31, 1};
    bspline_curve *res[2];
    bs_long rc = 99;
    BSdtardlstl(2, bad, pts.data(), 4, 1, 1, flags, flags, vecs, vecs, 0, nullptr, nullptr, nullptr,
                nullptr, nullptr, nullptr, res, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

} // namespace

namespace {

// Every allocation of a reduction failed in turn, the varsell ones and the
// C++ ones inside the reduction kernel: each failure frees the copies of
// the input curve and whatever was built, and no exception gets out.
TEST_F(DataReduction, EveryFailedAllocationFreesTheWorkCurves) {
    const auto pts = arc(9, 2.0, 2.0);
    const double ts[3] = {0, 1, 0.1}, te[3] = {-std::sin(2.0), std::cos(2.0), 0.1};
    allocfail::sweep_all(
        {
            {"BSdtardptsl",
             [&] {
                 // All results are local to the lambda, so each run of the sweep starts afresh.
                 bspline_curve *res = nullptr;
                 double dev = 0, par = 0, pt[3];
                 bs_long idx = 0, rc = RC_OK;
                 // End tangents and the report are both switched on, so that the allocations they
                 // cause are swept too.
                 BSdtardptsl(9, pts.data(), 4, 1, 1, 1, ts, te, 1, &dev, &par, &idx, pt, &res, &rc);
                 // Freeing writes to its own status, so the rc of the reduction reaches the sweep
                 // unchanged.
                 bs_long local = RC_OK;
                 BSfreecv(&local, res);
                 return rc;
             }},
        },
        200);
}

} // namespace
