// Root of P(x0, y) near an estimate, on polynomials with known roots in y.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tobrin/tobrin.h"

namespace {

using Vec = std::vector<double>;

TEST(RootNearEstimate, ClosedFormsAndIterations) {
    struct Case {
        const char *name;
        bs_long a, b;
        Vec P;
        double x0, est, y;
        bs_long rc;
    };
    const std::vector<Case> cases = {
        // y - x = 0 (a = 1, b = 1): y = x0.
        {"linear", 1, 1, {0, -1, 1, 0}, 0.4, 0, 0.4, RC_OK},
        {"quadratic with zero top", 0, 2, {-0.5, 2, 0}, 0, 0, 0.25, RC_OK},
        {"vanishing linear", 0, 2, {1, 0, 0}, 0, 0, 0, RC_SINGULAR},
        // y^2 - x^2 = 0 at x0 = 0.5: roots -0.5 and 0.5.
        {"quadratic nearer root", 2, 2, {0, 0, -1, 0, 0, 0, 1, 0, 0}, 0.5, 0.3, 0.5, RC_OK},
        {"quadratic tie takes second", 2, 2, {0, 0, -1, 0, 0, 0, 1, 0, 0}, 0.5, 0.0, 0.5, RC_OK},
        {"quadratic complex", 0, 2, {1, 0, 1}, 0, 0, 0, RC_FAILED},
        // (y - 0.3)(y - 0.8)(y + 0.6) from the estimate 0.75.
        {"cubic by chords", 0, 3, {0.144, -0.42, -0.5, 1}, 0, 0.75, 0.8, RC_OK},
        // (y - 3)(y - 0.2)(y^2 + 1): Newton from 2.9 reaches 3 > 1, so the
        // real root of smallest magnitude wins.
        {"fallback smallest", 0, 4, {0.6, -3.2, 1.6, -3.2, 1}, 0, 2.9, 0.2, RC_OK},
        {"no real root", 0, 4, {2, 0, 3, 0, 1}, 0, 0.1, 0, RC_FAILED},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        double y = 99;
        bs_long rc = RC_OK;
        BSnrveq(c.a, c.b, c.P.data(), c.x0, c.est, &y, &rc);
        EXPECT_EQ(rc, c.rc);
        if (c.rc == RC_OK) {
            EXPECT_NEAR(y, c.y, 1e-12);
        }
    }
}

TEST(RootNearEstimate, ScaleByPowerOfTwoChangesNothing) {
    Vec P = {0.144, -0.42, -0.5, 1};
    double y1, y2;
    bs_long rc = RC_OK;
    BSnrveq(0, 3, P.data(), 0, 0.1, &y1, &rc);
    for (double &v : P) v *= 1024;
    BSnrveq(0, 3, P.data(), 0, 0.1, &y2, &rc);
    EXPECT_EQ(y1, y2);
    EXPECT_NEAR(y1, 0.3, 1e-12);
}

} // namespace
