// Joining, products and comparison of B-spline functions: the joined curve
// runs through every piece at its share of [0, 1], the product equals the
// pointwise product, and the examples' exact values.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_knots.h"
#include "outside/varsell/vs_testing.h"
#include "tobrin/bases/knot_insertion_joining.h"

namespace {

// Value of a function with `dim` values per pole (pole after pole) at t.
void eval(bs_long dim, bs_long k, bs_long n, const double *poles, const double *kv, double t,
          double *out) {
    // Finds the knot span that holds t and evaluates there, so the tests check functions and not
    // just pole values. ASSERT_EQ leaves this helper only, not the calling test, and it needs a
    // void function, which is why the value comes back through out.
    bs_long rc = RC_OK, span = 0;
    const bs_short order = (bs_short)k;
    BSfindspn(&rc, &order, &n, kv, &t, &span);
    BSevlcvbsp3(dim, k, poles, kv, span, 0, t, out, &rc);
    ASSERT_EQ(rc, RC_OK);
}

// Row-major rows -> pole after pole.
std::vector<double> interleave(const double *rows, bs_long nrows, bs_long n) {
    // Joined curves come back row by row, while eval wants the values of one pole side by side.
    // With 3 rows of 5 poles, row 2 of pole 1 moves from index 2*5+1 = 11 to 1*3+2 = 5.
    std::vector<double> out((size_t)nrows * n);
    for (bs_long r = 0; r < nrows; ++r)
        for (bs_long i = 0; i < n; ++i) out[i * nrows + r] = rows[r * n + i];
    return out;
}

// The first line ends at x = 1, where the second starts, so the shared end pole is kept once: 2 +
// 2 - 1 = 3 poles. Two pieces get half of [0, 1] each, which puts the single inner knot at 0.5.
TEST(Joining, TwoLinesGiveOnePolyline) {
    double p1[] = {0, 1, 0, 0, 0, 0}, p2[] = {1, 2, 0, 0, 0, 0};
    double *poles[] = {p1, p2}, *work[2] = {nullptr, nullptr};
    const bs_long orders[] = {2, 2}, np[] = {2, 2};
    bs_long rat[] = {0, 0}, k = 0, n = 0, st = RC_OK;
    // Starts at -1 so that the later check for 0 proves the call wrote the flag.
    bs_short ro = -1;
    double *po = nullptr, *ko = nullptr;
    BSmergncvdo(2, 3, orders, np, rat, poles, work, 0, &k, &n, &ro, &po, &ko, &st);
    ASSERT_EQ(st, RC_OK);
    EXPECT_EQ(k, 2);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(ro, 0);
    const double wx[] = {0, 1, 2}, wk[] = {0, 0, 0.5, 1, 1};
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(po[i], wx[i]);
    for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(ko[i], wk[i]);
    // The pole and knot arrays belong to the caller and must be released before the live counts
    // are read, or the counts would not be zero.
    BSdbgfree(po);
    BSdbgfree(ko);
    EXPECT_EQ(VStest_live_owned(), 0);
    EXPECT_EQ(VStest_live_scratch(), 0);
}

TEST(Joining, MixedOrdersAndRationalPiecesKeepEveryPiece) {
    // A line (order 2) from (0,0) to (1,0); a rational quarter circle
    // (order 3) from (1,0) about (1,1) to (2,1); weights stored multiplied.
    const double s = std::sqrt(0.5);
    double line[] = {0, 1, 0, 0};                       // x row, y row
    // Columns are homogeneous poles: the middle one is (2s, 0, s), which divides out to the corner
    // (2, 0) where the end tangents of the quarter circle meet.
    double arc[] = {1, 2 * s, 2, 0, 0 * s, 1, 1, s, 1}; // x w, y w, w
    double *poles[] = {line, arc}, *work[2];
    const bs_long orders[] = {2, 3}, np[] = {2, 3};
    bs_long rat[] = {0, 1}, k = 0, n = 0, st = RC_OK;
    bs_short ro = 0;
    double *po = nullptr, *ko = nullptr;
    BSmergncvdo(2, 2, orders, np, rat, poles, work, 0, &k, &n, &ro, &po, &ko, &st);
    ASSERT_EQ(st, RC_OK);
    // The joined curve takes the highest order of its pieces, so the line is raised from 2 to 3.
    // One rational piece also makes the whole result rational.
    EXPECT_EQ(k, 3);
    EXPECT_EQ(ro, 1);
    EXPECT_EQ(rat[0], 1); // the caller's flag of the line is set
    double mean = 0;
    // The rows are x, y, weight with n entries each, so the weights start at 2 * n. Their common
    // scale is free, and the check fixes it at mean 1.
    for (bs_long i = 0; i < n; ++i) mean += po[2 * n + i];
    EXPECT_NEAR(mean / n, 1.0, 1e-14);
    const std::vector<double> hp = interleave(po, 3, n);
    for (int i = 0; i <= 20; ++i) {
        const double t = i / 20.0;
        double h[3];
        eval(3, k, n, hp.data(), ko, t, h);
        const double x = h[0] / h[2], y = h[1] / h[2];
        // At t = 0.5 the pieces meet in (1, 0), so the sample may be tested against the line. The
        // line must keep its even speed, x = 2t, even after its order is raised and weights are
        // added.
        if (t <= 0.5) {
            EXPECT_NEAR(y, 0.0, 1e-12);
            EXPECT_NEAR(x, 2 * t, 1e-12) << t;
        } else {
            // Only the distance from the centre (1, 1) is compared, because a rational arc does
            // not run at constant angular speed.
            EXPECT_NEAR(std::hypot(x - 1, y - 1), 1.0, 1e-12) << t; // on the circle
        }
    }
    BSdbgfree(po);
    BSdbgfree(ko);
    // A negative weight is refused before anything is handed out.
    double bad[] = {1, 2, 2, 0, 0, 1, 1, -0.5, 1};
    double *bp[] = {line, bad};
    // Fresh flags are needed because the first call changed rat[0] to 1.
    bs_long rat2[] = {0, 1};
    // The freed addresses are cleared first; otherwise the null check after the refused call would
    // say nothing.
    po = ko = nullptr;
    BSmergncvdo(2, 2, orders, np, rat2, bp, work, 0, &k, &n, &ro, &po, &ko, &st);
    EXPECT_EQ(st, RC_UNSUPPORTED);
    EXPECT_EQ(po, nullptr);
    EXPECT_EQ(VStest_live_owned(), 0);
    EXPECT_EQ(VStest_live_scratch(), 0);
}

TEST(Joining, SingleRationalCurveIsNormalisedToMeanWeightOne) {
    double c[] = {2, 4, 6, 2, 2, 2, 2, 4, 6}; // x w, y w, w
    double kv[] = {0, 0, 0, 1, 1, 1};
    double *poles[] = {c}, *knots[] = {kv};
    const bs_long np[] = {3};
    bs_long rat[] = {1}, n = 0, st = RC_OK;
    bs_short ro = 0;
    double *po = nullptr, *ko = nullptr;
    BSmergncvs(1, 2, 3, np, rat, poles, knots, 0, &n, &ro, &po, &ko, &st);
    ASSERT_EQ(st, RC_OK);
    // The weights 2, 4, 6 have mean 4. Dividing all nine homogeneous values by it leaves the curve
    // unchanged, for example x of pole 0 stays 2 / 2 = 0.5 / 0.5.
    const double mean = 4.0;
    for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(po[i], c[i] / mean);
    BSdbgfree(po);
    BSdbgfree(ko);
}

TEST(Products, ProductEqualsThePointwiseProduct) {
    // The first factor has one value per pole and the second has two. Each knot vector holds order
    // plus pole count entries, and both factors of a case cover [0, 1].
    struct Case {
        bs_long ka, na;
        std::vector<double> ta, a;
        bs_long kb, nb;
        std::vector<double> tb, b; // 2 values per pole
        bs_long mode;
    } cases[] = {
        {1, 1, {0, 1}, {2}, 4, 4, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 1, 2, 2, 2, 3, 0}, 0},
        {2, 2, {0, 0, 1, 1}, {1, 3}, 2, 2, {0, 0, 1, 1}, {2, 1, 5, 1}, 1},
        {3,
         4,
         {0, 0, 0, 0.6, 1, 1, 1},
         {1, 2, -1, 0.5},
         4,
         5,
         {0, 0, 0, 0, 0.3, 1, 1, 1, 1},
         {0, 1, 1, 2, 2, 1, 3, 3, 4, 2},
         2},
        {2,
         4,
         {0, 0, 0.25, 0.5, 1, 1},
         {1, -1, 2, 0.5},
         3,
         5,
         {0, 0, 0, 0.5, 0.5, 1, 1, 1},
         {0, 1, 1, 2, 2, 1, 3, 3, 4, 2},
         0},
    };
    for (const Case &c : cases) {
        bs_long k = 0, N = 0, st = RC_OK;
        double *ko = nullptr, *po = nullptr;
        BSprdcv1cv5(c.ka, c.na, c.ta.data(), c.a.data(), 2, c.kb, c.nb, c.tb.data(), c.b.data(),
                    c.mode, &k, &N, &ko, &po, &st);
        ASSERT_EQ(st, RC_OK);
        // Degrees add in a product, so the order is (ka - 1) + (kb - 1) + 1; orders 3 and 4 give
        // 6.
        EXPECT_EQ(k, c.ka + c.kb - 1);
        for (bs_long i = 1; i < N + k; ++i) EXPECT_LE(ko[i - 1], ko[i]);
        for (int i = 0; i <= 50; ++i) {
            const double t = i / 50.0;
            double va[1], vb[2], vp[2];
            eval(1, c.ka, c.na, c.a.data(), c.ta.data(), t, va);
            eval(2, c.kb, c.nb, c.b.data(), c.tb.data(), t, vb);
            // The product's poles are already stored pole after pole, so they go to eval without
            // interleaving.
            eval(2, k, N, po, ko, t, vp);
            EXPECT_NEAR(vp[0], va[0] * vb[0], 1e-12) << t;
            // In mode 2 only the first value is multiplied and the second is carried over
            // unchanged, though still written in the product's higher order.
            EXPECT_NEAR(vp[1], c.mode == 2 ? vb[1] : va[0] * vb[1], 1e-12) << t;
        }
        BSdbgfree(ko);
        BSdbgfree(po);
    }
    // Two linear factors on 0 0 1 1 give the quadratic on 0 0 0 1 1 1.
    const double t01[] = {0, 0, 1, 1}, a[] = {0, 1}, b[] = {1, 3};
    bs_long k = 0, N = 0, st = RC_OK;
    double *ko = nullptr, *po = nullptr;
    BSprdcv1cv5(2, 2, t01, a, 1, 2, 2, t01, b, 0, &k, &N, &ko, &po, &st);
    ASSERT_EQ(N, 3);
    const double wk[] = {0, 0, 0, 1, 1, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ko[i], wk[i]);
    BSdbgfree(ko);
    BSdbgfree(po);
}

