// Arcs, circles and conic properties checked against their geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <vector>

#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_lines.h"

namespace {

// Builds arcs, circles and conics in caller-supplied arrays and checks them through properties
// that hold for the true shape: distance from the centre, focal sums and differences, or the
// implicit equation. The helper sample evaluates the curves without the library, so an error in
// the construction cannot be hidden by the same error in the evaluation. Conic properties are then
// read from single spans and compared with known axes and foci.
constexpr double kPi = 3.141592653589793;

// Storage for a curve of up to three quadratic spans: 7 poles of three doubles, 7 weights and 7 +
// 3 knots. cv points into the object itself, so a plain copy would still refer to the arrays of
// the original.
struct ArcRoom {
    double poles[21], weights[7], knots[10];
    bspline_curve cv{};
    ArcRoom() {
        cv.poles = poles;
        cv.weights = weights;
        cv.knots = knots;
    }
};

// Points of a curve made of rational quadratic Bezier spans (double
// interior knots), nper per span.
std::vector<std::array<double, 3>> sample(const bspline_curve &c, int nper = 9) {
    std::vector<std::array<double, 3>> out;
    // Spans share their end poles, hence the step of 2. Both ends of a span are sampled, so a
    // joint appears twice: 7 poles with nper = 9 give 30 points.
    for (int s = 0; s + 2 < c.num_poles; s += 2)
        for (int i = 0; i <= nper; ++i) {
            const double t = (double)i / nper;
            const double b[3] = {(1 - t) * (1 - t), 2 * t * (1 - t), t * t};
            double w = 0, x[3] = {0, 0, 0};
            for (int j = 0; j < 3; ++j) {
                w += b[j] * c.weights[s + j];
                // The poles already carry their weights, so they are not multiplied by them again;
                // dividing by w gives the point.
                for (int k = 0; k < 3; ++k) x[k] += b[j] * c.poles[3 * (s + j) + k];
            }
            out.push_back({x[0] / w, x[1] / w, x[2] / w});
        }
    return out;
}

double dist(const double *a, const double *b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// Angle of p about c in the plane with in-plane axes e1, e2, in [0, 2 pi).
double angle_of(const double *p, const double *c, const double *e1, const double *e2) {
    // e1 and e2 must be perpendicular unit vectors. atan2 gives negative angles for the lower
    // half, which are moved up by a turn: -pi / 2 becomes 3 pi / 2.
    double d[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
    double a = std::atan2(d[0] * e2[0] + d[1] * e2[1] + d[2] * e2[2],
                          d[0] * e1[0] + d[1] * e1[1] + d[2] * e1[2]);
    return a < 0 ? a + 2 * kPi : a;
}

// The sweeps run from a quarter turn to 342 degrees, so both short and long arcs between two ends
// are covered. Besides lying on the circle, the samples must advance counterclockwise. The normal
// has length 3, so it need not be a unit vector.
TEST(VarsellArcs, ArcsOfEverySweepLieOnTheirCircle) {
    // In the plane z = 1 about (1, 2, 1), radius 2, counterclockwise about +z.
    const double c[3] = {1, 2, 1}, n[3] = {0, 0, 3}, e1[3] = {1, 0, 0}, e2[3] = {0, 1, 0};
    const double sweeps[] = {kPi / 2, 2.0, 1.2 * kPi, 1.9 * kPi};
    for (double sweep : sweeps) {
        ArcRoom a;
        const double s[3] = {c[0] + 2, c[1], c[2]};
        const double e[3] = {c[0] + 2 * std::cos(sweep), c[1] + 2 * std::sin(sweep), c[2]};
        bs_long rc = RC_OK, nsp = 0;
        ASSERT_EQ(BSprepcarc(&rc, s, c, e, n, &a.cv, nullptr, &nsp), TRUE) << sweep;
        // Quadratic spans sharing end poles need two poles each plus one; the limit of 7 is what
        // ArcRoom can hold.
        EXPECT_EQ(a.cv.num_poles, 2 * nsp + 1);
        EXPECT_LE(a.cv.num_poles, 7);
        auto pts = sample(a.cv);
        double prev = 0;
        for (auto &p : pts) {
            EXPECT_NEAR(dist(p.data(), c), 2.0, 1e-12);
            EXPECT_NEAR(p[2], 1.0, 1e-12);
            const double ang = angle_of(p.data(), c, e1, e2);
            // A turn is added only if the angle falls back once the end of the sweep has been
            // reached. An earlier fall is kept and fails the check below.
            const double unwrapped =
                (ang < prev - 1e-9 && prev > sweep - 1e-6) ? ang + 2 * kPi : ang;
            EXPECT_GE(unwrapped + 1e-12, prev); // counterclockwise, monotone
            prev = unwrapped;
        }
        EXPECT_NEAR(dist(pts.front().data(), s), 0, 1e-12);
        EXPECT_NEAR(dist(pts.back().data(), e), 0, 1e-12);
        // Every sample lies within the sweep (no arc the short way round).
        for (auto &p : pts) EXPECT_LE(angle_of(p.data(), c, e1, e2), sweep + 1e-9);
    }
}

// Equal start and end points mean a whole turn, not an empty arc. The circle built from a radius
// then reuses the same arrays.
TEST(VarsellArcs, EndOnStartGivesFullCircle) {
    ArcRoom a;
    const double c[3] = {0, 0, 0}, s[3] = {1, 0, 0}, n[3] = {0, 0, 1};
    bs_long rc = RC_OK;
    ASSERT_EQ(BSprepcarc(&rc, s, c, s, n, &a.cv, nullptr, nullptr), TRUE);
    EXPECT_EQ(a.cv.num_poles, 7);
    EXPECT_EQ(a.cv.phy_closed, 1);
    const double r = 2.5;
    ASSERT_EQ(BSprepcirc(&rc, c, &r, n, &a.cv, nullptr, nullptr), TRUE);
    for (auto &p : sample(a.cv)) EXPECT_NEAR(dist(p.data(), c), r, 1e-12);
    // This start is outside the plane through c normal to n, and its distance from c differs from
    // that of the end point, so no such arc exists.
    const double off[3] = {1, 0, 0.5};
    EXPECT_EQ(BSprepcarc(&rc, off, c, s, n, &a.cv, nullptr, nullptr), FALSE);
    EXPECT_EQ(rc, RC_INVALID);
}

// The circle is recovered from three of its points, then the arc is built through them. The sweep
// from first to last is 4.2, more than half a turn, so the middle point decides which way round
// the arc goes.
TEST(VarsellArcs, ArcThroughThreePointsHasTheCircumcircle) {
    ArcRoom a;
    // Points of the circle about (1, -1, 2), radius 5, in a tilted plane.
    const double c[3] = {1, -1, 2};
    const double e1[3] = {0.6, 0.8, 0}, e2[3] = {0, 0, 1};
    double p[3][3];
    const double ang[3] = {0.3, 2.0, 4.5}; // more than half a turn from first to last
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            p[i][k] = c[k] + 5 * (std::cos(ang[i]) * e1[k] + std::sin(ang[i]) * e2[k]);
    bs_long rc = RC_OK;
    double cc[3], r = 0, n[3];
    ASSERT_EQ(BScircprop(&rc, p[0], p[1], p[2], cc, &r, n), TRUE);
    EXPECT_NEAR(dist(cc, c), 0, 1e-12);
    EXPECT_NEAR(r, 5, 1e-12);
    ASSERT_EQ(BSarc3pts(&rc, p[0], p[1], p[2], &a.cv), TRUE);
    auto pts = sample(a.cv, 50);
    double best = 1e9;
    for (auto &q : pts) {
        EXPECT_NEAR(dist(q.data(), c), 5, 1e-11);
        best = std::fmin(best, dist(q.data(), p[1]));
    }
    // An arc of angle 4.2 and radius 5 in 3 * 50 steps has a mean step of 0.14. A point on the arc
    // has a sample nearer than that, while one on the other side would not.
    EXPECT_LT(best, 5 * (4.2 / 150)); // the middle point lies on the arc
    EXPECT_NEAR(dist(pts.back().data(), p[2]), 0, 1e-11);
    // Points on one straight line define neither a plane nor a circle.
    const double q0[3] = {0, 0, 0}, q1[3] = {1, 1, 1}, q2[3] = {2, 2, 2};
    EXPECT_EQ(BSarc3pts(&rc, q0, q1, q2, &a.cv), FALSE);
    EXPECT_EQ(rc, RC_NO_PLANE);
}

TEST(VarsellArcs, EllipseArcPropertiesAreItsAxes) {
    // Ellipse with semi-axes 3 (along (cos .4, sin .4)) and 2 about (1, 2, 0);
    // the first span (a third of the turn, from an oblique start) is analysed.
    const double c[3] = {1, 2, 0}, ca = std::cos(0.4), sa = std::sin(0.4);
    const double u[3] = {3 * ca, 3 * sa, 0}, v[3] = {-2 * sa, 2 * ca, 0};
    ArcRoom a;
    bs_long rc = RC_OK;
    ASSERT_EQ(VSellarc(&rc, c, u, v, 0.7, 2 * kPi, &a.cv), TRUE);
    double pp[3][3], w[3];
    for (int j = 0; j < 3; ++j) {
        // BScncprop takes plain points with separate weights, so the weight is divided out of the
        // stored poles.
        w[j] = a.weights[j];
        for (int k = 0; k < 3; ++k) pp[j][k] = a.poles[3 * j + k] / w[j];
    }
    const double n[3] = {0, 0, 1};
    bs_long kind = 0;
    double cen[3], s1, s2, pts[18];
    ASSERT_EQ(
        BScncprop(&rc, n, pp[0], pp[1], pp[2], &w[0], &w[1], &w[2], &kind, cen, &s1, &s2, pts),
        TRUE);
    EXPECT_EQ(kind, CONIC_ELLIPSE);
    EXPECT_NEAR(dist(cen, c), 0, 1e-12);
    EXPECT_NEAR(s1, 3, 1e-12);
    EXPECT_NEAR(s2, 2, 1e-12);
    // V1/V2 at distance 3 along u, V3/V4 at 2 along v; foci at sqrt(5).
    EXPECT_NEAR(dist(pts + 6, c), 3, 1e-12);
    EXPECT_NEAR(dist(pts + 6, pts + 9), 6, 1e-12);
    // The cross product with the direction of u vanishes when the vertex lies on the long axis.
    EXPECT_NEAR(std::fabs((pts[6] - c[0]) * sa - (pts[7] - c[1]) * ca), 0, 1e-12);
    EXPECT_NEAR(dist(pts + 12, pts + 15), 4, 1e-12);
    // The focal distance is sqrt(3^2 - 2^2).
    EXPECT_NEAR(dist(pts, c), std::sqrt(5.0), 1e-12);
    // Every point of the curve: sum of focal distances is 2a.
    for (auto &q : sample(a.cv))
        EXPECT_NEAR(dist(q.data(), pts) + dist(q.data(), pts + 3), 6, 1e-11);
}

// With end weights of 1, a middle weight of 1 gives a parabola, a larger one a hyperbola and a
// smaller one an ellipse. The poles are the same in the three cases.
TEST(VarsellArcs, ConicKindsFromTheMiddleWeight) {
    const double p0[3] = {-1, 1, 0}, p1[3] = {0, -1, 0}, p2[3] = {1, 1, 0}, n[3] = {0, 0, 1};
    struct Case {
        double w;
        bs_long kind;
    } cases[] = {{1.0, CONIC_PARABOLA}, {2.0, CONIC_HYPERBOLA}, {0.5, CONIC_ELLIPSE}};
    for (const Case &cs : cases) {
        bs_long rc = RC_OK, kind = 0;
        const double one = 1;
        double cen[3], s1, s2, pts[18];
        ASSERT_EQ(BScncprop(&rc, n, p0, p1, p2, &one, &cs.w, &one, &kind, cen, &s1, &s2, pts),
                  TRUE);
        EXPECT_EQ(kind, cs.kind) << cs.w;
        // Points of the arc satisfy the focal property of their kind.
        for (int i = 0; i <= 10; ++i) {
            // These poles are plain points, unlike those in sample, so the middle weight goes into
            // the basis value. With weight 1 the point is (2t - 1, (2t - 1)^2), which is y = x^2.
            const double t = i / 10.0, b0 = (1 - t) * (1 - t), b1 = 2 * t * (1 - t) * cs.w,
                         b2 = t * t, ws = b0 + b1 + b2;
            double x[3];
            for (int k = 0; k < 3; ++k) x[k] = (b0 * p0[k] + b1 * p1[k] + b2 * p2[k]) / ws;
            if (kind == CONIC_PARABOLA) {
                // Symmetric about x = 0: vertex (0, 0), focus (0, 1/4), directrix y = -1/4.
                EXPECT_NEAR(dist(pts + 6, cen), 0, 1e-15);
                EXPECT_NEAR(pts[7], 0.0, 1e-12);
                EXPECT_NEAR(dist(x, pts), x[1] + 0.25, 1e-12);
            } else if (kind == CONIC_HYPERBOLA) {
                // For a hyperbola the second focus is found by mirroring the first through the
                // point at pts + 3; for the ellipse below, pts + 3 is itself the second focus.
                const double other[3] = {2 * pts[3] - pts[0], 2 * pts[4] - pts[1], 0};
                EXPECT_NEAR(std::fabs(dist(x, pts) - dist(x, other)), 2 * s1, 1e-11);
            } else {
                EXPECT_NEAR(dist(x, pts) + dist(x, pts + 3), 2 * s1, 1e-11);
            }
        }
    }
}

// The points ts and te give the end tangents x = 3 and y = 2, which meet at (3, 2, 0). For a
// quarter of an ellipse the middle weight is cos(45 degrees), the sqrt(0.5) checked below.
TEST(VarsellArcs, ConicThroughFiveDataIsTheEllipse) {
    // x^2/9 + y^2/4 = 1 from (3, 0) to (0, 2) through the point at 45 degrees.
    const double s[3] = {3, 0, 0}, e[3] = {0, 2, 0}, ts[3] = {3, 1, 0}, te[3] = {1, 2, 0};
    const double m[3] = {3 * std::sqrt(0.5), 2 * std::sqrt(0.5), 0};
    ArcRoom a;
    bs_long rc = RC_OK, kind = 0;
    double w = 0;
    ASSERT_EQ(BSconicgen3(&rc, s, e, ts, te, m, &a.cv, &w, &kind), TRUE);
    EXPECT_EQ(kind, CONIC_ELLIPSE);
    EXPECT_NEAR(w, std::sqrt(0.5), 1e-12);
    for (auto &q : sample(a.cv)) EXPECT_NEAR(q[0] * q[0] / 9 + q[1] * q[1] / 4, 1.0, 1e-12);
    // This point is outside the triangle of the two ends and the tangents' meeting point, where no
    // conic arc with these tangents can pass.
    const double outside[3] = {4, 4, 0};
    EXPECT_EQ(BSconicgen3(&rc, s, e, ts, te, outside, &a.cv, &w, &kind), FALSE);
    EXPECT_EQ(rc, RC_NO_SOLUTION);
    // rho = 0.5 is the parabola.
    ArcRoom b;
    const double rho = 0.5, apex[3] = {3, 2, 0};
    double nrm[3];
    bs_long code = 0;
    rc = RC_OK;
    ASSERT_EQ(BSconicrho(&rc, s, apex, e, &rho, &b.cv, nrm, &code), TRUE);
    EXPECT_EQ(code, PTS_PLANAR);
    // The weight is rho / (1 - rho), which is 1 for 0.5. At rho = 1 it would be infinite, so that
    // value is refused below.
    EXPECT_EQ(b.weights[1], 1.0);
    const double bad = 1.0;
    EXPECT_EQ(BSconicrho(&rc, s, apex, e, &bad, &b.cv, nrm, &code), FALSE);
    EXPECT_EQ(rc, RC_INVALID);
}

} // namespace
