// Lines against arcs, ellipses, discs and cones, point tests and distances,
// checked against the geometry: radii, hand-computed crossings, the surface
// equation of the cone and dense searches along the curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"

namespace {

constexpr double kTol = 1e-6;

double dist(const double *p, const double *q) {
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                     (p[2] - q[2]) * (p[2] - q[2]));
}

// Names come back in the order they were recorded, which lets a test check that an inner routine
// reported its failure before its caller did.
std::vector<std::string> traces() {
    std::vector<std::string> out;
    for (bs_long i = 0; i < VStest_trace_count(); ++i) out.push_back(VStest_trace_name(i));
    return out;
}

// Frame with columns x, y, z (row-major 4 x 4).
void set_frame(double *f, const double *x, const double *y, const double *z) {
    for (int i = 0; i < 16; ++i) f[i] = (i % 5 == 0) ? 1.0 : 0.0;
    for (int k = 0; k < 3; ++k) {
        f[4 * k] = x[k];
        f[4 * k + 1] = y[k];
        f[4 * k + 2] = z[k];
    }
}

// A frame tilted by 30 degrees about the world x axis.
void tilted_frame(double *f) {
    const double c = std::cos(MA_PI / 6), s = std::sin(MA_PI / 6);
    const double x[3] = {1, 0, 0}, y[3] = {0, c, s}, z[3] = {0, -s, c};
    set_frame(f, x, y, z);
}

void identity_frame(double *f) {
    const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
    set_frame(f, x, y, z);
}

// The semi-axes a and b run along the x and y columns of the frame. Either may be 0, which the
// degenerate tests use for a flat ellipse or a single point.
ma_ellipse make_ellipse(double a, double b, const double *origin, bool tilted) {
    ma_ellipse e;
    e.a = a;
    e.b = b;
    for (int k = 0; k < 3; ++k) e.origin[k] = origin[k];
    if (tilted)
        tilted_frame(e.frame);
    else
        identity_frame(e.frame);
    return e;
}

// Start and sweep are angles of the parametrisation (a cos w, b sin w), not polar angles, and the
// sweep is signed: a negative one runs backwards from start.
ma_arc make_arc(const ma_ellipse &e, double start, double sweep) {
    ma_arc arc;
    arc.a = e.a;
    arc.b = e.b;
    for (int k = 0; k < 3; ++k) arc.origin[k] = e.origin[k];
    for (int i = 0; i < 16; ++i) arc.frame[i] = e.frame[i];
    arc.start = start;
    arc.sweep = sweep;
    return arc;
}

// World point of local (x, y, z) of a record's frame.
void world(const ma_ellipse &e, double x, double y, double z, double *p) {
    for (int k = 0; k < 3; ++k)
        p[k] = e.origin[k] + e.frame[4 * k] * x + e.frame[4 * k + 1] * y + e.frame[4 * k + 2] * z;
}

struct Hits {
    bs_long rc = 0;
    bs_short ok = 0;
    // A count of -9 is no valid result, so a call that leaves the count unset fails the
    // comparisons.
    bs_short count = -9;
    double points[18];
    double params[6];
};

// The line record is made from pointers, so the end points are copied into arrays that live
// through the call.
Hits line_ellipse(const double *p0, const double *p1, const ma_ellipse &e, double tol = kTol) {
    Hits h;
    double a[3] = {p0[0], p0[1], p0[2]}, b[3] = {p1[0], p1[1], p1[2]};
    const ma_line line = {a, b};
    h.ok = MAlnelisect(&h.rc, &line, &e, &tol, h.points, h.params, &h.count);
    return h;
}

Hits line_arc(const double *p0, const double *p1, const ma_arc &arc, double tol = kTol) {
    Hits h;
    double a[3] = {p0[0], p0[1], p0[2]}, b[3] = {p1[0], p1[1], p1[2]};
    const ma_line line = {a, b};
    h.ok = MAlnarisect(&h.rc, &line, &arc, &tol, h.points, h.params, &h.count);
    return h;
}

// Every returned point is the line point of its parameter.
void expect_on_line(const Hits &h, const double *p0, const double *p1) {
    for (int i = 0; i < h.count; ++i) {
        double q[3];
        for (int k = 0; k < 3; ++k) q[k] = p0[k] + h.params[i] * (p1[k] - p0[k]);
        EXPECT_LT(dist(q, h.points + 3 * i), 1e-9) << "point " << i;
    }
}

// ---- lines and arcs ----------------------------------------------------------

TEST(MAlnelisect, LineThroughTheCentreMeetsTheCircleAtTheRadius) {
    const double centre[3] = {1, 2, 3};
    const ma_ellipse circle = make_ellipse(2.0, 2.0, centre, true);
    // The line runs from -5 to 5 through the centre in the tilted plane, so the crossings stay at
    // the same parameters for each direction phi.
    for (double phi : {0.0, 0.4, 1.3, 2.5, 4.0, 5.9}) {
        double p0[3], p1[3];
        world(circle, -5 * std::cos(phi), -5 * std::sin(phi), 0, p0);
        world(circle, 5 * std::cos(phi), 5 * std::sin(phi), 0, p1);
        const Hits h = line_ellipse(p0, p1, circle);
        ASSERT_TRUE(h.ok) << phi;
        EXPECT_EQ(h.rc, MA_SUCCESS);
        ASSERT_EQ(h.count, 2) << phi;
        for (int i = 0; i < 2; ++i) EXPECT_NEAR(dist(h.points + 3 * i, centre), 2.0, 1e-12);
        // the parameters are those of the points 3 and 7 units along
        const double lo = std::fmin(h.params[0], h.params[1]);
        const double hi = std::fmax(h.params[0], h.params[1]);
        // The smaller and larger values are picked out first because the test leaves the order of
        // the two hits open. The circle is entered at -2, which is 3 of 10 units along.
        EXPECT_NEAR(lo, 0.3, 1e-12);
        EXPECT_NEAR(hi, 0.7, 1e-12);
        expect_on_line(h, p0, p1);
    }
}

