// Plane and Bezier patch intersection against known geometry: every uv
// branch is checked on the plane's equation, every space image against the
// patch evaluated along its branch and against the analytic curve.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "outside/varsell/vs_testing.h"
#include "tests/tobrin/implicit/image_testing.hpp"
#include "tobrin/tobrin.h"

namespace {

using it::Vec;

const double kS = 0.70710678118654752440; // sqrt(2) / 2
// Accuracy asked of the resolution's curved branches at tol 1e-10.
const double kBranchTol = 1e-9;

// Bezier poles over [-1, 1] of 1, u, u^2 (degree 2) and of 1, v (degree 1).
const double kOne2[3] = {1, 1, 1}, kLin2[3] = {-1, 0, 1}, kSq2[3] = {1, -1, 1};
const double kLin1[2] = {-1, 1};

struct Patch {
    int du, dv;
    bool rational;
    Vec b; // rows x, y, z (weighted), then the weight
    void at(double u, double v, double *X) const { it::bezier_patch(du, dv, rational, b, u, v, X); }
};

// x = u, y = v, z = u^2 + v^2.
Patch paraboloid() {
    Patch p{2, 2, false, Vec(27)};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            p.b[j * 3 + i] = kLin2[i];
            p.b[9 + j * 3 + i] = kLin2[j];
            p.b[18 + j * 3 + i] = kSq2[i] + kSq2[j];
        }
    return p;
}

// Parabolic cylinder x = u, y = u^2, z = v (linear in v).
Patch parabolic_cylinder() {
    Patch p{2, 1, false, Vec(18)};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i) {
            p.b[j * 3 + i] = kLin2[i];
            p.b[6 + j * 3 + i] = kSq2[i];
            p.b[12 + j * 3 + i] = kLin1[j] * kOne2[i];
        }
    return p;
}

// Quarter of the unit cylinder: (cos, sin) of an angle in [0, pi/2] along
// u (rational quadratic), z = v.
Patch quarter_cylinder() {
    Patch p{2, 1, true, Vec(24)};
    const double w[3] = {1, kS, 1}, x[3] = {1, 1, 0}, y[3] = {0, 1, 1};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i) {
            p.b[j * 3 + i] = w[i] * x[i];
            p.b[6 + j * 3 + i] = w[i] * y[i];
            p.b[12 + j * 3 + i] = w[i] * kLin1[j];
            p.b[18 + j * 3 + i] = w[i];
        }
    return p;
}

struct Cut {
    work_curve_set *uv = nullptr, *space = nullptr;
    bs_long rc = 7;
    Cut(const Patch &p, const double *point, const double *normal, bs_long order, double tol) {
        BSintplcar(point, normal, p.du, p.dv, p.rational, p.b.data(), order, tol, &uv, &space, &rc);
    }
    ~Cut() { it::release(&uv, &space); }
    bs_long count() const { return uv ? uv->count : -1; }
};

double plane_value(const double *point, const double *normal, const double *X) {
    return normal[0] * (X[0] - point[0]) + normal[1] * (X[1] - point[1]) +
           normal[2] * (X[2] - point[2]);
}

// Entry i of both sets describes branch i: the uv branch lies on the plane
// within branch_tol (through the patch), its extras are its ends, and the
// space image at t is the patch at the branch's (u, v)(t), or its foot in
// the plane for a fitted image, within fit_tol.
void check_pairs(const Cut &c, const Patch &p, const double *point, const double *normal,
                 double branch_tol, double fit_tol) {
    ASSERT_NE(c.uv, nullptr);
    ASSERT_NE(c.space, nullptr);
    ASSERT_EQ(c.uv->count, c.space->count);
    const double len =
        std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    for (bs_long i = 0; i < c.uv->count; ++i) {
        SCOPED_TRACE("branch " + std::to_string(i));
        const it::Branch b = it::branch(c.uv, i);
        const it::Image m = it::image(c.space, i);
        EXPECT_TRUE(b.tag == BRANCH_PLAIN || b.tag == BRANCH_LINKED);
        double u0, v0, u1, v1;
        b.uv(-1, &u0, &v0), b.uv(1, &u1, &v1);
        EXPECT_NEAR(b.extra[0], u0, 1e-6);
        EXPECT_NEAR(b.extra[1], v0, 1e-6);
        EXPECT_NEAR(b.extra[2], u1, 1e-6);
        EXPECT_NEAR(b.extra[3], v1, 1e-6);
        EXPECT_EQ(m.uniform, 1);
        EXPECT_EQ(m.knots, nullptr);
        for (int s = 0; s <= 20; ++s) {
            const double t = -1 + s / 10.0;
            double u, v, X[3], Y[3];
            b.uv(t, &u, &v);
            EXPECT_LE(std::fabs(u), 1 + 1e-6);
            EXPECT_LE(std::fabs(v), 1 + 1e-6);
            p.at(u, v, X);
            const double off = plane_value(point, normal, X) / len;
            EXPECT_LT(std::fabs(off), branch_tol) << "t = " << t;
            m.at(t, Y);
            EXPECT_LT(it::dist(X, Y), std::fabs(off) + fit_tol) << "t = " << t;
        }
    }
}

