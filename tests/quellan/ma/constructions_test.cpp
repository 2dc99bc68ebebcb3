// Arc and circle constructions against geometry: arcs start and end at their
// points on the circle, tangent arcs are tangent, centres lie at the radius
// from both lines, common tangents touch both circles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"

namespace {

double dist(const double *p, const double *q) {
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                     (p[2] - q[2]) * (p[2] - q[2]));
}
double dot(const double *a, const double *b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void cross(const double *a, const double *b, double *c) {
    c[0] = a[1] * b[2] - a[2] * b[1];
    c[1] = a[2] * b[0] - a[0] * b[2];
    c[2] = a[0] * b[1] - a[1] * b[0];
}
// |u x w| / |u|, the height of the parallelogram over its base. The points a and b have to differ,
// or the quotient is 0 / 0.
double dist_to_line(const double *p, const double *a, const double *b) {
    double u[3], w[3], c[3];
    for (int k = 0; k < 3; ++k) {
        u[k] = b[k] - a[k];
        w[k] = p[k] - a[k];
    }
    cross(u, w, c);
    return std::sqrt(dot(c, c) / dot(u, u));
}
std::vector<std::string> traces() {
    std::vector<std::string> out;
    for (bs_long i = 0; i < VStest_trace_count(); ++i) out.push_back(VStest_trace_name(i));
    return out;
}

// Two curve records sized for MAartobc, contiguous, freed on destruction.
struct TwoCurves {
    // MAarc2ptconstr takes an array of two records, but BSalloccv hands out separate ones. The rec
    // copies share the allocated arrays with the owned records, which are kept for freeing; a
    // copied TwoCurves would free them twice.
    bspline_curve *owned[2] = {nullptr, nullptr};
    bspline_curve rec[2];
    TwoCurves() {
        for (int i = 0; i < 2; ++i) {
            bs_long rc = 0;
            BSalloccv(3, 7, TRUE, 0, &owned[i], &rc);
            rec[i] = *owned[i];
        }
    }
    ~TwoCurves() {
        for (int i = 0; i < 2; ++i) {
            owned[i]->num_poles = 7;
            owned[i]->num_knots = 10;
            bs_long rc = 0;
            BSfreecv(&rc, owned[i]);
        }
    }
    // t is a fraction of the curve's own range: 0 is the start, 0.5 half way and 1 the end,
    // whatever knots the routine wrote.
    void point(int i, double t, double *p) {
        bs_long rc = 0;
        const bspline_curve &c = rec[i];
        const double lo = c.knots[c.order - 1], hi = c.knots[c.num_poles];
        BScveval(&c, lo + t * (hi - lo), 0, p, &rc);
    }
};

TEST(MAarc2ptconstr, ArcsRunFromTheFirstPointToTheSecondOnTheCircle) {
    struct Case {
        const char *what;
        double c[3];
        double r;
        double u[3], v[3];
        double angle;
    };
    const double s = std::sqrt(0.5);
    // u and v are perpendicular unit vectors spanning the circle's plane: the first point lies
    // along u, the second at the given angle from it towards v. The angles stay between 0 and pi,
    // so the direct arc is the shorter one.
    const Case cases[] = {
        {"quarter", {0, 0, 0}, 1, {1, 0, 0}, {0, 1, 0}, M_PI / 2},
        {"obtuse, tilted", {1, 2, 3}, 2.5, {s, s, 0}, {0, 0, 1}, 2.0},
        {"nearly half", {-4, 0, 1}, 0.3, {0, 1, 0}, {s, 0, -s}, 3.0},
        {"small", {0, 0, 0}, 10, {0, 0, 1}, {1, 0, 0}, 0.01},
    };
    for (const Case &c : cases) {
        double pts[6];
        for (int k = 0; k < 3; ++k) {
            pts[k] = c.c[k] + c.r * c.u[k];
            pts[3 + k] = c.c[k] + c.r * (std::cos(c.angle) * c.u[k] + std::sin(c.angle) * c.v[k]);
        }
        TwoCurves cv;
        bs_long rc = 0;
        ASSERT_TRUE(MAarc2ptconstr(&rc, c.c, pts, cv.rec)) << c.what;
        EXPECT_EQ(rc, MA_SUCCESS);
        for (int i = 0; i < 2; ++i) {
            double p[3];
            cv.point(i, 0, p);
            EXPECT_NEAR(dist(p, pts), 0, 1e-12) << c.what << i;
            cv.point(i, 1, p);
            EXPECT_NEAR(dist(p, pts + 3), 0, 1e-12) << c.what << i;
            // on the circle, and the sweep from the midpoint's angle
            cv.point(i, 0.5, p);
            EXPECT_NEAR(dist(p, c.c), c.r, 1e-12) << c.what;
            double w[3] = {p[0] - c.c[0], p[1] - c.c[1], p[2] - c.c[2]};
            const double mid = std::atan2(dot(w, c.v), dot(w, c.u));
            // Curve 0 takes the short way and curve 1 the other way round. For the quarter, the
            // midpoints are at pi/4 and pi/4 - pi = -3 pi/4. The end points alone could not tell
            // the two arcs apart.
            const double expected = i == 0 ? c.angle / 2 : c.angle / 2 - M_PI;
            EXPECT_NEAR(mid, expected, 1e-9) << c.what << i;
        }
    }
    // cv goes out of scope at the end of each pass, so no allocated record should be left here.
    EXPECT_EQ(VStest_live_owned(), 0);
}

TEST(MAarc2ptconstr, CollinearCoincidentAndOffCirclePoints) {
    // Cleared first, because the last check expects one entry for each of the three failing calls.
    // The entries carry the name MAarc2ptc, not that of the function called.
    VStest_trace_clear();
    const double c[3] = {0, 0, 0};
    {
        const double pts[6] = {1, 0, 0, -1, 0, 0};
        TwoCurves cv;
        bs_long rc = 0;
        // A centre in line with both points fixes no plane, so the call reports MA_NOT_REACHED,
        // yet it still writes both curves, and the checks below read them.
        EXPECT_FALSE(MAarc2ptconstr(&rc, c, pts, cv.rec));
        EXPECT_EQ(rc, MA_NOT_REACHED);
        double m0[3], m1[3], e[3];
        cv.point(0, 0.5, m0);
        cv.point(1, 0.5, m1);
        cv.point(0, 1, e);
        EXPECT_NEAR(dist(e, pts + 3), 0, 1e-12); // half circles, both written
        EXPECT_NEAR(m0[0], 0, 1e-12);
        EXPECT_NEAR(dist(m0, m1), 2, 1e-12); // opposite ways round
    }
    {
        const double pts[6] = {0, 2, 0, 0, 2, 0};
        TwoCurves cv;
        bs_long rc = 0;
        EXPECT_FALSE(MAarc2ptconstr(&rc, c, pts, cv.rec));
        EXPECT_EQ(rc, MA_NOT_REACHED);
        double m[3];
        cv.point(0, 0.5, m);
        EXPECT_NEAR(dist(m, pts), 4, 1e-12); // a full circle: half way is opposite
    }
    {
        const double pts[6] = {1, 0, 0, 0, 1.5, 0}; // P2 off the circle
        TwoCurves cv;
        bs_long rc = 0;
        EXPECT_FALSE(MAarc2ptconstr(&rc, c, pts, cv.rec));
        EXPECT_EQ(rc, MA_OUT_OF_RANGE);
    }
    EXPECT_EQ(traces(), (std::vector<std::string>{"MAarc2ptc", "MAarc2ptc", "MAarc2ptc"}));
}

// The frame is stored row by row, so entries 4k and 4k + 1 are component k of its first and second
// axes. The point is the origin plus a cos w along the first and b sin w along the second.
void arc_point(const ma_arc &a, double w, double *p) {
    for (int k = 0; k < 3; ++k)
        p[k] = a.origin[k] + a.frame[4 * k] * a.a * std::cos(w) +
               a.frame[4 * k + 1] * a.b * std::sin(w);
}

TEST(MAartlnlr, ArcsLeaveTheLineTangentially) {
    struct Case {
        double x[3], d[3], n[3];
        double r, s;
    };
    // d need not be a unit vector; n is perpendicular to it and is the normal of the arcs' plane.
    // In the last case the sweep is 10 / 4 = 2.5 radians.
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 1, M_PI / 2},
        {{1, 2, 3}, {1, 1, 0}, {1, -1, 1}, 0.5, 1.2},
        {{-2, 0, 5}, {0, 0, 3}, {0, 2, 0}, 4, 10},
    };
    for (const Case &c : cases) {
        double x[3], x1[3];
        for (int k = 0; k < 3; ++k) {
            x[k] = c.x[k];
            x1[k] = c.x[k] + c.d[k];
        }
        // ma_line holds pointers to its two points, not copies, so x and x1 have to outlive it.
        // The line's first point is also the point the arcs start from.
        ma_line line = {x, x1};
        ma_arc arcs[4];
        bs_short count = 0;
        bs_long rc = 0;
        ASSERT_TRUE(MAartlnlr(&rc, x, &line, &c.s, &c.r, c.n, &count, arcs));
        EXPECT_EQ(rc, MA_SUCCESS);
        ASSERT_EQ(count, 4);
        double dir[3] = {c.d[0], c.d[1], c.d[2]};
        double leave[4];
        for (int i = 0; i < 4; ++i) {
            const ma_arc &a = arcs[i];
            EXPECT_NEAR(std::fabs(a.sweep), c.s / c.r, 1e-14);
            EXPECT_EQ(a.sweep > 0, i % 2 == 0);
            EXPECT_NEAR(dist_to_line(a.origin, x, x1), c.r, 1e-12); // centre at r from the line
            double p[3], q[3];
            arc_point(a, a.start, p);
            EXPECT_NEAR(dist(p, x), 0, 1e-12); // starts at the point
            double radial[3] = {p[0] - a.origin[0], p[1] - a.origin[1], p[2] - a.origin[2]};
            EXPECT_NEAR(dot(radial, dir), 0, 1e-12); // tangent to the line there
            arc_point(a, a.start + a.sweep, q);      // chord of arc length s
            // The chord over a sweep of s / r is 2 r sin(s / 2r) long; for s = 10 and r = 4 that
            // is 8 sin 1.25, about 7.59.
            EXPECT_NEAR(dist(q, x), std::fabs(2 * c.r * std::sin(c.s / c.r / 2)), 1e-12);
            arc_point(a, a.start + 1e-6 * a.sweep, q);
            leave[i] = (q[0] - x[0]) * dir[0] + (q[1] - x[1]) * dir[1] + (q[2] - x[2]) * dir[2];
        }
        // Arcs 0 and 2 have sweeps of the same sign but lie on opposite circles, so leaving the
        // same way means that their frames turn in opposite senses.
        EXPECT_GT(leave[0] * leave[2], 0); // 0 and 2 leave the same way
        EXPECT_GT(leave[1] * leave[3], 0);
        EXPECT_LT(leave[0] * leave[1], 0);
        // the two circles lie on the two sides
        EXPECT_NEAR(dist(arcs[0].origin, arcs[2].origin), 2 * c.r, 1e-12);
    }
}

