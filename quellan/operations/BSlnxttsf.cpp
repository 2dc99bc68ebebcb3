// Extension of a curve by a straight line along its end tangent up to a
// surface: the line from the end point along the outward unit tangent is
// projected onto the surface, the hit chosen (the one nearest the surface
// point nearest the reference point when several) must lie ahead of the end,
// and the line from the end to the hit is joined to the curve.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_extend.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_surfhits.h"
#include "quellan/operations/curve_extension.h"
#include "quellan/operations/curve_extensions.hpp"
#include "quellan/operations/internal.hpp"

extern "C" void BSlnxttsf(const bspline_curve *curve, const double *pick,
                          const bspline_surface *surface, const double *ref_point,
                          bspline_curve *out, bs_long *rc) {
    *rc = RC_OK;
    if (!bs::curve_ok(curve) || !pick || !surface || !ref_point || !out || !bs::finite3(pick) ||
        !bs::finite3(ref_point)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSlnxttsf");
    }
    if (curve->phy_closed) {
        *rc = RC_CURVE_CLOSED;
        return bs::trace(rc, "BSlnxttsf");
    }
    bool at_start = false;
    double te = 0.0;
    if (!bs::extension_end(curve, pick, &at_start, &te, rc)) return bs::trace(rc, "BSlnxttsf");
    double d[6];
    if (!BScveval(curve, te, 1, d, rc)) return bs::trace(rc, "BSlnxttsf");
    double P[3] = {d[0], d[1], d[2]}, T[3] = {d[3], d[4], d[5]};
    if (!BSnorvec(rc, T)) return bs::trace(rc, "BSlnxttsf");
    if (at_start) BSmvecsclr(rc, -1.0, T, T);
    bs_long n = 0;
    double *pts = nullptr, *u = nullptr, *v = nullptr;
    struct Release {
        double **a, **b, **c;
        ~Release() { BSdbgfree(*a), BSdbgfree(*b), BSdbgfree(*c); }
    } release{&pts, &u, &v};
    if (!BSpj_pt_sf(surface, P, T, &n, &pts, &u, &v, rc)) return bs::trace(rc, "BSlnxttsf");
    if (n < 1) {
        *rc = RC_NO_HIT;
        return bs::trace(rc, "BSlnxttsf");
    }
    bs_long k = 0;
    if (!bs::nearest_surface_hit(surface, ref_point, n, pts, &k, rc))
        return bs::trace(rc, "BSlnxttsf");
    bspline_curve line{};
    line.poles = static_cast<double *>(BSdbgalloc(6 * sizeof(double)));
    line.knots = static_cast<double *>(BSdbgalloc(4 * sizeof(double)));
    struct ReleaseLine {
        bspline_curve *l;
        ~ReleaseLine() { BSdbgfree(l->poles), BSdbgfree(l->knots); }
    } release_line{&line};
    if (!line.poles || !line.knots) {
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSlnxttsf");
    }
    const double *Q = pts + 3 * k;
    double w[3];
    BSmkvec(rc, w, P, Q);
    if (BSdotp(rc, T, w) <= 0.0) {
        *rc = RC_BEHIND_END;
        return bs::trace(rc, "BSlnxttsf");
    }
    bs_long kind = 0;
    if (!BSlngen(rc, P, Q, &line, &kind)) return bs::trace(rc, "BSlnxttsf");
    double *keep_poles = line.poles, *keep_knots = line.knots;
    bs::join_extension(&line, curve, at_start, out, rc);
    line.poles = keep_poles, line.knots = keep_knots;
    bs::trace(rc, "BSlnxttsf");
}
