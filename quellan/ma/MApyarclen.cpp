// Arc length along a polyline up to a fraction of one of its segments.
#include <cmath>

#include "outside/hulvane/hv_vectors.h"
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_polylines.h"

using namespace bs;

namespace {
// The trace string is the routine's name cut to nine characters on purpose:
// that is the name these MA routines have always traced under.
constexpr char kTraceName[] = "MApyarcle";
} // namespace

bs_short MApyarclen(bs_long *rc, const ma_polyline *polyline, const double *fraction,
                    const bs_long *segment, double *length) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!polyline || !fraction || !segment || !length || !ma_finite(*fraction) ||
        (polyline->count > 0 && !polyline->points)) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, kTraceName, FALSE);
    }
    *length = 0.0;
    const bs_long k = *segment;
    if (k < 1 || k >= polyline->count) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, kTraceName, FALSE);
    }
    const double *p = polyline->points;
    double sum = 0.0, d = 0.0;
    for (bs_long j = 1; j < k; ++j) {
        if (!MA2ptdis(rc, p + 3 * (j - 1), p + 3 * j, &d)) {
            *rc = MA_FAILURE;
            return ma_exit(rc, kTraceName, FALSE);
        }
        sum += d;
    }
    const double f = *fraction;
    if (f != 0.0) {
        const double *a = p + 3 * (k - 1), *b = p + 3 * k;
        double q[3];
        if (f == 1.0)
            for (int c = 0; c < 3; ++c) q[c] = b[c];
        else
            for (int c = 0; c < 3; ++c) q[c] = a[c] + f * (b[c] - a[c]);
        if (!MA2ptdis(rc, a, q, &d)) {
            *rc = MA_FAILURE;
            return ma_exit(rc, kTraceName, FALSE);
        }
        sum += d;
    }
    *length = sum;
    return TRUE;
}
