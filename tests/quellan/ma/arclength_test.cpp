// Arc lengths of straight and circular Bezier curves against their exact
// lengths, parameters at a length, span-wise lengths of B-splines and knot
// insertion that keeps the curve's shape.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "outside/hulvane/hv_arcs.h"
#include "outside/varsell/vs_approx.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"

namespace {

// A curve record over caller-owned arrays.
struct Curve {
    // The vectors own the storage and cv holds raw pointers into them. Moving a Curve carries the
    // buffers along, but a copied Curve would have a cv that still points at the source's arrays,
    // so curves are built in place or passed by reference.
    std::vector<double> poles, knots, weights, boundaries;
    bspline_curve cv{};
    Curve(bs_short order, std::vector<double> p, std::vector<double> k, std::vector<double> w = {},
          size_t room = 0) {
        // p and k keep the sizes of the real curve while the members grow by the spare room, so
        // the counts below leave the spare slots out. With 4 poles and room 1, poles holds 15
        // doubles and num_poles is 4. The pointers are taken after the resizes, because a resize
        // may move the buffer.
        poles = p;
        knots = k;
        weights = w;
        poles.resize(poles.size() + 3 * room, 0.0);
        knots.resize(knots.size() + room, 0.0);
        if (!weights.empty()) weights.resize(weights.size() + room, 0.0);
        cv.order = order;
        cv.num_poles = static_cast<bs_long>(p.size() / 3);
        cv.num_knots = static_cast<bs_long>(k.size());
        cv.poles = poles.data();
        cv.knots = knots.data();
        cv.rational = w.empty() ? 0 : 1;
        cv.weights = w.empty() ? nullptr : weights.data();
    }
};

// A failed evaluation ends this helper through ASSERT_TRUE and leaves p unwritten; the calling
// test records the failure but carries on.
void point_at(const bspline_curve &c, double t, double *p) {
    bs_long rc = RC_OK;
    double out[3];
    ASSERT_TRUE(BScveval(&c, t, 0, out, &rc));
    for (int k = 0; k < 3; ++k) p[k] = out[k];
}

double dist(const double *p, const double *q) {
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                     (p[2] - q[2]) * (p[2] - q[2]));
}

// Quarter circle of radius r as a rational quadratic (weighted poles).
Curve quarter_circle(double r) {
    // The middle weight is cos 45°, and the poles are stored already multiplied by their weights:
    // the corner (r, r) appears as (r w, r w), and dividing by w gives it back.
    const double w = std::sqrt(0.5);
    return Curve(3, {r, 0, 0, r * w, r * w, 0, 0, r, 0}, {0, 0, 0, 1, 1, 1}, {1, w, 1});
}

Curve straight_line() { return Curve(2, {1, 2, 3, 7, 10, 3}, {0, 0, 1, 1}); } // length 10

TEST(MAbezarclen, StraightLineAndQuarterCircle) {
    bs_long rc = 0;
    const bs_long bound = 100;
    const double tol = 1e-7;
    double len = -1;
    BSresetpar();
    // Read after the reset, so the margins below follow the default value. It serves as a relative
    // tolerance, hence the factor of the exact length beside it.
    const double arclen_tol = BSparameters[BSTOLPAR_arclen_tol];
    const Curve line = straight_line();
    for (double t : {0.0, 0.25, 0.5, 1.0}) {
        const double tt = t;
        ASSERT_TRUE(MAbezarclen(&rc, &line.cv, &tol, &bound, &tt, &len));
        EXPECT_NEAR(len, 10 * t, 10 * arclen_tol);
    }
    for (double r : {1.0, 3.0}) {
        const Curve q = quarter_circle(r);
        const double one = 1.0, half = 0.5;
        ASSERT_TRUE(MAbezarclen(&rc, &q.cv, &tol, &bound, &one, &len));
        EXPECT_NEAR(len, MA_PI / 2 * r, MA_PI / 2 * r * arclen_tol);
        // the weights 1, sqrt(1/2), 1 make the curve symmetric about t = 1/2
        ASSERT_TRUE(MAbezarclen(&rc, &q.cv, &tol, &bound, &half, &len));
        EXPECT_NEAR(len, MA_PI / 4 * r, MA_PI / 4 * r * arclen_tol);
    }
    // 1.5 lies past the line's last knot, 1. The trace is cleared just before the call, so the
    // single entry expected can come from this call alone.
    const double outside = 1.5;
    VStest_trace_clear();
    EXPECT_FALSE(MAbezarclen(&rc, &line.cv, &tol, &bound, &outside, &len));
    EXPECT_EQ(rc, MA_OUT_OF_RANGE);
    ASSERT_EQ(VStest_trace_count(), 1);
    EXPECT_STREQ(VStest_trace_name(0), "MAbezarclen");
}

