// Derivatives at the start of a knot span from its control values (checked
// on Marsden's identity, whose B-spline coefficients of (t - y)^(k-1) are
// known in closed form), and the surface point grid on the parameter lists
// of both knot vectors (checked on a surface with known geometry).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "quellan/textform/basis_spans.h"
#include "quellan/textform/knot_lists.h"
#include "tests/support/knot_fixtures.hpp"
#include "tests/support/leak_check.hpp"

namespace {

class SpanDerivativesGrid : public testsupport::LeakCheck {};

constexpr int kRow = 16;

TEST_F(SpanDerivativesGrid, SpanStartDerivativesOfMarsdenPolynomials) {
    // Order 4 on non-uniform knots; (t - y)^3 = sum_i psi_i(y) N_i(t) with
    // psi_i(y) = (t_{i+1} - y)(t_{i+2} - y)(t_{i+3} - y).
    const double knots[] = {0, 0, 0, 0, 1, 3, 4, 4.5, 6, 6, 6, 6};
    const int k = 4;
    const double ys[3] = {0.5, 2.7, -1.0};
    for (int span : {3, 4, 6}) {
        const double t0 = knots[span], h = knots[span + 1] - knots[span];
        double in[kRow * kRow] = {0}, out[kRow * kRow] = {0};
        for (int i = 0; i < k; ++i) {
            const int pole = span - k + 1 + i;
            for (int c = 0; c < 3; ++c)
                in[i * kRow + c] = (knots[pole + 1] - ys[c]) * (knots[pole + 2] - ys[c]) *
                                   (knots[pole + 3] - ys[c]);
        }
        for (bs_long mode : {0, 1}) {
            bs_long rc = RC_OK;
            BSpchcdpoly(mode, span, knots, in, (bs_short)k, 3, out, &rc);
            ASSERT_EQ(rc, RC_OK);
            for (int c = 0; c < 3; ++c) {
                double fall = 1.0, lfact = 1.0; // 3!/(3 - L)!, L!
                for (int L = 0; L < k; ++L) {
                    if (L > 0) fall *= (double)(k - L), lfact *= (double)L;
                    // d^L/ds^L of (t0 + s h - y)^3 at s = 0.
                    double want = fall * std::pow(t0 - ys[c], k - 1 - L) * std::pow(h, L);
                    if (mode == 1) want /= lfact * (c == 2 ? 2.0 : 1.0);
                    EXPECT_NEAR(out[c * kRow + L], want, 1e-11 * (1 + std::fabs(want)))
                        << "span " << span << " column " << c << " L " << L << " mode " << mode;
                }
            }
        }
    }
    double in[kRow * kRow] = {0}, out[kRow * kRow];
    bs_long rc = RC_OK;
    BSpchcdpoly(0, 2, knots, in, 4, 1, out, &rc); // the span needs k - 1 knots before it
    EXPECT_EQ(rc, RC_INVALID);
    const double flat[] = {0, 0, 0, 0, 1, 1, 1, 1};
    BSpchcdpoly(0, 3, flat, in, 4, 1, out, &rc);
    EXPECT_EQ(rc, RC_OK);
    BSpchcdpoly(0, 4, flat, in, 4, 1, out, &rc); // empty span
    EXPECT_EQ(rc, RC_ZERO_LENGTH);
    BSpchcdpoly(0, 20, knots, in, 17, 1, out, &rc);
    EXPECT_EQ(rc, RC_UNSUPPORTED);
}

TEST_F(SpanDerivativesGrid, SurfaceGridOnBothParameterLists) {
    // x = u (order 2 on 0, 1, 2), y = v (quadratic Bezier), z = u v: the
    // poles of a product of functions linear in each direction are the
    // products of their poles.
    const double xs[3] = {0, 1, 2}, ys[3] = {0, 0.5, 1};
    std::vector<double> pts;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) pts.insert(pts.end(), {xs[i], ys[j], xs[i] * ys[j]});
    bspline_surface *sf = fx::surface(2, 3, {0, 0, 1, 2, 2}, {0, 0, 0, 1, 1, 1}, pts);
    double u[8], v[8], p[3 * 64];
    bs_long nu = 0, nv = 0, np = 0, rc = RC_OK;
    BSsfktpts(sf, 1, 2, &nu, &nv, u, v, &np, p, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_EQ(nu, 5);
    ASSERT_EQ(nv, 4);
    ASSERT_EQ(np, 20);
    for (int i = 0; i < nu; ++i) EXPECT_DOUBLE_EQ(u[i], 0.5 * i);
    for (int j = 0; j < nv; ++j) EXPECT_NEAR(v[j], j / 3.0, 1e-15);
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            const double *q = p + 3 * (j * nu + i);
            EXPECT_NEAR(q[0], u[i], 1e-14);
            EXPECT_NEAR(q[1], v[j], 1e-14);
            EXPECT_NEAR(q[2], u[i] * v[j], 1e-14);
        }
    // Negative counts give the knot values alone.
    BSsfktpts(sf, -2, 0, &nu, &nv, u, v, &np, p, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(nu, 3);
    EXPECT_EQ(nv, 2);
    EXPECT_EQ(np, 6);
    EXPECT_NEAR(p[3 * 5 + 2], 2.0, 1e-14); // (u, v) = (2, 1)
    BSsfktpts(nullptr, 1, 1, &nu, &nv, u, v, &np, p, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSsfktpts(sf, 1, 1, &nu, &nv, u, v, &np, nullptr, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSfreesf(&rc, sf);
}

} // namespace
