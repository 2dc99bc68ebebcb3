// Cylinders and parallelepipeds as B-spline surfaces, checked against the
// exact geometry.
#include <gtest/gtest.h>

#include <cmath>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"
#include "tests/quellan/textform/surface_samples.hpp"

namespace {

using testgeom::Vec3;

// Builds cylinders and parallelepipeds and compares the resulting surfaces with distances, planes
// and corners worked out directly from the input points. The Cylinder helper makes the call in its
// constructor and keeps the record, the return code and the returned flag together for the tests
// to read. Valid input is checked by sampling or evaluating the surface and by reading its poles
// and knots. Degenerate input must give RC_INVALID and leave the record unwritten, which the tests
// see from an order that is still 0.
struct Cylinder {
    testgeom::SurfaceRoom room{14, 10, 4};
    // A start value that is neither RC_OK nor RC_INVALID, so the tests can tell that the routine
    // set the code itself.
    bs_long rc = 77;
    bs_short ok = -1;
    Cylinder(const Vec3 &p0, const Vec3 &p1, const Vec3 &q, bs_short orient) {
        ok = BScylaxptrm(&rc, p0.data(), p1.data(), q.data(), orient, &room.sf);
    }
};

TEST(CylinderFromAxis, PointsLieAtTheRadiusBetweenTheEndPlanes) {
    struct Case {
        Vec3 p0, p1, q;
        double radius;
    };
    // The radius is the distance from q to the infinite axis line, wherever the foot falls. In the
    // third case |q|^2 is 344 and the squared length along the axis is 32^2 / 3, which leaves 8/3
    // for the squared radius. The last case puts a radius of 1e-3 at x = 1000, with q far above
    // the segment.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 3}, {2, 0, 1}, 2},
        {{1, 2, 3}, {4, -2, 3}, {1, 2, 8}, 5}, // q above p0, axis in the x-y plane
        {{0, 0, 0}, {1, 1, 1}, {10, 10, 12}, std::sqrt(8.0 / 3)}, // q beyond the segment
        {{1e3, 0, 0}, {1e3, 0, 1e-2}, {1e3 + 1e-3, 0, 5}, 1e-3},
    };
    for (const Case &c : cases) {
        Cylinder cyl(c.p0, c.p1, c.q, 1);
        ASSERT_EQ(cyl.ok, TRUE);
        ASSERT_EQ(cyl.rc, RC_OK);
        const bspline_surface &sf = cyl.room.sf;
        EXPECT_EQ(sf.rational, 1);
        EXPECT_EQ(sf.v_order, 2);
        EXPECT_EQ(sf.u_phy_closed, 1);
        EXPECT_LE(sf.u_num_poles, 7);
        const Vec3 axis = testgeom::sub(c.p1, c.p0);
        const double h = testgeom::norm(axis);
        // Relative to the size of the model: coordinates carry absolute
        // rounding of their own magnitude.
        const double scale = c.radius + testgeom::norm(c.p0) + h;
        const bool ok = testgeom::sample_surface(sf, 24, [&](const Vec3 &x, double, double v) {
            EXPECT_NEAR(testgeom::line_distance(x, c.p0, axis), c.radius, 1e-12 * scale);
            // The row v lies in the plane at v times the height along the axis.
            EXPECT_NEAR(testgeom::dot(testgeom::sub(x, c.p0), axis) / h, v * h, 1e-12 * scale);
        });
        EXPECT_TRUE(ok);
        // u = 0 starts at p0 + (q - foot).
        double s[3];
        bs_long rc = RC_OK;
        ASSERT_TRUE(BSsfeval(&sf, 0, 0, 0, s, &rc));
        const Vec3 dq = testgeom::sub(c.q, c.p0);
        // Position of the foot of q as a fraction of the axis vector; it may exceed 1. In the
        // third case it is 32/3, so the expected start is 10 - 32/3 = -2/3 in x and y and 12 -
        // 32/3 = 4/3 in z. The expected p0 + (q - foot) reduces to q - along * axis because p0
        // cancels.
        const double along = testgeom::dot(dq, axis) / (h * h);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(s[k], c.q[k] - along * axis[k], 1e-12 * (1 + std::fabs(c.q[k])));
    }
}

