// Power, Bezier and Legendre conversions against exact mathematics: the
// tables against independent recurrences, conversions of single basis
// polynomials against closed forms at every degree 0..63, tensor patches
// against evaluation of both forms, round trips within a bound that grows
// with the conditioning of the degree, in-place calls, and the failure paths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "outside/varsell/vs_bases.h"
#include "outside/varsell/vs_testing.h"
#include "tobrin/bases/power_bezier_legendre.h"

namespace {

using Vec = std::vector<double>;
using LD = long double;
// 2^-52, the gap between 1 and the next double. Rounding to nearest makes a relative error of at
// most half of this.
constexpr double kEps = 2.220446049250313e-16;

// After step i the value of c is C(n - k + i, i), an integer, so the division leaves no fraction.
// For C(5, 2) the steps are 1 * 4 / 1 = 4 and 4 * 5 / 2 = 10.
LD binom(int n, int k) {
    // Arguments out of range give 0, so callers can use their closed forms for all index pairs
    // without treating the vanishing terms apart.
    if (k < 0 || k > n) return 0;
    LD c = 1;
    for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
    return c;
}

// Coefficients of P_0..P_63 in powers of t by the three-term recurrence in
// long double (the two terms of each step have the same sign: no cancellation).
const std::vector<std::vector<LD>> &legendre_powers() {
    // Built on the first call and kept, so the tests that use the coefficients share one table.
    static std::vector<std::vector<LD>> p = [] {
        std::vector<std::vector<LD>> q(64, std::vector<LD>(64, 0));
        q[0][0] = 1;
        q[1][1] = 1;
        // This is k P_k = (2k - 1) t P_(k-1) - (k - 1) P_(k-2), read off for the power t^m. For k
        // = 2 it gives (0 - 1) / 2 = -0.5 at m = 0 and 3 / 2 = 1.5 at m = 2. Entries above the
        // degree of a row are zero, so reading q[k - 2][m] up to m = k is valid.
        for (int k = 2; k < 64; ++k)
            for (int m = 0; m <= k; ++m)
                q[k][m] = ((2 * k - 1) * (m > 0 ? q[k - 1][m - 1] : 0) - (k - 1) * q[k - 2][m]) / k;
        return q;
    }();
    return p;
}

// Legendre coefficients of t^m: (2l + 1) m! / (2^((m-l)/2) ((m-l)/2)! (m+l+1)!!).
LD power_in_legendre(int m, int l) {
    // t^m contains only Legendre polynomials of its own parity and of degree at most m. The early
    // return also keeps h a nonnegative whole number.
    if (l > m || (m - l) % 2) return 0;
    // Check with m = 2: l = 0 has h = 1 and gives 1 * 2 / 2 / 3 = 1/3, and l = 2 has h = 0 and
    // gives 5 * 2 / (5 * 3) = 2/3. Products and quotients of positive numbers cannot cancel, so
    // the value is good to a few roundings.
    const int h = (m - l) / 2;
    LD v = 2 * l + 1;
    for (int i = 1; i <= m; ++i) v *= i;
    for (int i = 1; i <= h; ++i) v /= 2 * i; // 2^h h!
    for (int i = m + l + 1; i >= 1; i -= 2) v /= i;
    return v;
}

// Horner's scheme in u inside Horner's scheme in v. Coefficients of one power of v lie together,
// with the power of u running fastest, so the term u^i v^j sits at j * (du + 1) + i.
LD eval_power2(int du, int dv, const double *c, LD u, LD v) {
    LD s = 0;
    for (int j = dv; j >= 0; --j) {
        LD r = 0;
        for (int i = du; i >= 0; --i) r = r * u + c[j * (du + 1) + i];
        s = s * v + r;
    }
    return s;
}

// b is taken by value because it is overwritten. Going upwards in j is essential: b[j + 1] must
// still hold the previous level when b[j] is replaced.
LD casteljau(int d, std::vector<LD> b, LD s) {
    for (int l = 1; l <= d; ++l)
        for (int j = 0; j <= d - l; ++j) b[j] = (1 - s) * b[j] + s * b[j + 1];
    return b[0];
}

// Bezier net over [-1, 1]^2.
LD eval_bezier2(int du, int dv, const double *c, LD u, LD v) {
    // Each row of the net is reduced in u to one value, and the dv + 1 values then form a polygon
    // in v. De Casteljau runs on [0, 1], hence the mapping (u + 1) / 2.
    std::vector<LD> col(dv + 1);
    for (int j = 0; j <= dv; ++j)
        col[j] =
            casteljau(du, std::vector<LD>(c + j * (du + 1), c + (j + 1) * (du + 1)), (u + 1) / 2);
    return casteljau(dv, col, (v + 1) / 2);
}

// Degree 0 yields an array of one entry, which is why p[1] is set under a condition.
std::vector<LD> legendre_values(int d, LD t) {
    std::vector<LD> p(d + 1);
    p[0] = 1;
    if (d > 0) p[1] = t;
    for (int k = 2; k <= d; ++k) p[k] = ((2 * k - 1) * t * p[k - 1] - (k - 1) * p[k - 2]) / k;
    return p;
}

LD eval_legendre2(int du, int dv, const double *c, LD u, LD v) {
    // The basis values are computed once per variable. The sum then uses the same coefficient
    // layout as eval_power2, u index fastest.
    const auto pu = legendre_values(du, u), pv = legendre_values(dv, v);
    LD s = 0;
    for (int j = 0; j <= dv; ++j)
        for (int i = 0; i <= du; ++i) s += c[j * (du + 1) + i] * pu[i] * pv[j];
    return s;
}

// A fixed seed makes the coefficients the same on each run with a given standard library, so a
// failure can be reproduced.
Vec random_coefficients(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    Vec v(n);
    for (double &x : v) x = dist(gen);
    return v;
}

// On [-1, 1]^2 neither the monomials nor the Legendre products exceed 1 in size, so this sum
// bounds the polynomial in either form. The tolerances below are scaled by it.
double sum_abs(const Vec &v) {
    double s = 0;
    for (double x : v) s += std::fabs(x);
    return s;
}

// Tests in this fixture start with an empty trace. Afterwards any armed allocation failure is
// switched off, so that it cannot leak into the next test, and the scratch memory must have been
// given back.
class Conversions : public ::testing::Test {
protected:
    void SetUp() override { VStest_trace_clear(); }
    void TearDown() override {
        VStest_fail_nth_alloc(0);
        EXPECT_EQ(VStest_live_scratch(), 0);
    }
};

// ---- tables -------------------------------------------------------------------

TEST_F(Conversions, LegendreTableHoldsTheExactCoefficients) {
    const auto &p = legendre_powers();
    // Offset of row i in a packed upper triangle of size 32, whose rows have 32, 31, 30 and so on
    // entries: start(1) = 32, start(2) = 63, start(31) = 527. A triangle has 528 entries, which is
    // where the odd half begins.
    auto start = [](int i) { return 32 * i - i * (i - 1) / 2; };
    for (int i = 0; i < 32; ++i)
        for (int j = i; j < 32; ++j) {
            // Even and odd polynomials are stored apart, so the zeros of the wrong parity take no
            // room: row i, column j is the coefficient of t^(2i) in P_(2j), or of t^(2i+1) in
            // P_(2j+1).
            const LD even = p[2 * j][2 * i], odd = p[2 * j + 1][2 * i + 1];
            const double te = BSlgd_to_can[start(i) + j - i];
            const double to = BSlgd_to_can[528 + start(i) + j - i];
            EXPECT_LE(std::fabs((LD)te - even), std::fabs(even) * kEps) << i << " " << j;
            EXPECT_LE(std::fabs((LD)to - odd), std::fabs(odd) * kEps) << i << " " << j;
        }
    // small entries exactly: P_2 = (3t^2 - 1)/2, P_3 = (5t^3 - 3t)/2
    EXPECT_EQ(BSlgd_to_can[start(0) + 1], -0.5);
    EXPECT_EQ(BSlgd_to_can[start(1) + 0], 1.5);
    EXPECT_EQ(BSlgd_to_can[528 + start(0) + 1], -1.5);
    EXPECT_EQ(BSlgd_to_can[528 + start(1) + 0], 2.5);
    // the leading coefficient of P_62 is C(124, 62) / 2^62, an integer past 2^53 over 2^62
    EXPECT_DOUBLE_EQ(BSlgd_to_can[start(31)], (double)(binom(124, 62) / std::pow(2.0L, 62)));
}

TEST_F(Conversions, BinomialTablesAreExact) {
    // The lower index selects the row of 16 and n runs along it. Pairs with i > n are compared too
    // and must hold 0.
    for (int n = 0; n < 16; ++n)
        for (int i = 0; i < 16; ++i) EXPECT_EQ(BScnp[16 * i + n], (double)binom(n, i));
    // The first entry is the highest degree covered, and entry n + 1 holds the offset of the block
    // for degree n.
    const int top = (int)BS1cnp[0];
    ASSERT_GE(top, 63);
    int previous_end = top + 1; // last header entry
    for (int n = 2; n <= top; ++n) {
        // The block is addressed from o but occupied from o + 1 to o + n - 1. The reciprocals for
        // k = 0 and k = n are 1 and are not looked up here, so blocks may be packed closely as
        // long as the occupied parts stay apart.
        const int o = (int)BS1cnp[n + 1];
        EXPECT_GT(o + 1, previous_end) << n; // blocks do not overlap the header or each other
        EXPECT_LT(o + n - 1, BS1CNP_SIZE) << n;
        previous_end = o + n - 1;
        for (int k = 1; k < n; ++k) {
            const LD exact = 1.0L / binom(n, k);
            // Half of kEps is the relative error of a correctly rounded value; the factor 1.0001
            // leaves a little room for the rounding of the reference itself.
            EXPECT_LE(std::fabs((LD)BS1cnp[o + k] - exact), exact * kEps / 2 * 1.0001L) << n << k;
        }
    }
    bs_long rc = RC_OK;
    const double before = BS1cnp[100];
    // Argument 1 succeeds and leaves the sampled table entry as it was, while 2 is refused.
    BSinibkdata(1, &rc);
    EXPECT_EQ(rc, RC_OK);
    EXPECT_EQ(BS1cnp[100], before);
    BSinibkdata(2, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

// ---- exact small cases ----------------------------------------------------------

TEST_F(Conversions, KnownPolynomials) {
    // Starting from a value other than RC_OK shows that the routine really writes its status on
    // success.
    bs_long rc = -99;
    // The lambdas bring routines with different argument lists to one signature. The degrees are
    // fixed inside them, so in and expected must have the matching lengths.
    struct Case {
        const char *what;
        void (*run)(const Vec &, Vec &, bs_long *);
        Vec in, expected;
    } cases[] = {
        {"BScantbez d=0 copies",
         [](const Vec &a, Vec &b, bs_long *r) { BScantbez(0, a.data(), b.data(), r); },
         {4.5},
         {4.5}},
        {"BScantbez d=1",
         [](const Vec &a, Vec &b, bs_long *r) { BScantbez(1, a.data(), b.data(), r); },
         {2, 3},
         {2, 5}},
        {"t^2 to the Bezier polygon over [-1,1]",
         [](const Vec &a, Vec &b, bs_long *r) { BScantbez2(2, 0, a.data(), b.data(), r); },
         {0, 0, 1},
         {1, -1, 1}},
        {"t^2 through the stored reciprocals",
         [](const Vec &a, Vec &b, bs_long *r) { BScantobez2(1, 2, 0, a.data(), b.data(), r); },
         {0, 0, 1},
         {1, -1, 1}},
        {"t^2 in v only",
         [](const Vec &a, Vec &b, bs_long *r) { BScantbez2(0, 2, a.data(), b.data(), r); },
         {0, 0, 1},
         {1, -1, 1}},
        {"t^2 to Legendre",
         [](const Vec &a, Vec &b, bs_long *r) { BScantlgd2(2, 0, a.data(), b.data(), r); },
         {0, 0, 1},
         {1.0 / 3, 0, 2.0 / 3}},
        {"P_2 from power form",
         [](const Vec &a, Vec &b, bs_long *r) { BScantlgd2(2, 0, a.data(), b.data(), r); },
         {-0.5, 0, 1.5},
         {0, 0, 1}},
        {"P_2 to power form",
         [](const Vec &a, Vec &b, bs_long *r) { BSlgdtcan2(0, 2, a.data(), b.data(), r); },
         {0, 0, 1},
         {-0.5, 0, 1.5}},
        {"P_2 to power form, one component",
         [](const Vec &a, Vec &b, bs_long *r) { BSlgdtocan2(1, 2, 0, a.data(), b.data(), r); },
         {0, 0, 1},
         {-0.5, 0, 1.5}},
        {"Bezier (1,-1,1) over [-1,1] is t^2",
         [](const Vec &a, Vec &b, bs_long *r) { BSbeztcan2(2, 0, a.data(), b.data(), r); },
         {1, -1, 1},
         {0, 0, 1}},
        {"Bezier (1,-1,1) is (1/3) P_0 + (2/3) P_2",
         [](const Vec &a, Vec &b, bs_long *r) { BSbezlgd2(2, 0, a.data(), b.data(), r); },
         {1, -1, 1},
         {1.0 / 3, 0, 2.0 / 3}},
        // u v on [-1,1]^2: Bezier net (1,-1,-1,1), Legendre P_1(u) P_1(v)
        {"u v to Bezier",
         [](const Vec &a, Vec &b, bs_long *r) { BScantbez2(1, 1, a.data(), b.data(), r); },
         {0, 0, 0, 1},
         {1, -1, -1, 1}},
        {"u v from Bezier",
         [](const Vec &a, Vec &b, bs_long *r) { BSbezcanptc(1, 1, 1, a.data(), b.data(), r); },
         {1, -1, -1, 1},
         {0, 0, 0, 1}},
    };
    for (const Case &c : cases) {
        // The output starts as NaN, and a comparison with NaN fails, so an entry the routine does
        // not write is noticed.
        Vec out(c.expected.size(), NAN);
        rc = -99;
        c.run(c.in, out, &rc);
        EXPECT_EQ(rc, RC_OK) << c.what;
        for (size_t k = 0; k < out.size(); ++k)
            EXPECT_NEAR(out[k], c.expected[k], 4 * kEps) << c.what << " " << k;
    }
    // the doubling and the Legendre kernel without status word
    Vec b = {0, 1};
    // The polygon (0, 1) over [0, 1] is the function s. Extended to [-1, 1] it has the end values
    // -1 and 1.
    BScastibez(1, b.data(), b.data());
    EXPECT_EQ(b, (Vec{-1, 1}));
    // P_0 = 1 and P_1 = t, so at degree 1 both forms have the same coefficients.
    Vec l = {0.25, -3}, p(2);
    BSlgdtcanp(1, l.data(), p.data());
    EXPECT_EQ(p, l);
    // Successful calls leave no trace entry. The fixture cleared the trace before the test, so the
    // count covers all the calls above.
    EXPECT_EQ(VStest_trace_count(), 0);
}

// ---- every basis polynomial of every degree ----------------------------------

TEST_F(Conversions, PowerToBezierOverUnitIntervalMatchesTheClosedForm) {
    // t^m has the Bezier coefficients C(j, m) / C(d, m) over [0, 1]; degrees
    // below 16 use the binomial table, the others their computed row.
    for (int d = 0; d <= 63; ++d)
        for (int m = 0; m <= d; ++m) {
            // One unit coefficient at a time, so a wrong entry of the conversion shows up alone
            // and is not hidden in a sum.
            Vec a(d + 1, 0.0), b(d + 1, NAN);
            a[m] = 1;
            bs_long rc = -99;
            BScantbez(d, a.data(), b.data(), &rc);
            ASSERT_EQ(rc, RC_OK);
            for (int j = 0; j <= d; ++j) {
                // For d = 3, m = 1 the values are 0, 1/3, 2/3, 1. Where j < m the exact value is 0
                // and the relative part of the bound vanishes; 1e-300 then demands a result that
                // is zero in practice.
                const LD exact = binom(j, m) / binom(d, m);
                EXPECT_LE(std::fabs(b[j] - exact), 4 * (d + 1) * kEps * exact + 1e-300)
                    << d << m << j;
            }
        }
}

TEST_F(Conversions, PowerToLegendreMatchesTheClosedFormAtEveryDegree) {
    for (int d = 0; d <= 63; ++d)
        for (int m = 0; m <= d; ++m) {
            Vec a(d + 1, 0.0), l(d + 1, NAN);
            a[m] = 1;
            bs_long rc = -99;
            BScantlgd2(d, 0, a.data(), l.data(), &rc);
            ASSERT_EQ(rc, RC_OK);
            for (int k = 0; k <= d; ++k) {
                // The bound is purely relative, so where parity makes the exact value 0 the result
                // has to be exactly 0 as well.
                const LD exact = power_in_legendre(m, k);
                EXPECT_LE(std::fabs(l[k] - exact), 4 * (d + 1) * kEps * exact)
                    << d << " " << m << " " << k;
            }
        }
}

TEST_F(Conversions, LegendreToPowerReproducesEachPolynomial) {
    const auto &p = legendre_powers();
    for (int d = 0; d <= 63; ++d) {
        Vec l(d + 1, 0.0), a(d + 1, NAN);
        // Each degree tests its own highest polynomial. Lower ones are reached as d runs from 0 to
        // 63.
        l[d] = 1; // P_d itself, laid out along v this time
        bs_long rc = -99;
        BSlgdtcan2(0, d, l.data(), a.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        // One kEps of relative error is allowed, and coefficients of the wrong parity must come
        // out as exact zeros.
        for (int m = 0; m <= d; ++m)
            EXPECT_LE(std::fabs(a[m] - p[d][m]), std::fabs(p[d][m]) * kEps) << d << " " << m;
    }
}

TEST_F(Conversions, BezierBasisToPowerOverUnitIntervalIsExact) {
    // B_k^d(t) = sum_j C(d, j) C(j, k) (-1)^(j-k) t^j: integers, exact while below 2^53
    for (int d = 0; d <= 40; ++d)
        for (int k = 0; k <= d; ++k) {
            Vec b(d + 1, 0.0), a(d + 1);
            b[k] = 1;
            BSbeztocan(d, b.data(), a.data());
            for (int j = 0; j <= d; ++j) {
                // For d = 2, k = 1 this gives 0, 2, -2, that is 2t(1 - t). For j < k the remainder
                // may be negative, but binom(j, k) is 0 there and the sign has no effect.
                const LD exact = binom(d, j) * binom(j, k) * (((j - k) % 2) ? -1 : 1);
                EXPECT_LE(std::fabs(a[j] - exact), std::fabs(exact) * 2 * d * kEps) << d << k << j;
            }
        }
}

// ---- tensor patches: both forms describe the same polynomial --------------------

TEST_F(Conversions, TensorPatchesEvaluateAlikeInEveryForm) {
    // Covers the constant, one variable alone in either direction, mixed degrees, and the pair 15
    // and 16 on either side of the limit where the binomial table of BScantbez ends.
    const int degrees[][2] = {{0, 0}, {3, 0}, {0, 4}, {1, 1}, {3, 5}, {7, 2}, {15, 16}, {20, 9}};
    const LD pts[][2] = {{-1, -1}, {1, 1}, {-0.3L, 0.7L}, {0.9L, -0.55L}, {0.1L, 0.2L}};
    for (const auto &dg : degrees) {
        const int du = dg[0], dv = dg[1];
        const size_t n = (size_t)(du + 1) * (dv + 1);
        // The seed depends on the shape, so different shapes do not reuse one sequence.
        const Vec can = random_coefficients(n, 17 + du * 31 + dv);
        Vec bez(n), bez_r(n), lgd(n), lgd_b(n), can_l(n);
        bs_long rc = RC_OK;
        BScantbez2(du, dv, can.data(), bez.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        BScantobez2(1, du, dv, can.data(), bez_r.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        BScantlgd2(du, dv, can.data(), lgd.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        // The input is the net computed above rather than the power form, so this result carries
        // the errors of two conversions and is still held to the same bound.
        BSbezlgd2(du, dv, bez.data(), lgd_b.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        // bound: power-form sums of |coefficients| times a factor for the
        // conditioning of the Bezier form over [-1, 1] (2^d)
        const double tol = 64 * kEps * sum_abs(can) * std::ldexp(1.0, du + dv);
        for (const auto &pt : pts) {
            // The original power form is the reference for all four results, so they are compared
            // with one value and not with each other.
            const LD ref = eval_power2(du, dv, can.data(), pt[0], pt[1]);
            EXPECT_NEAR((double)eval_bezier2(du, dv, bez.data(), pt[0], pt[1]), (double)ref, tol)
                << du << "," << dv;
            EXPECT_NEAR((double)eval_bezier2(du, dv, bez_r.data(), pt[0], pt[1]), (double)ref, tol);
            EXPECT_NEAR((double)eval_legendre2(du, dv, lgd.data(), pt[0], pt[1]), (double)ref, tol);
            EXPECT_NEAR((double)eval_legendre2(du, dv, lgd_b.data(), pt[0], pt[1]), (double)ref,
                        tol);
        }
    }
}

// ---- round trips for every degree -------------------------------------------------

// Bound of a round trip A then B of a vector a: |b| <= sum |a| after the
// first change, and the second amplifies rounding errors by at most the
// norm of the matrix it works through: the Bezier polygon over [0, 1] to
// power form has row sums C(d, j) 2^j <= 3^d; Legendre to power at most
// (1 + sqrt 2)^d (the sum of |coefficients| of P_n).  In total degree.
double round_trip_tol(int du, int dv, double growth, const Vec &a) {
    // The exponent is the total degree because the amplification of the u pass and that of the v
    // pass multiply in a tensor patch.
    return 16 * (du + dv + 2) * kEps * sum_abs(a) * std::pow(growth, du + dv);
}

TEST_F(Conversions, RoundTripsReturnTheInputAtEveryDegree) {
    for (int d = 0; d <= 63; ++d) {
        // Each degree is run along u alone, along v alone and as a true patch. At d = 63 the last
        // shape is (63, 21) with 64 * 22 = 1408 coefficients.
        const int shapes[][2] = {{d, 0}, {0, d}, {d, d / 3}};
        for (const auto &s : shapes) {
            const int du = s[0], dv = s[1];
            const size_t n = (size_t)(du + 1) * (dv + 1);
            const Vec a = random_coefficients(n, 1000 + d);
            Vec mid(n), back(n);
            bs_long rc = RC_OK;
            BScantbez2(du, dv, a.data(), mid.data(), &rc);
            BSbeztcan2(du, dv, mid.data(), back.data(), &rc);
            ASSERT_EQ(rc, RC_OK);
            // The growth factor 3 belongs to the way back through the Bezier form. The Legendre
            // trip below gets the smaller 1 + sqrt(2), about 2.41, and so a tighter bound at the
            // same degree.
            const double tb = round_trip_tol(du, dv, 3.0, a);
            for (size_t k = 0; k < n; ++k)
                ASSERT_NEAR(back[k], a[k], tb) << "Bezier " << du << "," << dv;
            BScantlgd2(du, dv, a.data(), mid.data(), &rc);
            BSlgdtcan2(du, dv, mid.data(), back.data(), &rc);
            ASSERT_EQ(rc, RC_OK);
            const double tl = round_trip_tol(du, dv, 1 + std::sqrt(2.0), a);
            for (size_t k = 0; k < n; ++k)
                ASSERT_NEAR(back[k], a[k], tl) << "Legendre " << du << "," << dv;
        }
        // the univariate pair on [0, 1]
        const Vec a = random_coefficients(d + 1, 77 + d);
        Vec b(d + 1), back(d + 1);
        bs_long rc = RC_OK;
        BScantbez(d, a.data(), b.data(), &rc);
        BSbeztocan(d, b.data(), back.data());
        // The same bound in a single variable: pow(3, d) takes the place of the total degree.
        const double t01 = 16 * (d + 1) * kEps * sum_abs(a) * std::pow(3.0, d);
        for (int k = 0; k <= d; ++k) ASSERT_NEAR(back[k], a[k], t01) << d;
    }
    // at low degree the round trips are close to exact
    const Vec a = random_coefficients(16, 5);
    // For degree (3, 3) the general bound would be 128 * kEps * 3^6, about 2e-11, times the sum of
    // the coefficients. A fixed 1e-14 is far stricter.
    Vec mid(16), back(16);
    bs_long rc = RC_OK;
    BScantbez2(3, 3, a.data(), mid.data(), &rc);
    BSbeztcan2(3, 3, mid.data(), back.data(), &rc);
    for (int k = 0; k < 16; ++k) EXPECT_NEAR(back[k], a[k], 1e-14);
}

// ---- in place and several patches -------------------------------------------------

TEST_F(Conversions, InPlaceCallsGiveTheSameResult) {
    const int du = 5, dv = 3, count = 3;
    const size_t n = (size_t)(du + 1) * (dv + 1);
    // Three patches in a row. Routines for a single patch read just the front part, as given by
    // len.
    const Vec in = random_coefficients(n * count, 99);
    using Fn = void (*)(const double *, double *, bs_long *);
    // The degrees written in the lambdas, the patch counts and len belong together: degree 20
    // needs 21 values, (5, 3) needs 6 * 4 = 24 per patch.
    struct Case {
        const char *what;
        Fn run;
        size_t len;
    } cases[] = {
        {"BScantbez", [](const double *a, double *b, bs_long *r) { BScantbez(20, a, b, r); }, 21},
        {"BScantbez2", [](const double *a, double *b, bs_long *r) { BScantbez2(5, 3, a, b, r); },
         n},
        {"BScantobez2",
         [](const double *a, double *b, bs_long *r) { BScantobez2(3, 5, 3, a, b, r); }, 3 * n},
        {"BSbeztcan2", [](const double *a, double *b, bs_long *r) { BSbeztcan2(5, 3, a, b, r); },
         n},
        {"BSbezcanptc",
         [](const double *a, double *b, bs_long *r) { BSbezcanptc(5, 3, 3, a, b, r); }, 3 * n},
        {"BScantlgd2", [](const double *a, double *b, bs_long *r) { BScantlgd2(5, 3, a, b, r); },
         n},
        {"BSlgdtcan2", [](const double *a, double *b, bs_long *r) { BSlgdtcan2(5, 3, a, b, r); },
         n},
        {"BSlgdtocan2",
         [](const double *a, double *b, bs_long *r) { BSlgdtocan2(3, 5, 3, a, b, r); }, 3 * n},
        {"BSbezlgd2", [](const double *a, double *b, bs_long *r) { BSbezlgd2(5, 3, a, b, r); }, n},
    };
    for (const Case &c : cases) {
        Vec separate(c.len), same(in.begin(), in.begin() + c.len);
        bs_long rc1 = -99, rc2 = -99;
        c.run(in.data(), separate.data(), &rc1);
        c.run(same.data(), same.data(), &rc2);
        EXPECT_EQ(rc1, RC_OK) << c.what;
        EXPECT_EQ(rc2, RC_OK) << c.what;
        // Compared byte by byte, so even a zero of the other sign would count as a difference.
        // In-place use must not change the arithmetic.
        EXPECT_EQ(std::memcmp(separate.data(), same.data(), c.len * sizeof(double)), 0) << c.what;
    }
    // the patches of a list are converted each on its own
    Vec list(3 * n), one(n);
    bs_long rc = RC_OK;
    // The list routine works with stored reciprocals and the single one does not, so the third
    // patch is compared within a tolerance. The Legendre pair below has to agree exactly.
    BScantobez2(3, du, dv, in.data(), list.data(), &rc);
    BScantbez2(du, dv, in.data() + 2 * n, one.data(), &rc);
    for (size_t k = 0; k < n; ++k) EXPECT_NEAR(list[2 * n + k], one[k], 1e-13);
    BSlgdtocan2(3, du, dv, in.data(), list.data(), &rc);
    BSlgdtcan2(du, dv, in.data() + n, one.data(), &rc);
    for (size_t k = 0; k < n; ++k) EXPECT_EQ(list[n + k], one[k]);
}

// ---- failures -------------------------------------------------------------------

TEST_F(Conversions, ScratchFailureReturnsNoScratchWithOneTrace) {
    struct Case {
        const char *name;
        void (*run)(const double *, double *, bs_long *);
        // Number of scratch requests made for the degrees in the lambda. The loop fails them one
        // after another, so a change in how a routine allocates has to be carried over here.
        bs_long allocations;
    } cases[] = {
        {"BScantbez2", [](const double *a, double *b, bs_long *r) { BScantbez2(3, 2, a, b, r); },
         3},
        {"BScantobez2",
         [](const double *a, double *b, bs_long *r) { BScantobez2(1, 3, 2, a, b, r); }, 1},
        {"BSbeztcan2", [](const double *a, double *b, bs_long *r) { BSbeztcan2(3, 2, a, b, r); },
         1},
        {"BSbezcanptc",
         [](const double *a, double *b, bs_long *r) { BSbezcanptc(3, 2, 1, a, b, r); }, 1},
        {"BScantlgd2", [](const double *a, double *b, bs_long *r) { BScantlgd2(3, 2, a, b, r); },
         1},
        {"BSlgdtcan2", [](const double *a, double *b, bs_long *r) { BSlgdtcan2(3, 2, a, b, r); },
         1},
        {"BSlgdtocan2",
         [](const double *a, double *b, bs_long *r) { BSlgdtocan2(1, 3, 2, a, b, r); }, 1},
        {"BSbezlgd2", [](const double *a, double *b, bs_long *r) { BSbezlgd2(3, 2, a, b, r); }, 1},
        {"BScantbez", [](const double *a, double *b, bs_long *r) { BScantbez(20, a, b, r); }, 1},
    };
    // 21 values suffice for both shapes in the table: degree 20 uses all of them and degree (3, 2)
    // uses 4 * 3 = 12.
    const Vec in = random_coefficients(21, 3);
    for (const Case &c : cases) {
        for (bs_long nth = 1; nth <= c.allocations; ++nth) {
            Vec out(21, 7.0);
            // The trace is emptied before each injected failure, so exactly one entry can be
            // demanded, naming the routine that was called.
            VStest_trace_clear();
            VStest_fail_nth_alloc(nth);
            bs_long rc = RC_OK;
            c.run(in.data(), out.data(), &rc);
            // Switched off before the checks, so a later allocation cannot be hit by the
            // injection.
            VStest_fail_nth_alloc(0);
            EXPECT_EQ(rc, RC_NO_SCRATCH) << c.name << " " << nth;
            ASSERT_EQ(VStest_trace_count(), 1) << c.name << " " << nth;
            EXPECT_EQ(VStest_trace_code(0), RC_NO_SCRATCH);
            EXPECT_STREQ(VStest_trace_name(0), c.name);
            EXPECT_EQ(VStest_live_scratch(), 0) << c.name;
        }
    }
    // BScantbez in place keeps its input when its binomial row is refused
    Vec same = in, copy = in;
    bs_long rc = RC_OK;
    VStest_fail_nth_alloc(1);
    BScantbez(20, same.data(), same.data(), &rc);
    VStest_fail_nth_alloc(0);
    EXPECT_EQ(rc, RC_NO_SCRATCH);
    EXPECT_EQ(same, copy);
    // a failure inside BScantbez is traced by it and by its caller
    VStest_trace_clear();
    // Degree 16 is the first for which BScantbez has to compute its binomial row in scratch
    // memory; with degree 15 the third request would not come from there. The patch has 17 * 2
    // coefficients.
    Vec big(17 * 2, 1.0), out(17 * 2);
    VStest_fail_nth_alloc(3); // middle patch, first pass rows, then the first binomial row
    BScantbez2(16, 1, big.data(), out.data(), &rc);
    VStest_fail_nth_alloc(0);
    EXPECT_EQ(rc, RC_NO_SCRATCH);
    ASSERT_EQ(VStest_trace_count(), 2);
    // The inner routine records its entry first and the caller adds its own when it sees the
    // failure, so the trace reads from the inside out.
    EXPECT_STREQ(VStest_trace_name(0), "BScantbez");
    EXPECT_STREQ(VStest_trace_name(1), "BScantbez2");
}

TEST_F(Conversions, UnsupportedDegreesAndBadArguments) {
    // the reciprocal table covers degree 63 and no more; the output stays untouched
    const size_t n64 = 65 * 2;
    Vec in(n64, 1.0), out(n64, 7.0);
    bs_long rc = RC_OK;
    BScantobez2(1, 63, 1, in.data(), out.data(), &rc);
    EXPECT_EQ(rc, RC_OK);
    // The accepted call has just filled out. Resetting it to 7 makes any write by the refused call
    // visible.
    std::fill(out.begin(), out.end(), 7.0);
    BScantobez2(1, 64, 1, in.data(), out.data(), &rc);
    EXPECT_EQ(rc, RC_UNSUPPORTED);
    for (double x : out) EXPECT_EQ(x, 7.0);
    // Each entry names the routine expected in the trace and its status. BSbeztcan2i is given one
    // array as source and target and must refuse it, while BSbeztcan2 accepts that. A negative
    // patch count has its own code, different from that of a negative degree.
    struct Case {
        const char *name;
        void (*run)(double *, double *, bs_long *);
        bs_long code;
    } cases[] = {
        {"BScantlgd2", [](double *a, double *b, bs_long *r) { BScantlgd2(64, 0, a, b, r); },
         RC_UNSUPPORTED},
        {"BSlgdtcan2", [](double *a, double *b, bs_long *r) { BSlgdtcan2(0, 64, a, b, r); },
         RC_UNSUPPORTED},
        {"BSlgdtocan2", [](double *a, double *b, bs_long *r) { BSlgdtocan2(1, 64, 0, a, b, r); },
         RC_UNSUPPORTED},
        {"BSbezlgd2", [](double *a, double *b, bs_long *r) { BSbezlgd2(64, 1, a, b, r); },
         RC_UNSUPPORTED},
        {"BScantbez", [](double *a, double *b, bs_long *r) { BScantbez(-1, a, b, r); }, RC_INVALID},
        {"BScantbez2", [](double *a, double *, bs_long *r) { BScantbez2(2, 2, a, nullptr, r); },
         RC_INVALID},
        {"BSbeztcan2i", [](double *a, double *, bs_long *r) { BSbeztcan2i(2, 1, a, a, r); },
         RC_INVALID},
        {"BSbeztcan2i", [](double *a, double *b, bs_long *r) { BSbeztcan2i(2, -1, a, b, r); },
         RC_NEGATIVE_COUNT},
        {"BSbezcanptc", [](double *a, double *b, bs_long *r) { BSbezcanptc(2, 2, -1, a, b, r); },
         RC_NEGATIVE_COUNT},
        {"BSbeztcan2", [](double *a, double *b, bs_long *r) { BSbeztcan2(-3, 2, a, b, r); },
         RC_INVALID},
    };
    for (const Case &c : cases) {
        VStest_trace_clear();
        // Refilled before each case, so a write is blamed on the routine that made it.
        std::fill(out.begin(), out.end(), 7.0);
        c.run(in.data(), out.data(), &rc);
        EXPECT_EQ(rc, c.code) << c.name;
        ASSERT_EQ(VStest_trace_count(), 1) << c.name;
        EXPECT_STREQ(VStest_trace_name(0), c.name);
        for (double x : out) EXPECT_EQ(x, 7.0) << c.name;
    }
    // routines without a status word leave their output alone
    BSlgdtcanp(64, in.data(), out.data());
    BScantlgd2i(64, 0, in.data(), out.data(), in.data());
    BScastibez(-1, in.data(), out.data());
    for (double x : out) EXPECT_EQ(x, 7.0);
    // zero patches: nothing written, success
    BSbezcanptc(2, 2, 0, in.data(), out.data(), &rc);
    // A count of 0 is valid, in contrast to -1 above, which reports RC_NEGATIVE_COUNT.
    EXPECT_EQ(rc, RC_OK);
    EXPECT_EQ(out[0], 7.0);
}

} // namespace
