// B-spline curve to a point chain: refit as a non-rational quadratic, raise
// every interior knot to multiplicity 2 (a chain of quadratic Bezier
// pieces), and take each piece's ends and its point at the middle
// parameter, S/4 + P/2 + E/4.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_bezierform.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_curvefit.h"
#include "quellan/exchange/point_chains.h"

// The fitted curve is turned into Bezier pieces, and these are sampled into 2n + 1 points for n
// segments, neighbours sharing an end point. The results go into the caller's arrays when these
// hold enough points, otherwise into newly allocated ones, and points_owned tells which case
// applied. For each inner joint a flag records whether the control legs on both sides point the
// same way. The number of segments is known only after the fit, so the capacity is tested late.
extern "C" void BSbsptccypb(const bspline_curve *curve, bs_long point_capacity, double tangent_tol,
                            bs_long *num_segments, double *points, bs_short *points_owned,
                            double **owned_points, bs_short *joint_flags, bs_short **owned_flags,
                            bs_long *rc) {
    *rc = RC_OK;
    if (points_owned) *points_owned = 0;
    if (num_segments) *num_segments = 0;
    if (!curve || !curve->knots || !num_segments || !points_owned || !owned_points ||
        !owned_flags || !std::isfinite(tangent_tol) || curve->order < 1 ||
        curve->num_poles < curve->order) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSbsptccypb");
    }
    if (point_capacity < 0) {
        *rc = RC_NEGATIVE_COUNT;
        return bs::trace(rc, "BSbsptccypb");
    }
    const double t0 = curve->knots[curve->order - 1], t1 = curve->knots[curve->num_poles];
    bs::CurveOwner fitted, bezier;
    BSftnrcvtcv(curve, 3, t0, t1, (t0 + t1) / 2.0, 1, fitted.out(), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSbsptccypb");
    const bs_long k = fitted->order, p = fitted->num_poles;
    // Room for all interior knots doubled: with order 3 and 6 poles this is 3 * 2 + 3 = 9 poles,
    // hence (9 - 1) / 2 = 4 segments.
    BSalloccv(3, (p - k) * (k - 1) + k, fitted->rational, fitted->num_boundaries, bezier.out(), rc);
    if (*rc == RC_OK) BScvincktm(fitted.get(), bezier.get(), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSbsptccypb");
    const bs_long n = (bezier->num_poles - 1) / 2;
    *num_segments = n;
    double *pts = points;
    bs_short *flags = joint_flags;
    // The capacity counts points, not doubles. When it is too small both arrays are allocated,
    // even if the caller passed a flag array, so a capacity of 0 with null points is a valid call.
    // The n flags exceed the n - 1 joints, which keeps the request above zero for a single
    // segment.
    if (point_capacity < 2 * n + 1) {
        *owned_points = static_cast<double *>(BSdbgalloc(sizeof(double) * 3 * (size_t)(2 * n + 1)));
        *owned_flags = static_cast<bs_short *>(BSdbgalloc(sizeof(bs_short) * (size_t)n));
        if (!*owned_points || !*owned_flags) {
            BSdbgfree(*owned_points);
            BSdbgfree(*owned_flags);
            *owned_points = nullptr;
            *owned_flags = nullptr;
            *rc = RC_NO_MEMORY;
            return bs::trace(rc, "BSbsptccypb");
        }
        *points_owned = 1;
        pts = *owned_points;
        flags = *owned_flags;
    } else if (!points || (n > 1 && !joint_flags)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSbsptccypb");
    }
    const double *P = bezier->poles;
    // The first point is set alone; each round of the loop then adds a middle and an end.
    for (int c = 0; c < 3; ++c) pts[c] = P[c];
    for (bs_long s = 1; s <= n; ++s) {
        for (int c = 0; c < 3; ++c) {
            pts[3 * (2 * s) + c] = P[3 * (2 * s) + c];
            // These are the quadratic Bernstein values at 1/2. S = 0, P = 4 and E = 4 give 0 + 2 +
            // 1 = 3.
            pts[3 * (2 * s - 1) + c] = P[3 * (2 * s - 2) + c] / 4.0 + P[3 * (2 * s - 1) + c] / 2.0 +
                                       P[3 * (2 * s) + c] / 4.0;
        }
        // The last segment has no joint after it, and pole 2s + 1 read below would lie past the
        // end.
        if (s == n) break;
        double d1[3], d2[3];
        for (int c = 0; c < 3; ++c) {
            d1[c] = P[3 * (2 * s) + c] - P[3 * (2 * s - 1) + c];
            d2[c] = P[3 * (2 * s + 1) + c] - P[3 * (2 * s) + c];
        }
        // A separate status keeps a leg that cannot be normalised from failing the whole
        // conversion.
        bs_long leg = RC_OK;
        BSnorvec(&leg, d1);
        if (leg == RC_OK) BSnorvec(&leg, d2);
        if (leg != RC_OK) {
            flags[s - 1] = 0; // a zero-length control leg has no direction
            continue;
        }
        const double c = BSdotp(rc, d1, d2);
        if (*rc != RC_OK) break;
        // The tolerance applies to the cosine, not to the angle. With 0.01, a bend of 5 degrees
        // (cosine 0.9962) is flagged 1 and one of 10 degrees (0.9848) is flagged 0; a reversal
        // gives 2 and so fails any small tolerance.
        flags[s - 1] = std::fabs(1.0 - c) < tangent_tol ? 1 : 0;
    }
    bs::trace(rc, "BSbsptccypb");
}
