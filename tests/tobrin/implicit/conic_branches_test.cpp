// Conic classification, conic arcs pulled onto F = 0, the conic point walk,
// end-parameter refinement and line/conic intersection, checked against the
// implicit equations themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_series.h"
#include "outside/varsell/vs_testing.h"
#include "tobrin/bases/evaluation.h"
#include "tobrin/bases/polynomial_arithmetic.h"
#include "tobrin/implicit/conic_genus_branches.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Power form a u^2 + 2b uv + c v^2 + d u + e v + f.
struct Quad {
    double a, b, c, d, e, f;
    double at(double u, double v) const {
        return a * u * u + 2 * b * u * v + c * v * v + d * u + e * v + f;
    }
    // The 3 x 3 Legendre array (P2 = 1.5 x^2 - 0.5).
    std::vector<double> legendre() const {
        std::vector<double> L(9, 0.0);
        L[2] = a / 1.5;
        L[6] = c / 1.5;
        L[4] = 2 * b;
        L[1] = d;
        L[3] = e;
        L[0] = f + L[2] / 2 + L[6] / 2;
        return L;
    }
    // Canonical (2, 2) array, u index fastest.
    std::vector<double> power() const {
        std::vector<double> P(9, 0.0);
        P[0] = f, P[1] = d, P[2] = a, P[3] = e, P[4] = 2 * b, P[6] = c;
        return P;
    }
};

void point(bs_long kind, const double *C, const double *A, const double *B, double t, double *u,
           double *v) {
    double p1 = kind == CONIC_ELLIPSE ? std::cos(t) : kind == CONIC_HYPERBOLA ? std::cosh(t) : t;
    double p2 = kind == CONIC_ELLIPSE     ? std::sin(t)
                : kind == CONIC_HYPERBOLA ? std::sinh(t)
                                          : t * t;
    *u = C[0] + p1 * A[0] + p2 * B[0];
    *v = C[1] + p1 * A[1] + p2 * B[1];
}

