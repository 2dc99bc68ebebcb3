// Curve and surface evaluation: exact shapes (circles, cylinders, cubic
// polynomials), derivatives against central differences, end-of-range and
// periodic parameters, and the status codes of bad records.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_testing.h"

namespace {

// Evaluates B-spline curves and surfaces whose shape is known in closed form and checks points,
// derivatives and status codes. The fixtures own the pole, knot and weight arrays and hand the
// evaluators a header of raw pointers into them, with rational poles stored already multiplied by
// their weights. Points are checked against circle, cylinder and polynomial equations, derivatives
// against central differences of the next lower order, and array calls against single-point calls.
// The last tests feed in malformed records and a forced allocation failure.
const double kHalfRoot2 = std::sqrt(0.5);

// A curve header over caller-owned arrays.
struct Curve {
    // cv holds raw pointers into these vectors, so they must not be resized once the constructor
    // is done. A copied Curve would have its own vectors but a cv still pointing at those of the
    // source.
    std::vector<double> poles, knots, weights;
    bspline_curve cv{};
    Curve(int order, std::vector<double> p, std::vector<double> k, std::vector<double> w = {})
        : poles(std::move(p)), knots(std::move(k)), weights(std::move(w)) {
        cv.order = (bs_short)order;
        // The count comes from the coordinates, three per pole, so a rational curve must be given
        // exactly one weight per pole.
        cv.num_poles = (bs_long)(poles.size() / 3);
        cv.poles = poles.data();
        cv.num_knots = (bs_long)knots.size();
        cv.knots = knots.data();
        // An empty weight list makes a polynomial curve, whose poles then stay as given.
        cv.rational = weights.empty() ? FALSE : TRUE;
        cv.weights = weights.empty() ? nullptr : weights.data();
        // rational poles are stored weighted
        for (size_t i = 0; i < weights.size(); ++i)
            for (int x = 0; x < 3; ++x) poles[3 * i + x] *= weights[i];
    }
};

// The middle weight is cos 45 degrees, which makes the quadratic an exact arc. At t = 0.5 the
// Bernstein values are 1/4, 1/2, 1/4, so the weight sum is 0.8536, the weighted x is 0.6036, and
// their quotient is 0.7071.
Curve quarter_circle() {
    return Curve(3, {1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 0, 0, 1, 1, 1}, {1, kHalfRoot2, 1});
}

// The full unit circle as four quadratic arcs joined at double knots.
Curve full_circle() {
    // Nine poles of order 3 need twelve knots. At a double knot a quadratic passes through a pole,
    // so t = 1, 2, 3 land on (0, 1), (-1, 0) and (0, -1).
    std::vector<double> p = {1, 0,  0,  1, 1, 0,  0, 1, 0,  -1, 1, 0, -1, 0,
                             0, -1, -1, 0, 0, -1, 0, 1, -1, 0,  1, 0, 0};
    std::vector<double> w = {1, kHalfRoot2, 1, kHalfRoot2, 1, kHalfRoot2, 1, kHalfRoot2, 1};
    return Curve(3, p, {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4}, w);
}

TEST(VarsellEval, RationalQuarterCircleLiesOnTheUnitCircle) {
    Curve c = quarter_circle();
    // hom takes four numbers per point, the weighted x, y, z followed by the weight, so dividing
    // by the fourth must give back the point in pts.
    std::vector<double> ts, pts(3 * 101), hom(4 * 101);
    for (int i = 0; i <= 100; ++i) ts.push_back(i / 100.0);
    bs_long rc = RC_OK;
    ASSERT_TRUE(BScvarrev0(&rc, &c.cv, ts.data(), 101, pts.data()));
    ASSERT_TRUE(BScvarrev0w(&c.cv, 101, ts.data(), hom.data(), &rc));
    ASSERT_EQ(rc, RC_OK);
    for (int i = 0; i <= 100; ++i) {
        const double *q = &pts[3 * i];
        EXPECT_NEAR(std::hypot(q[0], q[1]), 1.0, 1e-15) << ts[i];
        EXPECT_EQ(q[2], 0.0);
        // The radius alone would also accept points elsewhere on the circle; the two sign checks
        // pin the arc to the first quadrant, with room for rounding.
        EXPECT_GE(q[0], -1e-15);
        EXPECT_GE(q[1], -1e-15);
        for (int x = 0; x < 3; ++x) EXPECT_NEAR(hom[4 * i + x] / hom[4 * i + 3], q[x], 1e-15);
    }
    // the ends and the symmetric middle of the arc
    EXPECT_NEAR(pts[0], 1.0, 1e-15);
    // t = 1 is the last knot, which no half-open knot span contains, so the evaluator has to
    // assign it to the span before.
    EXPECT_NEAR(pts[3 * 100 + 1], 1.0, 1e-15);
    EXPECT_NEAR(pts[3 * 50], kHalfRoot2, 1e-15);
    EXPECT_NEAR(pts[3 * 50 + 1], kHalfRoot2, 1e-15);
}

TEST(VarsellEval, FullCircleThroughDoubleKnotsAndTheLastKnot) {
    Curve c = full_circle();
    bs_long rc = RC_OK;
    double out[6];
    // The list holds span interiors, the double knots 1, 2 and 3, and both ends of the range.
    for (double t : {0.0, 0.3, 1.0, 1.5, 2.0, 2.999, 3.0, 3.7, 4.0}) {
        ASSERT_TRUE(BScveval(&c.cv, t, 1, out, &rc)) << t;
        EXPECT_NEAR(std::hypot(out[0], out[1]), 1.0, 1e-14) << t;
        // the tangent is perpendicular to the radius
        EXPECT_NEAR(out[0] * out[3] + out[1] * out[4], 0.0, 1e-13) << t;
    }
    // With nder = 0 only the point is wanted, so just out[0] to out[2] are looked at. The end of
    // the range must close the circle at (1, 0).
    ASSERT_TRUE(BScveval(&c.cv, 4.0, 0, out, &rc));
    EXPECT_NEAR(out[0], 1.0, 1e-15);
    EXPECT_NEAR(out[1], 0.0, 1e-15);
    ASSERT_TRUE(BScveval(&c.cv, 2.0, 0, out, &rc));
    EXPECT_NEAR(out[0], -1.0, 1e-15);
    EXPECT_NEAR(out[1], 0.0, 1e-15);
}

TEST(VarsellEval, BezierCubicMatchesItsPolynomial) {
    // Bernstein coefficients of t are i/3, of t^3 they are 0, 0, 0, 1.
    Curve c(4, {0, 0, 0, 1.0 / 3, 0, 0, 2.0 / 3, 0, 0, 1, 1, 0}, {0, 0, 0, 0, 1, 1, 1, 1});
    bs_long rc = RC_OK;
    double out[15];
    for (double t : {0.0, 0.25, 0.5, 0.9, 1.0}) {
        // Four derivatives are asked of a cubic, so the last triple must come back as zeros and
        // not be left unwritten. At t = 0.5 the leading triples are (0.5, 0.125, 0) and (1, 0.75,
        // 0).
        ASSERT_TRUE(BScveval(&c.cv, t, 4, out, &rc));
        const double expected[15] = {t, t * t * t, 0, 1, 3 * t * t, 0, 0, 6 * t,
                                     0, 0,         6, 0, 0,         0, 0};
        for (int k = 0; k < 15; ++k) EXPECT_NEAR(out[k], expected[k], 1e-13) << t << " " << k;
    }
}

// Central differences of the (k-1)-th derivative against the k-th.
void expect_curve_derivatives(const bspline_curve *cv, double t, double h, double tol) {
    // Both t - h and t + h must lie in the same knot span as t, or the difference would mix two
    // polynomial pieces. A failed ASSERT_TRUE leaves only this helper, and the calling test goes
    // on.
    bs_long rc = RC_OK;
    double at[9], lo[9], hi[9];
    ASSERT_TRUE(BScveval(cv, t, 2, at, &rc));
    ASSERT_TRUE(BScveval(cv, t - h, 2, lo, &rc));
    ASSERT_TRUE(BScveval(cv, t + h, 2, hi, &rc));
    for (int k = 1; k <= 2; ++k)
        for (int x = 0; x < 3; ++x) {
            // Derivative k starts at index 3 * k: k = 1 differences the points at 0 to 2, and k =
            // 2 differences the first derivatives at 3 to 5.
            const double fd = (hi[3 * (k - 1) + x] - lo[3 * (k - 1) + x]) / (2 * h);
            // The tolerance is absolute for small derivatives and relative for large ones.
            EXPECT_NEAR(at[3 * k + x], fd, tol * (1 + std::fabs(fd))) << t << " k=" << k;
        }
}

TEST(VarsellEval, RationalDerivativesMatchFiniteDifferences) {
    // non-uniform rational cubic with a double interior knot
    Curve c(4, {0, 0, 0, 1, 2, 0.5, 2, 3, -1, 4, 1, 2, 5, -1, 0, 7, 0, 1, 8, 2, 2},
            {0, 0, 0, 0, 0.3, 0.6, 0.6, 1, 1, 1, 1}, {1, 2, 0.5, 1.5, 0.8, 1, 1.2});
    // A central difference errs by about h squared, 1e-10 here, plus rounding of about 1e-16 / h =
    // 1e-11, both well below the tolerance of 1e-6. The parameters keep clear of the knots 0.3 and
    // 0.6; across the double knot the second derivative may jump.
    const double h = 1e-5;
    for (double t : {0.05, 0.2, 0.45, 0.7, 0.95}) expect_curve_derivatives(&c.cv, t, h, 1e-6);
    Curve q = quarter_circle();
    for (double t : {0.1, 0.5, 0.9}) expect_curve_derivatives(&q.cv, t, h, 1e-6);
}

TEST(VarsellEval, PeriodicCurveWrapsItsParameter) {
    // uniform periodic cubic: six distinct poles, the first three repeated
    std::vector<double> p = {1,  0, 0,   0.5,  0.9,  0, -0.5, 0.9,  0,
                             -1, 0, 0.2, -0.5, -0.9, 0, 0.5,  -0.9, 0};
    for (int i = 0; i < 9; ++i) p.push_back(p[i]);
    std::vector<double> k;
    // Nine poles of order 4 need thirteen knots. The usable range runs from knot 3 to knot 9,
    // which makes the period 6.
    for (int i = 0; i <= 12; ++i) k.push_back(i);
    Curve c(4, p, k);
    c.cv.periodic = TRUE;
    bs_long rc = RC_OK;
    double a[6], b[6];
    // These parameters lie inside the base range; adding 6 leaves it by one period, and
    // subtracting 12 goes two periods below, so wrapping is tried in both directions and over more
    // than one turn.
    for (double t : {3.0, 4.2, 5.5, 8.9}) {
        ASSERT_TRUE(BScveval(&c.cv, t, 1, a, &rc));
        ASSERT_TRUE(BScveval(&c.cv, t + 6.0, 1, b, &rc));
        for (int x = 0; x < 6; ++x) EXPECT_NEAR(a[x], b[x], 1e-13) << t;
        ASSERT_TRUE(BScveval(&c.cv, t - 12.0, 1, b, &rc));
        for (int x = 0; x < 6; ++x) EXPECT_NEAR(a[x], b[x], 1e-13) << t;
    }
    // closed with a continuous tangent: the range ends coincide
    ASSERT_TRUE(BScveval(&c.cv, 3.0, 1, a, &rc));
    ASSERT_TRUE(BScveval(&c.cv, 9.0, 1, b, &rc));
    for (int x = 0; x < 6; ++x) EXPECT_NEAR(a[x], b[x], 1e-13);
}

// A quarter cylinder of radius 1: the quarter circle in u swept along z in v
// by a quadratic with a double knot (a line, parameterised non-uniformly).
struct Cylinder {
    // As in Curve, sf points into these vectors, so a Cylinder must be used where it was built and
    // not copied.
    std::vector<double> poles, weights, uk{0, 0, 0, 1, 1, 1}, vk{0, 0, 0, 0.5, 0.5, 1, 1, 1};
    bspline_surface sf{};
    Cylinder() {
        const double cu[3][3] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        const double wu[3] = {1, kHalfRoot2, 1};
        const double z[5] = {0, 0.2, 1, 1.5, 3};
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 3; ++i) {
                // Halving a whole row of weights makes the surface rational in v as well. The
                // circle in u is unchanged, since the v factor cancels from x and y, so the radius
                // stays 1 for any v.
                const double w = wu[i] * (j == 2 ? 0.5 : 1.0);
                poles.insert(poles.end(), {w * cu[i][0], w * cu[i][1], w * z[j]});
                weights.push_back(w);
            }
        sf.u_order = 3, sf.v_order = 3;
        sf.u_num_poles = 3, sf.v_num_poles = 5;
        // The pointers are taken only after the loops, because growing the vectors may move their
        // storage.
        sf.poles = poles.data();
        sf.u_num_knots = 6, sf.u_knots = uk.data();
        sf.v_num_knots = 8, sf.v_knots = vk.data();
        sf.rational = TRUE;
        sf.weights = weights.data();
    }
};

