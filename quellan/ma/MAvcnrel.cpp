// Normal of an ellipse: the local z axis, column 2 of its frame.
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_pointtests.h"

using namespace bs;

bs_short MAvcnrel(bs_long *rc, const ma_ellipse *ellipse, double *normal) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!ellipse || !normal) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, "MAvcnrel", FALSE);
    }
    normal[0] = ellipse->frame[2];
    normal[1] = ellipse->frame[6];
    normal[2] = ellipse->frame[10];
    return TRUE;
}
