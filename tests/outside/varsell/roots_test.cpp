// Roots of power-basis polynomials built from known roots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <complex>
#include <vector>

#include "outside/varsell/vs_roots.h"
#include "outside/varsell/vs_testing.h"

namespace {

using cplx = std::complex<double>;

// Coefficients (constant first) of lead * prod (t - r) over the given roots.
std::vector<double> from_roots(const std::vector<cplx> &roots, double lead = 1.0) {
    // Starts from the constant lead and multiplies in one factor per root. Roots 1 and 2 with lead
    // 1 take the list from {1} to {-1, 1} to {2, -3, 1}.
    std::vector<cplx> c{lead};
    for (const cplx &r : roots) {
        std::vector<cplx> n(c.size() + 1, 0.0);
        for (size_t k = 0; k < c.size(); ++k) {
            // Multiplying by (t - r) moves each coefficient up one power and subtracts r times it
            // at its own power.
            n[k + 1] += c[k];
            n[k] -= r * c[k];
        }
        c = n;
    }
    std::vector<double> out;
    // Only real parts are kept, so complex roots must be given together with their conjugates for
    // the result to have those roots.
    for (const cplx &v : c) out.push_back(v.real());
    return out;
}

// Absolute condition of a simple root r of the polynomial a built from the
// given roots: sum_k w_k |r|^k / |p'(r)|, with w_k = |a_k| plus the bound
// n |A_k| of the rounding made while multiplying out, A the coefficients of
// prod (t + |r_i|).
double root_condition(const std::vector<double> &a, const std::vector<cplx> &roots, cplx r) {
    std::vector<cplx> absr;
    // A root at -|q| yields the factor (t + |q|), so the terms of A add up without cancellation
    // and bound the rounding made in from_roots.
    for (const cplx &q : roots) absr.push_back(-std::abs(q));
    const std::vector<double> A = from_roots(absr, std::fabs(a.back()));
    const double n = (double)roots.size();
    double b = 0.0;
    cplx d = 0.0;
    for (size_t k = 0; k < a.size(); ++k) {
        // For roots 1 and 2 with lead 1, a = {2, -3, 1}, A = {2, 3, 1} and n = 2. At r = 1 the sum
        // is 6 + 9 + 3 = 18 and |p'(1)| = 1, so the condition is 18.
        b += (std::fabs(a[k]) + n * A[k]) * std::pow(std::abs(r), (double)k);
        if (k > 0) d += (double)k * a[k] * std::pow(r, (double)(k - 1));
    }
    // The derivative vanishes at a multiple root, so the tests with double and triple roots use
    // fixed tolerances instead of this function.
    return b / std::abs(d);
}

struct RootCase {
    const char *name;
    std::vector<cplx> roots; // complex ones listed with their conjugates
};

// Rather than one fixed tolerance, the error of each root is measured in units of what rounding of
// the coefficients alone could cause, which lets well and badly conditioned polynomials share one
// limit.
TEST(VarsellRpoly, SimpleRootsWithinTheirCondition) {
    const std::vector<RootCase> cases = {
        {"linear", {{0.75, 0}}},
        {"quadratic real", {{-3, 0}, {0.5, 0}}},
        {"quadratic complex", {{1, 2}, {1, -2}}},
        {"cubic", {{1, 0}, {2, 0}, {3, 0}}},
        {"mixed quartic", {{-1, 0}, {0.25, 0}, {2, 1}, {2, -1}}},
        {"spread magnitudes", {{1e-3, 0}, {1, 0}, {1e3, 0}}},
        {"wilkinson 10",
         {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}}},
        {"unit circle 8",
         {{std::cos(0.3), std::sin(0.3)},
          {std::cos(0.3), -std::sin(0.3)},
          {std::cos(1.3), std::sin(1.3)},
          {std::cos(1.3), -std::sin(1.3)},
          {std::cos(2.3), std::sin(2.3)},
          {std::cos(2.3), -std::sin(2.3)},
          {1, 0},
          {-1, 0}}},
        {"close pair", {{0.5, 0}, {0.5 + 1e-6, 0}, {-0.7, 0}}},
        {"cubic with pair", {{-0.3, 0}, {1, 2}, {1, -2}}},
        {"cubic far and near", {{1e4, 0}, {-1e-2, 0}, {-1, 0}}},
        {"cubic pair near the axis", {{2, 1e-4}, {2, -1e-4}, {-5, 0}}},
    };
    double worst = 0.0; // worst error / (eps * condition) over all roots
    for (const RootCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The lead of 2 makes the solver deal with a polynomial that is not monic.
        const std::vector<double> a = from_roots(c.roots, 2.0);
        // deg is the input degree on entry and the number of roots found on return, so it is set
        // afresh for each case.
        bs_short deg = (bs_short)(a.size() - 1);
        std::vector<double> re(deg), im(deg);
        bs_long rc = RC_OK;
        ASSERT_EQ(BSrpoly(&rc, a.data(), &deg, re.data(), im.data()), TRUE);
        ASSERT_EQ(rc, RC_OK);
        ASSERT_EQ(deg, (bs_short)c.roots.size());
        for (const cplx &r : c.roots) {
            double best = INFINITY;
            int at = -1;
            for (int k = 0; k < deg; ++k) {
                // Each expected root is matched with the nearest computed one, without marking
                // matches as taken. For the close pair the permitted error stays below 1e-7 while
                // the gap is 1e-6, so two roots merged into one would still fail.
                const double e = std::abs(cplx(re[k], im[k]) - r);
                if (e < best) best = e, at = k;
            }
            if (r.imag() == 0.0) {
                // A real root must have an imaginary part of exactly zero, since a tiny residue
                // would make it look like half of a conjugate pair.
                EXPECT_EQ(im[at], 0.0) << "real root " << r.real();
            }
            const double ratio = best / (DBL_EPSILON * root_condition(a, c.roots, r));
            worst = std::max(worst, ratio);
            EXPECT_LT(ratio, 100.0) << "root " << r;
        }
        // Conjugate pairs are adjacent, positive imaginary part first.
        for (int k = 0; k < deg; ++k)
            if (im[k] != 0.0) {
                ASSERT_LT(k + 1, deg);
                EXPECT_GT(im[k], 0.0);
                EXPECT_EQ(re[k + 1], re[k]);
                EXPECT_EQ(im[k + 1], -im[k]);
                // Steps over the partner, whose negative imaginary part would otherwise fail the
                // sign check.
                ++k;
            }
    }
    // Stores the worst ratio in the test report, so a loss of accuracy can be seen before it
    // reaches the limit of 100.
    RecordProperty("worst_error_over_eps_condition", std::to_string(worst));
}

