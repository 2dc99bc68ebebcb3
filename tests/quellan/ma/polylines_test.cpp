// Crossings that lie on both elements, offsets at the right distance with the
// prescribed joints and corners, lengths along polylines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"

namespace {

using Pts = std::vector<double>;

// Points are packed as x, y, z in flat arrays, so a caller passes &v[3 * k] for point k, and both
// pointers must have three readable values.
double dist(const double *p, const double *q) {
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                     (p[2] - q[2]) * (p[2] - q[2]));
}

// Distance of p from the infinite line through a and b.
double dist_to_line(const double *p, const double *a, const double *b) {
    double u[3], w[3];
    for (int k = 0; k < 3; ++k) {
        u[k] = b[k] - a[k];
        w[k] = p[k] - a[k];
    }
    // |u x w| is the area of the parallelogram on u and w, and dividing it by the base |u| leaves
    // its height, the distance. The points a and b must differ: if they coincide, both lengths are
    // 0 and the result is NaN.
    const double c[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                         u[0] * w[1] - u[1] * w[0]};
    return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) /
           std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
}

// Distance of p from the segment a b.
double dist_to_segment(const double *p, const double *a, const double *b) {
    double u[3], w[3];
    for (int k = 0; k < 3; ++k) {
        u[k] = b[k] - a[k];
        w[k] = p[k] - a[k];
    }
    const double uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
    // The foot as a fraction of the segment; a zero-length segment takes t = 0 and so measures the
    // distance to a. The clamp moves a foot beyond an end onto that end: for p = (-3, 4, 0) and
    // the segment (0, 0, 0) to (10, 0, 0), t = -0.3 becomes 0 and the distance is 5, where
    // dist_to_line gives 4.
    double t = uu > 0 ? (w[0] * u[0] + w[1] * u[1] + w[2] * u[2]) / uu : 0;
    t = std::fmax(0.0, std::fmin(1.0, t));
    const double f[3] = {a[0] + t * u[0], a[1] + t * u[1], a[2] + t * u[2]};
    return dist(p, f);
}

// Recorded names, oldest first. The record grows from call to call until VStest_trace_clear, so a
// test clears it before the calls whose traces it compares.
std::vector<std::string> traces() {
    std::vector<std::string> out;
    for (bs_long i = 0; i < VStest_trace_count(); ++i) out.push_back(VStest_trace_name(i));
    return out;
}

// Plane normal for the offsets. With it a positive distance shifts a segment to the left of its
// direction as seen from +z: (0, 0) to (10, 0) moves to y = 1 for d = 1.
const double kNz[3] = {0, 0, 1};

// Status code and return value are kept apart because they can disagree: MApyoffset may return
// TRUE with MA_NOT_REACHED.
struct Offset {
    bs_long rc = 0;
    bs_short ok = 0;
    Pts out;
};

// The input is taken by value because ma_polyline holds a pointer to writable coordinates, while
// the test cases are const.
Offset offset(Pts in, double d, bool polygon = false) {
    Offset o;
    ma_polyline py = {static_cast<bs_long>(in.size() / 3), in.data()};
    // Coordinates the call leaves unwritten stay NaN and fail any EXPECT_NEAR, and a count it
    // never sets stays at -7 and ends as an empty result. The room is that of the input, one
    // offset point per input point.
    o.out.assign(in.size(), NAN);
    ma_polyline out = {-7, o.out.data()};
    o.ok = polygon ? MApgoffset(&o.rc, &py, &d, kNz, &out) : MApyoffset(&o.rc, &py, &d, kNz, &out);
    // Cuts the buffer to the points counted. Without the lower bound of 0 a negative count would
    // turn into an enormous unsigned size.
    o.out.resize(3 * std::max<bs_long>(out.count, 0));
    return o;
}

