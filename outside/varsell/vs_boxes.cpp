// Boxes by a componentwise min/max scan; squared box distance from the
// per-axis excess.
#include "outside/varsell/vs_boxes.h"

#include <cmath>

extern "C" {

// The extremes are updated in place, so a failure at a later point leaves min and max covering
// only part of the set.
bs_short BSbx2(bs_long *rc, const bs_long *count, const double *points, const double *weights,
               double *min, double *max) {
    if (!count || *count < 1 || !points || !min || !max) {
        *rc = RC_INVALID;
        return FALSE;
    }
    for (bs_long i = 0; i < *count; ++i) {
        double w = 1.0;
        if (weights) {
            w = weights[i];
            if (w == 0.0) {
                *rc = RC_WEIGHT_TOO_SMALL;
                return FALSE;
            }
        }
        for (int c = 0; c < 3; ++c) {
            const double x = points[3 * i + c] / w;
            // Without this test a NaN would fail both comparisons and slip through unnoticed. It
            // also catches a division by a tiny weight that overflows.
            if (!std::isfinite(x)) {
                *rc = RC_INVALID;
                return FALSE;
            }
            // The first point seeds both corners, so their incoming values do not matter.
            if (i == 0 || x < min[c]) min[c] = x;
            if (i == 0 || x > max[c]) max[c] = x;
        }
    }
    return TRUE;
}

bs_short BSbx3(bs_long *rc, const double *point, const double *min, const double *max,
               double *dist_sq) {
    if (!point || !min || !max || !dist_sq) {
        *rc = RC_INVALID;
        return FALSE;
    }
    double s = 0.0;
    for (int c = 0; c < 3; ++c) {
        // At most one side is exceeded per axis. For the box from 0 to 1 on each axis, the point
        // (3, -1, 0.5) gives 2, 1 and 0, hence 5.
        const double e = point[c] < min[c]   ? min[c] - point[c]
                         : point[c] > max[c] ? point[c] - max[c]
                                             : 0.0;
        s += e * e;
    }
    *dist_sq = s;
    return TRUE;
}

} // extern "C"