// A cut that gives exactly one branch, checked pair by pair.
void check_single(const Cut &c, const Patch &p, const double *point, const double *normal,
                  double branch_tol) {
    ASSERT_EQ(c.rc, RC_OK);
    ASSERT_EQ(c.count(), 1);
    check_pairs(c, p, point, normal, branch_tol, 1e-9);
}

TEST(PlaneIntersection, StraightBranchesHaveExactImages) {
    const Patch p = paraboloid();
    struct Case {
        const char *what;
        double point[3], normal[3];
        std::function<void(double, double, double *)> expected; // along the image, by y
    } cases[] = {
        {"iso-line u = 0.3",
         {0.3, 0, 0},
         {1, 0, 0},
         [](double, double y, double *X) { X[0] = 0.3, X[1] = y, X[2] = 0.09 + y * y; }},
        {"boundary u = -1",
         {-1, 0, 0},
         {2, 0, 0},
         [](double, double y, double *X) { X[0] = -1, X[1] = y, X[2] = 1 + y * y; }},
        {"segment u + v = 0.5",
         {0.5, 0, 0},
         {1, 1, 0},
         [](double x, double, double *X) {
             X[0] = x, X[1] = 0.5 - x, X[2] = x * x + (0.5 - x) * (0.5 - x);
         }},
    };
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.what);
        Cut c(p, cs.point, cs.normal, 4, 1e-10);
        ASSERT_NO_FATAL_FAILURE(check_single(c, p, cs.point, cs.normal, 1e-9));
        const it::Branch b = it::branch(c.uv, 0);
        EXPECT_EQ(b.degree, 1);
        EXPECT_EQ(b.code, 0);
        const it::Image m = it::image(c.space, 0);
        // One Bezier segment: the order is the pole count, not the order asked for.
        EXPECT_EQ(m.order, m.count);
        EXPECT_EQ(m.rational, 0);
        for (int s = 0; s <= 10; ++s) {
            double Y[3], X[3];
            m.at(-1 + s / 5.0, Y);
            cs.expected(Y[0], Y[1], X);
            EXPECT_LT(it::dist(X, Y), 1e-12);
        }
    }
}

TEST(PlaneIntersection, PlaneMissingThePatchGivesEmptySets) {
    const Patch p = paraboloid();
    const double point[3] = {0, 0, -0.5}, normal[3] = {0, 0, 1};
    Cut c(p, point, normal, 4, 1e-10);
    ASSERT_EQ(c.rc, RC_OK);
    ASSERT_NE(c.uv, nullptr);
    EXPECT_EQ(c.uv->count, 0);
    EXPECT_EQ(c.space, nullptr);
}

TEST(PlaneIntersection, PlaneContainingAFlatPatch) {
    Patch p{1, 1, false, Vec{-1, 1, -1, 1, -1, -1, 1, 1, 0.5, 0.5, 0.5, 0.5}};
    const double point[3] = {3, -2, 0.5}, normal[3] = {0, 0, 1};
    Cut c(p, point, normal, 4, 1e-10);
    EXPECT_EQ(c.rc, RC_NEGATIVE_COUNT);
    EXPECT_EQ(c.uv, nullptr);
    EXPECT_EQ(c.space, nullptr);
}

