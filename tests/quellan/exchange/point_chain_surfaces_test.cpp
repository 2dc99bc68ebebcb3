// Point-chain surfaces: chains of a piece lie on it, crossings are at the
// even points, and the surfaces built back contain the chains (ruled and
// translational surfaces come back whole).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_eval.h"
#include "quellan/exchange/point_chains.h"
#include "tests/support/knot_fixtures.hpp"
#include "tests/quellan/exchange/exchange_fixtures.hpp"

namespace {

// Room for the chains of a piece of nu x nv poles.
struct StfRoom {
    // The u chains run along u, one for every second row of poles, so u holds (nv - 1) / 2 + 1
    // chains of nu points at three doubles each, and v the same with nu and nv exchanged. For 9 x
    // 5 poles that is 3 chains of 9 points (81 doubles) and 5 chains of 5 points (75 doubles).
    std::vector<double> u, v;
    std::vector<bs_long> cu, cv;
    stf_surface rec{};
    StfRoom(bs_long nu, bs_long nv)
        : u(3 * nu * ((nv - 1) / 2 + 1)), v(3 * nv * ((nu - 1) / 2 + 1)), cu((nu - 1) / 2 + 1),
          cv((nv - 1) / 2 + 1) {
        // The record only borrows these arrays. The room has to outlive each use of rec, and a
        // copied StfRoom would still point into the vectors of the one it was copied from.
        rec.u_chains = u.data();
        rec.v_chains = v.data();
        rec.cross_in_u = cu.data();
        rec.cross_in_v = cv.data();
    }
};

// Clamped order 3 knots with each inner knot doubled, so that every cell is a Bezier piece of its
// own and the cell borders fall on i / pieces. Two pieces give {0, 0, 0, 0.5, 0.5, 1, 1, 1}: 8
// knots, hence 8 - 3 = 5 poles, the 2 * pieces + 1 that piece() counts on.
std::vector<double> uniform_knots(int pieces) {
    std::vector<double> k = {0, 0, 0};
    for (int i = 1; i < pieces; ++i) k.insert(k.end(), {1.0 * i / pieces, 1.0 * i / pieces});
    k.insert(k.end(), {1, 1, 1});
    return k;
}

// Biquadratic piece with poles f(i, j) on uniform knots.
template <class F>
bspline_surface *piece(int pu, int pv, F f) {
    const int nu = 2 * pu + 1, nv = 2 * pv + 1;
    std::vector<double> pts;
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            double p[3];
            f(i, j, p);
            pts.insert(pts.end(), p, p + 3);
        }
    bspline_surface *sf = fx::surface(3, 3, uniform_knots(pu), uniform_knots(pv), pts);
    sf->pos_orient = 1;
    return sf;
}

// The function returns void because ASSERT_EQ leaves with a plain return. That return ends only
// this helper: after a failed evaluation the calling test goes on with whatever is in p.
void eval(const bspline_surface *sf, double u, double v, double *p) {
    bs_long rc = RC_OK;
    BSsfeval(sf, u, v, 0, p, &rc);
    ASSERT_EQ(rc, RC_OK);
}