TEST(MAbezarclen, RaisesTheArcLengthToleranceAndLeavesItRaised) {
    BSresetpar();
    bs_long rc = 0, vrc = 0;
    // The start value is below both tolerances used, so the first call has something to raise:
    // 1e-9 becomes 1e-4, and the later call with 1e-6 leaves it there.
    BSchangepar(&vrc, BSTOLPAR_arclen_tol, 1e-9);
    const Curve line = straight_line();
    const bs_long bound = 10;
    const double t = 1.0, big = 1e-4, small = 1e-6;
    double len = 0;
    ASSERT_TRUE(MAbezarclen(&rc, &line.cv, &big, &bound, &t, &len));
    EXPECT_EQ(BSparameters[BSTOLPAR_arclen_tol], 1e-4);
    ASSERT_TRUE(MAbezarclen(&rc, &line.cv, &small, &bound, &t, &len));
    EXPECT_EQ(BSparameters[BSTOLPAR_arclen_tol], 1e-4); // not lowered again
    // The parameters are global, so without this reset the raised tolerance would carry over into
    // later tests.
    BSresetpar();
}

TEST(MAbezparatlen, ParameterAtAGivenLength) {
    BSresetpar();
    const Curve line = straight_line();
    const bs_long bound = 100;
    // L and tol go in; t, ok and rc are expected back. t is checked for refused input too, which
    // pins what the routine writes then: 1 for a length too long, 0 for a negative length or a
    // zero tolerance.
    struct Case {
        const char *what;
        double L, tol, t;
        bs_short ok;
        bs_long rc;
    };
    // The line is 10 long. A target of 10.5 is within 10 + 2 * 1 = 12 and is cut back to t = 1,
    // but with tol 0.1 the limit is 10.2 and the call fails.
    const Case cases[] = {
        {"a quarter of the line", 2.5, 1e-6, 0.25, 1, MA_SUCCESS},
        {"the start", 0.0, 1e-6, 0.0, 1, MA_SUCCESS},
        {"the whole line", 10.0, 1e-6, 1.0, 1, MA_SUCCESS},
        {"beyond by less than 2 tol", 10.5, 1.0, 1.0, 1, MA_SUCCESS},
        {"beyond by more than 2 tol", 10.5, 0.1, 1.0, 0, MA_OUT_OF_RANGE},
        {"a negative length", -1.0, 1e-6, 0.0, 0, MA_OUT_OF_RANGE},
        {"a zero tolerance", 2.5, 0.0, 0.0, 0, MA_OUT_OF_RANGE},
        // (P / (2 tol))^(1/4) = 7.6 panels against a bound of 4
        {"panels above the bound", 2.5, 10.0 / (2 * std::pow(7.6, 4)), 0.25, 1, MA_LIMITED},
    };
    for (const Case &c : cases) {
        bs_long rc = 0;
        double t = -1;
        // The low bound is picked by the label's text, so renaming that case in the table means
        // changing it here too, or it would run with the bound of 100.
        const bs_long b = std::string(c.what) == "panels above the bound" ? 4 : bound;
        EXPECT_EQ(MAbezparatlen(&rc, &line.cv, &c.tol, &b, &c.L, &t), c.ok) << c.what;
        EXPECT_EQ(rc, c.rc) << c.what;
        EXPECT_NEAR(t, c.t, 1e-12) << c.what;
    }
    // the half length of a quarter circle is reached at t = 1/2
    for (double r : {1.0, 3.0}) {
        const Curve q = quarter_circle(r);
        const double tol = 1e-6, L = MA_PI / 4 * r;
        bs_long rc = 0;
        double t = -1, len = 0;
        ASSERT_TRUE(MAbezparatlen(&rc, &q.cv, &tol, &bound, &L, &t));
        EXPECT_EQ(rc, MA_SUCCESS);
        EXPECT_NEAR(t, 0.5, 1e-5);
        // and the length up to the parameter found is the target
        for (double frac : {0.1, 0.7, 0.95}) {
            const double Lf = MA_PI / 2 * r * frac;
            ASSERT_TRUE(MAbezparatlen(&rc, &q.cv, &tol, &bound, &Lf, &t));
            ASSERT_TRUE(MAbezarclen(&rc, &q.cv, &tol, &bound, &t, &len));
            // Compared in length, not in t, because the speed of a rational quadratic varies along
            // the arc. The margin of 4 tol leaves room for the errors of both calls.
            EXPECT_NEAR(len, Lf, 4 * tol) << r << " " << frac;
        }
    }
    BSresetpar();
}