TEST(MAartlnlr, CentresOfTheTextbookCase) {
    double x[3] = {0, 0, 0}, x1[3] = {1, 0, 0};
    ma_line line = {x, x1};
    const double n[3] = {0, 0, 1}, r = 1, s = M_PI / 2;
    ma_arc arcs[4];
    bs_short count = 0;
    bs_long rc = 0;
    ASSERT_TRUE(MAartlnlr(&rc, x, &line, &s, &r, n, &count, arcs));
    // With the line along x and the normal along z, the centres are (0, 1, 0) for arcs 0 and 1 and
    // (0, -1, 0) for arcs 2 and 3. This pins the order of the results as well as their places.
    const double c1[3] = {0, 1, 0}, c2[3] = {0, -1, 0};
    EXPECT_NEAR(dist(arcs[0].origin, c1), 0, 1e-15);
    EXPECT_NEAR(dist(arcs[1].origin, c1), 0, 1e-15);
    EXPECT_NEAR(dist(arcs[2].origin, c2), 0, 1e-15);
    EXPECT_NEAR(dist(arcs[3].origin, c2), 0, 1e-15);
    const double sweeps[4] = {M_PI / 2, -M_PI / 2, M_PI / 2, -M_PI / 2};
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(arcs[i].sweep, sweeps[i]);
    VStest_trace_clear();
    ma_line zero = {x, x};
    EXPECT_FALSE(MAartlnlr(&rc, x, &zero, &s, &r, n, &count, arcs));
    EXPECT_EQ(rc, MA_DEGENERATE);
    const double r0 = 0;
    EXPECT_FALSE(MAartlnlr(&rc, x, &line, &s, &r0, n, &count, arcs));
    EXPECT_EQ(rc, MA_OUT_OF_RANGE);
    EXPECT_EQ(traces(), (std::vector<std::string>{"MAartlnlr", "MAartlnlr"}));
}

