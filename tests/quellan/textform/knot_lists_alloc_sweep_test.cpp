// Allocation failures in the knot list, rounding, re-spacing,
// compatibility, removal and refinement routines: those that take memory
// are swept over every allocation they make (tests/support/
// alloc_failure.hpp), on inputs large enough to leave their local buffers;
// the parameter lists written into the caller's arrays are shown to
// allocate nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_knots.h"
#include "quellan/textform/knot_lists.h"
#include "tests/support/alloc_free.hpp"
#include "tests/support/alloc_failure.hpp"
#include "tests/support/knot_fixtures.hpp"

namespace {

void free_curve(bspline_curve *c) {
    bs_long rc = RC_OK;
    BSfreecv(&rc, c);
}

void free_surface(bspline_surface *s) {
    bs_long rc = RC_OK;
    BSfreesf(&rc, s);
}

// A fresh copy of a record (its allocations are part of the sweep).
bspline_curve *copy_of(const bspline_curve *c, bs_long *rc) {
    bspline_curve *out = nullptr;
    BSalloccv(c->order, c->num_poles, c->rational, 0, &out, rc);
    if (*rc == RC_OK) BScv_copy(rc, c, out);
    return out;
}

// Clamped knot vector of the given order over 0 .. spans with unit spans
// (each interior knot repeated mult times).
std::vector<double> clamped(int order, int spans, int mult = 1) {
    std::vector<double> k(order, 0.0);
    for (int i = 1; i < spans; ++i)
        for (int m = 0; m < mult; ++m) k.push_back(i);
    k.insert(k.end(), order, (double)spans);
    return k;
}

// Poles of a bumpy surface over a grid of nu x nv (u fastest).
std::vector<double> bumpy(int nu, int nv) {
    std::vector<double> p;
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i)
            p.insert(p.end(), {double(i), double(j), 0.3 * ((i * j) % 3) + 0.1 * (i % 2)});
    return p;
}

