// Line and full ellipse: the line and arc crossing on the ellipse's full arc.
#include "outside/hulvane/hv_ellipses.h"
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_intersections.h"

using namespace bs;

namespace {
// The trace string is the routine's name cut to nine characters on purpose:
// that is the name these MA routines have always traced under.
constexpr char kTraceName[] = "MAlnelise";
} // namespace

bs_short MAlnelisect(bs_long *rc, const ma_line *line, const ma_ellipse *ellipse, const double *tol,
                     double *points, double *params, bs_short *count) {
    if (!rc) return FALSE;
    if (!ellipse) {
        *rc = MA_OUT_OF_RANGE;
        if (count) *count = 0;
        return ma_exit(rc, kTraceName, FALSE);
    }
    ma_arc arc;
    MAeltoar(rc, ellipse, &arc);
    *rc = MA_SUCCESS;
    const bs_short result = MAlnarisect(rc, line, &arc, tol, points, params, count);
    return ma_exit(rc, kTraceName, result);
}