// In the L shape with d = 1 the first segment moves to y = 1 and the second to x = 9, so the
// corner (10, 0) becomes their intersection (9, 1). Repeated points are kept, so that output and
// input points correspond by index.
TEST(MApyoffset, JointsAtTheIntersectionsOfTheOffsetLines) {
    struct Case {
        const char *what;
        Pts in;
        double d;
        Pts expected;
    };
    const Case cases[] = {
        {"L shape", {0, 0, 0, 10, 0, 0, 10, 10, 0}, 1, {0, 1, 0, 9, 1, 0, 9, 10, 0}},
        {"L shape, negative distance",
         {0, 0, 0, 10, 0, 0, 10, 10, 0},
         -1,
         {0, -1, 0, 11, -1, 0, 11, 10, 0}},
        {"repeated inner point",
         {0, 0, 0, 10, 0, 0, 10, 0, 0, 10, 10, 0},
         1,
         {0, 1, 0, 9, 1, 0, 9, 1, 0, 9, 10, 0}},
        {"zero-length last segment",
         {0, 0, 0, 10, 0, 0, 10, 10, 0, 10, 10, 0},
         1,
         {0, 1, 0, 9, 1, 0, 9, 10, 0, 9, 10, 0}},
        {"collinear neighbours", {0, 0, 0, 5, 0, 0, 10, 0, 0}, 2, {0, 2, 0, 5, 2, 0, 10, 2, 0}},
        {"single segment", {0, 0, 0, 0, 4, 0}, 0.5, {-0.5, 0, 0, -0.5, 4, 0}},
        {"zero distance", {0, 0, 0, 3, 1, 0, 4, 5, 0}, 0, {0, 0, 0, 3, 1, 0, 4, 5, 0}},
    };
    for (const Case &c : cases) {
        const Offset o = offset(c.in, c.d);
        EXPECT_EQ(o.rc, MA_SUCCESS) << c.what;
        EXPECT_TRUE(o.ok) << c.what;
        ASSERT_EQ(o.out.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < o.out.size(); ++i)
            EXPECT_NEAR(o.out[i], c.expected[i], 1e-12) << c.what;
        // every offset segment lies at |d| from its input segment
        for (size_t k = 0; k + 1 < c.in.size() / 3; ++k) {
            // A zero-length segment defines no line, and dist_to_line would give NaN.
            if (dist(&c.in[3 * k], &c.in[3 * k + 3]) == 0) continue;
            // The infinite line is used because a joint may lie past the end of its input segment:
            // with d = -1 the L shape's joint (11, -1) is beyond x = 10. The distance has no sign;
            // the expected points above settle the side.
            EXPECT_NEAR(dist_to_line(&o.out[3 * k], &c.in[3 * k], &c.in[3 * k + 3]), std::fabs(c.d),
                        1e-12)
                << c.what << " seg " << k;
            EXPECT_NEAR(dist_to_line(&o.out[3 * k + 3], &c.in[3 * k], &c.in[3 * k + 3]),
                        std::fabs(c.d), 1e-12)
                << c.what << " seg " << k;
        }
    }
}

TEST(MApyoffset, FailuresAndTheirTraces) {
    VStest_trace_clear();
    Offset o = offset({1, 2, 3}, 1);
    EXPECT_EQ(o.rc, MA_COLLINEAR);
    EXPECT_FALSE(o.ok);
    // nothing can be offset: TRUE with MA_NOT_REACHED, traced, no point
    o = offset({1, 1, 0, 1, 1, 0, 1, 1, 0}, 1);
    EXPECT_EQ(o.rc, MA_NOT_REACHED);
    EXPECT_TRUE(o.ok);
    EXPECT_TRUE(o.out.empty());
    o = offset({1, 1, 0, 1, 1, 0}, 1);
    EXPECT_EQ(o.rc, MA_NOT_REACHED);
    EXPECT_TRUE(o.out.empty());
    // skew neighbours (the polyline leaves the plane): no joint
    o = offset({0, 0, 0, 10, 0, 0, 10, 10, 5}, 1);
    EXPECT_EQ(o.rc, MA_NO_SOLUTION);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.out.size(), 3u); // the one point written
    // One entry for each of the four calls since the clear, including the one that returned TRUE.
    EXPECT_EQ(traces(),
              (std::vector<std::string>{"MApyoffse", "MApyoffse", "MApyoffse", "MApyoffse"}));
}