// A tangency must read as a real double root: callers test im == 0 exactly.
TEST(VarsellRpoly, DoubleRootsAreReal) {
    const std::vector<RootCase> cases = {
        {"quadratic rounded", {{0.1, 0}, {0.1, 0}}},
        {"quadratic third", {{1.0 / 3, 0}, {1.0 / 3, 0}}},
        {"cubic double", {{0.3, 0}, {0.3, 0}, {-2, 0}}},
        {"cubic double right", {{-1.25, 0}, {0.5, 0}, {0.5, 0}}},
        {"quartic two doubles", {{-0.7, 0}, {-0.7, 0}, {0.45, 0}, {0.45, 0}}},
        {"double beside pair", {{2, 0}, {2, 0}, {2, 1}, {2, -1}}},
        {"sextic double", {{0.1, 0}, {0.2, 0}, {0.6, 0}, {0.6, 0}, {1, 1}, {1, -1}}},
    };
    for (const RootCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> a = from_roots(c.roots);
        bs_short deg = (bs_short)(a.size() - 1);
        std::vector<double> re(deg), im(deg);
        bs_long rc = RC_OK;
        ASSERT_EQ(BSrpoly(&rc, a.data(), &deg, re.data(), im.data()), TRUE);
        ASSERT_EQ(deg, (bs_short)c.roots.size());
        // Marks computed roots already matched. Without it both copies of a double root would pair
        // with the same output, and a wrong second root would go unnoticed.
        std::vector<bool> used(deg, false);
        for (const cplx &r : c.roots) {
            int at = -1;
            double best = INFINITY;
            for (int k = 0; k < deg; ++k) {
                const double e = std::abs(cplx(re[k], im[k]) - r);
                if (!used[k] && e < best) best = e, at = k;
            }
            // Comparisons with NaN are false, so NaN output can leave no match; stopping here
            // keeps -1 from being used as an index.
            ASSERT_GE(at, 0);
            used[at] = true;
            // A perturbation of size eps moves a double root by about the square root of eps, near
            // 1.5e-8, so 1e-7 is close to the best that can be asked.
            EXPECT_LT(best, 1e-7) << r;
            // Checked in both directions: a real root has an imaginary part of exactly zero, and a
            // member of a complex pair must not be flattened onto the axis.
            EXPECT_EQ(im[at] == 0.0, r.imag() == 0.0) << r;
        }
    }
}

