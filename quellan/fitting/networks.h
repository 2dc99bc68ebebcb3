/* Surfaces through networks of curves: tangent continuity of a family of
 * compatible curves at shared multiple knots, cross curves of one network
 * cell by blending, and the network surface by blended strips. */
#ifndef QUELLAN_FITTING_NETWORKS_H
#define QUELLAN_FITTING_NETWORKS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Makes curves[1 .. num_curves-2] (compatible with curves[0]) tangent-
 * continuous at the multiple knots that curves[0] and curves[num_curves-1]
 * share: each joint pole moves onto the chord of its neighbours at the
 * ratio of its distances to them (Cartesian positions; weights kept).
 * RC_INVALID for num_curves <= 2, a null or inconsistent curve, or a curve
 * not compatible with curves[0]. */
QUELLAN_API void BStnmktncsp(bs_long num_curves, bspline_curve **curves, bs_long *rc);

/* Cross curves of the cell bounded by u pieces A, B (compatible) and v
 * pieces C (from the start of A to the start of B) and D (end of A to end
 * of B): out[0] = C, out[nA-1] = D and out[i] the blend surface between A
 * and B at A's node i corrected by the deviations of C and D expressed in
 * local frames, blended linearly (option 1) or cubically (any other).
 * out holds nA records with room for C's poles (weights when C is
 * rational) and knots.  flag nonzero applies BStnmktncsp afterwards.
 * RC_INVALID for incompatible pieces, RC_ZERO_LENGTH when a frame cannot
 * be formed. */
QUELLAN_API void BSchtbldcvs(const bspline_curve *A, const bspline_curve *B, const bspline_curve *C,
                             const bspline_curve *D, bs_long option, bs_short flag,
                             bspline_curve **out, bs_long *rc);

/* Surface through a network of nu >= 2 u-curves and nv >= 2 v-curves
 * (each u-curve runs from V[0] to V[nv-1], each v-curve from U[0] to
 * U[nu-1]) by blending the cells (BSchtbldcvs, option as there) and
 * skinning the joined cross sections; the result's u direction runs along
 * the u-curves, whose poles it carries in its rows.  flag nonzero: each
 * family is compatible and crosses at common parameters; flag 0: the
 * network is first made compatible.  Crossings are made knots of
 * multiplicity order - 1 on copies of the curves (exact knot insertion),
 * so the surface contains every curve of the network: the u-curves as its
 * pole rows, the v-curves as its pole columns (iso-lines at the crossing
 * parameters).  *out (BSfreesf) is set once the final surface exists and
 * stays there after a later failure. */
QUELLAN_API void BSchtbldsf(bs_long nu, bspline_curve **u_curves, bs_long nv,
                            bspline_curve **v_curves, bs_long option, bs_short flag,
                            bspline_surface **out, bs_long *rc);

/* Boundary pieces of the patch grid of a network of nu >= 2 u-curves and
 * nv >= 2 v-curves (each u-curve from V[0] to V[nv-1], each v-curve from
 * U[0] to U[nu-1]): out_u[nu k + i] is the piece of U[i] between V[k] and
 * V[k+1], out_v[nv k + j] the piece of V[j] between U[k] and U[k+1], each
 * column a compatible set on the common parameters from the control-polygon
 * lengths (order-3 columns get a midpoint knot in each single span between
 * double knots); pieces of an outer curve collapsed to a point are point
 * curves.  The caller's slots (null on entry) receive new curves that it
 * frees with BSfreecv, also after a failure.  RC_INVALID when a pair of
 * curves has no single crossing within chord_height_tol, the crossings are
 * out of order, or the counts or curves are bad. */
QUELLAN_API void BSnetarrcvs(bs_long nu, bspline_curve **u_curves, bs_long nv,
                             bspline_curve **v_curves, bspline_curve **out_u, bspline_curve **out_v,
                             bs_long *rc);

/* Surface through a network of nu >= 2 u-curves and nv >= 2 v-curves
 * (oriented as for BSnetarrcvs) patch by patch: the arrangement's pieces
 * of each cell give its Coons patch (gostrin BSsfb4cvtan), and the
 * (nv - 1) x (nu - 1) patches are joined into *out (BSfreesf), whose u
 * direction runs along the u-curves.  u_tangents[0] and u_tangents[1] (may
 * be null) are support surfaces the result is made tangent to along the
 * first and the last u-curve, v_tangents likewise for the v-curves.  Every
 * piece and patch is released here.  RC_INVALID for bad counts or null
 * arrays, RC_NO_MEMORY / RC_NO_SCRATCH for refused memory, the codes of the
 * arrangement, the patches and the join unchanged; *out is null on
 * failure. */
QUELLAN_API void BSsfnetcvtn(bs_long nu, bspline_curve **u_curves, bs_long nv,
                             bspline_curve **v_curves, const bspline_surface *const *u_tangents,
                             const bspline_surface *const *v_tangents, bspline_surface **out,
                             bs_long *rc);

/* Surface from cross-section and trace curves: calls gostrin BSmove_crs
 * with arg1 .. arg4, the option shorts 0 and 1, a cleared 72-byte option
 * area, four null optional inputs and arg5; the five arguments are passed
 * through unread.  The code of BSmove_crs is returned (the stand-in of
 * this build records the call and returns RC_UNSUPPORTED). */
QUELLAN_API void BSsflof34cv(void *arg1, void *arg2, void *arg3, void *arg4, void *arg5,
                             bs_long *rc);

BS_EXTERN_C_END

#endif
