// Roots, Simpson integration and its inverse, generalised inverse: checked
// against known roots, exact integrals and the Penrose conditions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"

namespace {

// Horner's scheme with the highest power first, the order in which the coefficients are also
// passed to MArootpoly. For {1, 0, -1} at x = 2 the value goes 1, 2, 3.
double poly(const std::vector<double> &c, double x) {
    double v = 0;
    for (double a : c) v = v * x + a;
    return v;
}

// The count and the list include the roots that were handed in, not just the ones found by the
// call.
struct Roots {
    bs_long rc = 0;
    bs_short ok = 0;
    bs_short count = 0;
    std::vector<double> roots;
};

// Known roots go to the front of the buffer and their number into count, which the call reads and
// then updates. The wanted number is for further roots: one listed and one wanted can give a count
// of 2.
Roots find_roots(const std::vector<double> &c, bs_short wanted, std::vector<double> start = {},
                 double tol0 = 1e-12, double tol1 = 0.0) {
    Roots r;
    // The degree follows from the length of the list alone, so {0, 2, -1} is passed as degree 2
    // although its leading coefficient is zero.
    const bs_short degree = static_cast<bs_short>(c.size() - 1);
    std::vector<double> buf(32, 0.0);
    for (size_t i = 0; i < start.size(); ++i) buf[i] = start[i];
    r.count = static_cast<bs_short>(start.size());
    const bs_short use = 0, maxit = 200;
    const double tol[2] = {tol0, tol1};
    r.ok = MArootpoly(&r.rc, &degree, c.data(), &r.count, &wanted, &use, buf.data(), &maxit, tol);
    r.roots.assign(buf.begin(), buf.begin() + r.count);
    return r;
}

TEST(MArootpoly, FindsKnownRoots) {
    struct Case {
        const char *what;
        std::vector<double> coef;
        bs_short wanted;
        std::vector<double> expected; // as a set
    };
    const Case cases[] = {
        {"x^2 - 1", {1, 0, -1}, 2, {-1, 1}},
        {"three real roots (x-1)(x-2)(x-3)", {1, -6, 11, -6}, 3, {1, 2, 3}},
        {"x^3 - x: zero root first", {1, 0, -1, 0}, 3, {-1, 0, 1}},
        {"quartic (x^2-4)(x^2-9)", {1, 0, -13, 0, 36}, 4, {-3, -2, 2, 3}},
        {"leading zero 0 x^2 + 2x - 1", {0, 2, -1}, 1, {0.5}},
    };
    for (const Case &c : cases) {
        const Roots r = find_roots(c.coef, c.wanted);
        EXPECT_EQ(r.rc, MA_SUCCESS) << c.what;
        EXPECT_TRUE(r.ok) << c.what;
        // This has to be an ASSERT: the loop below runs over the roots found and indexes the
        // expected list with the same i.
        ASSERT_EQ(r.count, static_cast<bs_short>(c.expected.size())) << c.what;
        std::vector<double> got = r.roots;
        std::sort(got.begin(), got.end());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-9) << c.what;
    }
    // the first root of x^2 - 1 comes from the start 0.0 and is 1
    const Roots r = find_roots({1, 0, -1}, 2);
    EXPECT_NEAR(r.roots[0], 1.0, 1e-12);
    EXPECT_NEAR(r.roots[1], -1.0, 1e-12);
    const Roots z = find_roots({1, 0, -1, 0}, 3);
    // Exact equality is intended: the constant term is zero, and the root must come back as 0.0
    // itself, ahead of the other two.
    EXPECT_EQ(z.roots[0], 0.0);
}

TEST(MArootpoly, DoubleRootAndDeflationByListedRoots) {
    // (x - 2)^2 (x + 1): the double root converges only linearly; the value
    // test accepts it
    const Roots d = find_roots({1, -3, 0, 4}, 3, {}, 1e-12, 1e-20);
    // At least 2 is enough, because the second copy of the double root need not be reported.
    ASSERT_GE(d.count, 2);
    // With an error e near x = 2 the polynomial is about 3 e^2, so even e = 1e-6 leaves only
    // 3e-12. A small value thus says little about the root's accuracy, which is why the root 2 is
    // compared to 1e-6 below and the simple root -1 to 1e-9.
    for (double x : d.roots) EXPECT_NEAR(poly({1, -3, 0, 4}, x), 0.0, 1e-10);
    EXPECT_TRUE(std::any_of(d.roots.begin(), d.roots.end(),
                            [](double x) { return std::fabs(x + 1) < 1e-9; }));
    EXPECT_TRUE(std::any_of(d.roots.begin(), d.roots.end(),
                            [](double x) { return std::fabs(x - 2) < 1e-6; }));
    // a root already in the list is deflated away: only -1 remains
    const Roots e = find_roots({1, 0, -1}, 1, {1.0});
    EXPECT_EQ(e.rc, MA_SUCCESS);
    ASSERT_EQ(e.count, 2);
    EXPECT_NEAR(e.roots[1], -1.0, 1e-12);
}