TEST(MAlnarisect, HalfArcKeepsOnlyThePointOfItsSweep) {
    const double centre[3] = {1, 2, 3};
    const ma_ellipse circle = make_ellipse(2.0, 2.0, centre, true);
    const double phi = 1.0; // crossings at the angles 1 and 1 + pi
    double p0[3], p1[3], expected[3];
    world(circle, -5 * std::cos(phi), -5 * std::sin(phi), 0, p0);
    world(circle, 5 * std::cos(phi), 5 * std::sin(phi), 0, p1);
    world(circle, 2 * std::cos(phi), 2 * std::sin(phi), 0, expected);
    const Hits h = line_arc(p0, p1, make_arc(circle, 0.0, MA_PI));
    ASSERT_TRUE(h.ok);
    ASSERT_EQ(h.count, 1);
    EXPECT_LT(dist(h.points, expected), 1e-12);
    // The kept crossing is at +2 on a line from -5 to 5, so it lies 7 of 10 units along.
    EXPECT_NEAR(h.params[0], 0.7, 1e-12);
    // a negative sweep from 0 runs through the other crossing
    const Hits g = line_arc(p0, p1, make_arc(circle, 0.0, -MA_PI));
    // The angle 1 + pi equals 1 - pi, about -2.14, which lies between 0 and -pi; the crossing at
    // angle 1 does not.
    ASSERT_EQ(g.count, 1);
    EXPECT_NEAR(g.params[0], 0.3, 1e-12);
}

TEST(MAlnelisect, TangentLineGivesOnePoint) {
    const double centre[3] = {1, 2, 3};
    for (bool tilted : {false, true}) {
        const ma_ellipse e = make_ellipse(3.0, 2.0, centre, tilted);
        struct Case {
            double x0, y0, x1, y1, tx, ty;
        };
        // The lines touch the ellipse at the end of its short axis and at both ends of its long
        // one, the last of them running downwards. No touching point is at the middle of the last
        // line: it is reached at 7/8.
        const Case cases[] = {{-4, 2, 4, 2, 0, 2}, {3, -1, 3, 5, 3, 0}, {-3, 7, -3, -1, -3, 0}};
        for (const Case &c : cases) {
            double p0[3], p1[3], touch[3];
            world(e, c.x0, c.y0, 0, p0);
            world(e, c.x1, c.y1, 0, p1);
            world(e, c.tx, c.ty, 0, touch);
            const Hits h = line_ellipse(p0, p1, e);
            ASSERT_TRUE(h.ok) << c.x0;
            // Rounding can split a touching point into two close crossings, so a count of 1 also
            // checks that they are merged.
            ASSERT_EQ(h.count, 1) << c.x0;
            // a touching point is ill-conditioned: its angle is the triple
            // root of the stationary condition
            EXPECT_LT(dist(h.points, touch), 1e-4);
        }
    }
}

TEST(MAlnelisect, HandComputedCrossingsOfAnEllipse) {
    const double centre[3] = {0, 0, 0};
    const ma_ellipse e = make_ellipse(3.0, 2.0, centre, false);
    // the line y = 1 meets x^2/9 + y^2/4 = 1 at x = +-3 sqrt(3)/2
    const double x = 1.5 * std::sqrt(3.0);
    const double p0[3] = {-5, 1, 0}, p1[3] = {5, 1, 0};
    const Hits h = line_ellipse(p0, p1, e);
    ASSERT_EQ(h.count, 2);
    const double lo = std::fmin(h.params[0], h.params[1]), hi = std::fmax(h.params[0], h.params[1]);
    // With x about 2.598 the two parameters are about 0.240 and 0.760.
    EXPECT_NEAR(lo, (5 - x) / 10, 1e-12);
    EXPECT_NEAR(hi, (5 + x) / 10, 1e-12);
    expect_on_line(h, p0, p1);
    // a line through the plane crosses at the ellipse point it passes
    for (double w : {0.3, 2.0, 4.4}) {
        // These lines are not in the ellipse's plane. They go from z = -1 to z = 1 and from 0.5
        // left of the ellipse point to 0.5 right of it, so they meet the plane at that point, at
        // parameter 0.5.
        const double q0[3] = {3 * std::cos(w) - 0.5, 2 * std::sin(w), -1};
        const double q1[3] = {3 * std::cos(w) + 0.5, 2 * std::sin(w), 1};
        const Hits g = line_ellipse(q0, q1, e);
        ASSERT_EQ(g.count, 1) << w;
        EXPECT_NEAR(g.params[0], 0.5, 1e-12);
        expect_on_line(g, q0, q1);
    }
}

TEST(MAlnelisect, MissingLineFailsAndTracesBothLevels) {
    const double centre[3] = {0, 0, 0};
    const ma_ellipse e = make_ellipse(3.0, 2.0, centre, false);
    // The line passes 0.001 above the top of the ellipse at y = 2. That is outside the tolerance
    // of 1e-4 used first and inside the 2e-3 used last.
    const double p0[3] = {-5, 2.001, 0}, p1[3] = {5, 2.001, 0};
    VStest_trace_clear();
    const Hits h = line_ellipse(p0, p1, e, 1e-4);
    EXPECT_FALSE(h.ok);
    EXPECT_EQ(h.count, 0);
    EXPECT_EQ(h.rc, MA_FAILURE);
    // The arc routine's name comes first: the ellipse routine hands the work to it and then
    // records its own failure as well.
    EXPECT_EQ(traces(), (std::vector<std::string>{"MAlnarise", "MAlnelise"}));
    // within the tolerance the near miss is a touching point
    EXPECT_EQ(line_ellipse(p0, p1, e, 2e-3).count, 1);
}

