// Polyline of an ellipse: its full arc sampled by hulvane.
#include "outside/hulvane/hv_ellipses.h"
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_polylines.h"

using namespace bs;

bs_short MApyfrel(bs_long *rc, const ma_ellipse *ellipse, const void *sampling,
                  ma_polyline *out_polyline) {
    if (!rc) return FALSE;
    if (!ellipse || !out_polyline) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, "MApyfrel", FALSE);
    }
    ma_arc arc;
    MAeltoar(rc, ellipse, &arc);
    *rc = MA_SUCCESS;
    // The code set by MAeltoar is overwritten by now, so the outcome reported is that of MApyfrar
    // alone; sampling is handed to it unexamined, null included.
    const bs_short result = MApyfrar(rc, &arc, sampling, out_polyline);
    return ma_exit(rc, "MApyfrel", result);
}
