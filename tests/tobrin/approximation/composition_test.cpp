// Composition of parameter-plane curves with power-form patches and the
// rational fit with prescribed poles, checked against direct evaluation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_gauss.h"
#include "outside/varsell/vs_series.h"
#include "outside/varsell/vs_testing.h"
#include "tobrin/approximation/patch_composition.h"
#include "tobrin/approximation/rational_implicit_fits.h"
#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/evaluation.h"
#include "tobrin/implicit/conic_genus_branches.h"
#include "tests/support/leak_check.hpp"

namespace {

// Value of a Bezier polygon over [-1, 1] at s (de Casteljau).
double bezier11(const double *b, int d, double s) {
    // The recurrence runs in place on a copy, so the caller's poles stay intact. Ascending i is
    // required: w[i + 1] has to hold the value of the previous round when w[i] is replaced. For d
    // = 0 the loops do nothing and the single pole is returned.
    std::vector<double> w(b, b + d + 1);
    // Maps s in [-1, 1] to the Bezier parameter in [0, 1]: s = -1 gives the first pole, s = 1 the
    // last.
    const double t = 0.5 * (s + 1);
    for (int r = 1; r <= d; ++r)
        for (int i = 0; i + r <= d; ++i) w[i] = (1 - t) * w[i] + t * w[i + 1];
    return w[0];
}

// Reference value of one coordinate of a patch. Rows lie one after another with (du + 1)(dv + 1)
// coefficients each, so for du = 3, dv = 2 row 2 starts at index 24. A rational patch keeps its
// weight as row 3, and the division is left to the caller.
double patch_row(const std::vector<double> &p, int du, int dv, int row, double u, double v) {
    double val = 0;
    BShorn2(du, dv, p.data() + row * (du + 1) * (dv + 1), u, v, &val);
    return val;
}

// Counts by name rather than in total, so trace entries left by other routines during the same
// call don't disturb the result.
int count_of_name(const char *name) {
    int k = 0;
    for (bs_long i = 0; i < VStest_trace_count(); ++i)
        if (std::string(VStest_trace_name(i)) == name) ++k;
    return k;
}

class Composition : public testsupport::LeakCheck {};

// x = u, y = v, z = u v (power coefficients, index j (du + 1) + i).
const std::vector<double> kBilinear = {0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A bicubic-by-quadratic patch of three rows.
std::vector<double> bicubic() {
    std::vector<double> p(3 * 4 * 3);
    // Deterministic coefficients without symmetry or zeros, so swapped indices or rows would show
    // up in the comparisons.
    for (size_t k = 0; k < p.size(); ++k) p[k] = std::sin(1.7 * k + 0.3) / (1 + k % 5);
    return p;
}

TEST_F(Composition, IsoLinesOfABilinearPatch) {
    // A line is {u0, u1, v0, v1}, meaning u = u0 + u1 s and v = v0 + v1 s. The second one would
    // only cover v from -0.1 to 0.5, yet the same end points are expected from both: with u fixed,
    // the result is the full iso-line over v in [-1, 1].
    const double lines[][4] = {{0.5, 0, 0, 1}, {0.5, 0, 0.2, 0.3}};
    for (const auto &line : lines) {
        // Values that no successful call returns, so an output left unwritten fails the checks
        // below.
        bs_long rc = -99, degree = -5;
        double bez[9];
        BSextd1pcv(line, 1, 1, 3, kBilinear.data(), 1e-12, &degree, bez, &rc);
        ASSERT_EQ(rc, RC_OK);
        // Has to stop the test on failure, because the indexing by 2 r below assumes two poles per
        // row.
        ASSERT_EQ(degree, 1);
        // Ends of S(0.5, v) at v = -1 and v = 1; the last coordinate is u v, hence -0.5 and 0.5.
        const double from[3] = {0.5, -1, -0.5}, to[3] = {0.5, 1, 0.5};
        for (int r = 0; r < 3; ++r) {
            EXPECT_NEAR(bez[2 * r], from[r], 1e-15);
            EXPECT_NEAR(bez[2 * r + 1], to[r], 1e-15);
        }
    }
    // v fixed: the whole line S(u, -0.4), u in [-1, 1].
    const double vline[4] = {0.1, 0.7, -0.4, 0};
    bs_long rc = -99, degree = -5;
    double bez[9];
    BSextd1pcv(vline, 1, 1, 3, kBilinear.data(), 1e-12, &degree, bez, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_EQ(degree, 1);
    // At v = -0.4 the product u v runs from 0.4 down to -0.4. The given line alone would only span
    // u from -0.6 to 0.8.
    const double from[3] = {-1, -0.4, 0.4}, to[3] = {1, -0.4, -0.4};
    for (int r = 0; r < 3; ++r) {
        EXPECT_NEAR(bez[2 * r], from[r], 1e-15);
        EXPECT_NEAR(bez[2 * r + 1], to[r], 1e-15);
    }
}

TEST_F(Composition, GeneralLineLiesOnThePatch) {
    const std::vector<double> p = bicubic();
    const int du = 3, dv = 2;
    const double line[4] = {0.2, -0.6, -0.1, 0.8};
    // With ndim = 2 only the first two rows of the same patch are composed.
    for (int ndim : {2, 3}) {
        bs_long rc = -99, degree = -5;
        std::vector<double> bez((du + dv + 1) * ndim);
        BSextd1pcv(line, du, dv, ndim, p.data(), 1e-14, &degree, bez.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        // Substituting two linear functions into u^3 v^2 gives degree 5 in s, and generic
        // coefficients leave nothing to reduce. The rows of bez are then degree + 1 = 6 apart.
        EXPECT_EQ(degree, du + dv);
        for (int q = 0; q <= 20; ++q) {
            const double s = -1 + q / 10.0, u = line[0] + line[1] * s, v = line[2] + line[3] * s;
            for (int r = 0; r < ndim; ++r)
                EXPECT_NEAR(bezier11(bez.data() + r * (degree + 1), degree, s),
                            patch_row(p, du, dv, r, u, v), 1e-12)
                    << ndim << " " << r << " " << s;
        }
    }
}

TEST_F(Composition, ConstantCompositionsKeepDegreeOne) {
    // Constant rows (3, -2, 7), and patches of degree 0 in both directions.
    std::vector<double> p(3 * 4, 0.0);
    // Constant terms of three rows of four coefficients, all others being zero. For degree 0 each
    // row is one coefficient, so q is just the three values.
    p[0] = 3, p[4] = -2, p[8] = 7;
    const double line[4] = {0.3, 0.5, -0.2, 0.4};
    const double value[3] = {3, -2, 7};
    for (int deg : {1, 0}) {
        std::vector<double> q = deg ? p : std::vector<double>{3, -2, 7};
        bs_long rc = -99, degree = -5;
        double bez[9] = {};
        BSextd1pcv(line, deg, deg, 3, q.data(), 1e-9, &degree, bez, &rc);
        ASSERT_EQ(rc, RC_OK);
        // A constant still comes back as a line with two equal poles per row, not as degree 0.
        ASSERT_EQ(degree, 1);
        for (int r = 0; r < 3; ++r) {
            EXPECT_NEAR(bez[2 * r], value[r], 1e-15);
            EXPECT_NEAR(bez[2 * r + 1], value[r], 1e-15);
        }
    }
}

TEST_F(Composition, LegendreCurvesOnPatches) {
    const std::vector<double> p = bicubic();
    const int du = 3, dv = 2;
    // Weight row of the rational patch: 1.5 + 0.2 u^2 - 0.1 v (power form).
    std::vector<double> pr = p;
    // Index 4 j + i belongs to u^i v^j: entry 0 is the constant, entry 2 is u^2 and entry 4 is v.
    const std::vector<double> wrow = {1.5, 0, 0.2, 0, -0.1, 0, 0, 0, 0, 0, 0, 0};
    pr.insert(pr.end(), wrow.begin(), wrow.end());
    struct Case {
        bs_long rational;
        std::vector<double> uv; // degree 2 rows
        bs_long patch_rational;
        double tol, err;
    } cases[] = {
        // Straight line: the composition is a polynomial of degree 5.
        {0, {0.3, 0.5, 0, -0.2, 0.7, 0}, 0, 1e-13, 1e-12},
        // Parabola in the plane, rational patch.
        {0, {0.1, 0.4, 0.3, -0.3, 0.6, 0}, 1, 1e-11, 1e-9},
        // u divided by a weight row, then both divided.
        {1, {0.2, 0.5, 0.1, -0.1, 0.6, 0.2, 2.0, 0.5, 0}, 0, 1e-11, 1e-9},
        {3, {0.2, 0.5, 0.1, -0.1, 0.6, 0.2, 2.0, 0.5, 0, 1.5, -0.3, 0.1}, 1, 1e-11, 1e-9},
        // An unknown code reads as RAT0 (only the first two rows).
        {9, {0.3, 0.5, 0, -0.2, 0.7, 0, 0, 0, 0}, 0, 1e-13, 1e-12},
    };
    for (const Case &k : cases) {
        const auto &c = k.uv;
        // Legendre series of one curve row at s; each row holds three coefficients, so row 2
        // starts at index 6.
        auto val = [&](int row, double s) {
            double v = 0;
            BShornlgd(2, c.data() + 3 * row, s, &v);
            return v;
        };
        // Both ways of receiving the result: a null pointer makes the routine allocate the block,
        // which the test must release, while a non-null one makes it write into the caller's
        // buffer.
        for (int own = 0; own < 2; ++own) {
            bs_long rc = -99, degree = -5, rat = -5;
            std::vector<double> mine(62 * 3);
            double *out = own ? mine.data() : nullptr;
            BSlgd2dv3d(2, k.rational, c.data(), du, dv, 3, k.patch_rational,
                       k.patch_rational ? pr.data() : p.data(), k.tol, &degree, &rat, &out, &rc);
            ASSERT_EQ(rc, RC_OK) << k.rational;
            // Even rational input yields a polynomial result, so the quotient is only
            // approximated; that is why err is wider than tol.
            EXPECT_EQ(rat, 0);
            ASSERT_GE(degree, 0);
            // Selects the straight line alone, whose degree can't exceed du + dv = 5.
            if (k.rational == 0 && k.patch_rational == 0 && k.uv[2] == 0) {
                EXPECT_LE(degree, 5);
            }
            // Copied before the block is freed, since the comparison below reads it in both modes.
            std::vector<double> res(out, out + 3 * (degree + 1));
            if (!own) BSdbgfree(out);
            for (int q = 0; q <= 40; ++q) {
                const double s = -1 + q / 20.0;
                double u = val(0, s), v = val(1, s);
                if (k.rational == 1) u /= val(2, s);
                if (k.rational == 3) u /= val(2, s), v /= val(3, s);
                // The fitted rows already contain the division by the patch weight, so the
                // reference must divide too.
                const double w = k.patch_rational ? patch_row(pr, du, dv, 3, u, v) : 1.0;
                for (int r = 0; r < 3; ++r) {
                    double got = 0;
                    BShornlgd(degree, res.data() + r * (degree + 1), s, &got);
                    EXPECT_NEAR(got, patch_row(p, du, dv, r, u, v) / w, k.err)
                        << k.rational << " " << r << " " << s;
                }
            }
        }
    }
}

TEST_F(Composition, LegendreCurveFailures) {
    const std::vector<double> p = bicubic();
    // The weight row of u vanishes at every node (a zero row).
    const std::vector<double> uv = {0.3, 0.5, 0, -0.2, 0.7, 0, 0, 0, 0};
    bs_long rc = -99, degree = -5, rat = -5;
    double *out = nullptr;
    BSlgd2dv3d(2, 1, uv.data(), 3, 2, 3, 0, p.data(), 1e-9, &degree, &rat, &out, &rc);
    EXPECT_EQ(rc, RC_WEIGHT_TOO_SMALL);
    EXPECT_EQ(out, nullptr);
    // Refused memory: the scratch block and the result allocation.
    for (int nth = 1; nth <= 2; ++nth) {
        // Each round counts allocations from zero, so nth selects the request within this one
        // call.
        VStest_reset_alloc_count();
        VStest_fail_nth_alloc(nth);
        out = nullptr;
        // Code 0 reads only the first two rows of uv, so the zero row that caused the failure
        // above plays no part here.
        BSlgd2dv3d(2, 0, uv.data(), 3, 2, 3, 0, p.data(), 1e-9, &degree, &rat, &out, &rc);
        VStest_fail_nth_alloc(0);
        EXPECT_EQ(rc, nth == 1 ? RC_NO_SCRATCH : RC_NO_MEMORY) << nth;
        EXPECT_EQ(out, nullptr);
    }
    const double line[4] = {0.2, -0.6, -0.1, 0.8};
    double bez[18];
    // A negative degree in u is refused as an invalid argument, which is a different code from the
    // scratch failure below.
    BSextd1pcv(line, -1, 2, 3, p.data(), 1e-9, &degree, bez, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    VStest_fail_nth_alloc(1);
    BSextd1pcv(line, 3, 2, 3, p.data(), 1e-9, &degree, bez, &rc);
    VStest_fail_nth_alloc(0);
    EXPECT_EQ(rc, RC_NO_SCRATCH);
}

// ---- rational fit with prescribed denominator -------------------------------

TEST_F(Composition, DenominatorFromRoots) {
    const int nodes = 20;
    const double *x = nullptr;
    bs_long rc = RC_OK;
    BSextrtlgd(nodes, &x, &rc);
    ASSERT_EQ(rc, RC_OK);
    // f = N / D for a cubic N, D from the roots: the fit gives f back.
    struct Case {
        std::vector<double> re, im;
    } cases[] = {{{}, {}},
                 {{0.4, 0.4}, {1.1, -1.1}},
                 {{1.5, -2.0}, {0, 0}},
                 {{0.2, 0.2, -0.5, -0.5}, {0.8, -0.8, 1.5, -1.5}}};
    for (const Case &k : cases) {
        const int dd = (int)k.re.size();
        // Reference denominator. For complex roots the even index supplies the whole quadratic
        // factor and the odd one supplies 1, so conjugates must be neighbours: 0.4 +- 1.1i gives
        // (t - 0.4)^2 + 1.21. None of the root sets makes D vanish on [-1, 1].
        auto D = [&](double t) {
            double v = 1;
            for (int i = 0; i < dd; ++i)
                v *= k.im[i] == 0 ? t - k.re[i]
                                  : (i % 2 ? 1 : (t - k.re[i]) * (t - k.re[i]) + k.im[i] * k.im[i]);
            return v;
        };
        // Row 0 has the numerator 0.5 + t^2, row 1 has 1 - t + 2 t^3. Both lie below the fitted
        // degree 6, so f can be reproduced up to rounding.
        auto f = [&](int r, double t) { return (r ? 1 - t + 2 * t * t * t : 0.5 + t * t) / D(t); };
        std::vector<double> s(2 * nodes);
        for (int r = 0; r < 2; ++r)
            for (int i = 0; i < nodes; ++i) s[r * nodes + i] = f(r, x[i]);
        const int nd = 6;
        std::vector<double> num(2 * (nd + 1)), den(dd + 1);
        BSnumdenell(nodes, nd, dd, k.re.data(), k.im.data(), 2, s.data(), num.data(), den.data(),
                    &rc);
        ASSERT_EQ(rc, RC_OK) << dd;
        // The leading Legendre coefficient is the mean over [-1, 1]. Scaling it to 1 changes
        // numerator and denominator alike, so the quotient stays f.
        EXPECT_EQ(den[0], 1.0);
        for (int q = 0; q <= 20; ++q) {
            const double t = -1 + q / 10.0;
            double dv = 0;
            BShornlgd(dd, den.data(), t, &dv);
            for (int r = 0; r < 2; ++r) {
                double nv = 0;
                BShornlgd(nd, num.data() + r * (nd + 1), t, &nv);
                EXPECT_NEAR(nv / dv, f(r, t), 1e-11) << dd << " " << r << " " << t;
            }
        }
    }
    // One conjugate pair a +- bi: the Legendre form of t^2 - 2a t + a^2 + b^2
    // divided by its mean 1/3 + a^2 + b^2.
    const double re[2] = {0.4, 0.4}, im[2] = {1.1, -1.1};
    // A constant sample and numerator degree 0 keep the fit trivial; only the denominator is
    // checked here.
    std::vector<double> s(nodes, 1.0), num(1), den(3);
    BSnumdenell(nodes, 0, 2, re, im, 1, s.data(), num.data(), den.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    // From t^2 = 1/3 + (2/3) P2 the mean is about 1.7033, which gives den[1] near -0.4697 and
    // den[2] near 0.3914.
    const double mean = 1.0 / 3 + 0.16 + 1.21;
    EXPECT_NEAR(den[1], -0.8 / mean, 1e-15);
    EXPECT_NEAR(den[2], (2.0 / 3) / mean, 1e-15);
}

TEST_F(Composition, DenominatorRootsRejected) {
    struct Case {
        std::vector<double> re, im;
        bs_long code;
    } cases[] = {
        {{0.5, 0.3}, {0, 0.2}, RC_UNSUPPORTED},    // mixed
        {{0.1, 0.1, 0.3}, {1, -1, 2}, RC_INVALID}, // odd count
        {{0.1, 0.2}, {1, -1}, RC_INVALID},         // real parts differ
        {{0.1, 0.1}, {1, 1}, RC_INVALID},          // not conjugate
        {{0.0}, {0.0}, RC_INVALID},                // D = t has mean 0
    };
    // The 5.0 marks the numerator: finding it again after the call shows that a rejected set of
    // roots wrote nothing there.
    std::vector<double> s(10, 1.0), num(3, 5.0), den(4);
    for (const Case &k : cases) {
        // Cleared for each case, so the count of 1 below means exactly one report by this call.
        VStest_trace_clear();
        bs_long rc = -99;
        BSnumdenell(10, 2, (bs_long)k.re.size(), k.re.data(), k.im.data(), 1, s.data(), num.data(),
                    den.data(), &rc);
        EXPECT_EQ(rc, k.code) << k.re.size();
        EXPECT_EQ(VStest_trace_count(), 1);
        EXPECT_EQ(num[0], 5.0);
    }
}

// ---- genus-1 loops on rational biquadratic patches ---------------------------

// Numerators 2u + v, u v - 1, (0.5 + u - 0.3 u^2)(1 + v^2) and the
// denominator (1 + u^2)(1 + v^2), 3 x 3 power blocks (u^i v^j at 3 j + i).
std::vector<double> genus_patch() {
    std::vector<double> p(4 * 9, 0.0);
    p[1] = 2, p[3] = 1;          // 2u + v
    p[9 + 4] = 1, p[9 + 0] = -1; // u v - 1
    const double c[3] = {0.5, 1, -0.3};
    // The same u coefficients go to the v^0 and v^2 blocks, which produces the factor 1 + v^2. It
    // cancels against the denominator, leaving the third coordinate dependent on u only.
    for (int i = 0; i < 3; ++i) p[18 + i] = c[i], p[18 + 6 + i] = c[i];
    // The four corner entries are 1, u^2, v^2 and u^2 v^2, the expanded product.
    p[27 + 0] = p[27 + 2] = p[27 + 6] = p[27 + 8] = 1;
    return p;
}

TEST_F(Composition, GenusOneLoopOnABiquadraticPatch) {
    // With the constant first, the quartic 4 - 5 t^2 + t^4 equals (1 - t^2)(4 - t^2), and the
    // second array is the factor left after removing the roots +-1. The record refers to both
    // arrays, so they must outlive it.
    double quartic[5] = {4, 0, -5, 0, 1}, quadratic[3] = {4, 0, -1};
    genus1_record rec{4, quartic, 0.0, quadratic, -1.0, 1.0};
    bs_long rc = RC_OK;
    // The period has to be filled in before the record is passed to the composition.
    BSintgphiel(-M_PI / 2, M_PI / 2, 2, quadratic, 80, &rec.period, &rc);
    ASSERT_EQ(rc, RC_OK);
    const std::vector<double> p = genus_patch();
    // RAT12 rows of degree 2: u and v numerators, then their denominators.
    const double uv[12] = {0.3, 0.4, 0, -0.2, 0.5, 0.1, 1.5, 0.2, 0, 2, -0.3, 0};
    bs_long degree = -1, rational = -1;
    double *res = nullptr;
    BSlgd2dv3dt(3, p.data(), 3, 2, uv, 1e-12, &rec, &degree, &rational, &res, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(rational, 1);
    EXPECT_GE(degree, 4);
    // Rows of the result are degree + 1 apart, and the fourth, at 3 s, is the common denominator.
    const int s = degree + 1;
    for (int q = 0; q <= 30; ++q) {
        const double t = -1 + q / 15.0;
        double r[4], w = 0;
        for (int k = 0; k < 4; ++k) BShornlgd(2, uv + 3 * k, t, &r[k]);
        // The curve's own denominators 1.5 + 0.2 t and 2 - 0.3 t stay positive on [-1, 1], so the
        // reference has no poles.
        const double u = r[0] / r[2], v = r[1] / r[3];
        BShornlgd(degree, res + 3 * s, t, &w);
        const double den = patch_row(p, 2, 2, 3, u, v);
        for (int c = 0; c < 3; ++c) {
            double nv = 0;
            BShornlgd(degree, res + c * s, t, &nv);
            EXPECT_NEAR(nv / w, patch_row(p, 2, 2, c, u, v) / den, 1e-9) << c << " " << t;
        }
    }
    BSdbgfree(res);
}

TEST_F(Composition, GenusOneStructuralTests) {
    double quartic[5] = {4, 0, -5, 0, 1}, quadratic[3] = {4, 0, -1};
    const double uv[12] = {0.3, 0.4, 0, -0.2, 0.5, 0.1, 1.5, 0.2, 0, 2, -0.3, 0};
    struct Case {
        double t0;
        int edit; // 0 none, 1 linear term in P, 2 third numerator not divisible, 3 not a product
        // The start value 0 is no root of the quartic, which is 4 there, while -1 is one: 4 - 5 +
        // 1 = 0. The last case keeps the patch intact and changes only the code of the curve.
        bs_long code_rat, code;
    } cases[] = {{0.0, 0, 3, RC_UNSUPPORTED},
                 {-1, 1, 3, RC_UNSUPPORTED},
                 {-1, 2, 3, RC_INVALID},
                 {-1, 3, 3, RC_INVALID},
                 {-1, 0, 0, RC_INVALID}};
    for (const Case &k : cases) {
        genus1_record rec{4, quartic, 1.7, quadratic, k.t0, 1.0};
        std::vector<double> p = genus_patch();
        // Both entries are needed: adding the u term in the v^0 and v^2 blocks alike keeps the
        // denominator a product, so only the linear term is being tested.
        if (k.edit == 1) p[27 + 1] = 0.5, p[27 + 7] = 0.5; // (1 + 0.5 u + u^2)(1 + v^2)
        if (k.edit == 2) p[18 + 3] = 0.7;                  // a v term in the third numerator
        if (k.edit == 3) p[27 + 4] = 0.9;                  // u v term breaks the product
        VStest_trace_clear();
        VStest_reset_alloc_count();
        bs_long rc = -99, degree = -1, rational = -1;
        double *res = nullptr;
        BSlgd2dv3dt(3, p.data(), k.code_rat, 2, uv, 1e-10, &rec, &degree, &rational, &res, &rc);
        EXPECT_EQ(rc, k.code) << k.t0 << " " << k.edit;
        EXPECT_EQ(res, nullptr);
        EXPECT_EQ(count_of_name("BSlgd2dv3dt"), 1);
        // The unsupported start value must be turned down before any memory is requested.
        if (k.t0 == 0.0) {
            EXPECT_EQ(VStest_alloc_count(), 0);
        }
    }
}

} // namespace
