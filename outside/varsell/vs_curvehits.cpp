// Plane hits from the power form of each span and real roots on [0, 1];
// node points from the Greville abscissae; sorting along a line by the
// projection on the direction to the farthest point.
#include "common/bs_records.hpp"
#include "outside/varsell/vs_curvehits.h"

#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_blossom.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_knots.h"
#include "outside/varsell/vs_pieces.h"
#include "outside/varsell/vs_roots.h"
#include "outside/varsell/vs_spans.h"

extern "C" {

// Finds points and parameters on B-spline curves and orders points and nodes along a line or
// curve. The curve routines check the record first, then leave projection, roots and evaluation to
// other varsell routines and pass their failure codes on through *rc. Nothing here sets *rc to
// RC_OK, so callers do that beforehand, and array values written before a failure stay. Sorting
// and the neighbour interval work on plain arrays without a curve.
bs_short BSprptsoncv(bs_long count, const double *points, const bspline_curve *curve,
                     double *params, bs_short *on, bs_long *rc) {
    if (count < 0 || (count > 0 && (!points || !params)) ||
        !bs::curve_record_ok(curve, vs::kMaxOrder, bs::KnotCheck::range) || !on) {
        *rc = RC_INVALID;
        return FALSE;
    }
    *on = 1;
    for (bs_long i = 0; i < count; ++i) {
        bs_short one = 0;
        if (!BSprptoncv(rc, curve, points + 3 * i, params + i, &one)) return FALSE;
        if (!one) *on = 0;
    }
    return TRUE;
}

bs_short BScvnodpts(const bspline_curve *curve, bs_short option, bs_long *count, double *params,
                    double *points, bs_long *rc) {
    if (!bs::curve_record_ok(curve, vs::kMaxOrder, bs::KnotCheck::range) || !count || !params ||
        !points) {
        *rc = RC_INVALID;
        return FALSE;
    }
    double tol = 0.0;
    BScvkttol2(curve->order, curve->knots, curve->num_poles, curve->poles, curve->weights, &tol,
               rc);
    if (*rc != RC_OK) return FALSE;
    const double lo = curve->knots[curve->order - 1], hi = curve->knots[curve->num_poles];
    bs_long m = 0;
    BSnodvalrg(curve->order, curve->periodic, curve->num_knots, curve->knots, &lo, tol, &hi,
               curve->num_poles, &m, params, rc);
    if (*rc != RC_OK) return FALSE;
    if (option == 1 && m > 1) {
        // The list is spread in place from the back, so each value is read before its slot is
        // reused, and the node moves before its midpoint is written. With nodes 0, 0.5, 1 the step
        // i = 2 fills slots 4 and 3 with 1 and 0.75, and i = 1 fills slots 2 and 1 with 0.5 and
        // 0.25.
        for (bs_long i = m - 1; i >= 1; --i) {
            params[2 * i] = params[i];
            params[2 * i - 1] = 0.5 * (params[i - 1] + params[i]);
        }
        m = 2 * m - 1;
    }
    *count = m;
    return BScvarrev0(rc, curve, params, m, points);
}

bs_short BSpl_cv_int(bs_long *rc, const bspline_curve *curve, const double *point,
                     const double *normal, bs_long *n, double *points, double *params,
                     bs_long *aux_count, double *, double *) {
    if (!bs::curve_record_ok(curve, vs::kMaxOrder, bs::KnotCheck::range) || !point || !normal ||
        !n || !points || !params) {
        *rc = RC_INVALID;
        return FALSE;
    }
    *n = 0;
    if (aux_count) *aux_count = 0;
    const bs_long k = curve->order;
    const double off = normal[0] * point[0] + normal[1] * point[1] + normal[2] * point[2];
    const double same = 1e-12 * (curve->knots[curve->num_poles] - curve->knots[k - 1]);
    double coef[4 * vs::kMaxOrder], f[vs::kMaxOrder], roots[vs::kMaxOrder];
    for (bs_long s = k - 1; s < curve->num_poles && *n < curve->num_poles; ++s) {
        const double a = curve->knots[s], b = curve->knots[s + 1];
        if (!(b > a)) continue;
        bs_long aux = 0;
        bs_short ord = 0;
        if (!BSspnpow01(rc, curve, &s, &aux, &ord, coef)) return FALSE;
        // Multiplying the plane offset by w instead of dividing X w by w keeps f a polynomial.
        // With weight 1, normal (0, 0, 2) and a plane point at z = 1, off is 2 and f is 2 z - 2.
        for (bs_short j = 0; j < ord; ++j)
            f[j] = normal[0] * coef[4 * j] + normal[1] * coef[4 * j + 1] +
                   normal[2] * coef[4 * j + 2] - off * coef[4 * j + 3];
        const bs_short degree = (bs_short)(ord - 1);
        const double lo = 0.0, hi = 1.0;
        bs_short count = 0;
        if (degree < 1) continue;
        if (!BSpoly3(rc, &degree, f, &lo, &hi, &count, roots)) return FALSE;
        for (bs_short r = 0; r < count && *n < curve->num_poles; ++r) {
            const double t = a + roots[r] * (b - a);
            // A hit on a knot comes as root 1 of one span and root 0 of the next; both give the
            // same t up to rounding, and the second is dropped here.
            if (*n > 0 && std::fabs(t - params[*n - 1]) <= same) continue;
            // The start and end of a closed curve lie a whole range apart in t, so the test above
            // cannot match them and the points must be compared in space.
            double x[3];
            if (!BScveval(curve, t, 0, x, rc)) return FALSE;
            // The end of a closed curve is its start: one hit at the seam.
            if (*n > 0 && s == curve->num_poles - 1 && roots[r] == 1.0 &&
                std::hypot(x[0] - points[0], x[1] - points[1], x[2] - points[2]) <=
                    BSparameters[BSTOLPAR_dist_tol])
                continue;
            params[*n] = t;
            for (int c = 0; c < 3; ++c) points[3 * *n + c] = x[c];
            ++*n;
        }
    }
    return TRUE;
}

bs_short BSsortptsln(bs_long n, bs_short, const double *points, bs_short, bs_long *order,
                     bs_long *rc) {
    if (n < 0 || (n > 0 && (!points || !order))) {
        *rc = RC_INVALID;
        return FALSE;
    }
    if (n == 0) return TRUE;
    bs_long far = 0;
    double best = -1.0;
    for (bs_long i = 0; i < n; ++i) {
        double d = 0;
        for (int c = 0; c < 3; ++c)
            d += (points[3 * i + c] - points[c]) * (points[3 * i + c] - points[c]);
        if (d > best) best = d, far = i;
    }
    const double dir[3] = {points[3 * far] - points[0], points[3 * far + 1] - points[1],
                           points[3 * far + 2] - points[2]};
    for (bs_long i = 0; i < n; ++i) order[i] = i;
    auto key = [&](bs_long i) {
        return (points[3 * i] - points[0]) * dir[0] + (points[3 * i + 1] - points[1]) * dir[1] +
               (points[3 * i + 2] - points[2]) * dir[2];
    };
    // Only the order of the keys counts, so dir needs no unit length. For x values 2, 5, 0 the
    // farthest point is 5, the keys are 0, 9, -6 and order becomes 2, 0, 1. When all points
    // coincide every key is 0 and the stable sort keeps the input order.
    std::stable_sort(order, order + n, [&](bs_long x, bs_long y) { return key(x) < key(y); });
    return TRUE;
}

bs_short BSfndneighb(double, bs_long count, const double *nodes, bs_long index, double,
                     bs_short closed, double *interval, bs_long *rc) {
    if (count < 1 || !nodes || !interval || index < 0 || index >= count) {
        *rc = RC_INVALID;
        return FALSE;
    }
    // On a closed curve the first and last nodes stand for one point, so the neighbour across the
    // seam lies one node further in: nodes 0, 0.25, 0.5, 1 give 0.5 and 0.25 for index 0 and for
    // index 3.
    interval[0] =
        index > 0 ? nodes[index - 1] : (closed && count > 2 ? nodes[count - 2] : nodes[0]);
    interval[1] =
        index < count - 1 ? nodes[index + 1] : (closed && count > 2 ? nodes[1] : nodes[count - 1]);
    return TRUE;
}

} // extern "C"