// Cubics and quartics scaled to the ends of the range give the roots of
// the unscaled ones; a triple root comes out real within its condition
// (eps^(1/3)).
TEST(VarsellRpoly, CubicsAndQuarticsAtExtremeScalesAndTripleRoot) {
    const std::vector<std::vector<cplx>> sets = {
        {{-1.5, 0}, {0.25, 0}, {4, 0}},
        {{-1.5, 0}, {0.25, 0}, {2, 1}, {2, -1}},
        {{-2, 0}, {-1, 0}, {1, 0}, {2, 0}},
        {{-3, 0}, {0.5, 0}, {1.5, 0}, {4, 0}},
    };
    for (const std::vector<cplx> &roots : sets) {
        const std::vector<double> base = from_roots(roots);
        for (double scale : {1e-300, 1e-150, 1.0, 1e150, 1e300}) {
            std::vector<double> a = base;
            // One common factor leaves the roots unchanged, but squares or products of
            // coefficients near 1e300 or 1e-300 would overflow or underflow unless the solver
            // rescales them.
            for (double &v : a) v *= scale;
            bs_short deg = (bs_short)roots.size();
            double re[4], im[4];
            bs_long rc = RC_OK;
            ASSERT_EQ(BSrpoly(&rc, a.data(), &deg, re, im), TRUE) << scale;
            ASSERT_EQ(deg, (bs_short)roots.size());
            for (const cplx &r : roots) {
                double best = INFINITY;
                int at = 0;
                for (int k = 0; k < deg; ++k) {
                    const double e = std::abs(cplx(re[k], im[k]) - r);
                    if (e < best) best = e, at = k;
                }
                EXPECT_LT(best, 1e-14 * 4) << scale << " " << r;
                EXPECT_EQ(im[at] == 0.0, r.imag() == 0.0) << scale << " " << r;
            }
        }
    }
    const std::vector<double> triple = from_roots({{0.7, 0}, {0.7, 0}, {0.7, 0}});
    bs_short deg = 3;
    double re[3], im[3];
    bs_long rc = RC_OK;
    ASSERT_EQ(BSrpoly(&rc, triple.data(), &deg, re, im), TRUE);
    // The cube root of DBL_EPSILON is about 6e-6, so 1e-4 leaves some room. The distance takes in
    // the imaginary part as well as the real one.
    for (int k = 0; k < 3; ++k) EXPECT_LT(std::abs(cplx(re[k], im[k]) - 0.7), 1e-4);
}

