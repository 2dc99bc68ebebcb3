// Squared distance of a point from an ellipse: the nearest of the feet of the
// normals from the point to the full ellipse.
#include "outside/hulvane/hv_feet.h"
#include "outside/hulvane/hv_vectors.h"
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_pointtests.h"

using namespace bs;

namespace {
// The trace string is the routine's name cut to nine characters on purpose:
// that is the name these MA routines have always traced under.
constexpr char kTraceName[] = "MAptel2di";
} // namespace

bs_short MAptel2dis(bs_long *rc, const double *point, const ma_ellipse *ellipse, double *d2) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!point || !ma_finite3(point) || !ma_ellipse_valid(ellipse) || !d2) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, kTraceName, FALSE);
    }
    *d2 = 0.0;
    bs_short n = 0;
    double feet[12];
    bs_short result = MAptelproj(rc, point, ellipse, &n, feet);
    if (!result && *rc == MA_DEGENERATE) {
        *rc = MA_SUCCESS;
        n = 1;
        result = TRUE;
    }
    if (result) {
        bs_long local = MA_SUCCESS;
        MA2pt2dis(&local, point, feet, d2);
        for (int i = 1; i < n; ++i) {
            double d = 0.0;
            MA2pt2dis(&local, point, feet + 3 * i, &d);
            if (d <= *d2) *d2 = d;
        }
    }
    return ma_exit(rc, kTraceName, result);
}
