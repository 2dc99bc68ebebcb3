// Non-rational re-approximation of surfaces: the request step by step
// (keep-orders flag, pass-through, divided weights, approximation, cusp
// knots), accuracy on rational quadric pieces, allocation failures.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_testing.h"
#include "quellan/fitting/surface_refit.h"
#include "tobrin/approximation/surface_approximation.h"
#include "tests/support/test_surfaces.hpp"
#include "tests/support/leak_check.hpp"

namespace {

using testsurf::Surface;

class Refit : public testsupport::LeakCheck {};

// Caller's record filled by BSftnrsftsf, its arrays freed at scope exit.
struct Dst {
    bspline_surface r;
    Dst() { std::memset(&r, 0xAB, sizeof r); }
    void release() {
        BSdbgfree(r.poles);
        BSdbgfree(r.u_knots);
        BSdbgfree(r.v_knots);
        r.poles = r.u_knots = r.v_knots = nullptr;
    }
};

Surface bicubic() {
    std::vector<double> poles;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 5; ++i) {
            poles.push_back(i);
            poles.push_back(j);
            poles.push_back(0.3 * std::sin(i + 2.0 * j));
        }
    return testsurf::make(4, 4, 5, 4, poles, {}, {0, 0, 0, 0, 0.5, 1, 1, 1, 1},
                          {0, 0, 0, 0, 1, 1, 1, 1});
}

// Cubic-by-linear rational strip with a triple knot at u = 0.5 whose joint
// pole (index 3) lies at the mean of its neighbours (smooth, C1) or off
// the line of the legs by crease (a cusp once the legs' angle exceeds
// sin_tol).
Surface jointed(double crease) {
    const double px[7] = {0, 1, 2, 3, 4, 5, 6};
    const double py[7] = {0, 0.5, 0.8, 1.0, 1.2 + crease, 0.7, 0.0};
    std::vector<double> poles, weights;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 7; ++i) {
            poles.push_back(px[i]);
            poles.push_back(py[i]);
            poles.push_back(j * 2.0);
            weights.push_back(i == 1 || i == 5 ? 1.3 : 1.0);
        }
    return testsurf::make(4, 2, 7, 2, poles, weights, {0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1},
                          {0, 0, 1, 1});
}

bs_long multiplicity(const bspline_surface &s, double t) {
    bs_long m = 0;
    for (bs_long i = 0; i < s.u_num_knots; ++i) m += s.u_knots[i] == t;
    return m;
}

