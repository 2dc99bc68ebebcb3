// Allocation-failure sweeps over curve exports: each call of the tables is
// run with every varsell allocation and every operator new it makes failed
// in turn (tests/support/alloc_failure.hpp).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "outside/varsell/vs_approx.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_pieces.h"
#include "outside/varsell/vs_testing.h"
#include "outside/varsell/vs_textform.h"
#include "quellan/quellan.h"
#include "tests/support/alloc_failure.hpp"
#include "tests/support/printed_text.hpp"
#include "tobrin/tobrin.h"

namespace {

// An owned curve record from poles (x y z per pole), knots and optional
// weights (Cartesian poles; stored weighted).
struct Curve {
    bspline_curve *cv = nullptr;
    Curve(bs_short order, const std::vector<double> &poles, const std::vector<double> &knots,
          const std::vector<double> &weights = {}) {
        bs_long rc = RC_OK;
        const bs_long n = (bs_long)poles.size() / 3;
        BSalloccv(order, n, weights.empty() ? 0 : 1, 0, &cv, &rc);
        // The constructor fills in the counts itself. The knots argument must hold at least n +
        // order values, as the loop below reads that many.
        cv->order = order, cv->num_poles = n, cv->num_knots = n + order;
        cv->rational = weights.empty() ? 0 : 1;
        for (bs_long i = 0; i < n; ++i) {
            const double w = weights.empty() ? 1.0 : weights[i];
            // The pole is multiplied by its weight before it is stored: the arc's middle pole (2,
            // 2, 0) with weight 0.7071 is held as about (1.414, 1.414, 0).
            for (int c = 0; c < 3; ++c) cv->poles[3 * i + c] = poles[3 * i + c] * w;
            if (!weights.empty()) cv->weights[i] = w;
        }
        for (bs_long i = 0; i < n + order; ++i) cv->knots[i] = knots[i];
        cv->non_uniform = 1;
    }
    ~Curve() {
        bs_long rc = RC_OK;
        BSfreecv(&rc, cv);
    }
    // The destructor frees cv, so a copy would free it twice. The helpers below can still return a
    // Curve by value because C++17 builds the result in place.
    Curve(const Curve &) = delete;
    Curve &operator=(const Curve &) = delete;
};

// A fresh copy of a record (its allocations are part of the sweep).
bspline_curve *copy_of(const bspline_curve *c, bs_long *rc) {
    bspline_curve *out = nullptr;
    BSalloccv(c->order, c->num_poles, c->rational, 0, &out, rc);
    // The copy is made only into a record that was really allocated. On failure out is returned as
    // it stands, and the caller frees it either way.
    if (*rc == RC_OK) BScv_copy(rc, c, out);
    return out;
}

void free_curve(bspline_curve *c) {
    // A local code keeps the clean-up from overwriting the error that the sweep is waiting for.
    // Callers also pass null here when an earlier step failed.
    bs_long rc = RC_OK;
    BSfreecv(&rc, c);
}

// A planar cubic with interior knots.
Curve planar_cubic() {
    // Six poles at order 4 need ten knots; 0.3 and 0.6 are single, so the cubic has three spans.
    return Curve(4, {0, 0, 0, 1, 2, 0, 3, 3, 0, 5, 1, 0, 6, -1, 0, 8, 0, 0},
                 {0, 0, 0, 0, 0.3, 0.6, 1, 1, 1, 1});
}

// Quarter circle of radius 2 (rational quadratic).
Curve arc() {
    // The cosine of 45 degrees is the middle weight that makes a quadratic with these poles an
    // exact quarter circle.
    const double w = std::sqrt(0.5);
    return Curve(3, {2, 0, 0, 2, 2, 0, 0, 2, 0}, {0, 0, 0, 1, 1, 1}, {1, w, 1});
}

// Two lines, an arc and a line joined at double knots.
Curve mixed() {
    // At order 2 the poles are the corners of a polyline, reached at parameters 0, 1, 2, 3 and 4.
    // The point (1, 0, 0) appears at both 1 and 2, so that span has no length, and the path turns
    // a right angle at 3.
    return Curve(2, {0, 0, 0, 1, 0, 0, 1, 0, 0, 2, 0, 0, 2, 1, 0}, {0, 0, 1, 2, 3, 4, 4});
}

std::vector<double> arc_points(int n) {
    std::vector<double> p;
    for (int i = 0; i < n; ++i) {
        // The angle runs from 0 to 2 radians, so nine points are 0.25 apart. At least two points
        // are needed because of the division by n - 1. The z term lifts the points out of a plane.
        const double a = 2.0 * i / (n - 1);
        p.insert(p.end(), {2 * std::cos(a), 2 * std::sin(a), 0.1 * a});
    }
    return p;
}

// One band polyline (BSiotlstrcv or BSiotstrkcv) of half-width w, freed.
using PolylineFn = void (*)(const bspline_curve *, double, double, const double *, bs_long *,
                            double **, bs_long *);
bs_long polyline(PolylineFn fn, const bspline_curve *c, double w, const double *ref) {
    bs_long rc = RC_OK, count = 0;
    double *p = nullptr;
    fn(c, w, w, ref, &count, &p, &rc);
    // Freed whatever the call returned; p starts as null, so a failed call that hands nothing back
    // leaves nothing to release.
    BSdbgfree(p);
    return rc;
}

TEST(CurveExportSweeps, EveryAllocationFailureIsReportedAndFreed) {
    // The inputs are built before the sweep starts, so the failures hit only what the lambdas do,
    // and each run begins from the same data.
    Curve cubic = planar_cubic(), quarter = arc(), poly = mixed();
    cubic.cv->planar = quarter.cv->planar = 1;
    // The y of the poles alternates between 1 and -1, so the curve crosses the straight axis below
    // several times and the intersection has more than one result.
    Curve wave(3, {0, 1, 0, 1, -1, 0, 2, 1, 0, 3, -1, 0, 4, 1, 0, 5, -1, 0},
               {0, 0, 0, 1, 2, 3, 4, 4, 4});
    Curve axis(2, {-1, 0, 0, 6, 0, 0}, {0, 0, 1, 1});
    const std::vector<double> pts = arc_points(9);
    // Two rows of nine points stand one after the other, the second raised by 1 in z: the loop
    // starts at index 2 and steps by 3, which touches only the z values.
    const std::vector<double> two = [] {
        std::vector<double> a = arc_points(9), b = arc_points(9);
        for (size_t i = 2; i < b.size(); i += 3) b[i] += 1.0;
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }();
    const double ref[3] = {4, -3, 0};
    bs_long print_rc = RC_OK;
    // The curve is printed once, outside the sweep, so that the BSreadcv entry tests reading
    // alone.
    std::string text =
        testsupport::printed_text([&](FILE *out) { BSprintbspc(out, &print_rc, quarter.cv, 0); });
    // Each entry is run again for each failed allocation, so its lambda must start from null
    // outputs, return the code it got and free everything on both success and failure.
    allocfail::sweep_all(
        {
            {"BSfragmcv",
             [&] {
                 bs_long rc = RC_OK, count = 0, *codes = nullptr;
                 bspline_curve **frags = nullptr;
                 BSfragmcv(poly.cv, &count, &codes, &frags, &rc);
                 // The array can be null after a failure, so it is tested before the fragments are
                 // freed. They go first because their pointers live in it.
                 if (frags)
                     for (bs_long i = 0; i < count; ++i) free_curve(frags[i]);
                 BSdbgfree(codes), BSdbgfree(frags);
                 return rc;
             }},
            {"BScvint_trm",
             [&] {
                 bs_long rc = RC_OK;
                 // Both curves are copied anew in each run, so nothing a run does to them reaches
                 // the next. The second copy is skipped once the first has failed, which keeps the
                 // first error in rc.
                 bspline_curve *a = copy_of(wave.cv, &rc),
                               *b = rc == RC_OK ? copy_of(axis.cv, &rc) : nullptr;
                 if (rc == RC_OK) {
                     double pick[3] = {0, 0, 0};
                     bs_short flag = 0;
                     bs_long sixth = 0;
                     BScvint_trm(a, b, 3, pick, &flag, &sixth, &rc);
                 }
                 free_curve(a), free_curve(b);
                 return rc;
             }},
            {"BScvoffset",
             [&] {
                 bs_long rc = RC_OK, side = 1, flag = 0, out_side = 0;
                 double d = 0.25, normal[3];
                 bspline_curve *out = nullptr;
                 BScvoffset(&rc, cubic.cv, &d, 0, &side, &flag, &out, normal, &out_side);
                 free_curve(out);
                 return rc;
             }},
            {"BSactivsplt",
             [&] {
                 bs_long rc = RC_OK;
                 bspline_curve *out = nullptr;
                 // The output record is allocated inside the lambda, so this allocation is failed
                 // in its turn too; the split is then skipped and the code returned.
                 BSalloccv(4, 8, 0, 0, &out, &rc);
                 const double t0 = 0.1, t1 = 0.9;
                 const bs_short opt = 0;
                 if (rc == RC_OK) BSactivsplt(&rc, cubic.cv, &t0, &t1, out, &opt);
                 free_curve(out);
                 return rc;
             }},
            {"BSiotlstrcv", [&] { return polyline(BSiotlstrcv, quarter.cv, 0.01, ref); }},
            {"BSiotstrkcv", [&] { return polyline(BSiotstrkcv, cubic.cv, 0.05, ref); }},
            {"BSdtardptsl",
             [&] {
                 bspline_curve *res = nullptr;
                 bs_long rc = RC_OK;
                 BSdtardptsl(9, pts.data(), 4, 1, 0, 0, nullptr, nullptr, 0, nullptr, nullptr,
                             nullptr, nullptr, &res, &rc);
                 free_curve(res);
                 return rc;
             }},
            {"BSdtardlstl",
             [&] {
                 bspline_curve *res[2] = {nullptr, nullptr};
                 const bs_long counts[2] = {9, 9};
                 bs_long rc = RC_OK;
                 const bs_long flags[2] = {0, 0};
                 const double vecs[6] = {0, 0, 0, 0, 0, 0};
                 BSdtardlstl(2, counts, two.data(), 4, 1, 1, flags, flags, vecs, vecs, 0, nullptr,
                             nullptr, nullptr, nullptr, nullptr, nullptr, res, &rc);
                 // Both slots start as null and both are freed, so a failure after only one curve
                 // was made leaks nothing.
                 free_curve(res[0]), free_curve(res[1]);
                 return rc;
             }},
            {"BSincord",
             [&] {
                 double *p = nullptr, *k = nullptr;
                 bs_long n = 0, rc = RC_OK;
                 BSincord(4, 3, cubic.cv->num_poles, cubic.cv->poles, cubic.cv->knots, 6, &n, &p,
                          &k, &rc);
                 // Poles and knots come back as two separate arrays, so each needs its own
                 // release.
                 BSdbgfree(p), BSdbgfree(k);
                 return rc;
             }},
            {"BSreadcv",
             [&] {
                 // The stream is opened afresh in each run, so reading starts at the beginning of
                 // the text, and read mode leaves the text unchanged for the next run.
                 FILE *in = fmemopen(text.data(), text.size(), "r");
                 bspline_curve *c = nullptr;
                 bs_long rc = RC_OK;
                 BSreadcv(in, &c, &rc);
                 std::fclose(in);
                 free_curve(c);
                 return rc;
             }},
        },
        80);
}

} // namespace
