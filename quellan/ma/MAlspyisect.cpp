// First crossing of a segment with a polyline: segment-segment intersections
// in order; a one-point polyline is met where it lies on the segment.
#include "outside/hulvane/hv_lines.h"
#include "outside/hulvane/hv_vectors.h"
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_polylines.h"

using namespace bs;

namespace {
// The trace string is the routine's name cut to nine characters on purpose:
// that is the name these MA routines have always traced under.
constexpr char kTraceName[] = "MAlspyise";
} // namespace

bs_short MAlspyisect(bs_long *rc, const ma_line *segment, const ma_polyline *polyline,
                     const double *tol, double *point, double *segment_param,
                     double *polyline_segment_param, bs_long *segment_number) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!ma_line_valid(segment) || !polyline || !tol || !point || !segment_param ||
        !polyline_segment_param || !segment_number || (polyline->count > 0 && !polyline->points) ||
        !ma_finite(*tol)) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, kTraceName, FALSE);
    }
    if (polyline->count == 1) {
        double foot[3];
        if (MAptlsproj(rc, polyline->points, segment, foot, segment_param)) {
            bs_long local = MA_SUCCESS;
            double d2 = 0.0;
            MA2pt2dis(&local, foot, polyline->points, &d2);
            if (d2 <= (*tol) * (*tol)) { // the point must lie on the segment
                for (int k = 0; k < 3; ++k) point[k] = foot[k];
                *segment_number = 0;
                *polyline_segment_param = 0.0;
                return ma_exit(rc, kTraceName, TRUE);
            }
        }
    }
    for (bs_long i = 0; i + 1 < polyline->count; ++i) {
        const ma_line seg = {polyline->points + 3 * i, polyline->points + 3 * (i + 1)};
        if (MA2lsisect(rc, segment, &seg, tol, point, segment_param, polyline_segment_param)) {
            *segment_number = i + 1;
            return ma_exit(rc, kTraceName, TRUE);
        }
    }
    *rc = MA_FAILURE;
    return ma_exit(rc, kTraceName, FALSE);
}
