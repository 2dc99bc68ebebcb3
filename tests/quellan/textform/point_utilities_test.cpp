// Polar sorting, duplicate removal, blocked-list release and surface
// curvature from derivative arrays.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"

namespace {

constexpr double kPi = 3.141592653589793;

// The points in ring order, starting at the head. closed begins as true and take_ring() clears it
// at the first broken link, so a ring of zero nodes would also count as closed.
struct Ring {
    std::vector<std::array<double, 3>> pts;
    bool closed = true;
};

// Walks the ring forward, checks prev links and frees every node.
Ring take_ring(polar_node *head, bs_long count) {
    Ring r;
    polar_node *node = head;
    // Reading and freeing are two passes because the prev check looks at the following node, and
    // the last node's follower is the head. Freeing in this loop would make that last check read a
    // released node.
    for (bs_long k = 0; k < count; ++k) {
        r.pts.push_back({node->x, node->y, node->z});
        if (node->next->prev != node) r.closed = false;
        node = node->next;
    }
    // After count steps a closed ring is back at its head. A ring with more nodes than count ends
    // elsewhere and is reported as not closed.
    if (node != head) r.closed = false;
    node = head;
    for (bs_long k = 0; k < count; ++k) {
        // The link must be read before the node is freed, since it lives inside the node.
        polar_node *next = node->next;
        BSdbgfree(node);
        node = next;
    }
    return r;
}

// Each ring is compared from its head onwards, so the cases also fix where it starts: at the
// smallest angle, counted from the positive first axis. The points come in shuffled order, so
// returning them unsorted would fail.
TEST(PolarSort, RingFollowsIncreasingAngleAndDropsCentreAndNearerOnARay) {
    struct Case {
        std::vector<double> pts;
        std::vector<std::array<double, 3>> expected;
    };
    // In the third row (1,0,0) and (2,0,0) share the angle 0, and the farther one stays although
    // it comes later. In the last row the kept points lie at about 45, 117 and 270 degrees, so
    // (3,3,0) leads.
    const std::vector<Case> cases = {
        {{0, -1, 0, -1, 0, 0, 0, 1, 0, 1, 0, 0}, {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}}},
        {{1, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, -1, 0},
         {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}}},
        {{1, 0, 0, 0, 1, 0, -1, 0, 0, 2, 0, 0, 0, -1, 0},
         {{2, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}}},
        // three points on one ray: only the farthest stays
        {{3, 3, 0, 1, 1, 0, -1, 2, 0, 2, 2, 0, 0, -5, 0}, {{3, 3, 0}, {-1, 2, 0}, {0, -5, 0}}},
    };
    for (const Case &c : cases) {
        bs_long rc = RC_OK, axis1 = 0, axis2 = 1, n = (bs_long)c.pts.size() / 3, count = 0;
        const double centre[3] = {0, 0, 0};
        polar_node *head = nullptr;
        EXPECT_EQ(BSpolarsort(&rc, &axis1, &axis2, &n, c.pts.data(), centre, &count, &head), TRUE);
        ASSERT_EQ(rc, RC_OK);
        // Stops the test on a wrong count, because the loop below indexes ring.pts by the expected
        // size.
        ASSERT_EQ(count, (bs_long)c.expected.size());
        // take_ring() also frees the nodes. Without it the check for live owned blocks after the
        // loop would fail.
        const Ring ring = take_ring(head, count);
        EXPECT_TRUE(ring.closed);
        for (size_t k = 0; k < c.expected.size(); ++k)
            for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(ring.pts[k][i], c.expected[k][i]);
    }
    EXPECT_EQ(VStest_live_owned(), 0);
    EXPECT_EQ(VStest_live_scratch(), 0);
}

