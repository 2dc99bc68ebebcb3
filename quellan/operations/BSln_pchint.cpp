// One hit of a line on a surface: every hit of the line (local buffers for
// the usual few, arrays of the callee beyond them), the one lowest along the
// direction taken, the first on a tie.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_surfhits.h"
#include "quellan/operations/internal.hpp"
#include "quellan/operations/surface_projection.h"

namespace {
constexpr bs_long kLocalHits = 50;
}

extern "C" void BSln_pchint(const bspline_surface *surface, const double *point,
                            const double *direction, bs_long w1, bs_long w2, bs_long *found,
                            double *hit, double *u, double *v, double *distance, bs_long *rc) {
    *rc = RC_OK;
    if (!found || !hit || !u || !v || !distance || !point || !direction) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSln_pchint");
    }
    *found = 0;
    double local_pts[3 * kLocalHits], local_uv[2 * kLocalHits];
    bs_short allocated = 0;
    bs_long n = 0;
    double *apts = nullptr, *auv = nullptr;
    struct Release {
        double **a, **b;
        ~Release() { BSdbgfree(*a), BSdbgfree(*b); }
    } release{&apts, &auv};
    if (!BSpjmptssf(surface, 1, point, 1, direction, w1, w2, 0, kLocalHits, local_pts, local_uv,
                    &allocated, &n, &apts, &auv, rc))
        return bs::trace(rc, "BSln_pchint");
    if (n < 1) return;
    const double *pts = allocated ? apts : local_pts, *uv = allocated ? auv : local_uv;
    const bs::P3 P = bs::p3(point), D = bs::p3(direction);
    bs_long best = 0;
    double low = bs::dot3(bs::p3(pts) - P, D);
    for (bs_long i = 1; i < n; ++i) {
        const double a = bs::dot3(bs::p3(pts + 3 * i) - P, D);
        if (a < low) low = a, best = i;
    }
    for (int c = 0; c < 3; ++c) hit[c] = pts[3 * best + c];
    *u = uv[2 * best];
    *v = uv[2 * best + 1];
    *distance = bs::len3(bs::p3(hit) - P);
    *found = 1;
}
