// One power-basis segment to its Bezier curve on [t0, t1]: the poles are
// the power coefficients times the power-to-Bernstein matrix.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_curveprops.h"
#include "outside/varsell/vs_lines.h"
#include "quellan/textform/basis_spans.h"

namespace {
constexpr bs_short kMaxOrder = 16;
}

extern "C" {

void BScprbz(bs_short order, bs_short rational, const double *coef, double t0, double t1,
             bs_short test_planar, bspline_curve *out, bs_long *rc) {
    *rc = RC_OK;
    if (!coef || !out || !out->poles || !out->knots || (rational && !out->weights) || order < 1 ||
        !std::isfinite(t0) || !std::isfinite(t1)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScprbz");
    }
    // M below is a fixed local array of kMaxOrder squared entries, so a higher order must be
    // refused before it is filled.
    if (order > kMaxOrder) {
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BScprbz");
    }
    double M[kMaxOrder * kMaxOrder];
    BSrevbincof(order, TRUE, M, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScprbz");
    for (bs_long q = 0; q < order; ++q) {
        for (int c = 0; c < 3; ++c) {
            // Coefficients lie in groups of four, x y z w. The sums are not divided by the weight,
            // so a rational result holds weighted poles. At order 3, coefficients 1, 2, 4 of one
            // coordinate give poles 1, 1 + 2/2 = 2 and 1 + 2 + 4 = 7.
            double s = 0.0;
            for (bs_long r = 0; r < order; ++r) s += M[order * q + r] * coef[4 * r + c];
            out->poles[3 * q + c] = s;
        }
        if (rational) {
            double s = 0.0;
            for (bs_long r = 0; r < order; ++r) s += M[order * q + r] * coef[4 * r + 3];
            out->weights[q] = s;
        }
    }
    // Clears the pointer in the record without releasing the array, so a caller who owns it needs
    // another pointer to it.
    if (!rational) out->weights = nullptr;
    out->order = order;
    out->rational = rational ? 1 : 0;
    out->num_poles = order;
    out->num_knots = 2 * order;
    out->periodic = 0;
    out->non_uniform = 0;
    out->num_boundaries = 0;
    out->boundaries = nullptr;
    for (bs_long j = 0; j < order; ++j) {
        out->knots[j] = t0;
        out->knots[order + j] = t1;
    }
    // Without the test, out->planar keeps whatever value the caller's record had.
    if (test_planar) {
        double normal[3];
        BStst_plan(order, out->poles, out->weights, &out->planar, normal, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BScprbz");
    }
    BScvtstclsd(out, rc);
    bs::trace(rc, "BScprbz");
}

} // extern "C"
