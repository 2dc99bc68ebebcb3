// Piecewise refit: grids sampled from quadric pieces (a cylinder cut in u,
// a sphere octant cut in v) are refitted piece by piece; the joined surface
// lies within chord_height_tol of every grid point and of the quadric
// between them (by its implicit equation), and the pieces meet at the cuts.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_sfcomb.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/fitting/surface_refit.h"
#include "tests/support/leak_check.hpp"
#include "tests/support/test_surfaces.hpp"

namespace {

using testsurf::Surface;

using PiecewiseRefit = testsupport::LeakCheck;

using Dst = testsupport::OwnedArrays;

// Grid of the surface at n_u x n_v evenly spaced parameters of [0, 1]^2.
struct Grid {
    std::vector<double> u, v, p;
    Grid(const bspline_surface *s, int nu, int nv) : u(nu), v(nv), p(3 * nu * nv) {
        for (int i = 0; i < nu; ++i) u[i] = (double)i / (nu - 1);
        for (int j = 0; j < nv; ++j) v[j] = (double)j / (nv - 1);
        bs_long rc = RC_OK;
        BSsfarrev0(&rc, const_cast<bspline_surface *>(s), nu, u.data(), nv, v.data(), p.data());
    }
};

std::vector<double> at(const bspline_surface *s, double u, double v) {
    std::vector<double> x(3);
    bs_long rc = RC_OK;
    BSsfeval(s, u, v, 0, x.data(), &rc);
    EXPECT_EQ(rc, RC_OK);
    return x;
}

// The result's parameter of a data parameter t in the cut direction: piece
// k spans [k, k + 1] (each fit is parametrised on [0, 1]).
double mapped(double t, const std::vector<double> &bounds) {
    size_t k = 0;
    while (k + 2 < bounds.size() && t > bounds[k + 1]) ++k;
    return k + (t - bounds[k]) / (bounds[k + 1] - bounds[k]);
}

TEST_F(PiecewiseRefit, CylinderCutInUStaysWithinTheChordHeight) {
    Surface cyl = testsurf::cylinder(); // radius 2, height 3, u around, v up
    Grid g(cyl.s, 25, 5);
    const double tol = BSparameters[BSTOLPAR_chord_height_tol];
    struct Case {
        std::vector<double> cuts;
    } cases[] = {{{0.5}}, {{0.25, 0.5, 0.75}}, {{1.0 / 6, 1.0 / 3, 0.5, 2.0 / 3, 5.0 / 6}}};
    for (const auto &cs : cases) {
        Dst d;
        bs_long rc = 99;
        BSnrsffit(cyl.s, 0, 4, 2, (bs_long)cs.cuts.size(), cs.cuts.data(), 0.0, 1.0, 25, g.u.data(),
                  5, g.v.data(), g.p.data(), &d.r, &rc);
        ASSERT_EQ(rc, RC_OK) << cs.cuts.size();
        std::vector<double> bounds = {0.0};
        bounds.insert(bounds.end(), cs.cuts.begin(), cs.cuts.end());
        bounds.push_back(1.0);
        const size_t pieces = cs.cuts.size() + 1;
        EXPECT_EQ(d.r.u_order, 4);
        EXPECT_EQ(d.r.v_order, 2);
        EXPECT_EQ(d.r.rational, 0);
        EXPECT_EQ(d.r.u_knots[d.r.u_num_poles], (double)pieces);
        // every grid point, the cut columns included
        double worst = 0;
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 25; ++i) {
                const auto q = at(&d.r, mapped(g.u[i], bounds), g.v[j]);
                worst = std::fmax(worst, std::hypot(q[0] - g.p[3 * (25 * j + i)],
                                                    q[1] - g.p[3 * (25 * j + i) + 1],
                                                    q[2] - g.p[3 * (25 * j + i) + 2]));
            }
        EXPECT_LT(worst, tol) << pieces;
        // between the grid points, on the cylinder x^2 + y^2 = 4, 0 <= z <= 3
        double radial = 0;
        for (int q = 0; q <= 96; ++q)
            for (double v : {0.0, 0.37, 1.0}) {
                const auto p = at(&d.r, pieces * q / 96.0, v);
                radial = std::fmax(radial, std::fabs(std::hypot(p[0], p[1]) - 2.0));
                EXPECT_NEAR(p[2], 3 * v, 1e-12);
            }
        EXPECT_LT(radial, tol) << pieces;
        // the joints are knots of multiplicity order - 1 at the piece ends
        for (size_t k = 1; k < pieces; ++k) {
            int mult = 0;
            for (bs_long i = 0; i < d.r.u_num_knots; ++i) mult += d.r.u_knots[i] == (double)k;
            EXPECT_EQ(mult, 3) << k;
        }
    }
}

