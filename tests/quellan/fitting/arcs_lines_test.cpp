// Arc chains of planar curves checked against the geometry: every arc lies
// within the chord height of the curve (dense sampling), consecutive arcs
// share their joint and tangent, and a circular arc is recovered exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_testing.h"
#include "tests/support/leak_check.hpp"
#include "quellan/fitting/arcs_lines.h"
#include "tests/quellan/fitting/arc_fixtures.hpp"
#include "tests/support/op_fixtures.hpp"

namespace {

using opfix::Curve;

using ArcChain = testsupport::LeakCheck;

// All entries of a chain, block after block; frees blocks 1 .. 9.
struct Chain {
    arc_piece first[50];
    arc_piece *blocks[10] = {first};
    bs_long count = 0;
    double onormal[3] = {0, 0, 0};
    bs_long rc = RC_OK;
    Chain(const bspline_curve *cv, const double *normal) {
        BSapcnvcvac(cv, normal, blocks, &count, onormal, &rc);
    }
    ~Chain() {
        for (int b = 1; b < 10; ++b) BSdbgfree(blocks[b]);
    }
    const arc_piece &at(bs_long e) const { return blocks[e / 50][e % 50]; }
};

double len(const double *a, const double *b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// Two-sided check of a chain against its curve by dense sampling of both:
// every arc sample lies within tol of the curve and every curve sample
// within tol of some arc; both ends of every arc lie on its circle, the arcs
// turn positively by less than a half turn, and consecutive arcs share the
// tangent at their joint (the two centres and the joint are collinear).
void check_chain(const Chain &ch, const bspline_curve *cv, double tol) {
    ASSERT_GE(ch.count, 2);
    double n[3];
    const double nl = std::hypot(ch.onormal[0], ch.onormal[1], ch.onormal[2]);
    for (int c = 0; c < 3; ++c) n[c] = ch.onormal[c] / nl;
    const double lo = cv->knots[cv->order - 1], hi = cv->knots[cv->num_poles];
    double p0[3], p1[3];
    bs_long rc = RC_OK;
    BScveval(cv, lo, 0, p0, &rc);
    BScveval(cv, hi, 0, p1, &rc);
    EXPECT_LT(len(ch.at(0).start, p0), 1e-9);
    EXPECT_LT(len(ch.at(ch.count - 1).start, p1), 1e-9);
    struct A {
        double c[3], r, u[3], sweep;
    };
    std::vector<A> arcs;
    for (bs_long e = 0; e + 1 < ch.count; ++e) {
        const arc_piece &a = ch.at(e), &b = ch.at(e + 1);
        const double r = a.radius;
        EXPECT_NEAR(len(a.start, a.centre), r, 1e-7 * (1 + r)) << e;
        EXPECT_NEAR(len(b.start, a.centre), r, 1e-7 * (1 + r)) << e;
        if (e + 2 < ch.count) {
            double u[3], v[3];
            for (int c = 0; c < 3; ++c)
                u[c] = a.centre[c] - b.start[c], v[c] = b.centre[c] - b.start[c];
            const double cr = std::hypot(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                         u[0] * v[1] - u[1] * v[0]);
            EXPECT_LT(cr, 1e-6 * (1 + len(a.centre, b.start)) * (1 + len(b.centre, b.start))) << e;
        }
        A arc{};
        for (int c = 0; c < 3; ++c)
            arc.c[c] = a.centre[c], arc.u[c] = (a.start[c] - a.centre[c]) / r;
        arc.r = r;
        double ub[3];
        for (int c = 0; c < 3; ++c) ub[c] = (b.start[c] - a.centre[c]) / r;
        const double w[3] = {n[1] * arc.u[2] - n[2] * arc.u[1], n[2] * arc.u[0] - n[0] * arc.u[2],
                             n[0] * arc.u[1] - n[1] * arc.u[0]};
        arc.sweep = std::atan2(ub[0] * w[0] + ub[1] * w[1] + ub[2] * w[2],
                               ub[0] * arc.u[0] + ub[1] * arc.u[1] + ub[2] * arc.u[2]);
        if (arc.sweep < 0) arc.sweep += 2 * M_PI;
        EXPECT_LT(arc.sweep, M_PI + 1e-9) << e;
        for (int k = 0; k <= 200; ++k) {
            const double th = arc.sweep * k / 200.0;
            double q[3];
            for (int c = 0; c < 3; ++c)
                q[c] = a.centre[c] + r * (std::cos(th) * arc.u[c] + std::sin(th) * w[c]);
            double t = 0, foot[3], d = 0;
            BSmdstptcv(cv, q, &t, foot, &d, &rc);
            EXPECT_LE(d, tol) << "arc " << e << " sample " << k;
        }
        arcs.push_back(arc);
    }
    for (int k = 0; k <= 2000; ++k) {
        double q[3];
        BScveval(cv, lo + (hi - lo) * k / 2000.0, 0, q, &rc);
        double d = 1e300;
        for (const A &a : arcs) d = std::min(d, arcfix::arc_dist(a.c, a.r, a.u, n, a.sweep, q));
        EXPECT_LE(d, tol) << "curve sample " << k;
    }
}

// The cases where the joint and midpoint tests alone let arcs stray past the
// chord height: every arc and every curve point must stay within it.
TEST_F(ArcChain, EveryArcWithinChordHeightOfTheCurve) {
    bs_long grc = RC_OK;
    bs::ToleranceOverride guard(BSTOLPAR_chord_height_tol, 1e-3, &grc);
    for (const arcfix::ChordCase &c : arcfix::smooth_chord_cases()) {
        SCOPED_TRACE(c.name);
        bs_long rc = RC_OK;
        BSchangepar(&rc, BSTOLPAR_chord_height_tol, c.tol);
        const double normal[3] = {0, 0, 1};
        Chain ch(c.cv.cv, normal);
        ASSERT_EQ(ch.rc, RC_OK);
        check_chain(ch, c.cv.cv, c.tol);
    }
}

TEST_F(ArcChain, ConvexCubicsWithinChordHeight) {
    struct Case {
        std::vector<double> poles;
        std::vector<double> knots;
        double tol;
        double normal_z;
    } cases[] = {
        {{0, 0, 0, 1, 0, 0, 2, 1, 0, 2, 2, 0}, {0, 0, 0, 0, 1, 1, 1, 1}, 1e-3, 1},
        {{0, 0, 0, 1, 0, 0, 2, 1, 0, 2, 2, 0}, {0, 0, 0, 0, 1, 1, 1, 1}, 1e-5, -1},
        // Clockwise curve: the oriented normal becomes -z.
        {{0, 0, 5, 4, 0, 5, 6, -2, 5, 6, -5, 5, 3, -7, 5}, {0, 0, 0, 0, 1, 2, 2, 2, 2}, 1e-3, 1},
    };
    bs_long grc = RC_OK;
    bs::ToleranceOverride guard(BSTOLPAR_chord_height_tol, 1e-3, &grc);
    for (const Case &c : cases) {
        bs_long rc = RC_OK;
        BSchangepar(&rc, BSTOLPAR_chord_height_tol, c.tol);
        Curve cv(4, c.poles, c.knots);
        const double normal[3] = {0, 0, c.normal_z};
        Chain ch(cv.cv, normal);
        ASSERT_EQ(ch.rc, RC_OK);
        check_chain(ch, cv.cv, c.tol);
        // The oriented normal makes the curve turn positively at its start.
        const auto d0 = opfix::at(cv.cv, cv.lo(), 1);
        const auto d1 = opfix::at(cv.cv, cv.lo() + 0.1, 1);
        const double turn = (d0[3] * d1[4] - d0[4] * d1[3]) * ch.onormal[2];
        EXPECT_GT(turn, 0.0);
    }
}

TEST_F(ArcChain, CircularArcGivesOneArcOfItsRadius) {
    bs_long rc = RC_OK;
    bs::ToleranceOverride guard(BSTOLPAR_chord_height_tol, 1e-4, &rc);
    // Quarter circle of radius 3 about (1, 2, 0) as a rational quadratic.
    const double w = std::sqrt(0.5);
    Curve cv(3, {4, 2, 0, 4, 5, 0, 1, 5, 0}, {0, 0, 0, 1, 1, 1}, {1, w, 1});
    const double normal[3] = {0, 0, 1};
    Chain ch(cv.cv, normal);
    ASSERT_EQ(ch.rc, RC_OK);
    ASSERT_EQ(ch.count, 2);
    EXPECT_NEAR(ch.at(0).radius, 3.0, 1e-7);
    EXPECT_NEAR(ch.at(0).centre[0], 1.0, 1e-7);
    EXPECT_NEAR(ch.at(0).centre[1], 2.0, 1e-7);
    check_chain(ch, cv.cv, 1e-4);
}

TEST_F(ArcChain, LongSpiralOpensBlocksAndFailsPastCapacity) {
    // Three quarters of a circle of radius 10 as a rational quadratic with
    // three arcs: the tangent turns past a half turn, so a split node is
    // added; a tight tolerance fills more than one block.
    const double w = std::sqrt(0.5);
    Curve cv(3, {10, 0, 0, 10, 10, 0, 0, 10, 0, -10, 10, 0, -10, 0, 0, -10, -10, 0, 0, -10, 0},
             {0, 0, 0, 1, 1, 2, 2, 3, 3, 3}, {1, w, 1, w, 1, w, 1});
    // Squash it in y so that it is no longer circular.
    for (int i = 0; i < 7; ++i) cv->poles[3 * i + 1] *= 0.4;
    const double normal[3] = {0, 0, 1};
    bs_long rc = RC_OK;
    bs::ToleranceOverride guard(BSTOLPAR_chord_height_tol, 1e-5, &rc);
    {
        Chain ch(cv.cv, normal);
        ASSERT_EQ(ch.rc, RC_OK);
        EXPECT_GT(ch.count, 50);
        check_chain(ch, cv.cv, 1e-5);
    }
    BSchangepar(&rc, BSTOLPAR_chord_height_tol, 1e-13);
    VStest_trace_clear();
    Chain ch(cv.cv, normal);
    EXPECT_NE(ch.rc, RC_OK);
    EXPECT_EQ(ch.count, 0);
    for (int b = 1; b < 10; ++b) EXPECT_EQ(ch.blocks[b], nullptr);
    ASSERT_EQ(VStest_trace_count(), 1);
    EXPECT_STREQ(VStest_trace_name(0), "BSapcnvcvac");
}

TEST_F(ArcChain, BadInputIsRejected) {
    Curve cv(4, {0, 0, 0, 1, 0, 0, 2, 1, 0, 2, 2, 0}, {0, 0, 0, 0, 1, 1, 1, 1});
    const double normal[3] = {0, 0, 1}, zero[3] = {0, 0, 0}, nan3[3] = {0, NAN, 1};
    arc_piece first[50];
    arc_piece *blocks[10] = {first};
    arc_piece *noblock[10] = {nullptr};
    bs_long count = 7;
    double on[3];
    struct Case {
        const bspline_curve *cv;
        const double *n;
        arc_piece **b;
    } cases[] = {{nullptr, normal, blocks}, {cv.cv, nullptr, blocks}, {cv.cv, normal, nullptr},
                 {cv.cv, normal, noblock},  {cv.cv, zero, blocks},    {cv.cv, nan3, blocks}};
    for (const Case &c : cases) {
        bs_long rc = RC_OK;
        BSapcnvcvac(c.cv, c.n, c.b, &count, on, &rc);
        EXPECT_EQ(rc, RC_INVALID);
        EXPECT_EQ(count, 0);
    }
    // A straight curve has no biarc: the code of the biarc builder comes back.
    Curve ln = opfix::line({0, 0, 0}, {1, 0, 0});
    bs_long rc = RC_OK;
    BSapcnvcvac(ln.cv, normal, blocks, &count, on, &rc);
    EXPECT_NE(rc, RC_OK);
    EXPECT_EQ(count, 0);
}

TEST_F(ArcChain, ScratchFailureForLargeCurves) {
    std::vector<double> poles, knots = {0, 0, 0, 0};
    for (int i = 0; i < 120; ++i) {
        const double a = M_PI * i / 119.0 * 0.9;
        poles.insert(poles.end(), {std::cos(a), std::sin(a), 0});
        if (i >= 4) knots.push_back(i - 3);
    }
    knots.insert(knots.end(), 4, 117);
    Curve cv(4, poles, knots);
    const double normal[3] = {0, 0, 1};
    bs_long rc = RC_OK;
    bs::ToleranceOverride guard(BSTOLPAR_chord_height_tol, 1e-3, &rc);
    {
        Chain ch(cv.cv, normal);
        ASSERT_EQ(ch.rc, RC_OK);
        check_chain(ch, cv.cv, 1e-3);
    }
    VStest_fail_nth_alloc(1);
    Chain ch(cv.cv, normal);
    EXPECT_EQ(ch.rc, RC_NO_SCRATCH);
    EXPECT_EQ(ch.count, 0);
}

TEST(ArcChainSize, SampledLegs) {
    struct Case {
        bs_long n;
        double expect;
    } cases[] = {{0, 0.0}, {1, 0.0}, {5, 2.0}, {20, std::sqrt(10.0)}, {40, std::sqrt(13.0)}};
    for (const Case &c : cases) {
        // Points on the x axis spaced 1 apart: every counted leg has length 1.
        std::vector<double> pts;
        for (bs_long i = 0; i < c.n; ++i) pts.insert(pts.end(), {double(i), 0, 0});
        double r = -1;
        bs_long rc = 9;
        BSapcmsqdst(c.n, pts.data(), nullptr, &r, &rc);
        EXPECT_EQ(rc, RC_OK);
        EXPECT_NEAR(r, c.expect, 1e-12) << c.n;
    }
    // Weighted points are divided by their weights first.
    const double pts[] = {0, 0, 0, 6, 8, 0}, w[] = {1, 2};
    double r = 0;
    bs_long rc = RC_OK;
    BSapcmsqdst(2, pts, w, &r, &rc);
    EXPECT_NEAR(r, 5.0, 1e-12);
}

} // namespace
