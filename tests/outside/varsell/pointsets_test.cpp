// Point-set tests of the varsell layer: distinctness,
// planarity classes with the plane, polar-angle order and pole weighting.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_pointsets.h"

namespace {

// Checks predicates and transforms on small point sets: whether two points are distinct, which
// planarity class a set belongs to, how two vectors order by polar angle, and the multiplication
// of poles by weights. The tests are independent of each other and mostly table-driven, with
// expected classes or signs written beside the input. Refused input is recognised by RC_INVALID,
// and rc is set back to RC_OK before a further call so that an earlier code cannot satisfy a later
// check.
TEST(VarsellPointSets, DistinctFollowsTheDistanceTolerance) {
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    bs_long rc = RC_OK;
    // Both offsets scale with the current tolerance and stay clear of the boundary itself, so
    // rounding in 1 + tol cannot decide the result.
    const double o[3] = {1, 1, 1}, near[3] = {1 + 0.5 * tol, 1, 1}, far[3] = {1 + 2 * tol, 1, 1};
    EXPECT_EQ(BSdistnct2(&rc, o, near), FALSE);
    EXPECT_EQ(BSdistnct2(&rc, o, far), TRUE);
}

TEST(VarsellPointSets, PlanarityClassesAndPlane) {
    struct Case {
        std::vector<double> pts;
        std::vector<double> weights;
        bs_long cls;
    };
    const std::vector<Case> cases = {
        {{1, 2, 3, 1, 2, 3, 1, 2, 3}, {}, PTS_COINCIDENT},
        {{0, 0, 0, 1, 2, 3, -2, -4, -6, 0.5, 1, 1.5}, {}, PTS_COLLINEAR},
        {{1, 0, 5, 0, 1, 5, -1, 0, 5, 0, -1, 5, 3, 3, 5}, {}, PTS_PLANAR},
        {{1, 0, 0, 0, 1, 0, -1, 0, 0, 0, 0, 1}, {}, PTS_NONPLANAR},
        // weighted poles of points in the plane x + y + z = 1
        {{2, 0, 0, 0, 3, 0, 0, 0, 0.5, 0.5, 0.5, 0}, {2, 3, 0.5, 1}, PTS_PLANAR},
    };
    for (const Case &c : cases) {
        bs_long rc = RC_OK, cls = 0;
        double plane[4] = {};
        BSplanar2((bs_long)c.pts.size() / 3, c.pts.data(),
                  c.weights.empty() ? nullptr : c.weights.data(), &cls, plane, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_EQ(cls, c.cls);
        // The normal has unit length for every class, even for coincident or collinear points,
        // which do not determine a plane.
        EXPECT_NEAR(std::hypot(plane[0], plane[1], plane[2]), 1.0, 1e-15);
        if (cls == PTS_PLANAR) {
            for (size_t k = 0; k < c.pts.size() / 3; ++k) {
                const double w = c.weights.empty() ? 1.0 : c.weights[k];
                // Poles are stored multiplied by their weight, so the division recovers the point:
                // (0, 3, 0) with weight 3 stands for (0, 1, 0).
                const double d = (plane[0] * c.pts[3 * k] + plane[1] * c.pts[3 * k + 1] +
                                  plane[2] * c.pts[3 * k + 2]) /
                                 w;
                // The plane is stored as n . p = plane[3], with the constant on the right-hand
                // side; points at z = 5 give 5 or -5 depending on the normal's direction.
                EXPECT_NEAR(d, plane[3], 1e-14);
            }
        }
    }
    bs_long rc = RC_OK, cls = 0;
    double plane[4];
    const double p[3] = {0, 0, 0}, zero_w[1] = {0};
    BSplanar2(1, p, zero_w, &cls, plane, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    rc = RC_OK;
    BSplanar2(0, p, nullptr, &cls, plane, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

TEST(VarsellPointSets, PolarAngleOrder) {
    struct Case {
        double a[3], b[3];
        bs_long axis1, axis2, result;
    };
    // The result is 1 if a comes after b, -1 if before and 0 if level, with angles counted from
    // axis1 towards axis2 over [0, 360).
    const Case cases[] = {
        {{0, 1, 0}, {1, 0, 0}, 0, 1, 1}, // 90 degrees after 0
        {{1, 0, 0}, {0, 1, 0}, 0, 1, -1},
        {{1, -1e-9, 0}, {-1, 0, 0}, 0, 1, 1}, // just below 360 after 180
        {{2, 2, 0}, {1, 1, 7}, 0, 1, 0},      // one ray; z ignored
        {{1, 0, 0}, {-1, 0, 0}, 0, 1, -1},    // opposite rays differ
        {{0, 5, 1}, {0, 1, 5}, 1, 2, -1},     // plane y-z
        {{1, 0, 0}, {0, 0, 1}, 2, 0, 1},      // from z towards x: x is at 90
        {{0, 0, 0}, {0, 0, 0}, 0, 1, 0},
    };
    for (const Case &c : cases) {
        bs_long rc = RC_OK, result = 99;
        BScompare(&rc, c.a, c.b, &c.axis1, &c.axis2, &result);
        EXPECT_EQ(rc, RC_OK);
        EXPECT_EQ(result, c.result) << c.a[0] << " " << c.a[1] << " " << c.a[2];
    }
    // The same axis given twice spans no plane, so no angle exists and the call is refused.
    bs_long rc = RC_OK, result = 0, a1 = 1, a2 = 1;
    const double p[3] = {1, 0, 0};
    BScompare(&rc, p, p, &a1, &a2, &result);
    EXPECT_EQ(rc, RC_INVALID);
}

TEST(VarsellPointSets, WeightingInPlace) {
    double pts[6] = {1, 2, 3, -1, 0.5, 4};
    const double w[2] = {2, 0.5};
    bs_long rc = RC_OK, n = 2;
    // Input and output are the same array. Weights 2 and 0.5 are powers of two, so the products
    // are exact and can be compared with EXPECT_EQ.
    EXPECT_EQ(BSwght_p(&rc, pts, w, &n, pts), TRUE);
    const double expected[6] = {2, 4, 6, -0.5, 0.25, 2};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(pts[k], expected[k]);
    n = -1;
    EXPECT_EQ(BSwght_p(&rc, pts, w, &n, pts), FALSE);
    EXPECT_EQ(rc, RC_INVALID);
}

} // namespace
