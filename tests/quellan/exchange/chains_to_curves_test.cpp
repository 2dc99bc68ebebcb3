// Power-basis chains (VDA-FS and IGES-style) to B-spline curves: the curves
// reproduce the polynomials, runs are joined, junctions averaged, smooth
// junctions lose their knots; bad input gives a code and leaks nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_eval.h"
#include "tests/quellan/exchange/exchange_fixtures.hpp"

namespace {

using xf::Chain;
using xf::Poly3;

// Builds chains of polynomial segments, converts them with BSvdacvtbsp, BSvdacvtbs2 or
// BSigscvtbsp, and compares the curves with the polynomials they came from. Curves are judged by
// their poles, knots and flags and by points evaluated through eval_at, which returns one
// coordinate at one parameter. Each call hands back an array of curves and its count, which the
// tests release through xf::free_curves. Several tests also count live blocks around the call to
// find leaks, and the last one makes allocations fail one by one.
double eval_at(const bspline_curve *cv, double t, int c) {
    double out[3];
    bs_long rc = RC_OK;
    BScveval(cv, t, 0, out, &rc);
    EXPECT_EQ(rc, RC_OK);
    return out[c];
}

// A cubic space curve and a quadratic one.
Poly3 cubic() { return Poly3{{{1, -2, 0.5, 0.25}, {0, 1, 1, -0.5}, {2, 0, -1, 0.125}}}; }
Poly3 quadratic() { return Poly3{{{0, 1, -1}, {1, 0, 2}, {0.5, 0.5, 0.5}}}; }

TEST(ChainsToCurves, PiecesOfOnePolynomialGiveOneBezierCurveThatIsThePolynomial) {
    const std::vector<double> T = {-1.0, -0.25, 0.5, 2.0};
    for (bool vda : {true, false}) {
        const Poly3 p = cubic();
        Chain ch;
        // The flag given to add_piece has to match the converter called below, since the two kinds
        // of chain express their coefficients in different local parameters.
        for (size_t k = 0; k + 1 < T.size(); ++k) ch.add_piece(p, T[k], T[k + 1], vda);
        // The count is taken before the conversion and compared after the curves are freed, so a
        // block left behind by the converter shows up.
        xf::LiveBlocks live;
        bs_long n = 0, rc = -1;
        bspline_curve **cvs = nullptr;
        if (vda)
            BSvdacvtbsp(ch.size(), T.data(), ch.data(), &n, &cvs, &rc);
        else
            BSigscvtbsp(ch.size(), T.data(), ch.data(), &n, &cvs, &rc);
        ASSERT_EQ(rc, RC_OK);
        ASSERT_EQ(n, 1);
        // The junctions continue the cubic, so every interior knot goes.
        EXPECT_EQ(cvs[0]->num_poles, 4) << vda;
        EXPECT_EQ(cvs[0]->knots[0], T.front());
        EXPECT_EQ(cvs[0]->knots[cvs[0]->num_knots - 1], T.back());
        // The steps of 0.05 also hit the removed junctions, -0.25 at q = 15 and 0.5 at q = 30,
        // where a wrong removal would show.
        for (int q = 0; q <= 60; ++q) {
            const double t = T.front() + (T.back() - T.front()) * q / 60.0;
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(eval_at(cvs[0], t, c), p.eval(c, t), 1e-9);
        }
        xf::free_curves(n, cvs);
        live.expect_same();
    }
}

TEST(ChainsToCurves, OneCurvePerSegmentReproducesEachPiece) {
    const std::vector<double> T = {0.0, 1.0, 1.5, 4.0};
    const Poly3 p = quadratic();
    Chain ch;
    for (size_t k = 0; k + 1 < T.size(); ++k) ch.add_piece(p, T[k], T[k + 1], true);
    bs_long n = 0, rc = -1;
    bspline_curve **cvs = nullptr;
    // The third argument, 0 here, keeps the segments apart; with 1 neighbouring segments are
    // joined, as the run test below checks.
    BSvdacvtbs2(ch.size(), T.data(), 0, ch.data(), &n, &cvs, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_EQ(n, 3);
    for (bs_long k = 0; k < 3; ++k) {
        const bspline_curve *cv = cvs[k];
        EXPECT_EQ(cv->num_poles, 3);
        EXPECT_EQ(cv->non_uniform, 0);
        // Order 3 puts three equal knots at each end and none between, so the first curve has 0,
        // 0, 0, 1, 1, 1.
        const std::vector<double> want = {T[k], T[k], T[k], T[k + 1], T[k + 1], T[k + 1]};
        EXPECT_EQ(std::vector<double>(cv->knots, cv->knots + 6), want);
        for (int q = 0; q <= 10; ++q) {
            const double t = T[k] + (T[k + 1] - T[k]) * q / 10.0;
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(eval_at(cv, t, c), p.eval(c, t), 1e-12);
        }
    }
    xf::free_curves(n, cvs);
}

// Segments with independent random-like coefficients: nothing at the
// junctions is smooth, so the joined curves keep their knots.
std::vector<double> coefs(int order, int seed) {
    std::vector<double> c;
    // A fixed formula and not a random generator, so a failure can be repeated with the same
    // numbers.
    for (int i = 0; i < order; ++i) c.push_back(std::sin(1.7 * seed + 2.3 * i) * (1 + i));
    return c;
}

TEST(ChainsToCurves, RunsOfEqualOrderAndRationalFlagBecomeOneCurveEach) {
    struct Case {
        std::vector<int> orders;
        std::vector<int> rational;
        std::vector<bs_long> poles; // per curve
        std::vector<int> first;     // first segment per curve
    };
    // A run of m segments of order k has m * (k - 1) + 1 poles, as neighbours share one: two of
    // order 4 give 7, two of order 3 give 5, four of order 2 give 5. In the second row the order
    // is the same throughout, and only the change of the rational flag splits the run into three
    // curves.
    const Case cases[] = {
        {{4, 4, 3, 3, 4}, {0, 0, 0, 0, 0}, {7, 5, 4}, {0, 2, 4}},
        {{3, 3, 3}, {0, 1, 0}, {3, 3, 3}, {0, 1, 2}},
        {{2, 2, 2, 2}, {1, 1, 1, 1}, {5}, {0}},
        {{5}, {0}, {5}, {0}},
    };
    for (const Case &cs : cases) {
        Chain ch;
        std::vector<double> T;
        // The parameters are 0, 1.5, 4, 7.5 and so on, strictly increasing with unequal steps, so
        // a converter that assumed equal lengths would be noticed.
        for (size_t s = 0; s <= cs.orders.size(); ++s) T.push_back(0.5 * s * s + s);
        for (size_t s = 0; s < cs.orders.size(); ++s) {
            const int k = cs.orders[s];
            std::vector<double> w;
            // An empty weight list makes the segment non-rational. Otherwise the weight starts at
            // 1 + 0.1 * s and rises with slope 0.3, so it stays positive over the segment.
            if (cs.rational[s]) w = std::vector<double>(k, 0.0), w[0] = 1.0 + 0.1 * s;
            if (!w.empty() && k > 1) w[1] = 0.3;
            // Each coordinate of each segment gets its own seed, so neighbouring segments do not
            // continue one another by accident.
            ch.add(coefs(k, 3 * s), coefs(k, 3 * s + 1), coefs(k, 3 * s + 2), w);
        }
        bs_long n = 0, rc = -1;
        bspline_curve **cvs = nullptr;
        BSvdacvtbs2(ch.size(), T.data(), 1, ch.data(), &n, &cvs, &rc);
        ASSERT_EQ(rc, RC_OK);
        ASSERT_EQ(n, (bs_long)cs.poles.size());
        for (bs_long g = 0; g < n; ++g) {
            const bspline_curve *cv = cvs[g];
            const int s = cs.first[g];
            EXPECT_EQ(cv->num_poles, cs.poles[g]) << g;
            EXPECT_EQ(cv->order, cs.orders[s]);
            EXPECT_EQ(cv->rational, cs.rational[s]);
            // The flag is expected only when there are interior knots, that is when a curve has
            // more poles than its order.
            EXPECT_EQ(cv->non_uniform, cv->num_poles != cv->order ? 1 : 0);
            EXPECT_EQ(cv->knots[0], T[s]);
            // A curve ends where the next one starts, and the last ends at the final parameter.
            // With first segments 0, 2, 4 the first curve runs from T[0] = 0 to T[2] = 4.
            const bs_long last_seg = g + 1 < n ? cs.first[g + 1] : (bs_long)cs.orders.size();
            EXPECT_EQ(cv->knots[cv->num_knots - 1], T[last_seg]);
        }
        xf::free_curves(n, cvs);
    }
}

TEST(ChainsToCurves, JunctionPoleIsTheMeanOfTheTwoEnds) {
    // x: segment 0 ends at 1, segment 1 starts at 3; y likewise 0 and 2.
    // Rational: weighted ends averaged with the weights separately.
    struct Case {
        std::vector<double> w0, w1;
        double x, y; // expected junction point
    };
    const Case cases[] = {
        {{}, {}, 2.0, 1.0},
        // weights 1 and 3 at the junction, weighted x ends 1 and 3:
        // (1 + 3) / (1 + 3) = 1; weighted y ends 0 and 2: 2 / 4.
        {{1.0, 0.0}, {3.0, 0.0}, 1.0, 0.5},
    };
    for (const Case &cs : cases) {
        Chain ch;
        // The ends deliberately do not meet. Without weights the junction is the plain mean: x is
        // (1 + 3) / 2 = 2 and y is (0 + 2) / 2 = 1.
        ch.add({0.0, 1.0}, {0.0, 0.0}, {0.0, 0.0}, cs.w0);
        ch.add({3.0, 1.0}, {2.0, 1.0}, {1.0, 0.0}, cs.w1);
        const double T[] = {0.0, 1.0, 3.0};
        bs_long n = 0, rc = -1;
        bspline_curve **cvs = nullptr;
        BSvdacvtbsp(2, T, ch.data(), &n, &cvs, &rc);
        ASSERT_EQ(rc, RC_OK);
        ASSERT_EQ(n, 1);
        EXPECT_NEAR(eval_at(cvs[0], 1.0, 0), cs.x, 1e-12);
        EXPECT_NEAR(eval_at(cvs[0], 1.0, 1), cs.y, 1e-12);
        // The start of the curve must stay where the first segment put it; averaging may move the
        // junction pole only.
        EXPECT_NEAR(eval_at(cvs[0], 0.0, 0), 0.0, 1e-12);
        xf::free_curves(n, cvs);
    }
}

TEST(ChainsToCurves, IgesSegmentsAreRescaledToTheirLength) {
    struct Case {
        std::vector<double> x; // power coefficients in s on [0, L]
        double T0, T1;
        std::vector<double> poles_x, knots;
    };
    // The local parameter s runs from 0 to T1 - T0, so the coefficient of s^m grows by the length
    // to the power m. For s^3 over a length of 2 that gives 8 u^3 on [0, 1], whose poles are 0, 0,
    // 0, 8. A constant has order 1: one pole and just the two knots at its ends.
    const Case cases[] = {
        {{0, 1}, 1.0, 3.0, {0, 2}, {1, 1, 3, 3}},
        {{0, 0, 0, 1}, 0.0, 2.0, {0, 0, 0, 8}, {0, 0, 0, 0, 2, 2, 2, 2}},
        {{5}, 0.0, 4.0, {5}, {0, 4}},
    };
    for (const Case &cs : cases) {
        Chain ch;
        const std::vector<double> zero(cs.x.size(), 0.0);
        ch.add(cs.x, zero, zero);
        const double T[] = {cs.T0, cs.T1};
        bs_long n = 0, rc = -1;
        bspline_curve **cvs = nullptr;
        BSigscvtbsp(1, T, ch.data(), &n, &cvs, &rc);
        ASSERT_EQ(rc, RC_OK);
        ASSERT_EQ(n, 1);
        ASSERT_EQ(cvs[0]->num_poles, (bs_long)cs.poles_x.size());
        for (size_t i = 0; i < cs.poles_x.size(); ++i)
            EXPECT_NEAR(cvs[0]->poles[3 * i], cs.poles_x[i], 1e-12);
        EXPECT_EQ(std::vector<double>(cvs[0]->knots, cvs[0]->knots + cvs[0]->num_knots), cs.knots);
        xf::free_curves(n, cvs);
    }
}

TEST(ChainsToCurves, Order16SegmentUsesTheWholeMatrix) {
    // x(t) = (1 + t)^15 on [0, 1]: Bezier pole e is 2^e (binomial blossom).
    std::vector<double> x(16), zero(16, 0.0);
    double c = 1;
    // Each step turns one binomial coefficient of 15 into the next: 1, then 1 * 15 / 1 = 15, then
    // 15 * 14 / 2 = 105. The division leaves no remainder, so the values are exact. Order 16 is
    // the highest accepted; the bad-input test has 17 refused.
    for (int m = 0; m < 16; ++m) x[m] = c, c = c * (15 - m) / (m + 1);
    Chain ch;
    ch.add(x, zero, zero);
    const double T[] = {0.0, 1.0};
    bs_long n = 0, rc = -1;
    bspline_curve **cvs = nullptr;
    BSvdacvtbsp(1, T, ch.data(), &n, &cvs, &rc);
    ASSERT_EQ(rc, RC_OK);
    for (int e = 0; e < 16; ++e) EXPECT_NEAR(cvs[0]->poles[3 * e], std::ldexp(1.0, e), 1e-8);
    xf::free_curves(n, cvs);
}

TEST(ChainsToCurves, BadInputGivesACodeAndLeaksNothing) {
    std::vector<double> ok = {0, 1, 2}, nan3 = {0, NAN, 1};
    std::vector<double> long17(17, 1.0);
    struct Case {
        const char *what;
        bs_long count;
        std::vector<double> T;
        std::vector<double> x;
        bool null_segments;
        bs_long code;
    };
    // Apart from the column named in the text, the rows use good values, so each code can be
    // traced to one cause. A negative count and a bad order have codes of their own; the other
    // rows share RC_INVALID.
    const Case cases[] = {
        {"no segment", 0, {0, 1}, ok, false, RC_INVALID},
        {"negative count", -3, {0, 1}, ok, false, RC_NEGATIVE_COUNT},
        {"null segment array", 1, {0, 1}, ok, true, RC_INVALID},
        {"order 17", 1, {0, 1}, long17, false, RC_BAD_ORDER},
        {"order 0", 1, {0, 1}, {}, false, RC_BAD_ORDER},
        {"NaN coefficient", 1, {0, 1}, nan3, false, RC_INVALID},
        {"decreasing parameters", 1, {1, 0}, ok, false, RC_INVALID},
        {"equal parameters", 1, {1, 1}, ok, false, RC_INVALID},
        {"infinite parameter", 1, {0, INFINITY}, ok, false, RC_INVALID},
    };
    for (const Case &cs : cases) {
        Chain ch;
        ch.add(cs.x, cs.x, cs.x);
        xf::LiveBlocks live;
        for (int which = 0; which < 3; ++which) {
            // Cleared before each call so that the last trace entry belongs to this call. It has
            // to name the function the caller used, even if that function works through another.
            VStest_trace_clear();
            bs_long n = 7, rc = RC_OK;
            // The count of 7 and this meaningless non-null pointer show that a refused call resets
            // both outputs. The pointer is never followed here.
            bspline_curve **cvs = reinterpret_cast<bspline_curve **>(&n);
            poly_segment *const *segs = cs.null_segments ? nullptr : ch.data();
            const char *name = which == 0   ? "BSvdacvtbs2"
                               : which == 1 ? "BSvdacvtbsp"
                                            : "BSigscvtbsp";
            if (which == 0) BSvdacvtbs2(cs.count, cs.T.data(), 1, segs, &n, &cvs, &rc);
            if (which == 1) BSvdacvtbsp(cs.count, cs.T.data(), segs, &n, &cvs, &rc);
            if (which == 2) BSigscvtbsp(cs.count, cs.T.data(), segs, &n, &cvs, &rc);
            EXPECT_EQ(rc, cs.code) << cs.what << " " << name;
            EXPECT_EQ(n, 0) << cs.what;
            EXPECT_EQ(cvs, nullptr) << cs.what;
            ASSERT_GE(VStest_trace_count(), 1);
            EXPECT_STREQ(VStest_trace_name(VStest_trace_count() - 1), name);
        }
        live.expect_same();
    }
    bs_long rc = RC_OK;
    // Null output pointers must not be written through; the code is still delivered.
    BSvdacvtbs2(1, ok.data(), 0, nullptr, nullptr, nullptr, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

TEST(ChainsToCurves, EveryRefusedAllocationIsReportedAndTheResultStaysFreeable) {
    const std::vector<double> T = {0.0, 1.0, 2.0, 3.0};
    for (int which = 0; which < 2; ++which) {
        Chain ch;
        ch.add(coefs(4, 1), coefs(4, 2), coefs(4, 3), {1, 0.5, 0, 0});
        ch.add(coefs(4, 4), coefs(4, 5), coefs(4, 6), {1, 0, 0.25, 0});
        // The last segment has another order and no weights, so it forms a curve of its own and a
        // successful call gives 2 curves.
        ch.add(coefs(3, 7), coefs(3, 8), coefs(3, 9));
        bool succeeded = false;
        // The first allocation fails in the first round, the second in the next, and so on, until
        // the call needs fewer than nth and succeeds. The bound of 400 keeps a converter that
        // never succeeds from looping forever, and the check after the loop reports it.
        for (bs_long nth = 1; nth < 400 && !succeeded; ++nth) {
            xf::LiveBlocks live;
            VStest_fail_nth_alloc(nth);
            bs_long n = 0, rc = RC_OK;
            bspline_curve **cvs = nullptr;
            if (which == 0)
                BSvdacvtbsp(ch.size(), T.data(), ch.data(), &n, &cvs, &rc);
            else
                BSigscvtbsp(ch.size(), T.data(), ch.data(), &n, &cvs, &rc);
            // Turned off right after the call, so that a pending failure cannot hit the freeing or
            // the checks.
            VStest_fail_nth_alloc(0);
            if (rc == RC_OK) {
                succeeded = true;
                EXPECT_EQ(n, 2);
            } else {
                EXPECT_TRUE(rc == RC_NO_SCRATCH || rc == RC_NO_MEMORY) << rc << " at " << nth;
                // A failed call may still hand back an array, but then its count has to be
                // positive so that the caller can free it.
                if (cvs) {
                    EXPECT_GT(n, 0);
                }
            }
            // Failure and success are freed the same way, whether cvs is null, partly filled or
            // complete, and no block may remain afterwards.
            xf::free_curves(n, cvs);
            live.expect_same();
        }
        EXPECT_TRUE(succeeded);
    }
}

} // namespace
