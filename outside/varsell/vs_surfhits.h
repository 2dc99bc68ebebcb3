/* Hits of lines and curves on B-spline surfaces, surface/surface
 * intersection points with one parameter held, and normal feet on one-span
 * patches (outside library varsell).
 *
 * Method shared by the hit searches: the surface is cut into its Bezier
 * patches (and a curve into its Bezier spans); a patch whose poles (the
 * patch lies in their hull, weights being positive) cannot reach the line
 * or the other object's pole box within dist_tol is dropped, the others are
 * halved by de Casteljau until they are small, and each small piece starts
 * a Newton iteration on the whole surface (and curve).  A converged point
 * within dist_tol is a hit; hits closer than dist_tol to one another are one
 * hit.  Rational records must have positive weights.
 *
 * Arrays handed out are owned memory (BSdbgalloc) that the caller frees
 * with BSdbgfree; they are null when the count is 0.  Status words are
 * written only on failure: RC_INVALID for a null or inconsistent record, a
 * null argument or non-finite input, RC_ZERO_LENGTH for a zero direction,
 * RC_NO_MEMORY when an output array cannot be had, RC_NO_SCRATCH for
 * refused work memory, the evaluator's codes otherwise.  No routine keeps
 * state between calls. */
#ifndef VS_SURFHITS_H
#define VS_SURFHITS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Every point where the whole line through point along direction (both
 * ways) meets the surface: *n hits ordered by their coordinate along the
 * direction, points (3 per hit), u and v parameters.  TRUE. */
VARSELL_API bs_short BSpj_pt_sf(const bspline_surface *surface, const double *point,
                                const double *direction, bs_long *n, double **points, double **u,
                                double **v, bs_long *rc);
/* The same for npts points along ndirs directions (ndirs is 1, one
 * direction for all, or npts): hits of every line one after the other
 * (point 0's first), each with its (u, v) pair.  While they fit the room
 * of the caller's arrays (room hits: local_points 3, local_uv 2 doubles per
 * hit) they are written there and *allocated is 0; otherwise *allocated is
 * 1 and every hit is in *points / *uv, allocated here.  word1, word2 and
 * option are accepted and have no effect.  TRUE. */
VARSELL_API bs_short BSpjmptssf(const bspline_surface *surface, bs_long npts,
                                const double *points_in, bs_long ndirs, const double *directions,
                                bs_long word1, bs_long word2, bs_short option, bs_long room,
                                double *local_points, double *local_uv, bs_short *allocated,
                                bs_long *n, double **points, double **uv, bs_long *rc);
/* Every point where the curve meets the surface: *n hits ordered by their
 * curve parameter, points (3 per hit), curve parameters, and the surface's
 * u and v parameters.  A piece of the curve lying on the surface gives the
 * hits the search meets along it.  TRUE. */
VARSELL_API bs_short BScv_sf_int(bs_long *rc, const bspline_curve *curve,
                                 const bspline_surface *surface, bs_long *n, double **points,
                                 double **params, double **u, double **v);
/* A point common to surface 1 at (*ua, *va) and surface 2 at (*ub, *vb)
 * with the parameter named by fixed (0 ua, 1 va, 2 ub, 3 vb) held at its
 * value: Newton on S1 - S2 = 0 in the three free parameters from the values
 * passed in, each kept in its range or, where the closed flag of its
 * direction is set, wrapped around it.  *found = 1 when the surfaces meet
 * there within dist_tol: point = S1 there and the four parameters updated;
 * otherwise *found = 0 and the parameters hold the last iterate.  tol1 and
 * tol2 (parameter tolerances of the surfaces) end the iteration when the
 * steps fall below them.  TRUE; RC_INVALID also for fixed outside 0 .. 3. */
VARSELL_API bs_short BScvsfiter(const bspline_surface *s1, const bspline_surface *s2, bs_long fixed,
                                bs_short s1_u_closed, bs_short s1_v_closed, bs_short s2_u_closed,
                                bs_short s2_v_closed, double tol1, double tol2, double *point,
                                double *ua, double *va, double *ub, double *vb, bs_short *found,
                                bs_long *rc);
/* Foot of the perpendicular from point to the patch (a surface of one span
 * each way, or any surface: the search stays in its parameter range),
 * Newton on (S - P) . Su = (S - P) . Sv = 0 with second derivatives from the
 * start start[0], start[1].  *found = 1 when both residuals, taken along
 * the unit tangents, are within dist_tol (or the point lies on the patch)
 * at a point of the range: *u, *v, foot and *dist (|foot - point|) written.
 * Otherwise *found = 0.  TRUE. */
VARSELL_API bs_short BSptnorpch(const double *point, const bspline_surface *patch,
                                const double *start, bs_long *found, double *dist, double *u,
                                double *v, double *foot, bs_long *rc);
/* Nearest points on the surface of *count points (BSmdistptsf each):
 * uv (2 per point), feet (3 per point) and distances.  tol and the option
 * words are accepted; the nearest points are found to working accuracy
 * whatever their values.  TRUE. */
VARSELL_API bs_short BSmdarrptsf(const bspline_surface *surface, const bs_long *count,
                                 const double *points, double tol, bs_short option1,
                                 bs_short option2, bs_short option3, bs_short option4, double *uv,
                                 double *feet, bs_short option5, double *distances, bs_long *rc);

/* Stand-ins for the patch intersection core and the exit of a surface
 * intersection from a parameter box.  Their working is not described, so
 * each records its call in the stand-in record of vs_testing.h (its argument
 * words in order, pointers as addresses and integers as values, and the
 * doubles behind the four pair pointers) and returns RC_UNSUPPORTED; it
 * reads nothing else and writes nothing but the status word.
 * BSpch_intop: words 1 - 10, four pointers to a (0.0, 1.0) pair, words
 * 11 - 23, seven option words, words 24 - 26.
 * BSxcvsfbxop: words 1 - 18, four pointers to a (0.0, 1.0) pair, words
 * 19 - 22, seven option words, words 23 - 30. */
VARSELL_API void BSpch_intop(void *w1, void *w2, void *w3, void *w4, void *w5, void *w6, void *w7,
                             void *w8, void *w9, void *w10, const double *pair1,
                             const double *pair2, const double *pair3, const double *pair4,
                             void *w11, void *w12, void *w13, void *w14, void *w15, void *w16,
                             void *w17, void *w18, void *w19, void *w20, void *w21, void *w22,
                             void *w23, bs_long option1, bs_long option2, bs_long option3,
                             bs_long option4, bs_long option5, bs_long option6, bs_long option7,
                             void *w24, void *w25, void *w26, bs_long *rc);
VARSELL_API void BSxcvsfbxop(void *w1, void *w2, void *w3, void *w4, void *w5, void *w6, void *w7,
                             void *w8, void *w9, void *w10, void *w11, void *w12, void *w13,
                             void *w14, void *w15, void *w16, void *w17, void *w18,
                             const double *pair1, const double *pair2, const double *pair3,
                             const double *pair4, void *w19, void *w20, void *w21, void *w22,
                             bs_long option1, bs_long option2, bs_long option3, bs_long option4,
                             bs_long option5, bs_long option6, bs_long option7, void *w23,
                             void *w24, void *w25, void *w26, void *w27, void *w28, void *w29,
                             void *w30, bs_long *rc);

BS_EXTERN_C_END

#endif
