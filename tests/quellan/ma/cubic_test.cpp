// Cubic spans: derivative against differences, sampling, the point of a span
// at a target against a dense search, support points on the parabola of the
// end points.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "outside/hulvane/hv_cubic.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"

namespace {

double dist(const double *p, const double *q) {
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                     (p[2] - q[2]) * (p[2] - q[2]));
}
// Collects the names recorded since the last VStest_trace_clear, in order, so a test must clear
// the trace before the calls it wants to examine.
std::vector<std::string> traces() {
    std::vector<std::string> out;
    for (bs_long i = 0; i < VStest_trace_count(); ++i) out.push_back(VStest_trace_name(i));
    return out;
}

// Each row of coef is one coordinate with the highest power first: x(t) = 0.5 t^3 - t^2 + 2 t + 1.
const ma_cubic_segment kSeg = {{{0.5, -1, 2, 1}, {-0.25, 0.75, 0, -2}, {1, 0, -1, 3}}};

TEST(MAcsdeval, ValueAndDerivative) {
    bs_long rc = 0;
    double p[3], d[3];
    const double zero = 0;
    ASSERT_TRUE(MAcsdeval(&rc, &kSeg, &zero, p));
    ASSERT_TRUE(MAcs1derivative(&rc, &kSeg, &zero, d));
    // At t = 0 the value is the constant coefficient and the derivative the linear one, so both
    // are compared exactly, without a tolerance.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(p[k], kSeg.coef[k][3]);
        EXPECT_EQ(d[k], kSeg.coef[k][2]);
    }
    // Parameters below 0 and above 1 belong to the check: the evaluators must follow the
    // polynomial wherever t lies, without clamping.
    for (double t : {-1.0, 0.3, 1.7, 4.0}) {
        const double h = 1e-5, tp = t + h, tm = t - h;
        double a[3], b[3];
        MAcsdeval(&rc, &kSeg, &tp, a);
        MAcsdeval(&rc, &kSeg, &tm, b);
        MAcs1derivative(&rc, &kSeg, &t, d);
        // The central difference is off by about h^2 / 6 times the third derivative, here 5e-11
        // for x, plus rounding magnified by 1 / h; the bound grows with t because the values do.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(d[k], (a[k] - b[k]) / (2 * h), 1e-8 * (1 + t * t));
        MAcsdeval(&rc, &kSeg, &t, p);
        EXPECT_NEAR(p[0], ((0.5 * t - 1) * t + 2) * t + 1, 1e-14);
    }
}

TEST(MAcspyeval, SamplesFromT0ToT1) {
    struct Case {
        bs_long count;
        double t0, t1;
    };
    // With a count of 1 the single sample sits at t0 and t1 = 9 has no effect. The last case runs
    // backwards: 2, 1.25, 0.5, -0.25, -1.
    const Case cases[] = {{2, 0.5, 2.0}, {11, 0, 1}, {1, 0.25, 9.0}, {5, 2.0, -1.0}};
    for (const Case &c : cases) {
        std::vector<double> pts(3 * c.count);
        // The caller supplies the buffer, three doubles per sample, and the call sets the count,
        // which starts at 0 here so that the check below proves it was written.
        ma_polyline py = {0, pts.data()};
        bs_long rc = 0;
        ASSERT_TRUE(MAcspyeval(&rc, &kSeg, &c.t0, &c.t1, &py, &c.count));
        ASSERT_EQ(py.count, c.count);
        for (bs_long i = 0; i < c.count; ++i) {
            // The single-sample case is split off because count - 1 would be a zero divisor.
            const double t = c.count > 1 ? c.t0 + (c.t1 - c.t0) * i / (c.count - 1) : c.t0;
            double p[3];
            MAcsdeval(&rc, &kSeg, &t, p);
            EXPECT_NEAR(dist(p, &pts[3 * i]), 0, 1e-12);
        }
    }
    VStest_trace_clear();
    double pt[3];
    ma_polyline py = {0, pt};
    const bs_long zero = 0;
    const double t0 = 0, t1 = 1;
    bs_long rc = 0;
    EXPECT_FALSE(MAcspyeval(&rc, &kSeg, &t0, &t1, &py, &zero));
    EXPECT_EQ(rc, MA_OUT_OF_RANGE);
    // Expected trace names are the first nine characters of the routine's name, hence the missing
    // last letter.
    EXPECT_EQ(traces(), std::vector<std::string>{"MAcspyeva"});
}