TEST(MAlnarisect, DegenerateLinesAndArcs) {
    const double centre[3] = {1, 2, 3};
    const ma_ellipse circle = make_ellipse(2.0, 2.0, centre, true);
    double on[3];
    world(circle, 2 * std::cos(0.7), 2 * std::sin(0.7), 0, on);
    // a zero-length line on the arc
    Hits h = line_arc(on, on, make_arc(circle, 0.0, MA_TWO_PI));
    ASSERT_TRUE(h.ok);
    // The call succeeds, yet the code differs from MA_SUCCESS, so for degenerate input the return
    // value and the code have to be read together.
    EXPECT_EQ(h.rc, MA_LIMITED);
    ASSERT_EQ(h.count, 1);
    // A line without direction has no meaningful parameter, so exactly 0 is expected.
    EXPECT_EQ(h.params[0], 0.0);
    EXPECT_LT(dist(h.points, on), 1e-15);
    // the same point off the arc's sweep is not on it
    EXPECT_FALSE(line_arc(on, on, make_arc(circle, 1.0, 1.0)).ok);
    // a flat arc (b = 0) lying on the line: the feet of its two ends
    ma_ellipse flat = make_ellipse(2.0, 0.0, centre, true);
    double p0[3], p1[3];
    // With b = 0 the full sweep covers the segment from x = -2 to x = 2 twice. Both of its ends
    // lie on the line from -5 to 5, at 3/10 and 7/10.
    world(flat, -5, 0, 0, p0);
    world(flat, 5, 0, 0, p1);
    h = line_arc(p0, p1, make_arc(flat, 0.0, MA_TWO_PI));
    ASSERT_TRUE(h.ok);
    EXPECT_EQ(h.rc, MA_COINCIDENT);
    ASSERT_EQ(h.count, 2);
    EXPECT_NEAR(std::fmin(h.params[0], h.params[1]), 0.3, 1e-12);
    EXPECT_NEAR(std::fmax(h.params[0], h.params[1]), 0.7, 1e-12);
    // a line crossing the flat arc
    world(flat, 1, -3, 0, p0);
    world(flat, 1, 3, 0, p1);
    h = line_arc(p0, p1, make_arc(flat, 0.0, MA_TWO_PI));
    ASSERT_EQ(h.count, 1);
    // Both passes of the flat arc go through the crossing, but it is reported once.
    EXPECT_EQ(h.rc, MA_LIMITED);
    EXPECT_NEAR(h.params[0], 0.5, 1e-12);
    // a point arc on the line
    const ma_ellipse point = make_ellipse(0.0, 0.0, centre, true);
    const double q0[3] = {1, 2, 0}, q1[3] = {1, 2, 10};
    h = line_arc(q0, q1, make_arc(point, 0.0, MA_TWO_PI));
    ASSERT_EQ(h.count, 1);
    // The arc has shrunk to its centre at height 3, and the line climbs from 0 to 10 through it.
    EXPECT_NEAR(h.params[0], 0.3, 1e-12);
}

TEST(MAlsarisect, SegmentKeepsCrossingsInsideAndEndsOnTheArc) {
    const double centre[3] = {0, 0, 0};
    const ma_ellipse circle = make_ellipse(2.0, 2.0, centre, false);
    const ma_arc arc = make_arc(circle, 0.0, MA_TWO_PI);
    double tol = kTol;
    struct Case {
        const char *what;
        double p0[3], p1[3];
        int count;
        // Smallest expected parameter on the segment; it is not compared when no crossing is
        // expected.
        double t0;
    };
    const Case cases[] = {
        {"one crossing inside, one beyond p1", {-3, 0, 0}, {0, 0, 0}, 1, 1.0 / 3},
        {"one crossing inside, one before p0", {0, 0, 0}, {3, 0, 0}, 1, 2.0 / 3},
        {"ends on the arc, the other crossing beyond", {-3, 0, 0}, {2, 0, 0}, 2, 0.2},
        {"p1 on the arc, the other crossing beyond it", {1, 0, 0}, {2, 0, 0}, 1, 1.0},
        {"both crossings beyond", {3, 0, 0}, {4, 0, 0}, 0, 0},
    };
    // For the segment from x = -3 to 2 the crossings at -2 and 2 have the parameters 1/5 and 5/5,
    // and both count. From 1 to 2 the crossing at -2 has parameter -3 and is dropped, while the
    // one at the end stays.
    for (const Case &c : cases) {
        double a[3] = {c.p0[0], c.p0[1], c.p0[2]}, b[3] = {c.p1[0], c.p1[1], c.p1[2]};
        const ma_line seg = {a, b};
        bs_long rc = 0;
        bs_short count = -1;
        // A segment and an arc give two points at most in these cases, so the arrays hold just
        // two.
        double pts[6], prm[2];
        const bs_short ok = MAlsarisect(&rc, &seg, &arc, &tol, pts, prm, &count);
        ASSERT_EQ(count, c.count) << c.what;
        // A segment that misses the arc is reported as a failure, not as a success with a count of
        // 0.
        EXPECT_EQ(ok != 0, c.count > 0) << c.what;
        if (c.count > 0) {
            EXPECT_NEAR(count > 1 ? std::fmin(prm[0], prm[1]) : prm[0], c.t0, 1e-12) << c.what;
        }
        for (int i = 0; i < count; ++i) {
            EXPECT_NEAR(dist(pts + 3 * i, centre), 2.0, 1e-9) << c.what;
            // The limits have no slack: a hit at an end of the segment must not come back as
            // slightly less than 0 or more than 1 through rounding.
            EXPECT_GE(prm[i], 0.0);
            EXPECT_LE(prm[i], 1.0);
        }
    }
    // the same through the ellipse entry
    double a[3] = {-3, 0, 0}, b[3] = {0, 0, 0};
    const ma_line seg = {a, b};
    bs_long rc = 0;
    bs_short count = 0;
    double pts[6], prm[2];
    // The ellipse record has no start or sweep, so its whole curve takes part; the segment is the
    // first case above and again gives one hit.
    EXPECT_TRUE(MAlselisect(&rc, &seg, &circle, &tol, pts, prm, &count));
    EXPECT_EQ(count, 1);
}