TEST(MAcct2ln, CentresLieAtTheRadiusFromBothLines) {
    struct Case {
        double a0[3], a1[3], b0[3], b1[3];
        double r;
    };
    // The last pair is nearly parallel: half the angle between the lines is about 0.001, so with r
    // = 0.01 two centres sit about 0.01 / 0.001 = 10 from the meeting point and the other two
    // about 0.01.
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, 1},
        {{1, 1, 1}, {3, 1, 2}, {1, 1, 1}, {2, 4, 1}, 0.7},
        {{5, 0, 0}, {6, 0, 0}, {0, 3, 0}, {0, 4, 0}, 2}, // meeting at (0,0) off the points
        {{0, 0, 0}, {1, 0.001, 0}, {0, 0, 0}, {1, -0.001, 0}, 0.01},
    };
    for (const Case &c : cases) {
        double a0[3], a1[3], b0[3], b1[3];
        for (int k = 0; k < 3; ++k) {
            a0[k] = c.a0[k];
            a1[k] = c.a1[k];
            b0[k] = c.b0[k];
            b1[k] = c.b1[k];
        }
        ma_line l1 = {a0, a1}, l2 = {b0, b1};
        const double tol = 1e-9;
        bs_short count = 0;
        double centres[12];
        bs_long rc = 0;
        ASSERT_TRUE(MAcct2ln(&rc, &l1, &l2, &c.r, &tol, &count, centres));
        EXPECT_EQ(rc, MA_SUCCESS);
        ASSERT_EQ(count, 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(dist_to_line(centres + 3 * i, a0, a1), c.r, 1e-9 * (1 + c.r));
            EXPECT_NEAR(dist_to_line(centres + 3 * i, b0, b1), c.r, 1e-9 * (1 + c.r));
            // Two exact centres are at least 2r apart, whatever the angle between the lines, so a
            // distance above r shows that the four are different.
            for (int j = 0; j < i; ++j) EXPECT_GT(dist(centres + 3 * i, centres + 3 * j), c.r);
        }
    }
    // the perpendicular axes give the four centres (+-1, +-1, 0)
    double o[3] = {0, 0, 0}, ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0};
    ma_line lx = {o, ex}, ly = {o, ey};
    const double r = 1, tol = 1e-9;
    bs_short count = 0;
    double centres[12];
    bs_long rc = 0;
    ASSERT_TRUE(MAcct2ln(&rc, &lx, &ly, &r, &tol, &count, centres));
    std::vector<std::pair<double, double>> got;
    for (int i = 0; i < 4; ++i) {
        got.emplace_back(centres[3 * i], centres[3 * i + 1]);
        EXPECT_EQ(centres[3 * i + 2], 0.0);
    }
    // Sorted, so that the check does not depend on the order in which the centres come back.
    std::sort(got.begin(), got.end());
    const std::vector<std::pair<double, double>> expected = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    EXPECT_EQ(got, expected);
}

