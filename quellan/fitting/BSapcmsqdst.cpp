// Size of a row of points: root of the summed squared legs of a sample of
// about twenty legs (every (n / 20 + 1)-th leg).
#include <cmath>

#include "quellan/fitting/arcs_lines.h"

extern "C" QUELLAN_API void BSapcmsqdst(bs_long n, const double *points, const double *weights,
                                        double *result, bs_long *rc) {
    if (rc) *rc = RC_OK;
    if (!result) return;
    *result = 0.0;
    if (!points || n < 2) return;
    const bs_long step = n / 20 + 1;
    double sum = 0.0;
    for (bs_long k = 0; k < n - 1; k += step) {
        const double wa = weights ? weights[k] : 1.0, wb = weights ? weights[k + 1] : 1.0;
        for (int c = 0; c < 3; ++c) {
            const double d = points[3 * (k + 1) + c] / wb - points[3 * k + c] / wa;
            sum += d * d;
        }
    }
    *result = std::sqrt(sum);
}