// x = u, y = u^2, z = v cut by y + z = 0.5: v = 0.5 - u^2 with u = t, whose
// image (t, t^2, 0.5 - t^2) is one exact Bezier segment of degree 2.
TEST(PlaneIntersection, ParabolicCylinderGivesTheExactImage) {
    const Patch p = parabolic_cylinder();
    const double point[3] = {0, 0.5, 0}, normal[3] = {0, 1, 1};
    Cut c(p, point, normal, 6, 1e-10);
    ASSERT_NO_FATAL_FAILURE(check_single(c, p, point, normal, 1e-9));
    const it::Branch b = it::branch(c.uv, 0);
    EXPECT_EQ(b.code, 0);
    EXPECT_GE(b.degree, 2);
    const it::Image m = it::image(c.space, 0);
    EXPECT_EQ(m.order, 3);
    EXPECT_EQ(m.count, 3);
    EXPECT_EQ(m.rational, 0);
    for (int s = 0; s <= 10; ++s) {
        const double t = -1 + s / 5.0, X[3] = {t, t * t, 0.5 - t * t};
        double Y[3];
        m.at(t, Y);
        EXPECT_LT(it::dist(X, Y), 1e-12) << "t = " << t;
    }
}

// The rational quarter cylinder x^2 + y^2 = 1: horizontal and vertical cuts
// are parameter lines, a tilted plane a rational branch whose image keeps
// the patch's degree 2 (the generalised-cylinder construction).
TEST(PlaneIntersection, RationalQuarterCylinder) {
    const Patch p = quarter_cylinder();
    struct Case {
        const char *what;
        double point[3], normal[3];
        int order; // of the image, -1 when not checked
    } cases[] = {
        {"z = 0.2", {0, 0, 0.2}, {0, 0, 1}, 3},
        {"y = 0.5", {0, 0.5, 0}, {0, 1, 0}, 2},
        {"z = 0.1 + 0.5 y", {0, 0, 0.1}, {0, -0.5, 1}, 3},
    };
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.what);
        Cut c(p, cs.point, cs.normal, 4, 1e-10);
        ASSERT_NO_FATAL_FAILURE(check_single(c, p, cs.point, cs.normal, 1e-9));
        const it::Image m = it::image(c.space, 0);
        EXPECT_EQ(m.order, cs.order);
        EXPECT_EQ(m.count, m.order);
        EXPECT_EQ(m.rational, 1);
        for (int s = 0; s <= 10; ++s) {
            double Y[3];
            m.at(-1 + s / 5.0, Y);
            EXPECT_NEAR(Y[0] * Y[0] + Y[1] * Y[1], 1.0, 1e-12);
            EXPECT_NEAR(plane_value(cs.point, cs.normal, Y), 0.0, 1e-12);
        }
    }
}

// z = 0.5 + 0.8 x cuts the paraboloid in the arc (u - 0.4)^2 + v^2 = 0.66
// that leaves the square through u = 1: a curved branch imaged by the fit
// in the plane.
TEST(PlaneIntersection, TiltedPlaneOnParaboloidByTheGeneralMethod) {
    const Patch p = paraboloid();
    const double point[3] = {0, 0, 0.5}, normal[3] = {-0.8, 0, 1};
    Cut c(p, point, normal, 4, 1e-10);
    ASSERT_NO_FATAL_FAILURE(check_single(c, p, point, normal, kBranchTol));
    const it::Branch b = it::branch(c.uv, 0);
    const it::Image m = it::image(c.space, 0);
    EXPECT_EQ(m.order, 4);
    EXPECT_EQ(m.rational, 0);
    for (int s = 0; s <= 20; ++s) {
        const double t = -1 + s / 10.0;
        double u, v, Y[3];
        b.uv(t, &u, &v);
        EXPECT_NEAR((u - 0.4) * (u - 0.4) + v * v, 0.66, kBranchTol);
        m.at(t, Y);
        EXPECT_NEAR(plane_value(point, normal, Y), 0.0, 1e-13); // in the plane by construction
    }
}