TEST(CylinderFromAxis, OrientationFlagReversesTheTurn) {
    const Vec3 p0 = {0, 0, 0}, p1 = {0, 0, 2}, q = {1, 0, 0};
    for (bs_short orient : {0, 1}) {
        Cylinder cyl(p0, p1, q, orient);
        ASSERT_EQ(cyl.rc, RC_OK);
        // Derivative in u at u = 0 turns about +z (orient 1) or -z (orient 0).
        double d[12];
        bs_long rc = RC_OK;
        ASSERT_TRUE(BSsfeval(&cyl.room.sf, 0, 0, 1, d, &rc));
        EXPECT_GT(orient ? d[4] : -d[4], 0.0) << orient;
        EXPECT_NEAR(d[3], 0.0, 1e-12);
    }
}

TEST(CylinderFromAxis, DegenerateAxisOrRadiusIsInvalid) {
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    struct Case {
        Vec3 p0, p1, q;
    };
    // Half the tolerance is used instead of exact zeros to show that the checks compare with
    // dist_tol. The second point q is 6 beyond p1 yet only half a tolerance off the axis line, so
    // its distance to p1 must not save it.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0.5 * tol}, {1, 0, 0}},
        {{0, 0, 0}, {0, 0, 1}, {0, 0.5 * tol, 7}}, // on the axis, beyond p1
        {{0, 0, 0}, {0, 0, 1}, {0, 0, 0}},
    };
    for (const Case &c : cases) {
        // Clearing first makes the count below cover this case alone: one failure must leave
        // exactly one trace entry.
        VStest_trace_clear();
        Cylinder cyl(c.p0, c.p1, c.q, 1);
        EXPECT_EQ(cyl.ok, FALSE);
        EXPECT_EQ(cyl.rc, RC_INVALID);
        EXPECT_EQ(VStest_trace_count(), 1);
        EXPECT_EQ(cyl.room.sf.u_order, 0); // not written
    }
}

TEST(Parallelepiped, RectangleBaseLayoutAndFaces) {
    testgeom::SurfaceRoom room(10, 7, 4);
    const Vec3 p0 = {0, 0, 0}, p1 = {2, 0, 0}, p2 = {2, 1, 0}, p3 = {2, 1, 3};
    bs_long rc = RC_OK;
    BSparallpip(p0.data(), p1.data(), p2.data(), p3.data(), &room.sf, &rc);
    ASSERT_EQ(rc, RC_OK);
    const bspline_surface &sf = room.sf;
    // Knots follow the perimeter by length. The sides 2, 1, 2, 1 add up to 6, which puts the
    // breaks at 2/6, 3/6 and 5/6.
    const double uk[7] = {0, 0, 1.0 / 3, 0.5, 5.0 / 6, 1, 1};
    for (int k = 0; k < 7; ++k) EXPECT_NEAR(sf.u_knots[k], uk[k], 1e-15);
    EXPECT_EQ(sf.rational, 0);
    EXPECT_EQ(sf.weights, nullptr);
    EXPECT_EQ(sf.u_phy_closed, 1);
    // Pole 4 must repeat pole 0 exactly, not just within rounding, so that the base outline closes
    // without a gap.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(sf.poles[k], sf.poles[12 + k]);
    // The corners at the break knots, at the bottom and the top.
    const Vec3 corners[5] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    const double breaks[5] = {0, 1.0 / 3, 0.5, 5.0 / 6, 1};
    for (int i = 0; i < 5; ++i)
        for (double v : {0.0, 1.0}) {
            double s[3];
            ASSERT_TRUE(BSsfeval(&sf, breaks[i], v, 0, s, &rc));
            // The extrusion here is p3 - p2 = (0, 0, 3), so only z changes with v; the factor (k
            // == 2) keeps the x and y of p3 out of the sum.
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(s[k], corners[i][k] + v * p3[k] * (k == 2), 1e-14);
        }
    // Points of the surface lie on the four side planes of the box.
    testgeom::sample_surface(sf, 30, [&](const Vec3 &x, double, double v) {
        // Distance to the nearest of the planes x = 0, x = 2, y = 0 and y = 1; it is zero when the
        // point lies on one of them.
        const double d = std::fmin(std::fmin(std::fabs(x[0]), std::fabs(x[0] - 2)),
                                   std::fmin(std::fabs(x[1]), std::fabs(x[1] - 1)));
        EXPECT_NEAR(d, 0.0, 1e-14);
        EXPECT_NEAR(x[2], 3 * v, 1e-14);
    });
}

