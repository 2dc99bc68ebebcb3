// Quadratic B-spline curve of a point chain: segment i has the Bezier
// poles S, 2 M - (S + E) / 2, E and spans [i / n, (i + 1) / n].
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_curveprops.h"
#include "outside/varsell/vs_lines.h"
#include "quellan/exchange/point_chains.h"

// Fills a curve whose arrays the caller has already allocated, with room for 2n + 1 poles and 2n +
// 4 knots, since their sizes are not checked here. Header, knots and poles are written first, and
// the planarity and closure tests then run on the finished data. It is the inverse of the midpoint
// sampling in BSbsptccypb.
extern "C" void BSccypbtbsp(bs_long num_segments, const double *points, bspline_curve *curve,
                            bs_long *rc) {
    *rc = RC_OK;
    const bs_long n = num_segments;
    if (n < 1 || !points || !curve || !curve->poles || !curve->knots) {
        *rc = n < 0 ? RC_NEGATIVE_COUNT : RC_INVALID;
        return bs::trace(rc, "BSccypbtbsp");
    }
    // All points are checked before the first write, so bad input leaves the curve as it was.
    for (bs_long i = 0; i < 2 * n + 1; ++i)
        if (!bs::finite3(points + 3 * i)) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSccypbtbsp");
        }
    curve->order = 3;
    curve->periodic = 0;
    curve->non_uniform = 1;
    curve->num_poles = 2 * n + 1;
    curve->num_knots = 2 * n + 4;
    curve->rational = 0;
    curve->weights = nullptr;
    curve->num_boundaries = 0;
    double *t = curve->knots;
    for (int j = 0; j < 3; ++j) t[j] = 0.0, t[2 * n + 1 + j] = 1.0;
    // Double interior knots let the segments meet without forced tangency. For n = 2 the knots are
    // 0 0 0 0.5 0.5 1 1 1.
    for (bs_long i = 1; i < n; ++i) t[2 * i + 1] = t[2 * i + 2] = (double)i / (double)n;
    double *P = curve->poles;
    for (int c = 0; c < 3; ++c) P[c] = points[c];
    for (bs_long i = 1; i <= n; ++i)
        for (int c = 0; c < 3; ++c) {
            P[3 * (2 * i) + c] = points[3 * (2 * i) + c];
            // Solves M = S/4 + P/2 + E/4 for P: S = 0, M = 3 and E = 4 give 6 - 0 - 2 = 4.
            P[3 * (2 * i - 1) + c] = 2.0 * points[3 * (2 * i - 1) + c] -
                                     points[3 * (2 * i - 2) + c] / 2.0 -
                                     points[3 * (2 * i) + c] / 2.0;
        }
    double normal[3];
    BStst_plan(2 * n + 1, P, nullptr, &curve->planar, normal, rc);
    if (*rc == RC_OK) BScvtstclsd(curve, rc);
    bs::trace(rc, "BSccypbtbsp");
}
