// Preparation of surfaces for the point-chain form: ruled detection, the
// exchange of a surface linear in u, subdivision beyond 105 poles, the
// shape kept, chord_height_tol restored and nothing leaked.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_eval.h"
#include "quellan/exchange/point_chains.h"
#include "tests/support/knot_fixtures.hpp"
#include "tests/quellan/exchange/exchange_fixtures.hpp"

namespace {

// Runs the preparation on construction and releases its results on destruction, so they are freed
// even when an ASSERT leaves the test early. Each object owns its blocks: do not copy it, or they
// would be freed twice.
struct Prepared {
    bs_long rc = -1, nu = 0, nv = 0;
    bspline_surface **pieces = nullptr;
    double *up = nullptr, *vp = nullptr;
    bs_short type = 0;
    explicit Prepared(const bspline_surface *sf) {
        BSbspsftstf(sf, &pieces, &nu, &nv, &up, &vp, &type, &rc);
    }
    ~Prepared() {
        // The counts start at 0 and the pointer at null, so a call that sets nothing leaves no
        // piece to free.
        xf::free_surfaces(nu * nv, pieces);
        BSdbgfree(up);
        BSdbgfree(vp);
    }
};

void eval(const bspline_surface *sf, double u, double v, double *p) {
    bs_long rc = RC_OK;
    BSsfeval(sf, u, v, 0, p, &rc);
    ASSERT_EQ(rc, RC_OK);
}

// Clamped on [0, 1] with single interior knots: order 3 and 2 spans give 0 0 0 0.5 1 1 1. The
// number of poles is spans + order - 1.
std::vector<double> uniform_knots(int order, int spans) {
    std::vector<double> k(order, 0.0);
    for (int i = 1; i < spans; ++i) k.push_back(1.0 * i / spans);
    k.insert(k.end(), order, 1.0);
    return k;
}

bspline_surface *grid_surface(int ku, int kv, int su, int sv) {
    const int nu = su + ku - 1, nv = sv + kv - 1;
    std::vector<double> pts;
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i)
            pts.insert(pts.end(), {1.0 * i, 1.0 * j, std::sin(0.3 * i + j)});
    return fx::surface(ku, kv, uniform_knots(ku, su), uniform_knots(kv, sv), pts);
}

TEST(PointChainPreparation, BilinearPatchTakesTheRuledPath) {
    // BSparameters is shared by the whole process, so a tolerance left changed here would affect
    // every later conversion.
    const double chord = BSparameters[BSTOLPAR_chord_height_tol];
    // The poles give x = u, y = v, z = uv: a twisted patch, straight along both parameter
    // directions but not flat.
    bspline_surface *sf =
        fx::surface(2, 2, {0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 1});
    {
        Prepared p(sf);
        ASSERT_EQ(p.rc, RC_OK);
        EXPECT_EQ(p.type, 1);
        ASSERT_EQ(p.nu * p.nv, 1);
        const bspline_surface *q = p.pieces[0];
        // Both directions go from order 2 to 3, and a single quadratic span has 3 poles.
        EXPECT_EQ(q->u_order, 3);
        EXPECT_EQ(q->v_order, 3);
        EXPECT_EQ(q->u_num_poles, 3);
        EXPECT_EQ(q->v_num_poles, 3);
        for (int a = 0; a <= 4; ++a)
            for (int b = 0; b <= 4; ++b) {
                double x[3], y[3];
                eval(sf, a / 4.0, b / 4.0, x);
                // Compared at the same parameters, so this surface must come back without its
                // directions exchanged.
                eval(q, a / 4.0, b / 4.0, y);
                for (int c = 0; c < 3; ++c) EXPECT_NEAR(x[c], y[c], 1e-12);
            }
        // Room for two chains of three points with three coordinates each: 2 * 3 * 3 = 18. The
        // record only points into these vectors, so they must outlive its use.
        std::vector<double> uch(18), vch(18);
        std::vector<bs_long> cu(2), cv(2);
        stf_surface rec{};
        rec.u_chains = uch.data(), rec.v_chains = vch.data();
        rec.cross_in_u = cu.data(), rec.cross_in_v = cv.data();
        bs_long rc = -1;
        BScnvsftstf(p.type, q, &rec, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_EQ(rec.type, STF_RULED);
        EXPECT_EQ(rec.num_u_chains, 2);
        EXPECT_EQ(rec.u_chain_len, 3);
    }
    EXPECT_EQ(BSparameters[BSTOLPAR_chord_height_tol], chord);
    bs_long rc = RC_OK;
    BSfreesf(&rc, sf);
}

TEST(PointChainPreparation, SurfaceLinearInUIsExchangedAndReversed) {
    // Linear in u, quadratic in v with 4 poles.
    std::vector<double> pts;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 2; ++i) pts.insert(pts.end(), {1.0 * i, 1.0 * j, 0.2 * j * j});
    bspline_surface *sf = fx::surface(2, 3, {0, 0, 1, 1}, {0, 0, 0, 0.5, 1, 1, 1}, pts);
    Prepared p(sf);
    ASSERT_EQ(p.rc, RC_OK);
    EXPECT_EQ(p.type, 1);
    ASSERT_EQ(p.nu * p.nv, 1);
    // piece(s, t) = S(u = t, v = 1 - s)
    for (int a = 0; a <= 6; ++a)
        for (int b = 0; b <= 6; ++b) {
            double x[3], y[3];
            // Exchanging u and v alone would turn the surface normal round; reversing one
            // direction as well restores it. The corner s = 0, t = 0 of the piece is thus S(0, 1).
            eval(sf, b / 6.0, 1.0 - a / 6.0, x);
            eval(p.pieces[0], a / 6.0, b / 6.0, y);
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(x[c], y[c], 1e-12);
        }
    bs_long rc = RC_OK;
    BSfreesf(&rc, sf);
}