// Dense search of the nearest points of a segment and an arc.
double dense_segment_arc(const double *p0, const double *p1, const ma_arc &arc) {
    double best = 1e300;
    const int n = 4000;
    for (int i = 0; i <= n; ++i) {
        const double w = arc.start + arc.sweep * i / n;
        double e[3];
        for (int k = 0; k < 3; ++k)
            e[k] = arc.origin[k] + arc.frame[4 * k] * arc.a * std::cos(w) +
                   arc.frame[4 * k + 1] * arc.b * std::sin(w);
        double u[3], v[3];
        for (int k = 0; k < 3; ++k) {
            u[k] = p1[k] - p0[k];
            v[k] = e[k] - p0[k];
        }
        double t =
            (u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / (u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
        // Limiting t to 0..1 turns the foot on the infinite line into the nearest point of the
        // segment.
        t = std::fmax(0.0, std::fmin(1.0, t));
        const double f[3] = {p0[0] + t * u[0], p0[1] + t * u[1], p0[2] + t * u[2]};
        best = std::fmin(best, dist(e, f));
    }
    return best;
}

TEST(MAlsarproj, ClosestPointsAgreeWithADenseSearch) {
    const double centre[3] = {1, -1, 2};
    const ma_ellipse e = make_ellipse(3.0, 1.5, centre, true);
    struct Case {
        double p0[3], p1[3];
        double start, sweep;
    };
    const Case cases[] = {
        {{-6, 4, 5}, {6, 4, 5}, 0.0, MA_TWO_PI},
        {{-2, 5, 0}, {3, 6, 1}, 0.2, 2.5},
        {{4, -1, 3}, {9, 1, 3}, 0.0, MA_TWO_PI}, // the nearest point at p0
        {{-1, -6, 2}, {2, -7, 1}, 3.5, 2.0},
    };
    for (const Case &c : cases) {
        const ma_arc arc = make_arc(e, c.start, c.sweep);
        double a[3] = {c.p0[0], c.p0[1], c.p0[2]}, b[3] = {c.p1[0], c.p1[1], c.p1[2]};
        const ma_line seg = {a, b};
        bs_long rc = 0;
        bs_short count = 0;
        // Room for two pairs; entry i of sp and entry i of ap belong together, and prm[i] locates
        // the former on the segment.
        double sp[6], ap[6], prm[2];
        ASSERT_TRUE(MAlsarproj(&rc, &seg, &arc, sp, ap, prm, &count)) << c.p0[0];
        ASSERT_GE(count, 1);
        double best = 1e300;
        for (int i = 0; i < count; ++i) {
            EXPECT_GE(prm[i], 0.0);
            EXPECT_LE(prm[i], 1.0);
            // Several pairs may be returned, and they need not be equally close, so the shortest
            // one is compared with the dense search.
            best = std::fmin(best, dist(sp + 3 * i, ap + 3 * i));
        }
        EXPECT_NEAR(best, dense_segment_arc(c.p0, c.p1, arc), 1e-5) << c.p0[0];
    }
}

// ---- discs and cones -----------------------------------------------------------

TEST(MAlnesisect, DiscCrossingsRimAndMisses) {
    const double centre[3] = {1, 2, 3};
    const ma_ellipse disc = make_ellipse(2.0, 1.0, centre, true);
    double tol = kTol;
    struct Case {
        const char *what;
        double l0[3], l1[3]; // local coordinates of the line's points
        // The rim flag separates hits on the bounding ellipse from hits inside the disc. A line
        // lying in the plane meets the disc at its rim.
        bs_short ok, count, rim;
        bs_long rc;
        double t0;
    };
    const Case cases[] = {
        {"through the inside", {0.5, 0.5, -1}, {0.5, 0.5, 1}, 1, 1, 0, MA_SUCCESS, 0.5},
        {"through the rim", {2, 0, -1}, {2, 0, 3}, 1, 1, 1, MA_SUCCESS, 0.25},
        {"across it in its plane", {-4, 0, 0}, {4, 0, 0}, 1, 2, 1, MA_COINCIDENT, 0.25},
        {"past it", {2.5, 0.5, -1}, {2.5, 0.5, 1}, 0, 0, 0, MA_FAILURE, 0},
        {"parallel above it", {-4, 0, 1}, {4, 0, 1}, 0, 0, 0, MA_FAILURE, 0},
    };
    // Traced examples: from z = -1 to z = 3 the plane is reached at 1/4, and from x = -4 to x = 4
    // the rim at x = -2 is reached at 2/8. The line at (2.5, 0.5) passes outside the semi-axis of
    // 2.
    for (const Case &c : cases) {
        double a[3], b[3];
        world(disc, c.l0[0], c.l0[1], c.l0[2], a);
        world(disc, c.l1[0], c.l1[1], c.l1[2], b);
        const ma_line line = {a, b};
        bs_long rc = 0;
        bs_short count = -1, rim = -1;
        double pts[6], prm[2];
        EXPECT_EQ(MAlnesisect(&rc, &line, &disc, &tol, pts, prm, &count, &rim), c.ok) << c.what;
        // A line in the plane still counts as a success, with MA_COINCIDENT as its code, so the
        // two results are compared separately.
        EXPECT_EQ(rc, c.rc) << c.what;
        ASSERT_EQ(count, c.count) << c.what;
        EXPECT_EQ(rim, c.rim) << c.what;
        if (count > 0) {
            // With one hit prm[1] has not been set, so prm[0] is passed twice.
            EXPECT_NEAR(std::fmin(prm[0], count > 1 ? prm[1] : prm[0]), c.t0, 1e-12);
        }
    }
}

// The height h and the offsets ax and ay place the second centre relative to the first, in the
// cone's own frame. Non-zero offsets make the cone oblique, h = 0 makes it flat, and a negative h
// puts the second disc below the first.
ma_cone make_cone(double r0, double r1, const double *c0, double ax, double ay, double h,
                  bool flipped = false) {
    ma_cone cone;
    cone.r0 = r0;
    cone.r1 = r1;
    const double c = std::cos(MA_PI / 6), s = std::sin(MA_PI / 6);
    const double x[3] = {1, 0, 0};
    double y[3] = {0, c, s}, z[3] = {0, -s, c};
    // Negating y and z together is a half turn about x, so the frame stays right-handed.
    if (flipped)
        for (int k = 0; k < 3; ++k) {
            y[k] = -y[k];
            z[k] = -z[k];
        }
    set_frame(cone.frame, x, y, z);
    for (int k = 0; k < 3; ++k) {
        cone.centre0[k] = c0[k];
        cone.centre1[k] = c0[k] + x[k] * ax + y[k] * ay + z[k] * h;
    }
    return cone;
}

// World point of cone-local (x, y, z).
void cone_world(const ma_cone &cone, double x, double y, double z, double *p) {
    for (int k = 0; k < 3; ++k)
        p[k] = cone.centre0[k] + cone.frame[4 * k] * x + cone.frame[4 * k + 1] * y +
               cone.frame[4 * k + 2] * z;
}

// The inverse of cone_world. Projecting onto the columns is enough because they are orthonormal;
// with any other frame this would need a true matrix inverse.
void cone_local(const ma_cone &cone, const double *p, double *l) {
    double w[3];
    for (int k = 0; k < 3; ++k) w[k] = p[k] - cone.centre0[k];
    for (int j = 0; j < 3; ++j)
        l[j] = cone.frame[j] * w[0] + cone.frame[4 + j] * w[1] + cone.frame[8 + j] * w[2];
}

struct ConeHits {
    bs_long rc = 0;
    bs_short ok = 0, count = -1;
    double points[18], params[6];
};

// Points are taken in the cone's frame unless local is false, in which case they are world
// coordinates. Every hit is checked against its parameter here, so the tests need to look just at
// counts, codes and positions.
ConeHits line_cone(const ma_cone &cone, const double *l0, const double *l1, bool caps,
                   double tol = kTol, bool local = true) {
    ConeHits h;
    double a[3], b[3];
    if (local) {
        cone_world(cone, l0[0], l0[1], l0[2], a);
        cone_world(cone, l1[0], l1[1], l1[2], b);
    } else {
        for (int k = 0; k < 3; ++k) {
            a[k] = l0[k];
            b[k] = l1[k];
        }
    }
    const ma_line line = {a, b};
    const bs_short c = caps ? 1 : 0;
    h.ok = MAlncnaisect(&h.rc, &line, &cone, &tol, &c, h.points, h.params, &h.count);
    for (int i = 0; i < h.count; ++i) {
        double q[3];
        for (int k = 0; k < 3; ++k) q[k] = a[k] + h.params[i] * (b[k] - a[k]);
        // the point of a point cone is its centre, within tol of the line
        EXPECT_LT(dist(q, h.points + 3 * i), 1e-9 + tol) << "parameter of point " << i;
    }
    return h;
}

TEST(MAlncnaisect, LinesAndARightCone) {
    const double c0[3] = {1, 2, 3};
    struct Case {
        const char *what;
        bool flipped;
        double l0[3], l1[3];
        bool caps;
        bs_long rc;
        std::vector<double> z; // local heights of the points, in order
        // Parameters in the same order as the heights. For a line along the axis the hit on the
        // second disc comes before the hit on the first, whatever the line's direction gives.
        std::vector<double> t;
    };
    // r0 = 2 at z = 0, r1 = 1 at z = 2: R(z) = 2 - z / 2
    const std::vector<Case> cases = {
        {"across at half height",
         false,
         {-5, 0, 1},
         {5, 0, 1},
         false,
         MA_SUCCESS,
         {1, 1},
         {0.35, 0.65}},
        {"along the axis with caps",
         false,
         {0, 0, -1},
         {0, 0, 3},
         true,
         MA_SUCCESS,
         {2, 0},
         {0.75, 0.25}},
        {"on a generator", false, {2, 0, 0}, {1, 0, 2}, false, MA_COINCIDENT, {2, 0}, {1, 0}},
        // parallel to a generator, inside: the two discs
        {"slanted through both discs",
         false,
         {0, 0, 3},
         {1.8, 0, -0.6},
         true,
         MA_SUCCESS,
         {2, 0},
         {1 / 3.6, 3 / 3.6}},
        {"frame pointing the other way",
         true,
         {-5, 0, -1},
         {5, 0, -1},
         false,
         MA_SUCCESS,
         {-1, -1},
         {0.35, 0.65}},
    };
    for (const Case &c : cases) {
        // The flipped case changes the sign of the height and leaves the frame alone, so the
        // second disc lies at z = -2 and the hits are expected at z = -1.
        const ma_cone cone = make_cone(2, 1, c0, 0, 0, c.flipped ? -2 : 2, false);
        ConeHits h = line_cone(cone, c.l0, c.l1, c.caps);
        EXPECT_EQ(h.rc, c.rc) << c.what;
        EXPECT_TRUE(h.ok) << c.what;
        ASSERT_EQ(h.count, static_cast<bs_short>(c.z.size())) << c.what;
        // At half height the radius is 1.5, so the line from -5 to 5 is cut at 3.5 and 6.5 of 10
        // units. The slanted line falls 3.6 from z = 3, reaching z = 2 at 1/3.6 and z = 0 at
        // 3/3.6.
        for (int i = 0; i < h.count; ++i) {
            double l[3];
            cone_local(cone, h.points + 3 * i, l);
            EXPECT_NEAR(l[2], c.z[i], 1e-9) << c.what << " point " << i;
            EXPECT_NEAR(h.params[i], c.t[i], 1e-9) << c.what << " point " << i;
        }
    }
}

TEST(MAlncnaisect, LateralPointsOfAnObliqueConeSatisfyItsEquation) {
    const double c0[3] = {-1, 0.5, 2};
    const double ax = 1.0, ay = -0.5, h = 2.0, r0 = 1.5, r1 = 0.5;
    const ma_cone cone = make_cone(r0, r1, c0, ax, ay, h);
    // horizontal line at z = 1 along x through the section's centre
    // (0.5, -0.25) of radius 1: crossings at x = -0.5 and 1.5
    const double l0[3] = {-4, -0.25, 1}, l1[3] = {4, -0.25, 1};
    ConeHits hh = line_cone(cone, l0, l1, false);
    // The line stays at one height, so the slanting sides reduce to a single circle there and the
    // crossings can be read off as centre plus or minus radius.
    ASSERT_EQ(hh.count, 2);
    double xs[2];
    for (int i = 0; i < 2; ++i) {
        double l[3];
        cone_local(cone, hh.points + 3 * i, l);
        xs[i] = l[0];
    }
    EXPECT_NEAR(std::fmin(xs[0], xs[1]), -0.5, 1e-9);
    EXPECT_NEAR(std::fmax(xs[0], xs[1]), 1.5, 1e-9);
    // arbitrary lines: every point on the lateral surface between the planes
    const double lines[][6] = {
        {-3, -2, 0.3, 3, 2, 1.7}, {0.2, -3, 0.5, 0.6, 3, 1.5}, {-2, 1, -1, 2, -1, 3}};
    for (const auto &ln : lines) {
        // Each row holds two points one after the other, so ln + 3 is the second point.
        ConeHits g = line_cone(cone, ln, ln + 3, false);
        for (int i = 0; i < g.count; ++i) {
            double l[3];
            cone_local(cone, g.points + 3 * i, l);
            // Between the planes the radius changes linearly from r0 to r1: at z = 1 it is 1.5 -
            // 1.0 * 1 / 2 = 1.
            const double z = l[2], R = r0 - (r0 - r1) * z / h;
            EXPECT_GE(z, -1e-12);
            EXPECT_LE(z, h + 1e-12);
            // The section's centre moves along with the height, by ax and ay over the full h.
            // Measuring from the first centre's axis instead would be wrong for an oblique cone.
            EXPECT_NEAR(std::hypot(l[0] - ax * z / h, l[1] - ay * z / h), R, 1e-9);
        }
    }
}

TEST(MAlncnaisect, MissesAndDegenerateCones) {
    const double c0[3] = {1, 2, 3};
    const ma_cone cylinder = make_cone(1, 1, c0, 0, 0, 2);
    const double a0[3] = {0, 0, -1}, a1[3] = {0, 0, 3};
    // along the axis of a cylinder without caps: nothing, traced
    VStest_trace_clear();
    ConeHits h = line_cone(cylinder, a0, a1, false);
    EXPECT_FALSE(h.ok);
    EXPECT_EQ(h.count, 0);
    // The axis stays at distance 1 from the side and the discs are not part of the surface without
    // caps, so there is nothing to meet.
    EXPECT_EQ(h.rc, MA_NO_SOLUTION);
    EXPECT_EQ(traces(), std::vector<std::string>{"MAlncnais"});
    // with caps: the two end discs
    h = line_cone(cylinder, a0, a1, true);
    // The same line now gets one hit from each disc, so the caps flag alone decides between no
    // hits and two.
    ASSERT_EQ(h.count, 2);
    // a zero-length line inside the solid, off the surface: nothing
    const double in[3] = {0.2, 0.1, 1};
    // Being inside the solid is not enough: the routine intersects the surface, even with the caps
    // switched on.
    EXPECT_EQ(line_cone(cylinder, in, in, true).count, 0);
    // a zero-length line on the lateral surface
    const double on[3] = {1, 0, 1};
    h = line_cone(cylinder, on, on, false);
    ASSERT_EQ(h.count, 1);
    EXPECT_EQ(h.params[0], 0.0);
    // a point cone: its centre within tol of the line, compared as a
    // distance (a squared distance of 2.25 tol^2 is not within tol)
    const ma_cone point = make_cone(0, 0, c0, 0, 0, 0);
    const double tol = 1e-3;
    // These points are world coordinates. The line passes 1.5e-3 from the centre; squared that is
    // 2.25e-6, which is less than 1e-3, so a squared distance held against tol would wrongly be a
    // hit.
    const double p0[3] = {c0[0] - 1, c0[1] + 1.5 * tol, c0[2]},
                 p1[3] = {c0[0] + 3, c0[1] + 1.5 * tol, c0[2]};
    EXPECT_EQ(line_cone(point, p0, p1, false, tol, false).count, 0);
    const double q0[3] = {c0[0] - 1, c0[1] + 0.5 * tol, c0[2]},
                 q1[3] = {c0[0] + 3, c0[1] + 0.5 * tol, c0[2]};
    h = line_cone(point, q0, q1, false, tol, false);
    ASSERT_EQ(h.count, 1);
    // The line starts 1 before the centre and ends 3 after it, so the nearest point is at 1/4.
    EXPECT_NEAR(h.params[0], 0.25, 1e-12);
}

TEST(MAlncnaisect, FlatConeCrossedInItsPlaneAndAcrossIt) {
    const double c0[3] = {0, 0, 0};
    // r0 = 2 about the origin, r1 = 1 about (4, 0) in the plane z = 0
    const ma_cone flat = make_cone(2, 1, c0, 4, 0, 0);
    // along the line of the centres: both circles twice
    const double l0[3] = {-3, 0, 0}, l1[3] = {6, 0, 0};
    ConeHits h = line_cone(flat, l0, l1, true);
    EXPECT_EQ(h.rc, MA_COINCIDENT);
    ASSERT_EQ(h.count, 4);
    std::vector<double> xs;
    for (int i = 0; i < 4; ++i) {
        double l[3];
        cone_local(flat, h.points + 3 * i, l);
        xs.push_back(l[0]);
    }
    // The four hits are sorted by position, because the test does not fix whether one circle's
    // points come before the other's.
    std::sort(xs.begin(), xs.end());
    const double expected[4] = {-2, 2, 3, 5};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(xs[i], expected[i], 1e-9);
    // a perpendicular line at (2.5, 1, 0), inside the hull between the circles
    const double m0[3] = {2.5, 1, -1}, m1[3] = {2.5, 1, 1};
    // The point is in neither disc: it is 2.69 from the first centre, with radius 2, and 1.80 from
    // the second, with radius 1. A hit therefore shows that the area between the circles counts.
    h = line_cone(flat, m0, m1, true);
    ASSERT_EQ(h.count, 1);
    EXPECT_NEAR(h.params[0], 0.5, 1e-12);
    // outside the hull
    const double o0[3] = {2.5, 1.8, -1}, o1[3] = {2.5, 1.8, 1};
    // At x = 2.5 the common tangent of the circles is at y = 1.42, so y = 1 is inside and y = 1.8
    // outside.
    EXPECT_EQ(line_cone(flat, o0, o1, true).count, 0);
}

// ---- point tests and distances ----------------------------------------------

TEST(MAptinel, OnInsideAndOutsideAFilledEllipse) {
    const double centre[3] = {1, 2, 3};
    const ma_ellipse circle = make_ellipse(2.0, 2.0, centre, true);
    const ma_ellipse ellipse = make_ellipse(3.0, 1.0, centre, true);
    const double tol = 1e-4;
    struct Case {
        const char *what;
        const ma_ellipse *e;
        double x, y, z;
        // The ok value says the point belongs to the filled ellipse, on says it lies on the
        // boundary curve within the tolerance.
        bs_short ok, on;
    };
    const Case cases[] = {
        {"on the circle", &circle, 2 * std::cos(1.0), 2 * std::sin(1.0), 0, 1, 1},
        {"on the circle within tol", &circle, 2.00005, 0, 0, 1, 1},
        {"centre lifted by 2 tol", &circle, 0, 0, 2 * tol, 0, 0},
        {"inside", &circle, 1, 1, 0, 1, 0},
        {"inside, lifted by tol / 2", &circle, 1, 1, tol / 2, 1, 0},
        {"outside", &circle, 1.5, 1.5, 0, 0, 0},
        {"inside the ellipse", &ellipse, 2.5, 0.3, 0, 1, 0},
        {"outside the ellipse", &ellipse, 2.5, 0.6, 0, 0, 0},
        {"on the ellipse", &ellipse, 3 * std::cos(2.0), std::sin(2.0), 0, 1, 1},
    };
    // For the ellipse with semi-axes 3 and 1, (2.5, 0.3) gives 0.694 + 0.09 = 0.784, inside, and
    // (2.5, 0.6) gives 0.694 + 0.36 = 1.054, outside.
    for (const Case &c : cases) {
        double p[3];
        world(*c.e, c.x, c.y, c.z, p);
        bs_long rc = 0;
        bs_short on = -1;
        EXPECT_EQ(MAptinel(&rc, p, c.e, &tol, &on), c.ok) << c.what;
        EXPECT_EQ(on, c.on) << c.what;
        // A point outside is an ordinary answer, not an error: the return value carries it and the
        // code stays MA_SUCCESS.
        EXPECT_EQ(rc, MA_SUCCESS) << c.what;
    }
}

TEST(MAptincn, OnInsideAndOutsideATruncatedCone) {
    const double c0[3] = {1, 2, 3};
    const ma_cone cone = make_cone(2, 1, c0, 0, 0, 2);
    const ma_cone flipped = make_cone(2, 1, c0, 0, 0, -2, false);
    // At a radius of 100 an offset of 5e-5 changes the squared radius by about 0.01, a hundred
    // times tol. A comparison of squares would reject points that are within the tolerance as a
    // distance.
    const ma_cone wide = make_cone(100, 100, c0, 0, 0, 1);
    const double tol = 1e-4;
    struct Case {
        const char *what;
        const ma_cone *cone;
        double x, y, z;
        bool caps;
        bs_short ok, on;
    };
    const Case cases[] = {
        {"on the lateral surface", &cone, 1.5, 0, 1, false, 1, 1},
        {"inside", &cone, 0, 0, 1, false, 1, 0},
        {"on the bottom disc with caps", &cone, 0.5, 0, 0, true, 1, 1},
        {"on the bottom disc without caps", &cone, 0.5, 0, 0, false, 1, 0},
        {"above the top disc by 2 tol", &cone, 0, 0, 2 + 2 * tol, true, 0, 0},
        {"outside the lateral surface", &cone, 1.6, 0, 1, false, 0, 0},
        {"below the top plane, ends flipped", &flipped, 0.3, 0.2, -1.5, false, 1, 0},
        {"on the surface, ends flipped", &flipped, 0, 1.5, -1, false, 1, 1},
        // the tolerance is a distance: tol / 2 off a radius of 100
        {"wide cone, tol / 2 outside", &wide, 100 + tol / 2, 0, 0.5, false, 1, 1},
        {"wide cone, tol / 2 inside", &wide, 0, 100 - tol / 2, 0.5, false, 1, 1},
        {"wide cone, 2 tol outside", &wide, 100 + 2 * tol, 0, 0.5, false, 0, 0},
        {"wide cone, 2 tol inside", &wide, 100 - 2 * tol, 0, 0.5, false, 1, 0},
    };
    // The caps flag affects on and not ok: the same point of the bottom disc belongs to the solid
    // either way, but is on the surface just when the discs count as surface.
    for (const Case &c : cases) {
        double p[3];
        cone_world(*c.cone, c.x, c.y, c.z, p);
        bs_long rc = 0;
        bs_short on = -1;
        const bs_short caps = c.caps ? 1 : 0;
        EXPECT_EQ(MAptincn(&rc, p, c.cone, &tol, &caps, &on), c.ok) << c.what;
        EXPECT_EQ(on, c.on) << c.what;
        EXPECT_EQ(rc, MA_SUCCESS) << c.what;
    }
}

TEST(MAptincn, FlatConeIsTheHullOfItsCircles) {
    const double c0[3] = {0, 0, 0};
    const ma_cone flat = make_cone(2, 1, c0, 4, 0, 0);
    const double tol = 1e-6;
    struct Case {
        double x, y, z;
        bs_short ok;
    };
    // the upper tangent is 0.25 x + (sqrt 15 / 4) y = 2
    const Case cases[] = {{0.5, 0.5, 0, 1},  {4.2, 0.3, 0, 1}, {2.5, 0, 0, 1}, {2.5, 1.0, 0, 1},
                          {2.5, -1.0, 0, 1}, {2.5, 1.8, 0, 0}, {6, 0, 0, 0},   {2.5, 0, 0.1, 0}};
    // The unit normal of the tangent has the x component (2 - 1) / 4 = 0.25, from the difference
    // of the radii over the distance of the centres. The last case is inside the outline but 0.1
    // off the plane.
    for (const Case &c : cases) {
        double p[3];
        cone_world(flat, c.x, c.y, c.z, p);
        bs_long rc = 0;
        bs_short on = -1;
        const bs_short caps = 1;
        EXPECT_EQ(MAptincn(&rc, p, &flat, &tol, &caps, &on), c.ok) << c.x << " " << c.y;
        // A flat cone has no interior, so with caps a point that belongs to it is also on its
        // surface, and on must equal ok.
        EXPECT_EQ(on, c.ok) << c.x << " " << c.y;
    }
}

// Dense search of the distance from p to the arc's points.
double dense_distance(const double *p, const ma_arc &arc) {
    double best = 1e300, best_w = arc.start;
    auto at = [&](double w) {
        double e[3];
        for (int k = 0; k < 3; ++k)
            e[k] = arc.origin[k] + arc.frame[4 * k] * arc.a * std::cos(w) +
                   arc.frame[4 * k + 1] * arc.b * std::sin(w);
        return dist(p, e);
    };
    const int n = 20000;
    for (int i = 0; i <= n; ++i) {
        const double w = arc.start + arc.sweep * i / n;
        if (at(w) < best) {
            best = at(w);
            best_w = w;
        }
    }
    // golden-section refinement around the best sample
    double lo = best_w - std::fabs(arc.sweep) / n, hi = best_w + std::fabs(arc.sweep) / n;
    // Each pass keeps 0.618 of the interval, so 100 passes shrink it below what a double can
    // resolve.
    for (int it = 0; it < 100; ++it) {
        const double m1 = lo + (hi - lo) * 0.382, m2 = lo + (hi - lo) * 0.618;
        if (at(m1) < at(m2))
            hi = m2;
        else
            lo = m1;
    }
    // Taking the smaller of the two means the refinement cannot make the sampled result worse.
    return std::fmin(best, at(0.5 * (lo + hi)));
}

TEST(MAptel2dis, SquaredDistancesAgreeWithADenseSearch) {
    const double centre[3] = {1, 2, 3};
    const ma_ellipse circle = make_ellipse(2.0, 2.0, centre, true);
    bs_long rc = 0;
    double d2 = -1;
    ASSERT_TRUE(MAptel2dis(&rc, centre, &circle, &d2));
    EXPECT_NEAR(d2, 4.0, 1e-12); // squared, not 2
    const ma_ellipse e = make_ellipse(3.0, 1.0, centre, true);
    // The search works on arcs, so the ellipse is given to it as a full turn.
    const ma_arc full = make_arc(e, 0.0, MA_TWO_PI);
    const double locals[][3] = {{0, 0, 0},    {0.5, 0.2, 0}, {2.9, 0.1, 0}, {4, 3, 1},
                                {-1, -2, -2}, {0, 5, 0},     {2.6, 0, 0},   {-0.3, 0.1, 4}};
    for (const auto &l : locals) {
        double p[3];
        world(e, l[0], l[1], l[2], p);
        ASSERT_TRUE(MAptel2dis(&rc, p, &e, &d2)) << l[0] << " " << l[1];
        // The routine returns a squared distance, so the root is taken before it is compared with
        // the search.
        EXPECT_NEAR(std::sqrt(d2), dense_distance(p, full), 1e-8) << l[0] << " " << l[1];
    }
    // a flat ellipse: the distance to its segment
    const ma_ellipse flat = make_ellipse(3.0, 0.0, centre, true);
    double p[3];
    world(flat, 4, 1, 0, p);
    ASSERT_TRUE(MAptel2dis(&rc, p, &flat, &d2));
    EXPECT_EQ(rc, MA_SUCCESS);
    // The segment ends at x = 3, so the point (4, 1) is 1 away in both directions and the squared
    // distance is 1 + 1.
    EXPECT_NEAR(d2, 2.0, 1e-12);
}

TEST(MAptar2dis, SquaredDistancesToArcsAndArcsWithoutAFoot) {
    const double centre[3] = {1, 2, 3};
    const ma_ellipse e = make_ellipse(3.0, 1.5, centre, true);
    const ma_arc arc = make_arc(e, 0.5, 2.0); // the angles 0.5 .. 2.5
    // points whose nearest arc point lies inside the sweep
    for (double w : {1.2, 1.5, 1.9}) {
        for (double off : {-0.5, 0.7, 2.0}) {
            double p[3];
            // The points come from an ellipse with both semi-axes changed by off, then lifted out
            // of the plane by off / 2. This covers points inside and outside the curve while their
            // nearest points stay within the sweep.
            world(e, (3 + off) * std::cos(w), (1.5 + off) * std::sin(w), off / 2, p);
            bs_long rc = 0;
            double d2 = -1;
            ASSERT_TRUE(MAptar2dis(&rc, p, &arc, &d2)) << w << " " << off;
            EXPECT_EQ(rc, MA_SUCCESS);
            EXPECT_NEAR(std::sqrt(d2), dense_distance(p, arc), 1e-8) << w << " " << off;
        }
    }
    // a point whose normals all end off the arc: no distance and no success
    const ma_ellipse circle = make_ellipse(2, 2, centre, true);
    const ma_arc small = make_arc(circle, 0.2, 0.5);
    double p[3];
    world(circle, 0, -3, 0, p);
    bs_long rc = 0;
    double d2 = -1;
    VStest_trace_clear();
    // The normals through (0, -3) meet the circle at the angles -pi/2 and pi/2, and the arc covers
    // 0.2 to 0.7. The distance to the nearer end of the arc is not used instead.
    EXPECT_FALSE(MAptar2dis(&rc, p, &small, &d2));
    EXPECT_EQ(rc, MA_FAILURE);
    EXPECT_EQ(traces(), std::vector<std::string>{"MAptar2di"});
    // the centre of a circle: every point is a foot
    ASSERT_TRUE(MAptar2dis(&rc, centre, &small, &d2));
    // The direction from the centre is undefined, but the distance is the radius of 2 whichever
    // point is chosen, so the short arc gives an answer as well.
    EXPECT_NEAR(d2, 4.0, 1e-12);
}

TEST(MAvcnrel, NormalIsTheThirdFrameColumn) {
    const double centre[3] = {0, 0, 0};
    const ma_ellipse e = make_ellipse(1, 1, centre, true);
    bs_long rc = 0;
    double n[3];
    ASSERT_TRUE(MAvcnrel(&rc, &e, n));
    // The tilted z axis is (0, -sin 30, cos 30) in degrees. Its x component is a plain zero in the
    // frame, so it is compared exactly, while the others allow for rounding.
    EXPECT_EQ(n[0], 0.0);
    EXPECT_NEAR(n[1], -0.5, 1e-15);
    EXPECT_NEAR(n[2], std::sqrt(3.0) / 2, 1e-15);
}

} // namespace
