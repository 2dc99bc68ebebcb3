// Corner poles of a joined Bezier-form surface set to the surface's corner
// points, which a clamped B-spline surface interpolates: one 2 x 2
// evaluator call.
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/approximation/internal.hpp"
#include "tobrin/approximation/surface_approximation.h"

extern "C" void BSadjsfcon2(void *ctx, surface_eval_fn fn, const uv_rect *rect, double tol,
                            entry_head *surface, bs_long *rc) {
    *rc = RC_OK;
    bs::BezierFormSurface s;
    bs::read_bezier_form(fn, rect, surface, &s, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSadjsfcon2");
    const double uu[2] = {rect->u0, rect->u1}, vv[2] = {rect->v0, rect->v1};
    double corners[12];
    fn(rc, ctx, 2, uu, 2, vv, corners);
    if (*rc != RC_OK) return bs::trace(rc, "BSadjsfcon2");
    const size_t plane = (size_t)s.nu * (size_t)s.nv;
    const size_t at[4] = {0, (size_t)s.nu - 1, (size_t)(s.nv - 1) * s.nu,
                          (size_t)(s.nv - 1) * s.nu + s.nu - 1};
    for (bs_long k = 0; k < s.ndim && k < 3; ++k)
        for (int q = 0; q < 4; ++q) s.poles[k * plane + at[q]] = corners[3 * q + k];
}