TEST(PointChainSurfaces, ChainsLieOnThePieceAndCrossAtEvenPoints) {
    bspline_surface *sf = piece(4, 2, [](int i, int j, double *p) {
        p[0] = i, p[1] = j + 0.1 * i * i, p[2] = std::sin(i + 2.0 * j);
    });
    StfRoom room(9, 5);
    bs_long rc = -1;
    BScnvsftstf(2, sf, &room.rec, &rc);
    ASSERT_EQ(rc, RC_OK);
    const stf_surface &r = room.rec;
    EXPECT_EQ(r.type, 2);
    EXPECT_EQ(r.blend, 2);
    EXPECT_EQ(r.num_u_chains, 3);
    EXPECT_EQ(r.num_v_chains, 5);
    EXPECT_EQ(r.u_chain_len, 9);
    EXPECT_EQ(r.v_chain_len, 5);
    EXPECT_EQ(r.reverse, 0);
    EXPECT_EQ(r.degenerate, 1);
    // v chain i lies at u = i / 4 = 2i / 8, which is point 2i of every u chain. The odd points
    // fall at the middle of a cell, where no chain crosses.
    EXPECT_EQ(room.cu, (std::vector<bs_long>{0, 2, 4, 6, 8}));
    EXPECT_EQ(room.cv, (std::vector<bs_long>{0, 2, 4}));
    // u chain i is the iso-curve v = i / 2, its point m at u = m / 8.
    for (int i = 0; i < 3; ++i)
        for (int m = 0; m < 9; ++m) {
            // Chains are stored one after the other: point m of chain i begins at double 3 * (9 *
            // i + m). Chain 1, point 4 begins at 39 and is S(0.5, 0.5).
            double p[3];
            eval(sf, m / 8.0, i / 2.0, p);
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(room.u[3 * (9 * i + m) + c], p[c], 1e-12);
        }
    for (int i = 0; i < 5; ++i)
        for (int m = 0; m < 5; ++m) {
            double p[3];
            eval(sf, i / 4.0, m / 4.0, p);
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(room.v[3 * (5 * i + m) + c], p[c], 1e-12);
        }
    BSfreesf(&rc, sf);
}

TEST(PointChainSurfaces, CollapsedFirstRowIsDegenerate) {
    // Row 0 is one point (a pole of a sphere-like surface).
    bspline_surface *sf = piece(1, 1, [](int i, int j, double *p) {
        p[0] = j == 0 ? 0.0 : i, p[1] = j == 0 ? 0.0 : 1.0 * j, p[2] = j;
    });
    StfRoom room(3, 3);
    bs_long rc = -1;
    BScnvsftstf(2, sf, &room.rec, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(room.rec.degenerate, 2);
    bspline_surface *bad =
        fx::surface(2, 2, {0, 0, 1, 1}, {0, 0, 1, 1}, std::vector<double>(12, 0.0));
    BScnvsftstf(2, bad, &room.rec, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSfreesf(&rc, bad);
    BSfreesf(&rc, sf);
}

TEST(PointChainSurfaces, TranslationalSurfaceComesBackWhole) {
    // S(u, v) = f(u) + g(v) is its own Coons patch on every cell.
    bspline_surface *sf = piece(3, 2, [](int i, int j, double *p) {
        // Each coordinate is a term in i plus a term in j, with no product of the two. This is
        // what lets the whole surface be compared below and not just its chains.
        p[0] = i + 0.5 * std::cos(1.0 * j), p[1] = 0.3 * i * i + j,
        p[2] = std::sin(1.0 * i) + j * j;
    });
    StfRoom room(7, 5);
    bs_long rc = -1;
    BScnvsftstf(2, sf, &room.rec, &rc);
    ASSERT_EQ(rc, RC_OK);
    stf_surface *recs[1] = {&room.rec};
    // live is set up after the input exists and compared once the result has been freed but before
    // sf goes, so a block left over points to the conversion.
    xf::LiveBlocks live;
    bspline_surface **out = nullptr;
    BSstfsftbsp(1, recs, &out, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_NE(out[0], nullptr);
    // Steps of 1/12 fit both cell widths, 1/3 in u and 1/2 in v: in u, q = 4 is a cell border and
    // q = 1 to 3 lie inside a cell. Comparing at equal (u, v) also requires the same
    // parametrisation, not only the same shape.
    for (int q = 0; q <= 12; ++q)
        for (int s = 0; s <= 12; ++s) {
            double a[3], b[3];
            eval(sf, q / 12.0, s / 12.0, a);
            eval(out[0], q / 12.0, s / 12.0, b);
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[c], b[c], 1e-12);
        }
    xf::free_surfaces(1, out);
    live.expect_same();
    BSfreesf(&rc, sf);
}

TEST(PointChainSurfaces, NetworkSurfaceContainsEveryChain) {
    bspline_surface *sf = piece(2, 2, [](int i, int j, double *p) {
        // The product i * j inside the sine couples both directions, so the inside of a cell need
        // not come back and only the lines at 0, 0.5 and 1 in u and in v are compared.
        p[0] = i, p[1] = j, p[2] = std::sin(1.3 * i * j + i);
    });
    StfRoom room(5, 5);
    bs_long rc = -1;
    BScnvsftstf(2, sf, &room.rec, &rc);
    stf_surface *recs[1] = {&room.rec};
    bspline_surface **out = nullptr;
    BSstfsftbsp(1, recs, &out, &rc);
    ASSERT_EQ(rc, RC_OK);
    for (int line = 0; line <= 2; ++line)
        for (int q = 0; q <= 20; ++q) {
            double a[3], b[3];
            eval(sf, q / 20.0, line / 2.0, a);
            eval(out[0], q / 20.0, line / 2.0, b);
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[c], b[c], 1e-12);
            eval(sf, line / 2.0, q / 20.0, a);
            eval(out[0], line / 2.0, q / 20.0, b);
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[c], b[c], 1e-12);
        }
    xf::free_surfaces(1, out);
    BSfreesf(&rc, sf);
}