// The input is closed by repeating its first point, so the first corner also gets a joint, between
// the last edge and the first. Left of the direction is inside for a counter-clockwise ring and
// outside for a clockwise one, hence the opposite signs for growing.
TEST(MApgoffset, SquareGrowsByTheDistanceWithSharpCorners) {
    const Pts ccw = {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0, 0, 0, 0};
    const Pts cw = {0, 0, 0, 0, 10, 0, 10, 10, 0, 10, 0, 0, 0, 0, 0};
    struct Case {
        const char *what;
        Pts in;
        double d;
        Pts expected;
    };
    const Case cases[] = {
        {"counter-clockwise, d = -1 grows",
         ccw,
         -1,
         {-1, -1, 0, 11, -1, 0, 11, 11, 0, -1, 11, 0, -1, -1, 0}},
        {"counter-clockwise, d = 1 shrinks", ccw, 1, {1, 1, 0, 9, 1, 0, 9, 9, 0, 1, 9, 0, 1, 1, 0}},
        {"clockwise, d = 2.5 grows",
         cw,
         2.5,
         {-2.5, -2.5, 0, -2.5, 12.5, 0, 12.5, 12.5, 0, 12.5, -2.5, 0, -2.5, -2.5, 0}},
    };
    for (const Case &c : cases) {
        const Offset o = offset(c.in, c.d, true);
        EXPECT_EQ(o.rc, MA_SUCCESS) << c.what;
        EXPECT_TRUE(o.ok) << c.what;
        ASSERT_EQ(o.out.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < o.out.size(); ++i)
            EXPECT_NEAR(o.out[i], c.expected[i], 1e-12) << c.what;
    }
    // a closed triangle: every corner at distance |d| from both its edges
    const Pts tri = {0, 0, 0, 6, 0, 0, 2, 5, 0, 0, 0, 0};
    const Offset o = offset(tri, -0.75, true);
    ASSERT_EQ(o.rc, MA_SUCCESS);
    for (int k = 0; k < 3; ++k) {
        // The edge that ends at corner k; for k = 0 it is edge 2, which runs to the repeated
        // closing point.
        const int prev = (k + 2) % 3;
        EXPECT_NEAR(dist_to_line(&o.out[3 * k], &tri[3 * k], &tri[3 * k + 3]), 0.75, 1e-12);
        EXPECT_NEAR(dist_to_line(&o.out[3 * k], &tri[3 * prev], &tri[3 * prev + 3]), 0.75, 1e-12);
        // grown: the corner lies outside the triangle, beyond both edges
        EXPECT_GT(dist_to_segment(&o.out[3 * k], &tri[3 * k], &tri[3 * k + 3]), 0.75);
    }
    // A tolerance of 0 requires the closing point to match the first exactly.
    EXPECT_NEAR(dist(&o.out[0], &o.out[9]), 0, 0);
}

TEST(MApgoffset, DegeneratePolygonFails) {
    VStest_trace_clear();
    // MApyoffset traces first, then MApgoffset on top of it. The open routine returns TRUE with
    // this code, the polygon routine FALSE.
    Offset o = offset({2, 2, 0, 2, 2, 0, 2, 2, 0, 2, 2, 0}, 1, true);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.rc, MA_NOT_REACHED);
    EXPECT_EQ(traces(), (std::vector<std::string>{"MApyoffse", "MApgoffse"}));
    // there and back: the neighbouring offsets are parallel and apart
    o = offset({0, 0, 0, 5, 0, 0, 0, 0, 0}, 1, true);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.rc, MA_NO_SOLUTION);
    EXPECT_EQ(traces().back(), "MApgoffse");
}

