// Parameter of the point of a cubic span at a target: Newton's iteration on
// the squared distance f(t) = |C(t) - G|^2 with f'(t) = 2 (C(t) - G) . C'(t),
// accepted when the point found lies within tol of the target.
#include <cmath>

#include "outside/hulvane/hv_roots.h"
#include "outside/hulvane/hv_vectors.h"
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_cubic.h"

using namespace bs;

namespace {

constexpr double kNewtonTol = 1e-7;
constexpr bs_long kNewtonIterations = 30;

struct Target {
    const ma_cubic_segment *segment;
    const double *point;
};

bs_short csdfind_residual(void *user_data, double *t, double *f, double *df) {
    const Target *g = static_cast<const Target *>(user_data);
    bs_long local = MA_SUCCESS;
    double c[3], d[3];
    MAcsdeval(&local, g->segment, t, c);
    MAcs1derivative(&local, g->segment, t, d);
    MA2pt2dis(&local, c, g->point, f);
    *df = 2.0 *
          ((c[0] - g->point[0]) * d[0] + (c[1] - g->point[1]) * d[1] + (c[2] - g->point[2]) * d[2]);
    return TRUE;
}

} // namespace

bs_short MAcsdfind(bs_long *rc, const double *t_max, const ma_cubic_segment *segment,
                   const double *target, const double *tol, const double *t_start, double *t_out,
                   double *point_out) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!t_max || !segment || !target || !tol || !t_start || !t_out || !point_out ||
        !ma_finite3(target) || !ma_finite(*t_start) || !ma_finite(*t_max) || !(*tol >= 0.0)) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, "MAcsdfind", FALSE);
    }
    Target user{segment, target};
    const double newton_tol = kNewtonTol;
    const bs_long iterations = kNewtonIterations;
    double t = *t_start, d2 = 0.0;
    bs_long local = MA_SUCCESS;
    const double lim = (*tol) * (*tol);
    if (MAnewraphson(&local, t_start, &newton_tol, &iterations, &user, csdfind_residual, &t)) {
        if (!(t >= 0.0)) t = 0.0; // also a value that is not a number
        if (t > *t_max) t = *t_max;
        MAcsdeval(&local, segment, &t, point_out);
        MA2pt2dis(&local, point_out, target, &d2);
        *t_out = t;
        if (d2 > lim) *rc = MA_FAILURE;
    } else {
        MAcsdeval(&local, segment, t_start, point_out);
        MA2pt2dis(&local, point_out, target, &d2);
        *t_out = *t_start;
        if (d2 > lim) *rc = MA_FAILURE;
    }
    return ma_exit(rc, "MAcsdfind", *rc == MA_SUCCESS ? TRUE : FALSE);
}