TEST(PointChainSurfaces, RuledRecordsGiveTheRuledSurfaceInEitherDirection) {
    // Quadratic in u, linear in v raised to order 3 (middle row the mean).
    for (short orient : {1, 0}) {
        bspline_surface *sf = piece(2, 1, [](int i, int j, double *p) {
            // a and b are the poles of the two border curves. Row j = 0 is a, j = 2 is b and j = 1
            // their mean, which is a straight line in v written with three poles.
            const double a[3] = {1.0 * i, 0.2 * i * i, 0.0},
                         b[3] = {0.5 * i, 1.0 + 0.1 * i, 2.0 - i};
            for (int c = 0; c < 3; ++c) p[c] = a[c] + (b[c] - a[c]) * j / 2.0;
        });
        sf->pos_orient = orient;
        StfRoom room(5, 3);
        bs_long rc = -1;
        BScnvsftstf(1, sf, &room.rec, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_EQ(room.rec.type, STF_RULED);
        EXPECT_EQ(room.rec.num_u_chains, 2);
        EXPECT_EQ(room.rec.reverse, orient == 0 ? 1 : 0);
        stf_surface *recs[1] = {&room.rec};
        bspline_surface **out = nullptr;
        BSstfsftbsp(1, recs, &out, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_EQ(out[0]->v_order, 2);
        for (int q = 0; q <= 10; ++q)
            for (int s = 0; s <= 10; ++s) {
                double a[3], b[3];
                // With pos_orient 0 the record is reversed and the result runs the other way in v:
                // at s = 3 the input is taken at v = 0.7 and the result at v = 0.3.
                eval(sf, q / 10.0, orient ? s / 10.0 : 1.0 - s / 10.0, a);
                eval(out[0], q / 10.0, s / 10.0, b);
                for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[c], b[c], 1e-12);
            }
        xf::free_surfaces(1, out);
        BSfreesf(&rc, sf);
    }
}

// Blended networks: the surface built back contains every chain of the
// record, interior ones included, and a saddle piece (straight iso-lines,
// which the blending reproduces) comes back whole, linear or cubic blend.
TEST(PointChainSurfaces, BlendedNetworkContainsEveryChain) {
    struct Case {
        const char *what;
        void (*f)(int, int, double *);
        bool whole;
    } cases[] = {
        {"saddle", [](int i, int j, double *p) { p[0] = i, p[1] = j, p[2] = 0.1 * i * j; }, true},
        {"curved",
         [](int i, int j, double *p) {
             p[0] = i + 0.2 * std::cos(1.0 * j), p[1] = 0.3 * i * i + j,
             p[2] = std::sin(i + 0.7 * j);
         },
         false},
    };
    for (const Case &cs : cases)
        for (bs_long blend : {1, 2}) {
            bspline_surface *sf = piece(3, 2, cs.f);
            StfRoom room(7, 5);
            bs_long rc = -1;
            BScnvsftstf(2, sf, &room.rec, &rc);
            ASSERT_EQ(rc, RC_OK);
            // BScnvsftstf is asked for type 2 and the record is then relabelled: the chains and
            // crossings stay as they are, and only type and blend choose how BSstfsftbsp fills the
            // cells.
            room.rec.type = STF_BLEND_NET;
            room.rec.blend = blend;
            stf_surface *recs[1] = {&room.rec};
            xf::LiveBlocks live;
            bspline_surface **out = nullptr;
            BSstfsftbsp(1, recs, &out, &rc);
            ASSERT_EQ(rc, RC_OK) << cs.what;
            ASSERT_NE(out[0], nullptr);
            double worst = 0, whole = 0;
            for (int q = 0; q <= 12; ++q) {
                const double t = q / 12.0;
                double a[3], b[3];
                for (int i = 0; i < 3; ++i) { // u chains at v = i / 2
                    eval(sf, t, i / 2.0, a);
                    eval(out[0], t, i / 2.0, b);
                    worst = std::fmax(worst, std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]));
                }
                for (int j = 0; j < 4; ++j) { // v chains at u = j / 3
                    eval(sf, j / 3.0, t, a);
                    eval(out[0], j / 3.0, t, b);
                    worst = std::fmax(worst, std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]));
                }
                for (int s = 0; s <= 12; ++s) {
                    eval(sf, t, s / 12.0, a);
                    eval(out[0], t, s / 12.0, b);
                    whole = std::fmax(whole, std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]));
                }
            }
            EXPECT_LT(worst, 1e-12) << cs.what << " " << blend;
            if (cs.whole) {
                EXPECT_LT(whole, 1e-12) << cs.what << " " << blend;
            }
            xf::free_surfaces(1, out);
            live.expect_same();
            BSfreesf(&rc, sf);
        }
}

