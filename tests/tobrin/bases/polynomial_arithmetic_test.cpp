// Polynomial arithmetic against values of the polynomials themselves, and
// the small tests and utilities against their geometric meaning.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_series.h"
#include "outside/varsell/vs_testing.h"
#include "tobrin/tobrin.h"

namespace {

using Vec = std::vector<double>;

// Value at x of a polynomial stored constant term first. The degree is size - 1, so an empty
// vector would ask for degree -1; callers must pass at least one coefficient.
double can(const Vec &c, double x) {
    double v;
    BShorncan((bs_long)c.size() - 1, c.data(), x, &v);
    return v;
}
// Same contract as can, but c[k] multiplies the Legendre polynomial P_k, so the two helpers give
// different values for the same vector from degree 2 up.
double lgd(const Vec &c, double x) {
    double v;
    BShornlgd((bs_long)c.size() - 1, c.data(), x, &v);
    return v;
}
// Both ends of [-1, 1] and four inner points without symmetry. Six distinct points settle an
// identity between polynomials of degree 5 or less, which covers the product of degree 2 + 3
// below.
const double kXs[] = {-1, -0.6, -0.1, 0.3, 0.85, 1};

TEST(PowerArithmetic, ProductAndInPlaceProduct) {
    const Vec a = {1, -2, 0.5}, b = {3, 0, 1, -1};
    Vec out(6), inplace = a;
    // The product needs 2 + 3 + 1 = 6 coefficients, so the array that is both first factor and
    // output must be enlarged before the call. The factor stays in its first three places.
    inplace.resize(6);
    bs_long rc = RC_OK;
    BSpolymult(a.data(), 2, b.data(), 3, out.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    // Output and first factor share storage here. A product loop that overwrote a low coefficient
    // before its last use would give other numbers than the separate output, hence the exact
    // comparison with out.
    BSpolymult(inplace.data(), 2, b.data(), 3, inplace.data(), &rc);
    EXPECT_EQ(inplace, out);
    for (double x : kXs) EXPECT_NEAR(can(out, x), can(a, x) * can(b, x), 1e-14);
}

TEST(PowerArithmetic, LongDivision) {
    struct Case {
        Vec a, b;
    };
    const std::vector<Case> cases = {
        {{-1, 0, 1}, {-1, 1}},        // (x^2 - 1)/(x - 1)
        {{5, 4, 3, 2, 1}, {1, 0, 2}}, // with a remainder
        {{2, 4}, {0.5}},              // by a constant
    };
    for (const Case &c : cases) {
        const bs_long da = (bs_long)c.a.size() - 1, db = (bs_long)c.b.size() - 1;
        // The quotient has da - db + 1 coefficients and the remainder db. A constant divisor
        // leaves no remainder, but one slot is kept so that r.data() still points at storage.
        Vec q(da - db + 1), r(std::max<bs_long>(db, 1));
        bs_long rc = RC_OK;
        BSdivpolyn(da, c.a.data(), db, c.b.data(), q.data(), r.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        r.resize(db);
        for (double x : kXs) {
            // Checks a = q b + r. For the second case q = 1.25 + x + 0.5 x^2 and r = 3.75 + 3x; at
            // x = 1 that is 2.75 * 3 + 6.75 = 15, the sum of a's coefficients. With db = 0 the
            // resized r is empty and can must not be called on it.
            const double back = can(q, x) * can(c.b, x) + (db > 0 ? can(r, x) : 0.0);
            EXPECT_NEAR(back, can(c.a, x), 1e-13);
        }
    }
    // (x^2 - 1)/(x - 1) is exactly x + 1 with remainder 0.
    const Vec a = {-1, 0, 1}, b = {-1, 1};
    Vec q(2), r(1);
    bs_long rc = RC_OK;
    BSdivpolyn(2, a.data(), 1, b.data(), q.data(), r.data(), &rc);
    EXPECT_EQ(q, (Vec{1, 1}));
    EXPECT_EQ(r[0], 0.0);
}

TEST(PowerArithmetic, DivisionRejectsBadDegreesAndZeroLeadingCoefficient) {
    const Vec a = {1, 2, 3}, zero_lead = {1, 0};
    Vec q(4), r(4);
    struct Case {
        bs_long da, db;
        const Vec *b;
    };
    // Each case breaks one rule alone: divisor degree above the dividend's, negative divisor
    // degree, and a leading coefficient of 0 with valid degrees.
    const Case cases[] = {{1, 2, &a}, {2, -1, &a}, {2, 1, &zero_lead}};
    for (const Case &c : cases) {
        bs_long rc = RC_OK;
        // Cleared on each pass, so the count of 1 below belongs to this refusal and does not add
        // up over the cases.
        VStest_trace_clear();
        BSdivpolyn(c.da, a.data(), c.db, c.b->data(), q.data(), r.data(), &rc);
        EXPECT_EQ(rc, RC_INVALID);
        EXPECT_EQ(VStest_trace_count(), 1);
    }
}

TEST(PowerArithmetic, DivisionByOneMinusTSquared) {
    // 1 - x^2 on [-1, 1] gives 1; (x - 2)(x - 5)(x - 3) on [2, 5] removes the ends.
    const Vec p = {1, 0, -1};
    Vec q(1);
    bs_long rc = RC_OK;
    BSdivpolab(2, p.data(), -1, 1, q.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_NEAR(q[0], 1.0, 1e-15);
    const Vec cubic = {-30, 31, -10, 1}; // (x-2)(x-3)(x-5)
    Vec q2(2);
    BSdivpolab(3, cubic.data(), 2, 5, q2.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    for (double t : kXs) {
        // The quotient is a polynomial in t on [-1, 1], not in x, with t = -1 at x = 2 and t = 1
        // at x = 5. Since (x - 2)(x - 5) = -2.25 (1 - t^2) and x - 3 = 1.5 t + 0.5, q2 is -1.125 -
        // 3.375 t: the scale and sign of the removed factor stay in the quotient.
        const double x = 1.5 * t + 3.5;
        EXPECT_NEAR(can(q2, t) * (1 - t * t), can(cubic, x), 1e-12);
    }
}

TEST(PowerArithmetic, RowDivisibilityStopsAtFirstFailingRow) {
    // Rows (x - 1)(x + 2), (x - 1) * 3x, then x^2 + 1 (not divisible), then x - 1 padded.
    const Vec c = {-2, 1, 1, 0, -3, 3, 1, 0, 1, -1, 1, 0};
    const Vec q = {-1, 1};
    // Four rows of two quotient coefficients, prefilled with 99 so that an unwritten row shows.
    // Row 3 starts at index 6. The flag starts at 7 for the same reason, as neither outcome leaves
    // that value.
    Vec quot(4 * 2, 99.0);
    bs_short flag = 7;
    bs_long rc = RC_OK;
    BSchkdiveq2(2, 3, c.data(), 1, q.data(), 1e-12, &flag, quot.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(flag, 0);
    EXPECT_NEAR(quot[0], 2, 1e-15);
    EXPECT_NEAR(quot[1], 1, 1e-15);
    EXPECT_NEAR(quot[2], 0, 1e-15);
    EXPECT_NEAR(quot[3], 3, 1e-15);
    EXPECT_EQ(quot[6], 99.0); // the row after the failing one is not divided
}

TEST(PowerArithmetic, PartialDerivatives) {
    // f = 1 + 2u + 3v + 4uv + 5u^2 v (du = 2, dv = 1).
    const Vec f = {1, 2, 0, 3, 4, 5};
    // The coefficient of u^i v^j sits at j * (du + 1) + i. Differentiating in u shortens the rows:
    // 2 + 4v + 10uv is stored two to a row as 2, 0, 4, 10. Differentiating in v drops a row and
    // leaves 3 + 4u + 5u^2.
    Vec fx(4), fy(3);
    BSdercan2x(2, 1, f.data(), fx.data());
    BSdercan2y(2, 1, f.data(), fy.data());
    EXPECT_EQ(fx, (Vec{2, 0, 4, 10}));
    EXPECT_EQ(fy, (Vec{3, 4, 5}));
}

TEST(LegendreProducts, ProductMatchesPointwise) {
    const std::vector<std::pair<Vec, Vec>> cases = {
        {{0, 1}, {0, 1}},
        {{1, 2, 3}, {0.5}},
        {{0.5, -1, 0.25, 2}, {1, 0.5, -0.75}},
        {{1, -1, 1, -1, 1, -1, 1}, {0.3, 0.2, 0.1, -0.4, 0.5}},
    };
    for (const auto &[p, q] : cases) {
        const bs_long m = (bs_long)p.size() - 1, n = (bs_long)q.size() - 1;
        Vec out(m + n + 1);
        bs_long rc = RC_OK;
        BSprodpolgd(m, n, p.data(), q.data(), out.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        for (double x : kXs) EXPECT_NEAR(lgd(out, x), lgd(p, x) * lgd(q, x), 1e-13);
        Vec swapped(m + n + 1);
        // Multiplication commutes, so exchanging the factors must give the same coefficients. This
        // runs both degree orders, m < n as well as m > n, from the same data.
        BSprodpolgd(n, m, q.data(), p.data(), swapped.data(), &rc);
        for (size_t k = 0; k < out.size(); ++k) EXPECT_NEAR(swapped[k], out[k], 1e-15);
    }
    // P_1 P_1 = (1/3) P_0 + (2/3) P_2.
    const Vec p1 = {0, 1};
    Vec sq(3);
    bs_long rc = RC_OK;
    BSprodpolgd(1, 1, p1.data(), p1.data(), sq.data(), &rc);
    EXPECT_NEAR(sq[0], 1.0 / 3, 1e-16);
    EXPECT_NEAR(sq[1], 0.0, 1e-16);
    EXPECT_NEAR(sq[2], 2.0 / 3, 1e-16);
    EXPECT_EQ(VStest_live_owned(), 0);
    EXPECT_EQ(VStest_live_scratch(), 0);
}

TEST(LegendreProducts, MatrixLinearisationAndItsAllocationFailure) {
    // n = 0 copies the row.
    const Vec row = {1, 2, 3};
    Vec out(3);
    bs_long rc = RC_OK;
    // Multiplying by P_0 = 1 changes nothing, which is why the row must come back exactly.
    BSmtrlgdlgd(2, 0, row.data(), out.data(), &rc);
    EXPECT_EQ(out, row);
    // The arguments are the ones that just succeeded, so the injected failure of the first
    // allocation is the only cause of the error. Passing 0 afterwards switches the injection off,
    // or later calls could be hit by it.
    VStest_fail_nth_alloc(1);
    BSmtrlgdlgd(2, 0, row.data(), out.data(), &rc);
    VStest_fail_nth_alloc(0);
    EXPECT_EQ(rc, RC_NO_MEMORY);
    rc = RC_OK;
    BSmtrlgdlgd(1, 2, row.data(), out.data(), &rc); // n > m
    EXPECT_EQ(rc, RC_INVALID);
}

TEST(LegendreProducts, IndefiniteIntegral) {
    const std::vector<Vec> cases = {{1}, {0, 0, 1}, {0.5, -1, 2, 0.25, -3}};
    for (const Vec &c : cases) {
        const bs_long n = (bs_long)c.size() - 1;
        // Integration raises the degree by one, hence n + 2 coefficients. The constant is fixed by
        // I(0) = 0, so I[0] need not be 0: x integrates to x^2/2 = P_0/6 + P_2/3.
        Vec I(n + 2);
        bs_long rc = RC_OK;
        BSindintlgd(n, c.data(), I.data(), &rc);
        EXPECT_NEAR(lgd(I, 0.0), 0.0, 1e-15);
        // The derivative by central differences is the series.
        for (double x : {-0.7, 0.2, 0.9}) {
            // The central difference is off by about h^2/6 times the second derivative of the
            // series. For the degree-4 case at x = 0.9 that is about 1.6e-9, within the 1e-8
            // allowed; a much larger h would break the check.
            const double h = 1e-5;
            EXPECT_NEAR((lgd(I, x + h) - lgd(I, x - h)) / (2 * h), lgd(c, x), 1e-8);
        }
    }
    Vec I(2);
    const Vec one = {1};
    bs_long rc = RC_OK;
    BSindintlgd(0, one.data(), I.data(), &rc);
    EXPECT_EQ(I, (Vec{0, 1}));
}

TEST(ChebyshevSylvester, ColumnsAreProductsWithTj) {
    const Vec p = {1, 2}, q = {3, -1};
    // Stored row by row, with row i holding the T_i coefficients. The columns here are p and then
    // q, so M reads 1 3 / 2 -1.
    Vec M(4);
    BSsylvtch(1, p.data(), 1, q.data(), 1, M.data());
    EXPECT_EQ(M, (Vec{1, 3, 2, -1}));
    // m = 2, n = 1, k = 1: columns p T0, q T0, q T1; rows 0..2.
    const Vec p2 = {1, 0, 2}, q1 = {0.5, 1};
    Vec M2(3 * 3);
    BSsylvtch(2, p2.data(), 1, q1.data(), 1, M2.data());
    // q T1 = 0.5 T1 + T1 T1 = 0.5 T1 + (T2 + T0)/2.
    EXPECT_EQ(M2, (Vec{1, 0.5, 0.5, 0, 1, 0.5, 2, 0, 0.5}));
}

TEST(BivariateTests, BoxZeroAndFactor) {
    struct Case {
        Vec c;
        double tol;
        bs_short box, zero;
    };
    // Away from the constant term the basis values are at most 1 in modulus, so the other terms
    // cannot exceed the sum of their absolute coefficients. Box 0 therefore rules out a zero: 3.5
    // > 3 + 0.25. Box 1 only says that a zero is not excluded.
    const std::vector<Case> cases = {
        {{3, 1, 1, 1}, 0.0, 1, 0},            // bound inclusive: 3 <= 3
        {{3.5, 1, 1, 1}, 0.25, 0, 0},         // no zero on the square
        {{1e-9, -1e-9, 0, 1e-9}, 3e-9, 1, 0}, // sum equals tol: not zero (strict)
        {{1e-9, -1e-9, 0, 1e-9}, 4e-9, 1, 1},
    };
    for (const Case &c : cases) {
        bs_short f = 9;
        BSboxeuv(1, 1, c.c.data(), c.tol, &f);
        EXPECT_EQ(f, c.box);
        BSchke2eq0(1, 1, c.c.data(), c.tol, &f);
        EXPECT_EQ(f, c.zero);
    }
    // (2 + u)(1 - 3v) factors; adding u v breaks it.
    Vec c = {2, 1, -6, -3};
    bs_long flag = 0;
    Vec P(2), Q(2);
    bs_long rc = RC_OK;
    BSfactpol2(1, 1, c.data(), 1e-12, &flag, P.data(), Q.data(), &rc);
    EXPECT_EQ(flag, 1);
    // Factors are fixed only up to a scale moved from one to the other, so products are compared
    // and not P or Q alone. P is the factor in u, Q the one in v.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) EXPECT_NEAR(Q[i] * P[j], c[i * 2 + j], 1e-15);
    // The 2 x 2 array factors when its determinant vanishes: 2 * (-3) - 1 * (-6) = 0. Raising the
    // last entry to -2 makes it 2.
    c[3] += 1;
    BSfactpol2(1, 1, c.data(), 1e-12, &flag, P.data(), Q.data(), &rc);
    EXPECT_EQ(flag, 0);
    // A zero constant term is refused through rc, which is a different answer from flag 0 for an
    // array that does not factor.
    c[0] = 0;
    BSfactpol2(1, 1, c.data(), 1e-12, &flag, P.data(), Q.data(), &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

TEST(SmallUtilities, DoubleRootDirection) {
    // (2x - 3y)^2 = 4x^2 - 12xy + 9y^2: direction (3, 2)/sqrt 13.
    for (const auto &abc : std::vector<Vec>{{4, -12, 9}, {9, -12, 4}, {0, 0, 1}}) {
        double x, y;
        bs_long rc = RC_OK;
        BSdbroot2(abc[0], abc[1], abc[2], &x, &y, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_NEAR(x * x + y * y, 1.0, 1e-15);
        // The direction may come out with either sign, so unit length and the equation are
        // checked, not x and y themselves. For {0, 0, 1} the form is y^2 and the direction lies
        // along the x axis.
        EXPECT_NEAR(abc[0] * x * x + abc[1] * x * y + abc[2] * y * y, 0.0, 1e-14);
    }
    double x, y;
    bs_long rc = RC_OK;
    // The form xy has two distinct zero directions, the axes, so there is no double root to
    // return.
    BSdbroot2(0, 1, 0, &x, &y, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

TEST(SmallUtilities, PowerOfTwoMultiple) {
    struct Case {
        bs_long m, n, out;
    };
    // In these cases the result is the largest power of two not above n, and it lies in [m, n]: 8
    // <= 10 < 16 and 64 <= 100 < 128. Moving m from 0 to 6 with n = 10 leaves it at 8.
    for (const Case &c : {Case{0, 10, 8}, Case{2, 10, 8}, Case{5, 10, 8}, Case{6, 10, 8},
                          Case{0, 17, 16}, Case{0, 33, 32}, Case{10, 100, 64}}) {
        bs_long out = -1;
        BSgrt2n(c.m, c.n, &out);
        EXPECT_EQ(out, c.out) << c.m << " " << c.n;
    }
}

TEST(SmallUtilities, ArcBetweenPeriodicParameters) {
    const double P = 2 * M_PI;
    struct Case {
        double t1, t, t2, mid, half;
    };
    // The arc from t1 to t2 is the one containing t, with t1 = mid - half and t2 = mid + half up
    // to a period, so half is negative when it runs downwards. In the third case 1.5 pi + pi/2 = 2
    // pi, the same point as t1 = 0. The last t, 10, lies beyond one period and is not reduced:
    // both results are 0.
    const std::vector<Case> cases = {
        {0, 3, M_PI, M_PI / 2, M_PI / 2},
        {M_PI, 3, 0, M_PI / 2, -M_PI / 2},
        {0, 4, M_PI, 1.5 * M_PI, -M_PI / 2}, // the arc [pi, 2 pi] from t1 = 0 = 2 pi
        {1, 10, 2, 0, 0},
    };
    for (const Case &c : cases) {
        double mid, half;
        BSfndtmid(c.t1, c.t, c.t2, P, &mid, &half);
        EXPECT_NEAR(mid, c.mid, 1e-15);
        EXPECT_NEAR(half, c.half, 1e-15);
    }
}

TEST(SmallUtilities, LineSegmentInTheSquare) {
    struct Case {
        Vec c;
        bs_long count;
        Vec seg;
    };
    // Coefficients c0 + c1 u + c2 v, with the segment as midpoint and half-length in u, then in v.
    // Count -1 means all coefficients vanish, 0 that the line misses the square. u + v = -1 runs
    // from (0, -1) to (-1, 0), so both midpoints are -0.5. A line touching only a corner still
    // counts as 1, with half-lengths 0, and so does one along an edge.
    const std::vector<Case> cases = {
        {{0, 1, -1}, 1, {0, 1, 0, 1}},
        {{0, 1, 1}, 1, {0, 1, 0, -1}},
        {{0, 0, 0}, -1, {}},
        {{1, 0, 0}, 0, {}},
        {{1, 1, 1}, 1, {-0.5, -0.5, -0.5, 0.5}},
        {{2, 1, 1}, 1, {-1, 0, -1, 0}},
        {{-0.5, 1, 0}, 1, {0.5, 0, 0, 1}},
        {{-3, 1, 0}, 0, {}},
        {{0.25, 0, 1}, 1, {0, 1, -0.25, 0}},
        {{1, 1, 0}, 1, {-1, 0, 0, 1}},
    };
    for (const Case &c : cases) {
        bs_long count = 5;
        double seg[4] = {9, 9, 9, 9};
        BSequvlin(c.c.data(), 1e-12, &count, seg);
        ASSERT_EQ(count, c.count);
        for (size_t k = 0; k < c.seg.size(); ++k) EXPECT_NEAR(seg[k], c.seg[k], 1e-15);
        // Both ends lie on the line and in the square.
        if (count == 1) {
            // s = -1 and s = 1 are the segment's two ends. The square is convex, so with both ends
            // inside the whole segment is.
            for (double s : {-1.0, 1.0}) {
                const double u = seg[0] + seg[1] * s, v = seg[2] + seg[3] * s;
                EXPECT_NEAR(c.c[0] + c.c[1] * u + c.c[2] * v, 0.0, 1e-12);
                EXPECT_LE(std::fabs(u), 1.0 + 1e-15);
                EXPECT_LE(std::fabs(v), 1.0 + 1e-15);
            }
        }
    }
}

} // namespace

namespace {

TEST(SampledQuotients, ExactDivisorsAreRecovered) {
    // a = (x^2 + 0.5 x - 2)(x^3 - x + 3), b = x^3 - x + 3 (no zero on [-1, 1]).
    const Vec q = {-2, 0.5, 1}, b = {3, -1, 0, 1};
    Vec a(6);
    bs_long rc = RC_OK;
    BSpolymult(q.data(), 2, b.data(), 3, a.data(), &rc);
    Vec out(3);
    BSdivcangeo(5, a.data(), 3, b.data(), out.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], q[k], 1e-13);
    // Chebyshev: a = T1 * (T0 + 2 T1)... use values: quotient of (T2 + 2)(T1 + 3) by (T1 + 3).
    // (T2 + 2)(T1 + 3) = T2 T1 + 3 T2 + 2 T1 + 6 = (T3 + T1)/2 + 3 T2 + 2 T1 + 6.
    const Vec at = {6, 2.5, 3, 0.5}, bt = {3, 1};
    Vec lq(3);
    // Dividend and divisor are Chebyshev series but the quotient comes back in the Legendre basis,
    // so lq cannot be compared with the coefficients of T2 + 2 directly.
    BSdivtchlgd(3, at.data(), 1, bt.data(), lq.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    // T2 + 2 = 2 x^2 + 1 = (4/3) P2 + 5/3.
    EXPECT_NEAR(lq[0], 5.0 / 3, 1e-13);
    EXPECT_NEAR(lq[1], 0.0, 1e-13);
    EXPECT_NEAR(lq[2], 4.0 / 3, 1e-13);
    // A quotient degree above the fit is refused.
    Vec big(70, 1.0), one = {1};
    VStest_trace_clear();
    // Division by the constant 1 is exact and the divisor has no zero, so the quotient degree of
    // 69 is the only ground for refusal. The trace is cleared first so that entry 0 is this
    // call's.
    BSdivcangeo(69, big.data(), 0, one.data(), big.data(), &rc);
    EXPECT_EQ(rc, RC_INVALID);
    ASSERT_EQ(VStest_trace_count(), 1);
    EXPECT_STREQ(VStest_trace_name(0), "divcangeo");
}

} // namespace
