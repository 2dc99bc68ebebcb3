// B-spline curve to a VDA-FS chain: each knot span longer than the knot
// tolerance is taken out as a Bezier curve and its poles are turned into
// power coefficients on [0, 1] by the Bernstein-to-power matrix.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_bezierform.h"
#include "outside/varsell/vs_knots.h"
#include "outside/varsell/vs_spans.h"
#include "quellan/exchange/internal.hpp"
#include "quellan/textform/basis_spans.h"

// Checks the curve, obtains a knot tolerance and the conversion matrix, then walks the knot
// intervals and fills one caller-supplied segment for each interval it keeps. The segment count
// rises only after a segment is complete, so after an error midway it still tells how many are
// usable. Segment s covers seg_params[s] to seg_params[s + 1], so that array needs one entry more
// than there are segments.
extern "C" void BSbspcvtvda(const bspline_curve *curve, bs_long *num_segments, double *seg_params,
                            poly_segment *const *segments, bs_long *rc) {
    *rc = RC_OK;
    if (num_segments) *num_segments = 0;
    if (!curve || !num_segments || !seg_params || !segments || !curve->poles || !curve->knots ||
        (curve->rational && !curve->weights) || curve->num_poles < curve->order ||
        curve->num_knots != curve->num_poles + curve->order) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSbspcvtvda");
    }
    // Tested before the order is used to fill the fixed-size work arrays below.
    if (!bs::piece_order_ok(curve->order)) {
        *rc = RC_BAD_ORDER;
        return bs::trace(rc, "BSbspcvtvda");
    }
    const bs_long k = curve->order, n = curve->num_poles;
    const double *t = curve->knots;
    double tol = 0.0;
    BScvkttol2(curve->order, t, n, curve->poles, curve->rational ? curve->weights : nullptr, &tol,
               rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSbspcvtvda");
    double M[bs::kPieceBlock];
    BSbincof(k, 1, M, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSbspcvtvda");
    double poles[3 * bs::kPieceMaxOrder], knots[2 * bs::kPieceMaxOrder],
        weights[bs::kPieceMaxOrder];
    bspline_curve span{};
    const bs_short one = 1;
    seg_params[0] = t[k - 1];
    // Only intervals from t[k - 1] to t[n] are visited. For order 4 with 5 poles and knots
    // 0,0,0,0,0.5,1,1,1,1, i takes 3 and 4, giving two segments and parameters 0, 0.5, 1.
    for (bs_long i = k - 1; i < n; ++i) {
        // Repeated knots give no segment; the negated test also skips a NaN difference.
        if (!(std::fabs(t[i + 1] - t[i]) > tol)) continue;
        poly_segment *seg = segments[*num_segments];
        if (!seg || !seg->coef_x || !seg->coef_y || !seg->coef_z ||
            (curve->rational && !seg->coef_w)) {
            *rc = RC_INVALID;
            break;
        }
        seg_params[*num_segments + 1] = t[i + 1];
        span.poles = poles;
        span.knots = knots;
        span.weights = curve->rational ? weights : nullptr;
        if (!BSextrcvspn(rc, &i, curve, &span, &one, &one) || *rc != RC_OK) break;
        if (!BScnvtomkt(rc, &span) || *rc != RC_OK) break;
        seg->order = curve->order;
        seg->rational = curve->rational;
        for (bs_long j = 0; j < k; ++j) {
            double x = 0.0, y = 0.0, z = 0.0, w = 0.0;
            for (bs_long e = 0; e < k; ++e) {
                // Row j of the matrix yields coefficient j, and column e is the share of pole e.
                // The poles are summed as BScnvtomkt left them, with no multiplication by the
                // weights here; the weights go through the same sum.
                const double m = M[k * j + e];
                x += m * poles[3 * e];
                y += m * poles[3 * e + 1];
                z += m * poles[3 * e + 2];
                if (curve->rational) w += m * weights[e];
            }
            seg->coef_x[j] = x;
            seg->coef_y[j] = y;
            seg->coef_z[j] = z;
            if (curve->rational) seg->coef_w[j] = w;
        }
        ++*num_segments;
    }
    bs::trace(rc, "BSbspcvtvda");
}
