// Silhouettes of Bezier patches against known geometry: on a unit sphere
// the silhouette for a view d is the great circle X . d = 0 (the normal is
// the point itself), and every image point must lie on the patch along its
// branch.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "outside/varsell/vs_testing.h"
#include "tests/tobrin/implicit/image_testing.hpp"
#include "tobrin/tobrin.h"

namespace {

using it::Vec;

const double kS = 0.70710678118654752440; // sqrt(2) / 2
const double kPi = 3.14159265358979323846;

struct Patch {
    int du, dv;
    bool rational;
    Vec b;
    void at(double u, double v, double *X) const { it::bezier_patch(du, dv, rational, b, u, v, X); }
    Patch scaled(double f) const {
        Patch q = *this;
        for (size_t i = 0; i < 3 * size_t((du + 1) * (dv + 1)); ++i) q.b[i] *= f;
        return q;
    }
};

// The part of the unit sphere with longitude in [0, pi/2] (along u) and
// latitude in [-pi/4, pi/4] (along v): the quarter circle swept along the
// profile arc, weights the products of the arcs' weights.
Patch sphere_patch() {
    const double cw[3] = {1, kS, 1}, cx[3] = {1, 1, 0}, cy[3] = {0, 1, 1};
    const double qw[3] = {1, kS, 1}, qx[3] = {kS, std::sqrt(2.0), kS}, qz[3] = {-kS, 0, kS};
    Patch p{2, 2, true, Vec(36)};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const double w = cw[i] * qw[j];
            p.b[j * 3 + i] = w * qx[j] * cx[i];
            p.b[9 + j * 3 + i] = w * qx[j] * cy[i];
            p.b[18 + j * 3 + i] = w * qz[j];
            p.b[27 + j * 3 + i] = w;
        }
    return p;
}

// x = u, y = v, z = c (u^2 + v^2) (bi-quadratic).
Patch bowl(double c) {
    const double lin[3] = {-1, 0, 1}, sq[3] = {1, -1, 1};
    Patch p{2, 2, false, Vec(27)};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            p.b[j * 3 + i] = lin[i];
            p.b[9 + j * 3 + i] = lin[j];
            p.b[18 + j * 3 + i] = c * (sq[i] + sq[j]);
        }
    return p;
}

// The flat square x = u, y = v, z = 0.
Patch square() { return Patch{1, 1, false, Vec{-1, 1, -1, 1, -1, -1, 1, 1, 0, 0, 0, 0}}; }

struct Outline {
    work_curve_set *uv = nullptr, *space = nullptr;
    bs_long rc = 7;
    Outline(const Patch &p, const double *d, bs_short order, double tol) {
        BScntappdir(d, p.du, p.dv, p.rational, p.b.data(), order, tol, &uv, &space, &rc);
    }
    ~Outline() { it::release(&uv, &space); }
};

double dot(const double *a, const double *b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Entry i of both sets is branch i; every image point lies on the patch
// at the branch's (u, v)(t), on the unit sphere and on the great circle
// X . d = 0.
void check_sphere_outline(const Outline &o, const Patch &p, const double *d, double tol) {
    ASSERT_EQ(o.rc, RC_OK);
    ASSERT_NE(o.uv, nullptr);
    ASSERT_NE(o.space, nullptr);
    ASSERT_GE(o.uv->count, 1);
    ASSERT_EQ(o.uv->count, o.space->count);
    const double dn = std::sqrt(dot(d, d));
    for (bs_long i = 0; i < o.uv->count; ++i) {
        SCOPED_TRACE("branch " + std::to_string(i));
        const it::Branch b = it::branch(o.uv, i);
        const it::Image m = it::image(o.space, i);
        EXPECT_TRUE(b.tag == BRANCH_PLAIN || b.tag == BRANCH_LINKED);
        for (int s = 0; s <= 20; ++s) {
            const double t = -1 + s / 10.0;
            double u, v, X[3], Y[3];
            b.uv(t, &u, &v);
            p.at(u, v, X);
            m.at(t, Y);
            EXPECT_LT(it::dist(X, Y), tol) << "t = " << t;
            EXPECT_NEAR(std::sqrt(dot(Y, Y)), 1.0, tol) << "t = " << t;
            EXPECT_NEAR(dot(Y, d) / dn, 0.0, tol) << "t = " << t;
        }
    }
}

TEST(PatchSilhouettes, SphereSeenAlongAnAxisGivesTheGreatCircle) {
    const Patch p = sphere_patch();
    struct Case {
        const char *what;
        double d[3];
        bool straight; // the branch is a parameter line: one exact Bezier segment
    } cases[] = {
        {"equator, seen along z", {0, 0, 1}, true},
        {"meridian at 45 degrees", {1, -1, 0}, true},
        {"oblique great circle", {1, -1, 0.5}, false},
    };
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.what);
        // A fitted image: within the model tolerance of the composition
        // and of the conversion to B-spline poles.
        Outline o(p, cs.d, 5, 1e-9);
        check_sphere_outline(o, p, cs.d, cs.straight ? 1e-12 : 2e-9);
        if (!cs.straight || o.rc != RC_OK) continue;
        ASSERT_EQ(o.uv->count, 1);
        const it::Branch b = it::branch(o.uv, 0);
        EXPECT_EQ(b.degree, 1);
        EXPECT_EQ(b.code, 0);
        const it::Image m = it::image(o.space, 0);
        // One weighted Bezier segment, whatever order was asked for.
        EXPECT_EQ(m.order, 3);
        EXPECT_EQ(m.count, 3);
        EXPECT_EQ(m.rational, 1);
    }
}