TEST(MArootpoly, StatusAndTrace) {
    // The trace outlives a single test, so it is cleared before its entries are counted.
    VStest_trace_clear();
    const Roots zero = find_roots({0, 0, 0}, 2);
    EXPECT_EQ(zero.rc, MA_LIMITED);
    EXPECT_TRUE(zero.ok);
    EXPECT_EQ(zero.count, 0);
    const Roots none = find_roots({1, 0, 1}, 2); // x^2 + 1: nothing real
    EXPECT_EQ(none.rc, MA_LIMITED);
    EXPECT_TRUE(none.ok);
    EXPECT_EQ(VStest_trace_count(), 0); // success class never traces
    // With both tolerances zero the call is refused, although the polynomial is the one solved in
    // the first test.
    const Roots bad = find_roots({1, 0, -1}, 2, {}, 0.0, 0.0);
    EXPECT_EQ(bad.rc, MA_FAILURE);
    EXPECT_FALSE(bad.ok);
    ASSERT_EQ(VStest_trace_count(), 1);
    // The traced name has no final y, unlike the function's own name, and the comparison is exact.
    EXPECT_STREQ(VStest_trace_name(0), "MArootpol");
    EXPECT_EQ(VStest_trace_code(0), MA_FAILURE);
}

struct Integrand {
    int power = 0;          // t^power, or sin when negative
    std::vector<double> at; // where it was called
    // Counted from zero against the calls recorded so far: 3 lets three calls succeed and fails
    // the fourth. The default -1 matches no size, so the callback never fails.
    int fail_at = -1;       // call number that returns FALSE
    double scale = 1.0;
};

// A refused call is not recorded, so the size stays at fail_at and any later call would fail as
// well.
bs_short integrand(void *user, double *t, double *value) {
    Integrand *f = static_cast<Integrand *>(user);
    if (static_cast<int>(f->at.size()) == f->fail_at) return FALSE;
    f->at.push_back(*t);
    *value = f->scale * (f->power < 0 ? std::sin(*t) : std::pow(*t, f->power));
    return TRUE;
}

// Simpson's rule integrates polynomials up to degree 3 without error, so the powers 0 to 3 need
// only a rounding tolerance even with a single panel. The sine has a true error and is held to the
// theoretical bound instead.
TEST(MAintegration, ExactForCubicsAndWithinTheBoundForSine) {
    struct Case {
        int power;
        double a, b;
        bs_long n;
    };
    const Case cases[] = {{0, 0, 1, 1}, {1, -1, 2, 1}, {2, 0, 1, 1}, {3, -1, 2, 3}, {3, 0.5, 4, 7}};
    for (const Case &c : cases) {
        Integrand f;
        f.power = c.power;
        bs_long rc = 0;
        double s = 0;
        ASSERT_TRUE(MAintegration(&rc, &c.a, &c.b, &c.n, integrand, &f, &s));
        const double exact =
            (std::pow(c.b, c.power + 1) - std::pow(c.a, c.power + 1)) / (c.power + 1);
        EXPECT_NEAR(s, exact, 1e-14 * (1 + std::fabs(exact))) << c.power;
        // Each panel is sampled at its ends and its middle, and neighbours share an end: 3 panels
        // take 7 calls, not 9.
        EXPECT_EQ(f.at.size(), static_cast<size_t>(2 * c.n + 1));
        EXPECT_EQ(f.at.front(), c.a);
        // Compared exactly, so the last sample must be b itself and not a sum of steps that has
        // drifted from it.
        EXPECT_EQ(f.at.back(), c.b);
    }
    Integrand f;
    f.power = -1;
    const double a = 0, b = M_PI;
    const bs_long n = 10;
    bs_long rc = 0;
    double s = 0;
    ASSERT_TRUE(MAintegration(&rc, &a, &b, &n, integrand, &f, &s));
    // The bound is (b - a) / 2880 * h^4 times the largest fourth derivative, which is 1 for the
    // sine. With ten panels it comes to about 1.06e-5. The error must also be above zero, since
    // the rule is not exact here.
    const double h = M_PI / n, bound = (b - a) / 2880 * std::pow(h, 4);
    EXPECT_LE(std::fabs(s - 2.0), bound);
    EXPECT_GT(std::fabs(s - 2.0), 0.0);
}

