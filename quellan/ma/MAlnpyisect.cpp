// First crossing of a line with a polyline, segment by segment.
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_polylines.h"

using namespace bs;

namespace {
// The trace string is the routine's name cut to nine characters on purpose:
// that is the name these MA routines have always traced under.
constexpr char kTraceName[] = "MAlnpyise";
} // namespace

bs_short MAlnpyisect(bs_long *rc, const ma_line *line, const ma_polyline *polyline,
                     const double *tol, double *point, double *line_param, double *segment_param,
                     bs_long *segment_number) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!line || !polyline || !tol || !point || !line_param || !segment_param || !segment_number ||
        (polyline->count > 0 && !polyline->points)) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, kTraceName, FALSE);
    }
    for (bs_long i = 0; i + 1 < polyline->count; ++i) {
        const ma_line seg = {polyline->points + 3 * i, polyline->points + 3 * (i + 1)};
        if (MAlnlsisect(rc, line, &seg, tol, point, line_param, segment_param)) {
            *segment_number = i + 1;
            return ma_exit(rc, kTraceName, TRUE);
        }
    }
    *rc = MA_FAILURE;
    return ma_exit(rc, kTraceName, FALSE);
}