TEST(MAcct2ln, ParallelLines) {
    VStest_trace_clear();
    // The lines y = 0 and y = 2 are 2 apart, so radius 1 just fits, with its centre on y = 1, and
    // radius 0.5 cannot reach both. The place along the lines is free, which is why y alone is
    // checked. MA_ONE_CENTRE counts as success and leaves no trace.
    double a0[3] = {0, 0, 0}, a1[3] = {1, 0, 0}, b0[3] = {3, 2, 0}, b1[3] = {5, 2, 0};
    ma_line l1 = {a0, a1}, l2 = {b0, b1};
    const double tol = 1e-9, r = 1, half = 0.5;
    bs_short count = 0;
    double centres[12];
    bs_long rc = 0;
    ASSERT_TRUE(MAcct2ln(&rc, &l1, &l2, &r, &tol, &count, centres));
    EXPECT_EQ(rc, MA_ONE_CENTRE);
    ASSERT_EQ(count, 1);
    EXPECT_NEAR(centres[1], 1.0, 1e-15);
    EXPECT_EQ(VStest_trace_count(), 0);
    EXPECT_FALSE(MAcct2ln(&rc, &l1, &l2, &half, &tol, &count, centres));
    EXPECT_EQ(rc, MA_FAILURE);
    EXPECT_FALSE(MAcct2ln(&rc, &l1, &l1, &r, &tol, &count, centres)); // one line: no plane
    EXPECT_EQ(rc, MA_FAILURE);
    EXPECT_EQ(traces(), (std::vector<std::string>{"MAcct2ln", "MAcct2ln"}));
}