TEST(PatchSilhouettes, NoSilhouetteGivesEmptySets) {
    const double d[3] = {0, 0, 1};
    Outline o(bowl(0.2), d, 4, 1e-9);
    ASSERT_EQ(o.rc, RC_OK);
    ASSERT_NE(o.uv, nullptr);
    EXPECT_EQ(o.uv->count, 0);
    EXPECT_EQ(o.space, nullptr);
    // A flat patch seen edge-on: the equation vanishes identically.
    const double edge[3] = {1, 1, 0};
    Outline flat(square(), edge, 4, 1e-9);
    EXPECT_EQ(flat.rc, RC_NEGATIVE_COUNT);
    EXPECT_EQ(flat.uv, nullptr);
}

// The equation tolerance is sqrt(L_u L_v) tol with the longest boundary
// curve in each direction.
TEST(PatchSilhouettes, EquationToleranceScalesWithThePatch) {
    const Patch sphere = sphere_patch();
    struct Case {
        const char *what;
        Patch p;
        double expected; // per unit of tol
    } cases[] = {
        {"square of side 2", square(), 2.0},
        {"square of side 6", square().scaled(3.0), 6.0},
        {"sphere patch", sphere, std::sqrt(kPi / 2 * kS * kPi / 2)},
        {"sphere patch, scaled by 0.1", sphere.scaled(0.1),
         0.1 * std::sqrt(kPi / 2 * kS * kPi / 2)},
    };
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.what);
        double eq = 0.0;
        bs_long rc = 7;
        BScntapptol(cs.p.du, cs.p.dv, cs.p.rational, cs.p.b.data(), 1e-6, &eq, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_NEAR(eq, cs.expected * 1e-6, 1e-12 * cs.expected);
    }
    // x = u (1 - v^2), y = v: the boundaries v = -1 and v = 1 are points.
    Patch pinched{2, 2, false, Vec(27, 0.0)};
    const double lin[3] = {-1, 0, 1}, one_minus_sq[3] = {0, 2, 0};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            pinched.b[j * 3 + i] = lin[i] * one_minus_sq[j];
            pinched.b[9 + j * 3 + i] = lin[j];
        }
    double eq = 0.0;
    bs_long rc = 0;
    BScntapptol(2, 2, 0, pinched.b.data(), 1e-6, &eq, &rc);
    EXPECT_EQ(rc, RC_UNSUPPORTED);
    const double d[3] = {0, 0, 1};
    Outline o(pinched, d, 4, 1e-6);
    EXPECT_EQ(o.rc, RC_UNSUPPORTED);
    EXPECT_EQ(o.uv, nullptr);
    EXPECT_EQ(o.space, nullptr);
}

TEST(PatchSilhouettes, BadArguments) {
    const Patch p = sphere_patch();
    const double d[3] = {0, 0, 1}, zero[3] = {0, 0, 0};
    work_curve_set *uv = nullptr, *space = nullptr;
    bs_long rc = 0;
    struct Case {
        const double *d;
        bs_long du, rational;
        bs_short order;
        double tol;
    } cases[] = {{nullptr, 2, 1, 4, 1e-9}, {zero, 2, 1, 4, 1e-9}, {d, 0, 1, 4, 1e-9},
                 {d, 2, 2, 4, 1e-9},       {d, 2, 1, 0, 1e-9},    {d, 2, 1, 4, -1.0}};
    for (const Case &cs : cases) {
        BScntappdir(cs.d, cs.du, 2, cs.rational, p.b.data(), cs.order, cs.tol, &uv, &space, &rc);
        EXPECT_EQ(rc, RC_INVALID);
        EXPECT_EQ(uv, nullptr);
        EXPECT_EQ(space, nullptr);
    }
    bs_long count = 0, flag = 0;
    double *poles = nullptr;
    BScv2d3d(1, 0, nullptr, 3, 2, 2, 0, p.b.data(), 1e-9, 4, &count, &poles, &flag, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_EQ(poles, nullptr);
}

TEST(PatchSilhouettes, AllocationFailures) {
    const Patch p = sphere_patch();
    const double d[3] = {1, -1, 0.5};
    it::check_allocation_failures([&](work_curve_set **uv, work_curve_set **space, bs_long *rc) {
        BScntappdir(d, p.du, p.dv, 1, p.b.data(), 4, 1e-9, uv, space, rc);
    });
}

} // namespace