TEST(KnotListsAllocation, EveryAllocationFailureIsReportedAndFreed) {
    // Bezier-patch structure of a surface with 60 u spans: the raised u
    // vector outgrows the routine's local room.
    const std::vector<double> long_u = clamped(4, 60), short_v = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    bspline_surface *wide = fx::surface(4, 4, long_u, short_v, bumpy(63, 5));
    bspline_surface *raised = fx::surface_with_room(wide, 4 + 59 * 3, 7);
    // Rounding of a long knot vector with uneven interior knots.
    std::vector<double> uneven(4, 0.0);
    for (int i = 1; i < 40; ++i) uneven.push_back(i + 0.3141 * std::sin(1.7 * i));
    uneven.insert(uneven.end(), 4, 40.0);
    std::vector<double> rounded(uneven.size());
    // Re-spacing: a Bezier-segment curve (restored before each run) and a
    // polyline surface of 119 poles per row, past the local room of 100
    // knots.
    bspline_curve *segments =
        fx::curve(4, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2},
                  {0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 0, 0, 6, 0, 0, 7, 1, 0, 8, 0, 0});
    const std::vector<double> segment_knots(segments->knots, segments->knots + segments->num_knots);
    std::vector<double> row_pts;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 119; ++i)
            row_pts.insert(row_pts.end(), {i + 0.25 * (i % 3), double(j), 0});
    bspline_surface *rows = fx::surface(2, 2, clamped(2, 118), {0, 0, 1, 1}, row_pts);
    const std::vector<double> row_knots(rows->u_knots, rows->u_knots + rows->u_num_knots);
    // Compatibility of a rational quadratic and a cubic with other knots.
    const double s = std::sqrt(0.5);
    bspline_curve *quarter =
        fx::curve(3, {0, 0, 0, 1, 1, 1}, {1, 0, 0, 1, 1, 0, 0, 1, 0}, {1, s, 1});
    bspline_curve *cubic =
        fx::curve(4, {0, 0, 0, 0, 0.3, 2, 2, 2, 2}, {0, 0, 0, 1, 2, 0, 2, 1, 1, 3, 0, 0, 4, 1, 0});
    // Knot removal: a cubic Bezier with 0.5 inserted twice (both removable)
    // and a quadratic that barely bends at its double knot.
    bspline_curve *inserted =
        fx::curve(4, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 1, 3, 0, 3, 3, 1, 4, 0, 2});
    {
        const double x = 0.5;
        const bs_long two = 2;
        bs_long rc = RC_OK;
        ASSERT_TRUE(BSadd_kt2(&rc, inserted, &x, &two));
    }
    bspline_curve *soft = fx::curve(3, {0, 0, 0, 0.5, 0.5, 1, 1, 1},
                                    {0, 0, 0, 1, 1, 0, 2, 1 + 1e-8, 0, 3, 1, 0, 4, 0, 0});
    bspline_curve *removed =
        fx::curve(4, std::vector<double>(10, 0.0), std::vector<double>(18, 0.0));
    auto removal = [&](const bspline_curve *from, bs_short mode, double knot) {
        return [=] {
            bs_long count = 0, rc = RC_OK;
            double knots[8];
            BSrmktsnchg(from, mode, knot, removed, &count, knots, &rc);
            return rc;
        };
    };
    // Refinement in u and in v of a surface copied back before each run.
    bspline_surface *coarse =
        fx::surface(4, 3, {0, 0, 0, 0, 0.4, 1, 1, 1, 1}, {0, 0, 0, 0.5, 1, 1, 1}, bumpy(5, 4));
    bspline_surface *work = fx::surface_with_room(coarse, 9, 8);
    const double tu[] = {0, 0, 0, 0, 0.2, 0.4, 0.4, 0.7, 1, 1, 1, 1};
    const double tv[] = {0, 0, 0, 0.25, 0.5, 0.5, 0.75, 1, 1, 1};
    // Points on the parameter lists: a grid of 601 x 3 values over the wide
    // surface, and a Bezier curve of order 48, whose evaluations no longer
    // fit the evaluator's stack room.
    std::vector<double> u(601), v(3), grid(3 * 601 * 3);
    bspline_curve *high = fx::curve(48, clamped(48, 1), bumpy(48, 1));
    std::vector<double> params(48), points(3 * params.size());

    allocfail::sweep_all({
        {"BSsfktpts",
         [&] {
             bs_long nu = 0, nv = 0, np = 0, rc = RC_OK;
             BSsfktpts(wide, 9, 0, &nu, &nv, u.data(), v.data(), &np, grid.data(), &rc);
             return rc;
         }},
        {"BScvktpts",
         [&] {
             bs_long count = 0, rc = RC_OK;
             BScvktpts(high, 8, &count, params.data(), points.data(), &rc);
             return rc;
         }},
        {"BScvnodptrg",
         [&] {
             const double lo = 0.2, hi = 0.8;
             bs_long count = 0, rc = RC_OK;
             BScvnodptrg(high, &lo, &hi, (bs_long)params.size(), &count, params.data(),
                         points.data(), &rc);
             return rc;
         }},
        {"BSsfincktm",
         [&] {
             bs_long rc = RC_OK;
             BSsfincktm(wide, 2, raised, &rc);
             return rc;
         }},
        {"BSroundkts",
         [&] {
             bs_long rc = RC_OK;
             BSroundkts(4, 0, (bs_long)uneven.size(), uneven.data(), rounded.data(), &rc);
             return rc;
         }},
        {"BSmodcvmkts",
         [&] {
             std::memcpy(segments->knots, segment_knots.data(),
                         sizeof(double) * segment_knots.size());
             bs_long rc = RC_OK;
             BSmodcvmkts(segments, &rc);
             return rc;
         }},
        {"BSmodsfmkts",
         [&] {
             std::memcpy(rows->u_knots, row_knots.data(), sizeof(double) * row_knots.size());
             bs_long rc = RC_OK;
             BSmodsfmkts(0, rows, &rc);
             return rc;
         }},
        {"BSmk_cvs_cp",
         [&] {
             bs_long rc = RC_OK;
             bspline_curve *a = copy_of(quarter, &rc),
                           *b = rc == RC_OK ? copy_of(cubic, &rc) : nullptr;
             if (rc == RC_OK) BSmk_cvs_cp(&rc, a, b);
             free_curve(a), free_curve(b);
             return rc;
         }},
        {"BSrmktsnchg", removal(inserted, 0, 0.0)},
        {"BSrmktsnchg within tolerance", removal(soft, 1, 0.5)},
        {"BSrefine_sf",
         [&] {
             bs_long rc = RC_OK;
             BSsf_copy(&rc, coarse, work);
             if (rc == RC_OK) BSrefine_sf(work, 1, 12, tu, &rc);
             if (rc == RC_OK) BSrefine_sf(work, 0, 10, tv, &rc);
             return rc;
         }},
    });

    for (bspline_curve *c : {high, segments, quarter, cubic, inserted, soft, removed})
        free_curve(c);
    for (bspline_surface *sf : {wide, raised, rows, coarse, work}) free_surface(sf);
}

TEST(KnotListsAllocation, ParameterListsAllocateNothing) {
    const std::vector<double> kv = clamped(4, 12, 2);
    std::vector<double> params(1 + (kv.size() - 8 + 1) * 4);
    bspline_curve *cv = fx::curve(4, kv, bumpy((int)kv.size() - 4, 1));
    const std::vector<double> doubles = {0, 0, 0, 1, 1, 2, 3, 3, 3};
    double mids[20];
    allocfree::expect_no_allocation({
        {"BSktvals",
         [&] {
             bs_long count = 0, rc = RC_OK;
             BSktvals(4, (bs_long)kv.size(), kv.data(), 3, &count, params.data(), &rc);
             return rc;
         }},
        {"BSdivcvkt",
         [&] {
             bs_long rc = RC_OK;
             BSdivcvkt((bs_long)params.size(), cv, params.data(), &rc);
             return rc;
         }},
        {"BSadktbmkt3",
         [&] {
             bs_long count = 0, rc = RC_OK;
             BSadktbmkt3(3, (bs_long)doubles.size(), doubles.data(), 1e-9, &count, mids, &rc);
             return rc;
         }},
        {"BSroundval",
         [&] {
             double out = 0;
             bs_long rc = RC_OK;
             BSroundval(-0.4372, 0.05, &out, &rc);
             return rc;
         }},
    });
    free_curve(cv);
}

} // namespace
