// Position at a given arc length along a polyline, by walking its segments
// with the running length.
#include "outside/hulvane/hv_vectors.h"
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_polylines.h"

using namespace bs;

namespace {
// The trace string is the routine's name cut to nine characters on purpose:
// that is the name these MA routines have always traced under.
constexpr char kTraceName[] = "MApyparat";
} // namespace

bs_short MApyparatlen(bs_long *rc, const ma_polyline *polyline, const double *length,
                      double *fraction, bs_long *segment) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!polyline || !length || !fraction || !segment || !ma_finite(*length) ||
        (polyline->count > 0 && !polyline->points)) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, kTraceName, FALSE);
    }
    if (polyline->count < 2) { // no segment to lie on
        *segment = 0;
        *fraction = 0.0;
        *rc = MA_COLLINEAR;
        return ma_exit(rc, kTraceName, FALSE);
    }
    const double s = *length;
    if (s < 0.0) {
        *segment = 1;
        *fraction = 0.0;
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, kTraceName, FALSE);
    }
    const double *p = polyline->points;
    double S = 0.0;
    for (bs_long k = 1; k < polyline->count; ++k) {
        double len = 0.0;
        if (!MA2ptdis(rc, p + 3 * (k - 1), p + 3 * k, &len)) {
            *rc = MA_FAILURE;
            return ma_exit(rc, kTraceName, FALSE);
        }
        if (s <= S + len) {
            *segment = k;
            *fraction = len > 0.0 ? (s - S) / len : 0.0;
            return TRUE;
        }
        S += len;
    }
    *segment = polyline->count - 1;
    *fraction = 1.0;
    *rc = MA_OUT_OF_RANGE;
    return ma_exit(rc, kTraceName, FALSE);
}