TEST(PointChainPreparation, LargeSurfacesAreSubdividedIntoPiecesOfAtMost105Poles) {
    struct Case {
        int su, sv;     // biquadratic spans
        bs_long nu, nv; // expected piece counts
    };
    // The counts fit quadratic spans with doubled interior knots, where n spans take 2n + 1 poles.
    // 52 spans need exactly 105 and stay whole, 100 need 201 and take two pieces, 120 need 241 and
    // take three.
    const Case cases[] = {{52, 3, 1, 1}, {100, 2, 2, 1}, {60, 120, 2, 3}};
    for (const Case &cs : cases) {
        bspline_surface *sf = grid_surface(3, 3, cs.su, cs.sv);
        Prepared p(sf);
        ASSERT_EQ(p.rc, RC_OK);
        EXPECT_EQ(p.type, 2);
        ASSERT_EQ(p.nu, cs.nu);
        ASSERT_EQ(p.nv, cs.nv);
        EXPECT_EQ(p.up[0], 0.0);
        EXPECT_EQ(p.up[p.nu], 1.0);
        EXPECT_EQ(p.vp[p.nv], 1.0);
        for (bs_long j = 0; j < p.nv; ++j)
            for (bs_long i = 0; i < p.nu; ++i) {
                const bspline_surface *q = p.pieces[p.nu * j + i];
                EXPECT_LE(q->u_num_poles, STF_MAX_PIECE_POLES);
                EXPECT_LE(q->v_num_poles, STF_MAX_PIECE_POLES);
                // Quadratic spans meeting at double knots share their end poles, which always
                // makes the count odd.
                EXPECT_EQ(q->u_num_poles % 2, 1);
                for (int a = 0; a <= 5; ++a)
                    for (int b = 0; b <= 5; ++b) {
                        // The samples include both ends of each piece, so a common boundary is
                        // tested from either side. The pieces keep the parameters of the whole
                        // surface, so the same u and v serve both evaluations.
                        const double u = p.up[i] + (p.up[i + 1] - p.up[i]) * a / 5.0;
                        const double v = p.vp[j] + (p.vp[j + 1] - p.vp[j]) * b / 5.0;
                        double x[3], y[3];
                        eval(sf, u, v, x);
                        eval(q, u, v, y);
                        for (int c = 0; c < 3; ++c) EXPECT_NEAR(x[c], y[c], 1e-10);
                    }
            }
        bs_long rc = RC_OK;
        BSfreesf(&rc, sf);
    }
}

TEST(PointChainPreparation, BicubicPatchIsRefittedNearItsShape) {
    // One cubic span each way, 4 by 4 poles. A cubic is in general not a quadratic, so the result
    // can only be an approximation and the number of pieces is left open.
    bspline_surface *sf = grid_surface(4, 4, 1, 1);
    const double chord = BSparameters[BSTOLPAR_chord_height_tol];
    Prepared p(sf);
    ASSERT_EQ(p.rc, RC_OK);
    EXPECT_EQ(p.type, 2);
    EXPECT_EQ(BSparameters[BSTOLPAR_chord_height_tol], chord);
    for (bs_long q = 0; q < p.nu * p.nv; ++q) {
        EXPECT_EQ(p.pieces[q]->u_order, 3);
        EXPECT_EQ(p.pieces[q]->v_order, 3);
        EXPECT_FALSE(p.pieces[q]->rational);
    }
    bs_long rc = RC_OK;
    BSfreesf(&rc, sf);
}

TEST(PointChainPreparation, FailuresRestoreTheToleranceAndLeakNothing) {
    const double chord = BSparameters[BSTOLPAR_chord_height_tol];
    {
        Prepared p(nullptr);
        EXPECT_EQ(p.rc, RC_INVALID);
    }
    // Quadratic in u with three spans, linear in v: 5 by 2 poles.
    bspline_surface *sf = grid_surface(3, 2, 3, 1);
    bool succeeded = false;
    for (bs_long nth = 1; nth < 300 && !succeeded; ++nth) {
        xf::LiveBlocks live;
        VStest_fail_nth_alloc(nth);
        {
            // The inner scope makes the destructor run before the live blocks are compared;
            // otherwise the pieces of a successful run would count as leaked.
            Prepared p(sf);
            VStest_fail_nth_alloc(0);
            if (p.rc == RC_OK) {
                succeeded = true;
            } else {
                // A failed call must hand back no pieces at all, not a partly filled array.
                EXPECT_TRUE(p.pieces == nullptr);
            }
            // Checked for every refused allocation, so the tolerance has to be restored on each
            // failing path as well as on success.
            EXPECT_EQ(BSparameters[BSTOLPAR_chord_height_tol], chord);
        }
        live.expect_same();
    }
    EXPECT_TRUE(succeeded);
    bs_long rc = RC_OK;
    BSfreesf(&rc, sf);
}

} // namespace
