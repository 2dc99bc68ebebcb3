// Data reduction of one point string: the polyline through the points is
// reduced directly (order 2), or raised to an exact interpolant of the
// requested order, approximated smoothly on a node-multiplicity knot vector
// and, when that approximation is close enough, the approximation is
// reduced within what is left of the tolerance, else the interpolant.  The
// report always measures the result against the interpolant (the points).
#include <cmath>
#include <cstring>

#include "outside/gostrin/gs_reduce.h"
#include "outside/varsell/vs_approx.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_curveedit.h"
#include "quellan/fitting/curve_fits.h"
#include "quellan/fitting/data_reduction.hpp"
#include "quellan/fitting/internal.hpp"

namespace {

constexpr double kShare = 0.8; // share of the remaining tolerance

// Index of the point nearest to p.
bs_long nearest_point(bs_long n, const double *points, const double *p) {
    bs_long best = 0;
    double bd = -1.0;
    for (bs_long i = 0; i < n; ++i) {
        double d = 0.0;
        for (int c = 0; c < 3; ++c) d += (points[3 * i + c] - p[c]) * (points[3 * i + c] - p[c]);
        if (bd < 0.0 || d < bd) bd = d, best = i;
    }
    return best;
}

} // namespace

extern "C" void BSdtardptsl(bs_long n, const double *points, bs_short order, bs_long k,
                            bs_short start_flag, bs_short end_flag, const double *start_vector,
                            const double *end_vector, bs_short report_flag, double *max_dev,
                            double *param, bs_long *index, double *point, bspline_curve **result,
                            bs_long *rc) {
    *rc = RC_OK;
    if (result) *result = nullptr;
    if (n < 2 || !points || !result || order < 2 || order > 16 || k < 1 || k > order - 1 ||
        (start_flag && !start_vector) || (end_flag && !end_vector) ||
        (report_flag && (!max_dev || !param || !index || !point))) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSdtardptsl");
    }
    for (bs_long i = 0; i < n; ++i)
        if (!bs::finite3(points + 3 * i) ||
            (i > 0 && BSdistptpt(rc, points + 3 * i, points + 3 * (i - 1)) == 0.0)) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSdtardptsl");
        }
    const double T = BSparameters[BSTOLPAR_chord_height_tol];
    bspline_curve *poly = nullptr, *interp = nullptr, *approx = nullptr;
    struct Release {
        bspline_curve **c[3];
        bs_long *rc;
        ~Release() {
            for (auto *p : c) bs::fit::free_curve(*p, rc);
        }
    } release{{&poly, &interp, &approx}, rc};
    double dev = 0.0, t = 0.0, wt = 0.0, wpt[3], t2 = 0.0, pt[3];
    bs::fit::polyline(n, points, &poly, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSdtardptsl");
    const bspline_curve *reference = poly;
    if (order == 2) {
        BSdta_rducv(poly, start_flag, end_flag, start_vector, end_vector, 0, &dev, &t, &wt, wpt,
                    &t2, pt, result, rc);
    } else {
        bs::fit::interpolant(poly, order, &interp, rc);
        double e = 0.0;
        if (*rc == RC_OK)
            bs::fit::approximation(poly, interp, k, start_flag, end_flag, start_vector, end_vector,
                                   &approx, &e, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSdtardptsl");
        reference = interp;
        if (e > T) {
            BSdta_rducv(interp, start_flag, end_flag, start_vector, end_vector, 0, &dev, &t, &wt,
                        wpt, &t2, pt, result, rc);
        } else {
            bs::ToleranceOverride chord(BSTOLPAR_chord_height_tol, kShare * (T - e), rc);
            if (*rc == RC_OK)
                BSdta_rducv(approx, start_flag, end_flag, start_vector, end_vector, 0, &dev, &t,
                            &wt, wpt, &t2, pt, result, rc);
        }
    }
    if (*rc != RC_OK) return bs::trace(rc, "BSdtardptsl");
    if (report_flag) {
        // the reduction's real deviation from the points' curve
        double ta = 0.0, pa[3], pb[3];
        BSnrm_2_cvs(reference, *result, max_dev, &ta, nullptr, pa, nullptr, pb, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSdtardptsl");
        *param = ta;
        *index = nearest_point(n, points, pa);
        double ft = 0.0, d = 0.0;
        BSmdstptcv(*result, points + 3 * *index, &ft, point, &d, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSdtardptsl");
    }
}
