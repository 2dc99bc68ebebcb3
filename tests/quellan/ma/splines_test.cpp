// Tessellation of local cubic splines and projection of points onto them,
// against a dense search on a finely sampled copy of the same spline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"

namespace {

using Pts = std::vector<double>;

// n points on a helix of radius 5 (0.4 rad apart, rising 0.3 per rad).
Pts helix(int n) {
    Pts p;
    for (int i = 0; i < n; ++i) {
        const double w = 0.4 * i;
        p.insert(p.end(), {5 * std::cos(w), 5 * std::sin(w), 0.3 * w});
    }
    return p;
}

// A wavy planar curve with uneven spacing.
Pts wave(int n) {
    Pts p;
    double x = 0;
    for (int i = 0; i < n; ++i) {
        x += 0.5 + 0.3 * std::sin(1.7 * i);
        p.insert(p.end(), {x, std::sin(x), 0});
    }
    return p;
}

double dist(const double *p, const double *q) {
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                     (p[2] - q[2]) * (p[2] - q[2]));
}

// The spline sampled with n points per span.
Pts tessellate(Pts &pts, bs_long n) {
    const ma_polyline spline = {static_cast<bs_long>(pts.size() / 3), pts.data()};
    Pts out(3 * ((spline.count - 5) * n + 1), NAN);
    ma_polyline poly = {0, out.data()};
    bs_long rc = 0;
    EXPECT_TRUE(MApyfrcs(&rc, &spline, &n, &poly));
    out.resize(3 * poly.count);
    return out;
}

// Distance from p to a dense polyline.
double dense_distance(const double *p, const Pts &poly) {
    double best = 1e300;
    for (size_t i = 0; i + 5 < poly.size(); i += 3) {
        const double *a = poly.data() + i, *b = a + 3;
        double u[3], w[3];
        for (int k = 0; k < 3; ++k) {
            u[k] = b[k] - a[k];
            w[k] = p[k] - a[k];
        }
        const double uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
        double t = uu > 0 ? (w[0] * u[0] + w[1] * u[1] + w[2] * u[2]) / uu : 0;
        t = std::fmax(0.0, std::fmin(1.0, t));
        const double f[3] = {a[0] + t * u[0], a[1] + t * u[1], a[2] + t * u[2]};
        best = std::fmin(best, dist(p, f));
    }
    return best;
}

TEST(MApyfrcs, PointCountsAndThePointsTheSplinePasses) {
    struct Case {
        int N;
        bs_long n;
        bs_long count;
    };
    const Case cases[] = {{6, 5, 5}, {10, 5, 21}, {10, 2, 6}, {40, 9, 281}};
    for (const Case &c : cases) {
        Pts pts = helix(c.N);
        const Pts out = tessellate(pts, c.n);
        ASSERT_EQ(static_cast<bs_long>(out.size() / 3), c.count) << c.N;
        // every (n - 1)-th point is a data point 2 .. N - 3
        for (int k = 0; k <= c.N - 6; ++k)
            EXPECT_LT(dist(out.data() + 3 * k * (c.n - 1), pts.data() + 3 * (k + 2)), 1e-12)
                << c.N << " " << k;
    }
    Pts five = helix(5);
    const ma_polyline few = {5, five.data()};
    Pts out(30);
    ma_polyline poly = {0, out.data()};
    bs_long rc = 0;
    const bs_long n = 5;
    VStest_trace_clear();
    EXPECT_FALSE(MApyfrcs(&rc, &few, &n, &poly));
    EXPECT_EQ(rc, MA_COLLINEAR);
    ASSERT_EQ(VStest_trace_count(), 1);
    EXPECT_STREQ(VStest_trace_name(0), "MApyfrcs");
}