TEST(PointChainSurfaces, RefusedAllocationsOfABlendedNetworkLeakNothing) {
    bspline_surface *sf = piece(
        2, 2, [](int i, int j, double *p) { p[0] = i, p[1] = j, p[2] = std::sin(i - 0.5 * j); });
    StfRoom room(5, 5);
    bs_long rc = -1;
    BScnvsftstf(2, sf, &room.rec, &rc);
    room.rec.type = STF_BLEND_NET;
    stf_surface *recs[1] = {&room.rec};
    bool succeeded = false;
    // Round nth lets the nth allocation fail. The loop ends with the first round that succeeds,
    // when the conversion needs fewer than nth allocations, so each allocation has been refused
    // once by then. The limit is only a stop for a conversion that does not get through, which the
    // check after the loop reports.
    for (bs_long nth = 1; nth < 2000 && !succeeded; ++nth) {
        xf::LiveBlocks live;
        VStest_fail_nth_alloc(nth);
        bspline_surface **out = nullptr;
        BSstfsftbsp(1, recs, &out, &rc);
        VStest_fail_nth_alloc(0);
        succeeded = rc == RC_OK;
        if (!succeeded) {
            EXPECT_TRUE(rc == RC_NO_MEMORY || rc == RC_NO_SCRATCH) << nth << " " << rc;
            // out may be null if the array of slots was itself refused; once it exists, slot 0
            // must be null, since no finished surface may be handed over with an error code.
            if (out) {
                EXPECT_EQ(out[0], nullptr);
            }
        }
        xf::free_surfaces(1, out);
        live.expect_same();
    }
    EXPECT_TRUE(succeeded);
    BSfreesf(&rc, sf);
}

