// Line along the tangent of a local cubic spline at the projection of a
// point, drawn from the point itself.
#include "outside/hulvane/hv_vectors.h"
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_splines.h"

using namespace bs;

bs_short MAltfrcs(bs_long *rc, const ma_polyline *spline, const double *point, ma_line *line) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!point || !line || !line->p0 || !line->p1) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, "MAltfrcs", FALSE);
    }
    double tangent[3];
    if (MAuvctncs(rc, spline, point, tangent)) {
        bs_long local = MA_SUCCESS;
        const double p[3] = {point[0], point[1], point[2]};
        MAaddvc(&local, p, tangent, line->p1);
        for (int k = 0; k < 3; ++k) line->p0[k] = p[k];
    }
    return ma_exit(rc, "MAltfrcs", *rc == MA_SUCCESS ? TRUE : FALSE);
}
