// Corner blend of three filleted edges: the boundary curves lie on the
// fillet cylinders, the patch boundary is made of the boundary curves, and
// the degenerate corners are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"
#include "tests/quellan/textform/surface_samples.hpp"

namespace {

using testgeom::cross;
using testgeom::dot;
using testgeom::norm;
using testgeom::sub;
using testgeom::Vec3;

Vec3 unit(const Vec3 &v) {
    const double l = norm(v);
    return {v[0] / l, v[1] / l, v[2] / l};
}

struct Corner {
    Vec3 p, q, r, s;
    double R[3];
    bs_short flag;
};

struct Blend {
    testgeom::SurfaceRoom patch{16, 7, 7};
    testgeom::CurveRoom curves[4] = {{4, 7}, {4, 7}, {4, 7}, {4, 7}};
    bs_long rc = 77;
    explicit Blend(const Corner &c) {
        BSrndlincrn(c.p.data(), c.q.data(), c.r.data(), c.s.data(), c.R[0], c.R[1], c.R[2], c.flag,
                    &patch.sf, &curves[0].cv, &curves[1].cv, &curves[2].cv, &curves[3].cv, &rc);
    }
    Vec3 pole(int curve, int k) const {
        const testgeom::CurveRoom &c = curves[curve];
        const double w = c.weights[k];
        return {c.poles[3 * k] / w, c.poles[3 * k + 1] / w, c.poles[3 * k + 2] / w};
    }
};

// Axis of fillet i: parallel to e_i through the point of the plane
// perpendicular to e_i at p that lies R_i inside both faces at edge i.
struct Axis {
    Vec3 point, dir;
};
Axis fillet_axis(const Corner &c, int i) {
    const Vec3 e[3] = {unit(sub(c.q, c.p)), unit(sub(c.r, c.p)), unit(sub(c.s, c.p))};
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    Vec3 m1 = unit(cross(e[i], e[j])), m2 = unit(cross(e[i], e[k]));
    if (dot(m1, e[k]) < 0) m1 = {-m1[0], -m1[1], -m1[2]};
    if (dot(m2, e[j]) < 0) m2 = {-m2[0], -m2[1], -m2[2]};
    // Solve m1.x = R, m2.x = R, e_i.x = 0 by Cramer's rule.
    const Vec3 rows[3] = {m1, m2, e[i]};
    const double rhs[3] = {c.R[i], c.R[i], 0};
    const double det = dot(rows[0], cross(rows[1], rows[2]));
    const Vec3 cols[3] = {cross(rows[1], rows[2]), cross(rows[2], rows[0]),
                          cross(rows[0], rows[1])};
    Vec3 x{};
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) x[b] += rhs[a] * cols[a][b] / det;
    return {{c.p[0] + x[0], c.p[1] + x[1], c.p[2] + x[2]}, e[i]};
}

TEST(CornerBlend, OctantCornerWithEqualRadii) {
    const double R = 2;
    const Corner c{{0, 0, 0}, {5, 0, 0}, {0, 5, 0}, {0, 0, 5}, {R, R, R}, 1};
    Blend b(c);
    ASSERT_EQ(b.rc, RC_OK);
    const double m = 0.5857864376269049 * R;
    const Vec3 expected[4] = {{R, 0, R}, {R, 0, m}, {R, m, 0}, {R, R, 0}};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(b.pole(0, k)[i], expected[k][i], 1e-14);
    for (int k = 0; k < 3; ++k) {
        const bspline_curve &cv = b.curves[k].cv;
        EXPECT_EQ(cv.weights[1], 0.8535533905932737);
        EXPECT_EQ(cv.weights[2], 0.8535533905932737);
        EXPECT_EQ(cv.planar, 1);
        EXPECT_EQ(cv.order, 3);
        EXPECT_EQ(cv.num_poles, 4);
    }
    for (int i = 0; i < 4; ++i) {
        const Vec3 p = b.patch.pole(i, 3);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], (k < 2 ? R : 0), 1e-14);
    }
    EXPECT_EQ(b.patch.sf.pos_orient, 1);
    EXPECT_EQ(b.patch.sf.on_off, 1);
}