TEST(MAintegration, BadArgumentsAndFailingCallback) {
    VStest_trace_clear();
    Integrand f;
    bs_long rc = 0;
    double s = 5, a = 0, b = 1;
    const bs_long zero = 0, two = 2;
    EXPECT_FALSE(MAintegration(&rc, &a, &b, &zero, integrand, &f, &s));
    EXPECT_EQ(rc, MA_OUT_OF_RANGE);
    // The limits are swapped on purpose: an interval that runs backwards is refused, not
    // integrated with a negative sign.
    EXPECT_FALSE(MAintegration(&rc, &b, &a, &two, integrand, &f, &s));
    EXPECT_EQ(rc, MA_OUT_OF_RANGE);
    // Two panels need five calls, so a failure after three successes falls in the middle of the
    // integration.
    f.fail_at = 3;
    EXPECT_FALSE(MAintegration(&rc, &a, &b, &two, integrand, &f, &s));
    EXPECT_EQ(rc, MA_FAILURE);
    ASSERT_EQ(VStest_trace_count(), 3);
    EXPECT_STREQ(VStest_trace_name(2), "MAintegration");
}

TEST(MAinvintegration, ReturnsTheUpperLimitOfKnownIntegrals) {
    struct Case {
        int power;
        double a, b;
        bs_long n;
        double target;
        double x;
        double tol;
    };
    // A linear integrand has a quadratic integral, which the quadratic fitted in a panel
    // reproduces, so rounding is the only error. For t^2 the integral is a cubic; with 50 panels
    // the result near 0.669 is only good to about 1e-4, hence the looser last tolerance.
    const Case cases[] = {
        {0, 0, 2, 2, 1.5, 1.5, 1e-15},
        {1, 0, 2, 4, 0.5, 1.0, 1e-14},            // linear integrand: exact
        {1, 1, 3, 3, 1.5, 2.0, 1e-14},            // (x^2 - 1) / 2 = 1.5
        {2, 0, 1, 50, 0.1, std::cbrt(0.3), 1e-4}, // x^3 / 3 = 0.1
    };
    for (const Case &c : cases) {
        Integrand f;
        f.power = c.power;
        bs_long rc = 0;
        double x = -1;
        ASSERT_TRUE(MAinvintegration(&rc, &c.a, &c.b, &c.n, integrand, &f, &c.target, &x));
        EXPECT_EQ(rc, MA_SUCCESS);
        EXPECT_NEAR(x, c.x, c.tol) << c.power << " " << c.target;
    }
}

TEST(MAinvintegration, TargetBeyondTheIntegralAndVanishingPanel) {
    VStest_trace_clear();
    Integrand f;
    const double a = 0, b = 2, big = 3;
    const bs_long n = 2;
    bs_long rc = 0;
    double x = 0;
    // The default integrand is the constant 1, so the integral over [0, 2] is 2 and a target of 3
    // is out of reach. On this failure x carries the integral that was reached, not an abscissa.
    EXPECT_FALSE(MAinvintegration(&rc, &a, &b, &n, integrand, &f, &big, &x));
    EXPECT_EQ(rc, MA_NOT_REACHED);
    EXPECT_DOUBLE_EQ(x, 2.0); // the whole integral
    ASSERT_EQ(VStest_trace_count(), 1);
    EXPECT_STREQ(VStest_trace_name(0), "MAinvintegration");
    // a vanishing integrand and target 0: reached at a; the panel's
    // quadratic has only zero coefficients, which is no failure
    VStest_trace_clear();
    Integrand g;
    g.scale = 0.0;
    const double zero = 0;
    EXPECT_TRUE(MAinvintegration(&rc, &a, &b, &n, integrand, &g, &zero, &x));
    EXPECT_EQ(rc, MA_SUCCESS);
    EXPECT_NEAR(x, 0.0, 1e-15);
    EXPECT_EQ(VStest_trace_count(), 0);
}

using Mat = std::vector<double>;

// Row-major product of an m x n and an n x k matrix. The result must start at zero because the
// inner loop adds to it.
Mat mul(const Mat &a, const Mat &b, int m, int n, int k) {
    Mat c(m * k, 0.0);
    for (int i = 0; i < m; ++i)
        for (int p = 0; p < n; ++p)
            for (int j = 0; j < k; ++j) c[i * k + j] += a[i * n + p] * b[p * k + j];
    return c;
}

void expect_symmetric(const Mat &s, int d, const char *what) {
    for (int i = 0; i < d; ++i)
        for (int j = 0; j < d; ++j) EXPECT_NEAR(s[i * d + j], s[j * d + i], 1e-10) << what;
}

void expect_near(const Mat &a, const Mat &b, const char *what) {
    // An ASSERT leaves only this helper, so the comparison below never indexes past the shorter
    // matrix while the calling test goes on.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-10) << what << " @" << i;
}