TEST(MAbcparatlen, LengthsSpanBySpan) {
    BSresetpar();
    // a chain of two straight spans of lengths 3 and 4
    const Curve chain(2, {0, 0, 0, 3, 0, 0, 3, 4, 0}, {0, 0, 0.5, 1, 1});
    const bs_long bound = 100;
    const double tol = 1e-7;
    struct Case {
        double L, t;
        bs_short ok;
        bs_long rc;
    };
    // Lengths add up over the spans: 1.5 is half of the first, so t = 0.25; 5 is 3 plus half of 4,
    // so t = 0.75; 3 falls on the knot 0.5. Lengths 8 and -1 fail but still set t to the nearer
    // end.
    const Case cases[] = {{0, 0, 1, MA_SUCCESS},      {3, 0.5, 1, MA_SUCCESS},
                          {1.5, 0.25, 1, MA_SUCCESS}, {5, 0.75, 1, MA_SUCCESS},
                          {7, 1, 1, MA_SUCCESS},      {8, 1, 0, MA_OUT_OF_RANGE},
                          {-1, 0, 0, MA_OUT_OF_RANGE}};
    for (const Case &c : cases) {
        bs_long rc = 0;
        double t = -1;
        EXPECT_EQ(MAbcparatlen(&rc, &chain.cv, &tol, &bound, &c.L, &t), c.ok) << c.L;
        EXPECT_EQ(rc, c.rc) << c.L;
        EXPECT_NEAR(t, c.t, 1e-6) << c.L;
    }
    // a full circle of radius 2 as a rational B-spline: half its length is
    // reached at the point opposite the start
    std::vector<double> poles(21), knots(10), weights(7);
    bspline_curve circle{};
    circle.poles = poles.data();
    circle.knots = knots.data();
    circle.weights = weights.data();
    ma_arc arc{};
    arc.a = arc.b = 2.0;
    // Index steps of 5 run down the diagonal of the 4 by 4 frame, which gives the identity; the
    // start angle stays 0 from the braces above.
    for (int i = 0; i < 16; ++i) arc.frame[i] = (i % 5 == 0) ? 1.0 : 0.0;
    arc.origin[0] = 1.0;
    arc.sweep = MA_TWO_PI;
    bs_long msg = 0;
    ASSERT_TRUE(MAartobc(&msg, &arc, &circle));
    const double tol2 = 1e-6;
    for (double frac : {0.2, 0.5, 0.9}) {
        // The circumference is 2 * 2 pi. Equal lengths mean equal angles on a circle, so the
        // fraction frac lies at the angle 2 pi frac: for 0.5 that is (-1, 0, 0), opposite the
        // start at (3, 0, 0).
        const double L = 2 * MA_TWO_PI * frac;
        bs_long rc = 0;
        double t = -1, p[3];
        ASSERT_TRUE(MAbcparatlen(&rc, &circle, &tol2, &bound, &L, &t)) << frac;
        point_at(circle, t, p);
        const double expected[3] = {1 + 2 * std::cos(MA_TWO_PI * frac),
                                    2 * std::sin(MA_TWO_PI * frac), 0};
        EXPECT_LT(dist(p, expected), 1e-5) << frac;
    }
    // an order above the span record's room
    std::vector<double> many(3 * 17, 0.0), k17(34, 0.0);
    for (int i = 17; i < 34; ++i) k17[i] = 1.0;
    const Curve high(17, many, k17);
    bs_long rc = 0;
    double t = -1;
    const double L = 0.1;
    EXPECT_FALSE(MAbcparatlen(&rc, &high.cv, &tol, &bound, &L, &t));
    EXPECT_EQ(rc, MA_OUT_OF_RANGE);
    BSresetpar();
}