TEST_F(PiecewiseRefit, SphereCutInVIsJoinedAlongV) {
    Surface sph = testsurf::sphere(); // unit octant, v from the equator to the pole
    Grid g(sph.s, 17, 21);
    const double tol = BSparameters[BSTOLPAR_chord_height_tol];
    const double cuts[2] = {0.3, 0.65};
    const std::vector<double> bounds = {0.0, 0.3, 0.65, 1.0};
    // a part of the u range only: [0.25, 1]
    std::vector<double> gu(g.u.begin() + 4, g.u.end()), gp;
    for (int j = 0; j < 21; ++j)
        gp.insert(gp.end(), g.p.begin() + 3 * (17 * j + 4), g.p.begin() + 3 * (17 * j + 17));
    Dst d;
    bs_long rc = 99;
    BSnrsffit(sph.s, 1, 4, 4, 2, cuts, 0.25, 1.0, 13, gu.data(), 21, g.v.data(), gp.data(), &d.r,
              &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(d.r.v_knots[d.r.v_num_poles], 3.0);
    double worst = 0, radial = 0;
    for (int j = 0; j < 21; ++j)
        for (int i = 0; i < 13; ++i) {
            const auto q = at(&d.r, (gu[i] - 0.25) / 0.75, mapped(g.v[j], bounds));
            const double *p = &gp[3 * (13 * j + i)];
            worst = std::fmax(worst, std::hypot(q[0] - p[0], q[1] - p[1], q[2] - p[2]));
        }
    for (int a = 0; a <= 20; ++a)
        for (int b = 0; b <= 60; ++b) {
            const auto q = at(&d.r, a / 20.0, b / 20.0);
            radial = std::fmax(radial, std::fabs(std::hypot(q[0], q[1], q[2]) - 1.0));
        }
    EXPECT_LT(worst, tol);
    EXPECT_LT(radial, tol);
}

TEST_F(PiecewiseRefit, BadInputIsRefused) {
    Surface cyl = testsurf::cylinder();
    Grid g(cyl.s, 9, 3);
    struct Case {
        const char *what;
        bs_long direction, num_cuts;
        std::vector<double> cuts;
        double start, end;
        bs_long u_order;
    } cases[] = {
        {"direction", 2, 1, {0.5}, 0, 1, 4},
        {"no cuts", 0, 0, {0.5}, 0, 1, 4},
        {"too many cuts", 0, 1002, std::vector<double>(1002, 0.5), 0, 1, 4},
        {"cuts not rising", 0, 2, {0.5, 0.25}, 0, 1, 4},
        {"cut at the end", 0, 1, {1.0}, 0, 1, 4},
        {"cut between data rows", 0, 1, {0.3}, 0, 1, 4},
        {"start after end", 0, 1, {0.5}, 1, 0, 4},
        {"range outside the surface", 0, 1, {0.5}, -0.5, 1, 4},
        {"order", 0, 1, {0.5}, 0, 1, 1},
    };
    for (const auto &cs : cases) {
        Dst d;
        bs_long rc = 99;
        BSnrsffit(cyl.s, cs.direction, cs.u_order, 2, cs.num_cuts, cs.cuts.data(), cs.start, cs.end,
                  9, g.u.data(), 3, g.v.data(), g.p.data(), &d.r, &rc);
        EXPECT_EQ(rc, RC_INVALID) << cs.what;
        EXPECT_EQ(d.r.poles, nullptr) << cs.what;
        EXPECT_STREQ(VStest_trace_name(VStest_trace_count() - 1), "BSnrsffit") << cs.what;
    }
    Dst d;
    bs_long rc = 99;
    BSnrsffit(nullptr, 0, 4, 2, 1, g.u.data() + 4, 0, 1, 9, g.u.data(), 3, g.v.data(), g.p.data(),
              &d.r, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    // too few data rows in a piece for the order: the fit's code
    const double cut = 0.125;
    BSnrsffit(cyl.s, 0, 4, 2, 1, &cut, 0, 1, 9, g.u.data(), 3, g.v.data(), g.p.data(), &d.r, &rc);
    EXPECT_NE(rc, RC_OK);
    EXPECT_EQ(d.r.poles, nullptr);
}

TEST_F(PiecewiseRefit, RefusedAllocationsLeaveNothing) {
    Surface cyl = testsurf::cylinder();
    Grid g(cyl.s, 13, 3);
    const double cuts[2] = {1.0 / 3, 2.0 / 3};
    VStest_reset_alloc_count();
    {
        Dst d;
        bs_long rc = 99;
        BSnrsffit(cyl.s, 0, 3, 2, 2, cuts, 0, 1, 13, g.u.data(), 3, g.v.data(), g.p.data(), &d.r,
                  &rc);
        ASSERT_EQ(rc, RC_OK);
    }
    const bs_long total = VStest_alloc_count();
    for (bs_long n = 1; n <= total; ++n) {
        Dst d;
        bs_long rc = 99;
        VStest_fail_nth_alloc(n);
        BSnrsffit(cyl.s, 0, 3, 2, 2, cuts, 0, 1, 13, g.u.data(), 3, g.v.data(), g.p.data(), &d.r,
                  &rc);
        VStest_fail_nth_alloc(0);
        EXPECT_TRUE(rc == RC_NO_MEMORY || rc == RC_NO_SCRATCH) << n << " " << rc;
        EXPECT_EQ(d.r.poles, nullptr) << n;
    }
}

// ---- the part and the join of the outside layer ------------------------------

TEST_F(PiecewiseRefit, PartAndJoinKeepTheSurface) {
    Surface sph = testsurf::sphere();
    for (bs_long dir : {0, 1}) {
        bspline_surface *a = nullptr, *b = nullptr, *j = nullptr;
        bs_long rc = RC_OK;
        BSallocsf(3, 3, 3, 3, 1, 0, &a, &rc);
        BSallocsf(3, 3, 3, 3, 1, 0, &b, &rc);
        const double s0[2] = {0.0, 0.0}, m0[2] = {dir ? 0.5 : 0.2, dir ? 0.2 : 0.5};
        const double e0[2] = {dir ? 1.0 : 0.4, dir ? 0.4 : 1.0};
        const double s1[2] = {dir ? 0.0 : 0.4, dir ? 0.4 : 0.0}, e1[2] = {1.0, 1.0};
        const double m1[2] = {0.5 * (s1[0] + e1[0]), 0.5 * (s1[1] + e1[1])};
        BSpartofsf(sph.s, s0, m0, e0, 0, a, &rc);
        ASSERT_EQ(rc, RC_OK);
        BSpartofsf(sph.s, s1, m1, e1, 0, b, &rc);
        ASSERT_EQ(rc, RC_OK);
        // the parts keep the parameters and the shape
        for (double t : {0.0, 0.13, 0.4}) {
            const double u = dir ? 0.7 : t, v = dir ? t : 0.7;
            const auto p = at(a, u, v), q = at(sph.s, u, v);
            EXPECT_LT(std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]), 1e-14);
        }
        const bs_long n =
            (dir ? a->v_num_poles + b->v_num_poles : a->u_num_poles + b->u_num_poles) - 1;
        BSallocsf(3, 3, dir ? 3 : n, dir ? n : 3, 1, 0, &j, &rc);
        BS2sfsto1(dir == 0 ? 1 : 0, 0, a, b, j, &rc);
        ASSERT_EQ(rc, RC_OK) << dir;
        // the parts keep their parameters, so the join is the octant again
        for (double t : {0.1, 0.4, 0.55, 0.9, 1.0}) {
            const double u = dir ? 0.3 : t, v = dir ? t : 0.3;
            const auto p = at(j, u, v), q = at(sph.s, u, v);
            EXPECT_LT(std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]), 1e-14) << dir << " " << t;
        }
        BS2sfsto1(2, 0, a, b, j, &rc);
        EXPECT_EQ(rc, RC_INVALID);
        rc = RC_OK;
        BS2sfsto1(dir == 0 ? 1 : 0, 0, b, a, j, &rc); // the edges do not meet
        EXPECT_EQ(rc, RC_INCOMPATIBLE);
        rc = RC_OK;
        const double bad[2] = {0.5, 0.5};
        BSpartofsf(sph.s, bad, bad, bad, 0, a, &rc);
        EXPECT_EQ(rc, RC_INVALID);
        BSfreesf(&rc, a), BSfreesf(&rc, b), BSfreesf(&rc, j);
    }
}

} // namespace
