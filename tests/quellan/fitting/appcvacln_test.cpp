// Lines and arcs of planar curves checked against the geometry: every
// element is a true line or circle piece (its own curve at constant distance
// from its centre), consecutive elements meet, with a common tangent where
// the curve is smooth, and the chain and the curve stay within the chord
// height of each other by dense sampling of both.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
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

using LinesArcs = testsupport::LeakCheck;

// The elements of one call; frees their curves and the array.
struct Elements {
    bs_long count = -1;
    geom_curve *e = nullptr;
    bs_long rc = RC_OK;
    explicit Elements(const bspline_curve *cv) { BSappcvacln(cv, &count, &e, &rc); }
    ~Elements() {
        for (bs_long i = 0; e && i < count; ++i) {
            bs_long r = RC_OK;
            BSfreecv(&r, e[i].bspline);
        }
        BSdbgfree(e);
    }
    const geom_curve &operator[](bs_long i) const { return e[i]; }
};

double len3(const double *a, const double *b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

double elem_dist(const geom_curve &g, const double *q) {
    if (g.type == GEOM_CV_LINESEG) return arcfix::seg_dist(g.vectors[0], g.vectors[1], q);
    return arcfix::arc_dist(g.vectors[0], g.scalars[0], g.vectors[6], g.vectors[5], g.scalars[1],
                            q);
}

// Unit tangent of a curve at t.
std::vector<double> tangent(const bspline_curve *c, double t) {
    auto x = opfix::at(c, t, 1);
    const double l = std::hypot(x[3], x[4], x[5]);
    return {x[3] / l, x[4] / l, x[5] / l};
}

// Every check of the element chain against its curve.  smooth: the curve
// has a continuous tangent, so the chain must have one too.
void check_elements(const Elements &el, const bspline_curve *cv, double tol, bool smooth) {
    ASSERT_EQ(el.rc, RC_OK);
    ASSERT_GE(el.count, 1);
    bs_long rc = RC_OK;
    const double lo = cv->knots[cv->order - 1], hi = cv->knots[cv->num_poles];
    for (bs_long i = 0; i < el.count; ++i) {
        const geom_curve &g = el[i];
        SCOPED_TRACE("element " + std::to_string(i));
        EXPECT_EQ(g.has_analytic, 1);
        EXPECT_EQ(g.has_bspline, 1);
        ASSERT_NE(g.bspline, nullptr);
        const bspline_curve *b = g.bspline;
        const double b0 = b->knots[b->order - 1], b1 = b->knots[b->num_poles];
        // Its curve runs from its start slot to its end slot.
        EXPECT_LT(opfix::dist(opfix::at(b, b0), g.vectors[g.type == GEOM_CV_LINESEG ? 0 : 1]),
                  1e-9);
        if (g.type != GEOM_CV_CIRCLE) {
            EXPECT_LT(opfix::dist(opfix::at(b, b1), g.vectors[g.type == GEOM_CV_LINESEG ? 1 : 2]),
                      1e-9);
        }
        if (g.type == GEOM_CV_LINESEG) {
            EXPECT_NEAR(len3(g.vectors[0], g.vectors[1]), g.scalars[0], 1e-12 * (1 + g.scalars[0]));
            EXPECT_NEAR(std::hypot(g.vectors[5][0], g.vectors[5][1], g.vectors[5][2]), 1.0, 1e-12);
            EXPECT_EQ(b->order, 2);
            EXPECT_EQ(b->num_poles, 2);
        } else {
            ASSERT_TRUE(g.type == GEOM_CV_CIRARC || g.type == GEOM_CV_CIRCLE) << g.type;
            EXPECT_EQ(b->order, 3);
            EXPECT_EQ(b->rational, 1);
            const double r = g.scalars[0];
            // A true circle piece: constant distance to its centre, in the
            // plane of its normal, over its whole curve.
            for (int k = 0; k <= 100; ++k) {
                auto p = opfix::at(b, b0 + (b1 - b0) * k / 100.0);
                EXPECT_NEAR(opfix::dist(p, g.vectors[0]), r, 1e-9 * (1 + r));
                double z = 0;
                for (int c = 0; c < 3; ++c) z += (p[c] - g.vectors[0][c]) * g.vectors[5][c];
                EXPECT_NEAR(z, 0.0, 1e-9 * (1 + r));
            }
            // Sweep slot against the curve: arc length / radius.
            double arc = 0;
            auto prev = opfix::at(b, b0);
            for (int k = 1; k <= 2000; ++k) {
                auto p = opfix::at(b, b0 + (b1 - b0) * k / 2000.0);
                arc += opfix::dist(p, prev);
                prev = p;
            }
            EXPECT_NEAR(arc / r, g.scalars[1], 1e-5);
            // The element itself lies within the chord height of the curve.
            for (int k = 0; k <= 60; ++k) {
                auto p = opfix::at(b, b0 + (b1 - b0) * k / 60.0);
                double t = 0, foot[3], d = 0;
                BSmdstptcv(cv, p.data(), &t, foot, &d, &rc);
                EXPECT_LE(d, tol) << "sample " << k;
            }
        }
        if (i + 1 < el.count) {
            const bspline_curve *c = el[i + 1].bspline;
            const double c0 = c->knots[c->order - 1];
            EXPECT_LT(opfix::dist(opfix::at(b, b1), opfix::at(c, c0)), 1e-7) << "joint";
            if (smooth) {
                auto t0 = tangent(b, b1), t1 = tangent(c, c0);
                EXPECT_GT(t0[0] * t1[0] + t0[1] * t1[1] + t0[2] * t1[2], 1 - 1e-8) << "tangent";
            }
        }
    }
    // The chain covers the curve from end to end.
    EXPECT_LT(opfix::dist(opfix::at(el[0].bspline, el[0].bspline->knots[el[0].bspline->order - 1]),
                          opfix::at(cv, lo)),
              1e-7);
    for (int k = 0; k <= 2000; ++k) {
        auto q = opfix::at(cv, lo + (hi - lo) * k / 2000.0);
        double d = 1e300;
        for (bs_long i = 0; i < el.count; ++i) d = std::min(d, elem_dist(el[i], q.data()));
        EXPECT_LE(d, tol) << "curve sample " << k;
    }
}

TEST_F(LinesArcs, ChainsOfTypicalCurvesStayWithinChordHeight) {
    struct Case {
        arcfix::ChordCase c;
        bool smooth;
    };
    std::vector<Case> cases;
    for (arcfix::ChordCase &c : arcfix::smooth_chord_cases()) cases.push_back({std::move(c), true});
    cases.push_back(
        {{"S-curve", Curve(4, {0, 0, 0, 1, 1, 0, 2, -1, 0, 3, 0, 0}, {0, 0, 0, 0, 1, 1, 1, 1}),
          1e-4},
         true});
    // A corner at a triple knot: the chain meets there without a tangent.
    cases.push_back(
        {{"triple knot corner",
          Curve(4, {0, 0, 0, 1, 0.5, 0, 2, 0.5, 0, 3, 0, 0, 3.5, 1, 0, 3, 2, 0, 2, 2.5, 0},
                {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}),
          1e-3},
         false});
    bs_long grc = RC_OK;
    bs::ToleranceOverride guard(BSTOLPAR_chord_height_tol, 1e-3, &grc);
    for (const Case &k : cases) {
        const arcfix::ChordCase &c = k.c;
        SCOPED_TRACE(c.name);
        bs_long rc = RC_OK;
        BSchangepar(&rc, BSTOLPAR_chord_height_tol, c.tol);
        Elements el(c.cv.cv);
        check_elements(el, c.cv.cv, c.tol, k.smooth);
    }
}

TEST_F(LinesArcs, StraightCurvesAndParallelLinesMerge) {
    // Collinear poles: one line over their span.
    {
        Curve cv(3, {0, 0, 0, 1, 1, 1, 3, 3, 3}, {0, 0, 0, 1, 1, 1});
        Elements el(cv.cv);
        ASSERT_EQ(el.rc, RC_OK);
        ASSERT_EQ(el.count, 1);
        EXPECT_EQ(el[0].type, GEOM_CV_LINESEG);
        EXPECT_LT(len3(el[0].vectors[0], cv->poles), 1e-12);
        EXPECT_LT(len3(el[0].vectors[1], cv->poles + 6), 1e-12);
        EXPECT_NEAR(el[0].scalars[0], 3 * std::sqrt(3.0), 1e-12);
    }
    // A polyline: two parallel legs merge, the third stays.
    Curve cv(2, {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 1, 0}, {0, 0, 1, 2, 3, 3});
    Elements el(cv.cv);
    ASSERT_EQ(el.rc, RC_OK);
    ASSERT_EQ(el.count, 2);
    const double p2[3] = {2, 0, 0}, p3[3] = {3, 1, 0};
    EXPECT_LT(len3(el[0].vectors[0], cv->poles), 1e-12);
    EXPECT_LT(len3(el[0].vectors[1], p2), 1e-12);
    EXPECT_NEAR(el[0].scalars[0], 2.0, 1e-12);
    EXPECT_LT(opfix::dist(opfix::at(el[0].bspline, 1.0), p2), 1e-12);
    EXPECT_LT(len3(el[1].vectors[1], p3), 1e-12);
    check_elements(el, cv.cv, 1e-9, false);
}

TEST_F(LinesArcs, ArcsAboutOneCentreMergeAcrossCuts) {
    bs_long rc = RC_OK;
    bs::ToleranceOverride guard(BSTOLPAR_chord_height_tol, 1e-4, &rc);
    const double w = std::sqrt(0.5);
    // Three quarters of a circle of radius 2 about (1, 1, 0) in three
    // quarter spans at double knots: one arc element of sweep 3 pi / 2.
    {
        std::vector<double> poles = {3, 1,  0, 3, 3,  0,  1, 3, 0,  -1, 3,
                                     0, -1, 1, 0, -1, -1, 0, 1, -1, 0};
        Curve cv(3, poles, {0, 0, 0, 1, 1, 2, 2, 3, 3, 3}, {1, w, 1, w, 1, w, 1});
        Elements el(cv.cv);
        ASSERT_EQ(el.rc, RC_OK);
        ASSERT_EQ(el.count, 1);
        EXPECT_EQ(el[0].type, GEOM_CV_CIRARC);
        EXPECT_NEAR(el[0].scalars[0], 2.0, 1e-9);
        EXPECT_NEAR(el[0].scalars[1], 1.5 * M_PI, 1e-9);
        EXPECT_NEAR(el[0].vectors[0][0], 1.0, 1e-9);
        EXPECT_NEAR(el[0].vectors[0][1], 1.0, 1e-9);
        check_elements(el, cv.cv, 1e-4, true);
    }
    // A full circle split at its multiple knots: one circle element.
    Curve circle = opfix::circle({1, -2, 0}, 3);
    Elements el(circle.cv);
    ASSERT_EQ(el.rc, RC_OK);
    ASSERT_EQ(el.count, 1);
    EXPECT_EQ(el[0].type, GEOM_CV_CIRCLE);
    EXPECT_NEAR(el[0].scalars[0], 3.0, 1e-9);
    EXPECT_NEAR(el[0].scalars[1], 2 * M_PI, 1e-12);
    check_elements(el, circle.cv, 1e-4, true);
}

TEST_F(LinesArcs, ManyElementsGrowTheArray) {
    // A zigzag polyline of 60 legs: 60 line elements, the array grown twice.
    std::vector<double> poles, knots = {0};
    for (int i = 0; i <= 60; ++i) {
        poles.insert(poles.end(), {double(i), i % 2 ? 1.0 : 0.0, 0});
        knots.push_back(i);
    }
    knots.push_back(60);
    Curve cv(2, poles, knots);
    Elements el(cv.cv);
    ASSERT_EQ(el.rc, RC_OK);
    ASSERT_EQ(el.count, 60);
    for (bs_long i = 0; i < 60; ++i) {
        EXPECT_EQ(el[i].type, GEOM_CV_LINESEG);
        EXPECT_NEAR(el[i].vectors[1][0], i + 1.0, 1e-12);
    }
}

TEST_F(LinesArcs, BadCurvesFail) {
    Curve point(3, {1, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 1, 1, 1});
    Curve twisted(4, {0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1});
    for (const bspline_curve *cv :
         {(const bspline_curve *)point.cv, (const bspline_curve *)twisted.cv}) {
        VStest_trace_clear();
        Elements el(cv);
        EXPECT_EQ(el.rc, RC_INVALID);
        EXPECT_EQ(el.count, 0);
        EXPECT_EQ(el.e, nullptr);
        ASSERT_EQ(VStest_trace_count(), 1);
        EXPECT_STREQ(VStest_trace_name(0), "BSappcvacln");
    }
    bs_long count = 5, rc = RC_OK;
    geom_curve *e = nullptr;
    BSappcvacln(nullptr, &count, &e, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_EQ(count, 0);
}

TEST_F(LinesArcs, AllocationFailuresLeakNothing) {
    bs_long grc = RC_OK;
    bs::ToleranceOverride guard(BSTOLPAR_chord_height_tol, 1e-4, &grc);
    Curve cv(4, {0, 0, 0, 1, 1, 0, 2, -1, 0, 3, 0, 0}, {0, 0, 0, 0, 1, 1, 1, 1});
    bool finished = false;
    for (bs_long n = 1; n < 400 && !finished; ++n) {
        VStest_fail_nth_alloc(n);
        {
            Elements el(cv.cv);
            finished = el.rc == RC_OK;
            if (!finished) {
                EXPECT_TRUE(el.rc == RC_NO_MEMORY || el.rc == RC_NO_SCRATCH) << n << " " << el.rc;
            }
        }
        VStest_fail_nth_alloc(0);
    }
    EXPECT_TRUE(finished);
}

} // namespace