TEST(MAlnlsisect, CrossingLiesOnBothAndMissIsTraced) {
    double a[3] = {0, 0, 0}, b[3] = {1, 1, 0};
    ma_line line = {a, b};
    double s0[3] = {4, 0, 0}, s1[3] = {0, 4, 0};
    ma_line seg = {s0, s1};
    const double tol = 1e-9;
    double p[3], tl, ts;
    bs_long rc = 0;
    ASSERT_TRUE(MAlnlsisect(&rc, &line, &seg, &tol, p, &tl, &ts));
    EXPECT_NEAR(p[0], 2, 1e-14);
    EXPECT_NEAR(p[1], 2, 1e-14);
    // Parameters count in lengths of the defining pair: (2, 2) is twice the step from a to b, and
    // halfway from s0 to s1.
    EXPECT_NEAR(tl, 2, 1e-14);
    EXPECT_NEAR(ts, 0.5, 1e-14);
    VStest_trace_clear();
    // The carrier lines do cross, at the origin, but that is parameter 4 of this segment, outside
    // 0 .. 1.
    double f0[3] = {4, 0, 0}, f1[3] = {3, 0, 0}; // ends short of the line
    ma_line far = {f0, f1};
    EXPECT_FALSE(MAlnlsisect(&rc, &line, &far, &tol, p, &tl, &ts));
    EXPECT_EQ(rc, MA_FAILURE);
    EXPECT_EQ(traces(), std::vector<std::string>{"MAlnlsise"});
}

TEST(MAlnpyaisect, AllCrossingsAndMissedSegments) {
    double a[3] = {0, 1, 0}, b[3] = {1, 1, 0}; // the line y = 1
    ma_line line = {a, b};
    const double tol = 1e-9;
    Pts zig = {0, 0, 0, 1, 2, 0, 2, 0, 0, 3, 2, 0};
    ma_polyline py = {4, zig.data()};
    // Room for one crossing per segment, three in all; segment numbers start at 1.
    double pts[9], lp[3], sp[3];
    bs_long segs[3], count = -1, rc = 0;
    ASSERT_TRUE(MAlnpyaisect(&rc, &line, &py, &tol, pts, lp, sp, segs, &count));
    ASSERT_EQ(count, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(segs[i], i + 1);
        EXPECT_NEAR(pts[3 * i + 1], 1.0, 1e-14);
        EXPECT_NEAR(dist_to_segment(pts + 3 * i, &zig[3 * i], &zig[3 * i + 3]), 0, 1e-14);
        EXPECT_NEAR(sp[i], 0.5, 1e-14);
    }
    // crossing one of three segments
    VStest_trace_clear();
    Pts hook = {0, 0, 0, 0, 2, 0, 5, 3, 0, 8, 3, 0};
    ma_polyline py2 = {4, hook.data()};
    // A partial result: FALSE with MA_NOT_REACHED, yet the crossing found is still delivered. Each
    // missed segment leaves a trace of its own before the routine's.
    EXPECT_FALSE(MAlnpyaisect(&rc, &line, &py2, &tol, pts, lp, sp, segs, &count));
    EXPECT_EQ(rc, MA_NOT_REACHED);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(segs[0], 1);
    EXPECT_EQ(traces(), (std::vector<std::string>{"MAlnlsise", "MAlnlsise", "MAlnpyais"}));
    double c[3] = {0, 9, 0}, d[3] = {1, 9, 0};
    ma_line above = {c, d};
    EXPECT_FALSE(MAlnpyaisect(&rc, &above, &py, &tol, pts, lp, sp, segs, &count));
    EXPECT_EQ(rc, MA_FAILURE);
    EXPECT_EQ(count, 0);
}

