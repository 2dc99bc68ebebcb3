// Evaluation of power, Legendre and Chebyshev forms against direct
// summation of the basis polynomials, Legendre tables, cross-product fields
// and reversals.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "outside/varsell/vs_testing.h"
#include "tobrin/tobrin.h"

namespace {

// Independent references: powers by std::pow, Legendre by the standard
// library's special function, Chebyshev by its own recurrence.
double leg(int n, double x) { return std::legendre((unsigned)n, x); }
// Uses T[k+1] = 2 x T[k] - T[k-1], starting from 1 and x. For n = 1 the loop does not run and x is
// returned; for n = 2 at x = 0.5 it gives 2 * 0.5 * 0.5 - 1 = -0.5.
double cheb(int n, double x) {
    double t0 = 1.0, t1 = x;
    if (n == 0) return t0;
    for (int k = 1; k < n; ++k) {
        const double t2 = 2.0 * x * t1 - t0;
        t0 = t1;
        t1 = t2;
    }
    return t1;
}

std::vector<double> coefs(size_t n, double seed) {
    std::vector<double> c(n);
    for (size_t i = 0; i < n; ++i)
        c[i] = std::sin(seed + 1.7 * (double)i) / (1.0 + 0.3 * (double)i);
    return c;
}

// The centre, two opposite corners of the square and two inner points. At the centre the reference
// relies on std::pow(0, 0) being 1, so only the constant term is left.
const double kPoints[][2] = {{0.0, 0.0}, {0.3, -0.7}, {-1.0, 1.0}, {1.0, -1.0}, {0.91, 0.42}};

TEST(Evaluation, PowerPatchAgainstDirectSum) {
    double v = 0.0;
    const double one[1] = {4.5};
    BShorn2(0, 0, one, 3.0, -2.0, &v);
    EXPECT_EQ(v, 4.5);
    const double c4[4] = {1, 2, 3, 4};
    // The first index belongs to u and runs fastest: 1 + 2 * 2 + 3 * 3 + 4 * 2 * 3 = 38. Swapping
    // u and v would give 1 + 6 + 6 + 24 = 37.
    BShorn2(1, 1, c4, 2.0, 3.0, &v);
    EXPECT_EQ(v, 38.0);
    const int dims[][2] = {{3, 2}, {0, 4}, {5, 0}, {6, 6}};
    for (auto &d : dims) {
        const int du = d[0], dv = d[1];
        // Three components follow each other as blocks of (du + 1)(dv + 1) coefficients, and comp
        // selects the block below.
        auto c = coefs((size_t)(3 * (du + 1) * (dv + 1)), du + 0.1 * dv);
        for (auto &p : kPoints) {
            double vals[3];
            BSposurf(du, dv, 3, c.data(), p[0], p[1], vals);
            for (int comp = 0; comp < 3; ++comp) {
                double ref = 0.0, scale = 0.0;
                for (int j = 0; j <= dv; ++j)
                    for (int i = 0; i <= du; ++i) {
                        const double t = c[comp * (du + 1) * (dv + 1) + j * (du + 1) + i] *
                                         std::pow(p[0], i) * std::pow(p[1], j);
                        ref += t;
                        // The sum of the absolute terms sets the tolerance, because terms of
                        // opposite sign can cancel and leave a value much smaller than the
                        // rounding error they carry.
                        scale += std::fabs(t);
                    }
                BShorn2(du, dv, c.data() + comp * (du + 1) * (dv + 1), p[0], p[1], &v);
                EXPECT_NEAR(v, ref, 1e-14 * (1.0 + scale));
                // Equality without tolerance: the patch evaluator must agree bit for bit with
                // BShorn2 applied to each component.
                EXPECT_EQ(vals[comp], v);
            }
        }
    }
}

TEST(Evaluation, PowerPolynomialAtComplexPoints) {
    // The starting 9s ensure that the expected zeros and ones are really written by the call. The
    // square of i is -1 with no imaginary part.
    double re = 9, im = 9;
    const double z2[3] = {0, 0, 1};
    BShorncanc(2, z2, 0.0, 1.0, &re, &im);
    EXPECT_EQ(re, -1.0);
    EXPECT_EQ(im, 0.0);
    // Degree -1 stands for the empty polynomial, whose value is 0; the -1 from the call before has
    // to be overwritten.
    BShorncanc(-1, z2, 0.5, 0.5, &re, &im);
    EXPECT_EQ(re, 0.0);
    EXPECT_EQ(im, 0.0);
    auto c = coefs(8, 0.4);
    const std::complex<double> pts[] = {{0.3, 0.8}, {-1.2, 0.1}, {2.0, -1.0}};
    for (auto z : pts) {
        std::complex<double> ref = 0.0;
        for (int k = 0; k < 8; ++k) ref += c[k] * std::pow(z, k);
        BShorncanc(7, c.data(), z.real(), z.imag(), &re, &im);
        // The error is measured against the modulus of the whole value, since one part may be tiny
        // next to the other; the small constant covers a value near zero.
        EXPECT_NEAR(re, ref.real(), 1e-12 * std::abs(ref) + 1e-14);
        EXPECT_NEAR(im, ref.imag(), 1e-12 * std::abs(ref) + 1e-14);
    }
}

TEST(Evaluation, LegendrePatchAgainstDirectSum) {
    const int dims[][2] = {{0, 0}, {3, 0}, {2, 1}, {4, 2}, {7, 9}, {1, 12}};
    for (auto &d : dims) {
        const int du = d[0], dv = d[1];
        auto c = coefs((size_t)((du + 1) * (dv + 1)), 0.7 * du + dv);
        for (auto &p : kPoints) {
            double ref = 0.0;
            for (int j = 0; j <= dv; ++j)
                for (int i = 0; i <= du; ++i)
                    ref += c[j * (du + 1) + i] * leg(i, p[0]) * leg(j, p[1]);
            double v = 0.0;
            BShornlgd2(du, dv, c.data(), p[0], p[1], &v);
            EXPECT_NEAR(v, ref, 1e-13) << du << "," << dv;
        }
        // At v = 1 the value is the sum of the row values, at v = -1 their
        // alternating sum.
        double v1 = 0.0, vm = 0.0, rows = 0.0, alt = 0.0;
        // This works because P[j](1) = 1 and P[j](-1) = (-1)^j, which reduces the sum over j to
        // plain or alternating row values.
        BShornlgd2(du, dv, c.data(), 0.2, 1.0, &v1);
        BShornlgd2(du, dv, c.data(), 0.2, -1.0, &vm);
        for (int j = 0; j <= dv; ++j) {
            double r = 0.0;
            for (int i = 0; i <= du; ++i) r += c[j * (du + 1) + i] * leg(i, 0.2);
            rows += r;
            alt += (j % 2 ? -r : r);
        }
        EXPECT_NEAR(v1, rows, 1e-13);
        EXPECT_NEAR(vm, alt, 1e-13);
    }
}

TEST(Evaluation, LegendreSeriesAtManyPoints) {
    const double x[7] = {-1.0, -0.8, -0.1, 0.0, 0.33, 0.9, 1.0};
    for (int d : {0, 1, 2, 3, 8, 25}) {
        auto c = coefs((size_t)d + 1, d);
        double vals[7];
        bs_long rc = RC_OK;
        BShornlgdg(d, c.data(), 7, x, vals, &rc);
        ASSERT_EQ(rc, RC_OK);
        for (int p = 0; p < 7; ++p) {
            double ref = 0.0;
            for (int k = 0; k <= d; ++k) ref += c[k] * leg(k, x[p]);
            EXPECT_NEAR(vals[p], ref, 1e-13) << d;
        }
    }
    bs_long rc = RC_OK;
    // With zero points nothing may be written, so the marker 7 has to survive.
    double none[1] = {7.0};
    auto c = coefs(6, 1.0);
    BShornlgdg(5, c.data(), 0, x, none, &rc);
    EXPECT_EQ(none[0], 7.0);
    VStest_trace_clear();
    // Makes the first allocation of the next call fail, after the trace was emptied so that
    // exactly one record can be expected. none has room for one value while seven points are asked
    // for, so the call must give up before it stores anything.
    VStest_fail_nth_alloc(1);
    BShornlgdg(5, c.data(), 7, x, none, &rc);
    // Switched off straight after the call, before the checks, so that the failure cannot hit a
    // later allocation.
    VStest_fail_nth_alloc(0);
    EXPECT_EQ(rc, RC_NO_SCRATCH);
    ASSERT_EQ(VStest_trace_count(), 1);
    EXPECT_STREQ(VStest_trace_name(0), "BShornlgdg");
}

TEST(Evaluation, ChebyshevSeries) {
    auto c = coefs(12, 2.0);
    double v = 0.0, sum = 0.0, alt = 0.0;
    // T[i](1) = 1 and T[i](-1) = (-1)^i, so the end points reduce to the plain and the alternating
    // sum of the coefficients.
    for (int i = 0; i < 12; ++i) {
        sum += c[i];
        alt += (i % 2 ? -c[i] : c[i]);
    }
    BShorntch(11, c.data(), 1.0, &v);
    EXPECT_NEAR(v, sum, 1e-13);
    BShorntch(11, c.data(), -1.0, &v);
    EXPECT_NEAR(v, alt, 1e-13);
    // 4e-16 is about two steps of a double above 1. A route through acos would yield NaN for such
    // an argument.
    BShorntch(11, c.data(), 1.0 + 4e-16, &v); // rounding past 1 is still the end point
    EXPECT_NEAR(v, sum, 1e-13);
    for (double x : {-0.77, 0.0, 0.5, 0.999}) {
        double ref = 0.0;
        for (int i = 0; i < 12; ++i) ref += c[i] * cheb(i, x);
        BShorntch(11, c.data(), x, &v);
        EXPECT_NEAR(v, ref, 1e-13);
    }
    // The empty series gives 0, and v still holds the value at 0.999, so the zero has to be
    // stored.
    BShorntch(-1, c.data(), 0.3, &v);
    EXPECT_EQ(v, 0.0);
}

TEST(Evaluation, LegendreTable) {
    double t[21];
    // A marker behind the first element: degree 0 may fill t[0] only. Degree 20 needs all 21
    // places.
    t[1] = 99.0;
    BSevallgdtb(0, 0.4, t);
    EXPECT_EQ(t[0], 1.0);
    EXPECT_EQ(t[1], 99.0);
    BSevallgdtb(20, 1.0, t);
    for (int i = 0; i <= 20; ++i) EXPECT_NEAR(t[i], 1.0, 1e-14);
    for (double x : {-0.95, -0.2, 0.61}) {
        BSevallgdtb(20, x, t);
        for (int i = 0; i <= 20; ++i) EXPECT_NEAR(t[i], leg(i, x), 1e-14);
    }
}

TEST(Evaluation, CrossProductField) {
    // count 2, n 3: six vectors in three blocks.
    const double field[18] = {1, 0, 0, 2, -1, 0.5, 0, 1, 0, 3, 2, -2, 0, 0, 1, 1, 4, 0.25};
    const double vec[3] = {0.5, -2.0, 3.0};
    double out[18];
    // The vectors are stored by component, so vector k is (field[k], field[6 + k], field[12 + k]).
    // The order is vec x P: for k = 0, (0.5, -2, 3) x (1, 0, 0) = (0, 3, 2), found in out[0],
    // out[6] and out[12]. The opposite order would flip the signs.
    BSbsprodvc(2, 3, field, vec, out);
    for (int k = 0; k < 6; ++k) {
        const double P[3] = {field[k], field[6 + k], field[12 + k]};
        const double ref[3] = {vec[1] * P[2] - vec[2] * P[1], vec[2] * P[0] - vec[0] * P[2],
                               vec[0] * P[1] - vec[1] * P[0]};
        // Exact comparison is possible because the inputs are short binary fractions, whose
        // products and differences carry no rounding.
        for (int a = 0; a < 3; ++a) EXPECT_EQ(out[6 * a + k], ref[a]);
        // Perpendicular to both factors.
        EXPECT_NEAR(out[k] * P[0] + out[6 + k] * P[1] + out[12 + k] * P[2], 0.0, 1e-12);
    }
}

TEST(Evaluation, ReversalOfLegendreCurvesAndPoles) {
    // For two coordinates, rows is how many rows the type makes the call reverse; the rest must
    // stay as they are. The types 5 and -1 lie outside the known range and must change nothing.
    struct Case {
        bs_long type, rows;
    } cases[] = {{0, 2}, {1, 3}, {2, 3}, {3, 4}, {4, 4}, {5, 0}, {-1, 0}};
    const int d = 5;
    for (const Case &c : cases) {
        auto a = coefs(4 * (d + 1), (double)c.type);
        auto b = a;
        BSrev_lgd(2, d, c.type, b.data());
        for (int r = 0; r < 4; ++r) {
            double fa = 0.0, fb = 0.0;
            for (int k = 0; k <= d; ++k) {
                fa += a[r * (d + 1) + k] * leg(k, 0.37);
                // P[k](-t) = (-1)^k P[k](t), so reversing a row amounts to changing the sign of
                // its odd coefficients, and b at -0.37 must match a at 0.37.
                fb += b[r * (d + 1) + k] * leg(k, -0.37);
            }
            if (r < c.rows)
                EXPECT_NEAR(fa, fb, 1e-14) << c.type; // the reversed row at -t
            else
                for (int k = 0; k <= d; ++k) EXPECT_EQ(a[r * (d + 1) + k], b[r * (d + 1) + k]);
        }
        // Sign changes are exact, so a second reversal has to restore the coefficients bit for
        // bit.
        BSrev_lgd(2, d, c.type, b.data());
        EXPECT_EQ(a, b);
    }
    // Two rows of five poles: each row is mirrored within itself, and the rows keep their places.
    // The 10 moves from index 5 to index 9, not into the first row.
    double p[10] = {0, 1, 2, 3, 4, 10, 11, 12, 13, 14};
    BSrev_poles(2, 5, p);
    const double ref[10] = {4, 3, 2, 1, 0, 14, 13, 12, 11, 10};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(p[i], ref[i]);
}

} // namespace
