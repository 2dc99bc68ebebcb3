// Branches of curves linear in v, interior extrema, numeric tracing and
// removal of border chains, checked against the curves' own equations.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_entries.h"
#include "outside/varsell/vs_testing.h"
#include "resolution_testing.hpp"

namespace {

using rt::Vec;

// Small curves with hand-worked answers go into BSreseuvl1, BSextmount, BScisieuv and BSrmdbbdry,
// and the returned codes, counts and geometry are compared with them. Curves live on the square -1
// <= u, v <= 1. Where a result is a point on a curve, it is put back into the curve's equation, so
// the check does not depend on how the routine found it. The border chain test also compares the
// count of live allocations before and after, which makes ownership part of what is tested.
struct LinearCase {
    const char *name;
    Vec A, B;                                    // Legendre coefficients in u, degree n
    std::vector<std::array<double, 4>> branches; // start u, v, end u, v
    std::vector<bs_long> codes;
};

TEST(LinearInV, BranchesFollowTheGraphInsideTheSquare) {
    // Each curve is A(u) + v * B(u) = 0 with Legendre coefficients, lowest degree first. For v =
    // 0.25 / u^2, B is 1/3 + 2/3 * (3u^2 - 1) / 2 = u^2 and A is -0.25. There v exceeds 1 for |u|
    // < 0.5, so the part inside the square is two branches, one ending and the other starting at v
    // = 1.
    const LinearCase cases[] = {
        {"v = -0.5", {0.5, 0}, {1, 0}, {{-1, -0.5, 1, -0.5}}, {0}},
        {"v = -u", {0, 1}, {1, 0}, {{-1, 1, 1, -1}}, {0}},
        {"v = -2u", {0, 2}, {1, 0}, {{-0.5, 1, 0.5, -1}}, {0}},
        {"v = 0.25 / u^2",
         {-0.25, 0, 0},
         {1.0 / 3, 0, 2.0 / 3},
         {{-1, 0.25, -0.5, 1}, {0.5, 1, 1, 0.25}},
         {1, 1}},
        {"v = -u / (1.5 + u)", {0, 1}, {1.5, 1}, {{-0.75, 1, 1, -0.4}}, {2}},
        {"no crossing", {3, 0}, {1, 0}, {}, {}},
        {"constant u: n = 0", {0.25}, {1}, {{-1, -0.25, 1, -0.25}}, {0}},
    };
    for (const LinearCase &c : cases) {
        const bs_long n = (bs_long)c.A.size() - 1;
        // The routine takes one array: the n + 1 coefficients of A, then the n + 1 of B. For n = 0
        // that is just two numbers.
        Vec F = c.A;
        F.insert(F.end(), c.B.begin(), c.B.end());
        // The count starts at an impossible -5, so the case without branches passes only if the
        // routine really writes 0.
        bs_long count = -5, deg[8], rat[8], rc = RC_OK;
        Vec blocks(200, 0.0), st(16), en(16);
        BSreseuvl1(n, F.data(), 1e-12, &count, deg, rat, blocks.data(), st.data(), en.data(), &rc);
        ASSERT_EQ(rc, RC_OK) << c.name;
        ASSERT_EQ(count, (bs_long)c.branches.size()) << c.name;
        const double *blk = blocks.data();
        for (bs_long k = 0; k < count; ++k) {
            EXPECT_EQ(rat[k], c.codes[k]) << c.name;
            EXPECT_NEAR(st[2 * k], c.branches[k][0], 1e-12) << c.name;
            EXPECT_NEAR(st[2 * k + 1], c.branches[k][1], 1e-12) << c.name;
            EXPECT_NEAR(en[2 * k], c.branches[k][2], 1e-12) << c.name;
            EXPECT_NEAR(en[2 * k + 1], c.branches[k][3], 1e-12) << c.name;
            // Steps of 0.25 are exact in binary, so t takes nine values from -1 to 1 with both
            // ends included. The equation is therefore tested along the whole branch, not just at
            // its end points.
            for (double t = -1; t <= 1.0001; t += 0.25) {
                double u, v, a, b;
                rt::block_at(deg[k], rat[k], blk, t, &u, &v);
                BShornlgd(n, c.A.data(), u, &a);
                BShornlgd(n, c.B.data(), u, &b);
                EXPECT_NEAR(a + v * b, 0.0, 1e-12) << c.name << " t " << t;
                EXPECT_LE(std::fabs(v), 1.0 + 1e-12) << c.name;
            }
            double u, v;
            // The block must also run in the same direction as the reported points: t = -1 has to
            // give the start point, not the end.
            rt::block_at(deg[k], rat[k], blk, -1, &u, &v);
            EXPECT_NEAR(u, st[2 * k], 1e-12) << c.name;
            // Blocks are packed one after another with differing lengths: two coefficient rows for
            // code 0, three for the other codes, each of deg + 1 values. A degree 1 branch takes 4
            // values with code 0 and 6 with code 2, so a wrong stride would misread the branches
            // that follow.
            blk += (rat[k] == 0 ? 2 : 3) * (deg[k] + 1);
        }
    }
}

TEST(LinearInV, LineOnTheBorderIsRejected) {
    // A - B vanishes: v = -1 is part of the curve
    const Vec F = {1, 0, 1, 0};
    bs_long count = 0, deg[4], rat[4], rc = RC_OK;
    Vec blocks(40), st(8), en(8);
    BSreseuvl1(1, F.data(), 1e-12, &count, deg, rat, blocks.data(), st.data(), en.data(), &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

TEST(Extrema, DefiniteCriticalPointsOnly) {
    struct Case {
        const char *name;
        Vec can; // degrees (2, 2)
        bs_long side_crossings;
        bs_long rc, count;
    };
    // With powers of u running fastest, entry 2 is the u^2 term and entry 6 the v^2 term. "no
    // curve" is 0.25 + u^2 + v^2, which has a minimum but is never zero, so no point is expected.
    // "saddle" is 0.1 + u^2 - v^2, whose critical point is not an extremum. "on the curve" is u^2
    // + v^2, zero at its own critical point, and has to be refused.
    const Case cases[] = {
        {"loop", rt::circle_can(0, 0, 0.5), 0, RC_OK, 1},
        {"no curve", {0.25, 0, 1, 0, 0, 0, 1, 0, 0}, 0, RC_OK, 0},
        {"saddle", {0.1, 0, 1, 0, 0, 0, -1, 0, 0}, 0, RC_OK, 0},
        {"on the curve", {0, 0, 1, 0, 0, 0, 1, 0, 0}, 0, RC_UNSUPPORTED, 0},
        {"off-centre loop", rt::circle_can(0.3, -0.2, 0.4), 0, RC_OK, 1},
    };
    for (const Case &c : cases) {
        rt::Table tab(2, 2, c.can);
        double pts[16];
        uv_point_list ext{0, pts};
        bs_long rc = RC_OK;
        BSextmount(2, 2, &tab.t, c.side_crossings, 1e-12, &ext, &rc);
        EXPECT_EQ(rc, c.rc) << c.name;
        ASSERT_EQ(ext.count, c.count) << c.name;
        if (c.count == 1) {
            // the centre: gradient zero
            const double u = pts[0], v = pts[1];
            // Central differences have no truncation error here, since the function is at most
            // quadratic in each variable. Only rounding divided by 2h remains, roughly 1e-10, well
            // below the 1e-8 allowed.
            const double h = 1e-6;
            const double gu =
                (rt::horn(2, 2, c.can, u + h, v) - rt::horn(2, 2, c.can, u - h, v)) / (2 * h);
            const double gv =
                (rt::horn(2, 2, c.can, u, v + h) - rt::horn(2, 2, c.can, u, v - h)) / (2 * h);
            EXPECT_NEAR(gu, 0.0, 1e-8) << c.name;
            EXPECT_NEAR(gv, 0.0, 1e-8) << c.name;
        }
    }
}

// Owns the point list that BScisieuv hands back, so the list is freed even when an ASSERT leaves
// the test early. Keep it a local that is not copied, because two copies would free the same list.
struct Trace {
    bs_long count = 0, rc = RC_OK;
    double *pts = nullptr;
    ~Trace() { BSdbgfree(pts); }
};

TEST(Tracing, PointsLieOnTheCurveAndEndOnTheBorder) {
    struct Case {
        const char *name;
        bs_long du, dv;
        Vec can;
        double s[2], e[2];
    };
    // The arc has radius 1.2 and leaves the square where u = 1 or v = 1: 1.44 - 1 = 0.44 gives the
    // other coordinate.
    const double r = std::sqrt(0.44);
    const Case cases[] = {
        {"diagonal", 1, 1, {0, -1, 1, 0}, {-1, -1}, {1, 1}},
        {"arc", 2, 2, rt::circle_can(0, 0, 1.2), {1, r}, {r, 1}},
        {"cubic", 3, 1, {0.2, 0.5, 0, -0.6, 1, 0, 0, 0}, {-1, -0.3}, {1, -0.1}},
    };
    for (const Case &c : cases) {
        // The tracer works on the output of rt::lgd, while the residual below is computed from the
        // original coefficients with rt::horn. For "cubic" these mean 0.2 + 0.5u - 0.6u^3 + v = 0,
        // so u = -1 gives v = -0.3 and u = 1 gives v = -0.1.
        const Vec F = rt::lgd(c.du, c.dv, c.can);
        Trace t;
        BScisieuv(c.du, c.dv, F.data(), c.s, c.e, 0.03, 1e-12, &t.count, &t.pts, &t.rc);
        ASSERT_EQ(t.rc, RC_OK) << c.name;
        ASSERT_GE(t.count, 3) << c.name;
        EXPECT_LT(t.count, 1000) << c.name;
        for (bs_long k = 0; k < t.count; ++k) {
            const double u = t.pts[2 * k], v = t.pts[2 * k + 1];
            EXPECT_NEAR(rt::horn(c.du, c.dv, c.can, u, v), 0.0, 1e-12) << c.name << " point " << k;
            EXPECT_LE(std::fabs(u), 1.0) << c.name;
            EXPECT_LE(std::fabs(v), 1.0) << c.name;
        }
        // the end lies on the end point's side
        const double *last = t.pts + 2 * (t.count - 1);
        // The coordinate fixed by the border must match exactly, with no rounding left over; the
        // free coordinate gets a tolerance below. The arc ends at (r, 1), so there v is the exact
        // one.
        if (std::fabs(c.e[0]) == 1.0)
            EXPECT_EQ(last[0], c.e[0]) << c.name;
        else
            EXPECT_EQ(last[1], c.e[1]) << c.name;
        EXPECT_NEAR(last[0], c.e[0], 1e-9) << c.name;
        EXPECT_NEAR(last[1], c.e[1], 1e-9) << c.name;
    }
}

TEST(Tracing, InteriorStartAndExhaustedListAreReported) {
    const Vec F = rt::lgd(1, 1, {0, -1, 1, 0});
    {
        // The point (0.2, 0.2) lies on the diagonal but not on the border, so being on the curve
        // is not enough for a start. The list is still handed over on this failure, with no points
        // in it, and the caller has to free it.
        const double s[2] = {0.2, 0.2}, e[2] = {1, 1};
        Trace t;
        BScisieuv(1, 1, F.data(), s, e, 0.03, 1e-12, &t.count, &t.pts, &t.rc);
        EXPECT_EQ(t.rc, RC_INVALID);
        EXPECT_NE(t.pts, nullptr);
        EXPECT_EQ(t.count, 0);
    }
    {
        const double s[2] = {-1, -1}, e[2] = {1, 1};
        Trace t;
        // The diagonal is about 2.83 long, so with 1e-4 in place of 0.03 the list fills up before
        // the far corner. The 1000 points found so far stay available beside the error code.
        BScisieuv(1, 1, F.data(), s, e, 1e-4, 1e-12, &t.count, &t.pts, &t.rc);
        EXPECT_EQ(t.rc, RC_NO_MEMORY);
        EXPECT_EQ(t.count, 1000);
    }
}

// ---- chains on the far borders ------------------------------------------

uv_chain *make_chain(const std::vector<Vec> &pieces, const std::vector<bs_long> &degrees) {
    // Builds a chain on the heap, with one entry in its set per piece. The chain, its set and its
    // breaks are separate allocations, and whoever disposes of the chain has to release all three.
    uv_chain *c = static_cast<uv_chain *>(BSdbgalloc(sizeof(uv_chain)));
    bs_long rc = RC_OK;
    c->set = nullptr;
    BSiniwrkcv2(4, KIND_POLY_CURVE, 2, 65, 65, 32, &c->set, &rc);
    for (size_t k = 0; k < pieces.size(); ++k) {
        bs_long idx = 0;
        entry_head *e = nullptr;
        BSwriwrkcv2(&c->set, LEGEND, 2, degrees[k], RAT0, pieces[k].data(), &idx, &e, &rc);
    }
    c->num_breaks = 0;
    // There are no breaks, but a buffer is allocated anyway, so that there is a real block to free
    // when the chain goes.
    c->breaks = static_cast<double *>(BSdbgalloc(sizeof(double)));
    return c;
}

TEST(BorderChains, ChainsOnTheFarBordersAreRemoved) {
    // Each piece lists its u coefficients, then its v coefficients: {1, 0, 0, 1} is u = 1, v = t.
    const Vec on_u1 = {1, 0, 0, 1}, on_v1 = {0, 1, 1, 0}, inside = {0, 1, 0.2, 0.3};
    const Vec deg2_on_u1 = {1, 0, 0, 0, 1, 0};
    struct Case {
        const char *name;
        bs_long type;
        std::vector<bool> expect_kept; // for the four chains below
    };
    // Chain 2 stays in each case because one of its pieces leaves the border. Chain 3 also stays,
    // although it runs along u = 1: its piece has degree 2, and the expected removal covers degree
    // 1 pieces only.
    const Case cases[] = {
        {"u = 1", 0, {false, true, true, true}},
        {"v = 1", 1, {true, false, true, true}},
        {"either border", 2, {false, false, true, true}},
    };
    for (const Case &c : cases) {
        const bs_long owned = VStest_live_owned();
        uv_chain *chains[4] = {make_chain({on_u1, on_u1}, {1, 1}), make_chain({on_v1}, {1}),
                               make_chain({on_u1, inside}, {1, 1}), make_chain({deg2_on_u1}, {2})};
        bspline_curve *curves[4] = {nullptr, nullptr, nullptr, nullptr};
        // The routine compacts chains in place, so the original pointers are saved to check that
        // the survivors keep their order.
        uv_chain *orig[4] = {chains[0], chains[1], chains[2], chains[3]};
        bs_long count = -1, rc = RC_OK;
        BSrmdbbdry(4, c.type, chains, curves, &count, &rc);
        ASSERT_EQ(rc, RC_OK) << c.name;
        bs_long j = 0;
        for (int k = 0; k < 4; ++k)
            if (c.expect_kept[k]) {
                EXPECT_EQ(chains[j++], orig[k]) << c.name << " chain " << k;
            }
        EXPECT_EQ(count, j) << c.name;
        // Only survivors are released here. The removed chains must already have been freed by the
        // routine, otherwise the live count below would not return to its starting value.
        for (bs_long k = 0; k < count; ++k) {
            bs_long r2 = RC_OK;
            BSendwrkcv1(chains[k]->set, &r2);
            BSdbgfree(chains[k]->breaks);
            BSdbgfree(chains[k]);
        }
        EXPECT_EQ(VStest_live_owned(), owned) << c.name;
    }
}

} // namespace
