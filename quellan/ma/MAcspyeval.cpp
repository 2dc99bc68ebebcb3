// Sampling of a cubic span at equal parameter steps, the step added up.
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_cubic.h"

using namespace bs;

namespace {
// The trace string is the routine's name cut to nine characters on purpose:
// that is the name these MA routines have always traced under.
constexpr char kTraceName[] = "MAcspyeva";
} // namespace

bs_short MAcspyeval(bs_long *rc, const ma_cubic_segment *segment, const double *t0,
                    const double *t1, ma_polyline *polyline, const bs_long *count) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!segment || !t0 || !t1 || !polyline || !polyline->points || !count || *count < 1 ||
        !ma_finite(*t0) || !ma_finite(*t1)) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, kTraceName, FALSE);
    }
    const bs_long n = *count;
    // one point: no step to divide by
    const double step = (n > 1) ? (*t1 - *t0) / (n - 1) : 0.0;
    double t = *t0;
    for (bs_long i = 0; i < n; ++i) {
        bs_long local = MA_SUCCESS;
        MAcsdeval(&local, segment, &t, polyline->points + 3 * i);
        t += step;
    }
    polyline->count = n;
    return TRUE;
}
