// Preparation of a crossing branch: the sub-box spanned by the chain's end
// points and the critical points inside its boxes (those outside ignored),
// and the restriction of F to it in power form with its derivatives,
// checked against F itself at mapped points.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_testing.h"
#include "tests/support/leak_check.hpp"
#include "tests/tobrin/implicit/resolution_testing.hpp"
#include "tobrin/implicit/implicit_resolution.h"

namespace {

class CrossingPreparation : public testsupport::LeakCheck {};

// Power polynomial sum c[j (du + 1) + i] u^i v^j at (u, v).
double power_at(bs_long du, bs_long dv, const double *c, double u, double v) {
    return rt::horn(du, dv, rt::Vec(c, c + (du + 1) * (dv + 1)), u, v);
}

TEST_F(CrossingPreparation, SubBoxAndRestrictionOfF) {
    // F = (u - 0.1)^2 + 2 (v + 0.2)^2 - 0.3 + 0.1 u v.
    const rt::Vec can = {-0.21, -0.2, 1, 0.8, 0.1, 0, 2, 0, 0};
    auto F = [](double u, double v) {
        return (u - 0.1) * (u - 0.1) + 2 * (v + 0.2) * (v + 0.2) - 0.3 + 0.1 * u * v;
    };
    auto Fu = [](double u, double v) { return 2 * (u - 0.1) + 0.1 * v; };
    auto Fv = [](double u, double v) { return 4 * (v + 0.2) + 0.1 * u; };
    rt::Table table(2, 2, can);
    const uv_rect chain[2] = {{-0.5, 0, -0.6, 0.1}, {0, 0.5, -0.6, 0.1}};
    // Extremes in v (pts1) and in u (pts2): one inside the chain each, one
    // outside each.
    double pts1[4] = {0.05, -0.55, 0.9, 0.9}, pts2[4] = {-0.48, -0.3, 0.7, -0.9};
    crossing_lists cl{2, 2, pts1, pts2};
    double ul, uh, vl, vh, G[9], Gu[9], Gv[9], L[9];
    bs_long a = -1, b = -1, rc = 99;
    BSpreuvcrs(2, 2, 2, chain, &table.t, &cl, 1e-10, -0.4, -0.1, 0.45, 0.05, &ul, &uh, &vl, &vh, G,
               Gu, Gv, &a, &b, L, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(ul, -0.48);
    EXPECT_EQ(uh, 0.45);
    EXPECT_EQ(vl, -0.55);
    EXPECT_EQ(vh, 0.05);
    ASSERT_EQ(a, 2);
    ASSERT_EQ(b, 2);
    const double hu = (uh - ul) / 2, hv = (vh - vl) / 2;
    for (double s : {-1.0, -0.3, 0.4, 1.0})
        for (double t : {-1.0, 0.2, 0.9}) {
            const double u = ul + (s + 1) * hu, v = vl + (t + 1) * hv;
            EXPECT_NEAR(power_at(2, 2, G, s, t), F(u, v), 1e-13);
            EXPECT_NEAR(power_at(1, 2, Gu, s, t), hu * Fu(u, v), 1e-13);
            EXPECT_NEAR(power_at(2, 1, Gv, s, t), hv * Fv(u, v), 1e-13);
            double lv = 0.0;
            BShornlgd2(2, 2, L, s, t, &lv);
            EXPECT_NEAR(lv, F(u, v), 1e-13);
        }

    // A term below tol / 32 is truncated: v - 0.3 u + 1e-14 u^2 restricts to
    // degrees (1, 1).
    rt::Table thin(2, 2, {0, -0.3, 1e-14, 1, 0, 0, 0, 0, 0});
    crossing_lists none{0, 0, pts1, pts2};
    BSpreuvcrs(2, 2, 1, chain, &thin.t, &none, 1e-10, -0.4, -0.1, -0.1, 0.0, &ul, &uh, &vl, &vh, G,
               Gu, Gv, &a, &b, L, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_NEAR(power_at(1, 1, G, 0.0, 0.0), (vl + vh) / 2 - 0.3 * (ul + uh) / 2, 1e-13);
    EXPECT_NEAR(Gu[0], -0.3 * (uh - ul) / 2, 1e-13);
    EXPECT_NEAR(Gv[0], (vh - vl) / 2, 1e-13);

    BSpreuvcrs(2, 2, 0, chain, &table.t, &cl, 1e-10, -0.4, -0.1, 0.45, 0.05, &ul, &uh, &vl, &vh, G,
               Gu, Gv, &a, &b, L, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSpreuvcrs(2, 2, 2, chain, nullptr, &cl, 1e-10, -0.4, -0.1, 0.45, 0.05, &ul, &uh, &vl, &vh, G,
               Gu, Gv, &a, &b, L, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

} // namespace
