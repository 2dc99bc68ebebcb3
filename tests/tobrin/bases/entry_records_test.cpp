// Structured entries to and from B-spline surface records (round trips of
// poles, weights and knots, plane frames), and the packaging of uv chains
// with their 3-D curves.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_testing.h"
#include "tobrin/tobrin.h"
#include "tests/support/leak_check.hpp"

namespace {

// The tests of this file all use this fixture, so the set-up and tear-down of its base class run
// round each of them.
class EntryRecords : public testsupport::LeakCheck {};

// A 3 x 2 surface of orders (3, 2); planar in z = 0.5 x + 1 when asked.
bspline_surface *make_surface(bool rational, bool planar, bs_short u_non_uniform) {
    // Poles are stored multiplied by their weight; without weights w is 1 and the weights array is
    // left alone. The non-planar form takes z = sin(1 + p), which puts the six points off any
    // common plane. The caller frees the result.
    bspline_surface *sf = nullptr;
    bs_long rc = RC_OK;
    BSallocsf(3, 2, 3, 2, rational ? 1 : 0, 0, &sf, &rc);
    EXPECT_EQ(rc, RC_OK);
    for (int p = 0; p < 6; ++p) {
        const double x = p % 3, y = p / 3 + 0.25 * p;
        const double z = planar ? 0.5 * x + 1 : std::sin(1.0 + p);
        const double w = rational ? 1.0 + 0.1 * p : 1.0;
        sf->poles[3 * p] = x * w;
        sf->poles[3 * p + 1] = y * w;
        sf->poles[3 * p + 2] = z * w;
        if (rational) sf->weights[p] = w;
    }
    const double ku[6] = {0, 0, 0, 1, 1, 1}, kv[4] = {0, 0, 2, 2};
    // The non-uniform form ends at 0.5 instead of 1, so its knots differ from those that a uniform
    // direction gets when they are rebuilt on the unit interval.
    for (int i = 0; i < 6; ++i) sf->u_knots[i] = u_non_uniform ? ku[i] * 0.5 : ku[i];
    for (int i = 0; i < 4; ++i) sf->v_knots[i] = kv[i];
    sf->u_non_uniform = u_non_uniform;
    sf->v_non_uniform = 1;
    sf->planar = planar ? 1 : 0;
    return sf;
}

TEST_F(EntryRecords, SurfaceRoundTrips) {
    // The last two columns are expectations. ndim drops to 2 only when the surface is planar and
    // the mode is 2; a planar surface in mode 1 and a non-planar one in mode 2 stay at 3. rows
    // adds the weight row: 2 + 1 = 3 for the first case, 3 + 1 = 4 for the second.
    struct Case {
        bool rational, planar;
        bs_long mode, ndim, rows;
    } cases[] = {{true, true, 2, 2, 3},
                 {true, true, 1, 3, 4},
                 {false, true, 2, 2, 2},
                 {false, false, 2, 3, 3},
                 {true, false, 1, 3, 4}};
    for (const Case &c : cases) {
        bspline_surface *sf = make_surface(c.rational, c.planar, 1);
        double frame[9];
        // The marker value shows later whether the frame was written: with ndim 3 it must still be
        // there.
        for (double &f : frame) f = -99.0;
        bs_long ndim = 0, rc = RC_OK;
        entry_head *e = nullptr;
        BSstrstrsf1(sf, 1e-9, c.mode, &ndim, frame, &e, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_EQ(ndim, c.ndim);
        auto *d = static_cast<bspline_surface_desc *>(e->desc);
        EXPECT_EQ(c.ndim + BStypcvdim1(d->rational), c.rows);
        if (ndim == 2) {
            // The origin is the first Cartesian pole.
            const double w0 = c.rational ? sf->weights[0] : 1.0;
            // The stored pole carries its weight, so it is divided out to get the point. Here the
            // first pole is (0, 0, 1) with weight 1.
            for (int a = 0; a < 3; ++a) EXPECT_NEAR(frame[a], sf->poles[a] / w0, 1e-15);
        } else {
            EXPECT_EQ(frame[0], -99.0);
        }
        bspline_surface *back = nullptr;
        BSstrstrsf5(e, ndim, frame, &back, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_EQ(back->planar, ndim == 2 ? 1 : 0);
        EXPECT_EQ(back->rational, c.rational ? 1 : 0);
        // Poles are compared with a tolerance, since planar ones pass through plane coordinates
        // and back. Weights and v knots are only carried along and must return bit for bit.
        for (int i = 0; i < 18; ++i) EXPECT_NEAR(back->poles[i], sf->poles[i], 1e-14);
        if (c.rational) {
            for (int i = 0; i < 6; ++i) EXPECT_EQ(back->weights[i], sf->weights[i]);
        }
        for (int i = 0; i < 4; ++i) EXPECT_EQ(back->v_knots[i], sf->v_knots[i]);
        BSfreesf(&rc, back);
        BSfreesf(&rc, sf);
        BSdeastrsf1(e, &rc);
    }
}

TEST_F(EntryRecords, UniformDirectionComesBackOnTheUnitInterval) {
    // With the u flag at 0 the knots are not stored as such; the entry only records that u is
    // uniform, and the way back has to rebuild them.
    bspline_surface *sf = make_surface(false, false, 0);
    bs_long ndim = 0, rc = RC_OK;
    entry_head *e = nullptr;
    // Mode 1 keeps three coordinates, so no frame is needed and null is passed.
    BSstrstrsf1(sf, 0.0, 1, &ndim, nullptr, &e, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(static_cast<bspline_surface_desc *>(e->desc)->uniform_u, 1);
    bspline_surface *back = nullptr;
    BSstrstrsf5(e, 3, nullptr, &back, &rc);
    ASSERT_EQ(rc, RC_OK);
    const double ref[6] = {0, 0, 0, 1, 1, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(back->u_knots[i], ref[i]);
    EXPECT_EQ(back->u_non_uniform, 0);
    BSfreesf(&rc, back);
    BSfreesf(&rc, sf);
    BSdeastrsf1(e, &rc);

    // Order 4 with 4 poles gives 0 0 0 0 1 1 1 1; order 4 with 6 poles the
    // interior knots 1/3, 2/3.
    const bs_long order[2] = {4, 4}, np[2] = {4, 6};
    const bs_short uniform[2] = {1, 1};
    double *p, *ku, *kv;
    BSallstrsf5(BSPLIN, 3, order, np, RAT0, uniform, 0, &e, &p, &ku, &kv, &rc);
    for (int i = 0; i < 72; ++i) p[i] = i;
    BSstrstrsf5(e, 3, nullptr, &back, &rc);
    ASSERT_EQ(rc, RC_OK);
    const double u4[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(back->u_knots[i], u4[i]);
    const double v6[10] = {0, 0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1, 1};
    // With 6 poles of order 4 there are 6 - 4 = 2 interior knots, at k / 3. Doubles near 2/3 lie
    // about 1.1e-16 apart, so the tolerance demands equality there and allows one step of rounding
    // at 1/3.
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(back->v_knots[i], v6[i], 1e-16);
    BSfreesf(&rc, back);
    BSdeastrsf1(e, &rc);
}

TEST_F(EntryRecords, Refusals) {
    bs_long rc = RC_OK, ndim = 0;
    entry_head *e = nullptr;
    bspline_surface *sf = make_surface(false, false, 1);
    // One thing is wrong at a time: a periodic direction, then an unknown mode, then a knot count
    // of 5 where 3 poles and order 3 need 6. The periodic flag is cleared before the second call
    // so that its refusal comes from the mode alone.
    sf->u_periodic = 1;
    BSstrstrsf1(sf, 0.0, 1, &ndim, nullptr, &e, &rc);
    EXPECT_EQ(rc, RC_UNSUPPORTED);
    sf->u_periodic = 0;
    BSstrstrsf1(sf, 0.0, 3, &ndim, nullptr, &e, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    sf->u_num_knots = 5;
    BSstrstrsf1(sf, 0.0, 1, &ndim, nullptr, &e, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSfreesf(&rc, sf);

    const bs_long order[2] = {2, 2}, np[2] = {2, 2};
    const bs_short uniform[2] = {1, 1};
    double *p, *ku, *kv;
    // The entry itself is valid, but its RAT1 weight form has no counterpart in the surface
    // record, hence RC_UNSUPPORTED rather than RC_INVALID.
    BSallstrsf5(BSPLIN, 3, order, np, RAT1, uniform, 0, &e, &p, &ku, &kv, &rc);
    bspline_surface *back = nullptr;
    BSstrstrsf5(e, 3, nullptr, &back, &rc);
    EXPECT_EQ(rc, RC_UNSUPPORTED);
    // The same RAT1 entry with ndim 2, which disagrees with its three coordinates, and no frame.
    // RC_INVALID is expected, so bad arguments have to be noticed before the weight form.
    BSstrstrsf5(e, 2, nullptr, &back, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSdeastrsf1(e, &rc);
}

// Source uv set of 8 pieces (ndim 2, degree 1) with 32 extra doubles each.
work_curve_set *uv_pieces() {
    work_curve_set *s = nullptr;
    bs_long rc = RC_OK, idx;
    entry_head *e;
    BSiniwrkcv2(8, KIND_POLY_CURVE, 2, 2, 2, 32, &s, &rc);
    for (int k = 0; k < 8; ++k) {
        // The leading coefficient equals the piece number, which lets a test tell from a chain
        // which source piece was copied into it.
        const double c[4] = {(double)k, 1, 0, 1};
        BSwriwrkcv2(&s, LEGEND, 2, 1, RAT0, c, &idx, &e, &rc);
    }
    return s;
}

void free_outputs(bs_long n, uv_chain **chains, bspline_curve **curves) {
    bs_long rc = RC_OK;
    for (bs_long g = 0; g < n; ++g) {
        // Slots can be null one by one, because flagged groups leave unused places at the end of
        // both arrays.
        if (chains && chains[g]) {
            if (chains[g]->set) BSendwrkcv1(chains[g]->set, &rc);
            BSdbgfree(chains[g]->breaks);
            BSdbgfree(chains[g]);
        }
        if (curves && curves[g]) BSfreecv(&rc, curves[g]);
    }
    BSdbgfree(chains);
    BSdbgfree(curves);
}

TEST_F(EntryRecords, UvChainsAndCurves) {
    work_curve_set *src = uv_pieces();
    // Group 0: (5, 6, 5) closed, two pieces.  Group 1: flagged 2, nothing.
    // Group 2: (1, 2): order 4 with 6 poles and no knots.  Group 3: a point.
    const bs_long sizes[4] = {3, 1, 2, 1};
    const bs_long pieces[7] = {5, 6, 5, 3, 1, 2, 7};
    bs_short flags[8] = {0, 0, 0, 2, 0, 0, 0, 0};
    const bs_long orders[3] = {2, 4, 1}, nps[3] = {2, 6, 1}, rats[3] = {0, 1, 0};
    // Stored by coordinate: x = (0, 1), y = (0, 1), z = (0, 0), a segment from (0, 0, 0) to (1, 1,
    // 0).
    std::vector<double> p0 = {0, 1, 0, 1, 0, 0};
    std::vector<double> p1(24);
    for (int i = 0; i < 6; ++i) {
        p1[i] = i;
        p1[6 + i] = i * i;
        p1[12 + i] = 1;
        p1[18 + i] = 2.0; // weights, coordinates already weighted
    }
    std::vector<double> p2 = {3, 4, 5};
    double *poles[3] = {p0.data(), p1.data(), p2.data()};
    double *knots[3] = {nullptr, nullptr, nullptr};
    uv_chain **chains = nullptr;
    bspline_curve **curves = nullptr;
    bs_long rc = RC_OK;
    BSoutputcvs(4, sizes, pieces, flags, src, orders, nps, rats, poles, knots, 1e-6, &chains,
                &curves, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_NE(chains[0], nullptr);
    // The repeated piece 5 at the end only marks the chain as closed, so two pieces are copied
    // from three indices. Two pieces need three breaks, and the middle one falls at 1 / 2.
    EXPECT_EQ(chains[0]->set->count, 2);
    EXPECT_EQ(chains[0]->num_breaks, 3);
    EXPECT_EQ(chains[0]->breaks[1], 0.5);
    entry_head *e;
    BSredwrkcv1(chains[0]->set, 1, &e, &rc);
    // Entry 1 of the chain is the second index of the group, piece 6, recognised by its leading
    // coefficient.
    EXPECT_EQ(static_cast<poly_curve_desc *>(e->desc)->coef[0], 6.0);
    // The uv chain is closed but its 3-D segment ends at (1, 1, 0), away from its start:
    // phy_closed follows the space curve, not the chain.
    EXPECT_EQ(curves[0]->phy_closed, 0);
    // The flagged group leaves no gap.
    ASSERT_NE(curves[1], nullptr);
    EXPECT_EQ(curves[1]->order, 4);
    const double kref[10] = {0, 0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1, 1};
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(curves[1]->knots[i], kref[i], 1e-16);
    EXPECT_EQ(curves[1]->weights[5], 2.0);
    // The input keeps y in a row, so pole 5 has it at index 6 + 5 = 11; the record interleaves
    // coordinates and has it at 3 * 5 + 1 = 16. The value stays 25 although the weight is 2,
    // because it came in already weighted.
    EXPECT_EQ(curves[1]->poles[3 * 5 + 1], 25.0);
    // A point becomes a two-pole segment onto itself, closed.
    ASSERT_NE(curves[2], nullptr);
    EXPECT_EQ(curves[2]->order, 2);
    EXPECT_EQ(curves[2]->num_poles, 2);
    EXPECT_EQ(curves[2]->poles[3], 3.0);
    EXPECT_EQ(curves[2]->knots[2], 1.0);
    EXPECT_EQ(curves[2]->phy_closed, 1);
    // Four groups less the flagged one fill slots 0 to 2, and the last slot stays null in both
    // arrays.
    EXPECT_EQ(curves[3], nullptr);
    EXPECT_EQ(chains[3], nullptr);
    free_outputs(4, chains, curves);

    // An index outside the source is refused instead of read.
    const bs_long bad[1] = {8};
    const bs_long one[1] = {1};
    // chains and curves still hold the pointers released above and are passed to free_outputs
    // again below, so the call has to reset both outputs even when it refuses.
    BSoutputcvs(1, one, bad, flags, src, orders, nps, rats, poles, knots, 1e-6, &chains, &curves,
                &rc);
    EXPECT_EQ(rc, RC_INVALID);
    free_outputs(1, chains, curves);
    BSendwrkcv1(src, &rc);
}

} // namespace
