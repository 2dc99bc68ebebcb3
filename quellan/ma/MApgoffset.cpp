// Offset of a closed polygon: the polyline offset, then the first and the
// last offset edges joined at their intersection, which becomes the first
// and the last point.
#include "outside/hulvane/hv_lines.h"
#include "outside/hulvane/hv_vectors.h"
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_polylines.h"

using namespace bs;

namespace {
// The trace string is the routine's name cut to nine characters on purpose:
// that is the name these MA routines have always traced under.
constexpr char kTraceName[] = "MApgoffse";
} // namespace

namespace {

constexpr double kCloseTol = 1e-6;

double d2_of(const double *p, const double *q) {
    bs_long local = MA_SUCCESS;
    double d2 = 0.0;
    MA2pt2dis(&local, p, q, &d2);
    return d2;
}

} // namespace

bs_short MApgoffset(bs_long *rc, const ma_polyline *polygon, const double *distance,
                    const double *normal, ma_polyline *out_polygon) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!MApyoffset(rc, polygon, distance, normal, out_polygon))
        return ma_exit(rc, kTraceName, FALSE);
    const bs_long N = polygon->count;
    double *out = out_polygon->points;
    // Every point must have been written before the ends are joined.
    if (out_polygon->count != N) {
        *rc = MA_NOT_REACHED;
        return ma_exit(rc, kTraceName, FALSE);
    }
    bs_long f = 1;
    while (f < N - 1 && d2_of(out, out + 3 * f) == 0.0) ++f;
    if (f >= N - 2) {
        *rc = MA_NOT_REACHED;
        return ma_exit(rc, kTraceName, FALSE);
    }
    bs_long l = N - 2;
    while (l > f && d2_of(out + 3 * (N - 1), out + 3 * l) == 0.0) --l;
    if (l <= f) {
        *rc = MA_NOT_REACHED;
        return ma_exit(rc, kTraceName, FALSE);
    }
    double f0[3], f1[3], l0[3], l1[3];
    for (int k = 0; k < 3; ++k) {
        f0[k] = out[k];
        f1[k] = out[3 * f + k];
        l0[k] = out[3 * (N - 1) + k];
        l1[k] = out[3 * l + k];
    }
    const ma_line first = {f0, f1}, last = {l0, l1};
    double corner[3], t1 = 0.0, t2 = 0.0;
    bs_long local = MA_SUCCESS;
    MA2lnisect(&local, &first, &last, &kCloseTol, corner, &t1, &t2);
    if (local == MA_SUCCESS) {
        for (int k = 0; k < 3; ++k) out[k] = out[3 * (N - 1) + k] = corner[k];
        out_polygon->count = N;
    } else if (local == MA_COINCIDENT) {
        for (int k = 0; k < 3; ++k) out[3 * (N - 1) + k] = out[k];
    } else {
        *rc = MA_NO_SOLUTION;
    }
    return ma_exit(rc, kTraceName, *rc == MA_SUCCESS ? TRUE : FALSE);
}
