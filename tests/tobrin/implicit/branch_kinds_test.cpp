// Every kind of branch out of the resolution driver, checked against the
// curve itself: the blocks are evaluated here (Legendre three-term
// recurrence, not the library's evaluator), F is evaluated in the power
// basis along each branch, and the branches must cover the points of
// F = 0 found independently by sign changes along grid lines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_testing.h"
#include "resolution_testing.hpp"

namespace {

using rt::Vec;

// Legendre series by the recurrence (k + 1) P_(k+1) = (2k + 1) t P_k - k P_(k-1).
double legendre_at(bs_long n, const double *c, double t) {
    double p0 = 1.0, p1 = t, s = c[0];
    if (n >= 1) s += c[1] * t;
    for (bs_long k = 1; k < n; ++k) {
        const double p2 = ((2.0 * k + 1.0) * t * p1 - k * p0) / (k + 1.0);
        s += c[k + 1] * p2;
        p0 = p1, p1 = p2;
    }
    return s;
}

// Power polynomial (degrees du, dv; u index fastest) by nested Horner.
double power_at(bs_long du, bs_long dv, const Vec &c, double u, double v) {
    double s = 0.0;
    for (bs_long j = dv; j >= 0; --j) {
        double r = 0.0;
        for (bs_long i = du; i >= 0; --i) r = r * u + c[j * (du + 1) + i];
        s = s * v + r;
    }
    return s;
}

struct Point {
    double u, v;
};

// (u, v) of a block of the given code at t.
Point block_point(bs_long n, bs_long code, const double *blk, double t) {
    double r[4] = {0, 0, 1, 1};
    const int rows = code == 0 ? 2 : code <= 2 ? 3 : 4;
    for (int k = 0; k < rows; ++k) r[k] = legendre_at(n, blk + k * (n + 1), t);
    Point p{r[0], r[1]};
    if (code == 1 || code == 3) p.u = r[0] / r[2];
    if (code == 2) p.v = r[1] / r[2];
    if (code == 3) p.v = r[1] / r[3];
    return p;
}

struct Branch {
    bs_long degree, code, kind;
    Point start, end;
    std::vector<Point> samples; // 401 points, t from -1 to 1
};

struct Resolved {
    bs_long rc = RC_OK;
    bs_long count = 0;
    std::vector<Branch> branches;
};

void release(uv_branch_set *s) {
    if (!s) return;
    BSdbgfree(s->degrees), BSdbgfree(s->rationals), BSdbgfree(s->coef_pool);
    BSdbgfree(s->kinds), BSdbgfree(s->starts), BSdbgfree(s->ends), BSdbgfree(s);
}

Resolved resolve(bs_long du, bs_long dv, const Vec &can, double tol) {
    Resolved res;
    uv_branch_set *s = nullptr;
    BSreseuv(du, dv, can.data(), tol, &s, &res.rc);
    if (!s) return res;
    res.count = s->num_branches;
    const double *blk = s->coef_pool;
    for (bs_long k = 0; k < s->num_branches; ++k) {
        Branch b{s->degrees[k],
                 s->rationals[k],
                 s->kinds[k],
                 {s->starts[2 * k], s->starts[2 * k + 1]},
                 {s->ends[2 * k], s->ends[2 * k + 1]},
                 {}};
        for (int i = 0; i <= 400; ++i)
            b.samples.push_back(block_point(b.degree, b.code, blk, -1.0 + i / 200.0));
        blk += (b.code == 0 ? 2 : b.code <= 2 ? 3 : 4) * (b.degree + 1);
        res.branches.push_back(b);
    }
    release(s);
    return res;
}

// Points of F = 0 on the lines u = c and v = c (c on a grid of 21 values)
// where F changes sign, refined by bisection.
std::vector<Point> curve_points(bs_long du, bs_long dv, const Vec &can) {
    std::vector<Point> out;
    constexpr int kLines = 21, kSteps = 2000;
    for (int dir = 0; dir < 2; ++dir)
        for (int l = 0; l < kLines; ++l) {
            const double c = -0.95 + 1.9 * l / (kLines - 1);
            auto at = [&](double x) {
                return dir == 0 ? power_at(du, dv, can, c, x) : power_at(du, dv, can, x, c);
            };
            double x0 = -1.0, f0 = at(x0);
            for (int i = 1; i <= kSteps; ++i) {
                const double x1 = -1.0 + 2.0 * i / kSteps, f1 = at(x1);
                if ((f0 < 0.0) != (f1 < 0.0) && f0 != 0.0) {
                    double a = x0, b = x1, fa = f0;
                    for (int it = 0; it < 60; ++it) {
                        const double m = 0.5 * (a + b), fm = at(m);
                        if ((fm < 0.0) == (fa < 0.0))
                            a = m, fa = fm;
                        else
                            b = m;
                    }
                    const double x = 0.5 * (a + b);
                    out.push_back(dir == 0 ? Point{c, x} : Point{x, c});
                }
                x0 = x1, f0 = f1;
            }
        }
    return out;
}

double distance(Point a, Point b) { return std::hypot(a.u - b.u, a.v - b.v); }

// |F| along every branch within ftol, inside the square, the ends where the
// record says; every independently found curve point within 0.01 of a
// branch sample (401 samples per branch resolve 0.01 on these curves).
void check_on_curve(const std::string &name, bs_long du, bs_long dv, const Vec &can,
                    const Resolved &r, double ftol) {
    for (size_t k = 0; k < r.branches.size(); ++k) {
        const Branch &b = r.branches[k];
        double worst = 0.0;
        for (const Point &p : b.samples) {
            worst = std::fmax(worst, std::fabs(power_at(du, dv, can, p.u, p.v)));
            EXPECT_LE(std::fabs(p.u), 1.0 + 1e-9) << name << " branch " << k;
            EXPECT_LE(std::fabs(p.v), 1.0 + 1e-9) << name << " branch " << k;
        }
        EXPECT_LE(worst, ftol) << name << " branch " << k << " degree " << b.degree;
        EXPECT_LE(distance(b.samples.front(), b.start), 1e-7) << name << " start of " << k;
        EXPECT_LE(distance(b.samples.back(), b.end), 1e-7) << name << " end of " << k;
    }
    for (const Point &c : curve_points(du, dv, can)) {
        double best = 1e300;
        for (const Branch &b : r.branches)
            for (const Point &p : b.samples) best = std::fmin(best, distance(c, p));
        EXPECT_LE(best, 0.01) << name << ": curve point (" << c.u << ", " << c.v
                              << ") lies on no branch";
    }
}

bool closed(const Branch &b) { return distance(b.start, b.end) == 0.0; }

TEST(BranchKinds, ClosedLoopsAreOneLinkedBranchEach) {
    struct Case {
        const char *name;
        bs_long du, dv;
        Vec can;
        size_t loops;
        bs_long code; // rational code of every loop
        double ftol;
    };
    // v^2 + (u^2 - 0.25)^2 - 0.04: two ovals over 0.05 < u^2 < 0.45
    const Vec ovals = {0.0625 - 0.04, 0, -0.5, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    // u^4 + v^4 + 3 (u^2 + v^2) - 0.8: a quartic oval near a circle
    Vec quartic(25, 0.0);
    quartic[0] = -0.8, quartic[2] = 3, quartic[4] = 1, quartic[10] = 3, quartic[20] = 1;
    const Case cases[] = {
        {"centred circle", 2, 2, rt::circle_can(0, 0, 0.5), 1, 0, 1e-9},
        {"shifted circle", 2, 2, rt::circle_can(0.2, -0.1, 0.5), 1, 0, 1e-9},
        {"circle touching u = 1", 2, 2, rt::circle_can(0.5, 0, 0.5), 1, 0, 1e-9},
        {"two ovals", 4, 2, ovals, 2, 0, 1e-8},
        // one Legendre series of degree 63 over the whole loop: its
        // coefficients fall like 1.3^-n (the radius has complex
        // singularities at Im theta = 0.84), so about 1e-7 is reached
        {"quartic oval", 4, 4, quartic, 1, 0, 1e-7},
        // D = -4 (u^2 - 0.25)(1 + u^2), square-free: the rational genus-1 loop
        {"genus-1 loop", 2, 2, {-0.25, 0, 1, 0, 0, 0, 1, 0, 1}, 1, 3, 1e-9},
    };
    for (const Case &c : cases) {
        const Resolved r = resolve(c.du, c.dv, c.can, 1e-10);
        ASSERT_EQ(r.rc, RC_OK) << c.name;
        ASSERT_EQ(r.branches.size(), c.loops) << c.name;
        for (const Branch &b : r.branches) {
            EXPECT_EQ(b.kind, BRANCH_LINKED) << c.name;
            EXPECT_EQ(b.code, c.code) << c.name;
            EXPECT_TRUE(closed(b)) << c.name;
            EXPECT_LE(distance(b.samples.front(), b.samples.back()), 1e-7) << c.name;
        }
        check_on_curve(c.name, c.du, c.dv, c.can, r, c.ftol);
    }
}

TEST(BranchKinds, LinePairsOfFactorableQuadratics) {
    struct Case {
        const char *name;
        bs_long du, dv;
        Vec can;
    };
    const Vec cross = {0, 0, -1, 0, 0, 0, 1, 0, 0}; // v^2 - u^2
    const Case cases[] = {
        {"v^2 - u^2", 2, 2, cross},
        {"(u - 2)(v^2 - u^2)", 3, 2, rt::mul_can(1, 0, {-2, 1}, 2, 2, cross)},
        {"(v - 0.5u)(v + 0.3u + 0.1)", 2, 2,
         rt::mul_can(1, 1, {0, -0.5, 1, 0}, 1, 1, {0.1, 0.3, 1, 0})},
    };
    for (const Case &c : cases) {
        const Resolved r = resolve(c.du, c.dv, c.can, 1e-10);
        ASSERT_EQ(r.rc, RC_OK) << c.name;
        ASSERT_EQ(r.branches.size(), 2u) << c.name;
        for (const Branch &b : r.branches) {
            EXPECT_EQ(b.degree, 1) << c.name;
            EXPECT_EQ(b.code, 0) << c.name;
            EXPECT_EQ(b.kind, BRANCH_PLAIN) << c.name;
        }
        check_on_curve(c.name, c.du, c.dv, c.can, r, 1e-12);
    }
}

bool traced(const char *name) {
    for (bs_long i = 0; i < VStest_trace_count(); ++i)
        if (std::string(VStest_trace_name(i)) == name) return true;
    return false;
}

TEST(BranchKinds, CrossingBranchesWithoutNumericTracing) {
    struct Case {
        const char *name;
        bs_long du, dv;
        Vec can;
        size_t branches;
        bs_long code; // rational code of every branch
        double ftol;
    };
    // X^2 - k Y^2 = e with X = (u + v) / sqrt 2, Y = (v - u) / sqrt 2, that
    // is a u^2 + b uv + a v^2 = e: a hyperbola narrow enough (k > 1) to have
    // horizontal and vertical tangents in the square, so both tangent lists
    // are filled and its arcs follow the guiding conic (the genus test gives
    // 0: no factors)
    auto hyperbola = [](double k, double e) {
        const double a = 0.5 * (1 - k), b = 1 + k;
        return Vec{-e, 0, a, 0, b, 0, a, 0, 0};
    };
    // k = 12 bent by 0.02 u^3 (the walk in the hyperbola metric and the fit
    // of degree 63 stay accurate while the curve keeps close to its guide)
    const Vec bent = {-0.05, 0, -5.5, 0.02, 0, 13, 0, 0, -5.5, 0, 0, 0};
    const Case cases[] = {
        // D = 4 (1 + u^2)(u^2 - 0.25): genus 1, two open arcs through u = +-1,
        // rational of code 3 (four rows)
        {"genus-1 arcs", 2, 2, {0.25, 0, -1, 0, 0, 0, 1, 0, 1}, 2, 3, 1e-9},
        {"narrow hyperbola", 2, 2, hyperbola(4, 0.05), 2, 0, 1e-9},
        {"bent hyperbola", 3, 2, bent, 2, 0, 1e-9},
        // v^3 + 3v + u^2 - 1: Fv > 0, so u is monotone along the branch
        {"integration along u", 2, 3, {-1, 0, 1, 3, 0, 0, 0, 0, 0, 1, 0, 0}, 1, 0, 1e-9},
        // u^3 + 3u + v^2 - 1: Fu > 0, v monotone, the transposed equation
        {"integration along v", 3, 2, {-1, 3, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0}, 1, 0, 1e-9},
    };
    for (const Case &k : cases) {
        VStest_trace_clear();
        const Resolved r = resolve(k.du, k.dv, k.can, 1e-10);
        ASSERT_EQ(r.rc, RC_OK) << k.name;
        ASSERT_EQ(r.branches.size(), k.branches) << k.name;
        EXPECT_FALSE(traced("BSeuvcrsbnd")) << k.name << ": a branch fell back to tracing";
        for (const Branch &b : r.branches) {
            EXPECT_EQ(b.kind, BRANCH_LINKED) << k.name;
            EXPECT_EQ(b.code, k.code) << k.name;
            EXPECT_FALSE(closed(b)) << k.name;
        }
        check_on_curve(k.name, k.du, k.dv, k.can, r, k.ftol);
    }
}

TEST(BranchKinds, EveryAllocationCanFail) {
    // Each allocation of a resolution in turn fails: the resolution ends
    // with a memory code or finds another way (a dropped attempt), the
    // record handed back can be released, and nothing is left behind.
    struct Case {
        const char *name;
        bs_long du, dv;
        Vec can;
    };
    const Case cases[] = {
        {"circle loop", 2, 2, rt::circle_can(0.2, -0.1, 0.5)},
        {"genus-1 arcs", 2, 2, {0.25, 0, -1, 0, 0, 0, 1, 0, 1}},
        {"line pair", 3, 2, rt::mul_can(1, 0, {-2, 1}, 2, 2, {0, 0, -1, 0, 0, 0, 1, 0, 0})},
        {"conic-guided", 2, 2, {-0.05, 0, -1.5, 0, 5, 0, -1.5, 0, 0}},
        {"integration", 2, 3, {-1, 0, 1, 3, 0, 0, 0, 0, 0, 1, 0, 0}},
        {"two ovals", 4, 2, {0.0625 - 0.04, 0, -0.5, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"corner point", 2, 2, rt::circle_can(2, 2, std::sqrt(2.0))},
        {"side touched from outside", 2, 2, rt::circle_can(2, 0, 1)},
        {"touch and arc", 2, 2, {0.25, 0, 1, -0.25, 0, 0, -0.5, 0, 0}},
    };
    for (const Case &k : cases) {
        VStest_reset_alloc_count();
        {
            uv_branch_set *set = nullptr;
            bs_long rc = RC_OK;
            BSreseuv(k.du, k.dv, k.can.data(), 1e-10, &set, &rc);
            ASSERT_EQ(rc, RC_OK) << k.name;
            release(set);
        }
        const bs_long total = VStest_alloc_count();
        ASSERT_GT(total, 0) << k.name;
        for (bs_long n = 1; n <= total; ++n) {
            const bs_long owned = VStest_live_owned(), scratch = VStest_live_scratch();
            uv_branch_set *set = nullptr;
            bs_long rc = RC_OK;
            VStest_fail_nth_alloc(n);
            BSreseuv(k.du, k.dv, k.can.data(), 1e-10, &set, &rc);
            VStest_fail_nth_alloc(0);
            EXPECT_TRUE(rc == RC_OK || rc == RC_NO_MEMORY || rc == RC_NO_SCRATCH)
                << k.name << " allocation " << n << ": " << rc;
            if (set) {
                EXPECT_GE(set->num_branches, 0) << k.name << " allocation " << n;
                EXPECT_LE(set->num_branches, set->max_branches) << k.name << " allocation " << n;
            } else {
                EXPECT_NE(rc, RC_OK) << k.name << " allocation " << n;
            }
            release(set);
            EXPECT_EQ(VStest_live_owned(), owned) << k.name << " allocation " << n;
            EXPECT_EQ(VStest_live_scratch(), scratch) << k.name << " allocation " << n;
        }
    }
}

TEST(BranchKinds, CodesFixedByTheSteps) {
    // u^2 + v^2 + 0.3 u^3: an isolated double point at the origin, an
    // interior extremum on the curve; after the genus test (negative square
    // discriminant: no factors) the driver refuses it with 50
    const Resolved r = resolve(3, 2, {0, 0, 1, 0.3, 0, 0, 0, 0, 1, 0, 0, 0}, 1e-10);
    EXPECT_EQ(r.rc, RC_UNSUPPORTED);
    // the circle of the loop builder, as two arcs when it crosses the
    // sides: every chain kind ends with status 0
    const Resolved arcs = resolve(2, 2, rt::circle_can(0.6, 0, 0.5), 1e-10);
    ASSERT_EQ(arcs.rc, RC_OK);
    check_on_curve("circle across u = 1", 2, 2, rt::circle_can(0.6, 0, 0.5), arcs, 1e-9);
}

TEST(QuadraticInV, GenusTestDecidesTheSplit) {
    const Vec cross = {0, 0, -1, 0, 0, 0, 1, 0, 0}; // v^2 - u^2
    struct Case {
        const char *name;
        bs_long n;
        Vec can;
        bs_long rc, kind;
    };
    const Case cases[] = {
        // the factor u^2 + 2 goes, the reduced circle has genus 0
        {"(u^2 + 2)(v^2 + u^2 - 0.5)", 4,
         rt::mul_can(2, 0, {2, 0, 1}, 2, 2, {-0.5, 0, 1, 0, 0, 0, 1, 0, 0}), RC_UNSUPPORTED, 0},
        {"v^2 - u^3 + 0.1", 3, {0.1, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0}, RC_OK, 0},
        {"(u - 2)(v^2 - u^2)", 3, rt::mul_can(1, 0, {-2, 1}, 2, 2, cross), RC_OK, 2},
        {"(v - 0.5u)(v + 0.3u + 0.1)", 2,
         rt::mul_can(1, 1, {0, -0.5, 1, 0}, 1, 1, {0.1, 0.3, 1, 0}), RC_OK, 2},
    };
    for (const Case &c : cases) {
        const Vec F = rt::lgd(c.n, 2, c.can);
        bs_long kind = -1, degs[2] = {-1, -1}, rc = RC_OK;
        Vec out(6 * (c.n + 1), 0.0);
        BSdeceuvl2(c.n, F.data(), 1e-10, &kind, degs, out.data(), &rc);
        ASSERT_EQ(rc, c.rc) << c.name;
        EXPECT_EQ(kind, c.kind) << c.name;
        if (kind != 2) continue;
        // each factor a(u) + b(u) v vanishes on one of the curve's lines, and
        // the two lines together are the whole curve: at 9 abscissae the two
        // factor roots v = -a / b are the two roots of F(u, .)
        const double *f1 = out.data(), *f2 = out.data() + 2 * (degs[0] + 1);
        for (int i = -4; i <= 4; ++i) {
            const double u = 0.2 * i + 0.01;
            const double r1 =
                -legendre_at(degs[0], f1, u) / legendre_at(degs[0], f1 + degs[0] + 1, u);
            const double r2 =
                -legendre_at(degs[1], f2, u) / legendre_at(degs[1], f2 + degs[1] + 1, u);
            // F(u, v) = C2 (v - r1)(v - r2) with C2 = F's v^2 row at u
            const double c2 =
                power_at(c.n, 0, Vec(c.can.begin() + 2 * (c.n + 1), c.can.end()), u, 0);
            for (double v : {-0.7, 0.0, 0.9})
                EXPECT_NEAR(power_at(c.n, 2, c.can, u, v), c2 * (v - r1) * (v - r2), 1e-9)
                    << c.name << " u " << u;
        }
    }
}

} // namespace
