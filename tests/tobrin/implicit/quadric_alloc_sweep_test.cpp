// Allocation failures in the quadric intersections: every varsell
// allocation and every operator new of the rows, fits and pair entry points
// failed in turn (tests/support/alloc_failure.hpp), and the closed-form
// matrix, frame and circle-parameter routines shown to allocate nothing.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_testing.h"
#include "tests/support/alloc_failure.hpp"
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

// Viviani's curve in the cylinder's frame (unit cylinder about z, sphere of
// radius 2 about (-1, 0, 0), node at (1, 0, 0)): the sphere's matrix, the
// discriminant along the generators, and the circle parameters and heights
// of the guide points at the angles 0.5, 1.5, 2.5.
struct Viviani {
    double Q[16], D[5], t[3], z[3];
    Viviani() {
        const double centre[3] = {-1, 0, 0};
        BSsphproj(2.0, centre, Q);
        double A, B[3], C[5];
        BSintcyplyn(1.0, Q, &A, B, C, D);
        const double angles[3] = {0.5, 1.5, 2.5};
        for (int i = 0; i < 3; ++i)
            t[i] = std::tan(angles[i] / 2), z[i] = 2 * std::sin(angles[i] / 2);
    }
};

// A sphere of radius 1.5 about (0.8, 0, 0) cut by the unit cylinder about
// z, guide points at the angles -1, 0, 1 on the upper sheet.
struct OffAxis {
    double Q[16], D[5], t[3], z[3];
    OffAxis() {
        const double centre[3] = {0.8, 0, 0};
        BSsphproj(1.5, centre, Q);
        double A, B[3], C[5];
        BSintcyplyn(1.0, Q, &A, B, C, D);
        const double angles[3] = {-1, 0, 1};
        for (int i = 0; i < 3; ++i) {
            const double c = std::cos(angles[i]), s = std::sin(angles[i]);
            t[i] = std::tan(angles[i] / 2);
            z[i] = std::sqrt(2.25 - (c - 0.8) * (c - 0.8) - s * s);
        }
    }
};

TEST(QuadricAllocSweep, EveryAllocationFailureIsReportedAndFreed) {
    const qpairs::Case cone_quadric = pair_named("cone-ellipsoid around the turning point moved"),
                       cyl_quadric = pair_named("cylinder-ellipsoid moved"),
                       viviani_pair = pair_named("Viviani lobe moved"),
                       cone_cone = pair_named("cone-cone moved"),
                       cone_cyl = pair_named("cone-cylinder moved"),
                       cyl_cone = pair_named("cylinder-cone moved");
    // The rotated frames of the two cylinder fits, made once.
    const OffAxis off;
    double M[4], rotated[16], s[4];
    bs_long rc = RC_OK;
    BSintcylrot(off.D, off.Q, CURVE_ONE_BRANCH, off.t[0], off.t[1], off.t[2], 0.0, M, rotated,
                &s[0], &s[1], &s[2], &s[3], &rc);
    ASSERT_EQ(rc, RC_OK);
    const Viviani viv;
    double viv_M[4], viv_rotated[16], viv_s[4];
    BSintcylrot(viv.D, viv.Q, CURVE_TWO_CONICS, viv.t[0], viv.t[1], viv.t[2], 0.0, viv_M,
                viv_rotated, &viv_s[0], &viv_s[1], &viv_s[2], &viv_s[3], &rc);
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
        {"BSintcylrot two conics",
         [&] {
             double M2[4], R[16], s2[4];
             bs_long code = RC_OK;
             BSintcylrot(viv.D, viv.Q, CURVE_TWO_CONICS, viv.t[0], viv.t[1], viv.t[2], 0.0, M2, R,
                         &s2[0], &s2[1], &s2[2], &s2[3], &code);
             return code;
         }},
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
    const OffAxis off;
    struct Row {
        const char *name;
        std::function<bs_long()> run;
    };
    const std::vector<Row> rows = {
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
        {"BSintcylrot one branch",
         [&] {
             double M[4], R[16], s[4];
             bs_long code = RC_FAILED;
             BSintcylrot(off.D, off.Q, CURVE_ONE_BRANCH, off.t[0], off.t[1], off.t[2], 0.0, M, R,
                         &s[0], &s[1], &s[2], &s[3], &code);
             return code;
         }},
    };
    for (const Row &r : rows) {
        VStest_reset_alloc_count();
        allocfail::reset_new_count();
        VStest_fail_nth_alloc(1);
        allocfail::fail_all_new(true);
        const bs_long code = r.run();
        allocfail::fail_all_new(false);
        VStest_fail_nth_alloc(0);
        // Read before any report, which allocates.
        const long made = VStest_alloc_count(), news = allocfail::new_count();
        EXPECT_EQ(code, RC_OK) << r.name;
        EXPECT_EQ(made, 0) << r.name;
        EXPECT_EQ(news, 0) << r.name;
    }
}

} // namespace
