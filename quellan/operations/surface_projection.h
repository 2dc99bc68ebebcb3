/* Projections of points onto B-spline surfaces, line hits on surfaces and
 * normal feet from points. */
#ifndef QUELLAN_SURFACE_PROJECTION_H
#define QUELLAN_SURFACE_PROJECTION_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Hits of the line from point along direction (made unit in place) that lie
 * in front of the point or within dist_tol behind it: *count points and
 * (u, v) parameters in owned arrays (null when none). */
QUELLAN_API void BSpj_pt_sf1(const bspline_surface *surface, const double *point, double *direction,
                             bs_long *count, double **hits, double **params1, double **params2,
                             bs_long *rc);
/* The hit of the line through point along direction lowest along the
 * direction: *found 1 with the point, its (u, v) and its distance. */
QUELLAN_API void BSln_pchint(const bspline_surface *surface, const double *point,
                             const double *direction, bs_long w1, bs_long w2, bs_long *found,
                             double *hit, double *u, double *v, double *distance, bs_long *rc);
/* Nearest surface points of *count points: (u, v) pairs, feet and
 * distances, within twice chord_height_tol. */
QUELLAN_API void BSprptsosf(const bspline_surface *surface, const bs_long *count,
                            const double *points, double *uv, double *feet, double *distances,
                            bs_long *rc);
/* Foot of the normal from point on a one-span patch (*found 1 with u, v,
 * foot and distance). */
QUELLAN_API bs_short BSptperppch(bs_long *rc, bspline_surface *patch, const double *point,
                                 bs_long *found, double *u, double *v, double *foot,
                                 double *distance);
/* The nearest normal foot from point on a whole surface, spans visited by
 * the distance of their pole boxes. */
QUELLAN_API bs_short BSptperpsf(bs_long *rc, bspline_surface *surface, const double *point,
                                bs_long *found, double *u, double *v, double *foot,
                                double *distance);
/* Squared distances from point to the pole boxes of the span pairs (u-list
 * j, v-list i) at distances[i nu + j]; the lists hold span-start knot
 * indices. */
QUELLAN_API void BSsfspndst(bspline_surface *surface, const double *point, bs_long nu, bs_long nv,
                            const bs_long *u_spans, const bs_long *v_spans, double *distances,
                            bs_long *rc);

/* Patch intersection: the 26 words go to the varsell core BSpch_intop
 * unchanged, with four pointers to the pair (0.0, 1.0) after word 10 and
 * seven option words 0 after word 23; the code is the callee's (its
 * stand-in records the call and returns RC_UNSUPPORTED). */
QUELLAN_API void BSpch_int(void *w1, void *w2, void *w3, void *w4, void *w5, void *w6, void *w7,
                           void *w8, void *w9, void *w10, void *w11, void *w12, void *w13,
                           void *w14, void *w15, void *w16, void *w17, void *w18, void *w19,
                           void *w20, void *w21, void *w22, void *w23, void *w24, void *w25,
                           void *w26, bs_long *rc);

BS_EXTERN_C_END

#endif