ma_ellipse circle(double r, const double *c, const double *frame_cols) {
    ma_ellipse e{};
    e.a = e.b = r;
    for (int k = 0; k < 3; ++k) e.origin[k] = c[k];
    for (int i = 0; i < 16; ++i) e.frame[i] = frame_cols[i];
    return e;
}

TEST(MAltto2cr, TangentsTouchBothCirclesOnTheSameSide) {
    const double id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const double s = std::sqrt(0.5);
    // tilted frame: columns (s, 0, -s), (0, 1, 0), (s, 0, s)
    const double tilt[16] = {s, 0, s, 0, 0, 1, 0, 0, -s, 0, s, 0, 0, 0, 0, 1};
    struct Case {
        const char *what;
        double r1, c1[3], r2, c2[3];
        const double *frame;
    };
    // In the tilted case the second centre is the first plus 4 along the frame's first column and
    // 3 along its second: (1 + 4s, 2 + 3, 3 - 4s). Both circles therefore lie in one plane.
    const Case cases[] = {
        {"equal circles", 1, {0, 0, 0}, 1, {4, 0, 0}, id},
        {"different radii", 1, {0, 0, 0}, 2, {5, 1, 0}, id},
        {"tilted plane", 1.5, {1, 2, 3}, 0.5, {1 + 4 * s, 5, 3 - 4 * s}, tilt},
        {"nearly vertical tangents", 1, {0, 0, 0}, 1.5, {0.001, 4, 0}, id},
        {"vertical tangents", 1, {0, 0, 0}, 1, {0, 4, 0}, id},
        {"point and circle", 0, {0, 0, 0}, 1, {3, 0, 0}, id},
        {"circle and point", 2, {0, 0, 0}, 0, {-1, 5, 0}, id},
    };
    for (const Case &c : cases) {
        const ma_ellipse e1 = circle(c.r1, c.c1, c.frame), e2 = circle(c.r2, c.c2, c.frame);
        double p[4][3];
        // The lines point into p, so the results arrive there: p[0] and p[1] for the first
        // tangent, p[2] and p[3] for the second.
        ma_line l1 = {p[0], p[1]}, l2 = {p[2], p[3]};
        bs_short count = 0;
        bs_long rc = 0;
        ASSERT_TRUE(MAltto2cr(&rc, &e1, &e2, &l1, &l2, &count)) << c.what;
        EXPECT_EQ(rc, MA_SUCCESS) << c.what;
        ASSERT_EQ(count, 2) << c.what;
        double side[2][3];
        for (int i = 0; i < 2; ++i) {
            const double *a = p[2 * i], *b = p[2 * i + 1];
            EXPECT_NEAR(dist_to_line(c.c1, a, b), c.r1, 1e-9) << c.what << i;
            EXPECT_NEAR(dist_to_line(c.c2, a, b), c.r2, 1e-9) << c.what << i;
            // outer tangent: both centres on the same side of the line
            double u[3], w1[3], w2[3], n1[3], n2[3];
            for (int k = 0; k < 3; ++k) {
                u[k] = b[k] - a[k];
                w1[k] = c.c1[k] - a[k];
                w2[k] = c.c2[k] - a[k];
            }
            cross(u, w1, n1);
            cross(u, w2, n2);
            // The centre of a circle of radius 0 lies on the tangent itself, so its cross product
            // is close to zero and has no side to compare.
            if (c.r1 > 0 && c.r2 > 0) {
                EXPECT_GT(dot(n1, n2), 0) << c.what;
            }
            // The sum still has a side when one radius is 0, as the other circle supplies it.
            // Comparing the two sums needs both tangents to run from the first circle to the
            // second; a reversed line would flip the sign.
            for (int k = 0; k < 3; ++k) side[i][k] = n1[k] + n2[k];
        }
        EXPECT_LT(dot(side[0], side[1]), 0) << c.what; // the two tangents: one on each side
    }
}