TEST(Products, RejectedFactors) {
    std::vector<double> t9(18, 0.0), t10(20, 0.0), p(10, 1.0);
    for (int i = 9; i < 18; ++i) t9[i] = 1;
    for (int i = 10; i < 20; ++i) t10[i] = 1;
    const double t01[] = {0, 0, 1, 1}, t02[] = {0, 0, 2, 2}, ab[] = {1, 2};
    const double unclamped[] = {0, 0, 1, 2}; // order 2 needs 0 0 ... 2 2
    // The rows try, in turn, a product order of 9 + 9 - 1 = 17, the differing ranges [0, 1] and
    // [0, 2], a second factor whose last two knots differ, and mode 3, where the accepted cases
    // above use 0 to 2.
    struct Case {
        bs_long ka, na;
        const double *ta, *a;
        bs_long kb, nb;
        const double *tb, *b;
        bs_long mode;
    } cases[] = {{9, 9, t9.data(), p.data(), 9, 9, t9.data(), p.data(), 0},
                 {2, 2, t01, ab, 2, 2, t02, ab, 0},
                 {2, 2, t01, ab, 2, 2, unclamped, ab, 0},
                 {2, 2, t01, ab, 2, 2, t01, ab, 3}};
    for (const Case &c : cases) {
        bs_long k = 0, N = 0, st = RC_OK;
        double *ko = nullptr, *po = nullptr;
        BSprdcv1cv5(c.ka, c.na, c.ta, c.a, 1, c.kb, c.nb, c.tb, c.b, c.mode, &k, &N, &ko, &po, &st);
        EXPECT_EQ(st, RC_INVALID);
        EXPECT_EQ(ko, nullptr);
    }
    EXPECT_EQ(VStest_live_owned(), 0);
}

TEST(Products, IdentityOfUvCurves) {
    const double a[] = {1, 2, 3, 4, 5, 6, 7, 8}, b[] = {1, 2, 3, 4, 5, 6, 7, 9};
    // The expected answers alternate 1, 0, 1, 0 from a start of 0, so a call that left the flag
    // untouched would fail its check.
    bs_short same = 0;
    BSidentcvlg(1, 3, a, 1, 3, a, &same);
    EXPECT_EQ(same, 1);
    BSidentcvlg(1, 3, a, 1, 3, b, &same); // code 3: 4 rows x 2 values, the last differs
    EXPECT_EQ(same, 0);
    BSidentcvlg(1, 0, a, 1, 0, b, &same); // code 0: 2 rows x 2 values only
    EXPECT_EQ(same, 1);
    // The arrays are identical here; the differing leading arguments 1 and 2 alone must make the
    // curves unequal.
    BSidentcvlg(1, 3, a, 2, 3, a, &same);
    EXPECT_EQ(same, 0);
}

} // namespace
