// Merged surfaces checked against their parts: every point of either part
// lies on the merged surface and every point of the merged surface on one
// of the parts, whatever the directions, orders and knots of the inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "outside/gostrin/gs_sfedit.h"
#include "outside/varsell/vs_sfcomb.h"
#include "outside/varsell/vs_sfpoints.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"
#include "surface_fixtures.hpp"

namespace {

using Field = std::function<void(double, double, double *)>;

// Surface reproducing a bilinear field F exactly (poles at the Greville
// points), with bump added to the interior poles only, so the boundary
// curves stay those of F.
bspline_surface *from_field(bs_short ku, bs_short kv, bs_long nu, bs_long nv, const Field &F,
                            double bump, bool rational = false) {
    // A B-spline whose poles sit at the Greville points reproduces linear functions, so a field
    // linear in u and in v comes out exactly at any order and pole count. The knots must match
    // those make_surface builds over its default [0, 1], which is why the same clamping is
    // repeated here. For order 3 and 4 poles the knots are 0,0,0,0.5,1,1,1 and the averages 0,
    // 0.25, 0.75, 1.
    std::vector<double> gu(nu), gv(nv);
    auto greville = [](std::vector<double> &g, bs_short k, bs_long n) {
        const bs_long spans = n - k + 1;
        auto knot = [&](bs_long i) {
            bs_long t = i - (k - 1);
            return (double)std::min<bs_long>(std::max<bs_long>(t, 0), spans) / spans;
        };
        for (bs_long i = 0; i < n; ++i) {
            double s = 0;
            for (bs_long q = 1; q < k; ++q) s += knot(i + q);
            // Order 1 has no knots to average and would divide by zero, so it takes the knot
            // itself.
            g[i] = k > 1 ? s / (k - 1) : knot(i);
        }
    };
    greville(gu, ku, nu);
    greville(gv, kv, nv);
    std::function<double(int, int)> w = nullptr;
    if (rational) w = [](int, int) { return 1.5; }; // constant weight: same geometry
    return fx::make_surface(
        ku, kv, nu, nv,
        [&](int i, int j, double *p) {
            F(gu[i], gv[j], p);
            // The bump goes on before make_surface applies the weight, so it shifts the real
            // position by the same amount in rational and plain surfaces. Its sine varies from
            // pole to pole, which keeps the interior from staying bilinear.
            if (i > 0 && i < nu - 1 && j > 0 && j < nv - 1)
                p[2] += bump * std::sin(1.0 + i + 2 * j);
        },
        w);
}

double distance_to(const bspline_surface *s, const double *x) {
    double u, v, foot[3], d = 0;
    bs_long rc = RC_OK;
    BSmdistptsf(&rc, s, x, &u, &v, foot, &d);
    return d;
}

// Samples of `part` lie on `merged`; samples of `merged` lie on a or b.
void check_merge(const bspline_surface *merged, const bspline_surface *a,
                 const bspline_surface *b) {
    // Sampling the parts shows that the merge lost nothing; sampling the merged surface, below,
    // shows that it added nothing. Either check alone would miss the other error.
    for (const bspline_surface *part : {a, b})
        for (int i = 0; i <= 6; ++i)
            for (int j = 0; j <= 6; ++j) {
                double x[3];
                fx::eval(part, fx::u_lo(part) + (fx::u_hi(part) - fx::u_lo(part)) * i / 6.0,
                         fx::v_lo(part) + (fx::v_hi(part) - fx::v_lo(part)) * j / 6.0, x);
                EXPECT_LT(distance_to(merged, x), 1e-9) << i << " " << j;
            }
    // The merged surface gets 13 samples in u against 7 in v. A point needs to lie on just one
    // part, hence the smaller of the two distances.
    for (int i = 0; i <= 12; ++i)
        for (int j = 0; j <= 6; ++j) {
            double x[3];
            fx::eval(merged, fx::u_lo(merged) + (fx::u_hi(merged) - fx::u_lo(merged)) * i / 12.0,
                     fx::v_lo(merged) + (fx::v_hi(merged) - fx::v_lo(merged)) * j / 6.0, x);
            EXPECT_LT(std::fmin(distance_to(a, x), distance_to(b, x)), 1e-9) << i << " " << j;
        }
}

// The merge writes into a surface supplied by the caller, so this one is allocated with generous
// orders, pole counts and weights. These are capacities, not the expected result: after a merge
// the order fields hold the merged orders.
bspline_surface *room() {
    bspline_surface *s = nullptr;
    bs_long rc = RC_OK;
    BSallocsf(8, 8, 60, 60, 1, 0, &s, &rc);
    return s;
}

// Direction changes applied to an input before the merge.
enum Turn { kNone, kRevU, kRevV, kRevUV, kExch, kExchRevU, kExchRevV };
// The pointer is taken by reference because an exchange needs a second surface with swapped orders
// and pole counts; the old one is freed and the caller's pointer replaced. The exchange comes
// before any reversal, so kExchRevU reverses the new u, which was v before.
void turn(bspline_surface *&s, Turn t) {
    bs_long rc = RC_OK;
    if (t == kExch || t == kExchRevU || t == kExchRevV) {
        bspline_surface *x = nullptr;
        BSallocsf(s->v_order, s->u_order, s->v_num_poles, s->u_num_poles, s->rational, 0, &x, &rc);
        BSexch_u_v(&rc, s, x);
        fx::free_surface(s);
        s = x;
    }
    if (t == kRevU || t == kExchRevU) BSrevsf_u(&rc, s);
    if (t == kRevV || t == kExchRevV) BSrevsf_v(&rc, s);
    if (t == kRevUV) BSrevsf_uv(&rc, s);
}

// The two fields share one edge: kLeft at u = 1 and kRight at u = 0 both give (1, 2v, 0.2v).
// Changing either formula must keep this equality, or the merge tests lose their common edge.
const Field kLeft = [](double u, double v, double *p) {
    p[0] = u, p[1] = 2 * v, p[2] = 0.2 * u * v;
};
const Field kRight = [](double u, double v, double *p) {
    p[0] = 1 + 1.5 * u, p[1] = 2 * v, p[2] = 0.2 * v + 0.4 * u * v;
};

TEST(MergeSurfaces, CommonEdgeInEveryPositionAndDirection) {
    // Unturned, the common edge is a's u end and b's u start. The turns move it to a's u start or
    // v end and to each of b's four sides, and some of them also reverse its running direction,
    // giving 30 combinations.
    const Turn turns_a[] = {kNone, kRevU, kRevV, kExch, kExchRevU};
    const Turn turns_b[] = {kNone, kRevU, kRevV, kRevUV, kExch, kExchRevV};
    for (Turn ta : turns_a)
        for (Turn tb : turns_b) {
            bspline_surface *a = from_field(4, 3, 5, 4, kLeft, 0.1);
            bspline_surface *b = from_field(4, 3, 6, 4, kRight, 0.1);
            turn(a, ta);
            turn(b, tb);
            bspline_surface *out = room();
            bs_long rc = 7;
            BSmergesfnn(a, b, out, &rc);
            ASSERT_EQ(rc, RC_OK) << ta << " " << tb;
            check_merge(out, a, b);
            fx::free_surface(a);
            fx::free_surface(b);
            fx::free_surface(out);
        }
}

TEST(MergeSurfaces, DifferentOrdersKnotsAndWeights) {
    // The rows make the sides differ in order, in knots or in being rational. In the last row both
    // orders are 3, but 6 against 4 poles in v give interior knots 0.25, 0.5, 0.75 on one side and
    // 0.5 on the other along the shared edge.
    const struct {
        bs_short ka_u, ka_v, kb_u, kb_v;
        bs_long na_u, na_v, nb_u, nb_v;
        bool rational_b;
    } cases[] = {
        {4, 4, 3, 2, 5, 5, 4, 3, false},
        {2, 3, 4, 4, 3, 5, 4, 4, false},
        {3, 3, 3, 3, 4, 6, 5, 4, true},
    };
    for (const auto &c : cases) {
        bspline_surface *a = from_field(c.ka_u, c.ka_v, c.na_u, c.na_v, kLeft, 0.1);
        bspline_surface *b = from_field(c.kb_u, c.kb_v, c.nb_u, c.nb_v, kRight, 0.1, c.rational_b);
        bspline_surface *out = room();
        bs_long rc = 7;
        BSmergesfnn(a, b, out, &rc);
        ASSERT_EQ(rc, RC_OK) << c.ka_u << c.kb_u;
        // One surface can hold both parts exactly only at the higher order in each direction, so
        // orders (2, 3) and (4, 4) must give (4, 4).
        EXPECT_EQ(out->u_order, std::max(c.ka_u, c.kb_u));
        EXPECT_EQ(out->v_order, std::max(c.ka_v, c.kb_v));
        check_merge(out, a, b);
        fx::free_surface(a);
        fx::free_surface(b);
        fx::free_surface(out);
    }
}

TEST(MergeSurfaces, ConeTipIsSkippedAndTheFullEdgeFound) {
    // A: a triangle whose v-start edge collapses to the tip P; B shares
    // A's u-start edge from P to Q.
    const double P[3] = {0, 0, 0}, Q[3] = {0, 2, 0}, R[3] = {1.5, 2, 0.3};
    // At v = 0 the whole edge is P, and at u = 0 it runs straight from P to Q.
    const Field tri = [&](double u, double v, double *p) {
        for (int c = 0; c < 3; ++c) p[c] = P[c] + v * (Q[c] - P[c]) + u * v * (R[c] - Q[c]);
    };
    // The offset vanishes at u = 1, so B carries the shared edge at its u end. Its corner at P
    // also touches A's collapsed edge, which must not be taken for the common one.
    const Field side = [&](double u, double v, double *p) {
        const double off[3] = {-1.2, 0.1, 0.4};
        for (int c = 0; c < 3; ++c) p[c] = P[c] + v * (Q[c] - P[c]) + (1 - u) * off[c];
    };
    bspline_surface *a = from_field(3, 3, 4, 4, tri, 0.05);
    bspline_surface *b = from_field(3, 3, 4, 4, side, 0.05);
    bspline_surface *out = room();
    bs_long rc = 7;
    BSmergesfnn(a, b, out, &rc);
    ASSERT_EQ(rc, RC_OK);
    check_merge(out, a, b);
    fx::free_surface(a);
    fx::free_surface(b);
    fx::free_surface(out);
}

TEST(MergeSurfaces, NoCommonEdge) {
    bspline_surface *a = from_field(4, 3, 5, 4, kLeft, 0.1);
    // Touching at one corner only, and apart.
    const Field corner = [](double u, double v, double *p) {
        p[0] = 1 + u, p[1] = 2 + v, p[2] = 0.2 * u;
    };
    const Field apart = [](double u, double v, double *p) { p[0] = 5 + u, p[1] = v, p[2] = 0; };
    for (const Field &f : {corner, apart}) {
        bspline_surface *b = from_field(3, 3, 4, 4, f, 0.1);
        bspline_surface *out = room();
        bs_long rc = RC_OK;
        VStest_trace_clear();
        BSmergesfnn(a, b, out, &rc);
        EXPECT_EQ(rc, RC_INCOMPATIBLE);
        // A non-empty trace is asserted first, because the next line reads the entry at count - 1.
        ASSERT_GE(VStest_trace_count(), 1);
        EXPECT_STREQ(VStest_trace_name(VStest_trace_count() - 1), "BSmergesfnn");
        fx::free_surface(b);
        fx::free_surface(out);
    }
    bs_long rc = RC_OK;
    BSmergesfnn(a, nullptr, a, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    fx::free_surface(a);
}

TEST(MergeSurfaces, RefusedMemoryIsReportedAndReleased) {
    bspline_surface *a = from_field(4, 3, 5, 4, kLeft, 0.1);
    bspline_surface *b = from_field(3, 3, 4, 4, kRight, 0.1);
    turn(b, kExchRevV);
    bspline_surface *out = room();
    // The baselines are taken once a, b and out exist, so any later difference comes from the
    // merge itself.
    const bs_long owned = VStest_live_owned(), scratch = VStest_live_scratch();
    bool succeeded = false;
    // Each round refuses the next allocation in turn. Once n exceeds the number the merge makes,
    // nothing is refused, the call succeeds and the loop ends; the bound of 400 stops it if that
    // never happens. The same out is reused, so a failed merge must leave it fit for another try.
    for (bs_long n = 1; n < 400 && !succeeded; ++n) {
        bs_long rc = RC_OK;
        VStest_fail_nth_alloc(n);
        BSmergesfnn(a, b, out, &rc);
        VStest_fail_nth_alloc(0);
        EXPECT_EQ(VStest_live_owned(), owned) << n;
        EXPECT_EQ(VStest_live_scratch(), scratch) << n;
        if (rc == RC_OK)
            succeeded = true;
        else
            EXPECT_TRUE(rc == RC_NO_MEMORY || rc == RC_NO_SCRATCH) << n << " " << rc;
    }
    EXPECT_TRUE(succeeded);
    fx::free_surface(a);
    fx::free_surface(b);
    fx::free_surface(out);
}

TEST(MergeSurfaces, NormalisedKnotsAndChains) {
    bspline_surface *a = from_field(4, 3, 5, 4, kLeft, 0.1);
    bspline_surface *b = from_field(3, 3, 4, 4, kRight, 0.1);
    bspline_surface *out = room();
    bs_long rc = 7;
    BSmerge_sf(a, b, out, &rc);
    ASSERT_EQ(rc, RC_OK);
    // Exact comparison is intended: the normalised ends must be 0 and 1 themselves, not values
    // close to them.
    EXPECT_EQ(fx::u_lo(out), 0.0);
    EXPECT_EQ(fx::u_hi(out), 1.0);
    EXPECT_EQ(fx::v_lo(out), 0.0);
    EXPECT_EQ(fx::v_hi(out), 1.0);
    check_merge(out, a, b);
    // A chain of three: the third continues the second at x = 2.5.
    const Field third = [](double u, double v, double *p) {
        p[0] = 2.5 + u, p[1] = 2 * v, p[2] = 0.6 * v - 0.3 * u * v;
    };
    bspline_surface *c = from_field(2, 4, 3, 5, third, 0.1);
    const bspline_surface *chain[3] = {a, b, c};
    bspline_surface *merged = nullptr;
    BSmerge_sfa(3, chain, &merged, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(fx::u_lo(merged), 0.0);
    EXPECT_EQ(fx::u_hi(merged), 1.0);
    for (const bspline_surface *part : {a, b, c})
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; j <= 4; ++j) {
                double x[3];
                // Plain fractions serve as parameters because the three parts are unturned and
                // have knots over [0, 1].
                fx::eval(part, i / 4.0, j / 4.0, x);
                EXPECT_LT(distance_to(merged, x), 1e-9);
            }
    fx::free_surface(merged);
    // Chains that do not join, or are empty.
    const bspline_surface *broken[2] = {a, c};
    // merged still holds the freed address, since free_surface takes its pointer by value, so the
    // null check below passes only if the refused call resets its output.
    BSmerge_sfa(2, broken, &merged, &rc);
    EXPECT_EQ(rc, RC_INCOMPATIBLE);
    EXPECT_EQ(merged, nullptr);
    BSmerge_sfa(0, chain, &merged, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    fx::free_surface(a);
    fx::free_surface(b);
    fx::free_surface(c);
    fx::free_surface(out);
}

} // namespace
