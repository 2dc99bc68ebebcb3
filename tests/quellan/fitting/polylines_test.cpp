// Tolerance-band polylines: circular arcs checked against the band by the
// distance from the centre, band sides chosen by the reference point,
// straight and order-2 curves, curves with a cusp, bad input and tolerance
// restoration.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/fitting/polylines.h"
#include "tests/support/op_fixtures.hpp"
#include "tests/support/leak_check.hpp"

namespace {

using opfix::Curve;

class Polylines : public testsupport::LeakCheck {};

struct Result {
    bs_long count = 0;
    double *pts = nullptr;
    bs_long rc = 99;
    ~Result() { BSdbgfree(pts); }
};

// Half circle of radius 2 about the origin in the XY plane.
Curve half_circle() {
    bs_long rc = RC_OK;
    bspline_curve *c = nullptr;
    BSalloccv(3, 7, 1, 0, &c, &rc);
    const double start[3] = {2, 0, 0}, centre[3] = {0, 0, 0}, end[3] = {-2, 0, 0}, n[3] = {0, 0, 1};
    BSprepcarc(&rc, start, centre, end, n, c, nullptr, nullptr);
    c->planar = 1;
    return Curve(c);
}

TEST_F(Polylines, ArcPolylinesStayInsideTheBand) {
    Curve arc = half_circle();
    const double inside[3] = {0, 0.5, 0}, outside[3] = {0, 5, 0};
    struct Case {
        double a, b;
        const double *ref;
        double inner, outer, mid; // band in radii, radius of the middle line
    } cases[] = {{0.1, 0.1, inside, 1.9, 2.1, 2.0},
                 {0.0, 0.5, inside, 2.0, 2.5, 2.25},
                 {0.2, 0.0, outside, 2.0, 2.2, 2.1},
                 {0.05, 0.3, outside, 1.7, 2.05, 1.875}};
    for (const auto &cs : cases) {
        Result r;
        BSiotlstrcv(arc.cv, cs.a, cs.b, cs.ref, &r.count, &r.pts, &r.rc);
        ASSERT_EQ(r.rc, RC_OK);
        ASSERT_GE(r.count, 3);
        EXPECT_LT(opfix::dist({2, 0, 0}, r.pts), 1e-12);
        EXPECT_LT(opfix::dist({-2, 0, 0}, r.pts + 3 * (r.count - 1)), 1e-12);
        const double K = std::max(cs.a, cs.b) / 20;
        for (bs_long i = 1; i + 1 < r.count; ++i)
            EXPECT_NEAR(std::hypot(r.pts[3 * i], r.pts[3 * i + 1]), cs.mid, 1e-9);
        for (bs_long i = 0; i + 1 < r.count; ++i)
            for (int s = 0; s <= 20; ++s) {
                const double f = s / 20.0;
                const double x = r.pts[3 * i] + f * (r.pts[3 * i + 3] - r.pts[3 * i]);
                const double y = r.pts[3 * i + 1] + f * (r.pts[3 * i + 4] - r.pts[3 * i + 1]);
                const double rho = std::hypot(x, y);
                // the end segments start on the curve itself; the clearance
                // K is kept from the sampled edges, which are within a
                // fraction of K of the true ones
                const bool end_seg = i == 0 || i + 2 == r.count;
                EXPECT_GE(rho, (end_seg ? std::min(cs.inner, 2.0) : cs.inner + K / 2) - 1e-9);
                EXPECT_LE(rho, (end_seg ? std::max(cs.outer, 2.0) : cs.outer - K / 2) + 1e-9);
            }
    }
}

TEST_F(Polylines, StraightAndOrderTwoCurves) {
    Curve line(3, {0, 0, 0, 1, 1, 0, 3, 3, 0}, {0, 0, 0, 1, 1, 1});
    Curve poly(2, {0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 0.5, 1, 1});
    const double ref[3] = {0, 1, 0};
    for (auto fn : {BSiotlstrcv, BSiotstrkcv}) {
        Result r;
        fn(line.cv, 0.3, 0.1, ref, &r.count, &r.pts, &r.rc);
        ASSERT_EQ(r.rc, RC_OK);
        ASSERT_EQ(r.count, 2);
        EXPECT_EQ(r.pts[3], 3.0);
        Result q;
        fn(poly.cv, 0.3, 0.1, ref, &q.count, &q.pts, &q.rc);
        ASSERT_EQ(q.rc, RC_OK);
        ASSERT_EQ(q.count, 3);
        EXPECT_EQ(q.pts[4], 0.0);
        EXPECT_EQ(q.pts[7], 1.0);
    }
}

TEST_F(Polylines, CuspPointAppearsOnceBetweenPieces) {
    Curve c(3, {0, 0, 0, 1, 0.3, 0, 2, 0, 0, 2.3, 1, 0, 2, 2, 0}, {0, 0, 0, 0.5, 0.5, 1, 1, 1});
    c->planar = 1;
    const double ref[3] = {1.5, 1.0, 0};
    Result r;
    BSiotstrkcv(c.cv, 0.05, 0.05, ref, &r.count, &r.pts, &r.rc);
    ASSERT_EQ(r.rc, RC_OK);
    int at_cusp = 0;
    for (bs_long i = 0; i < r.count; ++i)
        if (opfix::dist({2, 0, 0}, r.pts + 3 * i) < 1e-12) ++at_cusp;
    EXPECT_EQ(at_cusp, 1);
    EXPECT_LT(opfix::dist({0, 0, 0}, r.pts), 1e-12);
    EXPECT_LT(opfix::dist({2, 2, 0}, r.pts + 3 * (r.count - 1)), 1e-12);
}

TEST_F(Polylines, BadInputIsRefused) {
    Curve arc = half_circle();
    Curve flat(3, {0, 0, 0, 1, 1, 0, 2, 0, 0}, {0, 0, 0, 1, 1, 1}); // planar flag clear
    const double ref[3] = {0, 0, 0};
    struct Case {
        const bspline_curve *c;
        double a, b;
    } cases[] = {{arc.cv, 0, 0}, {arc.cv, -0.1, 0.1}, {arc.cv, NAN, 0.1}, {flat.cv, 0.1, 0.1}};
    for (const auto &cs : cases)
        for (auto fn : {BSiotlstrcv, BSiotstrkcv}) {
            Result r;
            fn(cs.c, cs.a, cs.b, ref, &r.count, &r.pts, &r.rc);
            EXPECT_EQ(r.rc, RC_INVALID);
            EXPECT_EQ(r.count, 0);
            EXPECT_EQ(r.pts, nullptr);
        }
}

} // namespace

namespace {

// A band far narrower than the curve is big: the number of inserts per
// chord comes from a ratio beyond any integer and is clamped before it is
// converted (no undefined behaviour, no spurious scratch failure).
TEST_F(Polylines, HugeChordToBandRatioIsClamped) {
    Curve c(3, {0, 0, 0, 1e17, 1e17, 0, 2e17, 0, 0}, {0, 0, 0, 1, 1, 1});
    c->planar = 1;
    const double ref[3] = {1e17, -1e17, 0};
    Result r;
    BSiotlstrcv(c.cv, 1e-12, 1e-12, ref, &r.count, &r.pts, &r.rc);
    EXPECT_NE(r.rc, RC_NO_SCRATCH);
    EXPECT_TRUE(r.rc == RC_OK || r.rc == RC_IMPRECISE) << r.rc;
}

} // namespace
