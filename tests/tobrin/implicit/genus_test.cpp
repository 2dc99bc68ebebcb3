// Genus test of curves A(u) + B(u) v + C(u) v^2 = 0 against curves whose
// discriminant is known in factored form.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_series.h"
#include "outside/varsell/vs_testing.h"
#include "tobrin/implicit/conic_genus_branches.h"

namespace {

using Poly = std::vector<double>; // power basis, constant first

Poly mul(const Poly &a, const Poly &b) {
    Poly r(a.size() + b.size() - 1, 0.0);
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j) r[i + j] += a[i] * b[j];
    return r;
}
Poly scaled(Poly p, double s) {
    for (double &x : p) x *= s;
    return p;
}
Poly padded(Poly p, size_t n) {
    p.resize(n, 0.0);
    return p;
}
double at(const Poly &p, double x) {
    double v;
    BShorncan((bs_long)p.size() - 1, p.data(), x, &v);
    return v;
}

struct Result {
    bs_long rc, genus, fd, r;
    Poly q, s;
};

Result run(bs_long a, const Poly &A, const Poly &B, const Poly &C, double tol) {
    Result res{};
    res.q.assign(a + 1, -99.0);
    res.s.assign(2 * a + 1, -99.0);
    res.genus = res.fd = res.r = -99;
    Poly Ap = padded(A, a + 1), Bp = padded(B, a + 1), Cp = padded(C, a + 1);
    BSgenusalg2(a, Ap.data(), Bp.data(), Cp.data(), tol, &res.genus, &res.fd, res.q.data(), &res.r,
                res.s.data(), &res.rc);
    return res;
}

TEST(GenusTest, CurvesOfKnownDiscriminant) {
    // D = B^2 - 4AC is built from its factors: A = -D / 4 with B = 0, C = 1
    // unless the case says otherwise.
    const Poly quartic = mul({2, 0, -1}, {0.5, 0.3, 1}); // square-free, no root at 0
    const Poly sextic = mul(quartic, {0.7, -0.2, 1});
    struct Case {
        const char *name;
        Poly D;
        bs_long genus, fd;
        Poly q; // expected factor (power basis), empty: not checked
        Poly W; // expected residual, empty: D itself
    } cases[] = {
        {"square-free quartic", quartic, 1, 0, {1}, {}},
        {"square-free sextic", sextic, 2, 0, {1}, {}},
        {"quadratic", {0.5, 0.1, -1}, 0, 0, {1}, {}},
        {"double root at 0.7",
         mul(mul({1, -1 / 0.7}, {1, -1 / 0.7}), quartic),
         1,
         1,
         {1, -1 / 0.7},
         quartic},
        {"double root at 0", mul({0, 0, 1}, quartic), 1, 1, {0, 1}, quartic},
        {"double conjugate pair",
         mul(mul({1, 0.4, 0.5}, {1, 0.4, 0.5}), {2, 1, -1}),
         0,
         2,
         {1, 0.4, 0.5},
         {2, 1, -1}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const bs_long a = (bs_long)k.D.size() - 1; // rows of degree deg D (C = 1)
        const Result res = run(a, scaled(k.D, -0.25), {0}, {1}, 1e-9);
        ASSERT_EQ(res.rc, RC_OK);
        EXPECT_EQ(res.genus, k.genus);
        EXPECT_EQ(res.fd, k.fd);
        for (size_t i = 0; i < k.q.size(); ++i) EXPECT_NEAR(res.q[i], k.q[i], 1e-7) << i;
        for (size_t i = k.q.size(); i <= (size_t)a; ++i) EXPECT_NEAR(res.q[i], 0.0, 1e-7) << i;
        if (k.fd == 0) { // s holds D itself, degree 2a
            EXPECT_EQ(res.r, 2 * a);
            for (size_t i = 0; i < k.D.size(); ++i) EXPECT_NEAR(res.s[i], k.D[i], 1e-12);
        } else {
            EXPECT_EQ(res.r, (bs_long)k.W.size() - 1);
            // The residual times q^2 is D again.
            for (double x : {-0.9, -0.3, 0.2, 0.8}) {
                const double qx = at(res.q, x);
                Poly s(res.s.begin(), res.s.begin() + res.r + 1);
                EXPECT_NEAR(at(s, x) * qx * qx, at(k.D, x), 1e-7) << x;
            }
        }
    }
}

TEST(GenusTest, SquaresAndConstants) {
    // A = -1, B = 0, C = 1, a = 0: D = 4, a square: q = 2.
    Result res = run(0, {-1}, {0}, {1}, 1e-10);
    ASSERT_EQ(res.rc, RC_OK);
    EXPECT_EQ(res.genus, -1);
    EXPECT_EQ(res.fd, 0);
    EXPECT_EQ(res.r, 0);
    EXPECT_NEAR(res.q[0], 2.0, 1e-12);
    EXPECT_EQ(res.s[0], 1.0);

    // Two rational pieces: v^2 = (1 + u)^2 gives q = 1 + u.
    res = run(2, {-1, -2, -1}, {0}, {1}, 1e-10);
    ASSERT_EQ(res.rc, RC_OK);
    EXPECT_EQ(res.genus, -1);
    EXPECT_EQ(res.fd, 1);
    EXPECT_NEAR(res.q[0], 2.0, 1e-9);
    EXPECT_NEAR(res.q[1], 2.0, 1e-9);
    EXPECT_NEAR(res.q[2], 0.0, 1e-9);

    // D = -(u - 0.3)^2 skips the square test; the factor removal leaves
    // the negative constant.
    res = run(2, {0.09 / 4, -0.6 / 4, 0.25}, {0}, {1}, 1e-10);
    ASSERT_EQ(res.rc, RC_OK);
    EXPECT_EQ(res.genus, -1);
    EXPECT_EQ(res.r, 0);
    EXPECT_NEAR(res.s[0] * at(res.q, 0.8) * at(res.q, 0.8), -(0.5 * 0.5), 1e-9);
}

TEST(GenusTest, GeneralRowsAndFailures) {
    // A = u^2 - 0.5, B = u, C = u^2 + 1: D = -4u^4 - u^2 + 2, genus 1.
    Result res = run(2, {-0.5, 0, 1}, {0, 1}, {1, 0, 1}, 1e-10);
    ASSERT_EQ(res.rc, RC_OK);
    EXPECT_EQ(res.genus, 1);
    EXPECT_EQ(res.fd, 0);
    EXPECT_EQ(res.r, 4);
    const double D[5] = {2, 0, -1, 0, -4};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(res.s[i], D[i], 1e-14);

    // C = 0: not quadratic in v.
    VStest_trace_clear();
    res = run(2, {1, 0, 1}, {0, 1}, {0}, 1e-10);
    EXPECT_EQ(res.rc, RC_IMPRECISE);
    ASSERT_GE(VStest_trace_count(), 1);
    EXPECT_STREQ(VStest_trace_name(VStest_trace_count() - 1), "BSgenusalg2");

    // Lacking scratch, and bad arguments.
    VStest_fail_nth_alloc(1);
    res = run(2, {-0.5, 0, 1}, {0, 1}, {1, 0, 1}, 1e-10);
    VStest_fail_nth_alloc(0);
    EXPECT_EQ(res.rc, RC_NO_SCRATCH);
    bs_long g, fd, r, rc;
    double q[3], s[5];
    BSgenusalg2(2, nullptr, q, q, 1e-10, &g, &fd, q, &r, s, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_EQ(VStest_live_scratch(), 0);
}

} // namespace
