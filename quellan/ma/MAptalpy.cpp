// Point at a signed distance along a polyline from the projection of a given
// point: the foot's arc length plus the distance, mapped back to a position
// (clamped to the polyline's ends).
#include "outside/hulvane/hv_lines.h"
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_polylines.h"

using namespace bs;

bs_short MAptalpy(bs_long *rc, const ma_polyline *polyline, const double *point,
                  const bs_short *direction, const double *distance, double *point_out) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!polyline || !point || !direction || !distance || !point_out ||
        (polyline->count > 0 && !polyline->points) || !ma_finite3(point) || !ma_finite(*distance)) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, "MAptalpy", FALSE);
    }
    double foot[3], fraction = 0.0, s = 0.0;
    bs_long segment = 0, local = MA_SUCCESS;
    if (!MAptpyproj(&local, point, polyline, foot, &fraction, &segment)) {
        *rc = MA_PROJECTION_FAILED;
        return ma_exit(rc, "MAptalpy", FALSE);
    }
    local = MA_SUCCESS;
    if (!MApyarclen(&local, polyline, &fraction, &segment, &s)) {
        *rc = MA_FAILURE;
        return ma_exit(rc, "MAptalpy", FALSE);
    }
    s += *direction * *distance;
    local = MA_SUCCESS;
    if (!MApyparatlen(&local, polyline, &s, &fraction, &segment) && local != MA_OUT_OF_RANGE) {
        *rc = MA_FAILURE;
        return ma_exit(rc, "MAptalpy", FALSE);
    }
    const ma_line seg = {polyline->points + 3 * (segment - 1), polyline->points + 3 * segment};
    MAptattparm(&local, &fraction, &seg, point_out);
    return ma_exit(rc, "MAptalpy", ma_ok(*rc) ? TRUE : FALSE);
}
