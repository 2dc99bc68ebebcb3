// Extension of a curve by the circular arc that continues its curvature at
// the chosen end, up to a surface: the full circle through the end point
// about the centre of curvature is intersected with the surface, the hit
// chosen (nearest the surface point nearest the reference point when
// several) ends the arc, and the arc is joined to the curve.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_pieces.h"
#include "outside/varsell/vs_surfhits.h"
#include "quellan/operations/curve_extension.h"
#include "quellan/operations/curve_extensions.hpp"
#include "quellan/operations/internal.hpp"

extern "C" void BScvxttsf(const bspline_curve *curve, const double *pick,
                          const bspline_surface *surface, const double *ref_point,
                          bspline_curve *out, bs_long *rc) {
    *rc = RC_OK;
    if (!bs::curve_ok(curve) || !pick || !surface || !ref_point || !out || !bs::finite3(pick) ||
        !bs::finite3(ref_point)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScvxttsf");
    }
    if (curve->order == 2) {
        *rc = RC_BAD_ORDER;
        return bs::trace(rc, "BScvxttsf");
    }
    if (curve->phy_closed) {
        *rc = RC_CURVE_CLOSED;
        return bs::trace(rc, "BScvxttsf");
    }
    bool at_start = false;
    double te = 0.0;
    if (!bs::extension_end(curve, pick, &at_start, &te, rc)) return bs::trace(rc, "BScvxttsf");
    bspline_curve *circle = nullptr, *arc = nullptr;
    double *pts = nullptr, *params = nullptr, *u = nullptr, *v = nullptr;
    struct Release {
        bspline_curve **c, **a;
        double **p, **t, **u, **v;
        bs_long *rc;
        ~Release() {
            BSdbgfree(*p), BSdbgfree(*t), BSdbgfree(*u), BSdbgfree(*v);
            bs_long r = RC_OK;
            BSfreecv(&r, *a);
            BSfreecv(&r, *c);
            if (*rc == RC_OK && r != RC_OK) *rc = r;
        }
    } release{&circle, &arc, &pts, &params, &u, &v, rc};
    BSalloccv(3, 7, 1, 0, &circle, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScvxttsf");
    double P[3];
    if (!bs::curvature_circle(curve, at_start, te, circle, P, rc))
        return bs::trace(rc, "BScvxttsf");
    bs_long n = 0;
    if (!BScv_sf_int(rc, circle, surface, &n, &pts, &params, &u, &v))
        return bs::trace(rc, "BScvxttsf");
    if (n < 1) {
        *rc = RC_NO_HIT;
        return bs::trace(rc, "BScvxttsf");
    }
    bs_long k = 0;
    if (!bs::nearest_surface_hit(surface, ref_point, n, pts, &k, rc))
        return bs::trace(rc, "BScvxttsf");
    BSalloccv(3, 7, 1, 0, &arc, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScvxttsf");
    const bs_short opt = 0;
    if (!BSactivsplt(rc, circle, &circle->knots[circle->order - 1], &params[k], arc, &opt))
        return bs::trace(rc, "BScvxttsf");
    arc->planar = 1;
    bs::join_extension(arc, curve, at_start, out, rc);
    bs::trace(rc, "BScvxttsf");
}