TEST(VarsellEval, RationalSurfaceGridLiesOnTheCylinderUFastest) {
    Cylinder c;
    const double u[4] = {0, 0.3, 0.7, 1}, v[3] = {0, 0.5, 1};
    double grid[3 * 12];
    // Starting from a value other than RC_OK shows that the call itself sets the status on
    // success.
    bs_long rc = -99;
    BSsfarrev0(&rc, &c.sf, 4, u, 3, v, grid);
    ASSERT_EQ(rc, RC_OK);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i) {
            // u runs fastest, so sample (i, j) is point j * 4 + i; for example i = 1, j = 2 is
            // point 9.
            const double *p = grid + 3 * (j * 4 + i);
            EXPECT_NEAR(std::hypot(p[0], p[1]), 1.0, 1e-14);
            double s[3];
            ASSERT_TRUE(BSsfeval(&c.sf, u[i], v[j], 0, s, &rc));
            for (int x = 0; x < 3; ++x) EXPECT_NEAR(p[x], s[x], 1e-14);
        }
    // the double knot at v = 0.5 passes through pole row 2: z = 1 there
    EXPECT_NEAR(grid[3 * (1 * 4 + 0) + 2], 1.0, 1e-14);
    EXPECT_NEAR(grid[3 * (2 * 4 + 3) + 2], 3.0, 1e-14); // the last knot of both directions
}

