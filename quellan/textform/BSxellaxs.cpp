// Axes of an ellipse as seen through a view matrix: the ellipse is mapped
// into the view frame and projected onto z = 0 along z.  A proper ellipse
// image gives its axes; an edge-on view gives a segment, whose ends are the
// extremes of the projection onto its direction, found as the real roots of
// the derivative numerator of (X(s) . d) / W(s) on each rational span.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/gostrin/gs_ellipses.h"
#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_frames.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_pieces.h"
#include "outside/varsell/vs_roots.h"
#include "outside/varsell/vs_spans.h"
#include "quellan/textform/conics.h"

namespace {

constexpr int kPoles = 7, kKnots = 10;

struct EllipseRecord {
    double poles[3 * kPoles], weights[kPoles], knots[kKnots];
    bspline_curve cv{};
    EllipseRecord() { cv.poles = poles, cv.weights = weights, cv.knots = knots; }
};

} // namespace

extern "C" bs_short BSxellaxs(bs_long *rc, const double *ell1, const double *ell2,
                              const double *ell3, const double *view, double *axis1_start,
                              double *axis1_end, double *axis2_start, double *axis2_end,
                              double *axis1_len, double *axis2_len) {
    *rc = RC_OK;
    if (!view || !axis1_start || !axis1_end || !axis2_start || !axis2_end || !axis1_len ||
        !axis2_len) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSxellaxs"), FALSE;
    }
    EllipseRecord built, seen, flat;
    const double zero[3] = {0, 0, 0}, z[3] = {0, 0, 1}, one = 1.0;
    if (!BSellctaxrm(rc, ell1, ell2, ell3, &built.cv) ||
        !BScvoton(rc, zero, view, &one, &built.cv, &seen.cv) ||
        !BSprj_cv_pl(rc, &seen.cv, zero, z, z, &flat.cv)) {
        if (*rc == RC_OK) *rc = RC_FAILED;
        return bs::trace(rc, "BSxellaxs"), FALSE;
    }
    bs_short collinear = 0;
    if (!BScollinmn2(flat.cv.num_poles, flat.cv.poles, flat.cv.weights, &collinear, rc))
        return bs::trace(rc, "BSxellaxs"), FALSE;
    if (!collinear) {
        const bs_long kind = CONIC_ELLIPSE;
        const bs_short ok = BSaxeslen(rc, &kind, &flat.cv, z, axis1_start, axis1_end, axis2_start,
                                      axis2_end, axis1_len, axis2_len);
        bs::trace(rc, "BSxellaxs");
        return ok;
    }
    // Edge-on: the image is a segment along d.
    double d[3], p0[3], p1[3];
    for (int k = 0; k < 3; ++k)
        p0[k] = flat.poles[k] / flat.weights[0], p1[k] = flat.poles[3 + k] / flat.weights[1];
    BSmkvec(rc, d, p0, p1);
    if (!BSnorvec(rc, d)) return bs::trace(rc, "BSxellaxs"), FALSE;
    const double ptol = BSparameters[BSTOLPAR_param_space_tol];
    double params[3 * 2];
    int count = 0;
    const int spans = (flat.cv.num_poles - 1) / 2;
    for (int i = 0; i < spans; ++i) {
        const bs_long span = 2 + 2 * i;
        const double ks = flat.knots[span], ke = flat.knots[span + 1];
        bs_long aux = 0;
        bs_short order = 0;
        double coef[4 * 3];
        if (!BSspnpow01(rc, &flat.cv, &span, &aux, &order, coef))
            return bs::trace(rc, "BSxellaxs"), FALSE;
        auto X = [&coef](int j, int k) { return coef[4 * j + k]; };
        auto W = [&coef](int j) { return coef[4 * j + 3]; };
        double c[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            c[0] += (X(1, k) * W(0) - X(0, k) * W(1)) * d[k];
            c[1] += 2 * (X(2, k) * W(0) - X(0, k) * W(2)) * d[k];
            c[2] += (X(2, k) * W(1) - X(1, k) * W(2)) * d[k];
        }
        const bs_short degree = (bs_short)(order - 1);
        const double lo = 0, hi = 1;
        bs_short nroots = 0;
        double roots[3];
        if (!BSpoly3(rc, &degree, c, &lo, &hi, &nroots, roots))
            return bs::trace(rc, "BSxellaxs"), FALSE;
        const int first = count;
        for (int r = 0; r < nroots && count < 6; ++r) {
            const double t = ks + (ke - ks) * roots[r];
            // An extreme at a span joint is found by both spans: keep it once.
            if (count > 0 && std::fabs(t - params[count - 1]) < ptol) continue;
            params[count++] = t;
        }
        if (count > first) {
            if (std::fabs(params[first] - ks) < ptol) params[first] = ks;
            if (std::fabs(params[count - 1] - ke) < ptol) params[count - 1] = ke;
        }
    }
    if (count < 2) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSxellaxs"), FALSE;
    }
    if (!BScveval(&flat.cv, params[0], 0, axis1_start, rc) ||
        !BScveval(&flat.cv, params[1], 0, axis1_end, rc))
        return bs::trace(rc, "BSxellaxs"), FALSE;
    *axis1_len = BSdistptpt(rc, axis1_start, axis1_end);
    for (int k = 0; k < 3; ++k)
        axis2_start[k] = axis2_end[k] = 0.5 * (axis1_start[k] + axis1_end[k]);
    *axis2_len = 0.0;
    return TRUE;
}