TEST(MAlnpyisect, FirstCrossing) {
    double a[3] = {0, 2.5, 0}, b[3] = {1, 2.5, 0};
    ma_line line = {a, b};
    const double tol = 1e-9;
    Pts hook = {0, 0, 0, 0, 2, 0, 5, 3, 0, 8, 3, 0};
    ma_polyline py = {4, hook.data()};
    double p[3], lp, sp;
    bs_long seg = 0, rc = 0;
    // The miss on segment 1 does not count as a failure here. Segment 2 climbs from y = 2 to y =
    // 3, so y = 2.5 is reached halfway, at x = 2.5.
    ASSERT_TRUE(MAlnpyisect(&rc, &line, &py, &tol, p, &lp, &sp, &seg));
    EXPECT_EQ(rc, MA_SUCCESS);
    EXPECT_EQ(seg, 2);
    EXPECT_NEAR(p[0], 2.5, 1e-14);
    ma_polyline one = {1, hook.data()};
    EXPECT_FALSE(MAlnpyisect(&rc, &line, &one, &tol, p, &lp, &sp, &seg));
    EXPECT_EQ(rc, MA_FAILURE);
}

TEST(MAlspyisect, SegmentAgainstPolyline) {
    double a[3] = {1, -1, 0}, b[3] = {1, 5, 0};
    ma_line seg = {a, b};
    const double tol = 1e-9;
    Pts py_pts = {0, 0, 0, 0.5, 0, 0, 3, 3, 0};
    ma_polyline py = {3, py_pts.data()};
    double p[3], sp, pp;
    bs_long k = -1, rc = 0;
    ASSERT_TRUE(MAlspyisect(&rc, &seg, &py, &tol, p, &sp, &pp, &k));
    // The first segment ends at x = 0.5, short of x = 1. The second runs from x = 0.5 to 3, so x =
    // 1 is at 0.5 / 2.5 = 0.2 of it and y = 0.2 * 3 = 0.6.
    EXPECT_EQ(k, 2);
    EXPECT_NEAR(p[0], 1, 1e-14);
    EXPECT_NEAR(p[1], 0.6, 1e-14);
    EXPECT_NEAR(sp, 1.6 / 6, 1e-14);
    EXPECT_NEAR(pp, 0.2, 1e-14);
    // a one-point polyline is met only where it lies on the segment
    Pts on = {1, 2, 0};
    ma_polyline one = {1, on.data()};
    ASSERT_TRUE(MAlspyisect(&rc, &seg, &one, &tol, p, &sp, &pp, &k));
    // Number 0 means that the point itself was met, since real segments start at 1.
    EXPECT_EQ(k, 0);
    EXPECT_NEAR(sp, 0.5, 1e-15);
    Pts off = {4, 2, 0};
    ma_polyline far = {1, off.data()};
    EXPECT_FALSE(MAlspyisect(&rc, &seg, &far, &tol, p, &sp, &pp, &k));
    EXPECT_EQ(rc, MA_FAILURE);
}

TEST(MApyparatlen, PositionsAlongTheRightAngle) {
    Pts pts = {0, 0, 0, 3, 0, 0, 3, 4, 0};
    ma_polyline py = {3, pts.data()};
    struct Case {
        double s;
        bs_long seg;
        double frac;
        bs_long rc;
    };
    // The legs are 3 and 4 long: s = 5 leaves 2 of the second leg's 4, giving fraction 0.5.
    // Lengths outside 0 .. 7 fail, but still yield the nearest end as segment and fraction.
    const Case cases[] = {{0, 1, 0, MA_SUCCESS},        {1.5, 1, 0.5, MA_SUCCESS},
                          {5, 2, 0.5, MA_SUCCESS},      {7, 2, 1.0, MA_SUCCESS},
                          {8, 2, 1.0, MA_OUT_OF_RANGE}, {-1, 1, 0.0, MA_OUT_OF_RANGE}};
    for (const Case &c : cases) {
        bs_long rc = 0, seg = 0;
        double f = -1;
        const bs_short ok = MApyparatlen(&rc, &py, &c.s, &f, &seg);
        EXPECT_EQ(rc, c.rc) << c.s;
        EXPECT_EQ(ok, c.rc == MA_SUCCESS ? TRUE : FALSE);
        EXPECT_EQ(seg, c.seg) << c.s;
        EXPECT_NEAR(f, c.frac, 1e-15) << c.s;
        if (ok) { // and back again
            double len = -1;
            ASSERT_TRUE(MApyarclen(&rc, &py, &f, &seg, &len));
            EXPECT_NEAR(len, c.s, 1e-14);
        }
    }
    // Three points make two segments, so 3 is one too many and 0 is below the first.
    bs_long rc = 0, three = 3, zero = 0;
    double half = 0.5, len = 0;
    EXPECT_FALSE(MApyarclen(&rc, &py, &half, &three, &len));
    EXPECT_EQ(rc, MA_OUT_OF_RANGE);
    EXPECT_FALSE(MApyarclen(&rc, &py, &half, &zero, &len));
    EXPECT_EQ(rc, MA_OUT_OF_RANGE);
}

