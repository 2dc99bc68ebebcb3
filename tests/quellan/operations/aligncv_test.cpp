// Curve alignment: the joint and inner poles end on one line, both curves
// share the joint, only the allowed poles move, knot_tol is restored.
#include <gtest/gtest.h>

#include <cmath>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"
#include "tests/support/op_fixtures.hpp"

namespace {

using opfix::at;
using opfix::Curve;

// Curve 1 ends at the origin, curve 2 starts there; both bend upwards, so
// B1 and B2 lie above the line A1 A2.
Curve left_curve() {
    return Curve(4, {-3, 2, 0, -2, 1, 0, -1, 0.2, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 1, 1, 1});
}
Curve right_curve() {
    return Curve(4, {0, 0, 0, 1, 0.3, 0, 2, 1.5, 0, 3, 3, 0}, {0, 0, 0, 0, 1, 1, 1, 1});
}

const double *pole(const bspline_curve *c, bs_long i) { return c->poles + 3 * i; }

double collinearity(const double *a, const double *e, const double *b) {
    const double u[3] = {e[0] - a[0], e[1] - a[1], e[2] - a[2]};
    const double v[3] = {b[0] - e[0], b[1] - e[1], b[2] - e[2]};
    const double c[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                         u[0] * v[1] - u[1] * v[0]};
    return std::hypot(c[0], c[1], c[2]) /
           (std::hypot(u[0], u[1], u[2]) * std::hypot(v[0], v[1], v[2]));
}

TEST(Aligncv, JointAndInnerPolesEndOnOneLine) {
    const struct {
        bs_long option;
        bool a1_moves, a2_moves;
    } cases[] = {{0, true, true}, {1, false, true}, {2, true, false}, {3, false, false}};
    for (auto k : cases) {
        Curve c1 = left_curve(), c2 = right_curve();
        double pick1[3] = {0, 0, 0}, pick2[3] = {5, 5, 5}; // end of 1, start of 2
        bs_long rc = RC_OK, option = k.option;
        ASSERT_EQ(BSaligncv(&rc, c1.cv, c2.cv, pick1, pick2, &option), TRUE) << k.option;
        ASSERT_EQ(rc, RC_OK);
        const double *A1 = pole(c1.cv, 2), *E1 = pole(c1.cv, 3), *E2 = pole(c2.cv, 0),
                     *A2 = pole(c2.cv, 1);
        EXPECT_EQ(E1[0], E2[0]);
        EXPECT_EQ(E1[1], E2[1]);
        EXPECT_LT(collinearity(A1, E1, A2), 1e-12) << k.option;
        EXPECT_EQ(A1[0] != -1.0 || A1[1] != 0.2, k.a1_moves) << k.option;
        EXPECT_EQ(A2[0] != 1.0 || A2[1] != 0.3, k.a2_moves) << k.option;
        // The outer poles never move (the curves lie in one plane).
        EXPECT_EQ(pole(c1.cv, 1)[0], -2.0);
        EXPECT_EQ(pole(c2.cv, 2)[1], 1.5);
        // The tangent directions now agree at the joint.
        const auto d1 = at(c1.cv, 1.0, 1), d2 = at(c2.cv, 0.0, 1);
        EXPECT_NEAR(d1[3] * d2[4] - d1[4] * d2[3], 0, 1e-9);
        EXPECT_GT(d1[3] * d2[3] + d1[4] * d2[4], 0);
    }
}

TEST(Aligncv, JointOnlyDividesTheInnerLegsByTheHeightRatio) {
    Curve c1 = left_curve(), c2 = right_curve();
    double pick1[3] = {0, 0, 0}, pick2[3] = {9, 9, 9};
    bs_long rc = RC_OK, option = 3;
    ASSERT_EQ(BSaligncv(&rc, c1.cv, c2.cv, pick1, pick2, &option), TRUE);
    // Heights of B1 = (-2, 1) and B2 = (2, 1.5) above the line through
    // A1 = (-1, 0.2) and A2 = (1, 0.3).
    const double ux = 2, uy = 0.1, len = std::hypot(ux, uy);
    const double hA = (ux * (1 - 0.2) - uy * (-2 + 1)) / len;
    const double hB = (ux * (1.5 - 0.2) - uy * (2 + 1)) / len;
    const double *E = pole(c1.cv, 3);
    const double to_a1 = std::hypot(E[0] + 1, E[1] - 0.2), to_a2 = std::hypot(E[0] - 1, E[1] - 0.3);
    EXPECT_NEAR(to_a1 / to_a2, std::sqrt(hA / hB), 1e-12);
}

TEST(Aligncv, MultiSpanCurveIsRefinedAndKnotTolRestored) {
    // Curve 2 has two spans; its joint is at its end (pick near its last pole),
    // curve 1's joint at its start.
    Curve c1(4, {0, 0, 0, -1, 0.3, 0, -2, 1.5, 0, -3, 3, 0}, {0, 0, 0, 0, 1, 1, 1, 1});
    Curve c2(4, {-4, 3, 0, -3, 1, 0, -2, 0.5, 0, -1, 0.2, 0, 0, 0, 0},
             {0, 0, 0, 0, 0.5, 1, 1, 1, 1});
    Curve ref(4, {-4, 3, 0, -3, 1, 0, -2, 0.5, 0, -1, 0.2, 0, 0, 0, 0},
              {0, 0, 0, 0, 0.5, 1, 1, 1, 1});
    bs_long prc = RC_OK;
    BSchangepar(&prc, BSTOLPAR_knot_tol, 3e-10);
    double pick1[3] = {7, 7, 7}, pick2[3] = {0, 0, 0};
    bs_long rc = RC_OK, option = 1;
    ASSERT_EQ(BSaligncv(&rc, c2.cv, c1.cv, pick2, pick1, &option), TRUE);
    EXPECT_EQ(BSparameters[BSTOLPAR_knot_tol], 3e-10);
    EXPECT_EQ(c2->num_poles, 7); // 0.5 raised to multiplicity 3
    EXPECT_EQ(c1->num_poles, 4);
    // The refined curve keeps its first span.
    for (int i = 0; i <= 10; ++i)
        EXPECT_LT(opfix::dist(at(c2.cv, 0.05 * i), at(ref.cv, 0.05 * i)), 1e-12);
    // It ends where curve 1 starts, its inner poles in line with the joint.
    EXPECT_LT(collinearity(pole(c2.cv, 5), pole(c2.cv, 6), pole(c1.cv, 1)), 1e-12);
    BSresetpar();
}

TEST(Aligncv, RefusedGeometry) {
    const struct {
        std::vector<double> p2;
        bs_long option;
        bool rational;
        bs_long code;
    } cases[] = {
        {{0, 0, 0, 1, 0.3, 0, 2, 1.5, 0, 3, 3, 0}, 4, false, RC_INVALID},
        {{0, 0, 0, 1, 0.3, 0, 2, 1.5, 0, 3, 3, 0}, 0, true, RC_INVALID},
        {{0.1, 0, 0, 1, 0.3, 0, 2, 1.5, 0, 3, 3, 0}, 0, false, RC_FAILED}, // apart
        {{0, 0, 0, 1, 0.3, 0, 2, -1.5, 0, 3, -3, 0}, 3, false, RC_FAILED}, // an S
    };
    for (const auto &k : cases) {
        Curve c1 = left_curve();
        Curve c2 = k.rational ? Curve(4, k.p2, {0, 0, 0, 0, 1, 1, 1, 1}, {1, 2, 2, 1})
                              : Curve(4, k.p2, {0, 0, 0, 0, 1, 1, 1, 1});
        double pick1[3] = {0, 0, 0}, pick2[3] = {9, 9, 9};
        bs_long rc = RC_OK, option = k.option;
        VStest_trace_clear();
        EXPECT_EQ(BSaligncv(&rc, c1.cv, c2.cv, pick1, pick2, &option), FALSE);
        EXPECT_EQ(rc, k.code);
        EXPECT_EQ(pole(c1.cv, 2)[1], 0.2); // nothing written
        ASSERT_EQ(VStest_trace_count(), 1);
        EXPECT_STREQ(VStest_trace_name(0), "BSaligncv");
    }
}

} // namespace
