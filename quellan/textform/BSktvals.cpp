// Parameter list of a knot vector: per span, evenly spaced interior values
// and the end knot; spans not longer than param_space_tol are skipped.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "quellan/textform/knot_lists.h"

extern "C" {

void BSktvals(bs_short order, bs_long num_knots, const double *knots, bs_long per_span,
              bs_long *count_out, double *params_out, bs_long *rc) {
    *rc = RC_OK;
    if (!knots || !count_out || !params_out || order < 1 || num_knots < 2 * order) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSktvals");
    }
    const double tol = BSparameters[BSTOLPAR_param_space_tol];
    const bs_long per = per_span > 0 ? per_span : 0; // a negative count writes no interior values
    bs_long count = 0;
    params_out[count++] = knots[order - 1];
    for (bs_long i = order; i <= num_knots - order; ++i) {
        const double d = knots[i] - knots[i - 1];
        if (std::fabs(d) <= tol) continue;
        for (bs_long j = 1; j <= per; ++j) params_out[count++] = j * (d / (per + 1)) + knots[i - 1];
        params_out[count++] = knots[i];
    }
    *count_out = count;
}

} // extern "C"