// Largest distance between two curves over a parameter grid.
double max_gap(const bspline_curve &a, const bspline_curve &b) {
    double gap = 0;
    // The curve is defined between these two knots; for the cubic Bezier curve they are knots[3] =
    // 0 and knots[4] = 1. Both curves are evaluated at the same t, so a changed parametrization
    // shows up as a gap too, not just a changed shape.
    const double lo = a.knots[a.order - 1], hi = a.knots[a.num_poles];
    for (int i = 0; i <= 200; ++i) {
        const double t = lo + (hi - lo) * i / 200;
        double p[3], q[3];
        point_at(a, t, p);
        point_at(b, t, q);
        gap = std::fmax(gap, dist(p, q));
    }
    return gap;
}

TEST(MAbcukinsert, InsertionKeepsTheShape) {
    // a cubic Bezier curve and a rational cubic with an interior knot
    const Curve bezier(4, {0, 0, 0, 1, 2, 0, 3, 3, 1, 4, 0, 2}, {0, 0, 0, 0, 1, 1, 1, 1});
    const Curve spline(4, {0, 0, 0, 1, 2, 0, 3, 3, 1, 4, 0, 2, 6, 1, 1},
                       {0, 0, 0, 0, 0.4, 1, 1, 1, 1}, {1, 2, 0.5, 1, 1.5});
    struct Case {
        const char *what;
        const Curve *c;
        double u;
        bs_short m;
    };
    const Case cases[] = {{"bezier, once", &bezier, 0.5, 1},
                          {"bezier, three times", &bezier, 0.3, 3},
                          {"bezier, full multiplicity", &bezier, 0.7, 4},
                          {"rational spline, twice", &spline, 0.7, 2},
                          {"rational spline, onto its knot", &spline, 0.4, 2}};
    for (const Case &c : cases) {
        for (bool in_place : {false, true}) {
            // Insertion adds m poles and m knots, so the output gets exactly that much spare room.
            // It starts as a copy of the source, which lets the in-place run use it as input and
            // output at once while the original stays untouched for comparison.
            Curve out(c.c->cv.order, c.c->poles, c.c->knots, c.c->weights, c.m);
            out.cv.num_poles = c.c->cv.num_poles;
            out.cv.num_knots = c.c->cv.num_knots;
            bs_long rc = 0;
            const bspline_curve *src = in_place ? &out.cv : &c.c->cv;
            ASSERT_TRUE(MAbcukinsert(&rc, src, &c.u, &c.m, &out.cv)) << c.what;
            EXPECT_EQ(out.cv.num_poles, c.c->cv.num_poles + c.m) << c.what;
            EXPECT_EQ(out.cv.num_knots, c.c->cv.num_knots + c.m) << c.what;
            EXPECT_EQ(out.cv.non_uniform, 1);
            EXPECT_LT(max_gap(c.c->cv, out.cv), 1e-12) << c.what << (in_place ? " in place" : "");
            int copies = 0;
            // Counted by exact equality, so a knot off by rounding would not count. The result may
            // exceed m: the spline already has 0.4 once, so two insertions make three copies.
            for (bs_long i = 0; i < out.cv.num_knots; ++i) copies += out.cv.knots[i] == c.u;
            EXPECT_GE(copies, c.m) << c.what;
        }
    }
    // the documented knot vector of one insertion into the Bezier curve
    Curve out(4, bezier.poles, bezier.knots, {}, 1);
    bs_long rc = 0;
    const double u = 0.5;
    const bs_short one = 1;
    ASSERT_TRUE(MAbcukinsert(&rc, &bezier.cv, &u, &one, &out.cv));
    EXPECT_EQ(std::vector<double>(out.knots.begin(), out.knots.begin() + 9),
              (std::vector<double>{0, 0, 0, 0, 0.5, 1, 1, 1, 1}));
    // failures
    struct Bad {
        double u;
        bs_short m;
        bs_long rc;
    };
    // A cubic has order 4, so multiplicity 5 is too high, and 0 inserts nothing; both give
    // MA_FAILURE. A new knot has to lie strictly between 0 and 1, so the two ends are refused just
    // like 2.
    const Bad bad[] = {{0.5, 5, MA_FAILURE},
                       {0.5, 0, MA_FAILURE},
                       {0.0, 1, MA_OUT_OF_RANGE},
                       {1.0, 1, MA_OUT_OF_RANGE},
                       {2.0, 1, MA_OUT_OF_RANGE}};
    for (const Bad &b : bad) {
        Curve o(4, bezier.poles, bezier.knots, {}, 5);
        EXPECT_FALSE(MAbcukinsert(&rc, &bezier.cv, &b.u, &b.m, &o.cv)) << b.u << " " << b.m;
        EXPECT_EQ(rc, b.rc) << b.u << " " << b.m;
    }
}

} // namespace