TEST(PointChainSurfaces, BadRecordsLeaveNullSlotsAndTheOthersConvert) {
    bspline_surface *sf =
        piece(1, 1, [](int i, int j, double *p) { p[0] = i, p[1] = j, p[2] = i * j; });
    struct Case {
        const char *what;
        void (*spoil)(stf_surface &);
        bs_long code;
    };
    // A 3 x 3 room has two chains of length 3 each way and crossings {0, 2}. Against that, 2 is an
    // even length, 1 an odd index, 4 lies beyond the last index 2, and 3 crossings do not match 2
    // chains.
    const Case cases[] = {
        {"type 4", [](stf_surface &r) { r.type = 4; }, RC_INVALID},
        {"even chain length", [](stf_surface &r) { r.u_chain_len = 2; }, RC_INVALID},
        {"odd crossing index", [](stf_surface &r) { r.cross_in_u[1] = 1; }, RC_INVALID},
        {"crossing beyond the chain", [](stf_surface &r) { r.cross_in_v[1] = 4; }, RC_INVALID},
        {"crossing count", [](stf_surface &r) { r.num_cross_in_u = 3; }, RC_INVALID},
        {"one u chain", [](stf_surface &r) { r.num_u_chains = 1; }, RC_INVALID},
        {"no chains", [](stf_surface &r) { r.v_chains = nullptr; }, RC_INVALID},
    };
    for (const Case &cs : cases) {
        StfRoom a(3, 3), b(3, 3), c(3, 3);
        bs_long rc = -1;
        BScnvsftstf(2, sf, &a.rec, &rc);
        BScnvsftstf(2, sf, &b.rec, &rc);
        BScnvsftstf(2, sf, &c.rec, &rc);
        cs.spoil(b.rec);
        stf_surface *recs[3] = {&a.rec, &b.rec, &c.rec};
        xf::LiveBlocks live;
        bspline_surface **out = nullptr;
        BSstfsftbsp(3, recs, &out, &rc);
        // One bad record sets rc for the whole call, yet the slots before and after it are filled,
        // so a caller has to look at the slots and free them even on an error.
        EXPECT_EQ(rc, cs.code) << cs.what;
        ASSERT_NE(out, nullptr);
        EXPECT_NE(out[0], nullptr) << cs.what;
        EXPECT_EQ(out[1], nullptr) << cs.what;
        EXPECT_NE(out[2], nullptr) << cs.what;
        xf::free_surfaces(3, out);
        live.expect_same();
    }
    bs_long rc = RC_OK;
    bspline_surface **out = nullptr;
    stf_surface *none[1] = {nullptr};
    BSstfsftbsp(1, none, &out, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    xf::free_surfaces(1, out);
    BSstfsftbsp(-1, none, &out, &rc);
    EXPECT_EQ(rc, RC_NEGATIVE_COUNT);
    BSfreesf(&rc, sf);
}

TEST(PointChainSurfaces, RefusedAllocationsLeakNothing) {
    bspline_surface *sf =
        piece(2, 1, [](int i, int j, double *p) { p[0] = i, p[1] = j, p[2] = i - j; });
    StfRoom a(5, 3), b(5, 3);
    bs_long rc = -1;
    BScnvsftstf(2, sf, &a.rec, &rc);
    // One call converts a network and a ruled record, so a refusal during the second comes when
    // the first surface is already built and must not be lost.
    BScnvsftstf(1, sf, &b.rec, &rc);
    stf_surface *recs[2] = {&a.rec, &b.rec};
    bool succeeded = false;
    for (bs_long nth = 1; nth < 200 && !succeeded; ++nth) {
        xf::LiveBlocks live;
        VStest_fail_nth_alloc(nth);
        bspline_surface **out = nullptr;
        BSstfsftbsp(2, recs, &out, &rc);
        VStest_fail_nth_alloc(0);
        if (rc == RC_OK) {
            succeeded = true;
        } else {
            EXPECT_EQ(rc, RC_NO_MEMORY);
        }
        xf::free_surfaces(out ? 2 : 0, out);
        live.expect_same();
    }
    EXPECT_TRUE(succeeded);
    BSfreesf(&rc, sf);
}

} // namespace
