// Least-squares Legendre curve kernels and point fitting with parameter
// correction, checked against polynomials, lines and circles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_series.h"
#include "outside/varsell/vs_testing.h"
#include "tobrin/approximation/legendre_fitting.h"
#include "tests/support/leak_check.hpp"

namespace {

// Fits Legendre series to samples and judges the coefficients by evaluating them again through
// lgd. The first group of tests gives the least-squares kernels fixed parameters, often with data
// that sample produced from known coefficients, so the answer can be compared term by term. The
// second group gives BSfitmas bare points; it chooses the parameters itself, so max_point_distance
// looks for the nearest curve point instead. Points and coefficients are stored component by
// component, and coefficient k of a component sits at comp * (degree + 1) + k, so the degree must
// be known to read them.
double lgd(const std::vector<double> &c, int comp, int degree, double t) {
    double v = 0;
    BShornlgd(degree, c.data() + comp * (degree + 1), t, &v);
    return v;
}

// Derivative of a Legendre series at t by a central difference of its
// values (the series is a polynomial, so the step error is tiny).
double lgd_slope(const std::vector<double> &c, int comp, int degree, double t) {
    // At t = 1 and t = -1 one of the two values lies just outside [-1, 1]. The series is a
    // polynomial and is defined there too, so end slopes need no special case.
    const double h = 1e-5;
    return (lgd(c, comp, degree, t + h) - lgd(c, comp, degree, t - h)) / (2 * h);
}

std::vector<double> uniform_params(int m) {
    std::vector<double> t(m);
    // m = 5 gives -1, -0.5, 0, 0.5, 1. Both ends are always included, and m must be at least 2 for
    // the division.
    for (int j = 0; j < m; ++j) t[j] = -1.0 + 2.0 * j / (m - 1);
    return t;
}

// Samples (component-major) of the Legendre curve coef at the parameters.
std::vector<double> sample(const std::vector<double> &coef, int n, int degree,
                           const std::vector<double> &t) {
    const int m = (int)t.size();
    std::vector<double> s(n * m);
    for (int c = 0; c < n; ++c)
        for (int j = 0; j < m; ++j) s[c * m + j] = lgd(coef, c, degree, t[j]);
    return s;
}

// Looks through the whole trace, so it finds a name at any call level. Entries from earlier calls
// count too unless the trace was cleared first.
bool traced(const char *name) {
    for (bs_long i = 0; i < VStest_trace_count(); ++i)
        if (std::string(VStest_trace_name(i)) == name) return true;
    return false;
}

class LegendreFit : public testsupport::LeakCheck {};

// A cubic space curve as Legendre coefficients (3 components, degree 3).
const std::vector<double> kCubic = {0.5,  1.0, -0.25, 0.125, //
                                    -1.0, 0.3, 0.7,   -0.2,  //
                                    2.0,  0.0, 0.4,   0.1};

TEST_F(LegendreFit, FreeFitsReproducePolynomialData) {
    // Uneven parameters that include both ends. Eleven samples leave the degree 5 fit, with its 6
    // coefficients, well determined.
    const std::vector<double> t = {-1, -0.9, -0.7, -0.55, -0.2, 0.05, 0.3, 0.41, 0.8, 0.93, 1};
    const std::vector<double> s = sample(kCubic, 3, 3, t);
    for (int degree : {3, 5}) {
        bs_long rc = -99;
        double *out = nullptr;
        BSlstsq((bs_long)t.size(), 3, s.data(), t.data(), degree, &out, &rc);
        ASSERT_EQ(rc, RC_OK);
        std::vector<double> tgt(3 * (degree + 1));
        // Level -1 asks for no end conditions, so this routine must agree with BSlstsq on the same
        // data. It writes to the caller's array, whereas BSlstsq allocates its result.
        BSlstsqtgt(-1, (bs_long)t.size(), 3, s.data(), t.data(), nullptr, degree, tgt.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k <= degree; ++k) {
                // The Legendre representation of a polynomial is unique, so a degree 5 fit of
                // cubic data must give zero for coefficients 4 and 5.
                const double want = k <= 3 ? kCubic[c * 4 + k] : 0.0;
                EXPECT_NEAR(out[c * (degree + 1) + k], want, 1e-10) << degree << " " << c << k;
                EXPECT_NEAR(tgt[c * (degree + 1) + k], out[c * (degree + 1) + k], 1e-10);
            }
        BSdbgfree(out);
    }
}

TEST_F(LegendreFit, FreeFitResidualIsOrthogonalToTheBasis) {
    // Data off any low-degree polynomial: the least-squares residual must be
    // orthogonal to every basis function at the samples.
    const int m = 30, degree = 4;
    const std::vector<double> t = uniform_params(m);
    std::vector<double> s(m);
    for (int j = 0; j < m; ++j) s[j] = std::exp(t[j]) * std::sin(3 * t[j]);
    bs_long rc = -99;
    double *out = nullptr;
    BSlstsq(m, 1, s.data(), t.data(), degree, &out, &rc);
    ASSERT_EQ(rc, RC_OK);
    std::vector<double> c(out, out + degree + 1);
    BSdbgfree(out);
    for (int k = 0; k <= degree; ++k) {
        // A unit coefficient vector, so that lgd returns the k-th basis function by itself.
        std::vector<double> e(k + 1, 0.0);
        e[k] = 1;
        double dot = 0;
        // This sum is one row of the normal equations. It vanishes for each k exactly when no
        // change of the coefficients can lower the squared error.
        for (int j = 0; j < m; ++j) dot += (s[j] - lgd(c, 0, degree, t[j])) * lgd(e, 0, k, t[j]);
        EXPECT_NEAR(dot, 0.0, 1e-11) << k;
    }
}

TEST_F(LegendreFit, EndConstrainedFitsHitTheEndSamples) {
    // Interior samples far off the ends' line: every constrained fit still
    // passes through the first and last sample.
    const int m = 12;
    const std::vector<double> t = uniform_params(m);
    std::vector<double> s(2 * m);
    for (int j = 0; j < m; ++j) {
        // Neighbouring samples jump by about 10, so a fit without end conditions would miss the
        // end samples clearly.
        s[j] = std::cos(2 * t[j]) + (j % 2 ? 5.0 : -5.0);
        s[m + j] = t[j] * t[j] * t[j];
    }
    // Must come after the loop, which also writes the end entries. The curve has to start at (1.5,
    // 2) and end at (-0.5, 3).
    s[0] = 1.5, s[m - 1] = -0.5, s[m] = 2.0, s[2 * m - 1] = 3.0;
    const double tangents[4] = {1.0, 0.5, -0.3, 2.0};
    struct Case {
        const char *what;
        // Includes the lowest degrees that can meet the conditions: 1 for two end points, and 3
        // for two end points with two end directions.
        int degree;
    } cases[] = {{"c0", 4}, {"c1", 5}, {"tgt0", 1}, {"tgt0", 5}, {"tgt1", 3}, {"tgt1", 6}};
    for (const Case &k : cases) {
        std::vector<double> c(2 * (k.degree + 1));
        bs_long rc = -99;
        const std::string w = k.what;
        if (w == "c0") BSlstsqc0(m, 2, s.data(), t.data(), k.degree, c.data(), &rc);
        if (w == "c1") BSlstsqc1(m, 2, s.data(), t.data(), tangents, k.degree, c.data(), &rc);
        if (w == "tgt0") BSlstsqtgt(0, m, 2, s.data(), t.data(), nullptr, k.degree, c.data(), &rc);
        if (w == "tgt1") {
            const double tg[4] = {tangents[0], tangents[1], tangents[2], tangents[3]};
            // BSlstsqtgt takes the start vector (x, y) then the end vector.
            BSlstsqtgt(1, m, 2, s.data(), t.data(), tg, k.degree, c.data(), &rc);
        }
        ASSERT_EQ(rc, RC_OK) << w << k.degree;
        for (int comp = 0; comp < 2; ++comp) {
            EXPECT_NEAR(lgd(c, comp, k.degree, -1), s[comp * m], 1e-10) << w << k.degree;
            EXPECT_NEAR(lgd(c, comp, k.degree, 1), s[comp * m + m - 1], 1e-10) << w << k.degree;
        }
        if (w == "c1" || w == "tgt1") {
            // End derivatives parallel to the given tangents.
            for (int end = 0; end < 2; ++end) {
                const double x = lgd_slope(c, 0, k.degree, end ? 1 : -1);
                const double y = lgd_slope(c, 1, k.degree, end ? 1 : -1);
                const double tx = tangents[2 * end], ty = tangents[2 * end + 1];
                // The cross product is zero when the slope is parallel to the tangent, whatever
                // its length or sign. The bound grows with the slope, because the error of the
                // difference quotient does as well.
                EXPECT_NEAR(x * ty - y * tx, 0.0, 1e-6 * (1 + std::hypot(x, y))) << w << end;
            }
        }
        // Two end conditions use up both coefficients of a line, so the scattered interior samples
        // have no influence on the result.
        if (w == "tgt0" && k.degree == 1) {
            EXPECT_NEAR(c[0], 0.5, 1e-14);  // mid of 1.5 and -0.5
            EXPECT_NEAR(c[1], -1.0, 1e-14); // half difference
        }
    }
}

TEST_F(LegendreFit, ConstrainedFitsReproduceCurvesMeetingTheirConditions) {
    // Data of the cubic itself: the end conditions hold for it (tangents are
    // its own end derivatives), so every level gives it back.
    const int m = 15;
    const std::vector<double> t = uniform_params(m);
    const std::vector<double> s = sample(kCubic, 3, 3, t);
    std::vector<double> tg(6);
    for (int c = 0; c < 3; ++c) {
        // Tangents give only a direction; the fit determines the factor in front of them. Doubling
        // one and reversing the other must therefore still return the original cubic.
        tg[c] = 2.0 * lgd_slope(kCubic, c, 3, -1); // factor 0.5 expected
        tg[3 + c] = -lgd_slope(kCubic, c, 3, 1);   // factor -1 expected
    }
    for (int level : {0, 1})
        for (int degree : {3, 5, 7}) {
            std::vector<double> c(3 * (degree + 1));
            bs_long rc = -99;
            BSlstsqtgt(level, m, 3, s.data(), t.data(), tg.data(), degree, c.data(), &rc);
            ASSERT_EQ(rc, RC_OK);
            for (int comp = 0; comp < 3; ++comp)
                for (int k = 0; k <= degree; ++k)
                    EXPECT_NEAR(c[comp * (degree + 1) + k], k <= 3 ? kCubic[comp * 4 + k] : 0.0,
                                1e-9)
                        << level << " " << degree << " " << comp << k;
        }
}

TEST_F(LegendreFit, KernelsRejectBadInput) {
    const int m = 6;
    const std::vector<double> t = uniform_params(m);
    std::vector<double> s(3 * m, 1.0), out(64, 42.0);
    const double tg[6] = {1, 0, 0, 1, 0, 0};
    // The cases cover a degree too low for its end conditions, a level outside the known ones,
    // missing tangents where level 1 needs them, and zero components.
    struct Case {
        int level, degree, n;
        const double *tangents;
        bs_long code;
    } cases[] = {
        {0, 0, 3, nullptr, RC_INVALID}, {-1, 0, 3, nullptr, RC_INVALID},
        {2, 4, 3, nullptr, RC_INVALID}, {1, 2, 3, tg, RC_INVALID},
        {1, 4, 3, nullptr, RC_INVALID}, {0, 3, 0, nullptr, RC_INVALID},
    };
    for (const Case &k : cases) {
        VStest_trace_clear();
        VStest_reset_alloc_count();
        bs_long rc = -99;
        BSlstsqtgt(k.level, m, k.n, s.data(), t.data(), k.tangents, k.degree, out.data(), &rc);
        EXPECT_EQ(rc, k.code) << k.level << " " << k.degree;
        // Bad arguments are refused before memory is requested, and the unchanged 42 below shows
        // that the output was not touched either.
        EXPECT_EQ(VStest_alloc_count(), 0);
        EXPECT_TRUE(traced("BSlstsqtgt"));
        EXPECT_EQ(out[0], 42.0);
    }
    // Three components for the plane-curve fit.
    VStest_trace_clear();
    bs_long rc = -99;
    BSlstsqc1(m, 3, s.data(), t.data(), tg, 3, out.data(), &rc);
    EXPECT_EQ(rc, RC_UNSUPPORTED);
    // Exactly one entry means the refusal comes from this routine itself and not from a deeper
    // call.
    EXPECT_EQ(VStest_trace_count(), 1);
    EXPECT_TRUE(traced("BSlstsqc1"));
    // Too few distinct parameters for the degree: the factorisation fails,
    // the allocated result stays with the caller.
    std::vector<double> same(m, 0.25);
    double *res = nullptr;
    // Six samples at one parameter tell the fit about a single point, while degree 3 needs four
    // distinct parameters.
    BSlstsq(m, 1, s.data(), same.data(), 3, &res, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_NE(res, nullptr);
    BSdbgfree(res);
}

TEST_F(LegendreFit, ZeroTangentLeavesTheFactorsUndetermined) {
    const int m = 10;
    const std::vector<double> t = uniform_params(m);
    const std::vector<double> s = sample(kCubic, 3, 3, t);
    // The start vector is zero, so any factor times it is still zero and the equations cannot
    // determine that factor. The end vector is an ordinary one.
    const double tg[6] = {0, 0, 0, 1, 1, 1};
    std::vector<double> c(3 * 6, 7.0);
    bs_long rc = -99;
    BSlstsqtgt(1, m, 3, s.data(), t.data(), tg, 5, c.data(), &rc);
    EXPECT_EQ(rc, RC_SINGULAR);
    // The coefficients keep their filler value, so a singular system is reported before the output
    // is written.
    EXPECT_EQ(c[0], 7.0);
}

TEST_F(LegendreFit, RefusedMemoryIsReportedAndReleased) {
    const int m = 9;
    const std::vector<double> t = uniform_params(m);
    const std::vector<double> s = sample(kCubic, 3, 3, t);
    const double tg[6] = {1, 1, 1, 1, 1, 1};
    for (int which = 0; which < 4; ++which)
        for (int nth = 1; nth <= 8; ++nth) {
            VStest_reset_alloc_count();
            VStest_fail_nth_alloc(nth);
            bs_long rc = -99;
            // Room for 8 coefficients in three components, more than the largest fit here uses
            // (degree 5, so 6 each).
            std::vector<double> c(3 * 8);
            double *out = nullptr;
            if (which == 0) BSlstsq(m, 3, s.data(), t.data(), 3, &out, &rc);
            if (which == 1) BSlstsqc0(m, 3, s.data(), t.data(), 3, c.data(), &rc);
            if (which == 2) BSlstsqc1(m, 2, s.data(), t.data(), tg, 3, c.data(), &rc);
            if (which == 3) BSlstsqtgt(1, m, 3, s.data(), t.data(), tg, 5, c.data(), &rc);
            // Tells whether the call got as far as the refused allocation. A kernel making 3
            // allocations must fail for nth = 1 to 3 and succeed for 4 to 8, so the test needs no
            // fixed count per kernel.
            const bool failed = VStest_alloc_count() >= nth;
            VStest_fail_nth_alloc(0);
            if (failed) {
                EXPECT_TRUE(rc == RC_NO_SCRATCH || rc == RC_NO_MEMORY) << which << " " << nth;
            } else {
                EXPECT_EQ(rc, RC_OK) << which << " " << nth;
            }
            // Released after success and failure alike, since BSlstsq can leave its array
            // allocated when a later step fails. For the other kernels out is still null.
            BSdbgfree(out);
        }
}

// ---- point fitting -------------------------------------------------------

// Largest distance of the points to the fitted Legendre curve: the nearest
// of 2001 curve samples, refined by a golden-section search around it.
double max_point_distance(const std::vector<double> &pts, int n, const double *coef, int degree) {
    const int m = (int)pts.size() / n;
    // Only the first n * (degree + 1) values belong to the curve; the caller's array may be
    // larger, as it is sized for the highest degree.
    std::vector<double> c(coef, coef + n * (degree + 1));
    double worst = 0;
    for (int i = 0; i < m; ++i) {
        auto d2 = [&](double t) {
            double s = 0;
            for (int k = 0; k < n; ++k) {
                const double e = lgd(c, k, degree, t) - pts[k * m + i];
                s += e * e;
            }
            return s;
        };
        const int grid = 2000;
        int best = 0;
        for (int q = 1; q <= grid; ++q)
            if (d2(-1 + 2.0 * q / grid) < d2(-1 + 2.0 * best / grid)) best = q;
        // The search interval reaches one grid step to each side of the best sample and is cut at
        // the ends of [-1, 1], because the curve stops there.
        double a = std::max(-1.0, -1 + 2.0 * (best - 1) / grid);
        double b = std::min(1.0, -1 + 2.0 * (best + 1) / grid);
        const double g = 0.5 * (std::sqrt(5.0) - 1);
        // Each step keeps about 0.618 of the interval, so 80 steps shrink it by a factor near
        // 2e-17, beyond what a double can resolve.
        for (int it = 0; it < 80; ++it) {
            const double x1 = b - g * (b - a), x2 = a + g * (b - a);
            if (d2(x1) < d2(x2))
                b = x2;
            else
                a = x1;
        }
        // The best grid sample stays in the comparison, so the refinement cannot make the distance
        // worse if the minimum sits at an end or the interval holds more than one.
        worst = std::max(worst, std::sqrt(std::min(d2(0.5 * (a + b)), d2(-1 + 2.0 * best / grid))));
    }
    return worst;
}

TEST_F(LegendreFit, PointsOnALineAcceptedAtDegreeOne) {
    const int m = 7;
    std::vector<double> pts(3 * m);
    for (int i = 0; i < m; ++i) {
        const double a = i * i * 0.1; // uneven spacing along the line
        pts[i] = 1 + 2 * a, pts[m + i] = -a, pts[2 * m + i] = 3 + 0.5 * a;
    }
    bs_long rc = -99, degree = -5;
    // BSfitmas may go up to degree 21, so the array needs 22 coefficients per component whatever
    // degree is finally returned.
    std::vector<double> c(22 * 3, 0.0);
    BSfitmas(m, 3, pts.data(), 1, 1, 0, 1e-9, &degree, c.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(degree, 1);
    EXPECT_LT(max_point_distance(pts, 3, c.data(), 1), 1e-9);
}

TEST_F(LegendreFit, PointsOnACircleFittedWithinTolerance) {
    const int m = 25;
    std::vector<double> pts(2 * m);
    for (int i = 0; i < m; ++i) {
        // Three quarters of a circle, with points that spread out towards the end because of the
        // power 1.3.
        const double a = 1.5 * M_PI * std::pow(i / (m - 1.0), 1.3);
        pts[i] = 2 * std::cos(a), pts[m + i] = 2 * std::sin(a);
    }
    const double tol = 1e-5;
    bs_long rc = -99, degree = 0;
    std::vector<double> c(22 * 2);
    // Starts at degree 2, which is far too low for this arc, and allows four correction passes.
    // The degree check below shows that the fit had to climb.
    BSfitmas(m, 2, pts.data(), 2, 4, 0, tol, &degree, c.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_GE(degree, 5);
    EXPECT_LE(degree, 21);
    EXPECT_LT(max_point_distance(pts, 2, c.data(), degree), 2 * tol);
    // The curve stays near the circle between the points as well.
    std::vector<double> cc(c.begin(), c.begin() + 2 * (degree + 1));
    for (int q = 0; q <= 200; ++q) {
        const double t = -1 + q / 100.0;
        // The fit sees only the 25 points, so the bound between them is looser than the tolerance
        // at the points.
        EXPECT_NEAR(std::hypot(lgd(cc, 0, degree, t), lgd(cc, 1, degree, t)), 2.0, 1e-3) << t;
    }
}

TEST_F(LegendreFit, LadderOutcomes) {
    const int m = 40;
    std::vector<double> pts(2 * m);
    for (int i = 0; i < m; ++i) {
        const double x = -1 + 2.0 * i / (m - 1);
        // Combines strong growth with oscillation, which low degrees cannot follow. The values
        // stay below e^3, about 20, so a tolerance of 1e9 makes every coefficient negligible.
        pts[i] = x, pts[m + i] = std::exp(3 * x) * std::cos(5 * x);
    }
    std::vector<double> c(22 * 2, 0.0);
    bs_long rc = -99, degree = 0;
    // Unreachable tolerance: degree 21 delivered with RC_INCOMPLETE.
    BSfitmas(m, 2, pts.data(), 15, 2, 1, 0.0, &degree, c.data(), &rc);
    EXPECT_EQ(rc, RC_INCOMPLETE);
    EXPECT_EQ(degree, 21);
    // RC_INCOMPLETE still delivers a usable curve: the tolerance 0 is missed, but the points lie
    // within 1e-4.
    EXPECT_LT(max_point_distance(pts, 2, c.data(), 21), 1e-4);
    // Start at 21: the first fit is accepted whatever its error.
    BSfitmas(m, 2, pts.data(), 21, 5, 1, 1e3, &degree, c.data(), &rc);
    EXPECT_EQ(rc, RC_OK);
    EXPECT_EQ(degree, 21);
    // No ladder: one degree-21 fit truncated within tol.
    BSfitmas(m, 2, pts.data(), 1, 0, 1, 1e-3, &degree, c.data(), &rc);
    EXPECT_EQ(rc, RC_OK);
    EXPECT_GT(degree, 5);
    EXPECT_LE(degree, 21);
    EXPECT_LT(max_point_distance(pts, 2, c.data(), degree), 2e-3);
    // Everything negligible: degree -1, nothing written.
    std::vector<double> untouched(22 * 2, 9.0);
    BSfitmas(m, 2, pts.data(), 1, 0, 1, 1e9, &degree, untouched.data(), &rc);
    EXPECT_EQ(rc, RC_OK);
    EXPECT_EQ(degree, -1);
    EXPECT_EQ(untouched[0], 9.0);
}

TEST_F(LegendreFit, InitialParameters) {
    const int m = 4;
    const double pts[8] = {1, 2, 4, 7, 0, 0, 0, 0};
    double p[4];
    // Mode 1 spaces the parameters by the first coordinate. The values 1, 2, 4, 7 span 6, so the
    // second point gets -1 + 2 * 1 / 6.
    BSinipar(m, 2, pts, 1, p);
    const double want1[4] = {-1, -1 + 2.0 / 6, -1 + 6.0 / 6, 1};
    for (int i = 0; i < m; ++i) EXPECT_NEAR(p[i], want1[i], 1e-15);
    const double chord[8] = {0, 3, 3, 3, 0, 0, 4, 4}; // lengths 3, 4, 0
    // Mode 0 uses accumulated chord length: 3 of 7 gives -1 + 6 / 7, and 7 of 7 gives 1. The
    // repeated last point adds no length, so two points share the parameter 1.
    BSinipar(m, 2, chord, 0, p);
    const double want0[4] = {-1, -1 + 6.0 / 7, 1, 1};
    for (int i = 0; i < m; ++i) EXPECT_NEAR(p[i], want0[i], 1e-15);
    // Coinciding ends in mode 1: evenly spaced instead of a division by 0.
    const double flat[8] = {3, 5, 1, 3, 0, 1, 2, 3};
    BSinipar(m, 2, flat, 1, p);
    // The first coordinate starts and ends at 3, so its span is 0 and the parameters become -1,
    // -1/3, 1/3, 1.
    for (int i = 0; i < m; ++i) EXPECT_NEAR(p[i], -1 + 2.0 * i / 3, 1e-15);
}

TEST_F(LegendreFit, CrossingParametersFail) {
    // A zigzag along x: the third point projects before the second.
    const int m = 4;
    const double pts[8] = {0, 1, 0.2, 2, 0, 0.01, -0.01, 0};
    bs_long rc = -99, degree = 0;
    std::vector<double> c(44);
    // One correction pass is requested, which is the step that moves the parameters and finds them
    // out of order.
    BSfitmas(m, 2, pts, 1, 1, 0, 1e-12, &degree, c.data(), &rc);
    EXPECT_EQ(rc, RC_FAILED);
    ASSERT_EQ(VStest_trace_count(), 3);
    // Each level adds its name as the error passes through it, so the innermost routine comes
    // first and the called one last. The exact count also relies on the trace being empty when the
    // test starts.
    EXPECT_STREQ(VStest_trace_name(0), "BSoptmas");
    EXPECT_STREQ(VStest_trace_name(1), "BSfitmastgt");
    EXPECT_STREQ(VStest_trace_name(2), "BSfitmas");
}

TEST_F(LegendreFit, ConstantCurveHasNoFootPointStep) {
    // The curve is the constant 1, so changing a parameter does not move the curve point and no
    // correction can be computed from the slope.
    const double can[2] = {1.0, 0.0}; // degree 1, zero slope
    const double pts[3] = {0, 0.5, 1};
    double t[3] = {-1, 0, 1}, e = -1;
    bs_long rc = -99;
    BSoptmas(1, 1, can, 3, pts, t, &e, &rc);
    EXPECT_EQ(rc, RC_FAILED);
}

TEST_F(LegendreFit, PointFitRejectsInputOutsideItsArrays) {
    const int m = 5;
    std::vector<double> pts = {0, 1, 2, 3, 4, 0, 1, 0, 1, 0};
    // All five points are (1, 2). Although BSinipar has a fallback for coinciding ends in mode 1,
    // the complete fit refuses such data in both modes.
    std::vector<double> same = {1, 1, 1, 1, 1, 2, 2, 2, 2, 2};
    struct Case {
        const std::vector<double> *p;
        // The bad values are a start degree above 21, a negative pass count, an unknown mode and a
        // single point. The coincident points come with otherwise valid arguments.
        bs_long mm, start, passes, mode;
    } cases[] = {{&pts, m, 22, 1, 0}, {&pts, m, 3, -1, 0}, {&pts, m, 3, 1, 2},
                 {&pts, 1, 1, 1, 0},  {&same, m, 1, 1, 0}, {&same, m, 1, 1, 1}};
    for (const Case &k : cases) {
        std::vector<double> c(44, 5.0);
        bs_long rc = -99, degree = 0;
        BSfitmas(k.mm, 2, k.p->data(), k.start, k.passes, k.mode, 1e-3, &degree, c.data(), &rc);
        EXPECT_EQ(rc, RC_INVALID) << k.start << " " << k.passes << " " << k.mode;
        // The coefficients still hold their filler value, so a refused call leaves the caller's
        // array as it was.
        EXPECT_EQ(c[0], 5.0);
    }
}

} // namespace
