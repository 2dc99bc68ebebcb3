// Ellipsoids (general and of revolution), the sphere through four points
// and spherical coordinates, checked against the implicit equations.
#include <gtest/gtest.h>

#include <cmath>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"
#include "tests/quellan/textform/surface_samples.hpp"

namespace {

using testgeom::Vec3;

// Checks ellipsoid surfaces by putting sampled points into the implicit equation, and the sphere
// and spherical-coordinate helpers against known answers. Both ellipsoid constructors go through
// ellipsoid_residual, which needs the expected centre, unit axes and semi-axes, so a test must
// work these out from its own input first. The layout test also pins poles and weights, which the
// equation alone would not fix. Refused input is checked by its return code and, in some tests, by
// the trace or by output that must stay untouched.
constexpr double kS = 0.7071067811865476;

// Largest |sum_k ((x - C) . U_k / a_k)^2 - 1| over a grid of the surface,
// for the orthogonal unit axes U_k and semi-axes a_k.
double ellipsoid_residual(const bspline_surface &sf, const Vec3 &c, const Vec3 u[3],
                          const double a[3]) {
    double worst = 0;
    const bool ok = testgeom::sample_surface(sf, 16, [&](const Vec3 &x, double, double) {
        const Vec3 r = testgeom::sub(x, c);
        double s = 0;
        // Each term is the coordinate along one axis divided by its semi-axis, so the sum is 1 on
        // the surface. With semi-axis 2, a point 2 along that axis gives (2 / 2)^2 = 1 and nothing
        // from the others.
        for (int k = 0; k < 3; ++k) s += std::pow(testgeom::dot(r, u[k]) / a[k], 2);
        worst = std::fmax(worst, std::fabs(s - 1));
    });
    // A sampling failure is reported here, so callers only need to compare the returned residual.
    EXPECT_TRUE(ok);
    return worst;
}

TEST(GeneralEllipsoid, LayoutOfTheAxisAlignedEllipsoid) {
    testgeom::SurfaceRoom room(45, 8, 12);
    // The ends are three packed points, giving semi-axes 1, 2 and 3 along x, y and z.
    const double centre[3] = {0, 0, 0}, ends[9] = {1, 0, 0, 0, 2, 0, 0, 0, 3};
    bs_long rc = RC_OK;
    BSgenellpsd(centre, ends, &room.sf, &rc);
    ASSERT_EQ(rc, RC_OK);
    const bspline_surface &sf = room.sf;
    EXPECT_EQ(sf.u_num_poles, 5);
    EXPECT_EQ(sf.v_num_poles, 9);
    EXPECT_EQ(sf.rational, 1);
    EXPECT_EQ(sf.v_phy_closed, 1);
    EXPECT_EQ(sf.on_off, 0);
    EXPECT_EQ(sf.pos_orient, 1);
    // For every j the first and last u poles must fall on the two ends of the first axis, x = 1
    // and x = -1. There the whole v direction collapses to a point.
    for (int j = 0; j < 9; ++j) {
        const Vec3 p = room.pole(0, j), q = room.pole(4, j);
        EXPECT_NEAR(p[0], 1, 1e-15);
        EXPECT_NEAR(q[0], -1, 1e-15);
        for (int i = 0; i < 5; ++i) {
            const double w = room.weights[5 * j + i];
            EXPECT_TRUE(w == 1.0 || w == kS || w == 0.5) << w;
            // The weight is 1 for an even index and 1/sqrt(2) for an odd one, multiplied over both
            // directions. The comparison is exact, and kS * kS in doubles is slightly more than
            // 0.5, so an odd-odd weight must be stored as 0.5 itself.
            EXPECT_EQ(w, (i % 2 && j % 2) ? 0.5 : ((i % 2 || j % 2) ? kS : 1.0));
        }
    }
    // This pole is a corner of the box around the y-z ellipse, not a surface point: (2/2)^2 +
    // (3/3)^2 is 2, not 1.
    const Vec3 p = room.pole(2, 1);
    EXPECT_NEAR(p[0], 0, 1e-15);
    EXPECT_NEAR(p[1], 2, 1e-15);
    EXPECT_NEAR(p[2], 3, 1e-15);
    const Vec3 u[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double a[3] = {1, 2, 3};
    EXPECT_LT(ellipsoid_residual(sf, {0, 0, 0}, u, a), 1e-12);
}

TEST(GeneralEllipsoid, RotatedOffCentreEllipsoidLiesOnItsEquation) {
    const double t = 0.6;
    const Vec3 c = {1, 2, -3};
    // An orthonormal frame turned by 0.6 radians about z, so that the first two axes mix x and y.
    const Vec3 u[3] = {{std::cos(t), std::sin(t), 0}, {-std::sin(t), std::cos(t), 0}, {0, 0, 1}};
    const double a[3] = {2, 0.5, 3};
    double ends[9];
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i) ends[3 * k + i] = c[i] + a[k] * u[k][i];
    testgeom::SurfaceRoom room(45, 8, 12);
    bs_long rc = RC_OK;
    BSgenellpsd(c.data(), ends, &room.sf, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_LT(ellipsoid_residual(room.sf, c, u, a), 1e-12);
}

TEST(GeneralEllipsoid, DegenerateAxesAreRefused) {
    const double centre[3] = {0, 0, 0};
    const double deg89 = 89 * 3.141592653589793 / 180;
    struct Case {
        double ends[9];
        bs_long rc;
    };
    // The first two cases tilt the second axis one degree away from perpendicular to the first.
    // Lengths of 100, 0.01 and 7 in the second show that the skew is refused when the axes differ
    // greatly in size. In the third the second end sits on the centre, which has its own code,
    // RC_ZERO_LENGTH.
    const Case cases[] = {
        {{1, 0, 0, std::cos(deg89), std::sin(deg89), 0, 0, 0, 1}, RC_INVALID},
        {{100, 0, 0, 0.01 * std::cos(deg89), 0.01 * std::sin(deg89), 0, 0, 0, 7}, RC_INVALID},
        {{1, 0, 0, 0, 0, 0, 0, 0, 1}, RC_ZERO_LENGTH},
    };
    for (const Case &c : cases) {
        testgeom::SurfaceRoom room(45, 8, 12);
        bs_long rc = RC_OK;
        VStest_trace_clear();
        BSgenellpsd(centre, c.ends, &room.sf, &rc);
        EXPECT_EQ(rc, c.rc);
        // The refusal must be recorded once and under the name of the called routine, so an inner
        // helper must not add an entry of its own.
        ASSERT_EQ(VStest_trace_count(), 1);
        EXPECT_STREQ(VStest_trace_name(0), "BSgenellpsd");
    }
}

TEST(EllipsoidOfRevolution, ProlateAndOblateFromTheFoci) {
    // Foci at distance 2f = 6 apart, L = 10: a = 5, b = 4.
    const Vec3 f1 = {-2, 1, 1}, f2 = {4, 1, 1}, c = {1, 1, 1};
    // L is the full major axis, so a = L / 2 = 5, and with f = 3 the other semi-axis is b =
    // sqrt(25 - 9) = 4.
    const double L = 10, a = 5, b = 4;
    struct Case {
        const char *name;
        Vec3 direction;
        Vec3 axes[3];
        double semi[3];
    };
    // The direction only selects the kind of ellipsoid. Unless it is perpendicular to the focal
    // line, the long axis stays on that line, even at 45 degrees. When perpendicular, the short
    // semi-axis b lies along the direction and a fills the plane across it.
    const Case cases[] = {
        {"along the focal line", {1, 0, 0}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {a, b, b}},
        {"at 45 degrees: still prolate", {1, 1, 0}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {a, b, b}},
        {"perpendicular: oblate", {0, 0, 2}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {b, a, a}},
        // rounding-level deviation from perpendicular is still perpendicular
        {"perpendicular within rounding",
         {1e-14, 3, 0},
         {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
         {b, a, a}},
    };
    for (const Case &k : cases) {
        testgeom::SurfaceRoom room(45, 8, 12);
        // A copy is needed because the call writes the normalised direction back.
        Vec3 dir = k.direction;
        bs_long rc = RC_OK;
        BSellpsd3(f1.data(), f2.data(), L, dir.data(), &room.sf, &rc);
        ASSERT_EQ(rc, RC_OK) << k.name;
        EXPECT_NEAR(testgeom::norm(dir), 1.0, 1e-15) << k.name; // normalised in place
        EXPECT_LT(ellipsoid_residual(room.sf, c, k.axes, k.semi), 1e-12) << k.name;
    }
}

TEST(EllipsoidOfRevolution, CoincidentFociGiveTheSphereAndShortAxesFail) {
    const Vec3 f = {0.5, -1, 2};
    Vec3 dir = {0, 1, 1};
    testgeom::SurfaceRoom room(45, 8, 12);
    bs_long rc = RC_OK;
    // With both foci at one point f is 0, so a and b are both L / 2 = 1.5. The focal line has no
    // direction then, and any orthonormal frame suits the residual check.
    BSellpsd3(f.data(), f.data(), 3.0, dir.data(), &room.sf, &rc);
    ASSERT_EQ(rc, RC_OK);
    const Vec3 u[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double r[3] = {1.5, 1.5, 1.5};
    EXPECT_LT(ellipsoid_residual(room.sf, f, u, r), 1e-12);

    struct Case {
        double L;
        Vec3 direction;
        bs_long rc;
    };
    const Vec3 f1 = {0, 0, 0}, f2 = {4, 0, 0};
    // The foci are 4 apart, so L must be greater than 4. NaN compares false with everything, so
    // the range check has to be written so that it fails too. The last case has a valid L and
    // fails only on its zero direction.
    const Case cases[] = {
        {3.0, {0, 1, 0}, RC_INVALID}, // L below the focal distance
        {4.0, {1, 0, 0}, RC_INVALID}, // L equal to it: no ellipse
        {NAN, {1, 0, 0}, RC_INVALID},
        {6.0, {0, 0, 0}, RC_ZERO_LENGTH},
    };
    for (const Case &c : cases) {
        Vec3 d = c.direction;
        rc = RC_OK;
        BSellpsd3(f1.data(), f2.data(), c.L, d.data(), &room.sf, &rc);
        EXPECT_EQ(rc, c.rc) << c.L;
    }
}

TEST(SphereFromPoints, CentreAndRadiusOfKnownSpheres) {
    struct Case {
        Vec3 centre;
        double radius;
        Vec3 dirs[4]; // directions from the centre (any length)
    };
    // Directions are scaled to the radius below, so the centre and radius are known in advance.
    // For example (1, 2, 2) has length 3 and gives (1, -2, 3) + 5/3 * (1, 2, 2). The last case is
    // a sphere of radius 0.01 far from the origin. Squared coordinates near 4e6 carry rounding of
    // about 5e-10, too coarse for the 1e-11 allowed there.
    const Case cases[] = {
        {{0, 0, 0}, 1, {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}},
        {{1, -2, 3}, 5, {{1, 2, 2}, {-3, 0.5, 1}, {0.2, -1, 0.3}, {0.5, 0.5, -4}}},
        {{1e3, 2e3, -5e2}, 0.01, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, -1, -1}}},
    };
    for (const Case &c : cases) {
        Vec3 p[4];
        for (int k = 0; k < 4; ++k) {
            const double len = testgeom::norm(c.dirs[k]);
            for (int i = 0; i < 3; ++i) p[k][i] = c.centre[i] + c.radius * c.dirs[k][i] / len;
        }
        double centre[3], radius = 0;
        bs_long rc = RC_OK;
        BSsphrinfo(p[0].data(), p[1].data(), p[2].data(), p[3].data(), centre, &radius, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_NEAR(radius, c.radius, 1e-9 * c.radius);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(centre[i], c.centre[i], 1e-9 * c.radius);
    }
}

TEST(SphereFromPoints, DegenerateSetsAreInvalid) {
    struct Case {
        const char *name;
        Vec3 p[4];
    };
    // No set fixes a single sphere. The coplanar points share a circle, through which infinitely
    // many spheres pass; three collinear points lie on no sphere at all; repeated points leave too
    // few conditions.
    const Case cases[] = {
        {"coplanar", {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}}},
        {"collinear", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}},
        {"three collinear, fourth off", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 1}}},
        {"coincident", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}}},
        {"two coincident", {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
    };
    for (const Case &c : cases) {
        // The 7 marks output that was not written: after a failure the radius must still hold it.
        // The error code is left open, as long as it is not RC_OK.
        double centre[3] = {7, 7, 7}, radius = 7;
        bs_long rc = RC_OK;
        BSsphrinfo(c.p[0].data(), c.p[1].data(), c.p[2].data(), c.p[3].data(), centre, &radius,
                   &rc);
        EXPECT_NE(rc, RC_OK) << c.name;
        EXPECT_EQ(radius, 7) << c.name;
    }
}