// Corners on which the construction is exact: every point of boundary
// curve i lies at R_i from the axis of fillet i.
TEST(CornerBlend, BoundaryCurvesLieOnTheirFillets) {
    // Three edges at equal angles about (1, 1, 1), narrower than the octant.
    const Corner cases[] = {
        {{0, 0, 0}, {5, 0, 0}, {0, 5, 0}, {0, 0, 5}, {1, 1, 1}, 1},
        {{1, 2, 3}, {6, 2, 3}, {1, 7, 3}, {1, 2, 8}, {0.5, 0.5, 0.5}, 2},
        {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}, {0, 0, 3}, {1, 1, 2}, 2},
        {{0, 0, 0}, {1, 0.4, 0.4}, {0.4, 1, 0.4}, {0.4, 0.4, 1}, {0.3, 0.3, 0.3}, 1},
        {{0, 0, 0}, {1, -0.3, -0.3}, {-0.3, 1, -0.3}, {-0.3, -0.3, 1}, {0.2, 0.2, 0.2}, 1},
    };
    for (const Corner &c : cases) {
        Blend b(c);
        ASSERT_EQ(b.rc, RC_OK);
        for (int i = 0; i < 3; ++i) {
            const Axis ax = fillet_axis(c, i);
            const bool ok = testgeom::sample_curve(b.curves[i].cv, 20, [&](const Vec3 &x, double) {
                EXPECT_NEAR(testgeom::line_distance(x, ax.point, ax.dir), c.R[i], 1e-12 * c.R[i])
                    << "curve " << i + 1 << " flag " << c.flag;
            });
            EXPECT_TRUE(ok);
        }
    }
}

// On every corner the end points of boundary curve i are tangent points of
// fillet i (flag 3 puts the far ends on the faces' extensions beyond the
// edge, so only the start is checked there), and the patch boundary is made
// of the boundary curves.
TEST(CornerBlend, PatchMeetsTheBoundaryCurves) {
    const double e = 0.8;
    const Corner cases[] = {
        {{0, 0, 0}, {5, 0, 0}, {0, 5, 0}, {0, 0, 5}, {1, 2, 3}, 1},
        {{0, 0, 0}, {5, 0, 0}, {0, 5, 0}, {0, 0, 5}, {1, 2, 3}, 2},
        {{0, 0, 0}, {5, 0, 0}, {0, 5, 0}, {0, 0, 5}, {1, 2, 3}, 3},
        {{0, 0, 0}, {1, 0.2, 0.1}, {0.3, 1, 0.2}, {0.1, 0.4, 1}, {0.2, 0.3, 0.25}, 1},
        {{0, 0, 0}, {1, 0.2, 0.1}, {0.3, 1, 0.2}, {0.1, 0.4, 1}, {0.2, 0.3, 0.25}, 3},
        // The faces at edge 1 meet at a right angle but the edges do not.
        {{0, 0, 0}, {0, 0, 1}, {e, 0, e}, {0, e, e}, {0.1, 0.1, 0.1}, 1},
    };
    for (const Corner &c : cases) {
        Blend b(c);
        ASSERT_EQ(b.rc, RC_OK) << c.flag;
        for (int i = 0; i < 3; ++i) {
            const Axis ax = fillet_axis(c, i);
            for (int k : {0, 3}) {
                if (c.flag == 3 && k == 3 && i != 2) continue;
                EXPECT_NEAR(testgeom::line_distance(b.pole(i, k), ax.point, ax.dir), c.R[i],
                            1e-12 * c.R[i])
                    << "curve " << i + 1 << " end " << k << " flag " << c.flag;
            }
        }
        // The patch's four sides against the curves that bound them.
        // Flag 2 on these corners picks fillet 3 (the largest radius), so the
        // labels are those of flags 1 and 3.
        const int a = 0, bb = 1, cc = 2;
        const bspline_curve *side_v0 = &b.curves[cc].cv, *side_u0 = &b.curves[a].cv,
                            *side_u1 = &b.curves[bb].cv;
        for (int n = 0; n <= 10; ++n) {
            const double t = n / 10.0;
            double sp[3], cp[3];
            bs_long rc = RC_OK;
            struct Side {
                const bspline_curve *cv;
                double u, v;
            };
            const Side sides[] = {{side_v0, t, 0},
                                  {side_u0, 0, t},
                                  {side_u1, 1, t},
                                  {c.flag == 1 ? nullptr : &b.curves[3].cv, t, 1}};
            for (const Side &sd : sides) {
                ASSERT_TRUE(BSsfeval(&b.patch.sf, sd.u, sd.v, 0, sp, &rc));
                if (sd.cv) {
                    ASSERT_TRUE(BScveval(sd.cv, t, 0, cp, &rc));
                } else {
                    const Vec3 apex = b.pole(0, 3);
                    for (int k = 0; k < 3; ++k) cp[k] = apex[k];
                }
                for (int k = 0; k < 3; ++k) EXPECT_NEAR(sp[k], cp[k], 1e-13);
            }
        }
    }
}

