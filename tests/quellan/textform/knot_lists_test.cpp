// Knot lists, rounding, re-spacing, compatibility, removal and refinement:
// exact lists from the knot vectors, shapes kept (or within tolerance),
// and every knot vector handed back non-decreasing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_knots.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/textform/knot_lists.h"
#include "tests/support/knot_fixtures.hpp"

namespace {

// Runs BSktvals and cuts the result to the count it returns. The room assumes that all interior
// knots differ: one start value, then per values and the span's end for each span. Order 4 with 9
// knots and per = 1 gives 1 + (9 - 8 + 1) * 2 = 5.
std::vector<double> run_ktvals(int order, const std::vector<double> &kv, bs_long per) {
    std::vector<double> out(1 + (kv.size() - 2 * order + 1) * (std::max<bs_long>(per, 0) + 1));
    bs_long count = 0, rc = RC_OK;
    BSktvals((bs_short)order, (bs_long)kv.size(), kv.data(), per, &count, out.data(), &rc);
    EXPECT_EQ(rc, RC_OK);
    out.resize(count);
    return out;
}

TEST(KnotValues, ParameterListsOfKnotVectors) {
    EXPECT_EQ(run_ktvals(4, {0, 0, 0, 0, 1, 2, 2, 2, 2}, 1),
              (std::vector<double>{0, 0.5, 1, 1.5, 2}));
    // Knots 1e-12 apart count as one, leaving two spans and 5 values; taken as distinct they would
    // give three spans and 7.
    EXPECT_EQ(run_ktvals(4, {0, 0, 0, 0, 1, 1 + 1e-12, 2, 2, 2, 2}, 1).size(), 5u);
    EXPECT_EQ(run_ktvals(3, {0, 0, 0, 1, 1, 2, 2, 2}, 0), (std::vector<double>{0, 1, 2}));
    // A negative count writes no interior values and stays within the room.
    EXPECT_EQ(run_ktvals(3, {0, 0, 0, 1, 1, 2, 2, 2}, -1), (std::vector<double>{0, 1, 2}));
    bspline_curve *cv = fx::curve(2, {0, 0, 1, 1}, {0, 0, 0, 4, 0, 0});
    double p[5];
    bs_long rc = RC_OK;
    BSdivcvkt(5, cv, p, &rc);
    for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(p[i], i * 0.25);
    EXPECT_EQ(p[4], cv->knots[2]);
    double params[8], pts[24];
    bs_long count = 0;
    // One value inside the single span gives the parameters 0, 0.5 and 1. Points are x, y, z
    // triples, so pts[3] is the middle point's x, 4 * 0.5 = 2.
    BScvktpts(cv, 1, &count, params, pts, &rc);
    ASSERT_EQ(count, 3);
    EXPECT_DOUBLE_EQ(pts[3], 2.0);
    const double lo = 0, hi = 1;
    BScvnodptrg(cv, &lo, &hi, 8, &count, params, pts, &rc);
    EXPECT_EQ(rc, RC_OK);
    EXPECT_EQ(count, 2);
    BSfreecv(&rc, cv);
}

// A span gains its midpoint only when the knots at both its ends are at least double. In 0, 0, 0,
// 1, 1, 2, 3, 3, 3 the span 0 to 1 gains 0.5, while the simple knot 2 keeps both of its
// neighbouring spans unsplit.
TEST(KnotValues, MidpointKnotsBetweenDoubleKnots) {
    struct Case {
        std::vector<double> in, out;
    } cases[] = {{{0, 0, 0, 1, 1, 1}, {0, 0, 0, 0.5, 1, 1, 1}},
                 {{0, 0, 0, 1, 1, 2, 2, 2}, {0, 0, 0, 0.5, 1, 1, 1.5, 2, 2, 2}},
                 {{0, 0, 0, 1, 2, 2, 2}, {0, 0, 0, 1, 2, 2, 2}},
                 {{0, 0, 0, 1, 1, 2, 3, 3, 3}, {0, 0, 0, 0.5, 1, 1, 2, 3, 3, 3}},
                 // An interior knot within the tolerance of the end stays interior.
                 {{0, 0, 0, 1, 2 - 1e-12, 2, 2, 2}, {0, 0, 0, 1, 2 - 1e-12, 2, 2, 2}}};
    for (const Case &c : cases) {
        std::vector<double> out(2 * c.in.size());
        bs_long count = 0, rc = RC_OK;
        BSadktbmkt3(3, (bs_long)c.in.size(), c.in.data(), 1e-9, &count, out.data(), &rc);
        out.resize(count);
        EXPECT_EQ(out, c.out);
        // Comparing knots three places apart catches a run of four equal ones, from the last start
        // knot onward.
        for (size_t i = 2; i + 3 < out.size(); ++i) EXPECT_LT(out[i], out[i + 3]); // end mult <= 3
    }
    bs_long count = 0, rc = RC_OK;
    double out[8];
    const double kv[] = {0, 0, 0, 0, 1, 1, 1, 1};
    BSadktbmkt3(4, 8, kv, 1e-9, &count, out, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

// Interior knots are raised to multiplicity 3, so that each span becomes a Bezier patch. In u the
// knot 1 needs two more copies and the knot 2 one more, which takes 7 poles to 10 and the vector
// to 14 knots.
TEST(KnotValues, BezierPatchStructureOfASurface) {
    std::vector<double> pts;
    const std::vector<double> uk = {0, 0, 0, 0, 1, 2, 2, 3, 3, 3, 3},
                              vk = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 7; ++i)
            pts.insert(pts.end(), {double(i), double(j), double((i * j) % 3)});
    bspline_surface *sf = fx::surface(4, 4, uk, vk, pts);
    // The room serves both calls below: 10 poles in u, and 7 in v once option 2 raises 0.5 to
    // three copies.
    bspline_surface *out = fx::surface_with_room(sf, 10, 7);
    bs_long rc = RC_OK;
    BSsfincktm(sf, 0, out, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(out->u_num_poles, 10);
    const std::vector<double> want = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3};
    EXPECT_EQ(std::vector<double>(out->u_knots, out->u_knots + 14), want);
    EXPECT_EQ(out->v_num_poles, 5);
    EXPECT_LT(fx::max_gap(sf, out), 1e-12);
    BSsfincktm(sf, 2, out, &rc);
    EXPECT_EQ(out->v_num_poles, 7);
    EXPECT_LT(fx::max_gap(sf, out), 1e-12);
    // Knots closer than the tolerance to the end: sized and written alike.
    const std::vector<double> uk2 = {0, 0, 0, 0, 1, 3 - 1e-12, 3, 3, 3, 3};
    std::vector<double> pts2(3 * 6 * 5, 0.0);
    for (size_t i = 0; i < pts2.size(); ++i) pts2[i] = (double)((i * 7) % 5);
    bspline_surface *near = fx::surface(4, 4, uk2, vk, pts2);
    bspline_surface *out2 = fx::surface_with_room(near, 12, 5);
    BSsfincktm(near, 0, out2, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_LT(fx::max_gap(near, out2), 1e-9);
    for (bs_long i = 1; i < out2->u_num_knots; ++i)
        EXPECT_LE(out2->u_knots[i - 1], out2->u_knots[i]);
    for (bspline_surface *s : {sf, out, near, out2}) BSfreesf(&rc, s);
}

TEST(KnotRounding, ValuesOnDecimalGrids) {
    struct Case {
        double v, s, want;
    } cases[] = {{0.4372, 0.01, 0.44}, {-0.4372, 0.01, -0.44}, {2.4372, 0.01, 2.44},
                 {0.4372, 0.05, 0.45}, {0.4299, 0.05, 0.40},   {0.485, 0.05, 0.50},
                 {3.7, 1.0, 4.0},      {3.55, 1.0, 3.0}};
    for (const Case &c : cases) {
        double out = 0;
        bs_long rc = RC_OK;
        BSroundval(c.v, c.s, &out, &rc);
        EXPECT_NEAR(out, c.want, 1e-12) << c.v << " " << c.s;
    }
    double out = 0;
    bs_long rc = RC_OK;
    BSroundval(0.3, 0.0, &out, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

// Rounding must not make an interior knot meet either end. An empty want leaves the values open
// and tests the order alone, as for 0.04, which a step of 0.1 would drop onto the start.
TEST(KnotRounding, KnotVectorsStayOrdered) {
    struct Case {
        int order;
        std::vector<double> in, want;
    } cases[] = {
        {4, {0, 0, 0, 0, 0.2, 0.3141, 0.6667, 1, 1, 1, 1}, {0, 0, 0, 0, 0.2, 0.3, 0.7, 1, 1, 1, 1}},
        {4, {0, 0, 0, 0, 0.3141, 0.6667, 1, 1, 1, 1}, {0, 0, 0, 0, 0.3, 0.7, 1, 1, 1, 1}},
        {4, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1}},
        // Rounding onto the start knot is a coincidence too.
        {4, {0, 0, 0, 0, 0.04, 1, 1, 1, 1}, {}},
    };
    for (const Case &c : cases) {
        std::vector<double> out(c.in.size());
        bs_long rc = RC_OK;
        BSroundkts((bs_short)c.order, 0, (bs_long)c.in.size(), c.in.data(), out.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        if (!c.want.empty()) {
            for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], c.want[i], 1e-12);
        }
        // np is the index of the first end knot, so the interior knots are order to np - 1. With 8
        // knots of order 4 there are none and the loop is skipped.
        const bs_long np = (bs_long)c.in.size() - c.order;
        for (bs_long i = c.order; i < np; ++i) {
            EXPECT_GT(out[i], out[c.order - 1]);
            EXPECT_LT(out[i], out[np]);
            EXPECT_LE(out[i - 1], out[i]);
        }
    }
    // Periodic: the outer knots follow the rounded interior spacing.
    const std::vector<double> in = {-0.61, -0.32, 0, 0.33, 0.64, 1, 1.33, 1.64};
    std::vector<double> out(in.size());
    bs_long rc = RC_OK;
    BSroundkts(3, 1, 8, in.data(), out.data(), &rc);
    EXPECT_NEAR(out[1], out[2] - (out[5] - out[4]), 1e-15);
    EXPECT_NEAR(out[6], out[3] + out[5] - out[2], 1e-15);
}

// At a junction the spans on either side take the ratio of the control legs meeting there, and the
// whole range is scaled to 0 to 1. The polyline's legs 1, 2 and 3 put its interior knots at 1/6
// and 3/6.
TEST(KnotRespacing, JunctionRatiosFollowTheLegs) {
    bspline_curve *poly = fx::curve(2, {0, 0, 1, 2, 3, 3}, {0, 0, 0, 1, 0, 0, 1, 2, 0, 1, 2, 3});
    bs_long rc = RC_OK;
    BSmodcvmkts(poly, &rc);
    ASSERT_EQ(rc, RC_OK);
    const double w[] = {0, 0, 1.0 / 6, 0.5, 1, 1};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(poly->knots[i], w[i], 1e-15);
    bspline_curve *two = fx::curve(4, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2},
                                   {0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 0, 0, 6, 0, 0, 7, 1, 0, 8, 0, 0});
    BSmodcvmkts(two, &rc);
    // The legs meeting at the junction x = 3 run from 2 to 3 and from 3 to 6, so the knot lands at
    // 1 / (1 + 3).
    EXPECT_NEAR(two->knots[4], 0.25, 1e-15);
    // A range that does not start at 0 keeps the knots ordered.
    bspline_curve *shifted = fx::curve(2, {5, 5, 6, 7, 8, 8}, {0, 0, 0, 1, 0, 0, 1, 2, 0, 1, 2, 3});
    BSmodcvmkts(shifted, &rc);
    ASSERT_EQ(rc, RC_OK);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(shifted->knots[i], w[i], 1e-15);
    // The first two poles coincide, so that leg has no length to form a ratio with. On failure the
    // knots must be left exactly as they were.
    bspline_curve *bad = fx::curve(2, {0, 0, 1, 2, 2}, {0, 0, 0, 0, 0, 0, 1, 0, 0});
    const std::vector<double> before(bad->knots, bad->knots + 5);
    BSmodcvmkts(bad, &rc);
    EXPECT_EQ(rc, RC_DEGENERATE_LEG);
    EXPECT_EQ(std::vector<double>(bad->knots, bad->knots + 5), before);
    for (bspline_curve *c : {poly, two, shifted, bad}) BSfreecv(&rc, c);
}

// Row 0 collapses to one point and has no usable legs, so the spacing must come from row 1, whose
// x values 0, 1, 4 and 7 give knots at 1/7 and (1 + 3)/7.
TEST(KnotRespacing, SurfaceUsesTheFirstUsableRow) {
    std::vector<double> pts;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 4; ++i)
            pts.insert(pts.end(), {j == 0 ? 0.0 : (i < 2 ? i : 1.0 + 3 * (i - 1)), double(j), 0});
    bspline_surface *sf = fx::surface(2, 2, {0, 0, 1, 2, 3, 3}, {0, 0, 1, 1}, pts);
    bs_long rc = RC_OK;
    BSmodsfmkts(0, sf, &rc);
    ASSERT_EQ(rc, RC_OK);
    // Row 1 has legs 1, 3, 3.
    EXPECT_NEAR(sf->u_knots[2], 1.0 / 7, 1e-15);
    EXPECT_NEAR(sf->u_knots[3], 4.0 / 7, 1e-15);
    BSfreesf(&rc, sf);
}

// Both curves are changed in place, so a0 and b0 keep the shapes to compare with. The arc is
// raised to order 4, the cubic gains unit weights, and its knot 0.3 on 0 to 2 becomes 0.15 on 0 to
// 1, which the arc must then share.
TEST(CurveCompatibility, OrdersKnotsAndWeightsAgree) {
    const double s = std::sqrt(0.5);
    bspline_curve *a = fx::curve(3, {0, 0, 0, 1, 1, 1}, {1, 0, 0, 1, 1, 0, 0, 1, 0}, {1, s, 1});
    bspline_curve *b =
        fx::curve(4, {0, 0, 0, 0, 0.3, 2, 2, 2, 2}, {0, 0, 0, 1, 2, 0, 2, 1, 1, 3, 0, 0, 4, 1, 0});
    bspline_curve *a0 = fx::curve(3, {0, 0, 0, 1, 1, 1}, {1, 0, 0, 1, 1, 0, 0, 1, 0}, {1, s, 1});
    bspline_curve *b0 =
        fx::curve(4, {0, 0, 0, 0, 0.3, 2, 2, 2, 2}, {0, 0, 0, 1, 2, 0, 2, 1, 1, 3, 0, 0, 4, 1, 0});
    const double saved = BSparameters[BSTOLPAR_knot_tol];
    bs_long rc = RC_OK;
    EXPECT_TRUE(BSmk_cvs_cp(&rc, a, b));
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(BSparameters[BSTOLPAR_knot_tol], saved);
    EXPECT_EQ(a->order, 4);
    EXPECT_EQ(b->order, 4);
    ASSERT_EQ(a->num_knots, b->num_knots);
    for (bs_long i = 0; i < a->num_knots; ++i) EXPECT_NEAR(a->knots[i], b->knots[i], 1e-9);
    EXPECT_EQ(b->rational, 1);
    for (bs_long i = 0; i < b->num_poles; ++i) EXPECT_EQ(b->weights[i], 1.0);
    // Shapes kept up to the parameter maps: the ends and a point at the same fraction.
    for (double f : {0.0, 0.37, 1.0}) {
        double p[3], q[3];
        BScveval(a0, f, 0, p, &rc);
        BScveval(a, f, 0, q, &rc);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], q[c], 1e-12);
        // b0 still runs from 0 to 2 while b now runs from 0 to 1, hence 2 * f.
        BScveval(b0, 2 * f, 0, p, &rc);
        BScveval(b, f, 0, q, &rc);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], q[c], 1e-12);
    }
    for (bspline_curve *c : {a, b, a0, b0}) BSfreecv(&rc, c);
    EXPECT_EQ(VStest_live_owned(), 0);
}

