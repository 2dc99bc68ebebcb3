// Power-basis grids (VDA-FS and IGES-style) to B-spline surfaces: banding,
// the averaging of shared poles, joining at common orders, and the round
// trip through the VDA-FS form.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_eval.h"
#include "tests/support/knot_fixtures.hpp"
#include "tests/quellan/exchange/exchange_fixtures.hpp"
#include "tobrin/bases/legendre_restriction.h"

namespace {

std::vector<double> wavy(int n, int seed) {
    std::vector<double> c;
    for (int i = 0; i < n; ++i) c.push_back(std::sin(0.9 * seed + 1.9 * i) * (1 + 0.5 * i));
    return c;
}

// ASSERT_EQ leaves only this helper, not the calling test. After a failed evaluation the test is
// marked failed but goes on, and p may hold no result.
void point(const bspline_surface *sf, double u, double v, double *p) {
    bs_long rc = RC_OK;
    BSsfeval(sf, u, v, 0, p, &rc);
    ASSERT_EQ(rc, RC_OK);
}

// Patch of random-like coefficients.
void add_random(xf::Grid &g, int ku, int kv, int seed) {
    // The three coordinates take consecutive seeds, so two patches whose seeds differ by less than
    // 3 share some coefficient lists between their coordinates. Spread the seeds where patches
    // must have nothing in common.
    g.add(ku, kv, wavy(ku * kv, seed), wavy(ku * kv, seed + 1), wavy(ku * kv, seed + 2));
}

// Checks how patches are grouped into surfaces by order alone: the coefficients are unrelated from
// patch to patch, so no junction can be simplified away and the pole counts show how many patches
// went into each surface.
TEST(GridsToSurfaces, BandingChoosesRowsThenColumnsThenPatches) {
    struct Case {
        const char *what;
        int nu, nv;
        std::vector<int> orders; // u order = v order of each patch, VDA-FS order
        std::vector<int> surface_orders;
        std::vector<bs_long> u_poles, v_poles;
    };
    // Joining n pieces of order k with k - 1 equal knots at each junction gives n(k - 1) + 1
    // poles: three cubics take 3 * 3 + 1 = 10, two take 7. In the case where row 0 differs, rows 1
    // and 2 still merge, so the second surface has 2 * 2 + 1 = 5 poles both ways. With one odd
    // patch neither whole rows nor whole columns agree, and each patch becomes its own surface.
    const Case cases[] = {
        {"1 x 1", 1, 1, {3}, {3}, {3}, {3}},
        {"3 x 2 bicubic", 3, 2, {4, 4, 4, 4, 4, 4}, {4}, {10}, {7}},
        {"2 x 3, row 0 differs", 2, 3, {4, 4, 3, 3, 3, 3}, {4, 3}, {7, 5}, {4, 5}},
        {"2 x 2, column 1 differs", 2, 2, {4, 3, 4, 3}, {4, 3}, {4, 3}, {7, 5}},
        {"2 x 2, one odd patch", 2, 2, {3, 3, 3, 4}, {3, 3, 3, 4}, {3, 3, 3, 4}, {3, 3, 3, 4}},
        {"3 x 1, middle differs", 3, 1, {3, 4, 3}, {3, 4, 3}, {3, 4, 3}, {3, 4, 3}},
        {"1 x 3, all alike", 1, 3, {2, 2, 2}, {2}, {2}, {4}},
    };
    for (const Case &cs : cases) {
        xf::Grid g;
        // Steps of 5 keep the seeds of different patches apart, since each patch uses three in a
        // row.
        for (size_t q = 0; q < cs.orders.size(); ++q)
            add_random(g, cs.orders[q], cs.orders[q], 5 * (int)q);
        std::vector<double> U, V;
        for (int i = 0; i <= cs.nu; ++i) U.push_back(1.5 * i);
        // Gives 0, 2, 6, 12: cells of unequal length, so the grouping is not tried on uniform
        // parameters alone.
        for (int j = 0; j <= cs.nv; ++j) V.push_back(j * j + j);
        xf::LiveBlocks live;
        bs_long n = 0, rc = -1;
        bspline_surface **sfs = nullptr;
        BSvdasftbsp(cs.nu, cs.nv, U.data(), V.data(), g.data(), &n, &sfs, &rc);
        ASSERT_EQ(rc, RC_OK) << cs.what;
        // Stops here on a wrong count, because the loop below uses n to index the expected lists.
        ASSERT_EQ(n, (bs_long)cs.surface_orders.size()) << cs.what;
        for (bs_long s = 0; s < n; ++s) {
            EXPECT_EQ(sfs[s]->u_order, cs.surface_orders[s]) << cs.what << s;
            EXPECT_EQ(sfs[s]->u_num_poles, cs.u_poles[s]) << cs.what << s;
            EXPECT_EQ(sfs[s]->v_num_poles, cs.v_poles[s]) << cs.what << s;
        }
        xf::free_surfaces(n, sfs);
        live.expect_same();
    }
}

TEST(GridsToSurfaces, SharedPolesAreAveragedInTraversalOrder) {
    // Constant bilinear patches A, B, C, D (x only) in a 2 x 2 row band:
    // the centre pole is A/4 + B/4 + C/2, edges the mean of two.
    const double A = 0, B = 4, C = 8, D = 100;
    // Order 2 makes each pole the surface value at its knots, so evaluating at a grid corner reads
    // one shared pole directly.
    xf::Grid g;
    const std::vector<double> z(4, 0.0);
    for (double a : {A, B, C, D}) g.add(2, 2, {a, 0, 0, 0}, z, z);
    const double U[] = {0, 1, 2}, V[] = {0, 1, 2};
    bs_long n = 0, rc = -1;
    bspline_surface **sfs = nullptr;
    BSvdasftbsp(2, 2, U, V, g.data(), &n, &sfs, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_EQ(n, 1);
    double p[3];
    point(sfs[0], 1, 1, p);
    // Gives 0 + 1 + 4 = 5, the same as averaging A and B to 2 and then averaging that with C. D
    // has no part in it: an equal mean of all four would be 112 / 4 = 28, which is why D is so
    // large.
    EXPECT_NEAR(p[0], A / 4 + B / 4 + C / 2, 1e-12);
    point(sfs[0], 1, 0, p);
    EXPECT_NEAR(p[0], (A + B) / 2, 1e-12);
    point(sfs[0], 0, 1, p);
    EXPECT_NEAR(p[0], (A + C) / 2, 1e-12);
    point(sfs[0], 2, 2, p);
    // An outer corner belongs to one patch only, so D comes through unaveraged as 100.
    EXPECT_NEAR(p[0], D, 1e-12);
    xf::free_surfaces(n, sfs);
}

TEST(GridsToSurfaces, RationalNeighboursMeetAtTheWeightedMean) {
    // Two constant patches side by side in u: weighted x 1 and 3, weights
    // 1 and 3: the shared edge is (1 + 3) / (1 + 3) = 1.
    xf::Grid g;
    const std::vector<double> z(4, 0.0);
    // The x coefficients are already multiplied by the weight, so each patch lies at x = 1 by
    // itself (1 / 1 and 3 / 3). Reading 1 and 3 as plain coordinates would pull the shared edge
    // away from 1.
    g.add(2, 2, {1, 0, 0, 0}, z, z, {1, 0, 0, 0});
    g.add(2, 2, {3, 0, 0, 0}, z, z, {3, 0, 0, 0});
    const double U[] = {0, 1, 2}, V[] = {0, 1};
    bs_long n = 0, rc = -1;
    bspline_surface **sfs = nullptr;
    BSvdasftbsp(2, 1, U, V, g.data(), &n, &sfs, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_EQ(n, 1);
    double p[3];
    point(sfs[0], 1, 0.5, p);
    EXPECT_NEAR(p[0], 1.0, 1e-12);
    xf::free_surfaces(n, sfs);
}

// Patches of the polynomial f (degrees du, dv in x, y; u index fastest) on
// the grid cells, each padded to orders ku x kv; IGES-style on [0, L].
void add_poly_patch(xf::Grid &g, const std::vector<double> f[3], int du, int dv, double u0,
                    double u1, double v0, double v1, int ku, int kv, bool vda) {
    // Each coordinate is reparametrised from global x, y to the local variables of the cell, so
    // patches cut from one f are exact pieces of the same surface. ku must exceed du and kv must
    // exceed dv, or the copy below would write outside its row or array.
    std::vector<double> c[3];
    for (int d = 0; d < 3; ++d) {
        std::vector<double> r((du + 1) * (dv + 1));
        bs_long rc = RC_OK;
        // local s in [0, 1] (or [0, L]) onto x in [u0, u1]
        const double su = vda ? 1.0 : u1 - u0, sv = vda ? 1.0 : v1 - v0;
        BSlimcanab2(du, dv, f[d].data(), 0, su, 0, sv, u0, u1, v0, v1, r.data(), &rc);
        // The zeros stand for the coefficients above the true degree: the order goes up while the
        // shape stays the same.
        c[d].assign(ku * kv, 0.0);
        // The row length changes from du + 1 to ku, so the rows are copied one at a time. With du
        // = 2 and ku = 4, the first entry of row 1 moves from index 3 to index 4.
        for (int b = 0; b <= dv; ++b)
            for (int a = 0; a <= du; ++a) c[d][ku * b + a] = r[(du + 1) * b + a];
    }
    g.add(ku, kv, c[0], c[1], c[2]);
}

// Sums the monomials directly with running powers of x and y, in the same coefficient layout as f.
// It gives a reference value that uses neither the conversion nor the spline evaluator.
double fval(const std::vector<double> &f, int du, int dv, double x, double y) {
    double v = 0, yp = 1;
    for (int b = 0; b <= dv; ++b, yp *= y) {
        double xp = 1;
        for (int a = 0; a <= du; ++a, xp *= x) v += f[(du + 1) * b + a] * xp * yp;
    }
    return v;
}

TEST(GridsToSurfaces, JoinRaisesToCommonOrdersAndReproducesThePolynomial) {
    // f of degree (2, 2); patches of orders (3, 3) and (4, 3).
    const std::vector<double> f[3] = {wavy(9, 1), wavy(9, 2), wavy(9, 3)};
    const double U[] = {0, 1, 3}, V[] = {-1, 0.5};
    xf::Grid g;
    // Both patches come from the same f; only the padding in u differs. The join therefore has to
    // raise the first patch from order 3 to 4 without changing its shape.
    add_poly_patch(g, f, 2, 2, U[0], U[1], V[0], V[1], 3, 3, true);
    add_poly_patch(g, f, 2, 2, U[1], U[2], V[0], V[1], 4, 3, true);
    xf::LiveBlocks live;
    bs_long n = 0, rc = -1;
    bspline_surface **sfs = nullptr;
    BSvdasftbs2(2, 1, U, V, 1, g.data(), &n, &sfs, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_EQ(n, 1);
    // Two cubic pieces joined only in position would need 2 * 3 + 1 = 7 poles in u. The count of 4
    // expected below is that of a single cubic span.
    EXPECT_EQ(sfs[0]->u_order, 4);
    EXPECT_EQ(sfs[0]->v_order, 3);
    // The two pieces continue one polynomial: the junction knots go.
    EXPECT_EQ(sfs[0]->u_num_poles, 4);
    // x advances by 0.25 and so lands on the junction at x = 1 when q = 4, testing the seam as
    // well as both interiors.
    for (int q = 0; q <= 12; ++q)
        for (int r = 0; r <= 6; ++r) {
            const double x = 3.0 * q / 12, y = -1 + 1.5 * r / 6;
            double p[3];
            point(sfs[0], x, y, p);
            for (int d = 0; d < 3; ++d) EXPECT_NEAR(p[d], fval(f[d], 2, 2, x, y), 1e-9);
        }
    xf::free_surfaces(n, sfs);
    live.expect_same();
}

TEST(GridsToSurfaces, IgesGridsAreRescaledAndReordered) {
    // One bilinear patch x(s, t) = s on [0, 2] x [0, 1].
    {
        xf::Grid g;
        // The u index runs fastest, so entry 1 is the coefficient of s and entry 2 that of t: x =
        // s, y = t.
        g.add(2, 2, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0});
        const double U[] = {0, 2}, V[] = {0, 1};
        bs_long n = 0, rc = -1;
        bspline_surface **sfs = nullptr;
        BSigssftbsp(1, 1, U, V, g.data(), &n, &sfs, &rc);
        ASSERT_EQ(rc, RC_OK);
        ASSERT_EQ(n, 1);
        // The local s runs over the real cell length, so x reaches 2 at the far edge. Taking s
        // over [0, 1] would give 0, 1, 0, 1.
        const double want[] = {0, 2, 0, 2};
        for (int q = 0; q < 4; ++q) EXPECT_NEAR(sfs[0]->poles[3 * q], want[q], 1e-14);
        xf::free_surfaces(n, sfs);
    }
    // A 2 x 2 grid of differing orders in IGES order: input index
    // nv * i + j; the result is in VDA-FS order nu * j + i.
    {
        xf::Grid g;
        // All four order pairs differ, so nothing can be merged and each surface can be traced
        // back to its input patch by its orders.
        const int orders[4][2] = {{2, 2}, {3, 2}, {2, 3}, {3, 3}}; // (0,0) (0,1) (1,0) (1,1)
        for (int q = 0; q < 4; ++q) add_random(g, orders[q][0], orders[q][1], q);
        const double U[] = {0, 1, 2}, V[] = {0, 1, 2};
        bs_long n = 0, rc = -1;
        bspline_surface **sfs = nullptr;
        BSigssftbsp(2, 2, U, V, g.data(), &n, &sfs, &rc);
        ASSERT_EQ(rc, RC_OK);
        ASSERT_EQ(n, 4);
        EXPECT_EQ(sfs[1]->u_order, 2); // input patch (1, 0)
        EXPECT_EQ(sfs[1]->v_order, 3);
        EXPECT_EQ(sfs[2]->u_order, 3); // input patch (0, 1)
        EXPECT_EQ(sfs[2]->v_order, 2);
        // Input patch (1, 0) begins at U[1] = 1, so the parameters must move together with the
        // reordered patch.
        EXPECT_EQ(sfs[1]->u_knots[0], 1.0);
        xf::free_surfaces(n, sfs);
    }
    // IGES pieces of one polynomial: the same surface as from VDA-FS form.
    {
        const std::vector<double> f[3] = {wavy(12, 4), wavy(12, 5), wavy(12, 6)};
        const double U[] = {0, 0.5, 2, 3}, V[] = {1, 2, 4};
        xf::Grid iges;
        // The loop over i is outside the loop over j, which adds the patches at index 2 * i + j as
        // this form expects.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j)
                add_poly_patch(iges, f, 3, 2, U[i], U[i + 1], V[j], V[j + 1], 4, 3, false);
        bs_long n = 0, rc = -1;
        bspline_surface **sfs = nullptr;
        BSigssftbsp(3, 2, U, V, iges.data(), &n, &sfs, &rc);
        ASSERT_EQ(rc, RC_OK);
        ASSERT_EQ(n, 1);
        // Three cubic and two quadratic pieces would give 10 by 5 poles if joined only in
        // position. Since all come from one polynomial, the interior knots go and 4 by 3 remain.
        EXPECT_EQ(sfs[0]->u_num_poles, 4);
        EXPECT_EQ(sfs[0]->v_num_poles, 3);
        for (int q = 0; q <= 9; ++q)
            for (int r = 0; r <= 9; ++r) {
                const double x = 3.0 * q / 9, y = 1 + 3.0 * r / 9;
                double p[3];
                point(sfs[0], x, y, p);
                for (int d = 0; d < 3; ++d) EXPECT_NEAR(p[d], fval(f[d], 3, 2, x, y), 1e-8);
            }
        xf::free_surfaces(n, sfs);
    }
}

TEST(GridsToSurfaces, ColumnBandsOfAnIgesGridRunOverTheirOwnBoundaries) {
    xf::Grid g;
    // IGES order: index 2 * i + j; columns 0 and 1 bicubic, column 2 biquadratic.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) add_random(g, i < 2 ? 4 : 3, i < 2 ? 4 : 3, 7 * i + j);
    const double U[] = {0, 1, 2.5, 4}, V[] = {0, 1, 2};
    bs_long n = 0, rc = -1;
    bspline_surface **sfs = nullptr;
    BSigssftbsp(3, 2, U, V, g.data(), &n, &sfs, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_EQ(n, 2);
    // Columns 0 and 1 merge into one surface: 2 * 3 + 1 = 7 poles.
    EXPECT_EQ(sfs[0]->u_num_poles, 7);
    // The second band is column 2 alone, so its knots must start at U[2] = 2.5 and not at the
    // start of the grid. Order 3 with 3 poles has exactly 6 knots.
    EXPECT_EQ(std::vector<double>(sfs[1]->u_knots, sfs[1]->u_knots + 6),
              (std::vector<double>{2.5, 2.5, 2.5, 4, 4, 4}));
    xf::free_surfaces(n, sfs);
}

TEST(GridsToSurfaces, SurfaceToVdaAndBackIsTheSameSurface) {
    for (bool rational : {false, true}) {
        // Three distinct spans in u and two in v, so the conversion below must yield 3 * 2 = 6
        // patches.
        const std::vector<double> uk = {0, 0, 0, 0, 1, 2, 3.5, 3.5, 3.5, 3.5};
        const std::vector<double> vk = {0, 0, 0, 0.5, 1, 1, 1};
        const int nu = 6, nv = 4;
        std::vector<double> pts, w;
        for (int j = 0; j < nv; ++j)
            for (int i = 0; i < nu; ++i) {
                pts.insert(pts.end(), {1.0 * i, 1.0 * j + 0.1 * i * i, std::cos(i + 0.5 * j)});
                // The weights stay between 0.75 and 1.25, so the denominator cannot reach zero.
                if (rational) w.push_back(1.0 + 0.25 * std::sin(i + 2.0 * j));
            }
        bspline_surface *sf = fx::surface(4, 3, uk, vk, pts, w);
        xf::Grid room;
        const std::vector<double> z(12, 0.0);
        // The caller provides the patches and their arrays: 4 * 3 = 12 coefficients each, and nine
        // patches where six are needed. The empty weight list makes add leave coef_w null and
        // rational 0.
        for (int p = 0; p < 9; ++p) room.add(4, 3, z, z, z, rational ? z : std::vector<double>{});
        // One more boundary than spans in each direction: 4 for three, 3 for two.
        double U[4], V[3];
        bs_long pu = 0, pv = 0, rc = -1;
        BSbspsftvda(sf, &pu, &pv, U, V, room.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        ASSERT_EQ(pu * pv, 6);
        bs_long n = 0;
        bspline_surface **sfs = nullptr;
        BSvdasftbsp(pu, pv, U, V, room.data(), &n, &sfs, &rc);
        ASSERT_EQ(rc, RC_OK);
        ASSERT_EQ(n, 1);
        // Six separate pieces joined only in position would give 10 by 5 poles. Getting 6 by 4
        // back means the junction knots are reduced to their original single multiplicity.
        EXPECT_EQ(sfs[0]->u_num_poles, nu);
        EXPECT_EQ(sfs[0]->v_num_poles, nv);
        for (int q = 0; q <= 14; ++q)
            for (int r = 0; r <= 10; ++r) {
                double a[3], b[3];
                point(sf, 3.5 * q / 14, r / 10.0, a);
                point(sfs[0], 3.5 * q / 14, r / 10.0, b);
                for (int d = 0; d < 3; ++d) EXPECT_NEAR(a[d], b[d], 1e-9);
            }
        xf::free_surfaces(n, sfs);
        BSfreesf(&rc, sf);
    }
}

TEST(GridsToSurfaces, BadInputGivesACodeAndLeaksNothing) {
    struct Case {
        const char *what;
        bs_long nu, nv;
        int order;
        std::vector<double> U;
        bool nan;
        bs_long code;
    };
    const Case cases[] = {
        {"no patch in u", 0, 1, 2, {0, 1}, false, RC_INVALID},
        {"negative count", 1, -2, 2, {0, 1}, false, RC_NEGATIVE_COUNT},
        {"order 17", 1, 1, 17, {0, 1}, false, RC_BAD_ORDER},
        {"order 0", 1, 1, 0, {0, 1}, false, RC_BAD_ORDER},
        {"decreasing parameters", 1, 1, 2, {1, 0}, false, RC_INVALID},
        {"NaN coefficient", 1, 1, 2, {0, 1}, true, RC_INVALID},
    };
    for (const Case &cs : cases) {
        xf::Grid g;
        // Sized for u order times v order 2. Order 0 leaves the list empty, hence the test for
        // emptiness before the NaN is stored.
        std::vector<double> c(cs.order * 2, 1.0);
        if (cs.nan && !c.empty()) c[1] = NAN;
        g.add(cs.order, 2, c, c, c);
        const double V[] = {0, 1};
        xf::LiveBlocks live;
        for (int which = 0; which < 3; ++which) {
            VStest_trace_clear();
            // n starts at 9 and rc at RC_OK, so the checks below pass only if the call itself
            // clears the count and sets the code.
            bs_long n = 9, rc = RC_OK;
            bspline_surface **sfs = nullptr;
            const char *name = which == 0   ? "BSvdasftbs2"
                               : which == 1 ? "BSvdasftbsp"
                                            : "BSigssftbsp";
            if (which == 0) BSvdasftbs2(cs.nu, cs.nv, cs.U.data(), V, 1, g.data(), &n, &sfs, &rc);
            if (which == 1) BSvdasftbsp(cs.nu, cs.nv, cs.U.data(), V, g.data(), &n, &sfs, &rc);
            if (which == 2) BSigssftbsp(cs.nu, cs.nv, cs.U.data(), V, g.data(), &n, &sfs, &rc);
            EXPECT_EQ(rc, cs.code) << cs.what << " " << name;
            EXPECT_EQ(n, 0);
            EXPECT_EQ(sfs, nullptr);
            // One failure must leave exactly one trace entry, under the name of the function the
            // test called, even if that function does its work through another.
            ASSERT_EQ(VStest_trace_count(), 1);
            EXPECT_STREQ(VStest_trace_name(0), name);
        }
        live.expect_same();
    }
    xf::Grid g;
    add_random(g, 2, 2, 1);
    const double U[] = {0, 1};
    bs_long n = 0, rc = RC_OK;
    bspline_surface **sfs = nullptr;
    BSvdasftbsp(1, 1, U, U, nullptr, &n, &sfs, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    // A valid array holding a null patch is a separate case from the null array above.
    poly_patch *null_patch[1] = {nullptr};
    BSvdasftbsp(1, 1, U, U, null_patch, &n, &sfs, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

TEST(GridsToSurfaces, EveryRefusedAllocationIsReportedAndTheResultStaysFreeable) {
    const double U[] = {0, 1, 2}, V[] = {0, 1, 2};
    for (int which = 0; which < 3; ++which) {
        xf::Grid g;
        // In VDA-FS order these make two rows of differing u order; read in IGES order the same
        // list makes two columns. Either way two bands result, while BSvdasftbs2 joins everything
        // into one surface.
        const int orders[4] = {3, 3, 4, 4};
        for (int q = 0; q < 4; ++q) add_random(g, orders[q], 3, q);
        bool succeeded = false;
        // Moves the refused allocation one place further each time, until nth lies beyond the last
        // one and the call succeeds. The limit of 500 only stops an endless loop; the check after
        // it demands that success was reached.
        for (bs_long nth = 1; nth < 500 && !succeeded; ++nth) {
            xf::LiveBlocks live;
            VStest_fail_nth_alloc(nth);
            bs_long n = 0, rc = RC_OK;
            bspline_surface **sfs = nullptr;
            if (which == 0) BSvdasftbs2(2, 2, U, V, 1, g.data(), &n, &sfs, &rc);
            if (which == 1) BSvdasftbsp(2, 2, U, V, g.data(), &n, &sfs, &rc);
            if (which == 2) BSigssftbsp(2, 2, U, V, g.data(), &n, &sfs, &rc);
            // Turned off at once, so that no later allocation in the test is refused.
            VStest_fail_nth_alloc(0);
            if (rc == RC_OK) {
                succeeded = true;
                EXPECT_EQ(n, which == 0 ? 1 : 2);
            } else {
                EXPECT_TRUE(rc == RC_NO_SCRATCH || rc == RC_NO_MEMORY) << rc << " at " << nth;
            }
            // Runs after failures too, so n and sfs must stay consistent with each other whatever
            // the return code.
            xf::free_surfaces(n, sfs);
            live.expect_same();
        }
        EXPECT_TRUE(succeeded) << which;
    }
}

} // namespace
