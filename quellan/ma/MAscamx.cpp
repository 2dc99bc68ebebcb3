// Scaling of a 4 x 4 frame: rows of the rotation part times scale[0..2],
// translation and last row kept, homogeneous entry scale[3].
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_numeric.h"

bs_short MAscamx(bs_long *rc, const double *M, const double *scale, double *out) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!M || !scale || !out) {
        *rc = MA_OUT_OF_RANGE;
        return FALSE;
    }
    double t[16];
    for (int i = 0; i < 16; ++i) t[i] = M[i];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) t[i * 4 + j] *= scale[i];
    t[15] = scale[3];
    for (int i = 0; i < 16; ++i) out[i] = t[i];
    return TRUE;
}