TEST(MAltto2cr, SpecialCasesAndFailures) {
    const double id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const double o[3] = {0, 0, 0}, far[3] = {4, 0, 0}, above[3] = {4, 0, 0.02};
    double p[4][3];
    ma_line l1 = {p[0], p[1]}, l2 = {p[2], p[3]};
    bs_short count = 0;
    bs_long rc = 0;
    // equal circles: the lines y = 1 and y = -1 from x = 0 to x = 4
    ma_ellipse a = circle(1, o, id), b = circle(1, far, id);
    ASSERT_TRUE(MAltto2cr(&rc, &a, &b, &l1, &l2, &count));
    EXPECT_NEAR(p[0][0], 0, 1e-15);
    EXPECT_NEAR(p[0][1], 1, 1e-15);
    EXPECT_NEAR(p[1][0], 4, 1e-15);
    EXPECT_NEAR(p[1][1], 1, 1e-15);
    EXPECT_NEAR(p[2][1], -1, 1e-15);
    EXPECT_NEAR(p[3][1], -1, 1e-15);
    VStest_trace_clear();
    // Two points have a single line through them, so the call succeeds with MA_LIMITED, a count of
    // 1 and the points themselves as the line's ends.
    ma_ellipse pa = circle(0, o, id), pb = circle(0, far, id);
    ASSERT_TRUE(MAltto2cr(&rc, &pa, &pb, &l1, &l2, &count));
    EXPECT_EQ(rc, MA_LIMITED);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(p[1][0], 4);
    ma_ellipse up = circle(1, above, id);
    EXPECT_FALSE(MAltto2cr(&rc, &a, &up, &l1, &l2, &count));
    EXPECT_EQ(rc, MA_NOT_COPLANAR);
    // A circle of radius 0.2 around the centre of the unit circle lies wholly inside it, so no
    // line touches both, and the count goes back to 0.
    ma_ellipse inner = circle(0.2, o, id);
    EXPECT_FALSE(MAltto2cr(&rc, &a, &inner, &l1, &l2, &count));
    EXPECT_EQ(rc, MA_NO_SOLUTION);
    EXPECT_EQ(count, 0);
    // The two entries come from the circle lifted 0.02 out of the plane and from the nested one;
    // the MA_LIMITED call after the clearing adds none.
    EXPECT_EQ(traces(), (std::vector<std::string>{"MAltto2cr", "MAltto2cr"}));
}

} // namespace
