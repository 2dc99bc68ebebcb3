// Curve re-approximation, deviation tests, degenerate pole sets and surface
// offsets by approximation, checked against lines, polynomials, circles,
// planes and spheres.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_testing.h"
#include "tests/support/test_surfaces.hpp"
#include "tobrin/approximation/curve_reapproximation.h"
#include "tests/support/leak_check.hpp"

namespace {

// Runs conversion, deviation, degeneracy and offset routines on shapes with known answers, then
// measures what comes back by sampling. A Curve owns one library curve and frees it in its
// destructor; make_curve fills it, and a second Curve or a testsurf::Surface adopts a returned
// result so that it is released when its scope ends. Status codes come back through the rc
// argument and are checked before a result is used. The error trace and the allocation counter are
// state shared by all calls, so tests clear or disarm them around the call they examine.
struct Curve {
    bspline_curve *c = nullptr;
    Curve() = default;
    Curve(const Curve &) = delete;
    Curve &operator=(const Curve &) = delete;
    ~Curve() {
        bs_long rc = RC_OK;
        BSfreecv(&rc, c);
    }
    bspline_curve *operator->() const { return c; }
};

// Curve from Cartesian poles, optional weights and knots.
void make_curve(Curve &out, int order, const std::vector<double> &poles,
                const std::vector<double> &weights, const std::vector<double> &knots) {
    // The pole list is flat, three coordinates per pole, so 12 numbers make 4 poles. The weight
    // list must then hold 4 entries or be empty.
    const int n = (int)poles.size() / 3;
    const bool rational = !weights.empty();
    bs_long rc = RC_OK;
    BSalloccv((bs_short)order, n, rational ? 1 : 0, 0, &out.c, &rc);
    // ASSERT_EQ needs a function returning void, and on failure it leaves this helper before the
    // arrays below are written.
    ASSERT_EQ(rc, RC_OK);
    for (int i = 0; i < n; ++i) {
        const double w = rational ? weights[i] : 1.0;
        // Poles are stored multiplied by their weight. The arc's middle pole (1, 1, 0) with weight
        // 0.7071 goes in as (0.7071, 0.7071, 0), and the weight itself is kept beside it.
        for (int k = 0; k < 3; ++k) out->poles[3 * i + k] = poles[3 * i + k] * w;
        if (rational) out->weights[i] = w;
    }
    // A B-spline has poles plus order knots: 4 poles of order 4 read 8 entries, so a shorter knot
    // list would be read past its end.
    for (int i = 0; i < n + order; ++i) out->knots[i] = knots[i];
    out->non_uniform = 1;
}

// Evaluates the position at t into p, which must have room for three coordinates. The result goes
// through a pointer because the assertion forbids a return value.
void point(const bspline_curve *c, double t, double *p) {
    bs_long rc = RC_OK;
    BScveval(c, t, 0, p, &rc);
    ASSERT_EQ(rc, RC_OK);
}

class Reapprox : public testsupport::LeakCheck {};

TEST_F(Reapprox, PolynomialCurvesComeBackExactly) {
    struct Case {
        int order;
        std::vector<double> poles, knots;
        // Lowest and highest order the result may have. With {5, 7} the quadratic of order 3 lies
        // below the range and has to be raised.
        bs_long orders[2];
        int want_order;
    } cases[] = {
        // A straight line of order 2 on [0, 1].
        {2, {0, 0, 0, 3, 1, -2}, {0, 0, 1, 1}, {2, 4}, 2},
        // A cubic Bezier curve on [0, 1] and the same on [2, 5].
        {4, {0, 0, 0, 1, 2, 0, 3, -1, 1, 4, 1, 2}, {0, 0, 0, 0, 1, 1, 1, 1}, {2, 6}, 4},
        {4, {0, 0, 0, 1, 2, 0, 3, -1, 1, 4, 1, 2}, {2, 2, 2, 2, 5, 5, 5, 5}, {2, 6}, 4},
        // A quadratic raised to the minimum order 5.
        {3, {0, 0, 0, 1, 2, 0, 2, 0, 1}, {0, 0, 0, 1, 1, 1}, {5, 7}, 5},
    };
    for (const Case &k : cases) {
        Curve cv;
        make_curve(cv, k.order, k.poles, {}, k.knots);
        // The outputs start at values that a successful call has to replace, so a routine that
        // returned without setting rc would not pass as a success.
        bs_long rc = -99, order_out = 0;
        double error = -1;
        bspline_curve *res = nullptr;
        BScnvbs1bs2(cv.c, 1e-8, k.orders, &res, &error, &order_out, &rc);
        ASSERT_EQ(rc, RC_OK) << k.order;
        // Takes ownership of res as soon as the status is known to be good. res stays usable as a
        // plain alias until the end of the iteration, when the owner frees it.
        Curve owner;
        owner.c = res;
        EXPECT_EQ(res->order, k.want_order);
        EXPECT_EQ(res->rational, 0);
        // The expected order is the larger of the input's own order and the lower bound: max(4, 2)
        // = 4 for the cubic, max(3, 5) = 5 for the raised quadratic.
        EXPECT_EQ(order_out, std::max(k.order, (int)k.orders[0]));
        EXPECT_LT(error, 1e-12);
        // Same shape over the normalised parameter.
        const double a = k.knots[k.order - 1], b = k.knots[k.poles.size() / 3];
        // Both curves are sampled at the same fraction of their own range, since the result need
        // not keep the input's knots. For the cubic on [2, 5], q = 10 compares the input at 3.5
        // with the middle of the result's range.
        for (int q = 0; q <= 20; ++q) {
            double p[3], r[3];
            point(cv.c, a + (b - a) * q / 20.0, p);
            point(res,
                  res->knots[res->order - 1] +
                      (res->knots[res->num_poles] - res->knots[res->order - 1]) * q / 20.0,
                  r);
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(r[c], p[c], 1e-10) << k.order << " " << q;
        }
        double dist = -1, params[2] = {7, 7};
        // The library's deviation routine measures the same pair again with 33 samples, so it has
        // to agree with the comparison done by hand above.
        BScnvbstst1(cv.c, res, 33, 1, &dist, params, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_LT(dist, 1e-10);
    }
}

TEST_F(Reapprox, RationalArcWithinTolerance) {
    // With end weights 1 this middle weight makes the quadratic an exact quarter of the unit
    // circle. At t = 0.5 the weighted x is 0.25 + 0.5 * 0.7071 = 0.6036 and the weight sum is
    // 0.8536, which gives x = 0.7071, and y is the same.
    const double w = std::sqrt(0.5);
    Curve arc;
    make_curve(arc, 3, {1, 0, 0, 1, 1, 0, 0, 1, 0}, {1, w, 1}, {0, 0, 0, 1, 1, 1});
    const double tol = 1e-6;
    const bs_long orders[2] = {3, 8};
    bs_long rc = -99, order_out = 0;
    double error = -1;
    bspline_curve *res = nullptr;
    BScnvbs1bs2(arc.c, tol, orders, &res, &error, &order_out, &rc);
    ASSERT_EQ(rc, RC_OK);
    Curve owner;
    owner.c = res;
    // A polynomial curve cannot follow a circle exactly, so from here on the checks work with a
    // tolerance rather than with equality.
    EXPECT_EQ(res->rational, 0);
    // The reported error has to stay within half the tolerance, 5e-7 here, while the sampled
    // radius below may differ by the full 1e-6.
    EXPECT_LE(error, tol / 2);
    EXPECT_GE(res->order, 3);
    EXPECT_LE(res->order, 8);
    for (int q = 0; q <= 200; ++q) {
        double p[3];
        // The fraction is used directly as the parameter, so this check relies on the result
        // running over [0, 1].
        point(res, q / 200.0, p);
        EXPECT_NEAR(std::hypot(p[0], p[1]), 1.0, tol) << q;
        EXPECT_NEAR(p[2], 0.0, tol);
    }
}

TEST_F(Reapprox, CurveReapproximationFailures) {
    // A polyline with many sharp corners cannot be met by degree 59.
    std::vector<double> poles, knots = {0, 0};
    for (int i = 0; i < 30; ++i) {
        poles.insert(poles.end(), {i / 29.0, (i % 2) ? 1.0 : 0.0, 0.0});
        // Only the 28 inner poles add a knot. With the doubled ends that makes 32 knots, which is
        // 30 poles plus order 2, and the curve reaches pole i exactly at i / 29.
        if (i > 0 && i < 29) knots.push_back(i / 29.0);
    }
    knots.insert(knots.end(), {1, 1});
    Curve zig;
    make_curve(zig, 2, poles, {}, knots);
    struct Case {
        // The first pair is a valid range that fails only on the tolerance. The others are refused
        // for the range itself: lower bound above the upper one, upper bound too high, and an
        // order of 0.
        bs_long orders[2];
        bs_long code;
    } cases[] = {{{2, 10}, RC_NO_SOLUTION},
                 {{5, 3}, RC_INVALID},
                 {{2, 63}, RC_UNSUPPORTED},
                 {{0, 4}, RC_INVALID}};
    for (const Case &k : cases) {
        // Without clearing, entries left by the previous case would satisfy the trace check below.
        VStest_trace_clear();
        bs_long rc = -99, order_out = 0;
        double error = -1;
        bspline_curve *res = nullptr;
        BScnvbs1bs2(zig.c, 1e-9, k.orders, &res, &error, &order_out, &rc);
        EXPECT_EQ(rc, k.code) << k.orders[0] << " " << k.orders[1];
        // A failed call must leave the result null, so there is nothing for the caller to free on
        // this path.
        EXPECT_EQ(res, nullptr);
        EXPECT_GE(VStest_trace_count(), 1);
    }
    // Refused scratch in either level.
    Curve line;
    make_curve(line, 2, {0, 0, 0, 1, 1, 1}, {}, {0, 0, 1, 1});
    const bs_long orders[2] = {2, 4};
    for (int nth = 1; nth <= 2; ++nth) {
        VStest_reset_alloc_count();
        // Armed right after the counter is reset, so nth counts from the first allocation made
        // inside the call.
        VStest_fail_nth_alloc(nth);
        bs_long rc = -99, order_out = 0;
        double error = -1;
        bspline_curve *res = nullptr;
        BScnvbs1bs2(line.c, 1e-9, orders, &res, &error, &order_out, &rc);
        // Disarmed before the checks, so that later allocations are not refused by a leftover
        // setting.
        VStest_fail_nth_alloc(0);
        EXPECT_EQ(rc, RC_NO_SCRATCH) << nth;
        EXPECT_EQ(res, nullptr);
    }
}

TEST_F(Reapprox, CurveDeviation) {
    Curve a, b;
    make_curve(a, 3, {0, 0, 0, 1, 2, 0, 2, 0, 1}, {}, {0, 0, 0, 1, 1, 1});
    // The same shape moved by (0, 0, 0.5) on another parameter range.
    make_curve(b, 3, {0, 0, 0.5, 1, 2, 0.5, 2, 0, 1.5}, {}, {3, 3, 3, 4, 4, 4});
    double dist = -1, params[2] = {7, 7};
    bs_long rc = -99;
    // Comparing a curve with itself gives a distance of exactly 0, and the parameters are written
    // only when some pair lies apart.
    BScnvbstst1(a.c, a.c, 5, 1, &dist, params, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(dist, 0.0);
    EXPECT_EQ(params[0], 7.0); // no pair apart: parameters untouched
    // The five pairs run over k / 4 on the first curve and 3 + k / 4 on the second. All of them
    // are 0.5 apart, so the reported pair shows which of several equal distances is kept.
    BScnvbstst1(a.c, b.c, 5, 1, &dist, params, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_NEAR(dist, 0.5, 1e-14);
    EXPECT_EQ(params[0], 0.0); // the first pair is already the farthest
    EXPECT_EQ(params[1], 3.0);
    struct Case {
        bs_long n, method, code;
    } cases[] = {{1, 1, RC_INVALID}, {5, 2, RC_UNSUPPORTED}, {5, 3, RC_INVALID}};
    for (const Case &k : cases) {
        VStest_reset_alloc_count();
        BScnvbstst1(a.c, b.c, k.n, k.method, &dist, params, &rc);
        EXPECT_EQ(rc, k.code);
        // A single sample is refused before memory is requested. The other two cases make no
        // statement about allocations.
        if (k.n == 1) {
            EXPECT_EQ(VStest_alloc_count(), 0);
        }
    }
}

TEST_F(Reapprox, SurfaceDeviationWithOffset) {
    // A plane z = 0 and its copy at z = 2.5 (unit normal (0, 0, 1)).
    testsurf::Surface p0 = testsurf::make(2, 2, 2, 2, {0, 0, 0, 2, 0, 0, 0, 1, 0, 2, 1, 0}, {},
                                          {0, 0, 1, 1}, {0, 0, 1, 1});
    testsurf::Surface p1 = testsurf::make(2, 2, 2, 2, {0, 0, 2.5, 2, 0, 2.5, 0, 1, 2.5, 2, 1, 2.5},
                                          {}, {0, 0, 1, 1}, {0, 0, 1, 1});
    const uv_rect r = {0, 1, 0, 1};
    double dist = -1, params[4] = {};
    bs_long rc = -99;
    // The offset moves the first plane along its unit normal before comparing, so 2.5 brings it
    // onto the second. With offset 0 in the next call the full gap remains.
    BScnvbstst2(p0.s, 2.5, &r, p1.s, &r, 6, 5, 1, &dist, params, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_LT(dist, 1e-14);
    BScnvbstst2(p0.s, 0.0, &r, p1.s, &r, 6, 5, 1, &dist, params, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_NEAR(dist, 2.5, 1e-14);
    // Sub-rectangles: the first surface on its left half against the whole
    // second one doubles u: the farthest pair is at the right edge.
    const uv_rect half = {0, 0.5, 0, 1};
    // The three u samples are 0, 0.25, 0.5 on the first surface and 0, 0.5, 1 on the second. As x
    // = 2u, the gaps are 0, 0.5 and 1. They are equal for both v samples, so only the u entries of
    // params are checked.
    BScnvbstst2(p0.s, 2.5, &half, p1.s, &r, 3, 2, 1, &dist, params, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_NEAR(dist, 1.0, 1e-14); // x = 1 against x = 2
    EXPECT_EQ(params[0], 0.5);
    EXPECT_EQ(params[2], 1.0);
    struct Case {
        // The sample counts are checked separately in each direction, hence one case with a single
        // u sample and one with a single v sample.
        bs_long nu, nv, method, code;
    } cases[] = {{1, 4, 1, RC_INVALID},
                 {4, 1, 1, RC_INVALID},
                 {3, 3, 2, RC_UNSUPPORTED},
                 {3, 3, 0, RC_INVALID}};
    for (const Case &k : cases) {
        BScnvbstst2(p0.s, 1.0, &r, p1.s, &r, k.nu, k.nv, k.method, &dist, params, &rc);
        EXPECT_EQ(rc, k.code);
    }
}

TEST_F(Reapprox, DegeneratePoleSets) {
    struct Case {
        bs_long ndim, rational, n;
        // Stored by component, not by pole: all x, then all y, and so on, with the weights as a
        // last row when rational. The first case reads as poles (0, 0, 0), (0.001, 0, 0) and (0,
        // 0.001, 0), which lie within 0.01 of each other but not within 0.0005.
        std::vector<double> values;
        double tol;
        bs_short want;
    } cases[] = {
        {3, 0, 3, {0, 0.001, 0, 0, 0, 0.001, 0, 0, 0}, 0.01, 1},
        {3, 0, 3, {0, 0.001, 0, 0, 0, 0.001, 0, 0, 0}, 0.0005, 0},
        // Weighted poles (2, 0), (2.002, 0) with weights 2 and 1: (1, 0) and
        // (2.002, 0) are far apart; with weights 2 and 2 they are close.
        {2, 1, 2, {2, 2.002, 0, 0, 2, 1}, 0.01, 0},
        {2, 1, 2, {2, 2.002, 0, 0, 2, 2}, 0.01, 1},
        {1, 0, 1, {5}, 0.0, 1},
    };
    for (const Case &k : cases) {
        bs_short deg = -1;
        bs_long rc = RC_OK;
        BSchkcvdegn(k.ndim, k.rational, k.n, k.values.data(), k.tol, &deg, &rc);
        EXPECT_EQ(rc, RC_OK);
        EXPECT_EQ(deg, k.want) << k.ndim << " " << k.tol;
    }
    // Read as two one-dimensional rational poles, the values are 1 and 2 with weights 1 and 0, so
    // the second pole cannot be divided by its weight.
    const double zero_weight[4] = {1, 2, 1, 0};
    bs_short deg = -1;
    bs_long rc = RC_OK;
    BSchkcvdegn(1, 1, 2, zero_weight, 0.1, &deg, &rc);
    EXPECT_EQ(rc, RC_WEIGHT_TOO_SMALL);
    // Set back to RC_OK before each call, so that the code seen afterwards comes from that call
    // and not from the one before.
    rc = RC_OK;
    BSchkcvdegn(3, 0, 0, zero_weight, 0.1, &deg, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    rc = RC_OK;
    VStest_fail_nth_alloc(1);
    BSchkcvdegn(2, 1, 2, zero_weight, 0.1, &deg, &rc);
    VStest_fail_nth_alloc(0);
    EXPECT_EQ(rc, RC_NO_SCRATCH);
}

// ---- surface offsets --------------------------------------------------------

TEST_F(Reapprox, PlaneOffsetIsTheMovedPlane) {
    // A curved parametrisation of the plane z = 0.5 x + 0.25 y (biquadratic).
    std::vector<double> poles;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // All nine poles satisfy the plane equation, so the non-rational surface stays in the
            // plane although its parameter lines are bent. For i = 1, j = 2 the pole is (2.2, 2.2,
            // 1.65), and 0.5 * 2.2 + 0.25 * 2.2 = 1.65.
            const double x = i + 0.3 * j * j, y = j + 0.2 * i * (2 - i);
            poles.insert(poles.end(), {x, y, 0.5 * x + 0.25 * y});
        }
    testsurf::Surface base =
        testsurf::make(3, 3, 3, 3, poles, {}, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 1, 1});
    const double len = std::sqrt(0.25 + 0.0625 + 1.0);
    // Points to the side of positive z, which is where u cross v points for this pole order. The
    // opposite sign would expect the offset on the wrong side.
    const double normal[3] = {-0.5 / len, -0.25 / len, 1.0 / len};
    const bs_long bounds[4] = {2, 6, 2, 6};
    // Distance 0 must give back the base surface. Distance 3 moves it by about (-1.309, -0.655,
    // 2.619), the same vector everywhere because a plane has one normal.
    for (double d : {0.0, 3.0}) {
        bspline_surface *res = nullptr;
        bs_long rc = -99, orders[2] = {};
        double errors[2] = {-1, -1};
        BSoffsf1bs1(base.s, d, 1e-7, bounds, &res, orders, errors, &rc);
        ASSERT_EQ(rc, RC_OK) << d;
        testsurf::Surface owner(res);
        EXPECT_EQ(res->rational, 0);
        // Every point of the result is the base point moved by d along the
        // plane's normal (the same parameters).
        for (int j = 0; j <= 10; ++j)
            for (int i = 0; i <= 10; ++i) {
                double pb[3], pr[3];
                const double u[1] = {i / 10.0}, v[1] = {j / 10.0};
                BSsfarrev0(&rc, base.s, 1, u, 1, v, pb);
                BSsfarrev0(&rc, res, 1, u, 1, v, pr);
                for (int c = 0; c < 3; ++c) EXPECT_NEAR(pr[c], pb[c] + d * normal[c], 1e-7);
            }
        // Corner poles are the offset corners exactly (up to rounding).
        const int nu = res->u_num_poles, nv = res->v_num_poles;
        // The u index runs fastest, so the last row starts at (nv - 1) * nu. For the 3 by 3 base
        // the same rule gives 0, 2, 6 and 8.
        const int corner[4] = {0, nu - 1, (nv - 1) * nu, nv * nu - 1};
        const int bcorner[4] = {0, 2, 6, 8};
        for (int k = 0; k < 4; ++k)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(res->poles[3 * corner[k] + c],
                            poles[3 * bcorner[k] + c] + d * normal[c], 1e-12);
    }
}

TEST_F(Reapprox, SphereOffsetLiesAtTheNewRadius) {
    testsurf::Surface sphere = testsurf::sphere();
    const bs_long bounds[4] = {3, 8, 3, 8};
    const double tol = 1e-5, d = 0.5;
    bspline_surface *res = nullptr;
    bs_long rc = -99, orders[2] = {};
    double errors[2] = {-1, -1};
    BSoffsf1bs1(sphere.s, d, tol, bounds, &res, orders, errors, &rc);
    ASSERT_EQ(rc, RC_OK);
    testsurf::Surface owner(res);
    std::vector<double> u(21), v(21), pts(3 * 21 * 21);
    for (int i = 0; i <= 20; ++i) u[i] = v[i] = i / 20.0;
    BSsfarrev0(&rc, res, 21, u.data(), 21, v.data(), pts.data());
    ASSERT_EQ(rc, RC_OK);
    // Only the distance from the origin is tested, not which point belongs to which parameter. The
    // radius 1.5 may be missed by three tolerances, 3e-5.
    for (int k = 0; k < 21 * 21; ++k) {
        const double *p = pts.data() + 3 * k;
        EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 1.0 + d, 3 * tol) << k;
    }
}

TEST_F(Reapprox, OffsetFailuresAreTracedAndReleased) {
    testsurf::Surface sphere = testsurf::sphere();
    const bs_long bounds[4] = {3, 6, 3, 6};
    VStest_reset_alloc_count();
    bspline_surface *res = nullptr;
    bs_long rc = -99, orders[2] = {};
    double errors[2];
    BSoffsf1bs1(sphere.s, 0.25, 1e-4, bounds, &res, orders, errors, &rc);
    ASSERT_EQ(rc, RC_OK);
    testsurf::Surface owner(res);
    // This undisturbed run shows how many allocations the call makes, which sets the range of
    // positions to fail below.
    const bs_long total = VStest_alloc_count();
    // The stride limits the number of repeated fits: 400 allocations are failed in steps of 10,
    // while fewer than 80 are failed one by one.
    for (bs_long nth = 1; nth <= total; nth += std::max<bs_long>(1, total / 40)) {
        VStest_trace_clear();
        VStest_fail_nth_alloc(nth);
        bspline_surface *r2 = nullptr;
        BSoffsf1bs1(sphere.s, 0.25, 1e-4, bounds, &r2, orders, errors, &rc);
        VStest_fail_nth_alloc(0);
        // Adopts whatever came back, so a run that finishes in spite of the refused allocation
        // does not leak its surface.
        testsurf::Surface o2(r2);
        if (rc != RC_OK) {
            EXPECT_TRUE(rc == RC_NO_SCRATCH || rc == RC_NO_MEMORY) << nth << " " << rc;
            EXPECT_EQ(r2, nullptr);
            ASSERT_GE(VStest_trace_count(), 1);
            // The last trace entry must name the routine that was called, meaning that the failure
            // was passed up through every level. The assertion before it keeps the index from
            // becoming negative.
            EXPECT_STREQ(VStest_trace_name(VStest_trace_count() - 1), "BSoffsf1bs1");
        }
    }
    // Ordered comparisons with NaN are false, so a plain test for too large or too small would let
    // it through.
    const double nan = std::nan("");
    BSoffsf1bs1(sphere.s, nan, 1e-4, bounds, &res, orders, errors, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

} // namespace