TEST_F(Refit, NonRationalInputsPassOrAreApproximatedByTheFlag) {
    Surface in = bicubic();
    struct Case {
        bs_short max_u, max_v, keep;
        bool copied;
    } cases[] = {{3, 3, 0, true}, {4, 4, 1, true}, {5, 6, 1, true}, {3, 3, 1, false}};
    for (const Case &c : cases) {
        Dst d;
        bs_long rc = 0;
        BSftnrsftsf(in.s, c.max_u, c.max_v, c.keep, &d.r, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_EQ(d.r.weights, nullptr);
        EXPECT_EQ(d.r.rational, 0);
        if (c.copied) {
            ASSERT_EQ(d.r.u_num_poles, in->u_num_poles);
            EXPECT_EQ(0, std::memcmp(d.r.poles, in->poles, sizeof(double) * 3 * 20));
            EXPECT_EQ(d.r.u_order, 4);
        } else {
            EXPECT_LE(d.r.u_order, 3);
            EXPECT_LE(d.r.v_order, 3);
            EXPECT_LE(testsurf::max_deviation(in.s, &d.r, 41),
                      BSparameters[BSTOLPAR_chord_height_tol]);
        }
        d.release();
    }
}

TEST_F(Refit, EqualWeightsAreDividedOut) {
    Surface in = bicubic();
    std::vector<double> poles(in->poles, in->poles + 60), w(20, 2.0);
    Surface rat =
        testsurf::make(4, 4, 5, 4, poles, w, std::vector<double>(in->u_knots, in->u_knots + 9),
                       std::vector<double>(in->v_knots, in->v_knots + 8));
    // Weights 2 within zero_tol of each other: the divided copy, also with
    // keep_orders when the orders equal the maxima.
    for (bs_short keep : {0, 1}) {
        Dst d;
        bs_long rc = 0;
        BSftnrsftsf(rat.s, 4, 4, keep, &d.r, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_EQ(d.r.rational, 0);
        EXPECT_EQ(d.r.weights, nullptr);
        for (int i = 0; i < 60; ++i) EXPECT_DOUBLE_EQ(d.r.poles[i], in->poles[i]);
        d.release();
    }
    // Maxima below the orders: approximated from the divided copy.
    Dst d;
    bs_long rc = 0;
    BSftnrsftsf(rat.s, 3, 4, 1, &d.r, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_LE(d.r.u_order, 3);
    EXPECT_LE(testsurf::max_deviation(in.s, &d.r, 41), BSparameters[BSTOLPAR_chord_height_tol]);
    d.release();
    // Weights that differ by more than zero_tol: approximated from the
    // rational surface itself, so the orders may stay.
    const double z = BSparameters[BSTOLPAR_zero_tol];
    w[19] = 2.0 + 2 * z;
    w[0] = 2.0 + 1e-3;
    Surface uneq =
        testsurf::make(4, 4, 5, 4, poles, w, std::vector<double>(in->u_knots, in->u_knots + 9),
                       std::vector<double>(in->v_knots, in->v_knots + 8));
    Dst e;
    BSftnrsftsf(uneq.s, 4, 4, 0, &e.r, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(e.r.rational, 0);
    EXPECT_LE(testsurf::max_deviation(uneq.s, &e.r, 41), BSparameters[BSTOLPAR_chord_height_tol]);
    e.release();
}

// Refits the quadric pieces (cylinder, sphere, torus) at each chord-height
// tolerance of tols and each maximal order 3, 4, 6 with the flag set, and
// hands each input and its refit to check(in, out, tol, maxo).
template <class Check>
void refit_quadric_pieces(std::initializer_list<double> tols, Check check) {
    struct Case {
        const char *name;
        Surface (*make)();
    } cases[] = {
        {"cylinder", testsurf::cylinder}, {"sphere", testsurf::sphere}, {"torus", testsurf::torus}};
    for (const Case &c : cases)
        for (double tol : tols)
            for (bs_short maxo : {3, 4, 6}) {
                SCOPED_TRACE(std::string(c.name) + " tol " + std::to_string(tol) + " order " +
                             std::to_string(maxo));
                bs_long rc = 0;
                bs::ToleranceOverride chord(BSTOLPAR_chord_height_tol, tol, &rc);
                Surface in = c.make();
                Dst d;
                BSftnrsftsf(in.s, maxo, maxo, 1, &d.r, &rc);
                ASSERT_EQ(rc, RC_OK);
                check(in.s, d.r, tol, maxo);
                d.release();
            }
}

TEST_F(Refit, QuadricPiecesComeBackWithinChordHeight) {
    refit_quadric_pieces(
        {1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7},
        [](const bspline_surface *in, const bspline_surface &out, double tol, bs_short maxo) {
            EXPECT_EQ(out.rational, 0);
            EXPECT_LE(out.u_order, maxo);
            EXPECT_LE(out.v_order, maxo);
            EXPECT_LE(testsurf::max_deviation(in, &out, 81), tol);
        });
}

// Derivative across direction dir (0 = u) at the knot t, from the side of
// the knot span [a, b] that ends (or starts) there, at the other parameter
// w: the polynomial piece is interpolated from `order` points of the span
// (Chebyshev nodes) and its Lagrange form differentiated at t, so only
// evaluation of the surface is used.
void one_sided_derivative(const bspline_surface &s, int dir, bs_long order, double a, double b,
                          double t, double w, double out[3]) {
    std::vector<double> x(order), y(3 * order);
    bs_long rc = RC_OK;
    for (bs_long i = 0; i < order; ++i) {
        x[i] = 0.5 * (a + b) + 0.5 * (b - a) * std::cos(M_PI * (i + 0.5) / order);
        double pt[3];
        if (dir == 0)
            BSsfeval(&s, x[i], w, 0, pt, &rc);
        else
            BSsfeval(&s, w, x[i], 0, pt, &rc);
        for (int c = 0; c < 3; ++c) y[3 * i + c] = pt[c];
    }
    out[0] = out[1] = out[2] = 0;
    for (bs_long i = 0; i < order; ++i) {
        double li = 1, sum = 0;
        for (bs_long j = 0; j < order; ++j)
            if (j != i) {
                li *= (t - x[j]) / (x[i] - x[j]);
                sum += 1 / (t - x[j]);
            }
        for (int c = 0; c < 3; ++c) out[c] += y[3 * i + c] * li * sum;
    }
}

// Largest angle between the one-sided cross derivatives at the interior
// knots of direction dir of multiplicity order - 1 (a Bezier joint, C0 by
// its knots alone), over 9 values of the other parameter.  Knots of lower
// multiplicity are C1 by the knots.  *joints counts the Bezier joints.
double worst_joint_angle(const bspline_surface &s, int dir, int *joints) {
    const bs_long k = dir == 0 ? s.u_order : s.v_order;
    const bs_long n = dir == 0 ? s.u_num_poles : s.v_num_poles;
    const double *t = dir == 0 ? s.u_knots : s.v_knots;
    const double *o = dir == 0 ? s.v_knots : s.u_knots;
    const double o0 = o[(dir == 0 ? s.v_order : s.u_order) - 1],
                 o1 = o[dir == 0 ? s.v_num_poles : s.u_num_poles];
    double worst = 0;
    *joints = 0;
    for (bs_long i = k; i < n;) {
        bs_long m = 1;
        while (i + m < n && t[i + m] == t[i]) ++m;
        if (m >= k - 1) {
            ++*joints;
            for (int q = 0; q <= 8; ++q) {
                const double w = o0 + (o1 - o0) * q / 8.0;
                double l[3], r[3];
                one_sided_derivative(s, dir, k, t[i - 1], t[i], t[i], w, l);
                one_sided_derivative(s, dir, k, t[i], t[i + m], t[i], w, r);
                const double cx = l[1] * r[2] - l[2] * r[1], cy = l[2] * r[0] - l[0] * r[2],
                             cz = l[0] * r[1] - l[1] * r[0];
                const double angle = std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz),
                                                l[0] * r[0] + l[1] * r[1] + l[2] * r[2]);
                worst = std::max(worst, angle);
            }
        }
        i += m;
    }
    return worst;
}

// Results of orders above 3 are tangent-continuous at every joint of the
// smooth quadric pieces and stay within the tolerance; the order-3 results
// (nothing repaired) stay within it as well.
TEST_F(Refit, ResultsAreTangentContinuousWithinTheTolerance) {
    refit_quadric_pieces(
        {1e-3, 1e-5, 1e-7},
        [](const bspline_surface *in, const bspline_surface &out, double tol, bs_short maxo) {
            EXPECT_LE(testsurf::max_deviation(in, &out, 201), tol);
            if (maxo > 3) {
                int ju = 0, jv = 0;
                EXPECT_LE(worst_joint_angle(out, 0, &ju), 1e-9);
                EXPECT_LE(worst_joint_angle(out, 1, &jv), 1e-9);
                EXPECT_EQ(ju + jv, 0) << "a knot copy was kept at a smooth joint";
            }
        });
}

TEST_F(Refit, JointsAreRepairedExceptAtInputCusps) {
    // A joint is repaired (made C1, one knot copy removed) when the input
    // has no cusp there and the approximation is nearly C1 already.
    // The same tiny crease is a cusp or not by the angular tolerance; a
    // large crease is never smoothed.
    struct Case {
        double crease, tol, sin_tol;
        bs_long mult;
    } cases[] = {
        {0.0, 1e-6, 1e-5, 2}, {1e-7, 1e-6, 1e-5, 2}, {1e-7, 1e-6, 1e-9, 3}, {0.3, 1e-2, 1e-5, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.crease) + " " + std::to_string(c.sin_tol));
        Surface in = jointed(c.crease);
        Dst d;
        bs_long rc = 0;
        bs::ToleranceOverride chord(BSTOLPAR_chord_height_tol, c.tol, &rc);
        bs::ToleranceOverride angle(BSTOLPAR_sin_tol, c.sin_tol, &rc);
        BSftnrsftsf(in.s, 4, 2, 1, &d.r, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_EQ(d.r.u_order, 4);
        EXPECT_LE(testsurf::max_deviation(in.s, &d.r, 81), c.tol);
        EXPECT_EQ(multiplicity(d.r, 0.5), c.mult);
        d.release();
    }
}

TEST_F(Refit, WrapperNarrowsTheOrdersAndOwnsItsRecord) {
    Surface in = testsurf::make(3, 4, 3, 4, std::vector<double>(36, 0.5), {}, {0, 0, 0, 1, 1, 1},
                                {0, 0, 0, 0, 1, 1, 1, 1});
    for (int i = 0; i < 12; ++i) in->poles[3 * i] = i, in->poles[3 * i + 1] = i * i * 0.1;
    bspline_surface *out = nullptr;
    bs_long rc = 0;
    BSrsftnrsf(in.s, 5, 5, 1, &out, &rc);
    ASSERT_EQ(rc, RC_OK);
    // The request became (3, 4): the input passes unchanged.
    EXPECT_EQ(out->u_order, 3);
    EXPECT_EQ(out->v_order, 4);
    EXPECT_EQ(out->weights, nullptr);
    EXPECT_EQ(0, std::memcmp(out->poles, in->poles, sizeof(double) * 36));
    BSfreesf(&rc, out);
    // A failing request leaves a zeroed record that BSfreesf accepts.
    out = nullptr;
    BSrsftnrsf(in.s, 1, 1, 1, &out, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->poles, nullptr);
    bs_long rc2 = 0;
    BSfreesf(&rc2, out);
    EXPECT_EQ(VStest_trace_count(), 3); // BScnvsf2bs2, BSftnrsftsf, BSrsftnrsf
}

TEST_F(Refit, AllocationFailuresAreReportedWithNothingLeaked) {
    Surface in = testsurf::torus();
    Dst d;
    bs_long rc = 0;
    VStest_reset_alloc_count();
    BSftnrsftsf(in.s, 4, 4, 1, &d.r, &rc);
    ASSERT_EQ(rc, RC_OK);
    const bs_long n = VStest_alloc_count();
    d.release();
    const bs_long owned = VStest_live_owned(), scratch = VStest_live_scratch();
    for (bs_long k = 1; k <= n; ++k) {
        SCOPED_TRACE(k);
        Dst f;
        const bspline_surface before = f.r;
        VStest_trace_clear();
        VStest_fail_nth_alloc(k);
        BSftnrsftsf(in.s, 4, 4, 1, &f.r, &rc);
        VStest_fail_nth_alloc(0);
        EXPECT_TRUE(rc == RC_NO_MEMORY || rc == RC_NO_SCRATCH) << rc;
        ASSERT_GE(VStest_trace_count(), 1);
        EXPECT_EQ(std::string(VStest_trace_name(VStest_trace_count() - 1)), "BSftnrsftsf");
        if (f.r.poles == before.poles) {
            // Failed before the copy-out: the caller's record is untouched.
            EXPECT_EQ(0, std::memcmp(&f.r, &before, sizeof before));
        } else {
            // Failed in the copy-out: what was allocated stays in dst.
            if (f.r.u_knots == before.u_knots) f.r.u_knots = nullptr;
            if (f.r.v_knots == before.v_knots) f.r.v_knots = nullptr;
            f.release();
        }
        EXPECT_EQ(VStest_live_owned(), owned);
        EXPECT_EQ(VStest_live_scratch(), scratch);
    }
}

} // namespace

namespace {

// The bicubic with one inner pole raised to height z.
Surface raised(double z) {
    Surface s = bicubic();
    s->poles[3 * (1 * 5 + 2) + 2] = z;
    return s;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Lowering the orders of a surface with a huge bump halves its patches
// only as far as the grid bound: the request ends in bounded time with a
// defined code (and nothing leaked), instead of growing without end or
// throwing out of the export.
TEST_F(Refit, HalvingToLowerOrdersIsBoundedInDepthAndSize) {
    for (double z : {1e5, 1e7, 1.6e8}) {
        Surface in = raised(z);
        Dst d;
        bs_long rc = 0;
        const auto t0 = std::chrono::steady_clock::now();
        BSftnrsftsf(in.s, 3, 3, 1, &d.r, &rc);
        EXPECT_LT(seconds_since(t0), 20.0) << z;
        EXPECT_TRUE(rc == RC_NO_MEMORY || rc == RC_IMPRECISE || rc == RC_OK) << z << " " << rc;
        if (rc == RC_OK) {
            EXPECT_LE((double)d.r.u_num_poles * d.r.v_num_poles, 2.0 * 3 * 3 * BS_MAX_GRID_PATCHES);
            d.release();
        }
    }
    // A modest bump still comes back within the chord height.
    Surface in = raised(2.0);
    Dst d;
    bs_long rc = 0;
    BSftnrsftsf(in.s, 3, 3, 1, &d.r, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_LE(testsurf::max_deviation(in.s, &d.r, 41), BSparameters[BSTOLPAR_chord_height_tol]);
    d.release();
}

// The chord-height fit on a surface of huge coordinates samples a bounded
// grid and so fits in bounded time.
TEST_F(Refit, ChordHeightFitOfHugeCoordinatesIsBounded) {
    Surface in = raised(1e16);
    for (int i = 0; i < 20; ++i) in->poles[3 * i] *= 1e16;
    Dst d;
    bs_long rc = 0;
    const auto t0 = std::chrono::steady_clock::now();
    BSchtfittsf(in.s, 3, 3, 0, nullptr, 0, nullptr, nullptr, &d.r, &rc);
    EXPECT_LT(seconds_since(t0), 20.0);
    if (rc == RC_OK) {
        EXPECT_LE(d.r.u_num_poles, 260);
        EXPECT_LE(d.r.v_num_poles, 260);
    }
    d.release();
    bs_long n_u = 0, n_v = 0;
    double *u = nullptr, *v = nullptr, *p = nullptr;
    BSchtptstsf(in.s, &n_u, &u, &n_v, &v, &p, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_LE(n_u, 257);
    EXPECT_LE(n_v, 257);
    BSdbgfree(u), BSdbgfree(v), BSdbgfree(p);
}

} // namespace
