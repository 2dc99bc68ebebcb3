// Chebyshev conversions against exact basis changes and evaluation.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_series.h"
#include "tobrin/tobrin.h"

namespace {

using Vec = std::vector<double>;

TEST(ChebyshevConversions, ExactSmallCases) {
    struct Case {
        // The three conversions share this signature, which lets one table drive them all.
        void (*fn)(bs_long, const double *, double *, bs_long *);
        Vec in, out;
    };
    // The expected values follow by hand: x^2 = (T_0 + T_2) / 2, and P_2 = (3 x^2 - 1) / 2 gives
    // 0.25 T_0 + 0.75 T_2.
    const std::vector<Case> cases = {
        {BScanttch, {0, 0, 1}, {0.5, 0, 0.5}},
        {BScanttch, {0, 0, 0, 1}, {0, 0.75, 0, 0.25}},
        {BScanttch, {0, 0, 0, 0, 1}, {0.375, 0, 0.5, 0, 0.125}}, // x^4, table path
        {BSlgdttch, {0, 0, 1}, {0.25, 0, 0.75}},
        {BStchtlgd, {0, 0, 0, 1}, {0, -0.6, 0, 1.6}},
        {BStchtlgd, {0, 0, 0, 0, 1}, {-1.0 / 15, 0, -16.0 / 21, 0, 64.0 / 35}}, // T_4
    };
    for (const Case &c : cases) {
        const bs_long d = (bs_long)c.in.size() - 1;
        Vec out(d + 1), inplace = c.in;
        bs_long rc = RC_OK;
        c.fn(d, c.in.data(), out.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        for (bs_long k = 0; k <= d; ++k) EXPECT_NEAR(out[k], c.out[k], 1e-15) << k;
        // Source and target are the same array here, and the result must equal the separate one
        // exactly, without a tolerance.
        c.fn(d, inplace.data(), inplace.data(), &rc);
        EXPECT_EQ(inplace, out);
    }
}

TEST(ChebyshevConversions, ValuesAgreeAndRoundTripUpToTheLimits) {
    // 127 is the last degree the Legendre conversions accept, since 128 is refused below. 63 and
    // 100 lie on either side of the limit of BScanttch.
    for (bs_long d : {3, 4, 10, 40, 63, 100, 127}) {
        SCOPED_TRACE(d);
        Vec lgd(d + 1);
        for (bs_long k = 0; k <= d; ++k) lgd[k] = std::cos(0.7 * k) / (1.0 + 0.1 * k);
        Vec tch(d + 1), back(d + 1);
        bs_long rc = RC_OK;
        BSlgdttch(d, lgd.data(), tch.data(), &rc);
        BStchtlgd(d, tch.data(), back.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        for (bs_long k = 0; k <= d; ++k) EXPECT_NEAR(back[k], lgd[k], 1e-13);
        for (double x : {-1.0, -0.35, 0.2, 0.9}) {
            double vl, vt;
            BShornlgd(d, lgd.data(), x, &vl);
            BShorntch(d, tch.data(), x, &vt);
            EXPECT_NEAR(vt, vl, 1e-13);
        }
        if (d <= 63) {
            Vec can(d + 1), ct(d + 1);
            // The coefficients 1 / (1 + k) add up to about 4.74 at degree 63, so values on [-1, 1]
            // stay small and an absolute tolerance of 1e-13 is meaningful.
            for (bs_long k = 0; k <= d; ++k) can[k] = 1.0 / (1.0 + k);
            BScanttch(d, can.data(), ct.data(), &rc);
            for (double x : {-1.0, 0.3, 1.0}) {
                double vc, vt;
                BShorncan(d, can.data(), x, &vc);
                BShorntch(d, ct.data(), x, &vt);
                EXPECT_NEAR(vt, vc, 1e-13);
            }
        }
    }
}

TEST(ChebyshevConversions, DegreesBeyondTheTablesAreRefused) {
    Vec c(200, 1.0);
    bs_long rc = RC_OK;
    BScanttch(64, c.data(), c.data(), &rc);
    EXPECT_EQ(rc, RC_UNSUPPORTED);
    BSlgdttch(128, c.data(), c.data(), &rc);
    EXPECT_EQ(rc, RC_UNSUPPORTED);
    BStchtlgd(-1, c.data(), c.data(), &rc);
    EXPECT_EQ(rc, RC_INVALID);
    // The refused calls were made in place, so an unchanged entry shows that they returned before
    // writing it.
    EXPECT_EQ(c[0], 1.0);
}

} // namespace
