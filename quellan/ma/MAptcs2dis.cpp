// Squared distance of a point from a local cubic spline: to its projection.
#include "outside/hulvane/hv_vectors.h"
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_splines.h"

using namespace bs;

namespace {
// The trace string is the routine's name cut to nine characters on purpose:
// that is the name these MA routines have always traced under.
constexpr char kTraceName[] = "MAptcs2di";
} // namespace

bs_short MAptcs2dis(bs_long *rc, const double *point, const ma_polyline *spline, const double *tol,
                    double *d2) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!d2) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, kTraceName, FALSE);
    }
    bs_long local = MA_SUCCESS, span = 0;
    double projection[3], t = 0.0;
    if (!MAptcsproj(&local, point, spline, tol, projection, &t, &span)) {
        *rc = MA_FAILURE;
    } else {
        MA2pt2dis(&local, point, projection, d2);
    }
    return ma_exit(rc, kTraceName, *rc == MA_SUCCESS ? TRUE : FALSE);
}
