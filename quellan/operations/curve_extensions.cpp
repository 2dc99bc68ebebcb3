// Curve extensions: the end to extend, the nearest hit, the circle of
// curvature and the join.
#include "quellan/operations/curve_extensions.hpp"

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_extend.h"
#include "outside/varsell/vs_sfpoints.h"

namespace bs {

// The pick point is dropped onto the curve with BSperpa and the parameter of its foot is compared
// with the middle of the knot range. With a range of 0 to 10, a foot at 4 gives the start and te
// 0; a foot at exactly 5 gives the end and te 10.
bool extension_end(const bspline_curve *curve, const double *pick, bool *at_start, double *te,
                   bs_long *rc) {
    bs_short count = 0;
    double t = 0.0, aux = 0.0;
    if (!BSperpa(rc, curve, pick, pick, &count, &t, &aux)) return false;
    if (count < 1) {
        *rc = RC_NO_PERPENDICULAR;
        return false;
    }
    const double t0 = curve->knots[curve->order - 1], t1 = curve->knots[curve->num_poles];
    *at_start = 0.5 * (t0 + t1) > t;
    *te = *at_start ? t0 : t1;
    return true;
}

bool nearest_surface_hit(const bspline_surface *surface, const double *ref, bs_long n,
                         const double *points, bs_long *index, bs_long *rc) {
    *index = 0;
    // With one hit or none the index stays 0 and the surface is not searched, so a caller must
    // test n itself before reading the hit.
    if (n <= 1) return true;
    double u = 0, v = 0, foot[3], dist = 0;
    if (!BSmdistptsf(rc, surface, ref, &u, &v, foot, &dist)) return false;
    double best = BSdistptpts(rc, points, foot);
    for (bs_long i = 1; i < n; ++i) {
        const double d = BSdistptpts(rc, points + 3 * i, foot);
        if (d < best) best = d, *index = i;
    }
    return true;
}

bool curvature_circle(const bspline_curve *curve, bool at_start, double te, bspline_curve *circle,
                      double *P, bs_long *rc) {
    double d[6];
    if (!BScveval(curve, te, 1, d, rc)) return false;
    for (int c = 0; c < 3; ++c) P[c] = d[c];
    double pt[3], tan[3], nor[3], kappa = 0, radius = 0, C[3], bin[3];
    if (!BSrdcencrcv(rc, curve, &te, pt, tan, nor, &kappa, &radius, C, bin)) return false;
    double v[3], n[3];
    // Swapping the two points reverses v, hence n and the sense in which the circle runs, so that
    // it leaves P backwards at the start and forwards at the end.
    if (at_start)
        BSmkvec(rc, v, P, C);
    else
        BSmkvec(rc, v, C, P);
    BScrossp(rc, v, d + 3, n);
    if (!BSnorvec(rc, n)) return false;
    double aux[3];
    bs_long nspans = 0;
    return BSprepcircp(rc, C, P, n, circle, aux, &nspans) != FALSE;
}

bool join_extension(const bspline_curve *extension, const bspline_curve *curve, bool at_start,
                    bspline_curve *out, bs_long *rc) {
    const bool ok =
        at_start ? BSmerge_cv(rc, extension, curve, out) : BSmerge_cv(rc, curve, extension, out);
    if (!ok) return false;
    // The weight is set at the free end of the extension: side 0 when it precedes the curve, 1
    // when it follows.
    if (out->rational && !BSchgcvewlr(out, out, at_start ? 0 : 1, rc)) return false;
    return true;
}

} // namespace bs
