// Surface approximation pipeline: Legendre fits on Gauss grids, halving to
// order limits, joining and boundary refits, and the two drivers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_testing.h"
#include "tests/support/test_surfaces.hpp"
#include "tobrin/approximation/surface_approximation.h"
#include "tobrin/bases/evaluation.h"
#include "tobrin/bases/structured_entries.h"
#include "tests/support/leak_check.hpp"

namespace {

// Evaluator of an analytic surface f(u, v) counting its calls and failing
// with fail_code on call fail_on (1-based, 0 never).
struct Analytic {
    int kind = 0; // 0 bilinear, 1 exp-sine, 2 the surface of ctx
    const bspline_surface *sf = nullptr;
    // The counter is raised before it is compared with fail_on, so the first call is number 1 and
    // a fail_on of 0 can't match.
    int calls = 0, fail_on = 0;
    bs_long fail_code = 77;
};

// Kind 0 has degree 1 in each parameter, so a fit of degrees (1, 1) is exact. The other branch is
// not polynomial: a fit can only approach it, which is what the tolerance and splitting tests
// need. Its third component divides by 2 + u v, which stays at least 2 on the non-negative
// rectangles used with it here.
void point_of(const Analytic &a, double u, double v, double *p) {
    if (a.kind == 0) {
        p[0] = 1 + 2 * u + 3 * v + u * v;
        p[1] = u - v;
        p[2] = 0.5 * u * v;
    } else {
        p[0] = std::exp(u) * std::cos(v);
        p[1] = std::sin(3 * u + v);
        p[2] = 1.0 / (2.0 + u * v);
    }
}

// Fills a whole tensor grid per call, so the call counter counts grids and not points. Points are
// stored x, y, z together with u running fastest: with nu = 4, the point i = 1, j = 2 starts at
// xyz[3 * (2 * 4 + 1)] = xyz[27].
bs_short analytic_eval(bs_long *rc, void *ctx, bs_long nu, const double *u, bs_long nv,
                       const double *v, double *xyz) {
    auto *a = static_cast<Analytic *>(ctx);
    ++a->calls;
    if (a->calls == a->fail_on) {
        *rc = a->fail_code;
        // A failing call leaves xyz unwritten and reports through both rc and the return value.
        return FALSE;
    }
    *rc = RC_OK;
    for (bs_long j = 0; j < nv; ++j)
        for (bs_long i = 0; i < nu; ++i) point_of(*a, u[i], v[j], xyz + 3 * (j * nu + i));
    return TRUE;
}

// Evaluator of the context bspline_surface through a counting wrapper: the
// context is the Counted record, whose first member is the surface, so the
// drivers read it as a bspline_surface.
struct Counted {
    // Must stay the first member: callers pass &ctx.sf, and counted_eval casts that same address
    // back to Counted. As only the header is copied, the surface it came from has to outlive this
    // record.
    bspline_surface sf; // copy of the header (shares the arrays)
    int calls = 0, fail_on = 0;
    bs_long fail_code = 77;
};

// Works like analytic_eval, but takes its points from the library's own evaluator, so the tests
// can count and break evaluations of a real B-spline surface.
bs_short counted_eval(bs_long *rc, void *ctx, bs_long nu, const double *u, bs_long nv,
                      const double *v, double *xyz) {
    auto *c = static_cast<Counted *>(ctx);
    ++c->calls;
    if (c->calls == c->fail_on) {
        *rc = c->fail_code;
        return FALSE;
    }
    return BSsfarrev0(rc, &c->sf, nu, u, nv, v, xyz);
}

// Value of component c of a Legendre patch at (u, v) of its rectangle.
double patch_value(const entry_head *patch, int c, double u, double v) {
    // The degrees and coefficients come from the descriptor and the rectangle from the extra
    // block, so a patch needs both filled before it can be evaluated.
    const auto *d = static_cast<const poly_surface_desc *>(patch->desc);
    const auto *r = static_cast<const uv_rect *>(patch->extra);
    // Maps the rectangle onto [-1, 1], where the Legendre polynomials are defined. On u from -1 to
    // 2, u = 0.5 gives (1 + 1 - 2) / 3 = 0 and u = 2 gives 3 / 3 = 1. A rectangle of zero width
    // would divide by zero.
    const double s = (2 * u - r->u0 - r->u1) / (r->u1 - r->u0);
    const double t = (2 * v - r->v0 - r->v1) / (r->v1 - r->v0);
    const int wu = d->degree_u + 1, wv = d->degree_v + 1;
    // Each component owns a block of wu * wv coefficients, with the u index fastest inside it.
    const double *coef = d->coef + (size_t)c * wu * wv;
    std::vector<double> pu(wu), pv(wv);
    // Three-term recurrence k P_k = (2k - 1) s P_(k-1) - (k - 1) P_(k-2), seeded with 1 and s. For
    // s = 0.5 it gives P_2 = (3 * 0.5 * 0.5 - 1) / 2 = -0.125. The values must be built in rising
    // k, as each one reads the two before it.
    for (int k = 0; k < wu; ++k)
        pu[k] = k == 0 ? 1 : k == 1 ? s : ((2 * k - 1) * s * pu[k - 1] - (k - 1) * pu[k - 2]) / k;
    for (int k = 0; k < wv; ++k)
        pv[k] = k == 0 ? 1 : k == 1 ? t : ((2 * k - 1) * t * pv[k - 1] - (k - 1) * pv[k - 2]) / k;
    double sum = 0;
    for (int j = 0; j < wv; ++j)
        for (int i = 0; i < wu; ++i) sum += coef[j * wu + i] * pu[i] * pv[j];
    return sum;
}

class Approx : public testsupport::LeakCheck {
protected:
    // Copies the names into strings in the order they were recorded, so a test can compare the
    // whole list at once. In the failure tests the inner routine comes first and its caller after
    // it.
    std::vector<std::string> traces() const {
        std::vector<std::string> out;
        for (bs_long i = 0; i < VStest_trace_count(); ++i) out.push_back(VStest_trace_name(i));
        return out;
    }
};

// A bicubic B-spline with two spans in u and three in v (single interior
// knots, so each knot rectangle is a genuine bicubic polynomial).
testsurf::Surface bicubic() {
    // Each knot vector needs poles + order entries: 5 + 4 = 9 in u and 6 + 4 = 10 in v. Changing a
    // pole count means changing the knots below as well.
    const int nu = 5, nv = 6;
    std::vector<double> poles;
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            // Poles are pushed with u fastest, the order of the loops. The sine and cosine terms
            // bend the net so that the surface doesn't collapse to a lower degree.
            poles.push_back(i + 0.3 * std::sin(j));
            poles.push_back(j + 0.2 * std::cos(i * j));
            poles.push_back(0.5 * std::sin(i + 2.0 * j));
        }
    return testsurf::make(4, 4, nu, nv, poles, {}, {0, 0, 0, 0, 0.4, 1, 1, 1, 1},
                          {-1, -1, -1, -1, 0, 0.5, 2, 2, 2, 2});
}