TEST(CornerBlend, FlagTwoPicksTheFarthestReachingFillet) {
    struct Case {
        double R[3];
        int dominant; // index of the curve that forms row 0 of the patch
    };
    const Case cases[] = {
        {{1, 1, 1}, 2}, {{1, 1, 3}, 2}, {{1, 3, 1}, 1}, {{3, 1, 1}, 0}, {{2, 2, 1}, 1}};
    for (const Case &k : cases) {
        const Corner c{{0, 0, 0}, {5, 0, 0}, {0, 5, 0}, {0, 0, 5}, {k.R[0], k.R[1], k.R[2]}, 2};
        Blend b(c);
        ASSERT_EQ(b.rc, RC_OK);
        for (int i = 0; i < 4; ++i) {
            const Vec3 row0 = b.patch.pole(i, 0), cp = b.pole(k.dominant, i);
            for (int m = 0; m < 3; ++m) EXPECT_NEAR(row0[m], cp[m], 1e-14) << k.dominant;
        }
    }
    // Equal radii: the fourth curve collapses onto (R, R, 0) and the patch is
    // that of flag 1.
    const Corner c1{{0, 0, 0}, {5, 0, 0}, {0, 5, 0}, {0, 0, 5}, {1.5, 1.5, 1.5}, 1};
    Corner c2 = c1;
    c2.flag = 2;
    Blend b1(c1), b2(c2);
    ASSERT_EQ(b2.rc, RC_OK);
    for (int k = 0; k < 4; ++k)
        for (int m = 0; m < 3; ++m) EXPECT_NEAR(b2.pole(3, k)[m], m < 2 ? 1.5 : 0.0, 1e-14);
    for (size_t k = 0; k < 48; ++k) EXPECT_NEAR(b1.patch.poles[k], b2.patch.poles[k], 1e-14);
}

TEST(CornerBlend, DegenerateCornersAreRefused) {
    struct Case {
        const char *name;
        Corner c;
        bs_long rc;
    };
    const Vec3 o = {0, 0, 0}, x = {1, 0, 0}, y = {0, 1, 0}, z = {0, 0, 1};
    const Case cases[] = {
        {"edge 2 parallel to edge 1", {o, x, {3, 0, 0}, z, {1, 1, 1}, 1}, RC_ZERO_LENGTH},
        {"edge point at the vertex", {o, o, y, z, {1, 1, 1}, 1}, RC_ZERO_LENGTH},
        {"flag 0", {o, x, y, z, {1, 1, 1}, 0}, RC_INVALID},
        {"flag 4", {o, x, y, z, {1, 1, 1}, 4}, RC_INVALID},
        {"zero radius", {o, x, y, z, {1, 0, 1}, 1}, RC_INVALID},
        {"negative radius", {o, x, y, z, {1, 1, -1}, 2}, RC_INVALID},
        {"edges in one plane", {o, x, y, {1, 1, 0}, {1, 1, 1}, 1}, RC_INVALID},
    };
    for (const Case &k : cases) {
        VStest_trace_clear();
        Blend b(k.c);
        EXPECT_EQ(b.rc, k.rc) << k.name;
        EXPECT_EQ(VStest_trace_count(), 1) << k.name;
        for (double v : b.patch.poles) EXPECT_EQ(v, 0.0) << k.name; // no pole written
    }
}

} // namespace
