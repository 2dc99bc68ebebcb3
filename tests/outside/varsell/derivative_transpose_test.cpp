// Derivative of Legendre series against the derivative of the power form,
// and matrix transposition (also in place).
#include <gtest/gtest.h>

#include <vector>

#include "outside/varsell/vs_linalg.h"
#include "outside/varsell/vs_lgdroots.h"
#include "outside/varsell/vs_series.h"

// Converts power-form coefficients to Legendre form, differentiates both and compares their values
// at sample points; a second test transposes a small row-major matrix. In both tests the call that
// writes to a separate buffer runs first, because its result is the reference for the in-place
// call that follows.
TEST(LegendreDerivative, MatchesThePowerFormDerivative) {
    const std::vector<std::vector<double>> powers = {
        {3.0}, {1.0, 2.0}, {0.5, -1.0, 3.0}, {0.1, 0.2, -0.7, 1.5, -2.0, 0.9}};
    for (const auto &p : powers) {
        // The first set has degree 0: d - 1 is then -1, the loop filling dp does not run, and both
        // evaluations get a series without terms.
        const bs_long d = (bs_long)p.size() - 1;
        std::vector<double> l(p.size()), dl(p.size() + 1), dp(p.size() + 1, 0.0);
        bs_long rc = RC_OK;
        BScantlgd(d, p.data(), l.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        BSderlgdpol(d, l.data(), dl.data());
        // The powers {0.5, -1, 3} give dp = {-1, 6}.
        for (bs_long k = 1; k <= d; ++k) dp[k - 1] = k * p[k];
        for (double x : {-1.0, -0.3, 0.0, 0.8, 1.0}) {
            double a = 0, b = 0;
            BShornlgd(d - 1, dl.data(), x, &a);
            BShorncan(d - 1, dp.data(), x, &b);
            EXPECT_NEAR(a, b, 1e-12) << "degree " << d << " x " << x;
        }
        BSderlgdpol(d, l.data(), l.data()); // in place
        for (bs_long k = 0; k < d; ++k) EXPECT_DOUBLE_EQ(l[k], dl[k]);
    }
}

TEST(Transpose, RowsBecomeColumns) {
    std::vector<double> a = {1, 2, 3, 4, 5, 6}, t(6);
    bs_long rc = RC_OK;
    BStrans_mat(2, 3, a.data(), t.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(t, (std::vector<double>{1, 4, 2, 5, 3, 6}));
    BStrans_mat(2, 3, a.data(), a.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(a, t);
    BStrans_mat(-1, 3, a.data(), t.data(), &rc);
    EXPECT_EQ(rc, RC_INVALID);
}