// A span of the local spline through points of a helix.
struct HelixSpan {
    ma_cubic_segment seg;
    double length;
    // Takes six helix points 0.4 rad apart and builds the middle span. MAcsgenhist has to run
    // first, since MAcspoly reads the s0 and s1 it fills; pts + 6 is the third point, where the
    // span starts.
    HelixSpan() {
        double pts[18];
        for (int i = 0; i < 6; ++i) {
            const double w = 0.4 * i;
            pts[3 * i] = 2 * std::cos(w);
            pts[3 * i + 1] = 2 * std::sin(w);
            pts[3 * i + 2] = 0.3 * w;
        }
        double s0[5], s1[9], s2[18];
        bs_long rc = 0;
        MAcsgenhist(&rc, pts, s0, s1, s2);
        MAcspoly(&rc, pts + 6, s0, s1, &seg);
        // The third entry of s0 serves as the upper end of the span's parameter range, which
        // starts at 0.
        length = s0[2];
    }
    // Tries 20001 evenly spaced parameters and keeps the first of equally near ones. Its answer is
    // a grid value, so comparisons with it must allow for a step of length / 20000.
    double dense_closest(const double *g) const {
        double best = 0, best_d = 1e300;
        bs_long rc = 0;
        for (int i = 0; i <= 20000; ++i) {
            const double t = length * i / 20000, *tp = &t;
            double p[3];
            MAcsdeval(&rc, &seg, tp, p);
            const double d = dist(p, g);
            if (d < best_d) {
                best_d = d;
                best = t;
            }
        }
        return best;
    }
};

TEST(MAcsdfind, AgreesWithADenseSearch) {
    const HelixSpan h;
    const double tol = 1e-5;
    for (double frac : {0.0, 0.1, 0.5, 0.77, 1.0}) {
        // The start value varies independently of the target, so the search has to arrive from
        // either end of the span as well as from its middle.
        for (double start_frac : {0.0, 0.5, 1.0}) {
            const double ts = frac * h.length, t_start = start_frac * h.length;
            double g[3];
            bs_long rc = 0;
            MAcsdeval(&rc, &h.seg, &ts, g);
            // Starting t at -1 puts it outside the span, so a call that reported success without
            // setting t would fail the range checks.
            double t = -1, p[3];
            ASSERT_TRUE(MAcsdfind(&rc, &h.length, &h.seg, g, &tol, &t_start, &t, p))
                << frac << " from " << start_frac;
            EXPECT_EQ(rc, MA_SUCCESS);
            // The allowance of 2e-4 of the length is four steps of the dense search.
            EXPECT_NEAR(t, h.dense_closest(g), 2e-4 * h.length);
            EXPECT_LE(dist(p, g), tol);
            EXPECT_GE(t, 0.0);
            EXPECT_LE(t, h.length);
        }
    }
}

TEST(MAcsdfind, TargetsOffTheSpanOrBeyondItsEnd) {
    const HelixSpan h;
    VStest_trace_clear();
    // A tolerance of 10 accepts a foot far from the target, which lets the clamped parameter be
    // checked separately from the distance test.
    const double mid = 0.5 * h.length, small = 1e-3, big = 10;
    double g[3], t = 0, p[3];
    bs_long rc = 0;
    MAcsdeval(&rc, &h.seg, &mid, g);
    // The helix rises 0.3 for 2 units of horizontal travel, so lifting by 0.05 still leaves a
    // distance of about 0.049 to the curve.
    g[2] += 0.05; // off the curve by far more than tol
    EXPECT_FALSE(MAcsdfind(&rc, &h.length, &h.seg, g, &small, &mid, &t, p));
    EXPECT_EQ(rc, MA_FAILURE);
    // beyond the end, on the span's own continuation: clamped to t_max
    const double beyond = 1.3 * h.length;
    MAcsdeval(&rc, &h.seg, &beyond, g);
    ASSERT_TRUE(MAcsdfind(&rc, &h.length, &h.seg, g, &big, &mid, &t, p));
    EXPECT_EQ(t, h.length);
    // Same target, but the clamped end is now much farther away than 1e-3, so clamping alone does
    // not make the call succeed.
    EXPECT_FALSE(MAcsdfind(&rc, &h.length, &h.seg, g, &small, &mid, &t, p));
    // Two names for three searches: the successful one with the wide tolerance leaves no trace.
    EXPECT_EQ(traces(), (std::vector<std::string>{"MAcsdfind", "MAcsdfind"}));
}

// Rigid motion: rotation about (1, 2, 2) / 3 by 0.7 rad, then a shift.
void move(const double *p, double *q) {
    const double ax[3] = {1.0 / 3, 2.0 / 3, 2.0 / 3}, c = std::cos(0.7), s = std::sin(0.7);
    const double d = ax[0] * p[0] + ax[1] * p[1] + ax[2] * p[2];
    const double x[3] = {ax[1] * p[2] - ax[2] * p[1], ax[2] * p[0] - ax[0] * p[2],
                         ax[0] * p[1] - ax[1] * p[0]};
    const double shift[3] = {5, -1, 2};
    for (int k = 0; k < 3; ++k) q[k] = p[k] * c + x[k] * s + ax[k] * d * (1 - c) + shift[k];
}