TEST(KnotRemoval, ExactAndToleratedRemoval) {
    bs_long rc = RC_OK;
    // A Bezier cubic with 0.5 inserted: 0.5 is removed exactly.
    bspline_curve *bez =
        fx::curve(4, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 1, 3, 0, 3, 3, 1, 4, 0, 2});
    bspline_curve *cv =
        fx::curve(4, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 1, 3, 0, 3, 3, 1, 4, 0, 2});
    const double x = 0.5;
    const bs_long one = 1;
    BSadd_kt2(&rc, cv, &x, &one);
    bspline_curve *out = fx::curve(4, std::vector<double>(9, 0.0), std::vector<double>(15, 0.0));
    bs_long count = 0;
    double removed[4];
    const double saved = BSparameters[BSTOLPAR_knot_tol];
    // Mode 0 finds removable knots by itself: the 0.0 passed is no interior knot, yet 0.5 is
    // removed.
    BSrmktsnchg(cv, 0, 0.0, out, &count, removed, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(removed[0], 0.5);
    EXPECT_EQ(out->num_poles, 4);
    EXPECT_LT(fx::max_gap(bez, out), 1e-12);
    EXPECT_EQ(BSparameters[BSTOLPAR_knot_tol], saved);
    // Needed knots stay: the curve comes back as it was.
    bspline_curve *bent =
        fx::curve(3, {0, 0, 0, 0.5, 0.5, 1, 1, 1}, {0, 0, 0, 1, 2, 0, 2, 0, 0, 3, -3, 0, 4, 0, 0});
    // The legs at the double knot are (1, -2) and (1, -3), a real corner, so not even one copy of
    // 0.5 can go.
    BSrmktsnchg(bent, 0, 0.0, out, &count, removed, &rc);
    EXPECT_EQ(count, 0);
    EXPECT_LT(fx::max_gap(bent, out), 1e-14);
    // Mode 1: the double knot goes when the curve barely bends there.
    bspline_curve *soft = fx::curve(3, {0, 0, 0, 0.5, 0.5, 1, 1, 1},
                                    {0, 0, 0, 1, 1, 0, 2, 1 + 1e-8, 0, 3, 1, 0, 4, 0, 0});
    // The legs at the double knot differ by only 2e-8 in y, so both copies can go. What remains is
    // close to one parabola with poles (0, 0), (2, 2) and (4, 0).
    BSrmktsnchg(soft, 1, 0.5, out, &count, removed, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(count, 2);
    EXPECT_LT(fx::max_gap(soft, out), BSparameters[BSTOLPAR_dist_tol]);
    BSrmktsnchg(bent, 1, 0.5, out, &count, removed, &rc);
    EXPECT_EQ(count, 0); // a real corner cannot go
    BSrmktsnchg(bent, 1, 0.7, out, &count, removed, &rc);
    EXPECT_EQ(count, 0);
    for (bspline_curve *c : {bez, cv, out, bent, soft}) BSfreecv(&rc, c);
    EXPECT_EQ(VStest_live_owned(), 0);
    EXPECT_EQ(VStest_live_scratch(), 0);
}

// Each call refines one direction in place to a complete target vector that contains the present
// knots. The pole count follows from its length: 12 - 4 = 8 in u and 10 - 3 = 7 in v.
TEST(SurfaceRefinement, TargetVectorsInUAndV) {
    std::vector<double> pts;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 5; ++i)
            pts.insert(pts.end(), {double(i), double(j), 0.3 * ((i * j) % 3)});
    bspline_surface *sf =
        fx::surface(4, 3, {0, 0, 0, 0, 0.4, 1, 1, 1, 1}, {0, 0, 0, 0.5, 1, 1, 1}, pts);
    bspline_surface *work = fx::surface_with_room(sf, 9, 8);
    const double tu[] = {0, 0, 0, 0, 0.2, 0.4, 0.4, 0.7, 1, 1, 1, 1};
    bs_long rc = RC_OK;
    BSrefine_sf(work, 1, 12, tu, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(work->u_num_poles, 8);
    EXPECT_EQ(std::vector<double>(work->u_knots, work->u_knots + 12),
              std::vector<double>(tu, tu + 12));
    EXPECT_LT(fx::max_gap(sf, work), 1e-12);
    const double tv[] = {0, 0, 0, 0.25, 0.5, 0.5, 0.75, 1, 1, 1};
    // This call starts from the surface already refined in u, so the gap to the untouched sf
    // covers both steps.
    BSrefine_sf(work, 0, 10, tv, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(work->v_num_poles, 7);
    EXPECT_LT(fx::max_gap(sf, work), 1e-12);
    BSfreesf(&rc, sf);
    BSfreesf(&rc, work);
}

} // namespace
