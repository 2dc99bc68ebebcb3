// Allocation failures in the quadric intersections: every varsell
// allocation and every operator new of the rows, fits and pair entry points
// failed in turn (tests/support/alloc_failure.hpp), and the closed-form
// matrix, frame and circle-parameter routines shown to allocate nothing.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_testing.h"
#include "tests/support/alloc_failure.hpp"
#include "tests/support/alloc_free.hpp"
#include "tests/support/quadric_pairs.hpp"
#include "tobrin/implicit/quadric_frames.h"
#include "tobrin/implicit/quadric_intersections.h"

namespace {

qpairs::Case pair_named(const char *name) {
    for (const qpairs::Case &c : qpairs::known_cases())
        if (c.name == name) return c;
    for (const qpairs::Case &c : qpairs::two_conic_cases())
        if (c.name == name) return c;
    ADD_FAILURE() << name;
    return qpairs::Case{};
}

// A sphere cut by the unit cylinder about z, in the cylinder's frame: the
// sphere's matrix, the discriminant along the generators, and the circle
// parameters and heights of three guide points.
struct CylinderSphere {
    double Q[16], D[5], t[3], z[3];
    CylinderSphere(double radius, const double *centre) {
        BSsphproj(radius, centre, Q);
        double A, B[3], C[5];
        BSintcyplyn(1.0, Q, &A, B, C, D);
    }
    // The rotation of the circle parameter for the guide points (M, the
    // rotated quadric R and the rotated parameters s, s[3] the double
    // point's for CURVE_TWO_CONICS, whose double point is at t = 0).
    void rotate(bs_long curve_case, double *M, double *R, double *s, bs_long *rc) const {
        BSintcylrot(D, Q, curve_case, t[0], t[1], t[2], 0.0, M, R, &s[0], &s[1], &s[2], &s[3], rc);
    }
    // The same, for its status only.
    bs_long rotation_status(bs_long curve_case) const {
        double M[4], R[16], s[4];
        bs_long rc = RC_FAILED;
        rotate(curve_case, M, R, s, &rc);
        return rc;
    }
};

// Viviani's curve: radius 2 about (-1, 0, 0), node at (1, 0, 0), guide
// points at the angles 0.5, 1.5, 2.5.
CylinderSphere viviani() {
    const double centre[3] = {-1, 0, 0}, angles[3] = {0.5, 1.5, 2.5};
    CylinderSphere c(2.0, centre);
    for (int i = 0; i < 3; ++i)
        c.t[i] = std::tan(angles[i] / 2), c.z[i] = 2 * std::sin(angles[i] / 2);
    return c;
}

// Radius 1.5 about (0.8, 0, 0), guide points at the angles -1, 0, 1 on the
// upper sheet.
CylinderSphere off_axis() {
    const double centre[3] = {0.8, 0, 0}, angles[3] = {-1, 0, 1};
    CylinderSphere c(1.5, centre);
    for (int i = 0; i < 3; ++i) {
        const double co = std::cos(angles[i]), si = std::sin(angles[i]);
        c.t[i] = std::tan(angles[i] / 2);
        c.z[i] = std::sqrt(2.25 - (co - 0.8) * (co - 0.8) - si * si);
    }
    return c;
}

TEST(QuadricAllocSweep, EveryAllocationFailureIsReportedAndFreed) {
    const qpairs::Case cone_quadric = pair_named("cone-ellipsoid around the turning point moved"),
                       cyl_quadric = pair_named("cylinder-ellipsoid moved"),
                       viviani_pair = pair_named("Viviani lobe moved"),
                       cone_cone = pair_named("cone-cone moved"),
                       cone_cyl = pair_named("cone-cylinder moved"),
                       cyl_cone = pair_named("cylinder-cone moved");
    // The rotated frames of the two cylinder fits, made once.
    const CylinderSphere off = off_axis(), viv = viviani();
    double M[4], rotated[16], s[4], viv_M[4], viv_rotated[16], viv_s[4];
    bs_long rc = RC_OK;
    off.rotate(CURVE_ONE_BRANCH, M, rotated, s, &rc);
    ASSERT_EQ(rc, RC_OK);
    viv.rotate(CURVE_TWO_CONICS, viv_M, viv_rotated, viv_s, &rc);
    ASSERT_EQ(rc, RC_OK);
    double viviani_Q[16];
    BSsphproj(viviani_pair.second.size, viviani_pair.second.P, viviani_Q);

    // Calls handing out a block of rows, and the pair entry points handing
    // out a curve.
    auto rows_call = [](const char *name, auto call) {
        return allocfail::Call{name, [call] {
                                   bs_long n = 0, code = RC_OK;
                                   double *rows = nullptr;
                                   call(&n, &rows, &code);
                                   BSdbgfree(rows);
                                   return code;
                               }};
    };
    auto curve_call = [](const qpairs::Case &c) {
        return allocfail::Call{c.first.kind == qpairs::CONE
                                   ? (c.second.kind == qpairs::CONE ? "BSconconint" : "BSconcylint")
                                   : "BScylconint",
                               [&c] {
                                   bspline_curve *cv = nullptr;
                                   bs_long code = RC_OK, r2 = RC_OK;
                                   qpairs::intersect(c, 1e-6, 5, &cv, &code);
                                   if (cv) BSfreecv(&r2, cv);
                                   return code;
                               }};
    };
    allocfail::sweep_all({
        rows_call("BSintconqul",
                  [&](bs_long *n, double **rows, bs_long *code) {
                      const qpairs::Case &c = cone_quadric;
                      BSintconqul(c.first.P, c.first.n, c.first.size, c.second.Q, c.curve_case,
                                  c.start, c.mid, c.end, c.dbl, 1e-7, n, rows, code);
                  }),
        rows_call("BSintcylqul one branch",
                  [&](bs_long *n, double **rows, bs_long *code) {
                      const qpairs::Case &c = cyl_quadric;
                      BSintcylqul(c.first.n, c.first.P, c.first.size, c.second.Q, c.curve_case,
                                  c.start, c.mid, c.end, c.dbl, 1e-7, n, rows, code);
                  }),
        rows_call("BSintcylqul two conics",
                  [&](bs_long *n, double **rows, bs_long *code) {
                      const qpairs::Case &c = viviani_pair;
                      BSintcylqul(c.first.n, c.first.P, c.first.size, viviani_Q, c.curve_case,
                                  c.start, c.mid, c.end, c.dbl, 1e-7, n, rows, code);
                  }),
        rows_call("BSintcylqs1",
                  [&](bs_long *n, double **rows, bs_long *code) {
                      BSintcylqs1(1.0, rotated, s[0], off.z[0], s[1], off.z[1], s[2], off.z[2],
                                  1e-8, n, rows, code);
                  }),
        curve_call(cone_cone),
        curve_call(cone_cyl),
        curve_call(cyl_cone),
        // The two-conic quotient D / (t - t3)^2 takes a work array.
        {"BSintcylrot two conics", [&] { return viv.rotation_status(CURVE_TWO_CONICS); }},
        {"BSintcylqs0",
         [&] {
             double out[20];
             bs_long code = RC_OK;
             BSintcylqs0(1.0, viv_rotated, viv_s[0], viv.z[0], viv_s[1], viv.z[1], viv_s[2],
                         viv.z[2], viv_s[3], out, &code);
             return code;
         }},
    });
}

// The closed forms: called with the next varsell allocation and every
// operator new armed to fail, each still succeeds and makes no allocation.
TEST(QuadricAllocSweep, ClosedFormsAllocateNothing) {
    const double apex[3] = {1, -2, 3}, axis[3] = {1, 2, -0.5}, origin[3] = {0.5, -1, 3};
    double S[16];
    const double centre[3] = {1, 2, -1};
    BSsphproj(1.5, centre, S);
    const double p[4][3] = {{2, 2, -1}, {1, 3.5, -1}, {1, 2, 0.5}, {0, 2, -1}};
    const CylinderSphere off = off_axis();
    allocfree::expect_no_allocation({
        {"BSconproj",
         [&] {
             double Q[16];
             bs_long code = RC_FAILED;
             BSconproj(apex, axis, 0.3, Q, &code);
             return code;
         }},
        {"BSrotmatoxz",
         [&] {
             double R[9], Q[16], out[12];
             bs_long code = RC_FAILED;
             BSrotmatoxz(axis, origin, S, 0, p[0], p[1], p[2], p[3], R, Q, out, &code);
             return code;
         }},
        {"BSinvcircle",
         [&] {
             bs_short inf = 1;
             double t = -1;
             BSinvcircle(2.0, -1.2, 1.6, &inf, &t);
             return inf == 0 && t > 0 ? RC_OK : RC_FAILED;
         }},
        {"BScircleang",
         [&] {
             double a = 0;
             BScircleang(-1.2, -1.6, &a);
             return a < 0 ? RC_OK : RC_FAILED;
         }},
        // The roots of D only (the two-conic case takes a work array).
        {"BSintcylrot one branch", [&] { return off.rotation_status(CURVE_ONE_BRANCH); }},
    });
}

} // namespace