TEST(MAptalpy, DistanceAlongFromTheFoot) {
    Pts pts = {0, 0, 0, 3, 0, 0, 3, 4, 0};
    ma_polyline py = {3, pts.data()};
    struct Case {
        double p[3];
        bs_short dir;
        double d;
        double expected[3];
    };
    // The foot of (1, 1) is (1, 0), on the nearer leg; 3 forwards uses 2 up to the corner and 1
    // upwards, reaching (3, 1). Running past an end still counts as success, unlike in
    // MApyparatlen.
    const Case cases[] = {
        {{1, 1, 0}, 1, 3, {3, 1, 0}},
        {{1, 1, 0}, -1, 0.5, {0.5, 0, 0}},
        {{1, 1, 0}, -1, 2, {0, 0, 0}},  // clamped at the start
        {{4, 2, 0}, 1, 100, {3, 4, 0}}, // clamped at the end
    };
    for (const Case &c : cases) {
        bs_long rc = 0;
        double out[3];
        ASSERT_TRUE(MAptalpy(&rc, &py, c.p, &c.dir, &c.d, out));
        EXPECT_EQ(rc, MA_SUCCESS);
        EXPECT_NEAR(dist(out, c.expected), 0, 1e-14);
    }
    ma_polyline one = {1, pts.data()};
    bs_long rc = 0;
    const bs_short fwd = 1;
    const double d = 1, p[3] = {0, 0, 0};
    double out[3];
    EXPECT_FALSE(MAptalpy(&rc, &one, p, &fwd, &d, out));
    EXPECT_EQ(rc, MA_PROJECTION_FAILED);
}

TEST(MApyfrel, PointsLieOnTheEllipse) {
    ma_ellipse e = {2.0, 1.0, {1, 1, 1}, {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    const bs_long n = 17;
    Pts out(3 * n);
    ma_polyline py = {0, out.data()};
    bs_long rc = 0;
    ASSERT_TRUE(MApyfrel(&rc, &e, &n, &py));
    ASSERT_EQ(py.count, n);
    for (int i = 0; i < n; ++i) {
        // local x is world y, local y is world -x
        const double lx = out[3 * i + 1] - 1, ly = -(out[3 * i] - 1);
        // The radii 2 and 1 tell the axes apart: world (1, 3, 1) has lx = 2, ly = 0 and gives 4 /
        // 4 + 0 = 1, while (3, 1, 1) would give 4.
        EXPECT_NEAR(lx * lx / 4 + ly * ly, 1.0, 1e-14);
        EXPECT_NEAR(out[3 * i + 2], 1.0, 1e-15);
    }
    // The n points include the start twice, so 17 points make 16 chords and close the curve.
    EXPECT_NEAR(dist(&out[0], &out[3 * (n - 1)]), 0, 1e-14);
    VStest_trace_clear();
    const bs_long one = 1;
    EXPECT_FALSE(MApyfrel(&rc, &e, &one, &py));
    EXPECT_EQ(rc, MA_OUT_OF_RANGE);
    EXPECT_EQ(traces(), std::vector<std::string>{"MApyfrel"});
}

} // namespace
