// Plane relations, three-plane intersections and the bilinear quadrilateral
// and triangle tests, checked against the plane equations and the maps
// S(u, v) and R(s, t) themselves.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry_fixtures.hpp"
#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"

namespace {

using opgeo::V3;

// A plane as a point p on it and a normal n. The normal may have any nonzero length: the cases use
// lengths from 1e-4 to 1e3.
struct Plane {
    V3 p, n;
};

// Signed distance from x to the plane. Dividing by |n| gives a true length, so one tolerance fits
// normals of any scale: for n = (0, 0, -3) through the origin, x = (0, 0, 6) gives -18 / 3 = -6. A
// zero normal would divide by zero.
double offset(const Plane &pl, const double *x) {
    const V3 n = pl.n;
    return opgeo::dot(opgeo::sub(opgeo::v3(x), pl.p), n) / opgeo::norm(n);
}

TEST(PlaneRelation, CrossingParallelCoincidentForAnyNormalLength) {
    struct Case {
        Plane a, b;
        // Expected code: 2 for crossing planes, 1 for parallel planes that are apart, 0 for the
        // same plane. Opposed normals still count as parallel, as the (0, 0, -2) row shows.
        bs_long relation;
    } cases[] = {
        {{{0, 0, 0}, {0, 0, 1}}, {{0, 0, 0}, {1, 0, 0}}, 2},
        {{{0, 0, 0}, {0, 0, 1e-4}}, {{0, 0, 0}, {0, 1e-4, 1e-4}}, 2},
        {{{0, 0, 0}, {0, 0, 1}}, {{5, 3, 0.5}, {0, 0, -2}}, 1},
        {{{0, 0, 0}, {0, 0, 1e-3}}, {{5, 3, 0}, {0, 0, 1e3}}, 0},
        // a small angle stays a crossing whatever the normals' lengths
        {{{0, 0, 0}, {0, 0, 1e-3}},
         {{0, 0, 0}, {0, 1e-3 * std::sin(1e-3), 1e-3 * std::cos(1e-3)}},
         2},
    };
    for (const Case &c : cases) {
        // -1 is none of the expected codes, so a call that leaves rel unwritten fails the
        // comparison.
        bs_long rel = -1, rc = RC_OK;
        BSplplort(c.a.p.data(), c.b.p.data(), c.a.n.data(), c.b.n.data(), &rel, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_EQ(rel, c.relation);
    }
    bs_long rel = -1, rc = RC_OK;
    const double zero[3] = {0, 0, 0}, n[3] = {0, 0, 1};
    // Emptied first so that the single trace entry counted below comes from this call alone.
    VStest_trace_clear();
    BSplplort(zero, zero, zero, n, &rel, &rc);
    EXPECT_EQ(rc, RC_ZERO_LENGTH);
    ASSERT_EQ(VStest_trace_count(), 1);
    EXPECT_STREQ(VStest_trace_name(0), "BSplplort");
}

// Runs the intersection in its constructor and keeps the results. The point arrays start
// uninitialised, and type tells which of them to read, so the tests assert rc and type before
// touching them.
struct ThreePlanes {
    bs_long type = -1, rc = RC_OK;
    double point[3], l1a[3], l1b[3], l2a[3], l2b[3];
    ThreePlanes(const Plane &a, const Plane &b, const Plane &c) {
        BSpl_pl_pl(a.p.data(), a.n.data(), b.p.data(), b.n.data(), c.p.data(), c.n.data(), &type,
                   point, l1a, l1b, l2a, l2b, &rc);
    }
};

void expect_on(const Plane &pl, const double *x, const char *what) {
    EXPECT_NEAR(offset(pl, x), 0.0, 1e-9) << what;
}

TEST(ThreePlanes, CommonPointSatisfiesAllThree) {
    // The first row is x = 1, y = 5, z = 7, meeting at (1, 5, 7). The other two are oblique, and
    // the last mixes normal lengths from 1e-4 to about 1e3.
    const Plane cases[][3] = {
        {{{1, 2, 3}, {1, 0, 0}}, {{-4, 5, 0}, {0, 1, 0}}, {{0, 0, 7}, {0, 0, 1}}},
        {{{1, 0, 0}, {1, 1, 0}}, {{0, 2, 1}, {0, 3, -1}}, {{5, 5, 5}, {2, -1, 4}}},
        {{{0, 0, 0}, {1e-4, 0, 0}}, {{0, 1, 0}, {0, 1e3, 1}}, {{3, 3, 3}, {1, 1, 1}}},
    };
    for (const auto &c : cases) {
        ThreePlanes r(c[0], c[1], c[2]);
        ASSERT_EQ(r.rc, RC_OK);
        ASSERT_EQ(r.type, PLANES_POINT);
        for (const Plane &pl : c) expect_on(pl, r.point, "common point");
    }
}

TEST(ThreePlanes, LinesAndDegenerateConfigurations) {
    // z0b is the plane z = 0 again, with a reversed normal of length 3 and another base point.
    const Plane z0{{0, 0, 0}, {0, 0, 1}}, z0b{{4, -2, 0}, {0, 0, -3}}, z1{{0, 0, 1}, {0, 0, 1}};
    const Plane x0{{0, 0, 0}, {1, 0, 0}}, y0{{0, 0, 0}, {0, 1, 0}}, xy{{0, 0, 0}, {1, 1, 0}};
    // xy_off is the same plane as xy, since 2 - 2 = 0, but its base point lies on neither x0 nor
    // y0. xy1 is x + y = 1, which misses the z axis where x0 and y0 meet.
    const Plane xy1{{1, 0, 0}, {1, 1, 0}}, xy_off{{2, -2, 5}, {1, 1, 0}};
    struct Case {
        Plane a, b, c;
        bs_long type;
        const char *what;
    } cases[] = {
        {z0, z0b, x0, PLANES_LINE, "two coincident, one crossing"},
        {z0, x0, z0b, PLANES_LINE, "coincident pair 1 and 3"},
        {x0, z0, z0b, PLANES_LINE, "coincident pair 2 and 3"},
        {z0, z1, x0, PLANES_TWO_LINES, "parallel pair cut by the third"},
        {x0, y0, xy, PLANES_LINE, "pencil about the z axis"},
        {x0, y0, xy_off, PLANES_LINE, "pencil, third point off plane 2"},
        {x0, y0, xy1, PLANES_NONE, "prism: no common point"},
        {z0, z1, z0b, PLANES_NONE, "three parallel, two coincident"},
        {z0, z0b, {{7, 7, 0}, {0, 0, 2}}, PLANES_COINCIDENT, "all coincident"},
        // parallel planes 0.005 apart with short normals stay distinct
        {{{0, 0, 0}, {0, 0, 1e-4}},
         {{0, 0, 0.005}, {0, 0, 1e-4}},
         {{0, 0, 0}, {1e-4, 0, 0}},
         PLANES_TWO_LINES,
         "short normals"},
    };
    for (const Case &c : cases) {
        ThreePlanes r(c.a, c.b, c.c);
        ASSERT_EQ(r.rc, RC_OK) << c.what;
        ASSERT_EQ(r.type, c.type) << c.what;
        if (c.type == PLANES_LINE) {
            for (const Plane &pl : {c.a, c.b, c.c}) {
                expect_on(pl, r.l1a, c.what);
                expect_on(pl, r.l1b, c.what);
            }
            // The two points must be one unit apart. Without this, two equal points would pass the
            // on-plane checks and still define no line.
            EXPECT_NEAR(opgeo::norm(opgeo::sub(opgeo::v3(r.l1b), opgeo::v3(r.l1a))), 1.0, 1e-12);
        }
        if (c.type == PLANES_TWO_LINES) {
            // Each line lies on the third plane and one of the parallel pair.
            expect_on(c.c, r.l1a, c.what);
            expect_on(c.c, r.l1b, c.what);
            expect_on(c.c, r.l2a, c.what);
            expect_on(c.c, r.l2b, c.what);
            expect_on(c.a, r.l1a, c.what);
            expect_on(c.b, r.l2a, c.what);
        }
    }
}

// Corners go row by row, not around the outline: q[1] is at (1, 0), q[2] at (0, 1), and q[3] at
// (1, 1) lies opposite q[0]. For corners (0,0), (2,0), (0,1), (3,2), the pair (0.7, 0.2) gives x =
// 1.12 + 0.42 = 1.54 and y = 0.06 + 0.28 = 0.34.
V3 bilinear(const V3 q[4], double u, double v) {
    V3 x;
    for (int c = 0; c < 3; ++c)
        x[c] = (1 - u) * (1 - v) * q[0][c] + u * (1 - v) * q[1][c] + (1 - u) * v * q[2][c] +
               u * v * q[3][c];
    return x;
}

TEST(QuadrilateralTest, InvertsTheBilinearMap) {
    // The shapes vary the equations to invert: the twisted one is z = xy, the trapezoid has two
    // parallel edges so that y = v, and in the yz row x is 0 at each corner and carries no
    // information.
    struct Case {
        V3 q[4];
        double u, v;
        const char *what;
    } cases[] = {
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, 0.25, 0.75, "square"},
        {{{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {3, 2, 0}}, 0.7, 0.2, "planar quadrilateral"},
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}}, 0.3, 0.6, "twisted"},
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}}, 0.5, 0.25, "twisted, extraneous root"},
        {{{0, 0, 0}, {4, 0, 0}, {1, 1, 0}, {3, 1, 0}}, 0.5, 0.5, "trapezoid"},
        {{{0, 0, 0}, {4, 0, 0}, {1, 1, 0}, {3, 1, 0}}, 0.9, 0.1, "trapezoid near a corner"},
        {{{0, 0, 1}, {0, 3, 1}, {0, 0, 4}, {0, 2, 5}}, 0.4, 0.9, "in the yz plane"},
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, 0.0, 0.0, "at Q0"},
        {{{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {3, 2, 0}}, 1.0, 1.0, "at Q3"},
    };
    for (const Case &c : cases) {
        // The point is built from known parameters, so the test is a round trip and needs no
        // separately computed answer.
        const V3 X = bilinear(c.q, c.u, c.v);
        bs_short inside = -1;
        double u = -1, v = -1;
        bs_long rc = RC_OK;
        BSptinquad(X.data(), c.q[0].data(), c.q[1].data(), c.q[2].data(), c.q[3].data(), &inside,
                   &u, &v, &rc);
        ASSERT_EQ(rc, RC_OK) << c.what;
        ASSERT_EQ(inside, 1) << c.what;
        EXPECT_NEAR(u, c.u, 1e-9) << c.what;
        EXPECT_NEAR(v, c.v, 1e-9) << c.what;
    }
}

