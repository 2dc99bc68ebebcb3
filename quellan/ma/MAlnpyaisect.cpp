// Every crossing of a line with the segments of a polyline, segment by
// segment in order.
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_polylines.h"

using namespace bs;

namespace {
// The trace string is the routine's name cut to nine characters on purpose:
// that is the name these MA routines have always traced under.
constexpr char kTraceName[] = "MAlnpyais";
} // namespace

bs_short MAlnpyaisect(bs_long *rc, const ma_line *line, const ma_polyline *polyline,
                      const double *tol, double *points, double *line_params,
                      double *segment_params, bs_long *segment_numbers, bs_long *count) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!line || !polyline || !tol || !points || !line_params || !segment_params ||
        !segment_numbers || !count || (polyline->count > 0 && !polyline->points)) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, kTraceName, FALSE);
    }
    *count = 0;
    for (bs_long i = 0; i + 1 < polyline->count; ++i) {
        const ma_line seg = {polyline->points + 3 * i, polyline->points + 3 * (i + 1)};
        bs_long local = MA_SUCCESS;
        const bs_long c = *count;
        if (MAlnlsisect(&local, line, &seg, tol, points + 3 * c, line_params + c,
                        segment_params + c)) {
            segment_numbers[c] = i + 1;
            ++*count;
        } else {
            *rc = MA_NOT_REACHED;
        }
    }
    if (*count == 0) *rc = MA_FAILURE;
    return ma_exit(rc, kTraceName, ma_ok(*rc) ? TRUE : FALSE);
}