struct Ends {
    bs_long rc = 0;
    bs_short ok = 0;
    // Room for four points. Selector 0 fills two for the start (outer, inner), 1 fills two for the
    // end (inner, outer), and 2 fills the start pair followed by the end pair.
    double support[12];
};

// Takes flat x, y, z triples in the list's own frame, so the size of local must be a multiple of
// three.
Ends end_points(std::vector<double> local, bs_short which, bool moved = true) {
    std::vector<double> pts(local.size());
    for (size_t i = 0; i < local.size(); i += 3) {
        if (moved)
            move(&local[i], &pts[i]);
        else
            for (int k = 0; k < 3; ++k) pts[i + k] = local[i + k];
    }
    Ends e;
    ma_polyline py = {static_cast<bs_long>(pts.size() / 3), pts.data()};
    e.ok = MAcsendpts(&e.rc, &py, &which, e.support);
    return e;
}

// Expected points are written in the list's frame and moved here in the same way as the input,
// which keeps them readable as plain planar coordinates.
void expect_at(const double *got, std::vector<double> local, const char *what) {
    double q[3];
    move(local.data(), q);
    EXPECT_NEAR(dist(got, q), 0, 1e-12) << what;
}

TEST(MAcsendpts, SupportPointsOnTheParabolaOfTheEnd) {
    // (0,0), (1,0), (2,1) lie on y = (x^2 - x) / 2: beyond the start at
    // x = -1 and x = -2 it gives 1 and 3
    const std::vector<double> list = {0, 0, 0, 1, 0, 0, 2, 1, 0, 3, 3, 0, 4, 6, 0, 6, 6, 0};
    Ends e = end_points(list, 0);
    ASSERT_TRUE(e.ok);
    expect_at(e.support, {-2, 3, 0}, "start outer");
    expect_at(e.support + 3, {-1, 1, 0}, "start inner");
    // a repeated first point changes nothing
    std::vector<double> dup = list;
    // The repeated point makes the first chord zero length and gives no direction; it has to be
    // skipped for the parabola to use the same three distinct points.
    dup.insert(dup.begin(), {0, 0, 0});
    e = end_points(dup, 0);
    ASSERT_TRUE(e.ok);
    expect_at(e.support + 3, {-1, 1, 0}, "start inner after duplicate");
    // the end: (6,6), (4,6), (3,3) with local x towards (4,6): the parabola
    // in that frame continues beyond (6, 6) at one and two spacings
    e = end_points(list, 2);
    ASSERT_TRUE(e.ok);
    expect_at(e.support + 3, {-1, 1, 0}, "both: start inner");
    // end side: x axis (-1, 0) towards (4, 6), y axis (0, -1) (the third
    // point (3, 3) at positive y): local (0,0), (2,0), (3,3) lie on
    // y = x^2 - 2x; X1 = -1 gives 3, X2 = -2 gives 8; back in the list's
    // frame (6,6) - X (1,0) - Y (0,1): (7, 3) and (8, -2)
    expect_at(e.support + 6, {7, 3, 0}, "end inner");
    // The local x values step by 1, which is the local x distance from (2, 0) to (3, 3), not by
    // the first chord's length of 2.
    expect_at(e.support + 9, {8, -2, 0}, "end outer");
    e = end_points(list, 1);
    ASSERT_TRUE(e.ok);
    // With the start left out, the end pair moves to the front of the array.
    expect_at(e.support, {7, 3, 0}, "end only inner");
    expect_at(e.support + 3, {8, -2, 0}, "end only outer");
}

TEST(MAcsendpts, StraightAndFoldingEndsAndTooFewPoints) {
    // collinear, evenly spaced: the spacing continues
    Ends e = end_points({0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}, 0);
    // Collinear points fix no plane, so the third point cannot supply a y axis and the result must
    // come from the line alone.
    ASSERT_TRUE(e.ok);
    expect_at(e.support + 3, {-1, -1, -1}, "line inner");
    expect_at(e.support, {-2, -2, -2}, "line outer");
    // folding back: straight extension along the first chord
    e = end_points({0, 0, 0, 1, 0, 0, 0.5, 1, 0, 0, 2, 0}, 0);
    // In the frame of the first chord the third point has x = 0.5, less than the second point's 1.
    // The extension then steps by the chord length of 1.
    ASSERT_TRUE(e.ok);
    expect_at(e.support + 3, {-1, 0, 0}, "fold inner");
    expect_at(e.support, {-2, 0, 0}, "fold outer");
    VStest_trace_clear();
    e = end_points({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 2);
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.rc, MA_NO_SOLUTION);
    // Four points but just two distinct ones, too few for a parabola.
    e = end_points({0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0}, 0);
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.rc, MA_NO_SOLUTION);
    EXPECT_EQ(traces(), (std::vector<std::string>{"MAcsendpt", "MAcsendpt"}));
}

} // namespace
