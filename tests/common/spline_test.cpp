// The shared B-spline kernels checked against mathematics: span rules on
// multiple and clamped knots, the basis against the Bernstein polynomials,
// and rational derivatives on the unit circle.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/bs_spline.hpp"

namespace {

using bs::SpanSide;

TEST(SpanSearch, SidesClampingAndEmptySpans) {
    // Order 3, 6 poles: a double knot at 0.5 and clamped ends.
    const double knots[9] = {0, 0, 0, 0.25, 0.5, 0.5, 1, 1, 1};
    struct Case {
        double t;
        SpanSide side;
        bool nonempty;
        bs_long span;
    } cases[] = {
        {-1.0, SpanSide::left, false, 2},
        {-1.0, SpanSide::right, false, 2},
        {0.0, SpanSide::left, false, 2},
        {0.0, SpanSide::right, false, 2},
        {0.1, SpanSide::left, false, 2},
        {0.25, SpanSide::left, false, 2},
        {0.25, SpanSide::right, false, 3},
        {0.5, SpanSide::left, false, 3},
        {0.5, SpanSide::right, false, 5},
        {0.7, SpanSide::right, false, 5},
        {1.0, SpanSide::left, false, 5},
        {1.0, SpanSide::right, false, 5},
        {2.0, SpanSide::left, true, 5},
        {std::numeric_limits<double>::quiet_NaN(), SpanSide::right, false, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(bs::find_span(3, 6, knots, c.t, c.side, c.nonempty), c.span)
            << c.t << " side " << (int)c.side;
    // Span 4 ([0.5, 0.5]) is empty; so are the spans of a vector whose last
    // interior knot repeats the end: nonempty steps down, else up.
    const double tail[8] = {0, 0, 0, 0.5, 1, 1, 1, 1}; // order 3, 5 poles: span 4 empty
    EXPECT_EQ(bs::find_span(3, 5, tail, 1.0, SpanSide::right, false), 4);
    EXPECT_EQ(bs::find_span(3, 5, tail, 1.0, SpanSide::right, true), 3);
    const double head[8] = {0, 0, 0, 0, 0.5, 1, 1, 1}; // order 3, 5 poles: span 2 empty
    EXPECT_EQ(bs::find_span(3, 5, head, -0.5, SpanSide::left, false), 2);
    EXPECT_EQ(bs::find_span(3, 5, head, -0.5, SpanSide::left, true), 3);
}

TEST(BasisRecurrence, BezierKnotsGiveBernsteinPolynomials) {
    // On 0^4 1^4 the cubic basis is the Bernstein basis on [0, 1].
    const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    for (double t : {0.0, 0.2, 0.5, 0.9, 1.0}) {
        double N[4];
        bs::basis_values(4, knots, 3, t, N);
        const double s = 1 - t;
        const double B[4] = {s * s * s, 3 * t * s * s, 3 * t * t * s, t * t * t};
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(N[i], B[i], 1e-15) << t << " " << i;
    }
}

TEST(RationalQuotient, QuarterCircleDerivatives) {
    // Quarter circle as a rational quadratic Bezier: poles (1,0), (1,1), (0,1),
    // weights 1, 1/sqrt2, 1.  Homogeneous derivatives by hand at t.
    const double w1 = 1 / std::sqrt(2.0);
    for (double t : {0.0, 0.3, 0.5, 1.0}) {
        const double s = 1 - t;
        const double b[3] = {s * s, 2 * s * t, t * t}, db[3] = {-2 * s, 2 * (s - t), 2 * t},
                     d2b[3] = {2, -4, 2};
        const double P[3][4] = {{1, 0, 0, 1}, {w1, w1, 0, w1}, {0, 1, 0, 1}}; // w P, w
        double hom[12] = {};
        for (int i = 0; i < 3; ++i)
            for (int c = 0; c < 4; ++c) {
                hom[c] += b[i] * P[i][c];
                hom[4 + c] += db[i] * P[i][c];
                hom[8 + c] += d2b[i] * P[i][c];
            }
        double out[9];
        ASSERT_TRUE(bs::rational_derivatives(hom, 2, out));
        const double *C = out, *D1 = out + 3, *D2 = out + 6;
        // |C| = 1, so C.C' = 0 and C.C'' + C'.C' = 0.
        EXPECT_NEAR(C[0] * C[0] + C[1] * C[1], 1.0, 1e-14) << t;
        EXPECT_NEAR(C[0] * D1[0] + C[1] * D1[1], 0.0, 1e-14) << t;
        EXPECT_NEAR(C[0] * D2[0] + C[1] * D2[1] + D1[0] * D1[0] + D1[1] * D1[1], 0.0, 1e-13) << t;
    }
    double zero[4] = {1, 1, 0, 0};
    double out[3] = {7, 7, 7};
    EXPECT_FALSE(bs::rational_derivatives(zero, 0, out));
    EXPECT_EQ(out[0], 7.0);
}

} // namespace
