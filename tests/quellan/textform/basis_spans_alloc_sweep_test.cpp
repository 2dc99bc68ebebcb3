// Allocation failures in the basis matrices, power forms, inflections and
// lengths: the routines that take memory are swept over every allocation
// they make (tests/support/alloc_failure.hpp); the closed forms and the
// span conversions into the caller's arrays are shown to allocate nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "quellan/textform/basis_spans.h"
#include "tests/support/alloc_free.hpp"
#include "tests/support/alloc_failure.hpp"
#include "tests/support/knot_fixtures.hpp"

namespace {

// Puts span and polynomial routines through two opposite allocation tests. Routines that take
// memory run in sweeps where allocations fail, and their lambdas free returned arrays before
// handing back the status. Routines that write into caller storage must allocate nothing, so
// matrices, patches and curve records are sized and built before the check starts. Both tests take
// their curve from wave() and release it through free_curve once the lambdas have finished, since
// these capture by reference.
void free_curve(bspline_curve *c) {
    bs_long rc = RC_OK;
    BSfreecv(&rc, c);
}

// A planar cubic wave over 10 spans, poles alternating above and below the
// axis: an inflection near every crossing.
bspline_curve *wave() {
    std::vector<double> pts, knots = {0, 0, 0, 0};
    // Thirteen poles of order 4 need 17 knots: four zeros, 1 to 9 inside, and four tens.
    const int np = 13;
    for (int i = 0; i < np; ++i)
        pts.insert(pts.end(), {i * 0.5, (i % 4 == 1) ? 1.0 : (i % 4 == 3 ? -1.0 : 0.0), 0.0});
    for (int i = 1; i <= np - 4; ++i) knots.push_back(i);
    knots.insert(knots.end(), 4, np - 3.0);
    return fx::curve(4, knots, pts);
}

TEST(BasisSpansAllocation, EveryAllocationFailureIsReportedAndFreed) {
    bspline_curve *w = wave();
    // (t, t^2 + t^3 / 3, t / 2) on [0.1, 0.9] in power form, and the same
    // coefficients over a non-constant weight.
    const double qx[] = {0, 1, 0, 0}, qy[] = {0, 0, 1, 1.0 / 3}, qz[] = {0, 0.5, 0, 0},
                 qw[] = {1, 0, 0, 0}, rw[] = {1, 0.3, 0.1, 0};
    const bs_short four = 4;
    const double t0 = 0.1, t1 = 0.9;
    allocfail::sweep_all({
        {"BScvinflpts",
         [&] {
             bs_long count = 0, rc = RC_OK;
             // Sized for 30 inflection points, three coordinates and one parameter each.
             double pts[90], par[30];
             BScvinflpts(w, &count, pts, par, &rc);
             return rc;
         }},
        {"BSitspnx",
         [&] {
             bs_short n = 0;
             double *roots = nullptr;
             // Index 4 in the knots of wave() is the span from 1 to 2, away from the repeated end
             // knots.
             const bs_long span = 4;
             bs_long rc = RC_OK;
             BSitspnx(&rc, w, &span, &n, &roots);
             BSdbgfree(roots);
             return rc;
         }},
    });
    // The length alone, parameters at equal spacing (count and spacing
    // given) and at a distance, on a polynomial and a rational cubic.
    struct Length {
        const char *name;
        bs_short mode;
        double value;
        bs_long count;
        const double *weights;
    };
    // The mode decides which field counts: mode 2 reads the spacing 0.15, mode 3 the count 7, mode
    // 4 the distance 0.4, and mode 1 wants just the length. Fields a mode doesn't use are 0.
    const Length lengths[] = {{"BSlenptspol length", 1, 0, 0, qw},
                              {"BSlenptspol spacing", 2, 0.15, 0, qw},
                              {"BSlenptspol count", 3, 0, 7, rw},
                              {"BSlenptspol distance", 4, 0.4, 0, rw}};
    // The calls are gathered here and run after the loop, so a lambda keeps its own copy of l; the
    // coefficients and limits are captured by reference and stay in scope until the sweep is over.
    std::vector<allocfail::Call> calls;
    for (const Length &l : lengths)
        calls.push_back({l.name, [&, l] {
                             // Passed by address, so it is set again from l on each run; a value
                             // left by an earlier run can't change the request.
                             bs_long count = l.count, rc = RC_OK;
                             double len = 0, *params = nullptr;
                             BSlenptspol(&l.mode, &four, qx, qy, qz, l.weights, &l.value, &t0, &t1,
                                         &count, &len, &params, &rc);
                             BSdbgfree(params);
                             return rc;
                         }});
    allocfail::sweep_all(calls, 200);
    free_curve(w);
}

TEST(BasisSpansAllocation, ClosedFormsAllocateNothing) {
    // Room for order 16, the size both matrix calls below ask for.
    std::vector<double> matrix(16 * 16);
    bspline_curve *cv = wave();
    std::vector<double> pts, wts;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 5; ++i) {
            pts.insert(pts.end(), {double(i), double(j), 0.3 * ((i * j) % 3) - 0.2 * i});
            wts.push_back(1.0 + 0.1 * ((i + 2 * j) % 4));
        }
    // Five poles of order 4 in u need 9 knots, and four of order 3 in v need 7.
    bspline_surface *sf =
        fx::surface(4, 3, {0, 0, 0, 0, 0.4, 1, 1, 1, 1}, {0, 0, 0, 0.5, 1, 1, 1}, pts, wts);
    // The patch buffer has 16 by 16 coefficients of four components, whatever the orders of the
    // surface.
    std::vector<double> patch(16 * 16 * 4), table_in(16 * 16, 0.5), table_out(16 * 16);
    const double cubic[] = {1, 0, 2, 1, 2, 1, -1, 0.5, -1, 3, 0, 0.2, 0.5, -1, 1, -0.3};
    // Exactly one cubic Bezier segment: 4 poles, 8 knots and 4 weights.
    double bez_poles[12], bez_knots[8], bez_weights[4];
    bspline_curve bez{};
    bez.poles = bez_poles, bez.knots = bez_knots, bez.weights = bez_weights;
    const double knots[] = {0, 0, 0, 0, 1, 3, 4, 4.5, 6, 6, 6, 6};
    const double chain[] = {0, 0, 0, 6, 8, 0, 6, 8, 24, 1, 1, 1}, chain_w[] = {1, 2, 2, 0.5};
    allocfree::expect_no_allocation({
        {"BSbincof",
         [&] {
             bs_long rc = RC_OK;
             BSbincof(16, 1, matrix.data(), &rc);
             return rc;
         }},
        {"BSrevbincof",
         [&] {
             bs_long rc = RC_OK;
             BSrevbincof(16, 0, matrix.data(), &rc);
             return rc;
         }},
        {"BScprbz",
         [&] {
             bs_long rc = RC_OK;
             BScprbz(4, 1, cubic, 2.0, 4.0, 1, &bez, &rc);
             return rc;
         }},
        {"BSnewpoly1",
         [&] {
             const bs_short degree = 3;
             const double c[] = {1, -2, 0.5, 3}, a = 1, s = 2;
             double out[4];
             bs_long rc = RC_OK;
             BSnewpoly1(&rc, &degree, c, &a, &s, out);
             return rc;
         }},
        {"BSpoly1",
         [&] {
             const bs_short degree = 3;
             const double c[] = {1, -2, 0.5, 3}, x = 0.7;
             double v = 0;
             bs_long rc = RC_OK;
             BSpoly1(&rc, &degree, c, &x, &v);
             return rc;
         }},
        {"BSpolyeval",
         [&] {
             const double params[] = {0, 0.25, 0.5, 1};
             const bs_long np = 4, order = 4, nd = 2, dim = 4;
             // Four parameters, each with a value and two derivatives, give 12 results: 36
             // coordinates in out and 12 weights in w.
             double out[36], w[12];
             bs_long rc = RC_OK;
             BSpolyeval(&rc, &np, params, &order, cubic, &nd, &dim, out, w);
             return rc;
         }},
        {"BSpchcdpoly",
         [&] {
             bs_long rc = RC_OK;
             BSpchcdpoly(1, 4, knots, table_in.data(), 4, 3, table_out.data(), &rc);
             return rc;
         }},
        {"BSpchstpoly",
         [&] {
             bs_short zero = 0;
             bs_long uo = 0, vo = 0, rc = RC_OK;
             // Indices 4 and 3 name the last spans with length, u from 0.4 to 1 and v from 0.5 to
             // 1.
             BSpchstpoly(sf, 4, 3, &zero, &uo, &vo, patch.data(), &rc);
             return rc;
         }},
        {"BSspnctpoly",
         [&] {
             bs_short zero = 0;
             bs_long order = 0, rc = RC_OK;
             double coef[64];
             // Span 6 of the wave runs from knot 3 to knot 4.
             BSspnctpoly(cv, 6, &zero, &order, coef, &rc);
             return rc;
         }},
        {"BScumdistdm",
         [&] {
             double len = 0;
             bs_long rc = RC_OK;
             BScumdistdm(4, chain, chain_w, 3, 3, &len, &rc);
             return rc;
         }},
    });
    free_curve(cv);
    bs_long rc = RC_OK;
    // Released after the check, because the patch conversion reads the surface through a
    // reference.
    BSfreesf(&rc, sf);
}

} // namespace