namespace {

double seconds_of(const std::function<void()> &f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A NaN pole is refused at once instead of driving the quadrature to its
// full depth and reporting a NaN length as a success.
TEST(BSarclength, NonFiniteInputIsRefusedQuickly) {
    BSresetpar();
    Curve nan_pole(3, {0, 0, 0, NAN, 1, 0, 2, 0, 0}, {0, 0, 0, 1, 1, 1});
    const double t0 = 0, t1 = 1;
    double len = 0;
    bs_long rc = RC_OK;
    const double s =
        seconds_of([&] { EXPECT_FALSE(BSarclength(&rc, &nan_pole.cv, &t0, &t1, &len)); });
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_LT(s, 0.5);
    bs_long mrc = 0;
    const bs_long bound = 10;
    const double tol = 1e-6, one = 1;
    EXPECT_FALSE(MAbezarclen(&mrc, &nan_pole.cv, &tol, &bound, &one, &len));
    EXPECT_EQ(mrc, MA_FAILURE);
}

// A parameter beyond the curve's range is not integrated by extrapolation.
TEST(BSarclength, ParametersOutsideTheRangeAreRefused) {
    BSresetpar();
    Curve tiny(2, {0, 0, 0, 1, 0, 0}, {0, 0, 1e-8, 1e-8}); // range [0, 1e-8], length 1
    double len = 0;
    bs_long rc = RC_OK;
    // The speed here is 1 / 1e-8 = 1e8, so carrying the line on to t = 0.5 would give a length of
    // 5e7 instead of an error.
    const double t0 = 0, beyond = 0.5, end = 1e-8;
    EXPECT_FALSE(BSarclength(&rc, &tiny.cv, &t0, &beyond, &len));
    EXPECT_EQ(rc, RC_OUT_OF_DOMAIN);
    rc = RC_OK;
    ASSERT_TRUE(BSarclength(&rc, &tiny.cv, &t0, &end, &len));
    EXPECT_NEAR(len, 1.0, 1e-9);
    bs_long mrc = 0;
    const bs_long bound = 10;
    const double tol = 1e-6;
    // 0.5 lies inside [0, 1] but past this curve's last knot, and the answer is MA_FAILURE, not
    // the MA_OUT_OF_RANGE that 1.5 gives on the line over [0, 1].
    EXPECT_FALSE(MAbezarclen(&mrc, &tiny.cv, &tol, &bound, &beyond, &len));
    EXPECT_EQ(mrc, MA_FAILURE);
}

// A rational curve on a very short range: the quadrature's work is bounded
// and the length still that of the circle.
TEST(BSarclength, ShortRationalRangeTakesBoundedTime) {
    BSresetpar();
    // The unit quarter circle squeezed onto [0, h]. Length does not depend on the parametrization,
    // so the exact value is still pi / 2.
    const double w = std::sqrt(0.5), h = 3.3e-8;
    Curve q(3, {1, 0, 0, w, w, 0, 0, 1, 0}, {0, 0, 0, h, h, h}, {1, w, 1});
    double len = 0;
    bs_long rc = RC_OK;
    const double t0 = 0;
    const double s = seconds_of([&] { ASSERT_TRUE(BSarclength(&rc, &q.cv, &t0, &h, &len)); });
    EXPECT_NEAR(len, M_PI / 2, M_PI / 2 * 1e-6);
    EXPECT_LT(s, 2.0);
}

} // namespace