TEST(PolarSort, AngleIsMeasuredAboutTheCentreInTheChosenPlane) {
    // Points about (5, 5, 5) in the x-z plane (axes 0 and 2); y plays no part.
    std::vector<double> pts;
    const int m = 7;
    // The factor 3 shares no divisor with 7, so each seventh of a turn occurs once but out of
    // order: k from 6 down to 0 gives the multiples 4, 1, 5, 2, 6, 3, 0.
    for (int k = m - 1; k >= 0; --k) {
        const double t = 2 * kPi * ((k * 3) % m) / m;
        // The y value differs from point to point, from 3 to 9, so a sort that used it by mistake
        // would give other angles.
        pts.insert(pts.end(), {5 + 2 * std::cos(t), 9.0 - k, 5 + 2 * std::sin(t)});
    }
    bs_long rc = RC_OK, axis1 = 0, axis2 = 2, n = m, count = 0;
    const double centre[3] = {5, 5, 5};
    polar_node *head = nullptr;
    ASSERT_EQ(BSpolarsort(&rc, &axis1, &axis2, &n, pts.data(), centre, &count, &head), TRUE);
    ASSERT_EQ(count, m);
    const Ring ring = take_ring(head, count);
    // Lies below every angle in [0, 2 pi), so the first point passes the strict comparison.
    double last = -1;
    for (const auto &p : ring.pts) {
        double t = std::atan2(p[2] - 5, p[0] - 5);
        // atan2 gives angles from -pi to pi; moving the negative ones up by a full turn gives the
        // range in which the ring must increase. The point at angle 0 has a sine of exactly 0, so
        // it stays at 0 and does not wrap round to nearly 2 pi.
        if (t < 0) t += 2 * kPi;
        EXPECT_GT(t, last);
        last = t;
    }
}

// A failed call may still hand out nodes. The cases separate two kept points, which come back as a
// ring, from one or none, where head stays null.
TEST(PolarSort, FewerThanThreeKeptPointsFail) {
    struct Case {
        std::vector<double> pts;
        bs_long nodes;
    };
    const std::vector<Case> cases = {
        {{0, 0, 0, 1, 0, 0, 0, 1, 0}, 2}, // one at the centre: a 2-node ring
        {{0, 0, 0, 1, 1, 0}, 0},          // one kept point: no node
        {{}, 0},
    };
    for (const Case &c : cases) {
        // count starts at -7, a value no case expects, so the comparison below shows that it is
        // written on failure too.
        bs_long rc = RC_OK, axis1 = 0, axis2 = 1, n = (bs_long)c.pts.size() / 3, count = -7;
        const double centre[3] = {0, 0, 0};
        polar_node *head = nullptr;
        // Cleared for each case, so the single trace entry expected below must come from this
        // call.
        VStest_trace_clear();
        EXPECT_EQ(BSpolarsort(&rc, &axis1, &axis2, &n, c.pts.data(), centre, &count, &head), FALSE);
        EXPECT_EQ(rc, RC_FAILED);
        EXPECT_EQ(count, c.nodes);
        ASSERT_EQ(VStest_trace_count(), 1);
        EXPECT_STREQ(VStest_trace_name(0), "BSpolarsort");
        // The two-node ring belongs to the caller even though the call returned FALSE. take_ring()
        // checks it and frees it; otherwise the final count of live blocks would not be zero.
        if (c.nodes > 0) {
            ASSERT_NE(head, nullptr);
            EXPECT_TRUE(take_ring(head, count).closed);
        } else {
            EXPECT_EQ(head, nullptr);
        }
    }
    EXPECT_EQ(VStest_live_owned(), 0);
}

// Refuses each allocation of a successful run in turn and checks that everything obtained before
// it is given back. With nth = 5, for example, both scratch arrays and two nodes already exist
// when the third node is refused.
TEST(PolarSort, RefusedMemoryLeavesNothingBehind) {
    const double pts[] = {1, 0, 0, 0, 1, 0, -1, 0, 0, 0, -1, 0};
    const double centre[3] = {0, 0, 0};
    // Allocations: two scratch arrays, then four nodes.
    for (bs_long nth = 1; nth <= 6; ++nth) {
        bs_long rc = RC_OK, axis1 = 0, axis2 = 1, n = 4, count = 0;
        polar_node *head = nullptr;
        VStest_fail_nth_alloc(nth);
        EXPECT_EQ(BSpolarsort(&rc, &axis1, &axis2, &n, pts, centre, &count, &head), FALSE);
        // The code tells which kind of memory ran out: requests 1 and 2 are the scratch arrays, 3
        // to 6 the nodes.
        EXPECT_EQ(rc, nth <= 2 ? RC_NO_SCRATCH : RC_NO_MEMORY) << nth;
        EXPECT_EQ(head, nullptr);
        EXPECT_EQ(VStest_live_owned(), 0);
        EXPECT_EQ(VStest_live_scratch(), 0);
    }
    // Leaves no failure armed for the tests that run afterwards.
    VStest_fail_nth_alloc(0);
}