TEST(Parallelepiped, SlantedPrismFollowsTheExtrusion) {
    testgeom::SurfaceRoom room(10, 7, 4);
    const Vec3 p0 = {1, 0, 0}, p1 = {0, 0, 0}, p2 = {1, 1, 1}, p3 = {2, 3, 4};
    bs_long rc = RC_OK;
    BSparallpip(p0.data(), p1.data(), p2.data(), p3.data(), &room.sf, &rc);
    ASSERT_EQ(rc, RC_OK);
    // Row 1 is row 0 moved by p3 - p2; the fourth corner is p0 + p2 - p1.
    const Vec3 h = testgeom::sub(p3, p2);
    // Poles are stored with the base row first, five poles to a row, so pole 5 + i is the top
    // partner of pole i.
    for (int i = 0; i < 5; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_DOUBLE_EQ(room.poles[3 * (5 + i) + k], room.poles[3 * i + k] + h[k]);
    // Pole 3 is the corner that is not passed in. With these points it is (1, 0, 0) + (1, 1, 1) -
    // (0, 0, 0) = (2, 1, 1).
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(room.poles[9 + k], p0[k] + p2[k] - p1[k]);
    // The side lengths are |p1 - p0| = 1 and |p2 - p1| = sqrt(3). The extrusion length plays no
    // part in the u knots, and the middle break is again 0.5 because opposite sides are equal.
    const double a = 1, b = std::sqrt(3.0), P = 2 * a + 2 * b;
    EXPECT_NEAR(room.sf.u_knots[2], a / P, 1e-15);
    EXPECT_NEAR(room.sf.u_knots[3], (a + b) / P, 1e-15);
    EXPECT_NEAR(room.sf.u_knots[4], (2 * a + b) / P, 1e-15);
}

TEST(Parallelepiped, DegenerateCornersAreInvalid) {
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    struct Case {
        const char *name;
        Vec3 p0, p1, p2, p3;
    };
    // Each case removes one dimension of the solid: a base side, the height, or the area of the
    // base. In the collinear case both sides and the height have proper lengths, so testing
    // lengths alone would not catch it.
    const Case cases[] = {
        {"p0 at p1", {0, 0, 0}, {0, 0, 0.5 * tol}, {1, 1, 0}, {1, 1, 1}},
        {"p1 at p2", {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 1}},
        {"zero height", {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}},
        {"collinear base", {0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {3, 0, 1}},
    };
    for (const Case &c : cases) {
        // A new room for each case keeps the check of u_order independent of the cases before it.
        testgeom::SurfaceRoom room(10, 7, 4);
        bs_long rc = RC_OK;
        BSparallpip(c.p0.data(), c.p1.data(), c.p2.data(), c.p3.data(), &room.sf, &rc);
        EXPECT_EQ(rc, RC_INVALID) << c.name;
        EXPECT_EQ(room.sf.u_order, 0) << c.name;
    }
}

} // namespace