TEST(QuadrilateralTest, RejectsPointsOffThePiece) {
    const V3 flat[4] = {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {3, 2, 0}};
    const V3 twisted[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}};
    // The twisted row is lowered by 2e-6 at (0.5, 0.5, 0.25), about 1.6e-6 along the surface
    // normal, and must still be rejected. The last row oversteps v = 0 by only 5e-10 and must be
    // accepted. Rejected rows hold zeros for u and v that are not compared.
    struct Case {
        const V3 *q;
        V3 X;
        bs_short inside;
        double u, v;
        const char *what;
    } cases[] = {
        {flat, bilinear(flat, 1.5, 0.5), 0, 0, 0, "beyond an edge"},
        {flat, bilinear(flat, -0.2, 0.5), 0, 0, 0, "before an edge"},
        {flat, opgeo::sub(bilinear(flat, 0.5, 0.5), V3{0, 0, 1e-3}), 0, 0, 0, "off the plane"},
        {twisted, opgeo::sub(bilinear(twisted, 0.5, 0.5), V3{0, 0, 2e-6}), 0, 0, 0,
         "off the surface"},
        {flat, bilinear(flat, 0.5, -5e-10), 1, 0.5, 0.0, "within the parameter tolerance"},
    };
    for (const Case &c : cases) {
        bs_short inside = -1;
        double u = -1, v = -1;
        bs_long rc = RC_OK;
        BSptinquad(c.X.data(), c.q[0].data(), c.q[1].data(), c.q[2].data(), c.q[3].data(), &inside,
                   &u, &v, &rc);
        ASSERT_EQ(rc, RC_OK) << c.what;
        EXPECT_EQ(inside, c.inside) << c.what;
        if (c.inside) {
            EXPECT_NEAR(u, c.u, 1e-9) << c.what;
            // Compared exactly: v must come back as 0, not as the -5e-10 the point was built from,
            // which a 1e-9 tolerance would let through.
            EXPECT_EQ(v, c.v) << c.what;
        }
    }
}

