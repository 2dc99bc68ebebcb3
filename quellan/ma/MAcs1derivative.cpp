// First derivative of a cubic span: t (3 a t + 2 b) + c per coordinate.
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_cubic.h"

bs_short MAcs1derivative(bs_long *rc, const ma_cubic_segment *segment, const double *t,
                         double *derivative) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!segment || !t || !derivative) {
        *rc = MA_OUT_OF_RANGE;
        return FALSE;
    }
    const double s = *t;
    for (int k = 0; k < 3; ++k) {
        const double *c = segment->coef[k];
        derivative[k] = s * (3.0 * c[0] * s + 2.0 * c[1]) + c[2];
    }
    return TRUE;
}
