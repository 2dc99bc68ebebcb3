// Ellipsoid of revolution of the gostrin layer: points on the quadric and
// refused input.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/gostrin/gs_ellipsoid.h"
#include "outside/varsell/vs_eval.h"

namespace {

// Storage the caller supplies for the surface: 45 poles of three coordinates, their weights and
// two knot vectors. The surface points into these vectors, so a Room must not be copied or its
// vectors resized.
struct Room {
    std::vector<double> poles = std::vector<double>(135), weights = std::vector<double>(45),
                        uk = std::vector<double>(8), vk = std::vector<double>(12);
    bspline_surface sf{};
    Room() {
        sf.poles = poles.data(), sf.weights = weights.data(), sf.u_knots = uk.data(),
        sf.v_knots = vk.data();
    }
};

TEST(GostrinEllipsoid, PointsSatisfyTheEquationOfRevolution) {
    const double c[3] = {1, -2, 0.5}, axis[3] = {0, 3, 4}; // semi-axis 5 along (0, .6, .8)
    const double radius = 2;
    Room room;
    bs_long rc = RC_OK;
    BSellpsd1(c, axis, radius, &room.sf, &rc);
    ASSERT_EQ(rc, RC_OK);
    // The grid includes both ends of each parameter range, where poles and seam lie.
    for (int a = 0; a <= 12; ++a)
        for (int b = 0; b <= 12; ++b) {
            double x[3];
            ASSERT_TRUE(BSsfeval(&room.sf, a / 12.0, b / 12.0, 0, x, &rc));
            const double d[3] = {x[0] - c[0], x[1] - c[1], x[2] - c[2]};
            // The offset is split into its part along the unit axis and, by Pythagoras, the
            // squared distance from the axis. The divisors are the squared semi-axes, 5 and 2.
            const double along = (d[1] * 0.6 + d[2] * 0.8);
            const double across2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2] - along * along;
            EXPECT_NEAR(along * along / 25 + across2 / 4, 1.0, 1e-12);
        }
    // u = 0 is the end of the axis.
    double x[3];
    // Any v gives the same point here; centre plus axis is (1, 1, 4.5).
    ASSERT_TRUE(BSsfeval(&room.sf, 0, 0.3, 0, x, &rc));
    EXPECT_NEAR(x[1], -2 + 3, 1e-14);
    EXPECT_NEAR(x[2], 0.5 + 4, 1e-14);
}

TEST(GostrinEllipsoid, RefusedInput) {
    const double c[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, zero[3] = {0, 0, 0};
    struct Case {
        const double *axis;
        double radius;
        bs_long rc;
    };
    // NaN needs its own case, since a plain "radius <= 0" test is false for it.
    for (const Case &k : {Case{zero, 1, RC_ZERO_LENGTH}, Case{axis, 0, RC_INVALID},
                          Case{axis, -1, RC_INVALID}, Case{axis, NAN, RC_INVALID}}) {
        Room room;
        bs_long rc = RC_OK;
        BSellpsd1(c, k.axis, k.radius, &room.sf, &rc);
        EXPECT_EQ(rc, k.rc);
        // The order is still the zero set by Room, so refused input left it unwritten.
        EXPECT_EQ(room.sf.u_order, 0);
    }
}

} // namespace
