// Fragmentation: codes of the fragments, their geometry against the input
// (fragments evaluate on the input's point set), and the merging rules.
#include <gtest/gtest.h>

#include <cmath>

#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"
#include "tests/support/op_fixtures.hpp"

namespace {

using opfix::at;
using opfix::Curve;
using opfix::dist;

const double h = std::sqrt(0.5);

struct Fragments {
    bs_long rc = RC_OK, count = 0;
    bs_long *codes = nullptr;
    bspline_curve **curves = nullptr;
    explicit Fragments(bspline_curve *c) { BSfragmcv(c, &count, &codes, &curves, &rc); }
    ~Fragments() {
        bs_long r = RC_OK;
        for (bs_long i = 0; i < count; ++i) BSfreecv(&r, curves[i]);
        BSdbgfree(codes);
        BSdbgfree(curves);
    }
    std::vector<bs_long> list() const { return std::vector<bs_long>(codes, codes + count); }
};

double lo(const bspline_curve *c) { return c->knots[c->order - 1]; }
double hi(const bspline_curve *c) { return c->knots[c->num_poles]; }

Curve polyline(const std::vector<double> &pts) {
    const size_t n = pts.size() / 3;
    std::vector<double> knots{0, 0};
    for (size_t i = 1; i + 1 < n; ++i) knots.push_back(double(i));
    knots.push_back(double(n - 1));
    knots.push_back(double(n - 1));
    return Curve(2, pts, knots);
}

TEST(Fragmcv, PolylinesMergeCollinearLegsAndKeepCorners) {
    const struct {
        std::vector<double> pts;
        std::vector<bs_long> codes;
        std::vector<bs_long> poles;
    } cases[] = {
        {{0, 0, 0, 1, 0, 0, 3, 0, 0}, {FRAG_LINE}, {2}},
        {{0, 0, 0, 1, 0, 0, 1, 1, 0, 2, 1, 0}, {FRAG_LINESTRING}, {4}},
        {{0, 0, 0, 1, 0, 0, 2, 0, 0, 2, 1, 0}, {FRAG_LINESTRING}, {3}},
        {{0, 0, 0, 2, 0, 0, 1, 0, 0}, {FRAG_LINE, FRAG_LINE}, {2, 2}},          // a fold
        {{0, 0, 0, 1, 0, 0, 1, 0, 0, 2, 0, 0}, {FRAG_LINE, FRAG_LINE}, {2, 2}}, // a point leg
        {{1, 1, 0, 1, 1, 0, 1, 1, 0}, {FRAG_LINE}, {2}},                        // all points
    };
    for (const auto &k : cases) {
        Curve c = polyline(k.pts);
        Fragments f(c.cv);
        ASSERT_EQ(f.rc, RC_OK);
        ASSERT_EQ(f.list(), k.codes);
        for (bs_long i = 0; i < f.count; ++i) {
            EXPECT_EQ(f.curves[i]->order, 2);
            EXPECT_EQ(f.curves[i]->num_poles, k.poles[i]);
            EXPECT_EQ(f.curves[i]->rational, 0);
        }
        // The fragments run from the first point to the last, end to start.
        EXPECT_LT(dist(at(f.curves[0], lo(f.curves[0])), k.pts.data()), 1e-12);
        const bspline_curve *last = f.curves[f.count - 1];
        EXPECT_LT(dist(at(last, hi(last)), k.pts.data() + k.pts.size() - 3), 1e-12);
        for (bs_long i = 1; i < f.count; ++i)
            EXPECT_LT(
                dist(at(f.curves[i - 1], hi(f.curves[i - 1])), at(f.curves[i], lo(f.curves[i]))),
                1e-12);
    }
    // The corner points of the line string are the polyline's corners.
    Curve c = polyline({0, 0, 0, 1, 0, 0, 2, 0, 0, 2, 1, 0});
    Fragments f(c.cv);
    const double want[9] = {0, 0, 0, 2, 0, 0, 2, 1, 0};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(f.curves[0]->poles[i], want[i], 1e-12);
}

void expect_on_circle(const bspline_curve *c, const double *centre, double r) {
    for (int i = 0; i <= 32; ++i) {
        const auto x = at(c, lo(c) + (hi(c) - lo(c)) * i / 32);
        EXPECT_NEAR(std::hypot(x[0] - centre[0], x[1] - centre[1], x[2] - centre[2]), r, 1e-9);
    }
}

TEST(Fragmcv, ArcsOfOneCircleMergeOthersStayApart) {
    { // Two quarter arcs of the unit circle: one arc from (1,0) to (-1,0).
        Curve c(3, {1, 0, 0, 1, 1, 0, 0, 1, 0, -1, 1, 0, -1, 0, 0}, {0, 0, 0, 1, 1, 2, 2, 2},
                {1, h, 1, h, 1});
        Fragments f(c.cv);
        ASSERT_EQ(f.rc, RC_OK);
        ASSERT_EQ(f.list(), std::vector<bs_long>{FRAG_ARC});
        const double o[3] = {0, 0, 0};
        expect_on_circle(f.curves[0], o, 1.0);
        EXPECT_LT(dist(at(f.curves[0], lo(f.curves[0])), std::vector<double>{1, 0, 0}), 1e-12);
        EXPECT_LT(dist(at(f.curves[0], hi(f.curves[0])), std::vector<double>{-1, 0, 0}), 1e-12);
        // Its middle is the top of the circle, not the bottom.
        EXPECT_GT(at(f.curves[0], 0.5 * (lo(f.curves[0]) + hi(f.curves[0])))[1], 0.5);
    }
    { // A quarter of radius 1 then, tangent, a quarter of radius 2.
        Curve c(3, {1, 0, 0, 1, 1, 0, 0, 1, 0, -2, 1, 0, -2, -1, 0}, {0, 0, 0, 1, 1, 2, 2, 2},
                {1, h, 1, h, 1});
        Fragments f(c.cv);
        ASSERT_EQ(f.list(), (std::vector<bs_long>{FRAG_ARC, FRAG_ARC}));
        const double o1[3] = {0, 0, 0}, o2[3] = {0, -1, 0};
        expect_on_circle(f.curves[0], o1, 1.0);
        expect_on_circle(f.curves[1], o2, 2.0);
    }
    { // A whole circle made of three arcs: one closed arc fragment.
        Curve c = opfix::circle({1, 2, 0}, 3.0);
        Fragments f(c.cv);
        ASSERT_EQ(f.list(), std::vector<bs_long>{FRAG_ARC});
        const double o[3] = {1, 2, 0};
        expect_on_circle(f.curves[0], o, 3.0);
        EXPECT_NEAR(
            at(f.curves[0], 0.25 * (hi(f.curves[0]) - lo(f.curves[0])) + lo(f.curves[0]))[1],
            at(c.cv, 0.25)[1], 1.0); // runs the same way round
    }
}

TEST(Fragmcv, CurvesMergeAtCommonTangentsAndAreTheInput) {
    // A cubic with a triple knot at 1; across it poles 2, 3, 4 are collinear
    // (smooth joint) or not (a kink).  The poles leave the plane: FRAG_CURVE.
    const struct {
        double kink_y;
        std::vector<bs_long> codes;
    } cases[] = {{2.0, {FRAG_CURVE}}, {0.0, {FRAG_CURVE, FRAG_CURVE}}};
    for (auto k : cases) {
        Curve c(4, {0, 0, 0, 1, 2, 1, 2, 1, 0, 3, 2, 1, 4, 1 + k.kink_y, 2, 5, 0, 0, 6, 1, 3},
                {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2});
        Fragments f(c.cv);
        ASSERT_EQ(f.rc, RC_OK);
        ASSERT_EQ(f.list(), k.codes);
        // Fragment knots run over [0, 1]; together they cover [0, 2].
        const double span = 2.0 / f.count;
        for (bs_long i = 0; i < f.count; ++i) {
            EXPECT_EQ(lo(f.curves[i]), 0.0);
            EXPECT_EQ(hi(f.curves[i]), 1.0);
            for (int s = 0; s <= 10; ++s)
                EXPECT_LT(dist(at(f.curves[i], s / 10.0), at(c.cv, span * (i + s / 10.0))), 1e-10);
        }
    }
}

TEST(Fragmcv, SingleCurvesAreCopiedUnderTheirClass) {
    Curve l = opfix::line({0, 0, 0}, {1, 2, 3});
    Curve w(3, {0, 0, 0, 1, 0, 0, 2, 0, 0}, {0, 0, 0, 1, 1, 1}, {1, 2, 1}); // rational line
    Curve arc(3, {1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 0, 0, 1, 1, 1}, {1, h, 1});
    Curve cubic(4, {0, 0, 0, 1, 1, 0, 2, -1, 1, 3, 0, 0}, {0, 0, 0, 0, 1, 1, 1, 1});
    const struct {
        const bspline_curve *c;
        bs_long code;
    } cases[] = {{l.cv, FRAG_LINE}, {arc.cv, FRAG_ARC}, {cubic.cv, FRAG_CURVE}};
    for (auto k : cases) {
        Fragments f(const_cast<bspline_curve *>(k.c));
        ASSERT_EQ(f.list(), std::vector<bs_long>{k.code});
        for (int s = 0; s <= 10; ++s)
            EXPECT_LT(dist(at(f.curves[0], 0.1 * s), at(k.c, 0.1 * s)), 1e-12);
    }
    // The rational line is returned non-rational with its poles divided out:
    // still the segment from (0,0,0) to (2,0,0).
    Fragments f(w.cv);
    ASSERT_EQ(f.list(), std::vector<bs_long>{FRAG_LINE});
    EXPECT_EQ(f.curves[0]->rational, 0);
    for (int s = 0; s <= 10; ++s) {
        const auto x = at(f.curves[0], 0.1 * s);
        EXPECT_NEAR(x[1], 0, 1e-12);
        EXPECT_LE(x[0], 2 + 1e-12);
        EXPECT_GE(x[0], -1e-12);
    }
    EXPECT_NEAR(at(f.curves[0], 1.0)[0], 2.0, 1e-12);
}

TEST(Fragmcv, FailuresFreeWhatWasMadeOrLeaveItWithTheCaller) {
    Curve c = polyline({0, 0, 0, 1, 0, 0, 1, 0, 0, 2, 0, 0, 2, 1, 0});
    const bs_long owned = VStest_live_owned();
    for (bs_long n = 1; n < 30; ++n) {
        VStest_fail_nth_alloc(n);
        {
            Fragments f(c.cv);
            if (f.rc == RC_OK) {
                EXPECT_EQ(f.count, 2);
            }
        }
        VStest_fail_nth_alloc(0);
        EXPECT_EQ(VStest_live_scratch(), 0) << n;
        EXPECT_EQ(VStest_live_owned(), owned) << n;
    }
    bs_long rc = RC_OK, count;
    bs_long *codes;
    bspline_curve **frags;
    BSfragmcv(nullptr, &count, &codes, &frags, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

} // namespace
