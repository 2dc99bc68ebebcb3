/* Points, unit normals and parameters on B-spline surfaces (outside library
 * varsell), on top of the evaluator BSsfeval of vs_eval.h.
 *
 * Common rules: the unit normal is Su x Sv normalised; the evaluator's codes
 * pass unchanged; RC_INVALID for a null record or array; status words are
 * written only on failure.  No routine keeps state between calls. */
#ifndef VS_SFPOINTS_H
#define VS_SFPOINTS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Point and unit normal at (u, v).  Where the normal is not defined (|Su x
 * Sv| <= zero_tol |Su| |Sv|, or a derivative vanishes: a collapsed edge or
 * a cusp), it is taken at a point stepped 1e-6 of the ranges into the
 * surface: option 1 steps towards lower u and lower v, 2 towards higher u,
 * 3 towards higher v, any other value towards the middle of the ranges;
 * *stepped (may be null) is 1 then, else 0.  RC_ZERO_LENGTH when even the
 * stepped normal vanishes.  TRUE on success. */
VARSELL_API bs_short BSsfevaln(const bspline_surface *surface, double u, double v, bs_long option,
                               bs_short *stepped, double *point, double *normal, bs_long *rc);

/* Points and unit normals (as BSsfevaln with the middle option) on the grid
 * u[0 .. nu-1] x v[0 .. nv-1], u fastest: the point and normal of (u[i],
 * v[j]) at 3 (j nu + i).  RC_INVALID for nu or nv below 1.  TRUE. */
VARSELL_API bs_short BSsfarrevn(bs_long *rc, const bspline_surface *surface, bs_long nu,
                                const double *u, bs_long nv, const double *v, double *points,
                                double *normals);

/* Nearest point of the surface to *point: the closest of a sample grid
 * (5 x 5 samples per span pair) is refined by a bounded Gauss-Newton
 * iteration on (S - P) . Su = (S - P) . Sv = 0 that never accepts a farther
 * point, so the result is at least as near as every sample.  Outputs the
 * parameters, the foot point and its distance.  TRUE. */
VARSELL_API bs_short BSmdistptsf(bs_long *rc, const bspline_surface *surface, const double *point,
                                 double *u, double *v, double *foot, double *dist);

/* Parameters of a point taken to lie on the surface: those of the nearest
 * point (BSmdistptsf); *on = 1 when that point is within dist_tol.  TRUE. */
VARSELL_API bs_short BSprptonsf(bs_long *rc, const bspline_surface *surface, const double *point,
                                double *u, double *v, bs_short *on);

/* out[3k .. 3k+2] = poles[3k .. 3k+2] / weights[k], k < *count (out may be
 * poles).  FALSE with RC_WEIGHT_TOO_SMALL for a weight of magnitude at or
 * below zero_tol, RC_INVALID for null arrays or a negative count. */
VARSELL_API bs_short BSunwght_p(bs_long *rc, const double *poles, const double *weights,
                                const bs_long *count, double *out);

BS_EXTERN_C_END

#endif