// ---- fits ---------------------------------------------------------------------

TEST_F(Approx, FitOfBilinearSurfaceTakesOneGridAndTheMinimumDegrees) {
    struct Case {
        bs_long min_u, min_v, du, dv;
    } cases[] = {{0, 0, 1, 1}, {3, 0, 3, 1}, {5, 5, 5, 5}};
    // The surface itself needs degree 1 each way, so the expected degree is the larger of 1 and
    // the requested minimum: minima (3, 0) must give (3, 1).
    for (const Case &c : cases) {
        Analytic a;
        const uv_rect r = {-1, 2, 0.5, 1.5};
        // A maximum of 63 is accepted although the fit doesn't go beyond degree 59. A minimum
        // above 59, in contrast, is refused, as the next test shows.
        const bs_long mins[2] = {c.min_u, c.min_v}, maxs[2] = {63, 63};
        // The outputs start at values the fit can't return here, so the checks below prove that
        // they were written.
        bs_long type = 0, ndim = 0, du = -1, dv = -1, rat = 9, rc = 1;
        // Room for three components at degree 59 in both directions, the largest result the fit
        // can deliver.
        std::vector<double> coef(3 * 60 * 60);
        double err = -1;
        BScnvsflgd2(&a, analytic_eval, &r, 1e-9, mins, maxs, &type, &ndim, &du, &dv, &rat,
                    coef.data(), &err, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_EQ(a.calls, 1);
        EXPECT_EQ(type, LEGEND);
        EXPECT_EQ(ndim, 3);
        EXPECT_EQ(rat, RAT0);
        EXPECT_EQ(du, c.du);
        EXPECT_EQ(dv, c.dv);
        EXPECT_LE(err, 1e-12);
    }
}

// Covers a negative minimum, a minimum above its maximum and a minimum the fit can't reach. Each
// must be refused before the evaluator is called.
TEST_F(Approx, FitDegreeBoundsAreCheckedBeforeSampling) {
    struct Case {
        bs_long min_u, max_u, min_v, max_v, code;
    } cases[] = {
        {-1, 63, 0, 63, RC_INVALID}, {5, 4, 0, 63, RC_INVALID}, {0, 63, 60, 63, RC_UNSUPPORTED}};
    for (const Case &c : cases) {
        // The trace list carries over from one case to the next, so without this the comparison
        // with a single name would fail from the second case on.
        VStest_trace_clear();
        Analytic a;
        const uv_rect r = {0, 1, 0, 1};
        const bs_long mins[2] = {c.min_u, c.min_v}, maxs[2] = {c.max_u, c.max_v};
        bs_long type = 0, ndim = 0, du = 0, dv = 0, rat = 0, rc = 0;
        double coef[3 * 4], err = 0;
        BScnvsflgd2(&a, analytic_eval, &r, 1e-6, mins, maxs, &type, &ndim, &du, &dv, &rat, coef,
                    &err, &rc);
        EXPECT_EQ(rc, c.code);
        EXPECT_EQ(a.calls, 0);
        EXPECT_EQ(traces(), std::vector<std::string>{"BScnvsflgd2"});
    }
}

// Asks for the highest minimum degree that is accepted, 59 in u, and then checks the coefficients
// by evaluating them at a point instead of relying on the reported error alone.
TEST_F(Approx, FitAtTheTopRungStartsWithEightyNodes) {
    Analytic a;
    a.kind = 1;
    const uv_rect r = {0, 1, 0, 1};
    const bs_long mins[2] = {59, 0}, maxs[2] = {63, 63};
    bs_long type = 0, ndim = 0, du = 0, dv = 0, rat = 0, rc = 0;
    std::vector<double> coef(3 * 60 * 60);
    double err = 0;
    BScnvsflgd2(&a, analytic_eval, &r, 1e-8, mins, maxs, &type, &ndim, &du, &dv, &rat, coef.data(),
                &err, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(du, 59);
    EXPECT_LE(err, 1e-8);
    // The result reproduces the surface.
    double p[3];
    point_of(a, 0.3, 0.7, p);
    entry_head *patch = nullptr;
    double *pc = nullptr;
    BSallstrsf1(LEGEND, 3, du, dv, 0, 32, &patch, &pc, &rc);
    // The fit packs its coefficients to the degrees it returns, not to the 60 by 60 capacity of
    // the vector, so one block of 3 (du + 1) (dv + 1) values can be copied straight into the
    // patch.
    std::memcpy(pc, coef.data(), sizeof(double) * 3 * (du + 1) * (dv + 1));
    *static_cast<uv_rect *>(patch->extra) = r;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(patch_value(patch, c, 0.3, 0.7), p[c], 1e-8);
    BSdeastrsf1(patch, &rc);
}

TEST_F(Approx, ToleranceZeroEndsTheLadderAsImprecise) {
    Analytic a;
    a.kind = 1;
    const uv_rect r = {0, 2, 0, 2};
    const bs_long mins[2] = {0, 0}, maxs[2] = {63, 63};
    bs_long type = 0, ndim = 0, du = 0, dv = 0, rat = 0, rc = 0;
    std::vector<double> coef(3 * 60 * 60);
    double err = 0;
    // With tolerance 0 the error of a non-polynomial surface never passes, so the fit climbs
    // through its grids until none is left.
    BScnvsflgd2(&a, analytic_eval, &r, 0.0, mins, maxs, &type, &ndim, &du, &dv, &rat, coef.data(),
                &err, &rc);
    EXPECT_EQ(rc, RC_IMPRECISE);
    EXPECT_GT(err, 0.0);
    EXPECT_LE(a.calls, 6);   // one grid per rung at most
    EXPECT_EQ(type, LEGEND); // the best result is delivered
}

// The evaluator's own code must come back unchanged, with a single trace entry from the fit. The
// outputs type and rat keep their preset -5, so a caller can't mistake a failed fit for a result.
TEST_F(Approx, FailingEvaluatorCodeComesBackFromTheFit) {
    Analytic a;
    a.fail_on = 1;
    a.fail_code = 1234;
    const uv_rect r = {0, 1, 0, 1};
    const bs_long mins[2] = {0, 0}, maxs[2] = {63, 63};
    bs_long type = -5, ndim = -5, du = 0, dv = 0, rat = -5, rc = 0;
    double coef[3 * 64], err = 0;
    BScnvsflgd2(&a, analytic_eval, &r, 1e-6, mins, maxs, &type, &ndim, &du, &dv, &rat, coef, &err,
                &rc);
    EXPECT_EQ(rc, 1234);
    EXPECT_EQ(type, -5);
    EXPECT_EQ(rat, -5);
    EXPECT_EQ(traces(), std::vector<std::string>{"BScnvsflgd2"});
}

// ---- halving ------------------------------------------------------------------

TEST_F(Approx, HalvingKeepsTheSurfaceWithinTolerance) {
    // A (7, 7) patch of a smooth surface, split to orders (4, 3).
    Analytic a;
    a.kind = 1;
    const uv_rect r = {0, 1, 0, 1};
    // Equal minimum and maximum pin the fit at degree 7 each way. Together with the loose
    // tolerance of 1.0 this gives a known starting patch, whatever its distance from the analytic
    // surface.
    const bs_long mins[2] = {7, 7}, maxs[2] = {7, 7};
    bs_long type = 0, ndim = 0, du = 0, dv = 0, rat = 0, rc = 0;
    std::vector<double> coef(3 * 64);
    double err = 0;
    BScnvsflgd2(&a, analytic_eval, &r, 1.0, mins, maxs, &type, &ndim, &du, &dv, &rat, coef.data(),
                &err, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_EQ(du, 7);
    const double tol = 1e-4;
    // These are orders, one more than the degrees: (4, 3) asks for patches of degrees (3, 2), as
    // checked in the loop below.
    const bs_long orders[2] = {4, 3};
    bs_long cols = 0, rows = 0;
    entry_head **grid = nullptr;
    BSapxsf1sf1(type, ndim, du, dv, rat, coef.data(), &r, tol, orders, &cols, &rows, &grid, &rc);
    ASSERT_EQ(rc, RC_OK);
    // Dropping from degree 7 to 3 and 2 within 1e-4 takes at least one split in each direction.
    // With a single row or column the checks on shared edges would prove nothing.
    ASSERT_GT(cols, 1);
    ASSERT_GT(rows, 1);
    // A stack-built patch that borrows coef, so that patch_value can evaluate the input of the
    // halving. It must not go to BSdeastrsf1. The pieces are compared with this fit and not with
    // the analytic surface, because tol bounds only the error that the halving adds.
    entry_head whole{};
    poly_surface_desc wd{LEGEND, 3, du, dv, 0, coef.data()};
    whole.kind = KIND_POLY_SURFACE;
    whole.desc = &wd;
    // A writable copy is needed, since extra is a non-const pointer and r is const.
    uv_rect wr = r;
    whole.extra = &wr;
    // The grid is stored row by row. With cols = 3, patch k = 5 is in row 1, column 2: its column
    // head is 5 % 3 = 2 and its row head is 5 - 2 = 3.
    for (bs_long k = 0; k < rows * cols; ++k) {
        const entry_head *p = grid[k];
        const auto *d = static_cast<const poly_surface_desc *>(p->desc);
        EXPECT_EQ(d->degree_u, 3);
        EXPECT_EQ(d->degree_v, 2);
        const uv_rect &pr = *static_cast<const uv_rect *>(p->extra);
        // Grid is rectangular: rectangles of a column share u, of a row v.
        const uv_rect &first_in_col = *static_cast<const uv_rect *>(grid[k % cols]->extra);
        const uv_rect &first_in_row = *static_cast<const uv_rect *>(grid[k - k % cols]->extra);
        // Exact equality is intended: patches that share a grid line must carry the identical
        // parameter value, not one that is merely close.
        EXPECT_EQ(pr.u0, first_in_col.u0);
        EXPECT_EQ(pr.v0, first_in_row.v0);
        for (double fu : {0.0, 0.37, 1.0})
            for (double fv : {0.0, 0.61, 1.0}) {
                // The ends of each rectangle are sampled along with an uneven interior point, as
                // the edges are where neighbouring patches meet.
                const double u = pr.u0 + fu * (pr.u1 - pr.u0), v = pr.v0 + fv * (pr.v1 - pr.v0);
                double dist = 0;
                for (int c = 0; c < 3; ++c) {
                    const double e = patch_value(p, c, u, v) - patch_value(&whole, c, u, v);
                    dist += e * e;
                }
                // The tolerance applies to the distance in space, so the three component errors
                // are combined before the comparison.
                EXPECT_LE(std::sqrt(dist), tol);
            }
    }
    // The last column and the last row must end exactly on the input rectangle, which shows that
    // halving leaves no gap at the far side.
    EXPECT_EQ(static_cast<uv_rect *>(grid[cols - 1]->extra)->u1, 1.0);
    EXPECT_EQ(static_cast<uv_rect *>(grid[rows * cols - 1]->extra)->v1, 1.0);
    // The caller owns each patch as well as the array of pointers. The patches go first, because
    // the array is the only way to reach them.
    for (bs_long k = 0; k < rows * cols; ++k) BSdeastrsf1(grid[k], &rc);
    BSdbgfree(grid);
}

TEST_F(Approx, HalvingThatCannotMeetTheToleranceStopsAtTheDepthBound) {
    Analytic a;
    a.kind = 1;
    const uv_rect r = {0, 1, 0, 1};
    const bs_long mins[2] = {5, 5}, maxs[2] = {5, 5};
    bs_long type = 0, ndim = 0, du = 0, dv = 0, rat = 0, rc = 0;
    std::vector<double> coef(3 * 36);
    double err = 0;
    BScnvsflgd2(&a, analytic_eval, &r, 1.0, mins, maxs, &type, &ndim, &du, &dv, &rat, coef.data(),
                &err, &rc);
    ASSERT_EQ(rc, RC_OK);
    VStest_trace_clear();
    // The input has degree 5, so order 6 in v asks for no reduction, while order 2 in u can't be
    // met at tolerance 0. The halving therefore has a reason to split in u only.
    const bs_long orders[2] = {2, 6};
    bs_long cols = -1, rows = -1;
    entry_head **grid = nullptr;
    BSapxsf1sf1(type, ndim, du, dv, rat, coef.data(), &r, 0.0, orders, &cols, &rows, &grid, &rc);
    EXPECT_EQ(rc, RC_IMPRECISE);
    EXPECT_EQ(grid, nullptr);
    // On failure the caller's counts and grid pointer keep their starting values, so there is
    // nothing to free.
    EXPECT_EQ(cols, -1);
    const auto t = traces();
    // One entry for each depth from 0 to BS_MAX_SPLIT_DEPTH makes BS_MAX_SPLIT_DEPTH + 1, and the
    // outer routine adds one more. The size is asserted because the loop below indexes the list.
    ASSERT_EQ((int)t.size(), BS_MAX_SPLIT_DEPTH + 2);
    for (int i = 0; i <= BS_MAX_SPLIT_DEPTH; ++i) EXPECT_EQ(t[i], "BSapxsf1sf2");
    EXPECT_EQ(t.back(), "BSapxsf1sf1");
}

// Calls the row and column splits directly with patches or sizes that don't agree with the grid,
// and expects an error code from each.
TEST_F(Approx, SplitRoutinesRejectWhatIsNotInTheGrid) {
    bs_long rc = 0;
    entry_head *a = nullptr, *b = nullptr;
    double *ca = nullptr, *cb = nullptr;
    BSallstrsf1(LEGEND, 3, 4, 4, 0, 32, &a, &ca, &rc);
    BSallstrsf1(LEGEND, 3, 4, 4, 0, 32, &b, &cb, &rc);
    // Degrees (4, 4) give 5 * 5 = 25 coefficients per component, 75 in all.
    for (int i = 0; i < 75; ++i) ca[i] = cb[i] = 0.01 * i;
    *static_cast<uv_rect *>(a->extra) = {0, 1, 0, 1};
    *static_cast<uv_rect *>(b->extra) = {1, 2, 0, 1};
    // One buffer backs all five work areas: 30 values for area 0, then four areas of 75. Area 4
    // starts at 30 + 3 * 75 = 255 and ends at 330, the full size. The pool only borrows it, so the
    // vector must outlive the calls.
    std::vector<double> area(4 * 75 + 30);
    split_pool pool;
    pool.area[0] = area.data();
    for (int k = 1; k < 5; ++k) pool.area[k] = area.data() + 30 + (k - 1) * 75;
    // The split routines receive this array by address along with its capacity, so it comes from
    // the library's allocator, the one that matches the BSdbgfree at the end.
    auto **grid = static_cast<entry_head **>(BSdbgalloc(sizeof(entry_head *) * 2));
    grid[0] = a;
    grid[1] = b;
    const bs_long orders[2] = {3, 3};
    bs_long cols = 2, rows = 1, cap = 2;
    // b heads no row (it is in column 1): the row split fails.
    BSapxsf1sf3(b, cols, 1e-3, orders, &pool, &rows, &cap, &grid, &rc);
    EXPECT_EQ(rc, RC_FAILED);
    // A capacity below the column count.
    bs_long small = 1;
    // Restores the row count so that the capacity is the only thing wrong in the next call.
    rows = 1;
    BSapxsf1sf3(a, cols, 1e-3, orders, &pool, &rows, &small, &grid, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    // A column head that is not in row 0.
    entry_head *c = nullptr;
    double *cc = nullptr;
    BSallstrsf1(LEGEND, 3, 4, 4, 0, 32, &c, &cc, &rc);
    *static_cast<uv_rect *>(c->extra) = {0, 1, 0, 1};
    BSapxsf1sf4(c, 1, 1e-3, orders, &pool, &cols, &cap, &grid, &rc);
    EXPECT_EQ(rc, RC_FAILED);
    // This patch was never put in the grid, so the loop over the grid won't release it.
    BSdeastrsf1(c, &rc);
    for (bs_long k = 0; k < cols * rows; ++k)
        if (grid[k]) BSdeastrsf1(grid[k], &rc);
    BSdbgfree(grid);
}

// ---- join and refits ----------------------------------------------------------

TEST_F(Approx, JoinAveragesSharedPolesAndReportsTheirMismatch) {
    bs_long rc = 0;
    entry_head *p[2];
    double *c[2];
    for (int k = 0; k < 2; ++k) {
        BSallstrsf1(BEZIER, 3, 2, 1, 0, 32, &p[k], &c[k], &rc);
        *static_cast<uv_rect *>(p[k]->extra) = {double(k), k + 1.0, 0, 1};
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i) {
                // Left x runs 0, 1, 2 and right x runs 2, 3, 4, so the column at x = 2 is common
                // to both patches.
                c[k][0 * 6 + j * 3 + i] = k * 2 + i;
                c[k][1 * 6 + j * 3 + i] = j;
                c[k][2 * 6 + j * 3 + i] = 0;
            }
    }
    // Left patch's right column differs from the right patch's left column
    // by 0.002 in y at the corner row (not compared) and the joined pole is
    // the mean.
    c[0][1 * 6 + 1 * 3 + 2] += 0.002;
    const bs_long orders[2] = {3, 2};
    double mismatch = -1;
    entry_head *joined = nullptr;
    BScatbezsf1(3, 2, 1, p, orders, &mismatch, &joined, &rc);
    ASSERT_EQ(rc, RC_OK);
    bs_long type, nd, ou, ov, nu, nv, rat;
    bs_short uu, uv;
    double *poles, *ku, *kv;
    BSredstrsf5(joined, &type, &nd, &ou, &ov, &nu, &nv, &rat, &uu, &uv, &poles, &ku, &kv, &rc);
    // Two patches of three poles share one column: 3 + 3 - 1 = 5.
    EXPECT_EQ(nu, 5);
    EXPECT_EQ(nv, 2);
    // Degree 1 in v leaves only two poles in the shared column, and both are corners. The 0.002
    // step is thus averaged to 1.001 but doesn't show in the mismatch.
    EXPECT_EQ(mismatch, 0.0); // corner poles are not compared
    EXPECT_NEAR(poles[1 * 10 + 1 * 5 + 2], 1.001, 1e-15);
    const std::vector<double> want_u = {0, 0, 0, 1, 1, 2, 2, 2};
    EXPECT_EQ(std::vector<double>(ku, ku + 8), want_u);
    BSdeastrsf1(joined, &rc);

    // Degree 3 in v (a shared column with interior poles).
    entry_head *q[2];
    double *d[2];
    for (int k = 0; k < 2; ++k) {
        // Degrees 1 in u and 2 in v give the shared column three poles, so its middle one is not a
        // corner and does enter the mismatch.
        BSallstrsf1(BEZIER, 3, 1, 2, 0, 32, &q[k], &d[k], &rc);
        *static_cast<uv_rect *>(q[k]->extra) = {double(k), k + 1.0, 0, 1};
        for (int i = 0; i < 18; ++i) d[k][i] = 0.1 * (i % 6);
        for (int j = 0; j < 3; ++j) d[k][0 * 6 + j * 2] = d[k][0 * 6 + j * 2 + 1] = 0; // x
    }
    // The right patch's left column repeats the left patch's right column,
    // except y of the middle pole, 0.002 higher.
    for (int c = 0; c < 3; ++c)
        for (int j = 0; j < 3; ++j) d[1][c * 6 + j * 2] = d[0][c * 6 + j * 2 + 1];
    // Set after the copy above, which would otherwise overwrite the right patch's value. Poles 0.5
    // and 0.502 must give a mismatch of 0.002 and a joined pole of 0.501.
    d[0][1 * 6 + 1 * 2 + 1] = 0.5;
    d[1][1 * 6 + 1 * 2 + 0] = 0.502;
    const bs_long o2[2] = {2, 3};
    BScatbezsf1(3, 2, 1, q, o2, &mismatch, &joined, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_NEAR(mismatch, 0.002, 1e-15);
    BSredstrsf5(joined, &type, &nd, &ou, &ov, &nu, &nv, &rat, &uu, &uv, &poles, &ku, &kv, &rc);
    EXPECT_NEAR(poles[1 * nu * nv + 1 * nu + 1], 0.501, 1e-15);
    BSdeastrsf1(joined, &rc);
    // Patches of other degrees are refused.
    const bs_long wrong[2] = {3, 3};
    BScatbezsf1(3, 2, 1, q, wrong, &mismatch, &joined, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    if (joined) BSdeastrsf1(joined, &rc);
    // Joining leaves the input patches with the caller, so they are released here separately from
    // the joined entries.
    for (int k = 0; k < 2; ++k) {
        BSdeastrsf1(p[k], &rc);
        BSdeastrsf1(q[k], &rc);
    }
}

// A joined-form entry of the given orders and span counts on [0, 1]^2.
entry_head *bezier_form(bs_long ou, bs_long ov, bs_long su, bs_long sv) {
    // Neighbouring spans share their end pole, so order 4 with 3 spans has 3 * 3 + 1 = 10 poles.
    // The caller owns the returned entry.
    const bs_long order[2] = {ou, ov}, np[2] = {su * (ou - 1) + 1, sv * (ov - 1) + 1};
    const bs_short uni[2] = {0, 0};
    entry_head *e = nullptr;
    double *poles, *ku, *kv;
    bs_long rc = 0;
    BSallstrsf5(BSPLIN, 3, order, np, 0, uni, 0, &e, &poles, &ku, &kv, &rc);
    // Zero poles make the refits visible: a non-zero value found later can only have been written
    // by them.
    for (bs_long i = 0; i < 3 * np[0] * np[1]; ++i) poles[i] = 0;
    // The ends are repeated o times and interior knots o - 1 times, which makes each span a Bezier
    // piece. For order 4 and 3 spans that is 4 + 3 + 3 + 4 = 14 knots, matching 10 poles + 4.
    auto fill = [](bs_long o, bs_long s, double *k) {
        bs_long n = 0;
        for (bs_long i = 0; i < o; ++i) k[n++] = 0;
        for (bs_long q = 1; q < s; ++q)
            for (bs_long i = 0; i < o - 1; ++i) k[n++] = double(q) / s;
        for (bs_long i = 0; i < o; ++i) k[n++] = 1;
    };
    fill(ou, su, ku);
    fill(ov, sv, kv);
    return e;
}

TEST_F(Approx, BoundaryRefitsReproduceTheBoundariesAndCorners) {
    Analytic a; // bilinear: every boundary is a polynomial of degree 1
    entry_head *e = bezier_form(4, 3, 3, 2);
    const uv_rect r = {0, 1, 0, 1};
    bs_long rc = 0;
    BSadjsfcon1(&a, analytic_eval, &r, 1e-9, e, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(a.calls, 2);
    BSadjsfcon2(&a, analytic_eval, &r, 0, e, &rc);
    ASSERT_EQ(rc, RC_OK);
    // The counter runs on from the first refit, so 3 means that the second one made a single call.
    EXPECT_EQ(a.calls, 3);
    const auto *d = static_cast<const bspline_surface_desc *>(e->desc);
    const bs_long nu = d->num_poles_u, nv = d->num_poles_v;
    // Boundary pole rows of a bilinear surface are the evenly spaced points
    // of its boundary lines (Bezier poles of a line).
    for (bs_long i = 0; i < nu; ++i)
        for (int side = 0; side < 2; ++side) {
            double p[3];
            // Poles of a straight line on equal spans are evenly spaced even at a higher degree.
            // With nu = 10, pole 3 sits at u = 3/9, exactly the first interior knot 1/3.
            point_of(a, double(i) / (nu - 1), side, p);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(d->poles[c * nu * nv + (side ? nv - 1 : 0) * nu + i], p[c], 1e-12);
        }
    for (bs_long j = 0; j < nv; ++j) {
        double p[3];
        point_of(a, 1.0, double(j) / (nv - 1), p);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(d->poles[c * nu * nv + j * nu + nu - 1], p[c], 1e-12);
    }
    BSdeastrsf1(e, &rc);
}

// Marks the limits of the boundary refits: order 59 in u passes and 60 is refused, as are
// rectangles of zero width in u or v and knots that are not in Bezier form.
TEST_F(Approx, BoundaryRefitChecks) {
    struct Case {
        bs_long ou, ov;
        uv_rect r;
        bs_long code;
    } cases[] = {{60, 3, {0, 1, 0, 1}, RC_UNSUPPORTED},
                 {59, 3, {0, 1, 0, 1}, RC_OK},
                 {4, 3, {1, 1, 0, 1}, RC_INVALID},
                 {4, 3, {0, 1, 0.5, 0.5}, RC_INVALID}};
    for (const Case &c : cases) {
        Analytic a;
        entry_head *e = bezier_form(c.ou, c.ov, 1, 1);
        bs_long rc = 0;
        BSadjsfcon1(&a, analytic_eval, &c.r, 1e-6, e, &rc);
        EXPECT_EQ(rc, c.code);
        if (c.code != RC_OK) {
            EXPECT_EQ(a.calls, 0);
        }
        // Only the empty rectangles are tried on the second refit, which must refuse them on its
        // own and also before any evaluation.
        if (c.code == RC_INVALID) {
            BSadjsfcon2(&a, analytic_eval, &c.r, 1e-6, e, &rc);
            EXPECT_EQ(rc, RC_INVALID);
            EXPECT_EQ(a.calls, 0);
        }
        BSdeastrsf1(e, &rc);
    }
    // Single interior knots (not of Bezier form): refused, nothing written.
    const bs_long order[2] = {4, 4}, np[2] = {5, 4};
    const bs_short uni[2] = {0, 0};
    entry_head *e = nullptr;
    double *poles, *ku, *kv;
    bs_long rc = 0;
    BSallstrsf5(BSPLIN, 3, order, np, 0, uni, 0, &e, &poles, &ku, &kv, &rc);
    // The knot 0.5 appears once, while Bezier form at order 4 needs it three times. The lengths
    // still fit the pole counts, 5 + 4 and 4 + 4, so only the multiplicity is wrong.
    const double k9[9] = {0, 0, 0, 0, 0.5, 1, 1, 1, 1}, k8[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    std::memcpy(ku, k9, sizeof k9);
    std::memcpy(kv, k8, sizeof k8);
    Analytic a;
    const uv_rect r = {0, 1, 0, 1};
    BSadjsfcon1(&a, analytic_eval, &r, 1e-6, e, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_EQ(a.calls, 0);
    BSdeastrsf1(e, &rc);
}

// ---- drivers ------------------------------------------------------------------

TEST_F(Approx, PolynomialSurfaceComesBackExactly) {
    testsurf::Surface in = bicubic();
    Counted ctx;
    // Copies the header alone. The arrays still belong to in, which therefore has to stay alive
    // during the conversion.
    ctx.sf = *in.s;
    // Minimum and maximum order for u, then the same for v.
    const bs_long bounds[4] = {2, 4, 2, 4};
    bspline_surface *out = nullptr;
    bs_long orders[2] = {0, 0}, rc = 0;
    double errors[2] = {-1, -1};
    BScnvsf2bs2(&ctx.sf, counted_eval, 1e-6, bounds, &out, orders, errors, &rc);
    ASSERT_EQ(rc, RC_OK);
    // The wrapper takes over the returned surface and releases it when the test ends, even if a
    // later check fails.
    testsurf::Surface res(out);
    EXPECT_EQ(orders[0], 4);
    EXPECT_EQ(orders[1], 4);
    EXPECT_EQ(res->u_order, 4);
    EXPECT_EQ(res->v_order, 4);
    EXPECT_EQ(res->rational, 0);
    EXPECT_LE(errors[0], 1e-12);
    EXPECT_LE(errors[1], 1e-12);
    // Six rectangles: one grid each, then two boundary calls and the corners.
    EXPECT_EQ(ctx.calls, 6 + 3);
    // Knots: the input breakpoints, interior ones with multiplicity 3.
    const std::vector<double> ku = {0, 0, 0, 0, 0.4, 0.4, 0.4, 1, 1, 1, 1};
    const std::vector<double> kv = {-1, -1, -1, -1, 0, 0, 0, 0.5, 0.5, 0.5, 2, 2, 2, 2};
    EXPECT_EQ(std::vector<double>(res->u_knots, res->u_knots + res->u_num_knots), ku);
    EXPECT_EQ(std::vector<double>(res->v_knots, res->v_knots + res->v_num_knots), kv);
    EXPECT_LE(testsurf::max_deviation(in.s, res.s, 41), 1e-9);
}

// Rational surfaces have no exact non-rational form here, so tighter tolerances must be met while
// the orders stay at 4 or below. The deviation is measured from the two surfaces themselves and
// not read from the reported errors.
TEST_F(Approx, RationalPiecesComeBackWithinTolerance) {
    struct Case {
        const char *name;
        testsurf::Surface (*make)();
    } cases[] = {
        {"cylinder", testsurf::cylinder}, {"sphere", testsurf::sphere}, {"torus", testsurf::torus}};
    for (const Case &c : cases)
        for (double tol : {1e-2, 1e-4, 1e-7}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(tol));
            testsurf::Surface in = c.make();
            const bs_long bounds[4] = {2, 4, 2, 4};
            bspline_surface *out = nullptr;
            bs_long orders[2], rc = 0;
            double errors[2];
            BScnvsf2bs2(in.s, BSsfarrev0, tol, bounds, &out, orders, errors, &rc);
            ASSERT_EQ(rc, RC_OK);
            testsurf::Surface res(out);
            EXPECT_EQ(res->rational, 0);
            EXPECT_LE(res->u_order, 4);
            EXPECT_LE(res->v_order, 4);
            EXPECT_LE(testsurf::max_deviation(in.s, res.s, 61), tol);
        }
}

TEST_F(Approx, DriverBoundsAreCheckedFirst) {
    struct Case {
        bs_long b[4];
        bs_long code;
    } cases[] = {{{4, 3, 2, 4}, RC_INVALID},
                 {{1, 1, 2, 4}, RC_INVALID},       // an order-1 result
                 {{60, 60, 2, 4}, RC_UNSUPPORTED}, // beyond the refit's table
                 {{2, 4, 65, 70}, RC_UNSUPPORTED}};
    for (const Case &c : cases) {
        testsurf::Surface in = testsurf::cylinder();
        Counted ctx;
        ctx.sf = *in.s;
        // A non-null marker that is never dereferenced. Finding it unchanged shows that a refused
        // call doesn't even reset the output to null.
        bspline_surface *out = reinterpret_cast<bspline_surface *>(&ctx);
        bs_long orders[2], rc = 0;
        double errors[2];
        BScnvsf2bs2(&ctx.sf, counted_eval, 1e-3, c.b, &out, orders, errors, &rc);
        EXPECT_EQ(rc, c.code);
        EXPECT_EQ(ctx.calls, 0);
        EXPECT_EQ(out, reinterpret_cast<bspline_surface *>(&ctx));
    }
    // A context without a non-empty span.
    testsurf::Surface flat =
        testsurf::make(2, 2, 2, 2, std::vector<double>(12, 1.0), {}, {0, 0, 0, 0}, {0, 0, 1, 1});
    // With order 2 and all four u knots at 0, the only u span is empty, so there is no rectangle
    // to fit.
    bspline_surface *out = nullptr;
    const bs_long b[4] = {2, 4, 2, 4};
    bs_long orders[2], rc = 0;
    double errors[2];
    BScnvsf2bs2(flat.s, BSsfarrev0, 1e-3, b, &out, orders, errors, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_EQ(out, nullptr);
}

// Breaks each evaluator call in turn. The error must pass through exactly one inner routine and
// the driver, leave the output alone and release all that was allocated up to that point.
TEST_F(Approx, EvaluatorFailureOnAnyCallIsTracedOncePerLevel) {
    // First a clean run to count the calls.
    testsurf::Surface in = testsurf::torus();
    Counted ctx;
    ctx.sf = *in.s;
    const bs_long bounds[4] = {2, 4, 2, 4};
    bs_long orders[2], rc = 0;
    double errors[2];
    bspline_surface *out = nullptr;
    BScnvsf2bs2(&ctx.sf, counted_eval, 1e-5, bounds, &out, orders, errors, &rc);
    ASSERT_EQ(rc, RC_OK);
    testsurf::Surface keep(out);
    const int total = ctx.calls;
    // Taken while keep still holds the clean result, so that surface is part of the baseline for
    // every later comparison.
    const bs_long base_owned = VStest_live_owned();
    ASSERT_GE(total, 4);
    for (int k = 1; k <= total; ++k) {
        SCOPED_TRACE(k);
        VStest_trace_clear();
        // A fresh record per round restarts the count at zero, so that call k fails again at the
        // same place as in the clean run.
        Counted f;
        f.sf = *in.s;
        f.fail_on = k;
        f.fail_code = 4242;
        bspline_surface *untouched = reinterpret_cast<bspline_surface *>(&f);
        BScnvsf2bs2(&f.sf, counted_eval, 1e-5, bounds, &untouched, orders, errors, &rc);
        EXPECT_EQ(rc, 4242);
        EXPECT_EQ(untouched, reinterpret_cast<bspline_surface *>(&f));
        const auto t = traces();
        ASSERT_EQ(t.size(), 2u);
        // The last three calls belong to the boundaries: two for BSadjsfcon1 and one for
        // BSadjsfcon2. If total were 12, calls 1 to 9 would fail in a fit, 10 and 11 in the first
        // refit and 12 in the second.
        const char *first = k <= total - 3 ? "BScnvsflgd2"
                            : k < total    ? "BSadjsfcon1"
                                           : "BSadjsfcon2";
        EXPECT_EQ(t[0], first);
        EXPECT_EQ(t[1], "BScnvsf2bs2");
        for (bs_long i = 0; i < VStest_trace_count(); ++i) EXPECT_EQ(VStest_trace_code(i), 4242);
        EXPECT_EQ(VStest_live_owned(), base_owned);
        EXPECT_EQ(VStest_live_scratch(), scratch_);
    }
}

// A clean run counts the allocations, then the same conversion is repeated with the k-th one
// failing, for k = 1 to n. The inputs must stay identical in both places, or n would no longer
// cover each step.
TEST_F(Approx, AllocationFailureAtEachStepIsReportedWithNothingLeaked) {
    testsurf::Surface in = testsurf::cylinder();
    const bs_long bounds[4] = {2, 4, 2, 3};
    bs_long orders[2], rc = 0;
    double errors[2];
    bspline_surface *out = nullptr;
    VStest_reset_alloc_count();
    BScnvsf2bs2(in.s, BSsfarrev0, 1e-4, bounds, &out, orders, errors, &rc);
    ASSERT_EQ(rc, RC_OK);
    const bs_long n = VStest_alloc_count();
    { testsurf::Surface drop(out); }
    // Read after the clean result has been released, so that only the input surface remains in the
    // baseline.
    const bs_long base_owned = VStest_live_owned(), base_scratch = VStest_live_scratch();
    for (bs_long k = 1; k <= n; ++k) {
        SCOPED_TRACE(k);
        VStest_fail_nth_alloc(k);
        out = nullptr;
        BScnvsf2bs2(in.s, BSsfarrev0, 1e-4, bounds, &out, orders, errors, &rc);
        // Switches the forced failure off before the checks, so it can't hit an allocation outside
        // the call under test.
        VStest_fail_nth_alloc(0);
        // Either code is accepted, as the one reported depends on which allocation failed.
        EXPECT_TRUE(rc == RC_NO_SCRATCH || rc == RC_NO_MEMORY) << rc;
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(VStest_live_owned(), base_owned);
        EXPECT_EQ(VStest_live_scratch(), base_scratch);
    }
}

TEST_F(Approx, SingleRectangleDriver) {
    testsurf::Surface in = testsurf::sphere();
    const uv_rect r = {0, 1, 0, 1};
    const bs_long bounds[4] = {2, 5, 2, 5};
    bspline_surface *out = nullptr;
    bs_long orders[2], rc = 0;
    double err = -1;
    BScnvsf1bs1(in.s, BSsfarrev0, &r, 1e-5, bounds, &out, orders, &err, &rc);
    ASSERT_EQ(rc, RC_OK);
    testsurf::Surface res(out);
    EXPECT_LE(res->u_order, 5);
    EXPECT_LE(testsurf::max_deviation(in.s, res.s, 41), 1e-5);
    // A non-rational context within the maxima needs no approximation.
    testsurf::Surface poly = bicubic();
    // The old pointer now belongs to res. Clearing it lets the check below show that the refused
    // call delivered nothing.
    out = nullptr;
    BScnvsf1bs1(poly.s, BSsfarrev0, &r, 1e-5, bounds, &out, orders, &err, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_EQ(out, nullptr);
}

} // namespace