TEST(TriangleTest, RadialParametersFromTheFirstCorner) {
    const V3 B{1, 1, 0}, C{3, 1, 0}, D{1, 4, 2};
    // s runs from B towards the edge CD and t runs along that edge from C to D. R(0.5, 0.25) is B
    // + 0.5 * (1.5, 0.75, 0.5) = (1.75, 1.375, 0.25), and R(1, 1) is D.
    auto R = [&](double s, double t) {
        V3 x;
        for (int c = 0; c < 3; ++c) x[c] = B[c] + s * (C[c] - B[c] + t * (D[c] - C[c]));
        return x;
    };
    // At B, s is 0 and any t gives the same point, so the expected t = 0.5 there pins a
    // convention. Of the rejected rows, s = 1.2 lies past edge CD, t = 1.3 lies past side BD, and
    // the last is off the plane.
    struct Case {
        V3 A;
        bs_short inside;
        double s, t;
    } cases[] = {
        {R(0.5, 0.25), 1, 0.5, 0.25},
        {R(1.0, 1.0), 1, 1.0, 1.0},
        {R(0.3, 0.0), 1, 0.3, 0.0},
        {B, 1, 0.0, 0.5},
        {R(1.2, 0.5), 0, 0, 0},
        {R(0.5, 1.3), 0, 0, 0},
        {opgeo::sub(R(0.5, 0.5), V3{0, 0, 1e-3}), 0, 0, 0},
    };
    for (const Case &c : cases) {
        bs_short inside = -1;
        double s = -1, t = -1;
        bs_long rc = RC_OK;
        BSptintrqd(c.A.data(), B.data(), C.data(), D.data(), &inside, &s, &t, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_EQ(inside, c.inside) << c.s << " " << c.t;
        if (c.inside) {
            EXPECT_NEAR(s, c.s, 1e-9);
            EXPECT_NEAR(t, c.t, 1e-9);
        }
    }
}

} // namespace