// The four Penrose conditions hold for exactly one matrix, so checking them proves the result
// without a table of expected inverses, for singular and non-square input too.
TEST(MAginvmx, SatisfiesThePenroseConditions) {
    struct Case {
        const char *what;
        int m, n;
        Mat a;
    };
    const Case cases[] = {
        {"invertible 2x2", 2, 2, {4, 7, 2, 6}},
        {"row (1, 1)", 1, 2, {1, 1}},
        {"3x2 full column rank", 3, 2, {1, 0, 0, 1, 0, 0}},
        {"singular 3x3 of rank 2", 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"2x4 of rank 1", 2, 4, {1, 2, 3, 4, 2, 4, 6, 8}},
        {"4x5 of rank 2 (scratch)", 4, 5, {1, 0, 2, 1, 3, 0, 1,  1, 0, 2,
                                           1, 1, 3, 1, 5, 2, -1, 3, 2, 4}},
        {"zero 2x3", 2, 3, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        bs_long rc = 0;
        const bs_short m = c.m, n = c.n;
        // The inverse is n x m, the same number of entries as A. Filling it with 99 exposes any
        // entry left unwritten, above all for the zero matrix, whose inverse is all zeros.
        Mat x(c.m * c.n, 99.0);
        ASSERT_TRUE(MAginvmx(&rc, &m, &n, c.a.data(), x.data())) << c.what;
        EXPECT_EQ(rc, MA_SUCCESS);
        // A X is m x m and X A is n x n: for the 2x4 case they are 2x2 and 4x4.
        const Mat ax = mul(c.a, x, c.m, c.n, c.m), xa = mul(x, c.a, c.n, c.m, c.n);
        expect_near(mul(ax, c.a, c.m, c.m, c.n), c.a, c.what); // A X A = A
        expect_near(mul(xa, x, c.n, c.n, c.m), x, c.what);     // X A X = X
        expect_symmetric(ax, c.m, c.what);
        expect_symmetric(xa, c.n, c.what);
    }
    const bs_short one = 1, two = 2;
    const double row[2] = {1, 1};
    double x[2];
    bs_long rc = 0;
    ASSERT_TRUE(MAginvmx(&rc, &one, &two, row, x));
    // For a single row the inverse is the transpose divided by the sum of squares, here (1, 1) /
    // 2.
    EXPECT_NEAR(x[0], 0.5, 1e-15);
    EXPECT_NEAR(x[1], 0.5, 1e-15);
    EXPECT_EQ(VStest_live_scratch(), 0);
}

TEST(MAginvmx, ScratchFailureIsNoMemoryAndNothingTraces) {
    VStest_trace_clear();
    // 4x5 is the size marked as using scratch in the table above; the armed failure needs a call
    // that really allocates.
    const bs_short m = 4, n = 5;
    Mat a(20);
    for (int i = 0; i < 20; ++i) a[i] = std::sin(i + 1.0);
    Mat x(20);
    bs_long rc = 0;
    VStest_fail_nth_alloc(1);
    EXPECT_FALSE(MAginvmx(&rc, &m, &n, a.data(), x.data()));
    EXPECT_EQ(rc, MA_NO_MEMORY);
    // Disarmed at once, so that no later allocation meets the failure.
    VStest_fail_nth_alloc(0);
    EXPECT_EQ(VStest_live_scratch(), 0);
    // Unlike the failures of MArootpoly and MAintegration above, running out of memory leaves no
    // trace entry.
    EXPECT_EQ(VStest_trace_count(), 0);
}

TEST(MAscamx, ScalesRowsAndSetsTheLastEntry) {
    double id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const double scale[4] = {2, 3, 4, 1};
    double out[16];
    bs_long rc = 0;
    ASSERT_TRUE(MAscamx(&rc, id, scale, out));
    const double expect[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(out[i], expect[i]);
    double m[16] = {1, 2, 3, 10, 4, 5, 6, 11, 7, 8, 9, 12, 13, 14, 15, 16};
    const double s2[4] = {2, -1, 0.5, 7};
    ASSERT_TRUE(MAscamx(&rc, m, s2, m)); // in place
    // Row i has its first three entries multiplied by scale[i], while the last column (10, 11, 12)
    // and the bottom row (13, 14, 15) stay as they are. The corner is replaced by scale[3], not
    // multiplied: 16 becomes 7. All these products are exact in binary, so equality can be tested.
    const double e2[16] = {2, 4, 6, 10, -4, -5, -6, 11, 3.5, 4, 4.5, 12, 13, 14, 15, 7};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], e2[i]);
}

} // namespace