TEST(VarsellEval, SurfacePartialsMatchFiniteDifferences) {
    Cylinder c;
    const double h = 1e-5;
    bs_long rc = RC_OK;
    for (double u : {0.2, 0.6}) {
        for (double v : {0.25, 0.8}) {
            // nder = 1 yields a 2 x 2 block of triples: the point at 0, the u derivative at 3, the
            // v derivative at 6 and the mixed one at 9.
            double s[12], up[12], um[12], vp[12], vm[12];
            ASSERT_TRUE(BSsfeval(&c.sf, u, v, 1, s, &rc));
            ASSERT_TRUE(BSsfeval(&c.sf, u + h, v, 1, up, &rc));
            ASSERT_TRUE(BSsfeval(&c.sf, u - h, v, 1, um, &rc));
            ASSERT_TRUE(BSsfeval(&c.sf, u, v + h, 1, vp, &rc));
            ASSERT_TRUE(BSsfeval(&c.sf, u, v - h, 1, vm, &rc));
            for (int x = 0; x < 3; ++x) {
                const double su = (up[x] - um[x]) / (2 * h), sv = (vp[x] - vm[x]) / (2 * h);
                // The mixed derivative is obtained by differencing the u derivative along v, which
                // is why nder = 1 is also asked for at the shifted points.
                const double suv = (vp[3 + x] - vm[3 + x]) / (2 * h);
                EXPECT_NEAR(s[3 + x], su, 1e-7);
                EXPECT_NEAR(s[6 + x], sv, 1e-7);
                EXPECT_NEAR(s[9 + x], suv, 1e-6);
            }
        }
    }
    // second derivatives in the layout of nder = 2 (u fastest in a 3 x 3 block)
    double s2[27], a[27], b[27];
    ASSERT_TRUE(BSsfeval(&c.sf, 0.4, 0.3, 2, s2, &rc));
    ASSERT_TRUE(BSsfeval(&c.sf, 0.4 + h, 0.3, 2, a, &rc));
    ASSERT_TRUE(BSsfeval(&c.sf, 0.4 - h, 0.3, 2, b, &rc));
    // In the 3 x 3 block the triple at index 2 is the second u derivative, and the triple at index
    // 1 of a and b is the first, which is differenced here.
    for (int x = 0; x < 3; ++x) EXPECT_NEAR(s2[3 * 2 + x], (a[3 + x] - b[3 + x]) / (2 * h), 1e-6);
    EXPECT_EQ(VStest_live_scratch(), 0);
}

