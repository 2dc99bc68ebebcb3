// Value of a cubic span by Horner's rule per coordinate.
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_cubic.h"

bs_short MAcsdeval(bs_long *rc, const ma_cubic_segment *segment, const double *t, double *point) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!segment || !t || !point) {
        *rc = MA_OUT_OF_RANGE;
        return FALSE;
    }
    const double s = *t;
    for (int k = 0; k < 3; ++k) {
        const double *c = segment->coef[k];
        point[k] = ((c[0] * s + c[1]) * s + c[2]) * s + c[3];
    }
    return TRUE;
}
