// Squared distance of a point from an arc: the nearest of the feet of the
// normals from the point to the arc.
#include "outside/hulvane/hv_feet.h"
#include "outside/hulvane/hv_vectors.h"
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_pointtests.h"

using namespace bs;

namespace {
// The trace string is the routine's name cut to nine characters on purpose:
// that is the name these MA routines have always traced under.
constexpr char kTraceName[] = "MAptar2di";
} // namespace

bs_short MAptar2dis(bs_long *rc, const double *point, const ma_arc *arc, double *d2) {
    if (!rc) return FALSE;
    if (!point || !ma_finite3(point) || !ma_arc_valid(arc) || !d2) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, kTraceName, FALSE);
    }
    bs_short n = 0;
    double feet[12];
    bs_short result = MAptarproj(rc, point, arc, &n, feet);
    if (n == 0) {
        // No foot lies on the arc: no distance, so no success either.
        *rc = MA_FAILURE;
        result = FALSE;
    } else {
        *rc = MA_SUCCESS;
        result = TRUE;
        const int count = n < 0 ? 1 : n;
        bs_long local = MA_SUCCESS;
        MA2pt2dis(&local, point, feet, d2);
        for (int i = 1; i < count; ++i) {
            double d = 0.0;
            MA2pt2dis(&local, point, feet + 3 * i, &d);
            if (d <= *d2) *d2 = d;
        }
    }
    return ma_exit(rc, kTraceName, result);
}