TEST(VarsellEval, BadRecordsAndArgumentsAreRefused) {
    Curve good = quarter_circle();
    Curve short_knots = quarter_circle();
    // Only the count is changed: three poles of order 3 need six knots.
    short_knots.cv.num_knots = 5;
    Curve no_weights = quarter_circle();
    no_weights.cv.weights = nullptr;
    Curve zero_weights(2, {0, 0, 0, 0, 0, 0}, {0, 0, 1, 1}, {0, 0});
    // With order 2 and two poles the range goes from knot 1 to knot 2, and both are 1, so it has
    // no length.
    Curve empty_range(2, {0, 0, 0, 1, 0, 0}, {0, 1, 1, 2});
    struct Case {
        const bspline_curve *cv;
        double t;
        bs_long nder;
        bs_long code;
    } cases[] = {
        {nullptr, 0.5, 0, RC_INVALID},           {&short_knots.cv, 0.5, 0, RC_INVALID},
        {&no_weights.cv, 0.5, 0, RC_INVALID},    {&empty_range.cv, 0.5, 0, RC_INVALID},
        {&good.cv, std::nan(""), 0, RC_INVALID}, {&good.cv, INFINITY, 0, RC_INVALID},
        {&good.cv, 0.5, -1, RC_NEGATIVE_COUNT},  {&zero_weights.cv, 0.5, 0, RC_WEIGHT_TOO_SMALL},
    };
    for (const Case &c : cases) {
        // The status is reset for each case so that a code left by the previous one cannot satisfy
        // the check.
        bs_long rc = RC_OK;
        double out[3];
        EXPECT_FALSE(BScveval(c.cv, c.t, c.nder, out, &rc));
        EXPECT_EQ(rc, c.code);
    }
    bs_long rc = RC_OK;
    double pts[3];
    EXPECT_FALSE(BScvarrev0(&rc, &good.cv, nullptr, 1, pts));
    EXPECT_EQ(rc, RC_INVALID);
    rc = RC_OK;
    EXPECT_FALSE(BSsfarrev0(&rc, nullptr, 1, pts, 1, pts, pts));
    EXPECT_EQ(rc, RC_INVALID);
}

