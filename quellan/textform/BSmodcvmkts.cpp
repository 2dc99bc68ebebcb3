// Knots of a curve of Bezier segments re-spaced so that the parameter
// ratio at each junction equals the ratio of the pole legs meeting there
// (C1 wherever the legs are aligned), range [0, 1]; poles unchanged.
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_knots.h"
#include "quellan/textform/knot_respacing.hpp"
#include "quellan/textform/knot_lists.h"

extern "C" {

void BSmodcvmkts(bspline_curve *curve, bs_long *rc) {
    *rc = RC_OK;
    if (!curve || !curve->poles || !curve->knots || curve->order < 2 ||
        curve->num_poles < curve->order || curve->num_knots != curve->num_poles + curve->order ||
        (curve->rational && !curve->weights)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSmodcvmkts");
    }
    bs_short degenerate = FALSE;
    BStstcvdegn(curve, &degenerate, rc);
    if (*rc == RC_OK && degenerate) *rc = RC_DEGENERATE_LEG;
    if (*rc != RC_OK) return bs::trace(rc, "BSmodcvmkts");
    const bs_long k = curve->order, np = curve->num_poles;
    bs::ScratchArray<double> W((size_t)curve->num_knots, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSmodcvmkts");
    std::memcpy(W.data(), curve->knots, sizeof(double) * (size_t)curve->num_knots);
    const double *w = curve->rational ? curve->weights : nullptr;
    auto leg = [&](bs_long c, int side, bs_long *st) {
        const bs_long o = c + side;
        if (w) return BSdistwpwp(st, curve->poles + 3 * c, w + c, curve->poles + 3 * o, w + o);
        return BSdistptpt(st, curve->poles + 3 * c, curve->poles + 3 * o);
    };
    bs::respace_junctions(k, np, (np - k) / (k - 1), W.data(), leg, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSmodcvmkts");
    std::memcpy(curve->knots, W.data(), sizeof(double) * (size_t)curve->num_knots);
}

} // extern "C"
