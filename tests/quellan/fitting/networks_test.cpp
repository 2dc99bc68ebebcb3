// Surfaces through curve networks: chord placement at shared multiple knots,
// blended cross curves of a cell, and the network surface by blended strips
// checked against the saddle z = x y, whose iso-lines are straight.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_eval.h"
#include "outside/gostrin/gs_sweeps.h"
#include "outside/varsell/vs_sfpoints.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/fitting/networks.h"
#include "tests/support/op_fixtures.hpp"
#include "tests/support/test_networks.hpp"
#include "tests/support/leak_check.hpp"

namespace {

using opfix::Curve;

class Networks : public testsupport::LeakCheck {};

// Quadratic curve along the straight saddle line from p0 to p1 through
// n_spans Bezier spans joined at double knots (poles on the line, so the
// curve is the segment traversed uniformly).
Curve saddle_line(const std::vector<double> &p0, const std::vector<double> &p1, int n_spans) {
    std::vector<double> poles, knots = {0, 0, 0};
    const int n = 2 * n_spans + 1;
    for (int k = 0; k < n; ++k) {
        const double s = (double)k / (n - 1);
        for (int c = 0; c < 2; ++c) poles.push_back(p0[c] + s * (p1[c] - p0[c]));
        poles.push_back(poles[poles.size() - 2] * poles[poles.size() - 1]);
    }
    for (int s = 1; s < n_spans; ++s) {
        knots.push_back((double)s / n_spans);
        knots.push_back((double)s / n_spans);
    }
    knots.insert(knots.end(), {1, 1, 1});
    return Curve(3, poles, knots);
}

// Owned surface freed at scope exit.
struct Out {
    bspline_surface *s = nullptr;
    ~Out() {
        bs_long rc = RC_OK;
        BSfreesf(&rc, s);
    }
};

std::vector<double> sf_at(const bspline_surface *s, double u, double v) {
    std::vector<double> x(12);
    bs_long rc = RC_OK;
    BSsfeval(s, u, v, 0, x.data(), &rc);
    EXPECT_EQ(rc, RC_OK);
    x.resize(3);
    return x;
}

// ---- tangent continuity at multiple knots ---------------------------------

TEST_F(Networks, ChordPlacementMovesOnlyIntermediateJointPoles) {
    // three compatible quadratics with a double knot at 0.5 (joint pole 2)
    const std::vector<double> knots = {0, 0, 0, 0.5, 0.5, 1, 1, 1};
    Curve first(3, {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0}, knots);
    Curve mid(3, {0, 1, 0, 1, 1, 0, 2, 2, 0, 4, 1, 0, 5, 1, 0}, knots);
    Curve last(3, {0, 2, 0, 1, 2, 1, 2, 2, 3, 3, 2, 1, 4, 2, 0}, knots);
    bspline_curve *cvs[3] = {first.cv, mid.cv, last.cv};
    const std::vector<double> keep_first(first->poles, first->poles + 15);
    const std::vector<double> keep_last(last->poles, last->poles + 15);
    bs_long rc = 99;
    BStnmktncsp(3, cvs, &rc);
    ASSERT_EQ(rc, RC_OK);
    // A = (1,1,0), B = (2,2,0), C = (4,1,0): d1 = sqrt 2, d2 = sqrt 5
    const double d1 = std::sqrt(2.0), d2 = std::sqrt(5.0);
    const double expect[3] = {(d2 * 1 + d1 * 4) / (d1 + d2), (d2 * 1 + d1 * 1) / (d1 + d2), 0};
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(mid->poles[6 + c], expect[c], 1e-12);
    EXPECT_EQ(std::vector<double>(first->poles, first->poles + 15), keep_first);
    EXPECT_EQ(std::vector<double>(last->poles, last->poles + 15), keep_last);
    // a pole already on its chord is reproduced
    const std::vector<double> moved(mid->poles, mid->poles + 15);
    BStnmktncsp(3, cvs, &rc);
    ASSERT_EQ(rc, RC_OK);
    for (int i = 0; i < 15; ++i) EXPECT_NEAR(mid->poles[i], moved[i], 1e-12);
}

TEST_F(Networks, ChordPlacementOnRationalCurveKeepsWeights) {
    const std::vector<double> knots = {0, 0, 0, 0.5, 0.5, 1, 1, 1};
    const std::vector<double> w = {1, 2, 4, 0.5, 1};
    Curve a(3, {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0}, knots, w);
    Curve b(3, {0, 1, 0, 1, 1, 0, 2, 3, 0, 3, 1, 0, 4, 1, 0}, knots, w);
    Curve c(3, {0, 2, 0, 1, 2, 0, 2, 2, 0, 3, 2, 0, 4, 2, 0}, knots, w);
    bspline_curve *cvs[3] = {a.cv, b.cv, c.cv};
    bs_long rc = 99;
    BStnmktncsp(3, cvs, &rc);
    ASSERT_EQ(rc, RC_OK);
    // Cartesian A = (1,1,0), B = (2,3,0), C = (3,1,0): equal distances, so
    // B goes to the chord's midpoint (2,1,0), stored multiplied by w = 4
    EXPECT_NEAR(b->poles[6], 8.0, 1e-12);
    EXPECT_NEAR(b->poles[7], 4.0, 1e-12);
    EXPECT_EQ(b->weights[2], 4.0);
}

TEST_F(Networks, ChordPlacementCasesWithoutChange) {
    const std::vector<double> knots = {0, 0, 0, 1, 1, 1};
    Curve a(3, {0, 0, 0, 1, 1, 0, 2, 0, 0}, knots), b(3, {0, 1, 0, 1, 3, 0, 2, 1, 0}, knots);
    bspline_curve *cvs[3] = {a.cv, b.cv, a.cv};
    bs_long rc = 99;
    BStnmktncsp(3, cvs, &rc); // no interior knot: nothing to do
    EXPECT_EQ(rc, RC_OK);
    EXPECT_EQ(b->poles[4], 3.0);
    BStnmktncsp(2, cvs, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    Curve other(3, {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0}, {0, 0, 0, 0.5, 1, 1, 1});
    bspline_curve *bad[3] = {a.cv, other.cv, a.cv};
    BStnmktncsp(3, bad, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_EQ(VStest_trace_code(VStest_trace_count() - 1), RC_INVALID);
}

// ---- cross curves of a cell -------------------------------------------------

struct Cross {
    std::vector<bspline_curve *> c;
    explicit Cross(int n, const bspline_curve *shape) : c(n, nullptr) {
        bs_long rc = RC_OK;
        for (auto &p : c) BSalloccv(shape->order, shape->num_poles, shape->rational, 0, &p, &rc);
    }
    ~Cross() {
        bs_long rc = RC_OK;
        for (auto *p : c) BSfreecv(&rc, p);
    }
};

TEST_F(Networks, CrossCurvesOfASaddleCellLieOnTheSaddle) {
    // A along y = 0, B along y = 1, C along x = 0, D along x = 1; A and B
    // with 5 poles so that there are interior cross curves.
    Curve A = saddle_line({0, 0}, {1, 0}, 2), B = saddle_line({0, 1}, {1, 1}, 2);
    Curve C = saddle_line({0, 0}, {0, 1}, 1), D = saddle_line({1, 0}, {1, 1}, 1);
    for (bs_long option : {1, 0, 2}) {
        Cross out(5, C.cv);
        bs_long rc = 99;
        BSchtbldcvs(A.cv, B.cv, C.cv, D.cv, option, 0, out.c.data(), &rc);
        ASSERT_EQ(rc, RC_OK) << option;
        for (int i = 0; i < 5; ++i) {
            const double x = i / 4.0; // A's node i
            for (double v : {0.0, 0.3, 0.7, 1.0}) {
                const auto p = opfix::at(out.c[i], v);
                EXPECT_NEAR(p[0], x, 1e-12);
                EXPECT_NEAR(p[1], v, 1e-12);
                EXPECT_NEAR(p[2], x * v, 1e-12) << option << " " << i;
            }
        }
    }
}

TEST_F(Networks, DeviationOfASideIsBlendedLinearlyOrCubically) {
    // flat cell, C bulged by h in z at its middle pole, D straight: the
    // middle pole of cross curve i rises by h f(t_i)
    const double h = 0.4;
    const double s1 = 1.0 / 6, s3 = 5.0 / 6; // Greville nodes of A's knots
    const std::vector<double> kA = {0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1};
    Curve A(3, {0, 0, 0, s1, 0, 0, 0.5, 0, 0, s3, 0, 0, 1, 0, 0}, kA),
        B(3, {0, 1, 0, s1, 1, 0, 0.5, 1, 0, s3, 1, 0, 1, 1, 0}, kA);
    Curve C(3, {0, 0, 0, 0, 0.5, h, 0, 1, 0}, {0, 0, 0, 1, 1, 1});
    Curve D(3, {1, 0, 0, 1, 0.5, 0, 1, 1, 0}, {0, 0, 0, 1, 1, 1});
    struct Case {
        bs_long option;
        double (*f)(double);
    } cases[] = {{1, [](double t) { return 1 - t; }},
                 {0, [](double t) { return (1 - t) * (1 - t) * (1 + 2 * t); }},
                 {-1, [](double t) { return (1 - t) * (1 - t) * (1 + 2 * t); }}};
    const double nodes[5] = {0, s1, 0.5, s3, 1};
    for (const auto &cs : cases) {
        Cross out(5, C.cv);
        bs_long rc = 99;
        BSchtbldcvs(A.cv, B.cv, C.cv, D.cv, cs.option, 0, out.c.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        for (int i = 1; i < 4; ++i) {
            EXPECT_NEAR(out.c[i]->poles[5], h * cs.f(nodes[i]), 1e-12) << cs.option << " " << i;
            // the ends lie on A and B
            const auto a = opfix::at(A.cv, nodes[i]), b = opfix::at(B.cv, nodes[i]);
            EXPECT_LT(opfix::dist(a, out.c[i]->poles), 1e-12);
            EXPECT_LT(opfix::dist(b, out.c[i]->poles + 6), 1e-12);
        }
        EXPECT_EQ(out.c[0]->poles[5], h);
        EXPECT_EQ(out.c[4]->poles[5], 0.0);
    }
}

TEST_F(Networks, CrossCurvesOfATwoPoleCellAreItsSides) {
    Curve A = saddle_line({0, 0}, {1, 0}, 1), B = saddle_line({0, 1}, {1, 1}, 1);
    Curve A2 = opfix::line({0, 0, 0}, {1, 0, 0}), B2 = opfix::line({0, 1, 0}, {1, 1, 1});
    Curve C = saddle_line({0, 0}, {0, 1}, 1), D = saddle_line({1, 0}, {1, 1}, 1);
    Cross out(2, C.cv);
    bs_long rc = 99;
    BSchtbldcvs(A2.cv, B2.cv, C.cv, D.cv, 1, 0, out.c.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(out.c[0]->poles[k], C->poles[k]);
        EXPECT_EQ(out.c[1]->poles[k], D->poles[k]);
    }
    // with the flag, two curves are too few for the continuity step
    BSchtbldcvs(A2.cv, B2.cv, C.cv, D.cv, 1, 1, out.c.data(), &rc);
    EXPECT_EQ(rc, RC_INVALID);
    // incompatible sides
    BSchtbldcvs(A.cv, B2.cv, C.cv, D.cv, 1, 0, out.c.data(), &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

TEST_F(Networks, RationalSidesGiveBlendedWeights) {
    Curve A = saddle_line({0, 0}, {1, 0}, 2), B = saddle_line({0, 1}, {1, 1}, 2);
    Curve C(3, {0, 0, 0, 0, 0.5, 0, 0, 1, 0}, {0, 0, 0, 1, 1, 1}, {1, 2, 1});
    Curve D(3, {1, 0, 0, 1, 0.5, 0.5, 1, 1, 1}, {0, 0, 0, 1, 1, 1}, {1, 0.5, 1});
    Cross out(5, C.cv);
    bs_long rc = 99;
    BSchtbldcvs(A.cv, B.cv, C.cv, D.cv, 1, 0, out.c.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    const double nodes[5] = {0, 0.25, 0.5, 0.75, 1};
    for (int i = 1; i < 4; ++i) {
        ASSERT_TRUE(out.c[i]->rational);
        const double wC = 1 - nodes[i];
        EXPECT_NEAR(out.c[i]->weights[1], wC * 2 + (1 - wC) * 0.5, 1e-12);
        EXPECT_NEAR(out.c[i]->weights[0], 1.0, 1e-12);
    }
}

// ---- network surface ---------------------------------------------------------

// A saddle network with nu u-curves (y = const) and nv v-curves (x = const),
// each crossing at double knots.
struct Saddle {
    std::vector<Curve> u, v;
    std::vector<bspline_curve *> up, vp;
    Saddle(int nu, int nv) {
        for (int i = 0; i < nu; ++i) {
            const double y = (double)i / (nu - 1);
            u.push_back(saddle_line({0, y}, {1, y}, nv - 1));
        }
        for (int j = 0; j < nv; ++j) {
            const double x = (double)j / (nv - 1);
            v.push_back(saddle_line({x, 0}, {x, 1}, nu - 1));
        }
        for (auto &c : u) up.push_back(c.cv);
        for (auto &c : v) vp.push_back(c.cv);
    }
};

void expect_on_saddle(const bspline_surface *s, double tol) {
    for (double u : {0.0, 0.1, 0.45, 0.5, 0.8, 1.0})
        for (double v : {0.0, 0.2, 0.5, 0.65, 1.0}) {
            const auto p = sf_at(s, u, v);
            EXPECT_NEAR(p[2], p[0] * p[1], tol) << u << " " << v;
        }
}

TEST_F(Networks, OneCellSaddleIsReproduced) {
    Saddle net(2, 2);
    for (bs_long option : {1, 0}) {
        Out out;
        bs_long rc = 99;
        BSchtbldsf(2, net.up.data(), 2, net.vp.data(), option, 1, &out.s, &rc);
        ASSERT_EQ(rc, RC_OK);
        ASSERT_NE(out.s, nullptr);
        EXPECT_EQ(out.s->u_num_poles, 3);
        EXPECT_EQ(out.s->v_num_poles, 3);
        expect_on_saddle(out.s, 1e-12);
        // rows 0 and last are the u-curves
        for (int k = 0; k < 9; ++k) {
            EXPECT_EQ(out.s->poles[k], net.u[0]->poles[k]);
            EXPECT_EQ(out.s->poles[18 + k], net.u[1]->poles[k]);
        }
        // the boundary in v at u = 0 is the first v-curve
        for (double v : {0.25, 0.5, 0.9}) {
            const auto p = sf_at(out.s, 0.0, v), q = opfix::at(net.v[0].cv, v);
            EXPECT_LT(opfix::dist(p, q), 1e-12);
        }
    }
}

TEST_F(Networks, ThreeByFourSaddleNetworkIsReproduced) {
    Saddle net(3, 4);
    Out out;
    bs_long rc = 99;
    BSchtbldsf(3, net.up.data(), 4, net.vp.data(), 2, 1, &out.s, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(out.s->u_num_poles, 7); // three spans along the u-curves
    EXPECT_EQ(out.s->v_num_poles, 5); // two spans along the v-curves
    expect_on_saddle(out.s, 1e-12);
    // every u-curve sits in its pole row (rows 0, 2, 4)
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 21; ++k) EXPECT_EQ(out.s->poles[21 * 2 * i + k], net.u[i]->poles[k]);
    // every v-curve is the iso-line at its crossing parameter
    for (int j = 0; j < 4; ++j)
        for (double v : {0.2, 0.5, 0.8}) {
            const auto p = sf_at(out.s, j / 3.0, v), q = opfix::at(net.v[j].cv, v);
            EXPECT_LT(opfix::dist(p, q), 1e-12);
        }
}

// Curved networks on height fields: the surface contains every curve, the
// interior ones included, and is tangent-continuous across the interior
// u-curve (its joint rows stay the curve's poles).
TEST_F(Networks, CurvedNetworkContainsEveryCurve) {
    const testnet::Field F3{{{0, 0, -0.2}, {0, 0, 0.4}, {0.3, 0, 0.1}}};      // degree 2 in x and y
    const testnet::Field F4{{{0, 0, 0, 0.2}, {0, 0, -0.5}, {0, 0.4}, {0.3}}}; // degree 3
    struct Case {
        int order, mult;
        const testnet::Field *F;
        bs_short flag;
        bs_long option;
    } cases[] = {{3, 2, &F3, 1, 1}, {3, 2, &F3, 1, 0}, {3, 2, &F3, 0, 1}, {3, 1, &F3, 1, 1},
                 {4, 2, &F4, 1, 1}, {4, 3, &F4, 1, 0}, {4, 2, &F4, 0, 0}};
    for (const auto &cs : cases) {
        testnet::Net net(3, 3, cs.order, cs.mult, *cs.F);
        Out out;
        bs_long rc = 99;
        BSchtbldsf(3, net.u.data(), 3, net.v.data(), cs.option, cs.flag, &out.s, &rc);
        const std::string tag = std::to_string(cs.order) + "/" + std::to_string(cs.mult) + "/" +
                                std::to_string(cs.flag);
        ASSERT_EQ(rc, RC_OK) << tag;
        double worst = 0;
        for (double t : {0.0, 0.1, 0.3, 0.5, 0.65, 0.9, 1.0})
            for (int k = 0; k < 3; ++k) {
                const double c = net.xs[k];
                const auto p = sf_at(out.s, t, c), q = sf_at(out.s, c, t);
                worst = std::fmax(worst, opfix::dist(p, std::vector<double>{t, c, (*cs.F)(t, c)}));
                worst = std::fmax(worst, opfix::dist(q, std::vector<double>{c, t, (*cs.F)(c, t)}));
            }
        EXPECT_LT(worst, 1e-12) << tag;
        // across the middle u-curve the pole columns are straight
        const bspline_surface *s = out.s;
        const bs_long nu = s->u_num_poles;
        bs_long row = -1;
        for (bs_long r = 1; r + 1 < s->v_num_poles; ++r)
            if (s->v_knots[r + 1] == 0.5 && s->v_knots[r + cs.order - 1] == 0.5) row = r;
        ASSERT_GE(row, 1) << tag;
        for (bs_long c = 1; c + 1 < nu; ++c) {
            const double *a = s->poles + 3 * ((row - 1) * nu + c), *b = a + 3 * nu, *d = b + 3 * nu;
            double e[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]},
                   f[3] = {d[0] - b[0], d[1] - b[1], d[2] - b[2]};
            const double cr = std::hypot(e[1] * f[2] - e[2] * f[1], e[2] * f[0] - e[0] * f[2],
                                         e[0] * f[1] - e[1] * f[0]);
            EXPECT_LT(cr, 1e-12 * (1 + std::hypot(e[0], e[1], e[2]) * std::hypot(f[0], f[1], f[2])))
                << tag << " " << c;
        }
    }
}

TEST_F(Networks, IncompatibleNetworkIsMadeCompatibleFirst) {
    // straight lines of order 2 and a u-curve of order 3 with interior
    // poles moved along it (same segment, other parametrisation)
    Curve u0 = opfix::line({0, 0, 0}, {1, 0, 0});
    Curve u1(3, {0, 1, 0, 0.3, 1, 0.3, 1, 1, 1}, {0, 0, 0, 2, 2, 2});
    Curve v0 = opfix::line({0, 0, 0}, {0, 1, 0}), v1 = opfix::line({1, 0, 0}, {1, 1, 1});
    bspline_curve *u[2] = {u0.cv, u1.cv}, *v[2] = {v0.cv, v1.cv};
    Out out;
    bs_long rc = 99;
    BSchtbldsf(2, u, 2, v, 1, 0, &out.s, &rc);
    ASSERT_EQ(rc, RC_OK);
    // corners are the network's corners, boundary rows lie on the u-curves
    const double corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}};
    const double uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int k = 0; k < 4; ++k) {
        const auto p = sf_at(out.s, uv[k][0], uv[k][1]);
        EXPECT_LT(opfix::dist(p, corners[k]), 1e-9);
    }
    for (double s : {0.2, 0.5, 0.7}) {
        double t = 0, foot[3], d = 1;
        const auto p = sf_at(out.s, s, 1.0);
        BSmdstptcv(u1.cv, p.data(), &t, foot, &d, &rc);
        EXPECT_LT(d, 1e-9);
        const auto q = sf_at(out.s, s, 0.0);
        EXPECT_NEAR(q[1], 0.0, 1e-12);
        EXPECT_NEAR(q[2], 0.0, 1e-12);
    }
}

TEST_F(Networks, BadNetworksAreRefused) {
    Saddle net(2, 2);
    Out out;
    bs_long rc = 99;
    BSchtbldsf(1, net.up.data(), 2, net.vp.data(), 1, 1, &out.s, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSchtbldsf(2, net.up.data(), 2, nullptr, 1, 1, &out.s, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSchtbldsf(2, net.up.data(), 2, net.vp.data(), 1, 1, nullptr, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    // u-curves of a different shape in one family with flag 1
    Curve odd = saddle_line({0, 1}, {1, 1}, 2);
    bspline_curve *u[2] = {net.up[0], odd.cv};
    BSchtbldsf(2, u, 2, net.vp.data(), 1, 1, &out.s, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_EQ(out.s, nullptr);
    EXPECT_EQ(VStest_trace_name(VStest_trace_count() - 1), std::string("BSchtbldsf"));
    // crossings out of order along the u-curves
    bspline_curve *swapped[2] = {net.vp[1], net.vp[0]};
    BSchtbldsf(2, net.up.data(), 2, swapped, 1, 1, &out.s, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

TEST_F(Networks, AllocationFailuresAreReportedAndNothingLeaks) {
    Saddle net(3, 3);
    VStest_reset_alloc_count();
    {
        Out out;
        bs_long rc = 99;
        BSchtbldsf(3, net.up.data(), 3, net.vp.data(), 1, 0, &out.s, &rc);
        ASSERT_EQ(rc, RC_OK);
    }
    const bs_long total = VStest_alloc_count();
    ASSERT_GT(total, 0);
    for (bs_long n = 1; n <= total; ++n) {
        Out out;
        bs_long rc = 99;
        VStest_fail_nth_alloc(n);
        BSchtbldsf(3, net.up.data(), 3, net.vp.data(), 1, 0, &out.s, &rc);
        VStest_fail_nth_alloc(0);
        EXPECT_NE(rc, RC_OK) << n;
    }
}

// ---- network arrangement -------------------------------------------------------

struct Pieces {
    std::vector<bspline_curve *> u, v;
    Pieces(size_t nu, size_t nv) : u(nu, nullptr), v(nv, nullptr) {}
    ~Pieces() {
        bs_long rc = RC_OK;
        for (auto *c : u) BSfreecv(&rc, c);
        for (auto *c : v) BSfreecv(&rc, c);
    }
};

TEST_F(Networks, ArrangementCutsTheNetworkIntoCompatibleColumns) {
    Saddle net(3, 3);
    Pieces out(3 * 2, 3 * 2);
    bs_long rc = 99;
    BSnetarrcvs(3, net.up.data(), 3, net.vp.data(), out.u.data(), out.v.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    for (int k = 0; k < 2; ++k) {
        const bspline_curve *first = out.u[3 * k];
        for (int i = 0; i < 3; ++i) {
            const bspline_curve *c = out.u[3 * k + i];
            ASSERT_NE(c, nullptr);
            // a single span between double knots gets its midpoint knot
            EXPECT_EQ(c->num_poles, 4);
            ASSERT_EQ(c->num_knots, first->num_knots);
            for (bs_long m = 0; m < c->num_knots; ++m) EXPECT_EQ(c->knots[m], first->knots[m]);
            EXPECT_NEAR(c->knots[2], 0.5 * k, 1e-12);
            EXPECT_NEAR(c->knots[c->num_poles], 0.5 * (k + 1), 1e-12);
            // the piece runs along U[i] between the crossings x = k/2, (k+1)/2
            const double y = i / 2.0;
            for (double f : {0.0, 0.3, 1.0}) {
                const double tt = 0.5 * (k + f);
                const auto p = opfix::at(c, tt);
                EXPECT_NEAR(p[1], y, 1e-12);
                EXPECT_NEAR(p[2], p[0] * y, 1e-12);
            }
            const auto a = opfix::at(c, 0.5 * k), b = opfix::at(c, 0.5 * (k + 1));
            EXPECT_NEAR(a[0], 0.5 * k, 1e-9);
            EXPECT_NEAR(b[0], 0.5 * (k + 1), 1e-9);
        }
    }
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 3; ++j) {
            const auto p = opfix::at(out.v[3 * k + j], 0.5 * k + 0.25);
            EXPECT_NEAR(p[0], j / 2.0, 1e-12);
            EXPECT_NEAR(p[1], 0.5 * k + 0.25, 1e-9);
        }
}

TEST_F(Networks, ArrangementRefusesCurvesThatDoNotMeet) {
    Saddle net(2, 2);
    Curve far = saddle_line({0, 5}, {1, 5}, 1);
    bspline_curve *u[2] = {net.up[0], far.cv};
    Pieces out(2, 2);
    bs_long rc = 99;
    BSnetarrcvs(2, u, 2, net.vp.data(), out.u.data(), out.v.data(), &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSnetarrcvs(1, u, 2, net.vp.data(), out.u.data(), out.v.data(), &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

// ---- network surface through patches -----------------------------------------

// Largest distance of points along every curve of the network from s.
double network_gap(const testnet::Net &net, const bspline_surface *s) {
    double worst = 0;
    for (const auto *fam : {&net.u, &net.v})
        for (const bspline_curve *c : *fam)
            for (double t : {0.0, 0.15, 0.3, 0.5, 0.72, 0.9, 1.0}) {
                const auto p = opfix::at(c, t);
                double u = 0, v = 0, foot[3], d = 1;
                bs_long rc = RC_OK;
                BSmdistptsf(&rc, s, p.data(), &u, &v, foot, &d);
                EXPECT_EQ(rc, RC_OK);
                worst = std::fmax(worst, d);
            }
    return worst;
}

TEST_F(Networks, PatchNetworkContainsEveryCurve) {
    const testnet::Field F3{{{0, 0, -0.2}, {0, 0, 0.4}, {0.3, 0, 0.1}}};
    const testnet::Field F4{{{0, 0, 0, 0.2}, {0, 0, -0.5}, {0, 0.4}, {0.3}}};
    struct Case {
        int nu, nv, order, mult;
        const testnet::Field *F;
    } cases[] = {{3, 3, 3, 2, &F3}, {3, 3, 4, 3, &F4}, {2, 4, 3, 2, &F3}, {4, 2, 4, 2, &F4}};
    const bspline_surface *none[2] = {nullptr, nullptr};
    for (const auto &cs : cases) {
        testnet::Net net(cs.nu, cs.nv, cs.order, cs.mult, *cs.F);
        Out out;
        bs_long rc = 99;
        BSsfnetcvtn(cs.nu, net.u.data(), cs.nv, net.v.data(), none, none, &out.s, &rc);
        ASSERT_EQ(rc, RC_OK) << cs.nu << "x" << cs.nv << " order " << cs.order;
        EXPECT_LT(network_gap(net, out.s), 1e-9) << cs.nu << "x" << cs.nv << " order " << cs.order;
        // the corners of the network are the surface's corners
        const auto c00 = sf_at(out.s, 0, 0), c11 = sf_at(out.s, 1, 1);
        EXPECT_LT(opfix::dist(c00, opfix::at(net.u[0], 0.0)), 1e-12);
        EXPECT_LT(opfix::dist(c11, opfix::at(net.u[cs.nu - 1], 1.0)), 1e-12);
    }
}

TEST_F(Networks, PatchNetworkIsTangentToItsSupports) {
    // the first u-curve lies in the plane y = 0 and the first v-curve in
    // x = 0; with those planes as supports the second pole row (column)
    // leaves the boundary within the plane
    const testnet::Field F3{{{0, 0, -0.2}, {0, 0, 0.4}, {0.3, 0, 0.1}}};
    testnet::Net net(3, 3, 3, 2, F3);
    auto plane = [](int axis) {
        bspline_surface *p = nullptr;
        bs_long rc = RC_OK;
        BSallocsf(2, 2, 2, 2, 0, 0, &p, &rc);
        const double a[4][2] = {{-1, -1}, {2, -1}, {-1, 2}, {2, 2}};
        for (int k = 0; k < 4; ++k) {
            p->poles[3 * k + axis] = 0;
            p->poles[3 * k + (axis == 0 ? 1 : 0)] = a[k][0];
            p->poles[3 * k + 2] = a[k][1];
        }
        const double kn[4] = {0, 0, 1, 1};
        for (int k = 0; k < 4; ++k) p->u_knots[k] = p->v_knots[k] = kn[k];
        return p;
    };
    Out y0, x0;
    y0.s = plane(1);
    x0.s = plane(0);
    const bspline_surface *ut[2] = {y0.s, nullptr}, *vt[2] = {x0.s, nullptr};
    Out out;
    bs_long rc = 99;
    BSsfnetcvtn(3, net.u.data(), 3, net.v.data(), ut, vt, &out.s, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_LT(network_gap(net, out.s), 1e-9);
    const bspline_surface *s = out.s;
    const bs_long nu = s->u_num_poles, nv = s->v_num_poles;
    // (poles of the joints between patches are the network curves' own)
    for (bs_long c = 1; c + 1 < nu; ++c)
        if (s->u_knots[c + 1] != s->u_knots[c + 2]) {
            EXPECT_NEAR(s->poles[3 * (nu + c) + 1], 0.0, 1e-12) << c;
        }
    for (bs_long r = 1; r + 1 < nv; ++r)
        if (s->v_knots[r + 1] != s->v_knots[r + 2]) {
            EXPECT_NEAR(s->poles[3 * (r * nu + 1)], 0.0, 1e-12) << r;
        }
    // without supports the second row leaves the plane
    const bspline_surface *none[2] = {nullptr, nullptr};
    Out plain;
    BSsfnetcvtn(3, net.u.data(), 3, net.v.data(), none, none, &plain.s, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_GT(std::fabs(plain.s->poles[3 * (nu + 1) + 1]), 1e-3);
}

TEST_F(Networks, PatchNetworkFailuresLeaveNothing) {
    const testnet::Field F3{{{0, 0, -0.2}, {0, 0, 0.4}, {0.3, 0, 0.1}}};
    testnet::Net net(3, 3, 3, 2, F3);
    const bspline_surface *none[2] = {nullptr, nullptr};
    Out out;
    bs_long rc = 99;
    BSsfnetcvtn(1, net.u.data(), 3, net.v.data(), none, none, &out.s, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSsfnetcvtn(3, net.u.data(), 3, net.v.data(), nullptr, none, &out.s, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_STREQ(VStest_trace_name(VStest_trace_count() - 1), "BSsfnetcvtn");
    // a v-curve that misses the u-curves: the arrangement's code
    Curve far = opfix::line({0.5, 0, 5}, {0.5, 1, 5});
    bspline_curve *v[3] = {net.v[0], far.cv, net.v[2]};
    BSsfnetcvtn(3, net.u.data(), 3, v, none, none, &out.s, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_EQ(out.s, nullptr);
    VStest_reset_alloc_count();
    BSsfnetcvtn(3, net.u.data(), 3, net.v.data(), none, none, &out.s, &rc);
    ASSERT_EQ(rc, RC_OK);
    bs_long freed = RC_OK;
    BSfreesf(&freed, out.s);
    out.s = nullptr;
    const bs_long total = VStest_alloc_count();
    for (bs_long n = 1; n <= total; ++n) {
        VStest_fail_nth_alloc(n);
        BSsfnetcvtn(3, net.u.data(), 3, net.v.data(), none, none, &out.s, &rc);
        VStest_fail_nth_alloc(0);
        EXPECT_TRUE(rc == RC_NO_MEMORY || rc == RC_NO_SCRATCH) << n << " " << rc;
        EXPECT_EQ(out.s, nullptr) << n;
    }
}

TEST_F(Networks, CrossSectionSweepIsHandedOnInItsPositions) {
    int a1, a2, a3, a4, a5;
    VStest_standin_clear();
    bs_long rc = 99;
    BSsflof34cv(&a1, &a2, &a3, &a4, &a5, &rc);
    EXPECT_EQ(rc, RC_UNSUPPORTED);
    EXPECT_STREQ(VStest_trace_name(VStest_trace_count() - 1), "BSsflof34cv");
    ASSERT_STREQ(VStest_standin_name(), "BSmove_crs");
    ASSERT_EQ(VStest_standin_word_count(), 12);
    // arg1..arg4, the option shorts 0 and 1, the area, four nulls, arg5.
    void *expect[4] = {&a1, &a2, &a3, &a4};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(VStest_standin_word(k), (intptr_t)expect[k]);
        EXPECT_EQ(VStest_standin_word(7 + k), 0);
    }
    EXPECT_EQ(VStest_standin_word(4), 0);
    EXPECT_EQ(VStest_standin_word(5), 1);
    EXPECT_NE(VStest_standin_word(6), 0);
    EXPECT_EQ(VStest_standin_word(11), (intptr_t)&a5);
    // The 72-byte area arrives zero-filled.
    ASSERT_EQ(VStest_standin_value_count(), 9);
    for (bs_long i = 0; i < 9; ++i) EXPECT_EQ(VStest_standin_value(i), 0.0);
}

} // namespace
