// Surface splitting: every piece must evaluate equal to the original on its
// parameter range, in parameter order, with its own planar flag; closed
// surfaces are cut across the seam.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry_fixtures.hpp"
#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"

namespace {

using opgeo::Surf;
using opgeo::V3;

// The surface restricted to u (or v) in [lo, hi] equals piece, sampled densely.
void expect_same(const bspline_surface *orig, const bspline_surface *piece, int dir, double lo,
                 double hi, double period = 0.0) {
    // The range a piece covers is read from its knots: from entry order - 1 to entry num_poles
    // along the split direction. These must equal lo and hi, so a piece keeps the original's
    // parameter values and is not rescaled to 0..1.
    const double *pk = dir == 0 ? piece->u_knots : piece->v_knots;
    const int pk_order = dir == 0 ? piece->u_order : piece->v_order;
    const int pn = dir == 0 ? piece->u_num_poles : piece->v_num_poles;
    EXPECT_NEAR(pk[pk_order - 1], lo, 1e-12);
    EXPECT_NEAR(pk[pn], hi, 1e-12);
    // The other direction takes its range from the original, so a piece that lost part of its
    // uncut direction would differ at the samples near that edge.
    const double *ok = dir == 0 ? orig->v_knots : orig->u_knots;
    const int oo = dir == 0 ? orig->v_order : orig->u_order;
    const int on = dir == 0 ? orig->v_num_poles : orig->u_num_poles;
    // Strictly inside the range: a knot of full multiplicity at an end may
    // be a jump, where the two sides' evaluations differ.
    for (int a = 0; a <= 20; ++a)
        for (int b = 0; b <= 20; ++b) {
            // With a = 0 this lands about 5e-8 of the range above lo, and with a = 20 the same
            // distance below hi.
            double s = lo + (hi - lo) * (a + 1e-6) / (20.0 + 2e-6);
            const double o = ok[oo - 1] + (ok[on] - ok[oo - 1]) * b / 20.0;
            double so = s;
            // One subtraction folds a piece that runs past the seam back onto the original: with
            // period 1, s = 1.25 is compared with the original at 0.25. This is enough only while
            // hi stays below two periods. The default period of 0 turns folding off.
            if (period > 0 && so >= period) so -= period;
            const V3 p = dir == 0 ? opgeo::eval(piece, s, o) : opgeo::eval(piece, o, s);
            const V3 q = dir == 0 ? opgeo::eval(orig, so, o) : opgeo::eval(orig, o, so);
            // A failed ASSERT returns from this helper only, so the calling test goes on with its
            // next check.
            ASSERT_LT(opgeo::norm(opgeo::sub(p, q)), 1e-10) << "at " << s << ", " << o;
        }
}

// Bicubic in u over knots with the given interior values, quadratic in v;
// z = 0 for u poles up to flat_until (a planar first part).
Surf make_surface(const std::vector<double> &u_interior, int flat_until, bool rational = false,
                  bool transpose = false) {
    // The pole count in u is four plus the number of interior knots, and v has four poles.
    // Interior knots {0.25, 0.5, 0.5, 0.5} give u poles 0 to 7, of which 0 to 4 shape the part
    // before 0.5. That is why the first case of the break test passes flat_until = 4.
    const std::vector<double> uk = opgeo::clamped(4, u_interior), vk = opgeo::clamped(3, {0.5});
    auto f = [flat_until](int i, int j) {
        return V3{double(i), double(j) + 0.1 * i,
                  i <= flat_until ? 0.0 : 0.3 * (i - flat_until) * j};
    };
    std::function<double(int, int)> w = nullptr;
    // The weights cycle through 1, 1.25 and 1.5 in both directions, so a piece that mixed up its
    // weights would no longer match.
    if (rational) w = [](int i, int j) { return 1.0 + 0.25 * ((i + j) % 3); };
    if (!transpose) return Surf(4, 3, uk, vk, f, w);
    // Orders, knots, pole indices and weight indices are all swapped together. A cut in v of the
    // transposed surface therefore has the same expected ranges and planar flags as a cut in u of
    // the plain one.
    return Surf(
        3, 4, vk, uk, [f](int i, int j) { return f(j, i); },
        w ? std::function<double(int, int)>([w](int i, int j) { return w(j, i); }) : nullptr);
}

// A break is expected where a knot's multiplicity reaches three, one less than the order, or four.
// The single knots at 0.25 and 0.8 stay inside a piece. In the case with 0.4 four times, the poles
// on the two sides are separate, so the surface may jump there.
TEST(BreakSurface, PiecesBetweenMultipleKnotsMatchTheSurface) {
    struct Case {
        std::vector<double> interior;
        int flat_until;
        bool rational;
        std::vector<double> breaks;
        std::vector<int> planar;
    } cases[] = {
        {{0.25, 0.5, 0.5, 0.5}, 4, false, {0.5}, {1, 0}},
        {{0.3, 0.3, 0.3, 0.6, 0.6, 0.6, 0.8}, 3, false, {0.3, 0.6}, {1, 0, 0}},
        {{0.3, 0.3, 0.3, 0.6, 0.6, 0.6, 0.8}, 3, true, {0.3, 0.6}, {1, 0, 0}},
        {{0.4, 0.4, 0.4, 0.4}, 3, false, {0.4}, {1, 0}},
    };
    for (int dir = 0; dir < 2; ++dir)
        for (const Case &c : cases) {
            Surf s = make_surface(c.interior, c.flat_until, c.rational, dir == 1);
            // Counted after the input is built, so whatever the surface itself holds is in the
            // baseline and only the pieces and their array must be given back.
            const bs_long owned = VStest_live_owned();
            bs_long rc = RC_OK, count = 0;
            bspline_surface **pieces = nullptr;
            const bs_short ok = dir == 0 ? BSbreaksfu(&rc, s.sf, &count, &pieces)
                                         : BSbreaksfv(&rc, s.sf, &count, &pieces);
            ASSERT_TRUE(ok);
            ASSERT_EQ(rc, RC_OK);
            // Checked before the loop, because count also decides how breaks and planar are
            // indexed.
            ASSERT_EQ(count, (bs_long)c.breaks.size() + 1);
            for (bs_long i = 0; i < count; ++i) {
                const double lo = i == 0 ? 0.0 : c.breaks[i - 1];
                const double hi = i + 1 == count ? 1.0 : c.breaks[i];
                // A piece of a surface that was really cut must be a new one, since the loop frees
                // each piece while s still owns the input.
                ASSERT_NE(pieces[i], s.sf);
                expect_same(s.sf, pieces[i], dir, lo, hi);
                EXPECT_EQ(pieces[i]->planar, c.planar[i]) << "piece " << i;
                BSfreesf(&rc, pieces[i]);
            }
            // The array is a separate allocation from the surfaces it points to, so it is released
            // after them.
            BSdbgfree(pieces);
            EXPECT_EQ(VStest_live_owned(), owned);
            EXPECT_EQ(VStest_live_scratch(), 0);
        }
}

TEST(BreakSurface, NoMultipleKnotGivesTheSurfaceItself) {
    // Each interior knot is single, so there is nowhere to cut. The value 9 lies beyond the last u
    // pole, index 6, which leaves the whole surface at z = 0.
    Surf s = make_surface({0.25, 0.5, 0.75}, 9);
    bs_long rc = RC_OK, count = 0;
    bspline_surface **pieces = nullptr;
    ASSERT_TRUE(BSbreaksfu(&rc, s.sf, &count, &pieces));
    ASSERT_EQ(count, 1);
    // The only entry is the caller's own surface, so just the array is freed here; freeing
    // pieces[0] as well would release s twice.
    EXPECT_EQ(pieces[0], s.sf);
    BSdbgfree(pieces);
}

TEST(BreakSurface, AllocationFailuresFreeEverythingButPlacedPieces) {
    Surf s = make_surface({0.3, 0.3, 0.3, 0.6, 0.6, 0.6}, 3);
    // Each round fails one later allocation. Once n exceeds the number the call makes, the call
    // succeeds, its result is freed and the loop stops.
    for (bs_long n = 1; n < 40; ++n) {
        const bs_long owned = VStest_live_owned();
        bs_long rc = RC_OK, count = 0;
        bspline_surface **pieces = nullptr;
        VStest_fail_nth_alloc(n);
        const bs_short ok = BSbreaksfu(&rc, s.sf, &count, &pieces);
        // Switched off before anything else runs, so a failure that was not reached cannot strike
        // the clean-up or the next round.
        VStest_fail_nth_alloc(0);
        if (ok) {
            for (bs_long i = 0; i < count; ++i) BSfreesf(&rc, pieces[i]);
            BSdbgfree(pieces);
            EXPECT_EQ(VStest_live_owned(), owned);
            break;
        }
        EXPECT_TRUE(rc == RC_NO_MEMORY || rc == RC_NO_SCRATCH) << rc;
        // After a failure the array may still have been handed out. Then count tells how many
        // pieces it holds, and they belong to the caller just as after a success.
        if (pieces) {
            for (bs_long i = 0; i < count; ++i) BSfreesf(&rc, pieces[i]);
            BSdbgfree(pieces);
        }
        EXPECT_EQ(VStest_live_owned(), owned) << n;
        EXPECT_EQ(VStest_live_scratch(), 0) << n;
    }
}

// A surface closed in u (or, transposed, in v): a loop of poles whose last
// equals the first, and (optionally) a first row collapsed to one point.
Surf make_closed(bool collapsed_edge, bool in_v = false) {
    const std::vector<double> uk = opgeo::clamped(3, {0.2, 0.4, 0.6, 0.8});
    const std::vector<double> vk = opgeo::clamped(3, {});
    const double ring[7][2] = {{2, 0}, {2, 2}, {-1, 2}, {-2, 0}, {-1, -2}, {1, -2}, {2, 0}};
    // The lambda captures by reference, so it may be called only while make_closed is running.
    auto f = [&](int i, int j) {
        // With a collapsed edge all seven poles of row j = 0 fall on the origin; otherwise the
        // rows are scaled by 1, 1.5 and 2.
        const double r = collapsed_edge && j == 0 ? 0.0 : 1.0 + 0.5 * j;
        return V3{r * ring[i][0], r * ring[i][1], double(j)};
    };
    if (in_v) {
        Surf s(3, 3, vk, uk, [&](int i, int j) { return f(j, i); });
        s.sf->v_phy_closed = 1;
        return s;
    }
    Surf s(3, 3, uk, vk, f);
    // The ring arrives at (2, 0) from (1, -2) but leaves it towards (2, 2), so the seam is a
    // corner. A piece running across it has to keep that corner to match the original.
    s.sf->u_phy_closed = 1;
    return s;
}

TEST(SplitBetween, OpenSurfaceKeepsOneSide) {
    Surf s = make_surface({0.25, 0.5}, 2);
    opgeo::Surf out(4, 3, opgeo::clamped(4, {0.25, 0.5}), opgeo::clamped(3, {0.5}), [](int, int) {
        return V3{0, 0, 0};
    });
    // Side 1 keeps the part before 0.4, while 2 and 0 both keep the part after it. The second
    // parameter, 0.9, does not bound the expected range on an open surface. All three calls write
    // into the same output.
    for (int side : {1, 2, 0}) {
        bs_long rc = RC_OK;
        BSu_spl_sf2(s.sf, 0.4, 0.9, out.sf, (bs_short)side, &rc);
        ASSERT_EQ(rc, RC_OK);
        if (side == 1)
            expect_same(s.sf, out.sf, 0, 0.0, 0.4);
        else
            expect_same(s.sf, out.sf, 0, 0.4, 1.0);
    }
}

TEST(SplitBetween, ClosedSurfaceAcrossTheSeam) {
    for (bool collapsed : {false, true}) {
        Surf s = make_closed(collapsed);
        // Side 1 runs forward from a to b and side 2 forward from b to a, with 1 added to the end
        // when the path passes the seam. So 0.7 to 0.3 becomes [0.7, 1.3], and side 2 of 0.2 and
        // 0.6 becomes [0.6, 1.2].
        struct Case {
            double a, b;
            int side;
            double lo, hi;
        } cases[] = {
            {0.7, 0.3, 1, 0.7, 1.3}, // across the seam
            {0.2, 0.6, 1, 0.2, 0.6},
            {0.2, 0.6, 2, 0.6, 1.2},
            {0.4, 0.2, 1, 0.4, 1.2}, // at knots
        };
        for (const Case &c : cases) {
            // Twelve knots at order 3 make room for nine u poles, two more than the source has,
            // because a piece across the seam needs extra knots there.
            opgeo::Surf out(3, 3, std::vector<double>(7 + 2 + 3, 0.0), opgeo::clamped(3, {}),
                            [](int, int) {
                                return V3{0, 0, 0};
                            });
            bs_long rc = RC_OK;
            VStest_trace_clear();
            BSu_spl_sf2(s.sf, c.a, c.b, out.sf, (bs_short)c.side, &rc);
            ASSERT_EQ(rc, RC_OK) << collapsed << " " << c.a << " " << c.b;
            expect_same(s.sf, out.sf, 0, c.lo, c.hi, 1.0);
            EXPECT_EQ(VStest_live_scratch(), 0);
        }
        (void)collapsed;
    }
}

TEST(SplitBetween, ClosedSurfaceRejectsEmptyAndWholeRanges) {
    Surf s = make_closed(false);
    opgeo::Surf out(3, 3, std::vector<double>(12, 0.0), opgeo::clamped(3, {}), [](int, int) {
        return V3{0, 0, 0};
    });
    // On a closed surface equal parameters leave nothing, and 0 and 1 are the same place. The two
    // 1e-10 cases require near-equal values to be treated as equal.
    const double cases[][2] = {{0.4, 0.4}, {0.4, 0.4 + 1e-10}, {0.0, 1.0}, {1e-10, 1.0}};
    for (const auto &c : cases) {
        bs_long rc = RC_OK;
        VStest_trace_clear();
        BSu_spl_sf2(s.sf, c[0], c[1], out.sf, 1, &rc);
        EXPECT_EQ(rc, RC_INVALID) << c[0] << " " << c[1];
        // Asserted before entry 0 is read. Clearing the trace in each round is what makes exactly
        // one entry the right count.
        ASSERT_EQ(VStest_trace_count(), 1);
        EXPECT_STREQ(VStest_trace_name(0), "BSu_spl_sf2");
    }
}

// The same cuts along v, on the transposed surfaces.
TEST(SplitBetween, AlongVOpenAndClosed) {
    Surf s = make_surface({0.25, 0.5}, 2, false, true);
    // The orders and knots are those of the transposed surface, quadratic in u and cubic in v, so
    // the output has as much room as the input.
    opgeo::Surf out(3, 4, opgeo::clamped(3, {0.5}), opgeo::clamped(4, {0.25, 0.5}), [](int, int) {
        return V3{0, 0, 0};
    });
    for (int side : {1, 2}) {
        bs_long rc = RC_OK;
        BSv_spl_sf2(s.sf, 0.4, 0.9, out.sf, (bs_short)side, &rc);
        ASSERT_EQ(rc, RC_OK);
        if (side == 1)
            expect_same(s.sf, out.sf, 1, 0.0, 0.4);
        else
            expect_same(s.sf, out.sf, 1, 0.4, 1.0);
    }
    Surf c = make_closed(false, true);
    const struct {
        double a, b;
        int side;
        double lo, hi;
    } cases[] = {{0.7, 0.3, 1, 0.7, 1.3}, {0.2, 0.6, 1, 0.2, 0.6}, {0.2, 0.6, 2, 0.6, 1.2}};
    for (const auto &k : cases) {
        // The spare room is now in v, the direction being cut.
        opgeo::Surf piece(3, 3, opgeo::clamped(3, {}), std::vector<double>(7 + 2 + 3, 0.0),
                          [](int, int) {
                              return V3{0, 0, 0};
                          });
        bs_long rc = RC_OK;
        BSv_spl_sf2(c.sf, k.a, k.b, piece.sf, (bs_short)k.side, &rc);
        ASSERT_EQ(rc, RC_OK) << k.a << " " << k.b;
        expect_same(c.sf, piece.sf, 1, k.lo, k.hi, 1.0);
    }
    bs_long rc = RC_OK;
    VStest_trace_clear();
    BSv_spl_sf2(c.sf, 0.4, 0.4, out.sf, 1, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    ASSERT_EQ(VStest_trace_count(), 1);
    EXPECT_STREQ(VStest_trace_name(0), "BSv_spl_sf2");
    EXPECT_EQ(VStest_live_scratch(), 0);
}

} // namespace
