// Allocation failures in the pieces of the implicit-curve resolution: the
// branches of curves linear in v, interior extrema, numeric tracing, the
// restriction to a crossing's sub-box, removal of border chains, closed
// loops and genus-1 crossings, each run with every varsell allocation and
// every operator new it makes failed in turn
// (tests/support/alloc_failure.hpp).
#include <gtest/gtest.h>

#include <cmath>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_entries.h"
#include "outside/varsell/vs_testing.h"
#include "tests/support/alloc_failure.hpp"
#include "tests/tobrin/implicit/resolution_testing.hpp"
#include "tobrin/implicit/conic_genus_branches.h"
#include "tobrin/implicit/implicit_resolution.h"

namespace {

using rt::Vec;

// Frees a chain of uv pieces with its set and breaks.
void free_chain(uv_chain *c) {
    if (!c) return;
    bs_long rc = RC_OK;
    if (c->set) BSendwrkcv1(c->set, &rc);
    BSdbgfree(c->breaks);
    BSdbgfree(c);
}

// A chain of `count` degree-1 Legendre pieces (u row, v row) in a new set;
// null when an allocation fails (nothing is then left behind).
uv_chain *chain_of(const double *const *pieces, int count) {
    uv_chain *c = static_cast<uv_chain *>(BSdbgalloc(sizeof(uv_chain)));
    if (!c) return nullptr;
    c->set = nullptr, c->num_breaks = 0, c->breaks = nullptr;
    bs_long rc = RC_OK;
    BSiniwrkcv2(4, KIND_POLY_CURVE, 2, 65, 65, 32, &c->set, &rc);
    for (int k = 0; k < count && rc == RC_OK; ++k) {
        bs_long idx = 0;
        entry_head *e = nullptr;
        BSwriwrkcv2(&c->set, LEGEND, 2, 1, RAT0, pieces[k], &idx, &e, &rc);
    }
    if (rc == RC_OK) c->breaks = static_cast<double *>(BSdbgalloc(sizeof(double)));
    if (rc != RC_OK || !c->breaks) {
        free_chain(c);
        return nullptr;
    }
    return c;
}

TEST(BranchesAllocSweep, EveryAllocationFailureIsReportedAndFreed) {
    // v = 0.25 / u^2 in Legendre form: A + v B with two rational branches.
    const double linear_F[6] = {-0.25, 0, 0, 1.0 / 3, 0, 2.0 / 3};
    // An off-centre circle (one interior minimum) and a circle crossing two
    // sides of the square (a traced arc).
    const rt::Table loop_table(2, 2, rt::circle_can(0.3, -0.2, 0.4));
    const Vec arc = rt::lgd(2, 2, rt::circle_can(0, 0, 1.2));
    const double arc_r = std::sqrt(0.44);
    // (u - 0.1)^2 + 2 (v + 0.2)^2 - 0.3 + 0.1 u v over a chain of two boxes,
    // a v extreme and a u extreme inside them.
    const rt::Table crossing_table(2, 2, {-0.21, -0.2, 1, 0.8, 0.1, 0, 2, 0, 0});
    const uv_rect chain_rects[2] = {{-0.5, 0, -0.6, 0.1}, {0, 0.5, -0.6, 0.1}};
    double v_ext[4] = {0.05, -0.55, 0.9, 0.9}, u_ext[4] = {-0.48, -0.3, 0.7, -0.9};
    const crossing_lists crossing_pts{2, 2, v_ext, u_ext};
    // Pieces on u = 1, on v = 1 and inside the square.
    const double on_u1[4] = {1, 0, 0, 1}, on_v1[4] = {0, 1, 1, 0}, inside[4] = {0, 1, 0.2, 0.3};
    // u^2 v^2 + u^2 + v^2 = 1/4 (genus 1) and the circle u^2 + v^2 = 0.36,
    // as power arrays, their loops over the square with the tangent points.
    const double genus1[9] = {-0.25, 0, 1, 0, 0, 0, 1, 0, 1};
    const double circle[9] = {-0.36, 0, 1, 0, 0, 0, 1, 0, 0};
    Vec genus1_lgd = rt::lgd(2, 2, Vec(genus1, genus1 + 9)),
        circle_lgd = rt::lgd(2, 2, Vec(circle, circle + 9));
    double g_vext[4] = {0, -0.5, 0, 0.5}, g_uext[4] = {-0.5, 0, 0.5, 0};
    double c_vext[4] = {0, -0.6, 0, 0.6}, c_uext[4] = {-0.6, 0, 0.6, 0};
    const crossing_lists genus1_pts{2, 2, g_vext, g_uext}, circle_pts{2, 2, c_vext, c_uext};
    const uv_rect square{-1, 1, -1, 1};
    // u^2 + (1 + u^2) v^2 = 1/4: rows A, B = 0, C of degree 2, D = -4 A C,
    // vertices at +-0.5; the circle's D = 4 (0.36 - u^2).
    const double hyper_F[9] = {-0.25, 0, 1, 0, 0, 0, 1, 0, 1};
    const double hyper_D[5] = {1, 0, -3, 0, -4};
    const double circle_D[5] = {1.44, 0, -4, 0, 0};
    // The genus-1 branch from (0.1, w) to (w, 0.1) across [0.1, 1]^2.
    const double w = std::sqrt(0.24 / 1.01);

    auto loop_call = [](const char *name, double *F, const crossing_lists *pts,
                        const uv_rect *box) {
        return allocfail::Call{name, [=] {
                                   derivative_table table{};
                                   table.F = F;
                                   bs_long n = 0, code = 0, rc = RC_OK;
                                   double *blk = nullptr;
                                   BSeuvloop(2, 2, 1, box, &table, pts, 1e-10, &n, &code, &blk,
                                             &rc);
                                   BSdbgfree(blk);
                                   return rc;
                               }};
    };
    allocfail::sweep_all({
        {"BSreseuvl1",
         [&] {
             bs_long count = 0, deg[8], rat[8], rc = RC_OK;
             double blocks[200], st[16], en[16];
             BSreseuvl1(2, linear_F, 1e-12, &count, deg, rat, blocks, st, en, &rc);
             return rc;
         }},
        {"BSextmount",
         [&] {
             double pts[16];
             uv_point_list ext{0, pts};
             bs_long rc = RC_OK;
             BSextmount(2, 2, &loop_table.t, 0, 1e-12, &ext, &rc);
             return rc;
         }},
        {"BScisieuv",
         [&] {
             const double s[2] = {1, arc_r}, e[2] = {arc_r, 1};
             bs_long count = 0, rc = RC_OK;
             double *pts = nullptr;
             BScisieuv(2, 2, arc.data(), s, e, 0.03, 1e-12, &count, &pts, &rc);
             BSdbgfree(pts);
             return rc;
         }},
        {"BSpreuvcrs",
         [&] {
             double ul, uh, vl, vh, G[9], Gu[9], Gv[9], L[9];
             bs_long a = 0, b = 0, rc = RC_OK;
             BSpreuvcrs(2, 2, 2, chain_rects, &crossing_table.t, &crossing_pts, 1e-10, -0.4, -0.1,
                        0.45, 0.05, &ul, &uh, &vl, &vh, G, Gu, Gv, &a, &b, L, &rc);
             return rc;
         }},
        // The chains are made inside the call (the routine frees those it
        // removes): one on u = 1, one on v = 1, one inside.
        {"BSrmdbbdry",
         [&] {
             const double *u1[2] = {on_u1, on_u1}, *v1[1] = {on_v1}, *mixed[2] = {on_u1, inside};
             uv_chain *chains[3] = {chain_of(u1, 2), chain_of(v1, 1), chain_of(mixed, 2)};
             bspline_curve *curves[3] = {nullptr, nullptr, nullptr};
             bs_long count = 3, rc = RC_OK;
             if (chains[0] && chains[1] && chains[2])
                 BSrmdbbdry(3, 2, chains, curves, &count, &rc);
             else
                 rc = RC_NO_MEMORY;
             for (uv_chain *c : chains) free_chain(c);
             return rc;
         }},
        loop_call("BSeuvloop genus 1", genus1_lgd.data(), &genus1_pts, &square),
        loop_call("BSeuvloop circle", circle_lgd.data(), &circle_pts, &square),
        {"BSloopgenu1",
         [&] {
             bs_long n = 0, rc = RC_OK;
             double *blk = nullptr;
             BSloopgenu1(genus1, -0.5, 0.5, -0.5, 0.5, 1e-10, &n, &blk, &rc);
             BSdbgfree(blk);
             return rc;
         }},
        {"BSloophyper",
         [&] {
             bs_long n = 0, code = 0, rc = RC_OK; // not cleared by the routine
             double *blk = nullptr;
             BSloophyper(2, hyper_F, hyper_D, -0.5, 0.5, 1e-10, &n, &code, &blk, &rc);
             BSdbgfree(blk);
             return rc;
         }},
        {"BSadjvertg",
         [&] {
             double u = 0;
             bs_long rc = RC_OK;
             BSadjvertg(2, circle, circle_D, 0.4, 1e-12, &u, &rc);
             return rc;
         }},
        {"BScrsgenu1",
         [&] {
             bs_long n = 0, rc = RC_OK;
             double *blk = nullptr;
             BScrsgenu1(genus1, 0.1, 1, 0.1, 1, 0.1, w, w, 0.1, 1e-12, &n, &blk, &rc);
             BSdbgfree(blk);
             return rc;
         }},
        {"BScrsugenu1",
         [&] {
             bs_long n = 0, poles = 0, rc = RC_OK;
             double *num = nullptr, *den = nullptr;
             BScrsugenu1(genus1, 0.1, 1, 0.1, 1, 0.1, w, w, 0.1, &n, &poles, &num, &den, &rc);
             BSdbgfree(num), BSdbgfree(den);
             return rc;
         }},
    });
}

} // namespace
