// Circular-arc test of a curve: the circle through three of its points and
// the deviation of dense samples from that circle and its plane.
#include <cmath>

#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_curveprops.h"
#include "outside/varsell/vs_eval.h"

namespace {
constexpr int kSamplesPerSpan = 16;
}

extern "C" bs_short BStstcvfarc(const bspline_curve *cv, bs_short *is_arc, double *centre,
                                double *radius, bspline_curve *work_arc, bs_long *rc) {
    if (!cv || !cv->knots || !cv->poles || !is_arc || !centre || !radius ||
        cv->num_poles < cv->order || cv->order < 1) {
        *rc = RC_INVALID;
        return FALSE;
    }
    *is_arc = 0;
    const double lo = cv->knots[cv->order - 1], hi = cv->knots[cv->num_poles];
    // The circle through the points at 0, 1/3 and 2/3 of the range (a closed
    // curve has the same point at both ends).
    double p[9], q[9];
    for (int k = 0; k < 3; ++k)
        if (!BScveval(cv, lo + (hi - lo) * k / 3.0, 0, q + 3 * k, rc)) return FALSE;
    if (!BScveval(cv, lo, 0, p, rc) || !BScveval(cv, 0.5 * (lo + hi), 0, p + 3, rc) ||
        !BScveval(cv, hi, 0, p + 6, rc))
        return FALSE;
    double c[3], r = 0, n[3];
    bs_long local = RC_OK;
    if (!BScircprop(&local, q, q + 3, q + 6, c, &r, n)) return TRUE; // collinear: no arc
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    for (bs_long s = cv->order - 1; s < cv->num_poles; ++s) {
        const double a = cv->knots[s], b = cv->knots[s + 1];
        if (!(b > a)) continue;
        for (int i = 0; i <= kSamplesPerSpan; ++i) {
            double x[3];
            if (!BScveval(cv, a + (b - a) * i / kSamplesPerSpan, 0, x, rc)) return FALSE;
            const double d[3] = {x[0] - c[0], x[1] - c[1], x[2] - c[2]};
            const double off = d[0] * n[0] + d[1] * n[1] + d[2] * n[2];
            if (std::fabs(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) - r) > tol ||
                std::fabs(off) > tol)
                return TRUE;
        }
    }
    *is_arc = 1;
    for (int k = 0; k < 3; ++k) centre[k] = c[k];
    *radius = r;
    if (work_arc) {
        const double gap = std::hypot(p[0] - p[6], p[1] - p[7], p[2] - p[8]);
        if (gap > tol ? !BSarc3pts(rc, p, p + 3, p + 6, work_arc)
                      : !BSprepcircp(rc, c, p, n, work_arc, nullptr, nullptr))
            return FALSE;
    }
    return TRUE;
}
