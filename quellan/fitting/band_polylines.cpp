// Straight and order-2 curves as polylines, and the plane normal oriented
// toward a reference point, for the tolerance-band polylines.
#include "quellan/fitting/band_polylines.hpp"

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_curveprops.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_lines.h"
#include "quellan/fitting/internal.hpp"

namespace bs {
namespace fit {

// A true return also covers failure, so the caller must test *rc before using *points; *count is
// written only on success.
bool trivial_polyline(const bspline_curve *cv, bs_long *count, double **points, bs_long *rc) {
    bs_short collinear = 0;
    BScollinmn2(cv->num_poles, cv->poles, cv->rational ? cv->weights : nullptr, &collinear, rc);
    if (*rc != RC_OK) return true;
    // Collinearity takes precedence over the order: an order-2 curve with five poles on one line
    // gives 2 points, not 5.
    if (!collinear && cv->order != 2) return false;
    const bs_long n = collinear ? 2 : cv->num_poles;
    *points = static_cast<double *>(BSdbgalloc(sizeof(double) * 3 * (size_t)n));
    if (!*points) {
        *rc = RC_NO_MEMORY;
        return true;
    }
    if (collinear) {
        cartesian_pole(cv, 0, *points);
        cartesian_pole(cv, cv->num_poles - 1, *points + 3);
    } else {
        for (bs_long i = 0; i < n; ++i) cartesian_pole(cv, i, *points + 3 * i);
    }
    *count = n;
    return true;
}

void oriented_normal(const bspline_curve *cv, const double *ref, double *normal, bs_long *rc) {
    if (!BScvnormal(rc, cv, normal)) return;
    double t = 0.0, foot[3], d = 0.0, der[6];
    if (!BSmdstptcv(cv, ref, &t, foot, &d, rc)) return;
    if (!BScveval(cv, t, 1, der, rc)) return;
    // der holds the point in 0..2 and the first derivative in 3..5, so x is tangent x normal. With
    // tangent (1, 0, 0), normal (0, 0, 1) and ref one unit up in y from the foot, x = (0, -1, 0)
    // and s = -1, so the normal flips to (0, 0, -1).
    const double x[3] = {der[4] * normal[2] - der[5] * normal[1],
                         der[5] * normal[0] - der[3] * normal[2],
                         der[3] * normal[1] - der[4] * normal[0]};
    const double s =
        x[0] * (ref[0] - foot[0]) + x[1] * (ref[1] - foot[1]) + x[2] * (ref[2] - foot[2]);
    // A zero s, as when ref lies on the curve, leaves the normal as BScvnormal gave it.
    if (s < 0.0)
        for (int c = 0; c < 3; ++c) normal[c] = -normal[c];
}

} // namespace fit
} // namespace bs
