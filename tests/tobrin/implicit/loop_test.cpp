// Closed loops of implicit curves: every point of the parametrisation lies
// on F = 0 and the loop closes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_series.h"
#include "outside/varsell/vs_testing.h"
#include "tobrin/bases/evaluation.h"
#include "tobrin/bases/power_bezier_legendre.h"
#include "tobrin/implicit/conic_genus_branches.h"
#include "tobrin/implicit/implicit_records.h"

namespace {

struct Loop {
    bs_long rc, n, code;
    std::vector<double> blk;
};

// Loop of the power-basis F (degrees du, dv) with the given tangent points.
Loop resolve(bs_long du, bs_long dv, const std::vector<double> &power, std::vector<double> vext,
             std::vector<double> uext) {
    std::vector<double> lgd(power.size());
    bs_long rc = 0;
    BScantlgd2(du, dv, power.data(), lgd.data(), &rc);
    EXPECT_EQ(rc, RC_OK);
    derivative_table table{};
    table.F = lgd.data();
    crossing_lists cl{};
    cl.n1 = (bs_long)vext.size() / 2;
    cl.n2 = (bs_long)uext.size() / 2;
    cl.pts1 = vext.data();
    cl.pts2 = uext.data();
    uv_rect box{-1, 1, -1, 1};
    Loop res{};
    double *blk = nullptr;
    BSeuvloop(du, dv, 1, &box, &table, &cl, 1e-10, &res.n, &res.code, &blk, &res.rc);
    if (blk) {
        const bs_long rows = res.code == 3 ? 4 : 2;
        res.blk.assign(blk, blk + rows * (res.n + 1));
        BSdbgfree(blk);
    }
    return res;
}

void point(const Loop &l, double s, double *u, double *v) {
    const bs_long m = l.n + 1;
    double r[4] = {0, 0, 1, 1};
    for (int i = 0; i < (l.code == 3 ? 4 : 2); ++i) BShornlgd(l.n, l.blk.data() + i * m, s, &r[i]);
    *u = r[0] / r[2];
    *v = r[1] / r[3];
}

TEST(Loops, PointsLieOnTheCurveAndTheLoopCloses) {
    struct Case {
        const char *name;
        bs_long du, dv;
        std::vector<double> F;
        std::vector<double> vext, uext;
    } cases[] = {
        {"circle", 2, 2, {-0.36, 0, 1, 0, 0, 0, 1, 0, 0}, {0, -0.6, 0, 0.6}, {-0.6, 0, 0.6, 0}},
        {"shifted ellipse",
         2,
         2,
         {-0.2 + 0.01 - 0.09, -0.2, 1, 0, 0, 0, 4, 0, 0},
         {0.1, -0.15, 0.1, 0.15},
         {0.1 - 0.3, 0, 0.1 + 0.3, 0}},
        {"cubic in u", 3, 2, {-0.36, 0, 1, 0.05, 0, 0, 0, 0, 1, 0, 0, 0}, {}, {}},
        {"genus 1", 2, 2, {-0.25, 0, 1, 0, 0, 0, 1, 0, 1}, {0, -0.5, 0, 0.5}, {-0.5, 0, 0.5, 0}},
    };
    for (Case &k : cases) {
        SCOPED_TRACE(k.name);
        if (k.vext.empty()) { // vertices of u^2 + 0.05 u^3 = 0.36 and v extremes at u = 0
            double lo = -0.6, hi = 0.6;
            for (int i = 0; i < 60; ++i) {
                lo -= (lo * lo + 0.05 * lo * lo * lo - 0.36) / (2 * lo + 0.15 * lo * lo);
                hi -= (hi * hi + 0.05 * hi * hi * hi - 0.36) / (2 * hi + 0.15 * hi * hi);
            }
            k.vext = {0, -0.6, 0, 0.6};
            k.uext = {lo, 0, hi, 0};
        }
        const Loop l = resolve(k.du, k.dv, k.F, k.vext, k.uext);
        ASSERT_EQ(l.rc, RC_OK);
        // Degrees 2 x 2 with a square-free quartic discriminant: the rational
        // genus-1 loop; the others are polynomial loops.
        EXPECT_EQ(l.code, std::string(k.name) == "genus 1" ? 3 : 0);
        for (int i = 0; i <= 40; ++i) {
            double u, v, f;
            point(l, -1.0 + i / 20.0, &u, &v);
            BShorn2(k.du, k.dv, k.F.data(), u, v, &f);
            EXPECT_NEAR(f, 0.0, 1e-7) << "s = " << -1.0 + i / 20.0;
        }
        double u0, v0, u1, v1;
        point(l, -1, &u0, &v0);
        point(l, 1, &u1, &v1);
        EXPECT_NEAR(u0, u1, 1e-7);
        EXPECT_NEAR(v0, v1, 1e-7);
    }
    EXPECT_EQ(VStest_live_scratch(), 0);
}

TEST(Loops, VertexNextToAnEstimate) {
    // u^2 + v^2 = 0.36: D = 4 (0.36 - u^2), vertices at +-0.6.
    const double F[9] = {-0.36, 0, 1, 0, 0, 0, 1, 0, 0};
    const double D[5] = {1.44, 0, -4, 0, 0};
    bs_long rc;
    double u = 0;
    BSadjvertg(2, F, D, 0.4, 1e-12, &u, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_NEAR(u, 0.6, 1e-14);
    const double Dneg[5] = {1.44, 0, 4, 0, 0}; // no real root
    BSadjvertg(2, F, Dneg, 0.4, 1e-12, &u, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    const double Doff[5] = {1, 0, -4, 0, 0}; // roots +-0.5 are not vertices of F
    BSadjvertg(2, F, Doff, 0.4, 1e-12, &u, &rc);
    EXPECT_EQ(rc, RC_IMPRECISE);
}

TEST(Loops, LineLikeRestrictionIsUnsupported) {
    // u + v^2 = 0.1 ... restricted window degenerate: a parabola is no loop.
    const Loop l = resolve(1, 2, {-0.1, 1, 0, 0, 1, 0}, {0, -0.3, 0, 0.3}, {-0.5, 0, 0.1, 0});
    EXPECT_EQ(l.rc, RC_UNSUPPORTED);
}

// The two loop kinds called directly on power arrays: the genus-1 loop of
// u^2 + v^2 + u^2 v^2 = 1/4 in its window (four rational rows), and loops of
// curves quadratic in v between their vertices (two polynomial rows and a
// zero third).
TEST(Loops, DirectGenusOneAndQuadraticInVLoops) {
    auto check = [](const Loop &l, const std::function<double(double, double)> &f) {
        for (int i = 0; i <= 40; ++i) {
            double u, v;
            point(l, -1.0 + i / 20.0, &u, &v);
            EXPECT_NEAR(f(u, v), 0.0, 1e-7) << "s = " << -1.0 + i / 20.0;
        }
        double u0, v0, u1, v1;
        point(l, -1, &u0, &v0);
        point(l, 1, &u1, &v1);
        EXPECT_NEAR(u0, u1, 1e-7);
        EXPECT_NEAR(v0, v1, 1e-7);
    };
    const double G[9] = {-0.25, 0, 1, 0, 0, 0, 1, 0, 1};
    Loop g{};
    double *blk = nullptr;
    BSloopgenu1(G, -0.5, 0.5, -0.5, 0.5, 1e-10, &g.n, &blk, &g.rc);
    ASSERT_EQ(g.rc, RC_OK);
    ASSERT_NE(blk, nullptr);
    g.code = 3;
    g.blk.assign(blk, blk + 4 * (g.n + 1));
    BSdbgfree(blk);
    check(g, [](double u, double v) { return u * u + v * v + u * u * v * v - 0.25; });
    BSloopgenu1(nullptr, -0.5, 0.5, -0.5, 0.5, 1e-10, &g.n, &blk, &g.rc);
    EXPECT_EQ(g.rc, RC_INVALID);

    // Curves quadratic in v, rows A, B = 0, C of degree a, D = -4 A C:
    // u^2 + 0.05 u^3 + v^2 = 0.36 (a = 3) and u^2 + (1 + u^2) v^2 = 0.25
    // (a = 2, D quartic).
    struct Case {
        bs_long a;
        std::vector<double> A, C;
    } cases[] = {{3, {-0.36, 0, 1, 0.05}, {1, 0, 0, 0}}, {2, {-0.25, 0, 1}, {1, 0, 1}}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.a);
        const bs_long a = k.a;
        std::vector<double> F(3 * (a + 1), 0.0), D(2 * a + 1, 0.0);
        for (bs_long i = 0; i <= a; ++i) {
            F[i] = k.A[i];
            F[2 * (a + 1) + i] = k.C[i];
            for (bs_long j = 0; j <= a; ++j) D[i + j] -= 4 * k.A[i] * k.C[j];
        }
        auto A_at = [&](double u) {
            double r = 0.0;
            for (bs_long i = a; i >= 0; --i) r = r * u + k.A[i];
            return r;
        };
        auto C_at = [&](double u) {
            double r = 0.0;
            for (bs_long i = a; i >= 0; --i) r = r * u + k.C[i];
            return r;
        };
        // Vertices: the roots of A on either side of 0, by bisection (A < 0
        // at 0, A > 0 at +-1).
        auto root = [&](double outer) {
            double in = 0.0, out = outer;
            for (int i = 0; i < 200; ++i) {
                const double m = (in + out) / 2;
                (A_at(m) < 0 ? in : out) = m;
            }
            return (in + out) / 2;
        };
        const double lo = root(-1.0), hi = root(1.0);
        Loop l{};
        l.rc = RC_OK; // not cleared by the routine
        BSloophyper(a, F.data(), D.data(), lo, hi, 1e-10, &l.n, &l.code, &blk, &l.rc);
        ASSERT_EQ(l.rc, RC_OK);
        EXPECT_EQ(l.code, 0);
        l.blk.assign(blk, blk + 3 * (l.n + 1));
        for (bs_long i = 0; i <= l.n; ++i) EXPECT_EQ(l.blk[2 * (l.n + 1) + i], 0.0);
        BSdbgfree(blk);
        check(l, [&](double u, double v) { return A_at(u) + C_at(u) * v * v; });
        BSloophyper(a, F.data(), D.data(), hi, lo, 1e-10, &l.n, &l.code, &blk, &l.rc);
        EXPECT_EQ(l.rc, RC_INVALID);
    }
    EXPECT_EQ(VStest_live_scratch(), 0);
}

} // namespace
