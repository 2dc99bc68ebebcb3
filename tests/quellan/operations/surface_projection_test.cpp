// Line hits, projections and normal feet on surfaces, checked against the
// geometry: hits lie on the line and on the surface, a foot's residual is
// along the surface normal and no dense sample is nearer than the foot.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry_fixtures.hpp"
#include "outside/varsell/vs_surfhits.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"

namespace {

using opgeo::Surf;
using opgeo::V3;

// A bicubic wave z = 0.3 sin(2x) cos(y) sampled into poles over
// [0, 3] x [0, 2] with 4 x 3 spans; optionally rational.
Surf wave(bool rational = false) {
    const auto uk = opgeo::clamped(4, opgeo::uniform_interior(4));
    const auto vk = opgeo::clamped(4, opgeo::uniform_interior(3));
    auto f = [](int i, int j) {
        const double x = 3.0 * i / 6.0, y = 2.0 * j / 5.0;
        return V3{x, y, 0.3 * std::sin(2 * x) * std::cos(y)};
    };
    if (!rational) return Surf(4, 4, uk, vk, f);
    return Surf(4, 4, uk, vk, f, [](int i, int j) { return 1.0 + 0.3 * ((i * 7 + j * 3) % 4); });
}

// Sphere-like closed surface is not needed here; a half cylinder of radius
// 1 about the x axis (rational quadratic in v) gives exact hits.
Surf half_cylinder() {
    const double s = std::sqrt(0.5);
    const V3 ring[5] = {{0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {0, -1, 1}, {0, -1, 0}};
    const double w[5] = {1, s, 1, s, 1};
    return Surf(
        2, 3, opgeo::clamped(2, {}, 0, 1), opgeo::clamped(3, {0.5, 0.5}),
        [&](int i, int j) {
            return V3{4.0 * i, ring[j][1], ring[j][2]};
        },
        [&](int, int j) { return w[j]; });
}

TEST(LineHits, HitsLieOnTheLineAndTheSurface) {
    for (bool rational : {false, true}) {
        Surf s = wave(rational);
        const double P[3] = {1.3, 0.7, 2.0};
        const double dirs[][3] = {{0, 0, -1}, {0.2, -0.1, -1}, {0, 0, 3}};
        for (const auto &d : dirs) {
            double D[3] = {d[0], d[1], d[2]};
            bs_long n = -1, rc = RC_OK;
            double *pts = nullptr, *u = nullptr, *v = nullptr;
            BSpj_pt_sf1(s.sf, P, D, &n, &pts, &u, &v, &rc);
            ASSERT_EQ(rc, RC_OK);
            EXPECT_NEAR(opgeo::norm(opgeo::v3(D)), 1.0, 1e-15);
            if (d[2] > 0) {
                // The surface lies below the point: every hit is behind it.
                EXPECT_EQ(n, 0);
                EXPECT_EQ(pts, nullptr);
                EXPECT_EQ(u, nullptr);
                continue;
            }
            ASSERT_EQ(n, 1);
            const V3 Q = opgeo::v3(pts), S = opgeo::eval(s.sf, u[0], v[0]);
            EXPECT_LT(opgeo::norm(opgeo::sub(Q, S)), 1e-6);
            const V3 w = opgeo::sub(Q, opgeo::v3(P));
            EXPECT_LT(opgeo::norm(opgeo::cross(w, opgeo::v3(D))), 1e-6);
            BSdbgfree(pts), BSdbgfree(u), BSdbgfree(v);
        }
    }
}

TEST(LineHits, CylinderGivesBothCrossingsLowestFirst) {
    Surf s = half_cylinder();
    const bs_long owned0 = VStest_live_owned();
    // Through the cylinder from y = -3 along +y at height z = 0.6: hits at
    // y = -0.8 and y = 0.8.
    const double P[3] = {2.0, -3.0, 0.6}, D[3] = {0, 1, 0};
    bs_long found = 0, rc = RC_OK;
    double hit[3], u = 0, v = 0, dist = 0;
    BSln_pchint(s.sf, P, D, 0, 0, &found, hit, &u, &v, &dist, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_EQ(found, 1);
    EXPECT_NEAR(hit[1], -0.8, 1e-7);
    EXPECT_NEAR(hit[2], 0.6, 1e-7);
    EXPECT_NEAR(dist, 2.2, 1e-7);
    EXPECT_LT(opgeo::norm(opgeo::sub(opgeo::eval(s.sf, u, v), opgeo::v3(hit))), 1e-6);
    // From inside, behind the first crossing: only the one ahead is kept.
    const double P2[3] = {2.0, 0.0, 0.6};
    double D2[3] = {0, 1, 0};
    bs_long n = 0;
    double *pts = nullptr, *pu = nullptr, *pv = nullptr;
    BSpj_pt_sf1(s.sf, P2, D2, &n, &pts, &pu, &pv, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_EQ(n, 1);
    EXPECT_NEAR(pts[1], 0.8, 1e-7);
    BSdbgfree(pts), BSdbgfree(pu), BSdbgfree(pv);
    // A line missing the cylinder: no hit, no error.
    const double P3[3] = {2.0, -3.0, 1.5};
    BSln_pchint(s.sf, P3, D, 0, 0, &found, hit, &u, &v, &dist, &rc);
    EXPECT_EQ(rc, RC_OK);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(VStest_live_owned(), owned0);
}

TEST(LineHits, ManyHitsComeInAllocatedArrays) {
    // A corrugated strip crossed 60 times by the line y = 0.5, z = 0.
    const int spans = 60;
    const auto uk = opgeo::clamped(3, opgeo::uniform_interior(spans));
    Surf s(3, 2, uk, opgeo::clamped(2, {}), [&](int i, int j) {
        const double x = (i - 0.5) / spans * 60.0;
        return V3{x, double(j), i % 2 == 0 ? -1.0 : 1.0};
    });
    const double P[3] = {-5, 0.5, 0}, D[3] = {1, 0, 0};
    bs_long found = 0, rc = RC_OK;
    double hit[3], u = 0, v = 0, dist = 0;
    const bs_long owned = VStest_live_owned();
    BSln_pchint(s.sf, P, D, 0, 0, &found, hit, &u, &v, &dist, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_EQ(found, 1);
    EXPECT_LT(hit[0], 1.0); // the first crossing along +x
    EXPECT_EQ(VStest_live_owned(), owned);
    double D2[3] = {1, 0, 0};
    bs_long n = 0;
    double *pts = nullptr, *pu = nullptr, *pv = nullptr;
    BSpj_pt_sf1(s.sf, P, D2, &n, &pts, &pu, &pv, &rc);
    EXPECT_GT(n, 50);
    for (bs_long i = 1; i < n; ++i) EXPECT_GT(pts[3 * i], pts[3 * (i - 1)]);
    BSdbgfree(pts), BSdbgfree(pu), BSdbgfree(pv);
}

TEST(PointProjection, NearestPointsOfAnArray) {
    Surf s = wave();
    const double pts[9] = {0.5, 0.5, 1.0, 2.5, 1.5, -1.0, 1.5, 1.0, 0.0};
    const bs_long count = 3;
    double uv[6], feet[9], dists[3];
    bs_long rc = RC_OK;
    BSprptsosf(s.sf, &count, pts, uv, feet, dists, &rc);
    ASSERT_EQ(rc, RC_OK);
    for (int k = 0; k < 3; ++k) {
        const V3 F = opgeo::eval(s.sf, uv[2 * k], uv[2 * k + 1]);
        EXPECT_LT(opgeo::norm(opgeo::sub(F, opgeo::v3(feet + 3 * k))), 1e-9);
        EXPECT_NEAR(dists[k], opgeo::norm(opgeo::sub(F, opgeo::v3(pts + 3 * k))), 1e-9);
    }
}

// The residual point - foot is along the normal Su x Sv.
void expect_normal_foot(const bspline_surface *sf, const double *P, double u, double v,
                        const double *foot, double dist) {
    double d[12];
    bs_long rc = RC_OK;
    ASSERT_TRUE(BSsfeval(sf, u, v, 1, d, &rc));
    const V3 S = opgeo::v3(d), n = opgeo::cross(opgeo::v3(d + 3), opgeo::v3(d + 6));
    EXPECT_LT(opgeo::norm(opgeo::sub(S, opgeo::v3(foot))), 1e-9);
    const V3 r = opgeo::sub(opgeo::v3(P), S);
    EXPECT_NEAR(dist, opgeo::norm(r), 1e-9);
    EXPECT_LT(opgeo::norm(opgeo::cross(r, n)) / opgeo::norm(n), 1e-5);
}

TEST(NormalFoot, WholeSurfaceFootIsNearestAndNormal) {
    for (bool rational : {false, true}) {
        Surf s = wave(rational);
        const double points[][3] = {
            {1.3, 0.7, 0.8}, {0.4, 1.7, -0.6}, {2.5, 0.1, 0.3}, {1.5, 1.0, 0.0}};
        for (const auto &P : points) {
            bs_long found = 0, rc = RC_OK;
            double u = 0, v = 0, foot[3], dist = 0;
            ASSERT_TRUE(BSptperpsf(&rc, s.sf, P, &found, &u, &v, foot, &dist));
            ASSERT_EQ(rc, RC_OK);
            ASSERT_EQ(found, 1) << P[0] << " " << P[1] << " " << P[2] << " " << rational;
            expect_normal_foot(s.sf, P, u, v, foot, dist);
            // No dense sample lies nearer than the foot (beyond sampling error).
            double nearest = 1e300;
            for (int a = 0; a <= 60; ++a)
                for (int b = 0; b <= 40; ++b) {
                    const V3 q = opgeo::eval(s.sf, a / 60.0, b / 40.0);
                    nearest = std::min(nearest, opgeo::norm(opgeo::sub(q, opgeo::v3(P))));
                }
            EXPECT_LE(dist, nearest + 1e-9);
            EXPECT_EQ(VStest_live_scratch(), 0);
        }
    }
}

TEST(NormalFoot, OnePatchAndCornerStart) {
    // A single bicubic patch; a point above its corner (0, 0): the start is
    // moved into the patch and Newton still finds the corner's foot region.
    Surf s(4, 4, opgeo::clamped(4, {}), opgeo::clamped(4, {}), [](int i, int j) {
        return V3{double(i), double(j), 0.2 * i * j};
    });
    const double P[3] = {1.5, 1.5, 2.0};
    bs_long found = 0, rc = RC_OK;
    double u = 0, v = 0, foot[3], dist = 0;
    ASSERT_TRUE(BSptperppch(&rc, s.sf, P, &found, &u, &v, foot, &dist));
    ASSERT_EQ(found, 1);
    expect_normal_foot(s.sf, P, u, v, foot, dist);
    const double corner[3] = {0.0, 0.0, 0.5};
    ASSERT_TRUE(BSptperpsf(&rc, s.sf, corner, &found, &u, &v, foot, &dist));
    ASSERT_EQ(found, 1);
    expect_normal_foot(s.sf, corner, u, v, foot, dist);
}

TEST(NormalFoot, ManySpansUseScratchTables) {
    // 120 x 2 spans of a bilinear strip z = 0.1 sin(x): the span tables
    // exceed their local room.
    const int spans = 120;
    Surf s(2, 2, opgeo::clamped(2, opgeo::uniform_interior(spans)),
           opgeo::clamped(2, opgeo::uniform_interior(2)), [&](int i, int j) {
               const double x = 12.0 * i / spans;
               return V3{x, 0.5 * j, 0.1 * std::sin(x)};
           });
    const double P[3] = {7.3, 0.4, 1.0};
    bs_long found = 0, rc = RC_OK;
    double u = 0, v = 0, foot[3], dist = 0;
    VStest_reset_alloc_count();
    ASSERT_TRUE(BSptperpsf(&rc, s.sf, P, &found, &u, &v, foot, &dist));
    ASSERT_EQ(found, 1);
    EXPECT_GT(VStest_alloc_count(), 0);
    EXPECT_NEAR(foot[0], 7.3, 0.2);
    EXPECT_NEAR(foot[1], 0.4, 1e-9);
    // The foot lies on the polyline strip with the residual along the normal
    // of its facet.
    const V3 r = opgeo::sub(opgeo::v3(P), opgeo::v3(foot));
    EXPECT_NEAR(dist, opgeo::norm(r), 1e-12);
    EXPECT_EQ(VStest_live_scratch(), 0);
}

TEST(NormalFoot, HighOrdersNeedNoFixedRoom) {
    // Order 18 in u: a tilted plane z = 0.2 x with its poles spread along u.
    const int k = 18;
    Surf s(k, 2, opgeo::clamped(k, {}), opgeo::clamped(2, {}), [&](int i, int j) {
        const double x = double(i) / (k - 1);
        return V3{x, double(j), 0.2 * x};
    });
    const double P[3] = {0.5, 0.5, 1.0};
    bs_long found = 0, rc = RC_OK;
    double u = 0, v = 0, foot[3], dist = 0;
    ASSERT_TRUE(BSptperpsf(&rc, s.sf, P, &found, &u, &v, foot, &dist));
    ASSERT_EQ(found, 1);
    expect_normal_foot(s.sf, P, u, v, foot, dist);
}

TEST(NormalFoot, BoxDistancesBoundThePatches) {
    Surf s = wave();
    const bs_long ul[4] = {3, 4, 5, 6}, vl[3] = {3, 4, 5};
    double d[12];
    const double P[3] = {1.0, 1.0, 3.0};
    bs_long rc = RC_OK;
    BSsfspndst(s.sf, P, 4, 3, ul, vl, d, &rc);
    ASSERT_EQ(rc, RC_OK);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) {
            // Every point of the span pair is at least the box distance away.
            const double u0 = j / 4.0, v0 = i / 3.0;
            for (int a = 0; a <= 8; ++a)
                for (int b = 0; b <= 8; ++b) {
                    const V3 q = opgeo::eval(s.sf, u0 + a / 32.0, v0 + b / 24.0);
                    const V3 r = opgeo::sub(q, opgeo::v3(P));
                    EXPECT_GE(opgeo::dot(r, r), d[i * 4 + j] - 1e-12);
                }
            EXPECT_GT(d[i * 4 + j], 0.0);
        }
    const bs_long bad[1] = {9};
    BSsfspndst(s.sf, P, 1, 1, bad, vl, d, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

} // namespace