// Planes that cut the paraboloid inside the square give one closed loop:
// z = 0.25 the circle u^2 + v^2 = 0.25 (in space the circle of radius 0.5
// about the z axis at height 0.25), z = 0.3 + 0.2 x the circle about (0.1,
// 0) of radius^2 0.31 in the parameter plane; both images by the fit in the
// plane.
TEST(PlaneIntersection, ClosedLoopsOnTheParaboloid) {
    const Patch p = paraboloid();
    struct Case {
        const char *what;
        double point[3], normal[3];
        double cu, r2; // the loop in the parameter plane: (u - cu)^2 + v^2 = r2
    } cases[] = {
        {"z = 0.25", {0, 0, 0.25}, {0, 0, 1}, 0.0, 0.25},
        {"z = 0.3 + 0.2 x", {0, 0, 0.3}, {-0.2, 0, 1}, 0.1, 0.31},
    };
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.what);
        Cut c(p, cs.point, cs.normal, 4, 1e-10);
        ASSERT_NO_FATAL_FAILURE(check_single(c, p, cs.point, cs.normal, kBranchTol));
        const it::Branch b = it::branch(c.uv, 0);
        EXPECT_EQ(b.tag, BRANCH_LINKED);
        EXPECT_EQ(b.extra[0], b.extra[2]);
        EXPECT_EQ(b.extra[1], b.extra[3]);
        const it::Image m = it::image(c.space, 0);
        EXPECT_EQ(m.order, 4);
        EXPECT_EQ(m.rational, 0);
        double first[3], last[3];
        m.at(-1, first), m.at(1, last);
        EXPECT_LT(it::dist(first, last), kBranchTol);
        for (int s = 0; s <= 40; ++s) {
            const double t = -1 + s / 20.0;
            double u, v, Y[3];
            b.uv(t, &u, &v);
            EXPECT_NEAR((u - cs.cu) * (u - cs.cu) + v * v, cs.r2, kBranchTol);
            m.at(t, Y);
            EXPECT_NEAR(plane_value(cs.point, cs.normal, Y), 0.0, 1e-13);
            EXPECT_NEAR((Y[0] - cs.cu) * (Y[0] - cs.cu) + Y[1] * Y[1], cs.r2, kBranchTol);
        }
    }
}

TEST(PlaneIntersection, BadArguments) {
    const Patch p = paraboloid();
    const double point[3] = {0, 0, 0.5}, normal[3] = {0, 0, 1}, zero[3] = {0, 0, 0};
    const double nan_point[3] = {0, NAN, 0};
    work_curve_set *uv = nullptr, *space = nullptr;
    bs_long rc = 0;
    struct Case {
        const double *point, *normal;
        bs_long du, order;
        double tol;
        bs_long expected;
    } cases[] = {
        {nullptr, normal, 2, 4, 1e-10, RC_INVALID}, {point, normal, -1, 4, 1e-10, RC_INVALID},
        {point, normal, 2, 0, 1e-10, RC_INVALID},   {point, normal, 2, 65, 1e-10, RC_INVALID},
        {point, normal, 2, 4, 0.0, RC_INVALID},     {nan_point, normal, 2, 4, 1e-10, RC_INVALID},
        {point, zero, 2, 4, 1e-10, RC_ZERO_LENGTH},
    };
    for (const Case &cs : cases) {
        BSintplcar(cs.point, cs.normal, cs.du, 2, 0, p.b.data(), cs.order, cs.tol, &uv, &space,
                   &rc);
        EXPECT_EQ(rc, cs.expected);
        EXPECT_EQ(uv, nullptr);
        EXPECT_EQ(space, nullptr);
    }
    bs_long count = 0, flag = 0;
    double *poles = nullptr;
    const double line[4] = {0, 1, 0, 0};
    BSintplcarz(1, 0, line, 2, 2, 2, 0, p.b.data(), 1e-10, point, normal, 4, &count, &flag, &poles,
                &rc);
    EXPECT_EQ(rc, RC_UNSUPPORTED);
}

TEST(PlaneIntersection, AllocationFailures) {
    const Patch para = paraboloid(), cyl = quarter_cylinder();
    const double p1[3] = {0, 0, 0.5}, n1[3] = {-0.8, 0, 1};
    const double p2[3] = {0, 0, 0.1}, n2[3] = {0, -0.5, 1};
    const double p3[3] = {0, 0, 0.25}, n3[3] = {0, 0, 1}; // a closed loop
    for (const auto &[patch, point, normal] :
         {std::tuple{&para, p1, n1}, std::tuple{&cyl, p2, n2}, std::tuple{&para, p3, n3}}) {
        it::check_allocation_failures(
            [&](work_curve_set **uv, work_curve_set **space, bs_long *rc) {
                BSintplcar(point, normal, patch->du, patch->dv, patch->rational, patch->b.data(), 4,
                           1e-10, uv, space, rc);
            });
    }
}

} // namespace