TEST(ConicClassification, ParametricFormLiesOnTheCurve) {
    struct Case {
        const char *name;
        Quad q;
        bs_long kind;
    } cases[] = {
        {"circle", {1, 0, 1, 0, 0, -0.25}, CONIC_ELLIPSE},
        {"shifted ellipse", {4, 0, 11.1, -0.8, 4.4, -0.5}, CONIC_ELLIPSE},
        {"rotated ellipse", {2, 0.7, 1, 0.3, -0.2, -0.3}, CONIC_ELLIPSE},
        {"hyperbola g > 0", {1, 0, -1, 0.1, 0, -0.1}, CONIC_HYPERBOLA},
        {"hyperbola g < 0", {1, 0, -1, 0, 0.2, 0.1}, CONIC_HYPERBOLA},
        {"rotated hyperbola", {0.3, 1, -0.2, 0.1, 0.1, -0.05}, CONIC_HYPERBOLA},
        {"parabola v = u^2", {1, 0, 0, 0, -1, 0.1}, CONIC_PARABOLA},
        {"rotated parabola", {1, 1, 1, 0.5, -0.3, -0.1}, CONIC_PARABOLA},
        {"line, centre on u", {0, 0, 0, 2, 1, -0.5}, CONIC_PARABOLA},
        {"line, centre on v", {0, 0, 0, 1, 1, -0.5}, CONIC_PARABOLA},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        bs_long rc = 1, kind = 0;
        double C[2], A[2], B[2];
        BSeleqcon(k.q.legendre().data(), 1e-12, &kind, C, A, B, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_EQ(kind, k.kind);
        const double scale = std::fabs(k.q.a) + std::fabs(k.q.b) + std::fabs(k.q.c) +
                             std::fabs(k.q.d) + std::fabs(k.q.e) + std::fabs(k.q.f);
        for (double t : {-2.0, -0.7, 0.0, 0.4, 1.3}) {
            double u, v;
            point(kind, C, A, B, t, &u, &v);
            EXPECT_NEAR(k.q.at(u, v) / scale, 0.0, 1e-12) << "t = " << t;
        }
        if (k.q.a == 0 && k.q.b == 0 && k.q.c == 0) {
            EXPECT_EQ(B[0], 0.0);
            EXPECT_EQ(B[1], 0.0);
            // The centre lies on the u axis only when |d| > |e|.
            EXPECT_EQ(C[1] == 0.0, std::fabs(k.q.d) > std::fabs(k.q.e));
        }
        if (kind == CONIC_HYPERBOLA) { // P(0) = C + A on the curve, and the other branch
            double u = C[0] - A[0], v = C[1] - A[1];
            EXPECT_NEAR(k.q.at(u, v) / scale, 0.0, 1e-12);
        }
    }
}

TEST(ConicClassification, CircleAxesFollowTheCoordinates) {
    bs_long rc, kind;
    double C[2], A[2], B[2];
    BSeleqcon(Quad{1, 0, 1, 0, 0, -0.25}.legendre().data(), 1e-12, &kind, C, A, B, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_NEAR(A[0], 0.5, 1e-15);
    EXPECT_NEAR(A[1], 0.0, 1e-15);
    EXPECT_NEAR(B[0], 0.0, 1e-15);
    EXPECT_NEAR(B[1], 0.5, 1e-15);
}

TEST(ConicClassification, DegenerateInputsFail) {
    const Quad cases[] = {
        {0, 0, 0, 0, 0, 1},    // constant
        {1, 0, -1, 0, 0, 0},   // two crossing lines
        {1, 0, 0, 0, 0, -0.1}, // two parallel lines
    };
    for (const Quad &q : cases) {
        bs_long rc = 0, kind = -7;
        double C[2], A[2], B[2];
        VStest_trace_clear();
        BSeleqcon(q.legendre().data(), 1e-12, &kind, C, A, B, &rc);
        EXPECT_EQ(rc, RC_FAILED);
        EXPECT_EQ(kind, -7);
        ASSERT_EQ(VStest_trace_count(), 1);
        EXPECT_STREQ(VStest_trace_name(0), "BSeleqcon");
    }
}

// F, Fu, Fv of a power-basis polynomial of degrees (du, dv).
struct Poly {
    bs_long du, dv;
    std::vector<double> F, Fu, Fv;
    Poly(bs_long du_, bs_long dv_, std::vector<double> f) : du(du_), dv(dv_), F(std::move(f)) {
        Fu.assign(du * (dv + 1) + 1, 0.0);
        Fv.assign((du + 1) * dv + 1, 0.0);
        BSdercan2x(du, dv, F.data(), Fu.data());
        BSdercan2y(du, dv, F.data(), Fv.data());
    }
    double at(double u, double v) const {
        double r;
        BShorn2(du, dv, F.data(), u, v, &r);
        return r;
    }
};

// Values of the Legendre rows of a block at s.
void eval_block(const double *blk, bs_long n, double s, double *u, double *v) {
    BShornlgd(n, blk, s, u);
    BShornlgd(n, blk + n + 1, s, v);
}

TEST(ConicArcs, SampledArcsLieOnTheFullCurve) {
    // Perturbed conics: the conic of the quadratic part guides, the walk
    // pulls onto the cubic curve.
    Quad circle{1, 0, 1, 0, 0, -0.36};
    std::vector<double> ce = circle.power();
    // u^2 + v^2 - 0.36 + 0.05 u^3 on degrees (3, 2)
    std::vector<double> f1(12, 0.0);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) f1[j * 4 + i] = ce[j * 3 + i];
    f1[3] = 0.05;
    Poly P1(3, 2, f1);

    Quad hyp{1, 0, -1, 0, 0, -0.09}; // u^2 - v^2 = 0.09, branch u > 0
    std::vector<double> fh = hyp.power();
    fh[4] = 0.02; // small uv term
    Poly P2(2, 2, fh);

    Quad par{1, 0, 0, 0, -1, -0.2}; // v = u^2 - 0.2
    std::vector<double> fp = par.power();
    fp[6] = 0.03; // small v^2 term
    Poly P3(2, 2, fp);

    struct Case {
        const char *name;
        const Poly *p;
        Quad guide;
        double t0, t1;
    } cases[] = {
        {"whole ellipse", &P1, circle, -kPi, kPi},
        {"ellipse arc", &P1, circle, -1.0, 1.2},
        {"hyperbola arc", &P2, hyp, -1.2, 1.0},
        {"parabola arc", &P3, par, -0.9, 0.8},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        bs_long rc = 0, kind = 0, n = -1;
        double C[2], A[2], B[2];
        BSeleqcon(k.guide.legendre().data(), 1e-12, &kind, C, A, B, &rc);
        ASSERT_EQ(rc, RC_OK);
        double *blk = nullptr;
        const bs_long owned = VStest_live_owned(), scratch = VStest_live_scratch();
        BSconcvlgd(kind, C, A, B, k.t0, k.t1, k.p->du, k.p->dv, k.p->F.data(), k.p->Fu.data(),
                   k.p->Fv.data(), 1e-13, 1e-11, CONIC_HYPERBOLA, &n, &blk, &rc);
        ASSERT_EQ(rc, RC_OK);
        ASSERT_NE(blk, nullptr);
        EXPECT_EQ(VStest_live_scratch(), scratch);
        EXPECT_EQ(VStest_live_owned(), owned + 1);
        for (int i = 0; i <= 20; ++i) {
            double u, v;
            eval_block(blk, n, -1.0 + i / 10.0, &u, &v);
            EXPECT_NEAR(k.p->at(u, v), 0.0, 1e-9) << "s = " << -1.0 + i / 10.0;
        }
        double u0, v0, u1, v1;
        eval_block(blk, n, -1.0, &u0, &v0);
        eval_block(blk, n, 1.0, &u1, &v1);
        if (k.t1 - k.t0 == 2 * kPi) { // the loop closes
            EXPECT_NEAR(u0, u1, 1e-9);
            EXPECT_NEAR(v0, v1, 1e-9);
        } else { // the ends are the walked conic ends: near them
            double cu, cv;
            point(kind, C, A, B, k.t0, &cu, &cv);
            EXPECT_NEAR(u0, cu, 0.05);
            EXPECT_NEAR(v0, cv, 0.05);
        }
        BSdbgfree(blk);
    }
}

TEST(ConicArcs, EllipseArcOutsideTheSquareTakesTheComplement) {
    // Circle of radius 0.6: the arc from -0.5 to 0.5 runs through (0.6, 0)
    // in the square; centre (1.2, 0) moves that middle out of it, so the
    // complementary arc through (0.6, 0) is used.
    Quad q{1, 0, 1, -2.4, 0, 1.44 - 0.36};
    Poly p(2, 2, q.power());
    bs_long rc, kind, n;
    double C[2], A[2], B[2];
    BSeleqcon(q.legendre().data(), 1e-12, &kind, C, A, B, &rc);
    ASSERT_EQ(rc, RC_OK);
    double *blk = nullptr;
    BSelcvlgd(C, A, B, -0.5 + kPi, 0.5 + kPi, 2, 2, p.F.data(), p.Fu.data(), p.Fv.data(), 1e-14,
              1e-12, &n, &blk, &rc);
    ASSERT_EQ(rc, RC_OK);
    double um, vm;
    eval_block(blk, n, 0.0, &um, &vm);
    EXPECT_LE(std::fabs(um), 1.0);
    BSdbgfree(blk);
    // Both arcs leave the square: failure, no block.
    Quad far{1, 0, 1, -6, 0, 9 - 0.25};
    BSeleqcon(far.legendre().data(), 1e-12, &kind, C, A, B, &rc);
    Poly pf(2, 2, far.power());
    blk = nullptr;
    BSelcvlgd(C, A, B, -0.5, 0.5, 2, 2, pf.F.data(), pf.Fu.data(), pf.Fv.data(), 1e-14, 1e-12, &n,
              &blk, &rc);
    EXPECT_EQ(rc, RC_FAILED);
    EXPECT_EQ(blk, nullptr);
}

TEST(ConicArcs, HyperbolaSamplesOutsideTheSquareFail) {
    Quad hyp{1, 0, -1, 0, 0, -0.09};
    Poly p(2, 2, hyp.power());
    bs_long rc, kind, n;
    double C[2], A[2], B[2];
    BSeleqcon(hyp.legendre().data(), 1e-12, &kind, C, A, B, &rc);
    double *blk = nullptr;
    const bs_long owned = VStest_live_owned(), scratch = VStest_live_scratch();
    BShycvlgd(C, A, B, -3.0, 3.0, 2, 2, p.F.data(), p.Fu.data(), p.Fv.data(), 1e-14, 1e-12,
              CONIC_HYPERBOLA, &n, &blk, &rc);
    EXPECT_EQ(rc, RC_FAILED);
    EXPECT_EQ(blk, nullptr);
    EXPECT_EQ(VStest_live_owned(), owned);
    EXPECT_EQ(VStest_live_scratch(), scratch);
}

TEST(ConicArcs, AllocationFailuresAreReportedAndFreed) {
    Quad circle{1, 0, 1, 0, 0, -0.36};
    Poly p(2, 2, circle.power());
    bs_long rc, kind, n;
    double C[2], A[2], B[2];
    BSeleqcon(circle.legendre().data(), 1e-12, &kind, C, A, B, &rc);
    const bs_long expect[] = {RC_NO_SCRATCH, RC_NO_MEMORY};
    for (int i = 0; i < 2; ++i) {
        double *blk = nullptr;
        VStest_fail_nth_alloc(i + 1);
        BSelcvlgd(C, A, B, -kPi, kPi, 2, 2, p.F.data(), p.Fu.data(), p.Fv.data(), 1e-14, 1e-12, &n,
                  &blk, &rc);
        VStest_fail_nth_alloc(0);
        EXPECT_EQ(rc, expect[i]);
        EXPECT_EQ(blk, nullptr);
    }
    EXPECT_EQ(VStest_live_scratch(), 0);
}

TEST(ConicWalk, ReachesTheCurveOrFailsSafely) {
    Quad circle{1, 0, 1, 0, 0, -0.25};
    Poly p(2, 2, circle.power());
    const double A[2] = {0.5, 0}, B[2] = {0, 0.5};
    struct Case {
        double u, v;
        bs_long code;
        bs_long rc;
    } cases[] = {
        {0.7, 0.1, CONIC_ELLIPSE, RC_OK},      {0.3, -0.2, STEP_GRADIENT, RC_OK},
        {0.5, 0.0, STEP_GRADIENT, RC_OK},      // on the curve: one step, no failure
        {0.0, 0.0, STEP_GRADIENT, RC_FAILED},  // zero gradient
        {1e-9, 0.0, STEP_GRADIENT, RC_FAILED}, // tiny gradient: no far jump
    };
    for (const Case &k : cases) {
        bs_long rc = 0;
        double u = 9, v = 9;
        BSpntcvalg(2, 2, p.F.data(), p.Fu.data(), p.Fv.data(), 1e-13, k.u, k.v, A, B, k.code, &u,
                   &v, &rc);
        EXPECT_EQ(rc, k.rc) << k.u << " " << k.v;
        if (k.rc == RC_OK) {
            EXPECT_NEAR(std::hypot(u, v), 0.5, 1e-12);
        }
    }
    // The direction satisfies d . grad F = -1 in every metric.
    for (bs_long code : {CONIC_ELLIPSE, CONIC_HYPERBOLA, STEP_GRADIENT}) {
        const double A2[2] = {0.5, 0.1}, B2[2] = {-0.2, 0.4};
        double du, dv;
        BSdircvalg(2, 2, p.Fu.data(), p.Fv.data(), 0.3, 0.2, A2, B2, code, &du, &dv);
        EXPECT_NEAR(du * 0.6 + dv * 0.4, -1.0, 1e-12) << code;
    }
}

TEST(LineConic, NearestIntersectionOfEachKind) {
    struct Case {
        const char *name;
        bs_long kind;
        double C[2], A[2], B[2], L[2], P0[2], s_est;
        bs_long rc;
        bs_short flag;
    } cases[] = {
        {"ellipse, line through centre",
         CONIC_ELLIPSE,
         {0.1, 0},
         {0.5, 0},
         {0, 0.3},
         {1, 1},
         {0.1, 0},
         -0.5,
         RC_OK,
         1},
        {"ellipse, vertical side",
         CONIC_ELLIPSE,
         {0, 0},
         {0.5, 0},
         {0, 0.5},
         {0, 1},
         {0.3, -1},
         0.6,
         RC_OK,
         1},
        {"ellipse, b^2 = c^2",
         CONIC_ELLIPSE,
         {0, 0},
         {0.5, 0},
         {0, 0.5},
         {1, 0},
         {0, 0.5},
         0.0,
         RC_OK,
         1},
        {"ellipse missed",
         CONIC_ELLIPSE,
         {0, 0},
         {0.5, 0},
         {0, 0.5},
         {0, 1},
         {0.8, 0},
         0.0,
         RC_INVALID,
         1},
        {"hyperbola, near branch",
         CONIC_HYPERBOLA,
         {0, 0},
         {0.3, 0},
         {0, 0.3},
         {0, 1},
         {0.5, 0},
         0.4,
         RC_OK,
         1},
        {"hyperbola, far branch",
         CONIC_HYPERBOLA,
         {0, 0},
         {0.3, 0},
         {0, 0.3},
         {0, 1},
         {-0.5, 0},
         -0.4,
         RC_OK,
         0},
        // a slanted line: the far-branch point is not the mirror of a root
        {"hyperbola, far branch, slanted line",
         CONIC_HYPERBOLA,
         {0.1, 0.2},
         {0.3, 0.1},
         {0.05, 0.25},
         {1, 0.3},
         {-1, 0.5},
         0.6,
         RC_OK,
         0},
        {"parabola", CONIC_PARABOLA, {0, -0.5}, {1, 0}, {0, 1}, {1, 0}, {-1, 0}, 0.3, RC_OK, 1},
        {"straight guide",
         CONIC_PARABOLA,
         {0, 0},
         {1, 1},
         {0, 0},
         {0, 1},
         {0.25, -1},
         1.2,
         RC_OK,
         1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        bs_long rc = 0;
        double t = 99;
        bs_short flag = 9;
        BSfrtconic(k.kind, k.C, k.A, k.B, k.L, k.P0, k.s_est, &t, &flag, &rc);
        ASSERT_EQ(rc, k.rc);
        if (rc != RC_OK) continue;
        EXPECT_EQ(flag, k.flag);
        double u, v;
        point(k.kind, k.C, k.A, k.B, t, &u, &v);
        if (flag == 0)
            u = k.C[0] - std::cosh(t) * k.A[0] + std::sinh(t) * k.B[0],
            v = k.C[1] - std::cosh(t) * k.A[1] + std::sinh(t) * k.B[1];
        // On the line, and nearer to the estimate than any other point found
        // on the line at the same distance scale.
        const double cross = (u - k.P0[0]) * k.L[1] - (v - k.P0[1]) * k.L[0];
        EXPECT_NEAR(cross, 0.0, 1e-12);
        const double Tu = k.P0[0] + k.s_est * k.L[0], Tv = k.P0[1] + k.s_est * k.L[1];
        EXPECT_LT(std::hypot(u - Tu, v - Tv), 0.5);
    }
}

TEST(EndRefinement, WalkedPointLandsOnTheEndPoint) {
    // F a slightly deformed circle; the guide is the circle of radius 0.6.
    std::vector<double> f = Quad{1, 0, 1, 0, 0, -0.36}.power();
    f[1] = 0.03;
    f[3] = -0.02;
    Poly p(2, 2, f);
    const double C[2] = {0, 0}, A[2] = {0.6, 0}, B[2] = {0, 0.6};
    // End point: the curve point on v = 0.3 with u > 0.
    double P[2] = {0.5, 0.3};
    for (int i = 0; i < 50; ++i) { // Newton in u on F(u, 0.3)
        double g = p.at(P[0], 0.3), gu = 2 * P[0] + 0.03;
        P[0] -= g / gu;
    }
    bs_long rc = 0;
    double t = 0;
    BScutconuv(CONIC_ELLIPSE, C, A, B, std::asin(0.5), 2, 2, p.F.data(), p.Fu.data(), p.Fv.data(),
               2.0, 2.0, P, 1e-14, 1e-12, CONIC_ELLIPSE, &t, &rc);
    ASSERT_EQ(rc, RC_OK);
    double u, v;
    BSpntcvalg(2, 2, p.F.data(), p.Fu.data(), p.Fv.data(), 1e-14, C[0] + std::cos(t) * A[0],
               std::sin(t) * B[1], A, B, CONIC_ELLIPSE, &u, &v, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_NEAR(u, P[0], 1e-9);
    EXPECT_NEAR(v, P[1], 1e-9);

    // F itself the guide: t comes back unchanged.
    Poly circle(2, 2, Quad{1, 0, 1, 0, 0, -0.36}.power());
    const double t0 = 0.4;
    const double Q[2] = {0.6 * std::cos(t0), 0.6 * std::sin(t0)};
    double t1 = 0;
    BScuteluv(C, A, B, t0, 2, 2, circle.F.data(), circle.Fu.data(), circle.Fv.data(), 2, 2, 1e-14,
              1e-12, Q, &t1, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(t1, t0);
}

TEST(EndRefinement, ParabolaAndHyperbolaGuides) {
    // v = u^2 - 0.2 + 0.05 u^3: guide the parabola C + t A + t^2 B.
    std::vector<double> f(12, 0.0);
    f[0] = -0.2, f[2] = 1, f[3] = 0.05, f[4] = -1; // degrees (3, 1)
    Poly p(3, 1, f);
    const double C[2] = {0, -0.2}, A[2] = {1, 0}, B[2] = {0, 1};
    const double P[2] = {0.5, 0.25 - 0.2 + 0.05 * 0.125};
    bs_long rc = 0;
    double t = 0;
    BScutconuv(CONIC_PARABOLA, C, A, B, 0.45, 3, 1, p.F.data(), p.Fu.data(), p.Fv.data(), 2, 2, P,
               1e-14, 1e-12, STEP_GRADIENT, &t, &rc);
    ASSERT_EQ(rc, RC_OK);
    double u, v;
    BSpntcvalg(3, 1, p.F.data(), p.Fu.data(), p.Fv.data(), 1e-14, t, -0.2 + t * t, A, B,
               STEP_GRADIENT, &u, &v, &rc);
    EXPECT_NEAR(u, P[0], 1e-9);
    EXPECT_NEAR(v, P[1], 1e-9);

    // Hyperbola u^2 - v^2 = 0.09 deformed by a uv term.
    std::vector<double> fh = Quad{1, 0, -1, 0, 0, -0.09}.power();
    fh[4] = 0.05;
    Poly h(2, 2, fh);
    const double Ch[2] = {0, 0}, Ah[2] = {0.3, 0}, Bh[2] = {0, 0.3};
    // End point on the side u = 0.6.
    double Ph[2] = {0.6, 0.5};
    for (int i = 0; i < 50; ++i) {
        double g = h.at(0.6, Ph[1]), gv = -2 * Ph[1] + 0.05 * 0.6;
        Ph[1] -= g / gv;
    }
    BScutconuv(CONIC_HYPERBOLA, Ch, Ah, Bh, std::acosh(2.0), 2, 2, h.F.data(), h.Fu.data(),
               h.Fv.data(), 2, 2, Ph, 1e-14, 1e-12, CONIC_HYPERBOLA, &t, &rc);
    ASSERT_EQ(rc, RC_OK);
    BSpntcvalg(2, 2, h.F.data(), h.Fu.data(), h.Fv.data(), 1e-14, 0.3 * std::cosh(t),
               0.3 * std::sinh(t), Ah, Bh, CONIC_HYPERBOLA, &u, &v, &rc);
    EXPECT_NEAR(u, Ph[0], 1e-9);
    EXPECT_NEAR(v, Ph[1], 1e-9);
}

// The arc, walk and end routines of each conic kind called directly (not
// through the dispatchers): parabola arcs and ends, hyperbola ends, and the
// walk of a point list, checked on the implicit equations.
TEST(ConicEntryPoints, ParabolaArcWalkAndEnds) {
    // v = u^2 - 0.2 with a small v^2 term; guide the parabola of the
    // quadratic part.
    std::vector<double> fp = Quad{1, 0, 0, 0, -1, -0.2}.power();
    fp[6] = 0.03;
    Poly par(2, 2, fp);
    bs_long rc = 0, kind = 0, n = -1;
    double C[2], A[2], B[2];
    Quad guide{1, 0, 0, 0, -1, -0.2};
    BSeleqcon(guide.legendre().data(), 1e-12, &kind, C, A, B, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_EQ(kind, CONIC_PARABOLA);
    double *blk = nullptr;
    BSpacvlgd(C, A, B, -0.9, 0.8, 2, 2, par.F.data(), par.Fu.data(), par.Fv.data(), 1e-13, 1e-11,
              &n, &blk, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_NE(blk, nullptr);
    for (int i = 0; i <= 20; ++i) {
        double u, v;
        eval_block(blk, n, -1.0 + i / 10.0, &u, &v);
        EXPECT_NEAR(par.at(u, v), 0.0, 1e-9) << i;
    }
    BSdbgfree(blk);

    // The walk of a point list, in place, onto the circle of radius 0.5;
    // a point at the centre (zero gradient) stops the list.
    Poly circle(2, 2, Quad{1, 0, 1, 0, 0, -0.25}.power());
    const double Ac[2] = {0.5, 0}, Bc[2] = {0, 0.5};
    double us[3] = {0.7, 0.3, -0.1}, vs[3] = {0.1, -0.2, 0.6};
    BScvcvalg(2, 2, circle.F.data(), circle.Fu.data(), circle.Fv.data(), 1e-13, us, vs, Ac, Bc,
              STEP_GRADIENT, 3, us, vs, &rc);
    ASSERT_EQ(rc, RC_OK);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(std::hypot(us[i], vs[i]), 0.5, 1e-12) << i;
    double bad_u[2] = {0.6, 0.0}, bad_v[2] = {0.0, 0.0}, out_u[2], out_v[2];
    BScvcvalg(2, 2, circle.F.data(), circle.Fu.data(), circle.Fv.data(), 1e-13, bad_u, bad_v, Ac,
              Bc, STEP_GRADIENT, 2, out_u, out_v, &rc);
    EXPECT_EQ(rc, RC_FAILED);
    EXPECT_NEAR(out_u[0], 0.5, 1e-12);

    // Parabola end: v = u^2 - 0.2 + 0.05 u^3, the end point at u = 0.5.
    std::vector<double> f(12, 0.0);
    f[0] = -0.2, f[2] = 1, f[3] = 0.05, f[4] = -1; // degrees (3, 1)
    Poly cubic(3, 1, f);
    const double Cp[2] = {0, -0.2}, Ap[2] = {1, 0}, Bp[2] = {0, 1};
    const double P[2] = {0.5, 0.25 - 0.2 + 0.05 * 0.125};
    double t = 0, u, v;
    BScutpauv(Cp, Ap, Bp, 0.45, 3, 1, cubic.F.data(), cubic.Fu.data(), cubic.Fv.data(), 2, 2, P,
              1e-14, 1e-12, &t, &rc);
    ASSERT_EQ(rc, RC_OK);
    BSpntcvalg(3, 1, cubic.F.data(), cubic.Fu.data(), cubic.Fv.data(), 1e-14, t, -0.2 + t * t, Ap,
               Bp, STEP_GRADIENT, &u, &v, &rc);
    EXPECT_NEAR(u, P[0], 1e-9);
    EXPECT_NEAR(v, P[1], 1e-9);

    // Hyperbola end: u^2 - v^2 = 0.09 deformed by a uv term, the end point
    // on u = 0.6 found by Newton's method in v.
    std::vector<double> fh = Quad{1, 0, -1, 0, 0, -0.09}.power();
    fh[4] = 0.05;
    Poly hyp(2, 2, fh);
    const double Ch[2] = {0, 0}, Ah[2] = {0.3, 0}, Bh[2] = {0, 0.3};
    double Ph[2] = {0.6, 0.5};
    for (int i = 0; i < 50; ++i) Ph[1] -= hyp.at(0.6, Ph[1]) / (-2 * Ph[1] + 0.05 * 0.6);
    BScuthyuv(Ch, Ah, Bh, std::acosh(2.0), 2, 2, hyp.F.data(), hyp.Fu.data(), hyp.Fv.data(), 2, 2,
              1e-14, 1e-12, Ph, CONIC_HYPERBOLA, &t, &rc);
    ASSERT_EQ(rc, RC_OK);
    BSpntcvalg(2, 2, hyp.F.data(), hyp.Fu.data(), hyp.Fv.data(), 1e-14, 0.3 * std::cosh(t),
               0.3 * std::sinh(t), Ah, Bh, CONIC_HYPERBOLA, &u, &v, &rc);
    EXPECT_NEAR(u, Ph[0], 1e-9);
    EXPECT_NEAR(v, Ph[1], 1e-9);
    BScuthyuv(Ch, Ah, Bh, std::nan(""), 2, 2, hyp.F.data(), hyp.Fu.data(), hyp.Fv.data(), 2, 2,
              1e-14, 1e-12, Ph, CONIC_HYPERBOLA, &t, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

} // namespace