TEST(VarsellRpoly, DegreeOutputAndZeroRoots) {
    struct Case {
        const char *name;
        std::vector<double> coef;
        bs_short deg_out;
        std::vector<double> real_roots; // sorted
    };
    // Coefficients run from the constant term upwards, so trailing zeros in a list are vanishing
    // top powers and lower the degree: -2 + t stored with degree 3 comes back with degree 1. Zeros
    // at the front are roots at zero and still count.
    const std::vector<Case> cases = {
        {"leading zeros dropped", {-2, 1, 0, 0}, 1, {2}},
        {"roots at zero", {0, 0, -1, 1}, 3, {0, 0, 1}},
        {"t^3", {0, 0, 0, 5}, 3, {0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bs_short deg = (bs_short)(c.coef.size() - 1);
        // The fill value 7 is not an expected root or imaginary part here, so a slot the solver
        // leaves unwritten fails the comparison.
        std::vector<double> re(deg, 7), im(deg, 7);
        bs_long rc = RC_OK;
        EXPECT_EQ(BSrpoly(&rc, c.coef.data(), &deg, re.data(), im.data()), TRUE);
        ASSERT_EQ(deg, c.deg_out);
        for (int k = 0; k < deg; ++k) {
            // Compared by position, so for these polynomials the real roots must also come back in
            // ascending order.
            EXPECT_NEAR(re[k], c.real_roots[k], 1e-15);
            EXPECT_EQ(im[k], 0.0);
        }
    }
}

TEST(VarsellRpoly, NoRootsAndBadInput) {
    struct Case {
        const char *name;
        std::vector<double> coef;
        bool null_out;
        // Given separately from the coefficient list, because a degree of -1 cannot be derived
        // from the length of a list.
        bs_short deg_in;
        bs_long rc;
    };
    // RC_FAILED marks well-formed input that has no roots to list, a constant or zero polynomial;
    // RC_INVALID marks a negative degree, non-finite coefficients or a null output.
    const std::vector<Case> cases = {
        {"constant", {3, 0, 0}, false, 2, RC_FAILED},
        {"zero polynomial", {0, 0}, false, 1, RC_FAILED},
        {"degree zero", {1}, false, 0, RC_FAILED},
        {"negative degree", {1, 1}, false, -1, RC_INVALID},
        {"nan coefficient", {1, NAN, 1}, false, 2, RC_INVALID},
        {"infinite coefficient", {1, 1, INFINITY}, false, 2, RC_INVALID},
        {"null output", {1, 1}, true, 1, RC_INVALID},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bs_short deg = c.deg_in;
        double re[4], im[4];
        bs_long rc = RC_OK;
        EXPECT_EQ(BSrpoly(&rc, c.coef.data(), &deg, c.null_out ? nullptr : re, im), FALSE);
        EXPECT_EQ(rc, c.rc);
        // The degree is zeroed on each of these failures, so a loop over the returned roots runs
        // no passes.
        EXPECT_EQ(deg, 0);
    }
}

TEST(VarsellRpoly, HighDegreeUsesScratchAndFreesIt) {
    std::vector<cplx> roots;
    // Cosines at these angles give 40 distinct real roots inside (-1, 1), crowded towards both
    // ends.
    for (int k = 0; k < 40; ++k) roots.push_back(std::cos(M_PI * (k + 0.5) / 40));
    const std::vector<double> a = from_roots(roots);
    bs_short deg = 40;
    std::vector<double> re(40), im(40);
    bs_long rc = RC_OK;
    ASSERT_EQ(BSrpoly(&rc, a.data(), &deg, re.data(), im.data()), TRUE);
    ASSERT_EQ(deg, 40);
    EXPECT_EQ(VStest_live_scratch(), 0);
    // The cosines were generated in descending order; sorting them ascending allows comparison by
    // position with the solver's output.
    std::sort(roots.begin(), roots.end(), [](cplx p, cplx q) { return p.real() < q.real(); });
    for (int k = 0; k < 40; ++k) {
        const double tol = 1e3 * DBL_EPSILON * root_condition(a, roots, roots[k]);
        EXPECT_NEAR(re[k], roots[k].real(), tol);
        EXPECT_NEAR(im[k], 0.0, tol);
    }
    // Lacking scratch is reported, not a crash.
    deg = 40;
    VStest_fail_nth_alloc(1);
    EXPECT_EQ(BSrpoly(&rc, a.data(), &deg, re.data(), im.data()), FALSE);
    EXPECT_EQ(rc, RC_NO_SCRATCH);
    // The failure setting outlives the call, so it is put back to 0 before anything else
    // allocates.
    VStest_fail_nth_alloc(0);
    // The failing path must also leave no scratch behind.
    EXPECT_EQ(VStest_live_scratch(), 0);
}

struct IntervalCase {
    const char *name;
    std::vector<double> coef;
    double lo, hi;
    bs_short count;
    std::vector<double> roots;
};

// The window is closed at both ends, so roots lying on a bound count, even when the window is a
// single point. Roots outside it and complex pairs are left out, and a touching double root is
// listed once.
TEST(VarsellPoly3, RealRootsInTheInterval) {
    const double third = 1.0 / 3.0;
    const std::vector<IntervalCase> cases = {
        {"two of three inside", from_roots({0.25, 0.5, 2.0}), 0, 1, 2, {0.25, 0.5}},
        {"touching root once", from_roots({0.5, 0.5, -1.0}), 0, 1, 1, {0.5}},
        {"roots on both bounds", {0, -1, 1}, 0, 1, 2, {0, 1}},
        {"complex pair only", {5, -2, 1}, -10, 10, 0, {}},
        {"constant", {3}, 0, 1, 0, {}},
        {"leading zero", {-third, 1, 0}, 0, 1, 1, {third}},
        {"wide window",
         from_roots({-1, 0.2, 1, 3, {0.1, 2}, {0.1, -2}}),
         -1.5,
         1.5,
         3,
         {-1, 0.2, 1}},
        {"point window on root", {-0.5, 1}, 0.5, 0.5, 1, {0.5}},
    };
    for (const IntervalCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> &a = c.coef;
        const bs_short deg = (bs_short)(a.size() - 1);
        // A constant has degree 0, so at least one element is allocated to keep a real buffer
        // behind the pointer. The fill of -99 and the starting count of 7 expose results that were
        // not written.
        std::vector<double> roots(std::max<int>(deg, 1), -99);
        bs_short count = 7;
        bs_long rc = RC_OK;
        EXPECT_EQ(BSpoly3(&rc, &deg, a.data(), &c.lo, &c.hi, &count, roots.data()), TRUE);
        EXPECT_EQ(rc, RC_OK);
        ASSERT_EQ(count, c.count);
        // The tolerance has to admit the touching root at 0.5, which as a double root is accurate
        // only to about the square root of eps.
        for (int k = 0; k < count; ++k) EXPECT_NEAR(roots[k], c.roots[k], 1e-7) << k;
        // Strict order shows both that the list ascends and that no root appears twice.
        for (int k = 1; k < count; ++k) EXPECT_LT(roots[k - 1], roots[k]);
    }
}

TEST(VarsellPoly3, SimpleRootsAreAccurateAtHighDegree) {
    std::vector<cplx> r;
    for (int k = 0; k < 30; ++k) r.push_back(std::cos(M_PI * (k + 0.5) / 30));
    const std::vector<double> a = from_roots(r);
    const bs_short deg = 30;
    // The outermost roots are about 0.9986 in magnitude, so the window holds all 30 and none may
    // be lost near its ends.
    const double lo = -1, hi = 1;
    std::vector<double> roots(30);
    bs_short count = 0;
    bs_long rc = RC_OK;
    ASSERT_EQ(BSpoly3(&rc, &deg, a.data(), &lo, &hi, &count, roots.data()), TRUE);
    ASSERT_EQ(count, 30);
    std::sort(r.begin(), r.end(), [](cplx p, cplx q) { return p.real() < q.real(); });
    for (int k = 0; k < 30; ++k)
        EXPECT_NEAR(roots[k], r[k].real(), 1e3 * DBL_EPSILON * root_condition(a, r, r[k]));
    EXPECT_EQ(VStest_live_scratch(), 0);
}

TEST(VarsellPoly3, ZeroPolynomialAndBadInput) {
    const double zero[3] = {0, 0, 0}, one[2] = {-0.5, 1};
    const double lo = 0, hi = 1, nan = NAN;
    double roots[3];
    bs_short count = 0, deg = 2;
    bs_long rc = RC_OK;
    EXPECT_EQ(BSpoly3(&rc, &deg, zero, &lo, &hi, &count, roots), TRUE);
    // Each t is a root of the zero polynomial. The call succeeds with count -1, so callers must
    // tell a negative count apart from 0, which means no roots.
    EXPECT_EQ(count, -1);
    EXPECT_EQ(rc, RC_OK);
    deg = 1;
    EXPECT_EQ(BSpoly3(&rc, &deg, one, &hi, &lo, &count, roots), FALSE); // low > high
    EXPECT_EQ(rc, RC_INVALID);
    rc = RC_OK;
    // A NaN bound needs its own check, because it makes a plain low > high comparison false.
    EXPECT_EQ(BSpoly3(&rc, &deg, one, &lo, &nan, &count, roots), FALSE);
    EXPECT_EQ(rc, RC_INVALID);
    rc = RC_OK;
    deg = -3;
    EXPECT_EQ(BSpoly3(&rc, &deg, one, &lo, &hi, &count, roots), FALSE);
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_EQ(count, 0);
}

} // namespace

namespace {

TEST(VarsellRpolyFixed, QuadraticCubicQuartic) {
    // (t - 1)(t + 2), and a quartic with one conjugate pair (listed adjacently).
    const double q[3] = {-2, 1, 1};
    double re[4], im[4];
    // This variant takes no return code, and the roots are expected in ascending order, -2 before
    // 1.
    BSrpoly2(q, re, im);
    EXPECT_NEAR(re[0], -2, 1e-15);
    EXPECT_NEAR(re[1], 1, 1e-15);
    EXPECT_EQ(im[0], 0.0);
    const double quart[5] = {-1.5, 2.5, -0.5, 2.5, 1}; // (t^2 + 1)(t^2 + 2.5 t - 1.5)
    bs_long rc = RC_OK;
    BSrpoly4(quart, re, im, &rc);
    ASSERT_EQ(rc, RC_OK);
    for (int k = 0; k < 4; ++k) {
        std::complex<double> z(re[k], im[k]), v = 0.0;
        // Horner evaluation at the computed root. Checking that the quartic nearly vanishes there
        // avoids depending on the order of its roots i, -i, 0.5 and -3.
        for (int j = 4; j >= 0; --j) v = v * z + quart[j];
        EXPECT_LT(std::abs(v), 1e-12);
        if (im[k] != 0.0) {
            EXPECT_EQ(im[k + 1], -im[k]);
            ++k;
        }
    }
    // A conjugate pair fills two adjacent slots, so at least one of the first three imaginary
    // parts is nonzero wherever the pair sits.
    EXPECT_NE(im[0] == 0.0 && im[1] == 0.0 && im[2] == 0.0, true); // the pair is complex
    // A cubic with vanishing top: one root at infinity.
    const double cub[4] = {-1, 1, 0, 0};
    // Only -1 + t remains, with its finite root 1 in slot 0. Unlike BSrpoly, which returns a lower
    // degree, this routine has a fixed number of slots and puts DBL_MAX in the last one.
    BSrpoly3(cub, re, im, &rc);
    EXPECT_NEAR(re[0], 1, 1e-15);
    EXPECT_EQ(re[2], DBL_MAX);
}

} // namespace
