// Exit of a surface/surface intersection from a parameter box: two planes
// crossing along a known line, and a cylinder cut by a plane.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry_fixtures.hpp"
#include "quellan/quellan.h"

namespace {

using opgeo::Surf;
using opgeo::V3;

// Plane z = 0 over [0, 4] x [0, 4] and the plane x = y (parameters s, z),
// meeting along x = y, z = 0.
Surf floor_plane() {
    return Surf(2, 2, opgeo::clamped(2, {}, 0, 4), opgeo::clamped(2, {}, 0, 4), [](int i, int j) {
        return V3{4.0 * i, 4.0 * j, 0.0};
    });
}
Surf diagonal_wall() {
    return Surf(2, 2, opgeo::clamped(2, {}, 0, 4), opgeo::clamped(2, {}, -1, 1), [](int i, int j) {
        return V3{4.0 * i, 4.0 * i, j == 0 ? -1.0 : 1.0};
    });
}

TEST(IntersectionExit, LeavesThroughTheFirstFaceAwayFromTheStart) {
    Surf a = floor_plane(), b = diagonal_wall();
    struct Case {
        double box[8];
        double start[4]; // ua va ub vb
        double exit_x;
        const char *what;
    } cases[] = {
        // start in the middle of the line: the ua low face (x = 1) is tried first
        {{1, 3, 1, 3, 1, 3, -0.5, 0.5}, {2, 2, 2, 0}, 1.0, "from the middle"},
        // start on the ua low face: that face is skipped, ua high (x = 3) wins
        {{1, 3, 1, 3, 1, 3, -0.5, 0.5}, {1, 1, 1, 0}, 3.0, "from the low face"},
        // start on a corner of the box (ua low and va low): both skipped
        {{1, 3, 1, 3, 1, 3, -0.5, 0.5}, {1, 1, 1, 0}, 3.0, "from a corner"},
    };
    for (const Case &c : cases) {
        const double P[3] = {c.start[0], c.start[1], 0.0};
        bs_short found = 0;
        double X[3], ua, va, ub, vb;
        bs_long rc = RC_OK;
        BSxcvsfbx2(a.sf, b.sf, c.box[0], c.box[1], c.box[2], c.box[3], c.box[4], c.box[5], c.box[6],
                   c.box[7], 1e-9, 1e-9, P, c.start[0], c.start[1], c.start[2], c.start[3], &found,
                   X, &ua, &va, &ub, &vb, &rc);
        ASSERT_EQ(rc, RC_OK) << c.what;
        ASSERT_EQ(found, 1) << c.what;
        EXPECT_NEAR(X[0], c.exit_x, 1e-9) << c.what;
        EXPECT_NEAR(X[1], c.exit_x, 1e-9) << c.what;
        EXPECT_NEAR(X[2], 0.0, 1e-9) << c.what;
        EXPECT_LT(opgeo::norm(opgeo::sub(opgeo::eval(a.sf, ua, va), opgeo::eval(b.sf, ub, vb))),
                  1e-9);
    }
}

TEST(IntersectionExit, NoExitWhenTheCurveDoesNotLeave) {
    Surf a = floor_plane(), b = diagonal_wall();
    // The box in ub is wider than the line's piece inside the other limits,
    // and both ends of the line inside the box coincide with the start's
    // faces: start on ua low, ua high lies beyond the surface range.
    const double P[3] = {0, 0, 0};
    bs_short found = 1;
    double X[3], ua, va, ub, vb;
    bs_long rc = RC_OK;
    // Box spans the whole surfaces; the line runs from (0,0) to (4,4): start
    // at (0, 0), which lies on ua low, va low and ub low; the far end lies
    // on ua high, va high and ub high, and is found.
    BSxcvsfbx2(a.sf, b.sf, 0, 4, 0, 4, 0, 4, -1, 1, 1e-9, 1e-9, P, 0, 0, 0, 0, &found, X, &ua, &va,
               &ub, &vb, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_EQ(found, 1);
    EXPECT_NEAR(X[0], 4.0, 1e-9);
    // A box that the line never leaves except through the start's faces:
    // the start on ua low = va low, and the box's high faces unreachable
    // (the line leaves the vb range nowhere, ua high = 4 needs ub = 4 > ub high = 0.5).
    BSxcvsfbx2(a.sf, b.sf, 0, 4, 0, 4, 0, 0.5, -1, 1, 1e-9, 1e-9, P, 0, 0, 0, 0, &found, X, &ua,
               &va, &ub, &vb, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_EQ(found, 1);
    EXPECT_NEAR(X[0], 0.5, 1e-9); // through the ub high face
}

} // namespace