TEST(VarsellEval, LargeGridTakesScratchAndReportsItsFailure) {
    Cylinder c;
    std::vector<double> u(3000), v(2), xyz(3 * 6000);
    for (size_t i = 0; i < u.size(); ++i) u[i] = i / 2999.0;
    v[0] = 0, v[1] = 1;
    bs_long rc = RC_OK;
    // The first allocation from here on is made to fail. The call can fail this way only if a grid
    // of this size really requests scratch, and it must then report RC_NO_SCRATCH.
    VStest_fail_nth_alloc(1);
    EXPECT_FALSE(BSsfarrev0(&rc, &c.sf, 3000, u.data(), 2, v.data(), xyz.data()));
    EXPECT_EQ(rc, RC_NO_SCRATCH);
    // Zero switches the forced failure off, and the same call must then succeed.
    VStest_fail_nth_alloc(0);
    EXPECT_TRUE(BSsfarrev0(&rc, &c.sf, 3000, u.data(), 2, v.data(), xyz.data()));
    EXPECT_EQ(rc, RC_OK);
    // Point 4500 is sample 1500 of the second row, near the middle of the arc.
    EXPECT_NEAR(std::hypot(xyz[3 * 4500], xyz[3 * 4500 + 1]), 1.0, 1e-14);
    EXPECT_EQ(VStest_live_scratch(), 0);
}

} // namespace
