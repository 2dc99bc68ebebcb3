// Orientation of a closed polygon in the parameter plane by the sign of the
// trapezoid sum of (u[i+1] - u[i]) (v[i+1] + v[i]), twice the clockwise area.
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_boundary.h"

using namespace bs;

bs_short MAbbudirection(bs_long *rc, const bs_short *n, const double *points,
                        bs_short *orientation) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!n || *n < 0 || (*n > 0 && !points) || !orientation) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, "MAbbudirection", FALSE);
    }
    double sum = 0.0;
    for (int i = 0; i + 1 < *n; ++i)
        sum +=
            (points[2 * (i + 1)] - points[2 * i]) * (points[2 * (i + 1) + 1] + points[2 * i + 1]);
    *orientation = sum >= 0.0 ? 1 : -1;
    return TRUE;
}