TEST(MAptcsroots, FeetOnStraightAndCurvedSpans) {
    // C(t) = (t, 0, 0): the foot of (0.3, 1, 0) is t = 0.3
    ma_cubic_segment line = {{{0, 0, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}};
    const double tol[2] = {1e-10, 1e-12};
    bs_long rc = 0;
    bs_short use = 0, count = -1;
    double roots[5] = {0, 0, 0, 0, 0};
    const double p[3] = {0.3, 1, 0};
    ASSERT_TRUE(MAptcsroots(&rc, p, &line, tol, &use, roots, &count));
    ASSERT_EQ(count, 1);
    EXPECT_NEAR(roots[0], 0.3, 1e-9);
    // the parabola (t, t^2): the normal from (0, 2) meets it at t = 0 and
    // t = +-sqrt(3 / 2)
    ma_cubic_segment parabola = {{{0, 0, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}}};
    const double q[3] = {0, 2, 0};
    ASSERT_TRUE(MAptcsroots(&rc, q, &parabola, tol, &use, roots, &count));
    ASSERT_EQ(count, 3);
    std::vector<double> r(roots, roots + 3);
    std::sort(r.begin(), r.end());
    EXPECT_NEAR(r[0], -std::sqrt(1.5), 1e-8);
    EXPECT_NEAR(r[1], 0.0, 1e-8);
    EXPECT_NEAR(r[2], std::sqrt(1.5), 1e-8);
}

TEST(MAptcsproj, ProjectionsAgreeWithADenseSearch) {
    struct Case {
        const char *what;
        Pts pts;
    };
    const std::vector<Case> lists = {{"helix of 20 points", helix(20)},
                                     {"wave of 30 points", wave(30)},
                                     {"helix of 103 points (two windows)", helix(103)},
                                     {"wave of 300 points (four windows)", wave(300)}};
    for (const Case &c : lists) {
        Pts pts = c.pts;
        const Pts dense = tessellate(pts, 400);
        const ma_polyline spline = {static_cast<bs_long>(pts.size() / 3), pts.data()};
        const bs_long N = spline.count;
        // points off the spline near several of its data points, and beyond
        // its ends
        std::vector<std::vector<double>> probes;
        for (int k : {3, 7, static_cast<int>(N / 2), static_cast<int>(N - 4)}) {
            const double *a = pts.data() + 3 * k;
            probes.push_back({a[0] + 0.3, a[1] - 0.4, a[2] + 0.2});
            probes.push_back({a[0] * 0.9, a[1] * 0.9, a[2]});
        }
        for (const auto &pr : probes) {
            bs_long rc = 0, span = 0;
            double proj[3], t = -1;
            const double tol = 1e-6;
            ASSERT_TRUE(MAptcsproj(&rc, pr.data(), &spline, &tol, proj, &t, &span)) << c.what;
            EXPECT_GE(span, 1);
            EXPECT_LE(span, N - 5);
            // the quintic gives the exact foot; the fallback towards the
            // coarse foot (MA_LIMITED, when the foot lies just across a joint
            // from the coarse one) stays on the coarse span
            const double err = rc == MA_SUCCESS ? 2e-6 : 1e-4; // 2e-6: the chords of the dense copy
            EXPECT_TRUE(rc == MA_SUCCESS || rc == MA_LIMITED) << c.what;
            EXPECT_NEAR(dist(pr.data(), proj), dense_distance(pr.data(), dense), err) << c.what;
            // the projection lies on the spline
            EXPECT_LT(dense_distance(proj, dense), 1e-4) << c.what;
            double d2 = -1;
            ASSERT_TRUE(MAptcs2dis(&rc, pr.data(), &spline, &tol, &d2));
            EXPECT_NEAR(d2, dist(pr.data(), proj) * dist(pr.data(), proj), 1e-9);
        }
        // a point of the spline itself: squared distance 0
        const double *on = dense.data() + 3 * 1234;
        bs_long rc = 0;
        double d2 = -1;
        const double tol = 1e-6;
        ASSERT_TRUE(MAptcs2dis(&rc, on, &spline, &tol, &d2));
        EXPECT_LT(d2, 1e-12);
    }
}

TEST(MAptcsproj, TooFewPointsFail) {
    Pts pts = helix(5);
    const ma_polyline spline = {5, pts.data()};
    bs_long rc = 0, span = 0;
    double proj[3], t = 0, d2 = 0;
    const double p[3] = {0, 0, 0}, tol = 1e-6;
    VStest_trace_clear();
    EXPECT_FALSE(MAptcsproj(&rc, p, &spline, &tol, proj, &t, &span));
    EXPECT_EQ(rc, MA_OUT_OF_RANGE);
    EXPECT_FALSE(MAptcs2dis(&rc, p, &spline, &tol, &d2));
    EXPECT_EQ(rc, MA_FAILURE);
}

TEST(MAuvctncs, TangentAndTangentLineAtTheProjection) {
    Pts pts = wave(30);
    const Pts dense = tessellate(pts, 400);
    const ma_polyline spline = {30, pts.data()};
    for (int k : {4, 12, 20}) {
        const double *a = pts.data() + 3 * k;
        const double p[3] = {a[0] + 0.05, a[1] + 0.5, 0.2};
        bs_long rc = 0;
        double tan[3];
        ASSERT_TRUE(MAuvctncs(&rc, &spline, p, tan));
        EXPECT_NEAR(std::sqrt(tan[0] * tan[0] + tan[1] * tan[1] + tan[2] * tan[2]), 1.0, 1e-12);
        // the direction to the point is perpendicular to the tangent at the
        // projection
        bs_long span = 0;
        double proj[3], t = 0;
        const double tol = 1e-5;
        ASSERT_TRUE(MAptcsproj(&rc, p, &spline, &tol, proj, &t, &span));
        const double d[3] = {p[0] - proj[0], p[1] - proj[1], p[2] - proj[2]};
        EXPECT_NEAR((d[0] * tan[0] + d[1] * tan[1] + d[2] * tan[2]) / dist(p, proj), 0.0, 1e-6);
        // the line runs from the point along the tangent
        double q0[3], q1[3];
        ma_line line = {q0, q1};
        ASSERT_TRUE(MAltfrcs(&rc, &spline, p, &line));
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(q0[c], p[c]);
            EXPECT_NEAR(q1[c] - q0[c], tan[c], 1e-12);
        }
    }
    // a straight list: the tangent is its direction
    Pts straight;
    for (int i = 0; i < 8; ++i)
        straight.insert(straight.end(), {1.0 + 2 * i, 2.0 + i, 3.0 - 2 * i});
    const ma_polyline sl = {8, straight.data()};
    const double p[3] = {5, 9, 0};
    bs_long rc = 0;
    double tan[3];
    ASSERT_TRUE(MAuvctncs(&rc, &sl, p, tan));
    EXPECT_NEAR(tan[0], 2.0 / 3, 1e-9);
    EXPECT_NEAR(tan[1], 1.0 / 3, 1e-9);
    EXPECT_NEAR(tan[2], -2.0 / 3, 1e-9);
    // no projection: both levels fail and trace
    Pts five = helix(5);
    const ma_polyline few = {5, five.data()};
    double q0[3], q1[3];
    ma_line line = {q0, q1};
    VStest_trace_clear();
    EXPECT_FALSE(MAltfrcs(&rc, &few, p, &line));
    EXPECT_EQ(rc, MA_FAILURE);
    ASSERT_EQ(VStest_trace_count(), 3);
    EXPECT_STREQ(VStest_trace_name(0), "MAptcspro");
    EXPECT_STREQ(VStest_trace_name(1), "MAuvctncs");
    EXPECT_STREQ(VStest_trace_name(2), "MAltfrcs");
}

} // namespace
