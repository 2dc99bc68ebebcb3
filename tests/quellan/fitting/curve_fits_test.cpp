// Least-squares curve fits: points on known curves (arcs, circles, lines)
// fitted within tolerance, planar and closed point strings, end tangents,
// caller's knots with a span that holds no point, compatible fits of point
// sequences, common parameters, validation and the knot tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/fitting/curve_fits.h"
#include "tests/quellan/fitting/arc_fixtures.hpp"
#include "tests/support/leak_check.hpp"

namespace {

using arcfix::arc_points;

class CurveFits : public testsupport::LeakCheck {};

// A caller's header with room for `poles` poles.
struct Header {
    bspline_curve c{};
    std::vector<double> poles, knots;
    explicit Header(int np, int order) : poles(3 * np), knots(np + order) {
        c.poles = poles.data();
        c.knots = knots.data();
    }
};

double max_distance(const bspline_curve *c, const std::vector<double> &pts) {
    double worst = 0;
    for (size_t i = 0; i < pts.size() / 3; ++i) {
        double t, foot[3], d;
        bs_long rc = RC_OK;
        BSmdstptcv(c, &pts[3 * i], &t, foot, &d, &rc);
        worst = std::fmax(worst, d);
    }
    return worst;
}

TEST_F(CurveFits, PointsOnKnownCurvesAreFittedWithinTolerance) {
    struct Case {
        std::vector<double> pts;
        bs_short order, periodic;
        bs_long spans;
        double radius, sweep;
    } cases[] = {
        {arc_points(40, 2.0, M_PI / 2), 4, 0, 4, 2.0, M_PI / 2},
        {arc_points(60, 1.0, 2 * M_PI), 4, 1, 8, 1.0, 2 * M_PI},
        {arc_points(60, 1.0, 2 * M_PI), 4, 0, 8, 1.0, 2 * M_PI},
        {arc_points(25, 3.0, 1.0), 3, 0, 3, 3.0, 1.0},
    };
    for (const auto &cs : cases) {
        Header h(cs.order + cs.spans - 1, cs.order);
        bs_long rc = 99;
        BSlsqfitcvh((bs_long)cs.pts.size() / 3, cs.pts.data(), cs.order, 0, 0, cs.periodic, nullptr,
                    nullptr, cs.spans, &h.c, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_EQ(h.c.num_poles, cs.order + cs.spans - 1);
        EXPECT_EQ(h.c.periodic, cs.periodic);
        // a span of angle h deviates from the circle by about r h^order / 100
        const double span = cs.sweep / cs.spans;
        EXPECT_LT(max_distance(&h.c, cs.pts), cs.radius * std::pow(span, cs.order) / 100);
        EXPECT_EQ(h.c.planar, 1);
        // an open fit starts and ends at the end points
        if (!cs.periodic) {
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(h.c.poles[c], cs.pts[c], 1e-15);
        }
    }
}

TEST_F(CurveFits, ClosedOpenStringGetsOneEndPole) {
    const auto pts = arc_points(40, 1.0, 2 * M_PI);
    Header h(7, 4);
    bs_long rc = 99;
    BSlsqfitcvh(40, pts.data(), 4, 0, 0, 0, nullptr, nullptr, 4, &h.c, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(h.c.phy_closed, 1);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(h.c.poles[c], h.c.poles[18 + c]);
}

TEST_F(CurveFits, PlanarPointsGivePolesInTheirPlane) {
    // a helix-free arc in the plane x + y + z = 1 with tangents off the plane
    std::vector<double> pts;
    const double e1[3] = {1 / std::sqrt(2.0), -1 / std::sqrt(2.0), 0};
    const double e2[3] = {1 / std::sqrt(6.0), 1 / std::sqrt(6.0), -2 / std::sqrt(6.0)};
    for (int i = 0; i < 30; ++i) {
        const double a = 2.0 * i / 29;
        for (int c = 0; c < 3; ++c)
            pts.push_back(1.0 / 3 + std::cos(a) * e1[c] + std::sin(a) * e2[c]);
    }
    const double ts[3] = {0, 0, 1}, te[3] = {1, 0, 0};
    Header h(6, 4);
    bs_long rc = 99;
    BSlsqfitcvh(30, pts.data(), 4, 1, 1, 0, ts, te, 3, &h.c, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(h.c.planar, 1);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(h.c.poles[3 * i] + h.c.poles[3 * i + 1] + h.c.poles[3 * i + 2], 1.0, 1e-12);
}

TEST_F(CurveFits, EndTangentsAreImposed) {
    const auto pts = arc_points(30, 1.0, M_PI / 2);
    const double ts[3] = {0, 1, 0}, te[3] = {-1, 0, 0};
    Header h(7, 4);
    bs_long rc = 99;
    BSlsqfitcvh(30, pts.data(), 4, 1, 1, 0, ts, te, 4, &h.c, &rc);
    ASSERT_EQ(rc, RC_OK);
    double d[6];
    BScveval(&h.c, 0.0, 1, d, &rc);
    EXPECT_NEAR(d[3], 0.0, 1e-12);
    EXPECT_GT(d[4], 0.0);
    BScveval(&h.c, 1.0, 1, d, &rc);
    EXPECT_NEAR(d[4], 0.0, 1e-12);
    EXPECT_LT(d[3], 0.0);
    EXPECT_LT(max_distance(&h.c, pts), 1e-4);
}

TEST_F(CurveFits, CallersKnotsWithAnEmptySpanKeepLinearPrecision) {
    // evenly spaced points on a line: any cubic fit reproduces it exactly,
    // as long as every point is assigned its own span
    std::vector<double> pts;
    for (int i = 0; i <= 10; ++i) pts.insert(pts.end(), {0.1 * i, 0.2 * i, -0.3 * i});
    Header h(6, 4);
    const double knots[10] = {0, 0, 0, 0, 0.42, 0.45, 1, 1, 1, 1};
    std::copy(knots, knots + 10, h.knots.begin());
    h.c.num_knots = 10;
    bs_long rc = 99;
    BSlsqfitcvh(11, pts.data(), 4, 0, 0, 0, nullptr, nullptr, 3, &h.c, &rc);
    ASSERT_EQ(rc, RC_OK);
    for (int i = 0; i <= 10; ++i) {
        double p[3];
        BScveval(&h.c, 0.1 * i, 0, p, &rc);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], pts[3 * i + c], 1e-12) << i;
    }
    EXPECT_EQ(h.c.planar, 0); // collinear points are fitted in space
}

TEST_F(CurveFits, InvalidFitsAreRefusedAndTheKnotToleranceRestored) {
    const auto arc = arc_points(6, 1.0, 1.0);
    const std::vector<double> same(18, 2.0);
    struct Case {
        const std::vector<double> *pts;
        bs_long n;
        bs_short order, periodic;
        bs_long spans;
    } cases[] = {
        {&arc, 6, 1, 0, 1},  {&arc, 3, 3, 0, 3}, {&arc, 6, 2, 0, 1}, {&arc, 6, 4, 1, 2},
        {&arc, 2, 3, 0, 1},  {&arc, 4, 4, 0, 2}, {&arc, 6, 3, 1, 3}, // open string, periodic
        {&same, 6, 3, 0, 2},                                         // coincident points
    };
    for (const auto &cs : cases) {
        Header h(12, 6);
        bs_long rc = 99;
        BSlsqfitcvh(cs.n, cs.pts->data(), cs.order, 0, 0, cs.periodic, nullptr, nullptr, cs.spans,
                    &h.c, &rc);
        EXPECT_EQ(rc, RC_INVALID) << cs.n << " " << cs.order << " " << cs.spans;
    }
    EXPECT_EQ(VStest_trace_name(VStest_trace_count() - 1), std::string("BSlsqfitcvh"));
}

TEST_F(CurveFits, CompatibleFitsOfSequences) {
    // sequences on arcs of radii 1, 1 and 2 with different point counts
    auto a = arc_points(20, 1.0, 1.5), b = arc_points(31, 2.0, 1.5, 1.0);
    std::vector<double> pts = a;
    pts.insert(pts.end(), a.begin(), a.end());
    pts.insert(pts.end(), b.begin(), b.end());
    const bs_long counts[3] = {20, 20, 31};
    bspline_curve *cv[3] = {nullptr, nullptr, nullptr};
    double mean = -1, worst = -1, at_pt[3];
    bs_long at[2] = {-1, -1};
    bs_long rc = 99;
    BSlsqfitset(3, counts, pts.data(), 4, 3, 0, cv, &mean, &worst, at, at_pt, &rc);
    ASSERT_EQ(rc, RC_OK);
    for (int s = 0; s < 3; ++s) {
        ASSERT_NE(cv[s], nullptr);
        ASSERT_EQ(cv[s]->num_knots, cv[0]->num_knots);
        for (bs_long k = 0; k < cv[0]->num_knots; ++k) EXPECT_EQ(cv[s]->knots[k], cv[0]->knots[k]);
    }
    for (int i = 0; i < 3 * cv[0]->num_poles; ++i) EXPECT_EQ(cv[0]->poles[i], cv[1]->poles[i]);
    EXPECT_LT(worst, 1e-3);
    EXPECT_LE(mean, worst);
    EXPECT_GE(at[0], 0);
    // the reported point is the curve point nearest to the worst input point
    const double *wp = &pts[3 * (at[0] == 2 ? 40 + at[1] : 20 * at[0] + at[1])];
    EXPECT_NEAR(std::hypot(wp[0] - at_pt[0], wp[1] - at_pt[1], wp[2] - at_pt[2]), worst, 1e-9);
    for (auto *c : cv) BSfreecv(&rc, c);

    // too short a sequence for two spans of order 4
    const bs_long short_counts[2] = {20, 4};
    BSlsqfitset(2, short_counts, pts.data(), 4, 2, 0, cv, &mean, &worst, at, at_pt, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    // three points, one span, order 3 is accepted
    const bs_long three[1] = {3};
    BSlsqfitset(1, three, a.data(), 3, 1, 0, cv, &mean, &worst, at, at_pt, &rc);
    EXPECT_EQ(rc, RC_OK);
    BSfreecv(&rc, cv[0]);
}

TEST_F(CurveFits, CommonParametersOfSequences) {
    // three sequences; the j-th points lie at chord distances 0, 1, 3 for
    // every j, so the averaged parameters are 0, 1/3, 1
    std::vector<double> s0, s1, s2;
    for (int j = 0; j < 4; ++j) {
        s0.insert(s0.end(), {0.0, (double)j, 0.0});
        s1.insert(s1.end(), {1.0, (double)j, 0.0});
        s2.insert(s2.end(), {3.0, (double)j, 0.0});
    }
    const double *seqs[3] = {s0.data(), s1.data(), s2.data()};
    double params[3] = {-1, -1, -1};
    bs_long rc = 99;
    BSfndavgprs(3, 4, seqs, nullptr, 3, 3, params, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(params[0], 0.0);
    EXPECT_NEAR(params[1], 1.0 / 3, 1e-15);
    EXPECT_NEAR(params[2], 1.0, 1e-15);
    BSfndavgprs(3, 1, seqs, nullptr, 3, 3, params, &rc);
    EXPECT_NEAR(params[1], 1.0 / 3, 1e-15);
    BSfndavgprs(0, 1, seqs, nullptr, 3, 3, params, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

} // namespace
