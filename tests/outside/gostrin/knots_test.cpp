// Surface knot operations of gostrin: refinement, multiplicity raising and
// moved outer knots keep the surface; the knot-list merge.
#include <gtest/gtest.h>

#include <vector>

#include "outside/gostrin/gs_knots.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_testing.h"
#include "tests/support/knot_fixtures.hpp"

namespace {

// Rational bicubic x biquadratic surface, 5 x 4 poles, interior knots.
bspline_surface *test_surface() {
    // Poles are listed with u running fastest. The weights vary from 1.0 to 1.3, so an operation
    // that ignored them would change the shape.
    std::vector<double> pts, w;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 5; ++i) {
            pts.insert(pts.end(), {double(i), double(j), 0.3 * ((i * j) % 3) - 0.2 * i});
            w.push_back(1.0 + 0.1 * ((i + 2 * j) % 4));
        }
    return fx::surface(4, 3, {0, 0, 0, 0, 0.4, 1, 1, 1, 1}, {0, 0, 0, 0.5, 1, 1, 1}, pts, w);
}

TEST(GostrinKnots, RefinementToTargetVectorsKeepsTheSurface) {
    bspline_surface *sf = test_surface();
    // These are complete target knot vectors, not lists of additions. In u the knots 0.2, 0.4 and
    // 0.7 are new, taking 5 poles to 8; in v 0.25 and 0.5 are new, taking 4 to 6.
    const double uk[] = {0, 0, 0, 0, 0.2, 0.4, 0.4, 0.7, 1, 1, 1, 1};
    const double vk[] = {0, 0, 0, 0.25, 0.5, 0.5, 1, 1, 1};
    bspline_surface *out = fx::surface_with_room(sf, 8, 6);
    struct Case {
        // Direction 0 refines u, 1 refines v and 2 both; the vector of an unselected direction has
        // no effect on the pole counts.
        bs_long dir, nu, nv;
    } cases[] = {{0, 8, 4}, {1, 5, 6}, {2, 8, 6}};
    for (const Case &c : cases) {
        bs_long rc = RC_OK;
        BSsadd_kts(sf, c.dir, 8, uk, 6, vk, out, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_EQ(out->u_num_poles, c.nu);
        EXPECT_EQ(out->v_num_poles, c.nv);
        EXPECT_EQ(out->u_num_knots, c.nu + 4);
        EXPECT_LT(fx::max_gap(sf, out), 1e-12);
    }
    // A target that drops an interior knot is not a refinement.
    const double bad[] = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    bs_long rc = RC_OK;
    BSsadd_kts(sf, 0, 5, bad, 0, nullptr, out, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSfreesf(&rc, sf);
    BSfreesf(&rc, out);
    // Checked after the refused call too, so an early return that kept scratch memory would be
    // noticed.
    EXPECT_EQ(VStest_live_owned(), 0);
    EXPECT_EQ(VStest_live_scratch(), 0);
}

TEST(GostrinKnots, MultiplicityRaisingInPlace) {
    bspline_surface *sf = test_surface();
    // All cases work on this one surface, so the expected counts build up. The multiplicity is a
    // target, not an increment: raising 0.4 from 1 to 3 adds two poles, 5 to 7. Asking again at
    // 0.4 + 1e-12 matches the same knot and adds none, and neither does 1.0 in v, which already
    // has three copies.
    bspline_surface *work = fx::surface_with_room(sf, 9, 7);
    bs_long rc = RC_OK;
    struct Case {
        bool u;
        double x;
        bs_long mult, nu, nv;
    } cases[] = {{true, 0.4, 3, 7, 4},  {true, 0.4 + 1e-12, 3, 7, 4}, {true, 0.8, 1, 8, 4},
                 {false, 0.5, 2, 8, 5}, {false, 0.1, 2, 8, 7},        {false, 1.0, 3, 8, 7}};
    for (const Case &c : cases) {
        EXPECT_TRUE(c.u ? BSadd_ukt(&rc, work, &c.x, &c.mult)
                        : BSadd_vkt(&rc, work, &c.x, &c.mult));
        EXPECT_EQ(work->u_num_poles, c.nu);
        EXPECT_EQ(work->v_num_poles, c.nv);
        EXPECT_LT(fx::max_gap(sf, work), 1e-12);
    }
    EXPECT_EQ(rc, RC_OK);
    BSfreesf(&rc, sf);
    BSfreesf(&rc, work);
}

TEST(GostrinKnots, MovingOuterKnotsKeepsTheSurface) {
    std::vector<double> pts;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 6; ++i)
            pts.insert(pts.end(), {double(i), double(j), double((i * i + j) % 5)});
    // Uniform (unclamped) in u, clamped in v.
    bspline_surface *sf =
        fx::surface(4, 3, {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6}, {0, 0, 0, 0.5, 1, 1, 1}, pts);
    bspline_surface *work = fx::surface_with_room(sf, 6, 4);
    bs_long rc = RC_OK;
    // With order 4 and six poles, the u domain runs from knot 3 (value 0) to knot 6 (value 3).
    // Knots move from the inside out: setting knot 1 to 0 first would put it above knot 2, still
    // -1, and break the ascending order.
    for (bs_long i : {2, 1}) {
        const double zero = 0.0;
        EXPECT_TRUE(BSadd_uekt(&rc, work, &zero, &i));
    }
    // The same at the upper end, so 7 goes before 8. The vector ends as -3, 0, 0, 0, 1, 2, 3, 3,
    // 3, 6.
    for (bs_long i : {7, 8}) {
        const double end = 3.0;
        EXPECT_TRUE(BSadd_uekt(&rc, work, &end, &i));
    }
    EXPECT_EQ(rc, RC_OK);
    EXPECT_LT(fx::max_gap(sf, work), 1e-12);
    const double inside = 1.5;
    // Knot 4 lies inside the domain, where moving it would change the shape, so the call must
    // refuse.
    const bs_long idx = 4;
    EXPECT_FALSE(BSadd_uekt(&rc, work, &inside, &idx));
    EXPECT_EQ(rc, RC_INVALID);
    BSfreesf(&rc, sf);
    BSfreesf(&rc, work);
}

TEST(GostrinKnots, MergeOfDistinctKnotListsUnderTheTolerance) {
    const double v1[] = {0, 0.3, 0.5, 1}, v2[] = {0, 0.5 + 1e-12, 0.8, 1};
    const bs_long m1[] = {4, 1, 2, 4}, m2[] = {4, 3, 1, 4}, c1 = 4, c2 = 4;
    bs_long rc = RC_OK, count = 0, mm[8], a1[8], a2[8];
    double mv[8];
    // The values 0.5 and 0.5 + 1e-12 count as one knot, which keeps the first list's value and the
    // larger multiplicity, 3. The last two arrays say how many copies each list lacks: at 0.5 the
    // first needs 3 - 2 = 1 and the second none, while 0.3 is wholly missing from the second,
    // which needs 1.
    EXPECT_TRUE(BSmut_rfnmt(&rc, &c1, v1, m1, &c2, v2, m2, &count, mv, mm, a1, a2));
    ASSERT_EQ(count, 5);
    const double wv[] = {0, 0.3, 0.5, 0.8, 1};
    const bs_long wm[] = {4, 1, 3, 1, 4}, w1[] = {0, 0, 1, 1, 0}, w2[] = {0, 1, 0, 0, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(mv[i], wv[i]);
        EXPECT_EQ(mm[i], wm[i]);
        EXPECT_EQ(a1[i], w1[i]);
        EXPECT_EQ(a2[i], w2[i]);
    }
}

} // namespace
