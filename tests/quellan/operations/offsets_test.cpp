// Offsets of plane curves in space: concentric circles in tilted planes,
// side reporting, loop removal of an inward offset, variable distances and
// the turned end legs.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"
#include "tests/support/op_fixtures.hpp"

namespace {

using opfix::at;
using opfix::Curve;

// Circle of radius r about centre in the plane with unit normal n.
Curve tilted_circle(const double *centre, double r, const double *n) {
    // Builds the circle as a rational curve of order 3 with 7 poles, allocated here and filled by
    // BSprepcircp from the centre, a start point and the normal.
    bs_long rc = RC_OK;
    bspline_curve *c = nullptr;
    BSalloccv(3, 7, 1, 0, &c, &rc);
    // A start point in the plane: r along n x (1, 0, 0) (or x (0, 1, 0)).
    double a[3] = {n[1] * 0 - n[2] * 0, n[2] * 1 - n[0] * 0, n[0] * 0 - n[1] * 1};
    // The length of n x (1, 0, 0) is the sine of the angle between n and the x axis. Below 0.1 the
    // direction is poorly defined, so n x (0, 1, 0) replaces it. For n = (0, 0, 1) the first
    // choice gives (0, 1, 0), and the start point lies r along y from the centre.
    if (std::hypot(a[0], a[1], a[2]) < 0.1) a[0] = -n[2], a[1] = 0, a[2] = n[0];
    const double l = std::hypot(a[0], a[1], a[2]);
    const double start[3] = {centre[0] + r * a[0] / l, centre[1] + r * a[1] / l,
                             centre[2] + r * a[2] / l};
    BSprepcircp(&rc, centre, start, n, c, nullptr, nullptr);
    c->planar = 1;
    c->phy_closed = 1;
    return Curve(c);
}

// Samples 41 parameters and tests both the distance to the centre and the height over the plane.
// Distance alone would accept any curve on the sphere of radius r. It does not test that the curve
// runs the whole way round.
void expect_circle(const bspline_curve *c, const double *centre, double r, const double *n) {
    // The valid parameter range of a B-spline runs from knot order - 1 to knot num_poles;
    // evaluating between these ends works for any knot scaling.
    const double lo = c->knots[c->order - 1], hi = c->knots[c->num_poles];
    for (int i = 0; i <= 40; ++i) {
        const auto x = at(c, lo + (hi - lo) * i / 40);
        const double d[3] = {x[0] - centre[0], x[1] - centre[1], x[2] - centre[2]};
        EXPECT_NEAR(std::hypot(d[0], d[1], d[2]), r, 1e-9);
        EXPECT_NEAR(d[0] * n[0] + d[1] * n[1] + d[2] * n[2], 0, 1e-9);
    }
}

// Collects the curves an offset call returns and frees them on scope exit, also when an ASSERT
// leaves the test early. The 8 entries match the 8 passed to the calls, and they start null so
// that unfilled slots can be told apart.
struct Results {
    bspline_curve *r[8] = {};
    ~Results() {
        bs_long rc = RC_OK;
        for (auto *c : r) BSfreecv(&rc, c);
    }
};

TEST(Cvoff3dwl, ClosedCircleInATiltedPlaneGoesOutward) {
    const double s = 1 / std::sqrt(3.0);
    const double n[3] = {s, s, s}, centre[3] = {1, 2, 3};
    for (bs_short loop_mode : {0, 1}) {
        Curve c = tilted_circle(centre, 2.0, n);
        double normal[3], frame[9];
        bs_long side = 0, count = -1, rc = RC_OK;
        Results res;
        BScvoff3dwl(c.cv, 0.5, 0, 0, 0, 0, 0, 0, loop_mode, 1, 0, normal, 0, &side, frame, res.r,
                    &count, 8, &rc);
        ASSERT_EQ(rc, RC_OK);
        // With loop mode 0 the count is 0 although r[0] holds the offset, so the curve must be
        // looked for in r[0] and not through the count.
        EXPECT_EQ(count, loop_mode ? 1 : 0);
        ASSERT_NE(res.r[0], nullptr);
        // No normal was given, so the call finds one itself; either sign is accepted, hence the
        // absolute value.
        EXPECT_NEAR(std::fabs(normal[0] * n[0] + normal[1] * n[1] + normal[2] * n[2]), 1, 1e-12);
        // The side starts at 0 and the outward one is expected: 2.0 + 0.5 = 2.5.
        expect_circle(res.r[0], centre, 2.5, n);
        EXPECT_EQ(res.r[0]->planar, 1);
        EXPECT_EQ(res.r[1], nullptr);
    }
    // Checked after the loop, when the curves and results of both passes have been destroyed.
    EXPECT_EQ(VStest_live_scratch(), 0);
}

TEST(Cvoff3dwl, GivenNormalAndSideAndTheSideFlagEntry) {
    const double n[3] = {0, 0, 1}, centre[3] = {0, 0, 5};
    const struct {
        bs_short side_flag;
        double radius;
    } cases[] = {{1, 1.5}, {0, 2.5}}; // counterclockwise: +1 is inward
    // Distance 0.5 on a circle of radius 2.0 gives 1.5 for flag 1 and 2.5 for flag 0. The flag is
    // copied into a local because the call takes its address.
    for (auto k : cases) {
        Curve c = tilted_circle(centre, 2.0, n);
        double normal[3] = {0, 0, 1};
        bs_short side_flag = k.side_flag;
        bs_long count = -1, rc = RC_OK;
        Results res;
        BScvoffdwl(c.cv, 0.5, 0, 0, 0, 0, 0, 0, 1, 0, 0, &side_flag, normal, 1, res.r, &count, 8,
                   &rc);
        ASSERT_EQ(rc, RC_OK);
        expect_circle(res.r[0], centre, k.radius, n);
    }
    // Without a normal the side is chosen (outward) and reported: 0 for -1.
    Curve c = tilted_circle(centre, 2.0, n);
    double normal[3];
    // 7 is neither of the two flag values, so finding 0 afterwards shows that the call wrote it.
    bs_short side_flag = 7;
    bs_long count = -1, rc = RC_OK;
    Results res;
    // The first of the three flags after the six zeros is 0 here and 1 in the loop above, where
    // the normal is an input. That is why normal can stay uninitialised.
    BScvoffdwl(c.cv, 0.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, &side_flag, normal, 1, res.r, &count, 8, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(side_flag, 0);
    expect_circle(res.r[0], centre, 2.5, n);
}

TEST(Cvoff3dwl, LinesAndRefusals) {
    { // A line (planar field not set) passes the plane requirement; its
        // two-pole offset has planar 0.
        Curve l = opfix::line({0, 0, 0}, {4, 0, 0});
        // A line fixes no plane of its own, so the normal is passed in. Side 1 lies along normal x
        // tangent: (0, 0, 1) x (1, 0, 0) = (0, 1, 0), which puts the offset at y = +1.
        double normal[3] = {0, 0, 1}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        bs_long side = 1, count = -1, rc = RC_OK;
        Results res;
        BScvoff3dwl(l.cv, 1.0, 0, 0, 0, 0, 0, 0, 0, 1, 0, normal, 1, &side, frame, res.r, &count, 8,
                    &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(res.r[0]->num_poles, 2);
        EXPECT_EQ(res.r[0]->planar, 0);
        EXPECT_NEAR(at(res.r[0], 0.5)[1], 1.0, 1e-12);
    }
    const struct {
        std::vector<double> poles;
        bs_short plane_flag, normal_given;
    } cases[] = {
        {{0, 0, 0, 1, 1, 0, 2, 0, 1, 3, 1, 0}, 1, 1}, // not planar, not a line
        {{0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 0}, 0, 0}, // no plane flag, no normal
    };
    for (const auto &k : cases) {
        Curve c(4, k.poles, {0, 0, 0, 0, 1, 1, 1, 1});
        double normal[3] = {0, 0, 1}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        bs_long side = 1, count = -1, rc = RC_OK;
        Results res;
        // Clearing the trace ties the last recorded name to this call; the check expects the entry
        // point itself to be recorded last.
        VStest_trace_clear();
        BScvoff3dwl(c.cv, 1.0, 0, 0, 0, 0, 0, 0, 0, k.plane_flag, 0, normal, k.normal_given, &side,
                    frame, res.r, &count, 8, &rc);
        EXPECT_EQ(rc, RC_INVALID);
        EXPECT_EQ(res.r[0], nullptr);
        // Must be an ASSERT, since the next line indexes the trace with count - 1.
        ASSERT_GE(VStest_trace_count(), 1);
        EXPECT_STREQ(VStest_trace_name(VStest_trace_count() - 1), "BScvoff3dwl");
    }
}

TEST(Cvoff3dwl, InwardOffsetOfASquareLosesItsCornerLoops) {
    // The square (0,0) (4,0) (4,4) (0,4), counterclockwise: offset inward by
    // 1 and loops removed leaves the square (1,1) (3,1) (3,3) (1,3).
    Curve sq(2, {0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0, 0, 0, 0}, {0, 0, 1, 2, 3, 4, 4});
    sq->planar = 1;
    sq->phy_closed = 1;
    double normal[3] = {0, 0, 1}, frame[9];
    bs_long side = 1, count = -1, rc = RC_OK;
    bs_short side_flag = 1;
    Results res;
    (void)frame, (void)side;
    // The last of the three flags before side_flag is 1 here and asks for the loops to be removed.
    BScvoffdwl(sq.cv, 1.0, 0, 0, 0, 0, 0, 0, 1, 0, 1, &side_flag, normal, 1, res.r, &count, 8, &rc);
    ASSERT_EQ(rc, RC_OK);
    // The square may come back in one piece or several, so the checks below run over all pieces
    // and do not depend on how it is split.
    ASSERT_GE(count, 1);
    double length = 0;
    for (bs_long i = 0; i < count; ++i) {
        const bspline_curve *c = res.r[i];
        const double lo = c->knots[c->order - 1], hi = c->knots[c->num_poles];
        auto prev = at(c, lo);
        for (int j = 0; j <= 400; ++j) {
            const auto x = at(c, lo + (hi - lo) * j / 400);
            // On the inner square's boundary.
            const double dx = std::fabs(x[0] - 2), dy = std::fabs(x[1] - 2);
            // max(|x - 2|, |y - 2|) = 1 describes the boundary of the square of half side 1 about
            // (2, 2). A leftover corner loop would leave that boundary.
            EXPECT_NEAR(std::max(dx, dy), 1.0, 1e-6) << i << " " << j;
            // Sums the chords over all pieces; the first sample adds 0 because prev starts there.
            // The total must be 4 sides of 2, so a missing side or one covered twice shows up,
            // which the boundary test alone would miss.
            length += opfix::dist(x, prev);
            prev = x;
        }
    }
    EXPECT_NEAR(length, 8.0, 1e-4);
}

TEST(Cvoffset, ConstantDistanceOfAPlanarCurve) {
    // A planar cubic in the XY plane, offset by 0.25 to both sides.
    Curve c(4, {0, 0, 0, 1, 2, 0, 3, 2, 0, 4, 0, 0}, {0, 0, 0, 0, 1, 1, 1, 1});
    // The side goes in as 1 or 0 and is reported back as 1 or -1.
    for (bs_long side : {1, 0}) {
        double d = 0.25, normal[3];
        bs_long flag = 0, out_side = 0, rc = RC_OK;
        bspline_curve *o = nullptr;
        ASSERT_EQ(BScvoffset(&rc, c.cv, &d, 0, &side, &flag, &o, normal, &out_side), TRUE);
        Curve keep(o);
        EXPECT_EQ(out_side, side == 1 ? 1 : -1);
        for (int i = 0; i <= 20; ++i) {
            // Measures from the offset back to the nearest point of the input. This equals the
            // offset distance only while the distance stays below the radius of curvature, about
            // 1.69 at the middle of this cubic against 0.25. It is the same on both sides, so
            // out_side alone tells them apart.
            const auto x = at(o, i / 20.0);
            double t, foot[3], dist;
            BSmdstptcv(c.cv, x.data(), &t, foot, &dist, &rc);
            EXPECT_NEAR(dist, 0.25, 1e-6);
        }
    }
    double d = 1;
    bs_long side = 1, flag = 0, out_side;
    bs_long rc = RC_OK;
    bspline_curve *o = nullptr;
    double normal[3];
    VStest_trace_clear();
    // A null curve must give FALSE, an error status and a trace entry under the function's own
    // name.
    EXPECT_EQ(BScvoffset(&rc, nullptr, &d, 0, &side, &flag, &o, normal, &out_side), FALSE);
    EXPECT_NE(rc, RC_OK);
    EXPECT_STREQ(VStest_trace_name(VStest_trace_count() - 1), "BScvoffset");
}

TEST(Varcvoff, EndLegsTurnedToTheInputDirections) {
    // An arc-like cubic offset by a distance growing from 0.2 to 0.6.
    Curve c(4, {0, 0, 0, 1, 2, 0, 3, 2, 0, 4, 0, 0}, {0, 0, 0, 0, 1, 1, 1, 1});
    const bs_long m = 2, side = 1;
    const double dists[2] = {0.2, 0.6};
    bspline_curve *plain = nullptr, *turned = nullptr;
    bs_long rc = RC_OK;
    // Both calls get identical arguments; the plain result serves as the reference for the leg
    // lengths of the turned one.
    BSvrcvoffnt(c.cv, &m, nullptr, dists, nullptr, &side, nullptr, nullptr, nullptr, nullptr,
                nullptr, nullptr, nullptr, nullptr, nullptr, &plain, &rc);
    ASSERT_EQ(rc, RC_OK);
    BSvarcvoff(c.cv, &m, nullptr, dists, nullptr, &side, nullptr, nullptr, nullptr, nullptr,
               nullptr, nullptr, nullptr, nullptr, nullptr, &turned, &rc);
    ASSERT_EQ(rc, RC_OK);
    Curve kp(plain), kt(turned);
    const bs_long n = turned->num_poles;
    // At least four poles keep the start leg (poles 0 and 1) and the end leg (poles n - 2 and n -
    // 1) from sharing a pole.
    ASSERT_GT(n, 3);
    const double *P = turned->poles, *Q = plain->poles;
    // Start leg along the input's first leg (1, 2), end leg along (1, -2).
    const double l0 = std::hypot(P[3] - P[0], P[4] - P[1]);
    EXPECT_NEAR((P[3] - P[0]) / l0, 1 / std::sqrt(5.0), 1e-12);
    EXPECT_NEAR((P[4] - P[1]) / l0, 2 / std::sqrt(5.0), 1e-12);
    // Turning changes the direction of the leg and keeps its length, measured in XY.
    EXPECT_NEAR(l0, std::hypot(Q[3] - Q[0], Q[4] - Q[1]), 1e-12);
    const double *e = P + 3 * (n - 2), *f = P + 3 * (n - 1);
    const double l1 = std::hypot(f[0] - e[0], f[1] - e[1]);
    EXPECT_NEAR((f[0] - e[0]) / l1, 1 / std::sqrt(5.0), 1e-9); // a short leg
    EXPECT_NEAR((f[1] - e[1]) / l1, -2 / std::sqrt(5.0), 1e-9);
    // The offset itself: the distance grows along the curve.
    double t, foot[3], d0, d1;
    // P and f are the end poles, which are the end points of a clamped curve, so they can be
    // measured as curve points.
    BSmdstptcv(c.cv, P, &t, foot, &d0, &rc);
    BSmdstptcv(c.cv, f, &t, foot, &d1, &rc);
    EXPECT_NEAR(d0, 0.2, 1e-9);
    EXPECT_NEAR(d1, 0.6, 1e-9);
    // Coincident first poles in XY: the turn fails with RC_FAILED.
    Curve bad(4, {0, 0, 0, 0, 0, 1, 3, 2, 0, 4, 0, 0}, {0, 0, 0, 0, 1, 1, 1, 1});
    bspline_curve *r = nullptr;
    VStest_trace_clear();
    // The first two poles of bad differ only in z, so the first leg has length 0 in XY and gives
    // no direction to turn to.
    BSvarcvoff(bad.cv, &m, nullptr, dists, nullptr, &side, nullptr, nullptr, nullptr, nullptr,
               nullptr, nullptr, nullptr, nullptr, nullptr, &r, &rc);
    Curve kr(r);
    EXPECT_EQ(rc, RC_FAILED);
    EXPECT_STREQ(VStest_trace_name(VStest_trace_count() - 1), "BSvarcvoff");
}

TEST(Vrcvoffwt, FailuresBecomeFailed) {
    Curve c(4, {0, 0, 0, 1, 2, 0, 3, 2, 0, 4, 0, 0}, {0, 0, 0, 0, 1, 1, 1, 1});
    const bs_long zero = 0;
    const double dists[1] = {1};
    bspline_curve *o = nullptr;
    bs_long rc = RC_OK;
    // A count of zero distances is the failing input here.
    BSvrcvoffwt(c.cv, &zero, nullptr, dists, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                nullptr, nullptr, nullptr, nullptr, nullptr, &o, nullptr, nullptr, &rc);
    EXPECT_EQ(rc, RC_FAILED);
    EXPECT_EQ(o, nullptr);
    const bs_long one = 1;
    // rc still holds RC_FAILED from the call before, so RC_OK below must have been written by this
    // one.
    BSvrcvoffwt(c.cv, &one, nullptr, dists, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                nullptr, nullptr, nullptr, nullptr, nullptr, &o, nullptr, nullptr, &rc);
    EXPECT_EQ(rc, RC_OK);
    Curve keep(o);
}

} // namespace
