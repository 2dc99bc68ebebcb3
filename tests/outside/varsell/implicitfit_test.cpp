// The interpolating implicit fallback: the polynomial vanishes at every
// point it was given.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_implicitfit.h"
#include "outside/varsell/vs_testing.h"

namespace {

// Value of the implicit polynomial (graded monomials x^a y^b, a + b <= d,
// in the order 1, x, y, x^2, xy, y^2, ...) at (x, y).
double value_at(bs_long d, const double *c, double x, double y) {
    double f = 0.0;
    bs_long k = 0;
    for (bs_long w = 0; w <= d; ++w)
        for (bs_long b = 0; b <= w; ++b)
            f += c[k++] * std::pow(x, (double)(w - b)) * std::pow(y, (double)b);
    return f;
}

TEST(VarsellImplicitFit, PassesThroughEveryPoint) {
    // Four points on no line: a line cannot hold them, a conic can.
    const std::vector<std::vector<double>> sets = {
        {0, 0, 1, 0, 1, 1, 0, 2},                        // 4 points: degree 2
        {0, 0, 2, 1},                                    // 2 points: a line
        {0, 0, 1, 0, 0, 1},                              // 3 points: a conic
        {0, 0, 1, 0, 2, 1, 3, 3, 1, 2, -1, 1, 0.5, -2}}; // 7 points: a cubic
    const bs_long want[] = {2, 1, 2, 3};
    for (size_t s = 0; s < sets.size(); ++s) {
        const bs_long n = (bs_long)sets[s].size() / 2;
        double coeffs[28] = {0};
        bs_long degree = 0, rc = RC_OK;
        BSitpptseq1(n, sets[s].data(), 0, 0, 0, 0, &degree, coeffs, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_EQ(degree, want[s]) << s;
        const bs_long N = (degree + 1) * (degree + 2) / 2;
        double norm = 0.0;
        for (bs_long k = 0; k < N; ++k) norm += coeffs[k] * coeffs[k];
        EXPECT_NEAR(norm, 1.0, 1e-12);
        for (bs_long p = 0; p < n; ++p)
            EXPECT_NEAR(value_at(degree, coeffs, sets[s][2 * p], sets[s][2 * p + 1]), 0.0, 1e-9)
                << "set " << s << " point " << p;
    }
    EXPECT_EQ(VStest_live_scratch(), 0);
}

} // namespace