TEST(PolarSort, BadArgumentsAreRefused) {
    const double pts[] = {1, 0, 0, 0, 1, 0, -1, 0, 0};
    const double centre[3] = {0, 0, 0};
    struct Case {
        bs_long a1, a2, n;
    };
    // One fault per case: equal axes, an axis above 2, a negative axis and a negative point count.
    // The three points themselves would make a valid ring.
    for (const Case &c : {Case{0, 0, 3}, Case{0, 3, 3}, Case{-1, 1, 3}, Case{0, 1, -1}}) {
        bs_long rc = RC_OK, count = 0;
        polar_node *head = nullptr;
        EXPECT_EQ(BSpolarsort(&rc, &c.a1, &c.a2, &c.n, pts, centre, &count, &head), FALSE);
        EXPECT_EQ(rc, RC_INVALID);
        EXPECT_EQ(head, nullptr);
    }
}

TEST(RemoveDuplicates, FirstOfEachClusterSurvivesInOrder) {
    struct Case {
        std::vector<double> pts;
        std::vector<double> expected;
    };
    const double e = 1e-7; // below the default distance tolerance 1e-6
    // In the second row the repeats are not neighbours: point 2 falls on point 0 and point 3 on
    // point 1, so five points become three. The last two rows cover a single point and an empty
    // array.
    const std::vector<Case> cases = {
        {{0, 0, 0, 0, 0, 0, 1, 0, 0}, {0, 0, 0, 1, 0, 0}},
        {{1, 2, 3, 4, 5, 6, 1 + e, 2, 3, 4, 5, 6 - e, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {{2, 0, 0}, {2, 0, 0}},
        {{}, {}},
    };
    for (const Case &c : cases) {
        // The call compacts the array in place and the case is const, so it works on a copy.
        std::vector<double> pts = c.pts;
        bs_long rc = RC_OK, count = (bs_long)pts.size() / 3;
        BSrmduppts(&count, pts.data(), &rc);
        EXPECT_EQ(rc, RC_OK);
        ASSERT_EQ(count, (bs_long)c.expected.size() / 3);
        // The comparison is exact, so the survivor must keep its own coordinates. An average of 1
        // and 1 + e would fail.
        for (size_t k = 0; k < c.expected.size(); ++k) EXPECT_EQ(pts[k], c.expected[k]);
    }
}

TEST(RemoveDuplicates, LargeArraysUseScratchAndKeepDistinctPoints) {
    std::vector<double> pts;
    // Neighbouring points are more than 1 apart, far above the tolerance, so none may be dropped.
    for (int k = 0; k < 150; ++k) pts.insert(pts.end(), {double(k), 0.5 * k, -1.0});
    const std::vector<double> original = pts;
    bs_long rc = RC_OK, count = 150;
    BSrmduppts(&count, pts.data(), &rc);
    EXPECT_EQ(rc, RC_OK);
    EXPECT_EQ(count, 150);
    EXPECT_EQ(pts, original);
    // Every second point repeated: 75 survive.
    for (int k = 1; k < 150; k += 2)
        for (int c = 0; c < 3; ++c) pts[3 * k + c] = pts[3 * (k - 1) + c];
    BSrmduppts(&count, pts.data(), &rc);
    EXPECT_EQ(count, 75);
    // Survivor k is the original point 2k, whose x was 2k. This shows that the order is kept after
    // compaction.
    for (int k = 0; k < 75; ++k) EXPECT_EQ(pts[3 * k], 2.0 * k);
    // Refused scratch leaves the array as it was.
    pts = original;
    // The previous call lowered count to 75, so it has to be restored together with the points.
    count = 150;
    VStest_fail_nth_alloc(1);
    BSrmduppts(&count, pts.data(), &rc);
    EXPECT_EQ(rc, RC_NO_SCRATCH);
    EXPECT_EQ(count, 150);
    EXPECT_EQ(pts, original);
    EXPECT_EQ(VStest_live_scratch(), 0);
}

TEST(FreeBlockList, EveryOwnedPointerIsReleased) {
    bs_long rc = RC_OK;
    // A null table is accepted and leaves rc alone, even with block counts that are not zero.
    BSfreecvlp(3, 7, nullptr, &rc);
    EXPECT_EQ(rc, RC_OK);

    // Two full blocks and a third one holding 7 entries, so the table has full + 1 = 3 pointers.
    const bs_long full = 2, last = 7;
    auto **table =
        static_cast<block_list_entry **>(BSdbgalloc((full + 1) * sizeof(block_list_entry *)));
    for (bs_long b = 0; b <= full; ++b) {
        const bs_long entries = b < full ? BLOCK_LIST_ENTRIES : last;
        table[b] = static_cast<block_list_entry *>(BSdbgalloc(entries * sizeof(block_list_entry)));
        for (bs_long e = 0; e < entries; ++e) {
            table[b][e].value = e;
            // The null patterns run through each combination: entry 0 has neither pointer, entry 1
            // both, entry 3 only second and entry 4 only first.
            table[b][e].first = e % 3 == 0 ? nullptr : BSdbgalloc(16);
            table[b][e].second = e % 4 == 0 ? nullptr : BSdbgalloc(8);
        }
    }
    // Shows that the counter sees these blocks, so the zero after the release means something.
    EXPECT_GT(VStest_live_owned(), 0);
    rc = RC_OK;
    BSfreecvlp(full, last, table, &rc);
    EXPECT_EQ(rc, RC_OK);
    // Zero requires the entries' pointers, the blocks and the table itself all to be gone.
    EXPECT_EQ(VStest_live_owned(), 0);
}

// Derivative array of highest order 2 (3 x 3 triples, u index fastest).
struct Derivs {
    double d[27] = {};
    // Stores the derivative taken i times in u and j times in v. For i = 1, j = 1 the triple
    // starts at 3 * (3 * 1 + 1) = 12. Entries that are not set stay zero.
    void set(int i, int j, std::array<double, 3> v) {
        for (int c = 0; c < 3; ++c) d[3 * (3 * j + i) + c] = v[c];
    }
};

// Sphere of radius r: S = r (cos u cos v, sin u cos v, sin v).
Derivs sphere(double r, double u, double v) {
    Derivs s;
    const double cu = std::cos(u), su = std::sin(u), cv = std::cos(v), sv = std::sin(v);
    s.set(0, 0, {r * cu * cv, r * su * cv, r * sv});
    s.set(1, 0, {-r * su * cv, r * cu * cv, 0});
    s.set(0, 1, {-r * cu * sv, -r * su * sv, r * cv});
    s.set(2, 0, {-r * cu * cv, -r * su * cv, 0});
    s.set(1, 1, {r * su * sv, -r * cu * sv, 0});
    s.set(0, 2, {-r * cu * cv, -r * su * cv, -r * sv});
    return s;
}

// Cylinder of radius r about the z axis: S = (r cos u, r sin u, v).
Derivs cylinder(double r, double u) {
    Derivs s;
    s.set(0, 0, {r * std::cos(u), r * std::sin(u), 0});
    s.set(1, 0, {-r * std::sin(u), r * std::cos(u), 0});
    s.set(0, 1, {0, 0, 1});
    s.set(2, 0, {-r * std::cos(u), -r * std::sin(u), 0});
    return s;
}

// Saddle z = x y at the origin, and the same saddle with a skew
// parametrisation x = u + v, y = v (F != 0).
Derivs saddle(bool skew) {
    Derivs s;
    if (!skew) {
        s.set(1, 0, {1, 0, 0});
        s.set(0, 1, {0, 1, 0});
        s.set(1, 1, {0, 0, 1});
    } else { // z = (u + v) v
        s.set(1, 0, {1, 0, 0});
        s.set(0, 1, {1, 1, 0});
        s.set(1, 1, {0, 0, 1});
        // z = u v + v v has the second v derivative 2. With E = 1, F = 1, G = 2 and L = 0, M = 1,
        // N = 2, the Gaussian curvature is (0 - 1) / (2 - 1) = -1 and the mean is (2 - 2 + 0) / 2
        // = 0, so the curvatures are again 1 and -1.
        s.set(0, 2, {0, 0, 2});
    }
    return s;
}

// Every field starts at a value that no test expects as a result, so finding 99 or 9 after a call
// proves that this output was not written.
struct Curvatures {
    bs_short flag = -1;
    double normal[3] = {9, 9, 9};
    double k1 = 99, k2 = 99, gauss = 99, mean = 99, section = 99, tangent[3] = {9, 9, 9};
    bs_long rc = 77;
};

// A plane normal switches the section outputs on; without one the flag passed is 0 and the pointer
// is null. n is the highest derivative order held in s.
Curvatures curvatures(const Derivs &s, bs_long n = 2, const double *plane = nullptr) {
    Curvatures c;
    BSsfxtrct2(n, s.d, plane ? 1 : 0, plane, &c.flag, c.normal, &c.k1, &c.k2, &c.gauss, &c.mean,
               &c.section, c.tangent, &c.rc);
    return c;
}

TEST(SurfaceCurvature, PrincipalCurvaturesOfKnownSurfaces) {
    struct Case {
        const char *name;
        Derivs s;
        double k1, k2, tol;
    };
    // With the normal S_u x S_v the sphere's normal points outwards and its
    // curvatures are negative; the cylinder's likewise.
    const Case cases[] = {
        {"sphere r=2", sphere(2, 0.3, 0.4), -0.5, -0.5, 1e-14},
        {"sphere r=0.25", sphere(0.25, 2.0, -1.1), -4.0, -4.0, 1e-13},
        {"cylinder r=3", cylinder(3, 1.0), 0.0, -1.0 / 3, 1e-14},
        {"saddle", saddle(false), 1.0, -1.0, 1e-15},
        {"skew saddle", saddle(true), 1.0, -1.0, 1e-14},
    };
    for (const Case &c : cases) {
        const Curvatures k = curvatures(c.s);
        ASSERT_EQ(k.rc, RC_OK) << c.name;
        EXPECT_EQ(k.flag, 0) << c.name;
        // k1 is the algebraically larger value, not the larger magnitude: the cylinder gives 0 and
        // then -1/3.
        EXPECT_NEAR(k.k1, c.k1, c.tol) << c.name;
        EXPECT_NEAR(k.k2, c.k2, c.tol) << c.name;
        EXPECT_NEAR(k.gauss, c.k1 * c.k2, c.tol) << c.name;
        EXPECT_NEAR(k.mean, 0.5 * (c.k1 + c.k2), c.tol) << c.name;
        EXPECT_NEAR(std::hypot(k.normal[0], k.normal[1], k.normal[2]), 1.0, 1e-15);
    }
    // The sphere's normal is the radial direction.
    const Curvatures k = curvatures(sphere(2, 0.3, 0.4));
    // The first triple of a unit sphere is the point itself, which is also its outward unit
    // normal.
    const Derivs s = sphere(1, 0.3, 0.4);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(k.normal[c], s.d[c], 1e-15);
}

TEST(SurfaceCurvature, PlaneHasNoCurvature) {
    Derivs s;
    s.set(1, 0, {2, 0, 0});
    s.set(0, 1, {1, 3, 0});
    // The surface normal is along z, so this plane cuts the surface properly and the section
    // curvature is defined and zero.
    const double d[3] = {0, 1, 0};
    const Curvatures k = curvatures(s, 2, d);
    EXPECT_EQ(k.flag, 0);
    EXPECT_EQ(k.k1, 0.0);
    EXPECT_EQ(k.k2, 0.0);
    EXPECT_EQ(k.gauss, 0.0);
    EXPECT_EQ(k.mean, 0.0);
    EXPECT_EQ(k.section, 0.0);
}

TEST(SurfaceCurvature, SectionCurvatureIsThatOfThePlaneCurve) {
    struct Case {
        const char *name;
        Derivs s;
        std::array<double, 3> d;
        double curvature; // magnitude
    };
    const double r = 2, u = 0.3, v = 0.4;
    // A plane through a sphere point at angle alpha between its normal and the
    // sphere normal cuts a circle of radius r sin(alpha).
    const Derivs sp = sphere(r, u, v);
    const std::array<double, 3> nrm = {sp.d[0] / r, sp.d[1] / r, sp.d[2] / r};
    // The unit vector along S_u, perpendicular to nrm. As a plane normal it gives a plane that
    // contains the surface normal, hence a great circle.
    const std::array<double, 3> east = {-std::sin(u), std::cos(u), 0};
    const double alpha = 0.7;
    std::array<double, 3> tilted;
    for (int c = 0; c < 3; ++c)
        tilted[c] = 5.0 * (std::cos(alpha) * nrm[c] + std::sin(alpha) * east[c]);
    // The plane normals have lengths 1, 5 and 0.01, so the result must not depend on their length.
    // The small circle has radius 2 sin(0.7) = 1.288 and curvature 0.776.
    const Case cases[] = {
        {"sphere great circle", sp, east, 1 / r},
        {"sphere small circle, long normal", sp, tilted, 1 / (r * std::sin(alpha))},
        {"cylinder horizontal cut", cylinder(3, 1.0), {0, 0, 0.01}, 1.0 / 3},
        {"cylinder cut along the axis", cylinder(3, 1.0), {-std::sin(1.0), std::cos(1.0), 0}, 0.0},
    };
    for (const Case &c : cases) {
        const Curvatures k = curvatures(c.s, 2, c.d.data());
        ASSERT_EQ(k.rc, RC_OK) << c.name;
        ASSERT_EQ(k.flag, 0) << c.name;
        // Only the magnitude is checked; the sign is left open.
        EXPECT_NEAR(std::fabs(k.section), c.curvature, 1e-12) << c.name;
        // The tangent is a unit vector in the plane and in the tangent plane.
        const double *t = k.tangent;
        EXPECT_NEAR(std::hypot(t[0], t[1], t[2]), 1.0, 1e-14);
        EXPECT_NEAR(t[0] * c.d[0] + t[1] * c.d[1] + t[2] * c.d[2], 0.0, 1e-14) << c.name;
        EXPECT_NEAR(t[0] * k.normal[0] + t[1] * k.normal[1] + t[2] * k.normal[2], 0.0, 1e-14);
    }
}

TEST(SurfaceCurvature, DegenerateCasesAreFlagged) {
    const Derivs sp = sphere(2, 0.3, 0.4);
    // A plane normal along the surface normal, short or long, is a tangent
    // plane: flag 2 and no section output.
    for (double scale : {1e-4, 1.0, 1e4}) {
        // The sphere is centred on the origin, so its point is a multiple of its normal, here of
        // length 2 * scale.
        const double d[3] = {scale * sp.d[0], scale * sp.d[1], scale * sp.d[2]};
        const Curvatures k = curvatures(sp, 2, d);
        EXPECT_EQ(k.rc, RC_OK);
        EXPECT_EQ(k.flag, 2) << scale;
        EXPECT_EQ(k.section, 99);
        // The principal curvatures are still delivered with flag 2; only the section is missing.
        EXPECT_NEAR(k.k1, -0.5, 1e-14);
    }
    // S_u parallel to S_v: flag 1 and nothing else written.
    Derivs par;
    par.set(1, 0, {1, 2, 3});
    par.set(0, 1, {2, 4, 6});
    Curvatures k = curvatures(par);
    EXPECT_EQ(k.flag, 1);
    EXPECT_EQ(k.normal[0], 9);
    EXPECT_EQ(k.k1, 99);
    // Highest order 1: only the normal.
    double d1[12] = {0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 0};
    Curvatures c1;
    // Called directly because an array of order 1 has 2 x 2 triples: S, S_u = (2,0,0), S_v =
    // (0,2,0) and the mixed one. S_u x S_v = (0,0,4) becomes the unit normal (0,0,1).
    BSsfxtrct2(1, d1, 0, nullptr, &c1.flag, c1.normal, &c1.k1, &c1.k2, &c1.gauss, &c1.mean,
               &c1.section, c1.tangent, &c1.rc);
    EXPECT_EQ(c1.rc, RC_OK);
    EXPECT_EQ(c1.flag, 0);
    EXPECT_EQ(c1.normal[2], 1.0);
    EXPECT_EQ(c1.k1, 99);
    // A zero plane normal cannot define a plane.
    const double zero[3] = {0, 0, 0};
    k = curvatures(sp, 2, zero);
    EXPECT_EQ(k.rc, RC_ZERO_LENGTH);
    // No derivative array of order 0.
    k = curvatures(sp, 0);
    EXPECT_EQ(k.rc, RC_INVALID);
}

} // namespace