TEST(SphericalToCartesian, DegreesToPoint) {
    const double tol = BSparameters[BSTOLPAR_base_tol];
    struct Case {
        double sph[3];
        Vec3 expected;
        bs_short ok;
    };
    // The triple is radius, angle in the x-y plane from x, and angle down from z. For (2, 45, 60)
    // the part in the plane is 2 sin 60 = sqrt(3), which 45 degrees splits into sqrt(1.5) each,
    // and z is 2 cos 60 = 1. The lower limit on the radius is inclusive, so tol passes while half
    // of it and -1 are refused.
    const Case cases[] = {
        {{2, 90, 90}, {0, 2, 0}, TRUE},    {{1, 0, 0}, {0, 0, 1}, TRUE},
        {{3, 180, 90}, {-3, 0, 0}, TRUE},  {{2, 45, 60}, {std::sqrt(1.5), std::sqrt(1.5), 1}, TRUE},
        {{tol, 0, 90}, {tol, 0, 0}, TRUE}, // radius equal to base_tol is accepted
        {{0.5 * tol, 0, 90}, {}, FALSE},   {{-1, 0, 90}, {}, FALSE},
    };
    for (const Case &c : cases) {
        bs_long rc = RC_OK;
        double out[3] = {};
        EXPECT_EQ(BSsphtcart(&rc, c.sph, out), c.ok);
        EXPECT_EQ(rc, c.ok ? RC_OK : RC_INVALID);
        if (c.ok) {
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-15 * (1 + c.sph[0]));
        }
    }
}

} // namespace
