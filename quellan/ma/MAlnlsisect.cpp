// Crossing of a line and a segment: their closest points (segment parameter
// clamped) accepted when they are at most tol apart.
#include "outside/hulvane/hv_lines.h"
#include "outside/hulvane/hv_vectors.h"
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_polylines.h"

using namespace bs;

namespace {
// The trace string is the routine's name cut to nine characters on purpose:
// that is the name these MA routines have always traced under.
constexpr char kTraceName[] = "MAlnlsise";
} // namespace

bs_short MAlnlsisect(bs_long *rc, const ma_line *line, const ma_line *segment, const double *tol,
                     double *point, double *line_param, double *segment_param) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!ma_line_valid(line) || !ma_line_valid(segment) || !tol || !point || !line_param ||
        !segment_param || !ma_finite(*tol)) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, kTraceName, FALSE);
    }
    double on_segment[3];
    bs_short result = MAlnlsproj(rc, line, segment, point, on_segment, line_param, segment_param);
    if (result) {
        bs_long local = MA_SUCCESS;
        double d2 = 0.0;
        MA2pt2dis(&local, point, on_segment, &d2);
        if (d2 > (*tol) * (*tol)) {
            *rc = MA_FAILURE;
            result = FALSE;
        }
    }
    return ma_exit(rc, kTraceName, result);
}
