// Allocation-failure sweeps over surface exports (tests/support/alloc_failure.hpp).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "outside/gostrin/gs_sample.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"
#include "tests/support/alloc_failure.hpp"
#include "tests/support/test_surfaces.hpp"
#include "tobrin/tobrin.h"

namespace {

// Calls six exported surface routines while allocations are made to fail, and hands the status of
// each call back to the sweep. Three surfaces are built first and captured by reference, so they
// must outlive the sweep and their own allocations stay outside the tested calls. A lambda starts
// from null outputs, makes one call, frees what came back and returns the status. The clean-up
// differs with the shape of the result: loose arrays, a stack record filled through into_record, a
// new surface, or an array of surfaces.
testsurf::Surface bicubic() {
    std::vector<double> poles;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 5; ++i)
            poles.insert(poles.end(), {double(i), double(j), 0.3 * std::sin(i + 2.0 * j)});
    return testsurf::make(4, 4, 5, 4, poles, {}, {0, 0, 0, 0, 0.5, 1, 1, 1, 1},
                          {0, 0, 0, 0, 1, 1, 1, 1});
}

// A bilinear-by-quadratic surface with a double knot in u (two pieces).
testsurf::Surface jointed() {
    std::vector<double> poles;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 5; ++i) poles.insert(poles.end(), {double(i), double(j), 0.1 * i * j});
    // Order 3 with the knot 0.5 doubled: the multiplicity equals the degree, 2, so the surface can
    // be cut there into pieces over [0, 0.5] and [0.5, 1].
    return testsurf::make(3, 3, 5, 3, poles, {}, {0, 0, 0, 0.5, 0.5, 1, 1, 1}, {0, 0, 0, 1, 1, 1});
}

// Releases the arrays but not the record, which is a local variable of into_record.
void free_arrays(bspline_surface &s) {
    BSdbgfree(s.poles), BSdbgfree(s.u_knots), BSdbgfree(s.v_knots), BSdbgfree(s.weights);
}

// A call that fills a caller's record (fill(dst, rc)); its arrays freed.
template <class Fill>
bs_long into_record(Fill fill) {
    bspline_surface dst;
    // Zeroed so that an array the call never reached is null, not stack garbage, when free_arrays
    // reads it.
    std::memset(&dst, 0, sizeof dst);
    bs_long rc = RC_OK;
    fill(&dst, &rc);
    free_arrays(dst);
    return rc;
}

TEST(SurfaceExportSweeps, EveryAllocationFailureIsReportedAndFreed) {
    testsurf::Surface s = bicubic(), cyl = testsurf::cylinder(), j = jointed();
    allocfail::sweep_all(
        {
            {"BSchtptsfsz",
             [&] {
                 bs_long rc = RC_OK, nu = 0, nv = 0;
                 double *u = nullptr, *v = nullptr, *p = nullptr;
                 BSchtptsfsz(s.s, nullptr, 0, 0, &nu, &u, &nv, &v, &p, &rc);
                 BSdbgfree(u), BSdbgfree(v), BSdbgfree(p);
                 return rc;
             }},
            {"BSchtptstsf",
             [&] {
                 bs_long rc = RC_OK, nu = 0, nv = 0;
                 double *u = nullptr, *v = nullptr, *p = nullptr;
                 BSchtptstsf(cyl.s, &nu, &u, &nv, &v, &p, &rc);
                 BSdbgfree(u), BSdbgfree(v), BSdbgfree(p);
                 return rc;
             }},
            {"BSchtfittsf",
             [&] {
                 return into_record([&](bspline_surface *d, bs_long *rc) {
                     BSchtfittsf(s.s, 3, 3, 0, nullptr, 0, nullptr, nullptr, d, rc);
                 });
             }},
            {"BSftnrsftsf",
             [&] {
                 return into_record(
                     [&](bspline_surface *d, bs_long *rc) { BSftnrsftsf(cyl.s, 4, 4, 1, d, rc); });
             }},
            {"BSrsftnrsf",
             [&] {
                 bspline_surface *out = nullptr;
                 bs_long rc = RC_OK;
                 BSrsftnrsf(s.s, 3, 3, 1, &out, &rc);
                 // Freeing reports into its own status, so it can't overwrite the one the sweep
                 // has to see.
                 bs_long local = RC_OK;
                 BSfreesf(&local, out);
                 return rc;
             }},
            {"BSbreaksfu",
             [&] {
                 bs_long rc = RC_OK, count = 0;
                 bspline_surface **pieces = nullptr;
                 BSbreaksfu(&rc, j.s, &count, &pieces);
                 // The array may be missing after a failure. A piece can also be the input surface
                 // itself, which j still owns, so that one is skipped here.
                 if (pieces)
                     for (bs_long i = 0; i < count; ++i)
                         if (pieces[i] != j.s) BSfreesf(&rc, pieces[i]);
                 BSdbgfree(pieces);
                 return rc;
             }},
        },
        80);
}

} // namespace
