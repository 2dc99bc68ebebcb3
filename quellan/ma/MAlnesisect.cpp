// Line and filled ellipse: the crossings with the ellipse curve, or else the
// crossing with the ellipse's plane when it lies inside the ellipse.
#include "outside/hulvane/hv_lines.h"
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_intersections.h"
#include "quellan/ma/ma_pointtests.h"

using namespace bs;

namespace {
// The trace string is the routine's name cut to nine characters on purpose:
// that is the name these MA routines have always traced under.
constexpr char kTraceName[] = "MAlnesise";
} // namespace

bs_short MAlnesisect(bs_long *rc, const ma_line *line, const ma_ellipse *ellipse, const double *tol,
                     double *points, double *params, bs_short *count, bs_short *rim) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!ma_line_valid(line) || !ma_ellipse_valid(ellipse) || !tol || !(*tol >= 0.0) ||
        !ma_finite(*tol) || !points || !params || !count || !rim) {
        *rc = MA_OUT_OF_RANGE;
        if (count) *count = 0;
        return ma_exit(rc, kTraceName, FALSE);
    }
    *rim = 0;
    *count = 0;
    bs_long local = MA_SUCCESS;
    if (MAlnelisect(&local, line, ellipse, tol, points, params, count)) {
        *rim = 1;
        if (*count > 1) *rc = MA_COINCIDENT;
    } else {
        *count = 0;
        double origin[3] = {ellipse->origin[0], ellipse->origin[1], ellipse->origin[2]};
        double normal[3];
        MAvcnrel(&local, ellipse, normal);
        const ma_plane plane = {origin, normal};
        double x[3], t = 0.0;
        if (!MAlnplisect(&local, line, &plane, tol, x, &t)) {
            *rc = MA_FAILURE;
        } else if (!MAptinel(&local, x, ellipse, tol, rim)) {
            *rc = MA_FAILURE;
        } else {
            for (int k = 0; k < 3; ++k) points[k] = x[k];
            params[0] = t;
            *count = 1;
        }
    }
    const bs_short result = (*rc == MA_SUCCESS || *rc == MA_COINCIDENT) ? TRUE : FALSE;
    return ma_exit(rc, kTraceName, result);
}
