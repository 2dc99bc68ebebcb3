// Least-squares Legendre surfaces, surface point fitting with parameter
// correction, skinning through curves and implicit fits of plane points.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_testing.h"
#include "tests/support/test_surfaces.hpp"
#include "tobrin/approximation/legendre_fitting.h"
#include "tobrin/approximation/rational_implicit_fits.h"
#include "tobrin/bases/evaluation.h"
#include "tests/support/leak_check.hpp"

namespace {

// Checks the fitting routines by feeding them points or curves taken from known shapes and
// comparing the returned coefficients, errors and status codes with what those shapes demand. The
// helpers above the tests make the inputs and measure the results: sampled grids and Bezier curves
// go in, and Legendre surfaces or B-spline surfaces are evaluated at sample parameters on the way
// out. Failure cases use sentinel values or null pointers to show that outputs stay untouched.
// Coefficient arrays, curves and surfaces that a test receives must be released before it ends,
// because the fixture derives from a leak check.
class SurfaceFit : public testsupport::LeakCheck {};

// Counts exact name matches in the whole current trace, so a test that wants the entries of one
// call must clear the trace just before making it.
int count_traces(const char *name) {
    int k = 0;
    for (bs_long i = 0; i < VStest_trace_count(); ++i)
        if (std::string(VStest_trace_name(i)) == name) ++k;
    return k;
}

// Evaluates a single component. For a vector-valued surface the caller passes a pointer to that
// component's block, which starts at a multiple of (du + 1) * (dv + 1).
double lgd2(const double *c, int du, int dv, double u, double v) {
    double val = 0;
    BShornlgd2(du, dv, c, u, v, &val);
    return val;
}

TEST_F(SurfaceFit, LeastSquaresSurfaceReproducesPolynomials) {
    // Two components of degrees (2, 3) in Legendre form.
    const int du = 2, dv = 3, K = (du + 1) * (dv + 1);
    // K is 3 * 4 = 12 coefficients per component, so 24 in all, with the second component starting
    // at index 12.
    std::vector<double> coef(2 * K);
    for (int k = 0; k < 2 * K; ++k) coef[k] = std::cos(0.7 * k + 0.2);
    std::vector<double> uv, s0, s1;
    for (int j = 0; j < 7; ++j)
        for (int i = 0; i < 6; ++i) {
            // The sine shifts each row in u by a different amount, so the samples do not form a
            // strict tensor grid. Some u values fall slightly outside [-1, 1]: row 1 ends near
            // 1.025.
            const double u = -1 + 2.0 * i / 5 + 0.03 * std::sin(j), v = -1 + 2.0 * j / 6;
            uv.insert(uv.end(), {u, v});
            s0.push_back(lgd2(coef.data(), du, dv, u, v));
            s1.push_back(lgd2(coef.data() + K, du, dv, u, v));
        }
    // Parameters are interleaved as u, v pairs, but samples are stored one whole component after
    // the other, 42 values of s0 and then 42 of s1.
    std::vector<double> samples = s0;
    samples.insert(samples.end(), s1.begin(), s1.end());
    const int m = (int)s0.size();
    std::vector<double> out(2 * K);
    bs_long rc = -99;
    BSlstsqsur(m, 2, samples.data(), uv.data(), du, dv, out.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    // The samples come from a surface of exactly the fitted degrees and 42 points determine 12
    // coefficients, so the fit must return the original coefficients up to rounding.
    for (int k = 0; k < 2 * K; ++k) EXPECT_NEAR(out[k], coef[k], 1e-11) << k;
    // Degrees (0, 0): the mean of each component.
    double mean[2] = {};
    BSlstsqsur(m, 2, samples.data(), uv.data(), 0, 0, mean, &rc);
    ASSERT_EQ(rc, RC_OK);
    double m0 = 0, m1 = 0;
    for (int j = 0; j < m; ++j) m0 += s0[j], m1 += s1[j];
    EXPECT_NEAR(mean[0], m0 / m, 1e-13);
    EXPECT_NEAR(mean[1], m1 / m, 1e-13);
    // Every sample at u = 0 leaves the u-linear term undetermined.
    std::vector<double> flat = uv;
    // Only the even entries, the u values, are zeroed; v still varies, so the system is singular
    // in u alone.
    for (int j = 0; j < m; ++j) flat[2 * j] = 0.0;
    VStest_trace_clear();
    // Two components of degrees (1, 1) need 2 * 4 values. The fill of 3.0 is a sentinel that shows
    // the failed call wrote nothing to the first entry.
    std::vector<double> keep(2 * 4, 3.0);
    BSlstsqsur(m, 2, samples.data(), flat.data(), 1, 1, keep.data(), &rc);
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_EQ(count_traces("BSlstsqsur"), 1);
    EXPECT_EQ(keep[0], 3.0);
}

// Rows of points of f(u, v) = (u, v, g(u, v)) on a grid with uneven spacing.
struct Rows {
    std::vector<bs_long> counts;
    // Component c of point k is at pts[c * M + k], where M is the total number of points and k
    // runs along the first row, then the second, and so on.
    std::vector<double> pts; // component-major
};

// Samples g over x in [0, 2] and y in steps of 0.5. With ncomp 1 only the height is stored,
// otherwise three components are written, so ncomp must then be at least 3. np must be at least 2,
// since x divides by np - 1.
Rows grid_points(int nr, int np, int ncomp, double (*g)(double, double)) {
    Rows r;
    const int M = nr * np;
    r.pts.assign(ncomp * M, 0.0);
    for (int j = 0; j < nr; ++j) {
        r.counts.push_back(np);
        for (int i = 0; i < np; ++i) {
            // The power 1.2 crowds points towards x = 0: with np = 6 the second point is at about
            // 0.29, where even spacing would give 0.4.
            const double x = std::pow(i / (np - 1.0), 1.2) * 2, y = j * 0.5;
            const int k = j * np + i;
            if (ncomp == 1) {
                r.pts[k] = g(x, y);
            } else {
                r.pts[k] = x, r.pts[M + k] = y, r.pts[2 * M + k] = g(x, y);
            }
        }
    }
    return r;
}

double bilinear(double x, double y) { return 1 + 0.5 * x - 0.25 * y + 0.3 * x * y; }
double wavy(double x, double y) { return std::sin(2 * x) * std::cos(y) + 0.1 * x * x * x; }
double mild(double x, double y) { return 0.5 * std::sin(x) * std::cos(0.5 * y); }

TEST_F(SurfaceFit, PointFittingOutcomes) {
    // A bilinear surface through rows of its points: degree 1 at once.
    Rows b = grid_points(5, 6, 3, bilinear);
    bs_long rc = -99, du = 0, dv = 0;
    double *coef = nullptr;
    BSfitmaspts(5, b.counts.data(), 3, b.pts.data(), 1, 2, 0, 1e-9, &du, &dv, &coef, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(du, 1);
    EXPECT_EQ(dv, 1);
    BSdbgfree(coef);
    // A curved surface: accepted below 20 within the tolerance; the fitted
    // surface is close to the points' height function.
    Rows w = grid_points(12, 12, 3, mild);
    coef = nullptr;
    BSfitmaspts(12, w.counts.data(), 3, w.pts.data(), 2, 3, 0, 1e-3, &du, &dv, &coef, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_GE(du, 2);
    EXPECT_LT(du, 20);
    // The degrees are results of the call, so the size of a component block has to be computed
    // from the returned du and dv.
    const int K = (du + 1) * (dv + 1);
    for (int q = 0; q <= 10; ++q)
        for (int p = 0; p <= 10; ++p) {
            const double u = -1 + p / 5.0, v = -1 + q / 5.0;
            const double x = lgd2(coef, du, dv, u, v), y = lgd2(coef + K, du, dv, u, v);
            // Parameter correction moves the parameters, so no fixed (u, v) belongs to a given x
            // and y. The test therefore evaluates x and y on the surface first and compares its
            // height with mild at that place.
            EXPECT_NEAR(lgd2(coef + 2 * K, du, dv, u, v), mild(x, y), 5e-3) << u << " " << v;
        }
    BSdbgfree(coef);
    // Scalar data: no correction, the first fit is accepted.
    Rows s = grid_points(4, 5, 1, wavy);
    coef = nullptr;
    BSfitmaspts(4, s.counts.data(), 1, s.pts.data(), 2, 1, 0, 1e-12, &du, &dv, &coef, &rc);
    EXPECT_EQ(rc, RC_OK);
    // A surface of degree 2 cannot match wavy to 1e-12, so success with du still at the starting
    // degree shows that the tolerance does not drive scalar fits.
    EXPECT_EQ(du, 2);
    BSdbgfree(coef);
}

TEST_F(SurfaceFit, UnreachableToleranceDeliversDegreeTwenty) {
    // Degree 20 in both directions has 21 * 21 = 441 coefficients per component; 26 * 26 = 676
    // points are enough to determine them.
    Rows w = grid_points(26, 26, 3, wavy);
    bs_long rc = -99, du = 0, dv = 0;
    double *coef = nullptr;
    // Starting at degree 19 with tolerance 0 leaves little to try before the limit of 20. The
    // incomplete status still delivers coefficients, which the caller has to free.
    BSfitmaspts(26, w.counts.data(), 3, w.pts.data(), 19, 1, 0, 0.0, &du, &dv, &coef, &rc);
    EXPECT_EQ(rc, RC_INCOMPLETE);
    EXPECT_EQ(du, 20);
    EXPECT_EQ(dv, 20);
    ASSERT_NE(coef, nullptr);
    BSdbgfree(coef);
}

TEST_F(SurfaceFit, CorrectionKeepsRowsOnTheUnitRange) {
    Rows w = grid_points(4, 6, 3, wavy);
    const int M = 24;
    std::vector<double> uv(2 * M);
    bs_long rc = -99;
    BSiniparsur(4, w.counts.data(), 3, w.pts.data(), uv.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    // Chord-length start: every row from -1 to 1, rows at v -1, ..., 1.
    for (int r = 0; r < 4; ++r) {
        // Point i of row r has its u at 2 * (r * 6 + i) and its v one place later. The start of a
        // row is exactly -1, while its end is reached only up to rounding.
        EXPECT_EQ(uv[2 * (r * 6)], -1.0);
        EXPECT_NEAR(uv[2 * (r * 6 + 5)], 1.0, 1e-15);
    }
    EXPECT_EQ(uv[1], -1.0);
    EXPECT_NEAR(uv[2 * 23 + 1], 1.0, 1e-15);
    // A bilinear guess in power form: x = 1 + u, y = 0.75 + 0.75 v, z = 0.
    std::vector<double> can(3 * 4, 0.0);
    // Each component holds its coefficients in the order 1, u, v, uv, and y begins at index 4, so
    // its v term is at 6. The guess covers the data's plan range: x from 0 to 2 and y from 0 to
    // 1.5.
    can[0] = 1, can[1] = 1, can[4] = 0.75, can[6] = 0.75;
    std::vector<double> out(2 * M);
    double rms = -1, worst = -1;
    BSoptmassur(4, w.counts.data(), 3, w.pts.data(), uv.data(), 1, 1, can.data(), 1, out.data(),
                &rms, &worst, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_GT(worst, 0.0);
    EXPECT_LE(rms, worst);
    for (int r = 0; r < 4; ++r) {
        double lo = 9, hi = -9;
        // Correction may move inner points past the row's ends, so the extremes are searched for
        // over the whole row. The seeds 9 and -9 lie outside the expected range.
        for (int i = 0; i < 6; ++i)
            lo = std::min(lo, out[2 * (r * 6 + i)]), hi = std::max(hi, out[2 * (r * 6 + i)]);
        EXPECT_NEAR(lo, -1.0, 1e-14);
        EXPECT_NEAR(hi, 1.0, 1e-14);
    }
    double vlo = 9, vhi = -9;
    for (int k = 0; k < M; ++k)
        vlo = std::min(vlo, out[2 * k + 1]), vhi = std::max(vhi, out[2 * k + 1]);
    EXPECT_NEAR(vlo, -1.0, 1e-14);
    EXPECT_NEAR(vhi, 1.0, 1e-14);
    // Rows that cannot be parametrised.
    const bs_long one[2] = {1, 3};
    BSiniparsur(2, one, 3, w.pts.data(), uv.data(), &rc);
    EXPECT_EQ(rc, RC_INVALID);
    // Coinciding points give rows of length zero, which cannot be scaled to [-1, 1] either.
    std::vector<double> same(3 * 4, 1.0);
    const bs_long two[2] = {2, 2};
    BSiniparsur(2, two, 3, same.data(), uv.data(), &rc);
    EXPECT_EQ(rc, RC_INVALID);
    double *coef = nullptr;
    bs_long du, dv;
    // Starting degrees just outside 1 to 20 are refused before anything is handed out, so coef
    // stays null and there is nothing to free.
    for (bs_long start : {0, 21}) {
        BSfitmaspts(4, w.counts.data(), 3, w.pts.data(), start, 1, 0, 1e-3, &du, &dv, &coef, &rc);
        EXPECT_EQ(rc, RC_INVALID);
        EXPECT_EQ(coef, nullptr);
    }
}

// ---- skinning ---------------------------------------------------------------

struct Curve {
    bspline_curve *c = nullptr;
    Curve() = default;
    // The destructor frees c, so a copy-constructed second owner would free the same curve again.
    Curve(const Curve &) = delete;
    ~Curve() {
        bs_long rc = RC_OK;
        BSfreecv(&rc, c);
    }
};

// Fills out with a single-segment curve on [0, 1] from x, y, z triples. Twelve numbers give 4
// poles, order 4 and the knots 0 0 0 0 1 1 1 1. The rational flag adds unit weights, which leave
// the shape unchanged but mark the curve as rational. Pass an empty Curve, since its pointer is
// filled in here.
void bezier_curve(Curve &out, const std::vector<double> &poles, bool rational = false) {
    const int n = (int)poles.size() / 3;
    bs_long rc = RC_OK;
    BSalloccv((bs_short)n, n, rational ? 1 : 0, 0, &out.c, &rc);
    for (int i = 0; i < 3 * n; ++i) out.c->poles[i] = poles[i];
    for (int i = 0; i < 2 * n; ++i) out.c->knots[i] = i < n ? 0 : 1;
    if (rational)
        for (int i = 0; i < n; ++i) out.c->weights[i] = 1;
}

// Largest distance between the curve and the surface's iso-line at v.
double iso_distance(const bspline_surface *sf, double v, const bspline_curve *cv) {
    double worst = 0;
    for (int q = 0; q <= 20; ++q) {
        const double t = q / 20.0;
        double p[3], s[3];
        bs_long rc = RC_OK;
        BScveval(cv, t, 0, p, &rc);
        const double uu[1] = {t}, vv[1] = {v};
        BSsfarrev0(&rc, const_cast<bspline_surface *>(sf), 1, uu, 1, vv, s);
        worst = std::max(worst, std::hypot(std::hypot(p[0] - s[0], p[1] - s[1]), p[2] - s[2]));
    }
    return worst;
}

// Smallest iso-line distance over v in [0, 1].
double best_iso_distance(const bspline_surface *sf, const bspline_curve *cv) {
    double best = 1e300, at = 0;
    for (int q = 0; q <= 400; ++q) {
        const double d = iso_distance(sf, q / 400.0, cv);
        if (d < best) best = d, at = q / 400.0;
    }
    // The bracket reaches one scan step to either side of the best value and is clamped to the
    // ends of [0, 1].
    double a = std::max(0.0, at - 1 / 400.0), b = std::min(1.0, at + 1 / 400.0);
    // Each pass keeps two thirds of the bracket, so 60 passes shrink a width of 0.005 to roughly
    // 1e-13. This relies on a single minimum inside the bracket.
    for (int it = 0; it < 60; ++it) {
        const double x1 = a + (b - a) / 3, x2 = b - (b - a) / 3;
        if (iso_distance(sf, x1, cv) < iso_distance(sf, x2, cv))
            b = x2;
        else
            a = x1;
    }
    return std::min(best, iso_distance(sf, 0.5 * (a + b), cv));
}

TEST_F(SurfaceFit, SkinnedSurfacesInterpolateTheirCurves) {
    Curve c0, c1, c2;
    bezier_curve(c0, {0, 0, 0, 1, 0.5, 0, 2, -0.5, 0, 3, 0, 0});
    bezier_curve(c1, {0, 0.2, 1, 1, 1.5, 1.2, 2, 0.1, 0.8, 3, 0.4, 1});
    bezier_curve(c2, {0.3, 0, 2, 1.1, 0.5, 2.4, 2, -1, 2, 3.2, 0, 1.9});
    bspline_curve *two[2] = {c0.c, c1.c}, *three[3] = {c0.c, c1.c, c2.c};
    bs_long rc = -99, cross = -1;
    bspline_surface *sf = nullptr;
    BSfitmassur(2, 4, two, 1, 1, 0, 1e-9, &cross, &sf, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(cross, 1);
    {
        testsurf::Surface owner(sf);
        EXPECT_EQ(sf->u_order, 4);
        EXPECT_EQ(sf->v_order, 2);
        EXPECT_LT(iso_distance(sf, 0.0, c0.c), 1e-12);
        EXPECT_LT(iso_distance(sf, 1.0, c1.c), 1e-12);
    }
    sf = nullptr;
    BSfitmassur(3, 4, three, 1, 3, 0, 1e-9, &cross, &sf, &rc);
    ASSERT_EQ(rc, RC_OK);
    // Three curves need degree 2 across them to be interpolated, just as two need degree 1.
    EXPECT_EQ(cross, 2);
    {
        testsurf::Surface owner(sf);
        EXPECT_LT(iso_distance(sf, 0.0, c0.c), 1e-11);
        EXPECT_LT(iso_distance(sf, 1.0, c2.c), 1e-11);
        // The outer curves sit at v = 0 and v = 1, but the fit chooses the v of the middle one, so
        // it has to be searched for.
        EXPECT_LT(best_iso_distance(sf, c1.c), 1e-8);
    }
    // Curves of orders 3 and 4, B-spline result of order 4 along them.
    Curve q;
    bezier_curve(q, {0, 0, 1, 1.5, 1, 1, 3, 0, 1});
    bspline_curve *mixed[2] = {c0.c, q.c};
    sf = nullptr;
    BSfitsfbycv(2, mixed, 1, 1, 0, 1e-7, 4, 2, &sf, &rc);
    ASSERT_EQ(rc, RC_OK);
    testsurf::Surface owner(sf);
    EXPECT_EQ(sf->u_order, 4);
    // The surface's valid v range runs from knot order - 1 to knot num_poles, so the end curves
    // are looked up there instead of assuming 0 and 1.
    const double v0 = sf->v_knots[sf->v_order - 1], v1 = sf->v_knots[sf->v_num_poles];
    EXPECT_LT(iso_distance(sf, v0, c0.c), 1e-6);
    EXPECT_LT(iso_distance(sf, v1, q.c), 1e-6);
}

TEST_F(SurfaceFit, SkinningRejectsCurvesItCannotUse) {
    Curve a, b, r, seg2;
    bezier_curve(a, {0, 0, 0, 1, 1, 0, 2, 0, 0});
    bezier_curve(b, {0, 0, 1, 1, 1, 1, 2, 0, 1});
    bezier_curve(r, {0, 0, 2, 1, 1, 2, 2, 0, 2}, true);
    bezier_curve(seg2, {0, 0, 3, 1, 1, 3, 2, 0, 3, 3, 1, 3});
    // The curve is allocated with order 4 and 8 knots, then relabelled in place. Order 3 with 4
    // poles needs 4 + 3 = 7 knots, which fit in that storage. Its order now equals that of the
    // first curve, so the inner knot at 0.5 is what sets it apart.
    seg2.c->order = 3; // four poles: two segments of order 3
    seg2.c->knots[0] = seg2.c->knots[1] = seg2.c->knots[2] = 0, seg2.c->knots[3] = 0.5;
    seg2.c->knots[4] = seg2.c->knots[5] = seg2.c->knots[6] = 1;
    seg2.c->num_knots = 7;
    struct Case {
        bspline_curve *second;
        // Expected status from each of the two routines; they report a rational curve differently.
        bs_long massur, bycv;
    } cases[] = {{r.c, RC_INVALID, RC_UNSUPPORTED}, {seg2.c, RC_INVALID, RC_INVALID}};
    for (const Case &k : cases) {
        bspline_curve *set[2] = {a.c, k.second};
        bs_long rc = -99, cross;
        bspline_surface *sf = nullptr;
        BSfitmassur(2, 3, set, 1, 1, 0, 1e-6, &cross, &sf, &rc);
        EXPECT_EQ(rc, k.massur);
        BSfitsfbycv(2, set, 1, 1, 0, 1e-6, 3, 2, &sf, &rc);
        EXPECT_EQ(rc, k.bycv);
        EXPECT_EQ(sf, nullptr);
    }
}

// ---- implicit fits ----------------------------------------------------------

TEST_F(SurfaceFit, ImplicitFitsOfConicsAndLines) {
    std::vector<double> circle;
    // The last angle is 5.5 radians, short of a full turn, so no point is repeated.
    for (int i = 0; i < 12; ++i)
        circle.insert(circle.end(), {0.5 + 2 * std::cos(0.5 * i), -1 + 2 * std::sin(0.5 * i)});
    const bs_long deg13[2] = {1, 3};
    const double tols[2] = {1e-8, 1e-8};
    bs_long rc = -99, degree = -1;
    // A cubic in two variables has 10 coefficients, the most that the degree range 1 to 3 can
    // need.
    std::vector<double> c(10, 0.0);
    double alg[3], geo[3];
    BSapx_lseq2(12, circle.data(), 0, deg13, tols, &degree, c.data(), alg, geo, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(degree, 2);
    EXPECT_LT(geo[0], 1e-9);
    EXPECT_LE(geo[1], geo[0]);
    // (x - 0.5)^2 + (y + 1)^2 - 4: coefficients 1, x, y, x^2, xy, y^2.
    const double want[6] = {0.25 + 1 - 4, -1, 2, 1, 0, 1};
    // An implicit equation is fixed only up to a common factor, so the coefficients are compared
    // after dividing by that of x^2.
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(c[k] / c[3], want[k], 1e-9) << k;
    // Points on a line: degree 1.
    std::vector<double> line;
    for (int i = 0; i < 6; ++i) line.insert(line.end(), {i * 0.3, 1 - 2 * i * 0.3});
    const bs_long deg12[2] = {1, 2};
    BSapx_lseq2(6, line.data(), 0, deg12, tols, &degree, c.data(), alg, geo, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(degree, 1);
    EXPECT_NEAR(c[1] / c[2], 2.0, 1e-9); // 2x + y - 1 = 0
    // Four points off any line: degree 1 is rejected and there are too few
    // points for degree 2, so the interpolating fallback answers: a conic
    // through all four (its reported errors of 0 are then true).
    const double four[8] = {0, 0, 1, 0.2, 2, 1, 3, 3};
    BSapx_lseq2(4, four, 0, deg13, tols, &degree, c.data(), alg, geo, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(degree, 2);
    // A conic has five free ratios, so four points leave a whole family of them. The test
    // therefore checks that f vanishes at the points and does not expect particular coefficients.
    for (int p = 0; p < 4; ++p) {
        const double x = four[2 * p], y = four[2 * p + 1];
        const double f = c[0] + c[1] * x + c[2] * y + c[3] * x * x + c[4] * x * y + c[5] * y * y;
        EXPECT_NEAR(f, 0.0, 1e-9) << p;
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(alg[k], 0.0);
        EXPECT_EQ(geo[k], 0.0);
    }
    // A reversed degree range.
    std::vector<double> untouched(10, 4.0);
    const bs_long deg32[2] = {3, 2};
    BSapx_lseq2(12, circle.data(), 0, deg32, tols, &degree, untouched.data(), alg, geo, &rc);
    EXPECT_EQ(rc, RC_UNSUPPORTED);
    EXPECT_EQ(untouched[0], 4.0);
}

} // namespace
