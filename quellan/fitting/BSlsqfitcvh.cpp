// Least-squares B-spline curve through ordered points: chord-length
// parameters, knots placed by averaging (or the caller's), and the normal
// equations of the fit with end poles at the end points and optional end
// tangent directions; planar point sets are fitted with their tangents
// projected into the plane and the poles kept in it.
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_lsqfit.h"
#include "quellan/fitting/curve_fits.h"
#include "quellan/fitting/internal.hpp"

namespace {

// Tells whether the point count can carry the fit. With two spans, order 3 needs 4 points, order 4
// needs 5, and orders from 5 up also need 5. A periodic fit needs at least 3 spans and 4 points.
bool counts_ok(bs_long n, bs_short order, bs_short periodic, bs_long spans) {
    if (order < 2 || n <= spans) return false;
    if (order == 2 && spans == 1) return false;
    if (periodic && (spans < 3 || n < 4)) return false;
    if (!periodic && (spans < 1 || n < 3)) return false;
    if (spans == 2 && ((order < 5 && n < order + 1) || (order >= 5 && n < 5))) return false;
    return true;
}

// v less its component along the unit normal.
void in_plane(const double *normal, double *v) {
    // The normal must have length 1, or the wrong amount is removed. With normal (0,0,1) the
    // vector (1,2,3) becomes (1,2,0).
    const double d = normal[0] * v[0] + normal[1] * v[1] + normal[2] * v[2];
    for (int c = 0; c < 3; ++c) v[c] -= d * normal[c];
}

} // namespace

// The caller must set curve->num_knots beforehand: 0 asks for knots to be placed and stored in
// curve->knots, any other value takes the knots already there. Poles and knots are the caller's
// arrays, and the other fields are filled in after the fit has succeeded.
extern "C" void BSlsqfitcvh(bs_long n, const double *points, bs_short order,
                            bs_short start_tangent_flag, bs_short end_tangent_flag,
                            bs_short periodic, const double *start_tangent,
                            const double *end_tangent, bs_long spans, bspline_curve *curve,
                            bs_long *rc) {
    *rc = RC_OK;
    if (!points || !curve || !curve->poles || !curve->knots ||
        !counts_ok(n, order, periodic, spans) || (start_tangent_flag && !start_tangent) ||
        (end_tangent_flag && !end_tangent)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSlsqfitcvh");
    }
    for (bs_long i = 0; i < n; ++i)
        if (!bs::finite3(points + 3 * i)) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSlsqfitcvh");
        }
    // An order 2 request is fitted as non-periodic. Clearing the flag before the end-point test
    // lets such a request pass with ends that do not meet.
    if (order == 2) periodic = 0;
    const double dsq = BSdistptpts(rc, points, points + 3 * (n - 1));
    const double dsq_tol = BSparameters[BSTOLPAR_dist_sq_tol];
    if (periodic && dsq > dsq_tol) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSlsqfitcvh");
    }
    // This is also true for a non-periodic fit whose end points coincide; that case gets its end
    // poles joined after the fit.
    const bool closed = periodic || dsq < dsq_tol;

    bs::ScratchArray<double> params((size_t)n, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlsqfitcvh");
    double length = 0.0;
    BSavgprsfft(1, n, points, nullptr, 3, 3, order, &length, params.data(), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlsqfitcvh");
    // The knot tolerance is scaled to parameters normalised by the chord length. A length of 50
    // divides it by 50, while a length of 0.2 leaves it unchanged because the divisor is at least
    // 1.
    bs::ToleranceOverride knot(BSTOLPAR_knot_tol,
                               BSparameters[BSTOLPAR_knot_tol] / std::fmax(length, 1.0), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlsqfitcvh");

    bs_long nk = curve->num_knots;
    if (nk == 0) {
        BSkts_f_app(n, order, periodic, spans, params.data(), &nk, curve->knots, nullptr, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSlsqfitcvh");
    } else if (nk < 2 * order) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSlsqfitcvh");
    }
    const bs_long np = nk - order;

    bs_long code = 0;
    double normal[3];
    BSptlnplan(n, 0, points, nullptr, &code, normal, rc);
    if (*rc == RC_OK && code == PTS_COINCIDENT) *rc = RC_INVALID;
    if (*rc != RC_OK) return bs::trace(rc, "BSlsqfitcvh");
    const bool planar = code == PTS_PLANAR;
    double ts[3] = {0, 0, 0}, te[3] = {0, 0, 0};
    if (start_tangent_flag) std::memcpy(ts, start_tangent, sizeof ts);
    if (end_tangent_flag) std::memcpy(te, end_tangent, sizeof te);
    // The end tangents are flattened before the fit uses them. An unused tangent is zero and stays
    // zero.
    if (planar) {
        in_plane(normal, ts);
        in_plane(normal, te);
    }
    // the spans of the points are found by the fitter from their parameters
    BSfitratpts(n, points, params.data(), nullptr, order, np, curve->knots, 3, periodic,
                start_tangent_flag, end_tangent_flag, ts, te, curve->poles, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlsqfitcvh");
    if (planar) {
        // poles onto the plane through the centroid
        double g[3] = {0, 0, 0};
        for (bs_long i = 0; i < n; ++i)
            for (int c = 0; c < 3; ++c) g[c] += points[3 * i + c] / n;
        // The fitted poles move along the normal alone, so their position within the plane is kept
        // while rounding drift out of it is removed.
        for (bs_long i = 0; i < np; ++i) {
            double d[3];
            for (int c = 0; c < 3; ++c) d[c] = curve->poles[3 * i + c] - g[c];
            in_plane(normal, d);
            for (int c = 0; c < 3; ++c) curve->poles[3 * i + c] = g[c] + d[c];
        }
    }
    // The fit treats the two end poles separately, so they are averaged to make the curve meet
    // itself exactly: coordinates 0.0 and 0.002 both become 0.001.
    if (!periodic && closed)
        for (int c = 0; c < 3; ++c) {
            const double m = 0.5 * (curve->poles[c] + curve->poles[3 * (np - 1) + c]);
            curve->poles[c] = curve->poles[3 * (np - 1) + c] = m;
        }
    curve->order = order;
    curve->periodic = periodic;
    // With as many poles as the order there is a single span and no interior knot, so the curve
    // counts as uniform.
    curve->non_uniform = np > order ? 1 : 0;
    curve->num_poles = np;
    curve->num_knots = nk;
    curve->rational = 0;
    curve->weights = nullptr;
    curve->planar = planar ? 1 : 0;
    curve->phy_closed = closed ? 1 : 0;
    curve->num_boundaries = 0;
    curve->boundaries = nullptr;
}
