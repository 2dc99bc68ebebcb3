/* Non-rational re-approximation of B-spline surfaces within order limits,
 * and least-squares surfaces through chord-height sample grids. */
#ifndef QUELLAN_FITTING_SURFACE_REFIT_H
#define QUELLAN_FITTING_SURFACE_REFIT_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Non-rational surface with orders at most the maxima (enforced for
 * keep_orders nonzero) in dst, whose poles and knots are allocated here
 * (BSdbgalloc) and whose weights and boundaries are cleared: a non-rational
 * src that needs no change is copied, equal weights (within zero_tol) are
 * divided out, any other surface is approximated within chord_height_tol
 * and made tangent-continuous at its Bezier joints where src has no cusp:
 * when a maximum order exceeds 3 the fit takes half of the tolerance (an
 * eighth of that on a refit) and the joint repair the rest, so the result
 * is C1 there (the knot copy removed) and still within chord_height_tol.
 * dst is written only from the copy-out step on. */
QUELLAN_API void BSftnrsftsf(const bspline_surface *src, bs_short max_u_order, bs_short max_v_order,
                             bs_short keep_orders, bspline_surface *dst, bs_long *rc);
/* As BSftnrsftsf into a new record *out (BSfreesf), zeroed before use; the
 * maxima of a non-rational src are first narrowed to its own orders. */
QUELLAN_API void BSrsftnrsf(const bspline_surface *src, bs_short u_order, bs_short v_order,
                            bs_short keep_orders, bspline_surface **out, bs_long *rc);

/* Non-rational surface of orders u_order, v_order (2 .. 16) fitted to a
 * grid of n_u x n_v points of surface (u fastest) at the given parameters,
 * or, when n_u = n_v = 0, to the chord-height grid of BSchtptstsf, into
 * dst, whose poles and knots are allocated here (BSdbgalloc; free the
 * record's arrays with BSfreesf semantics).  A direction that keeps its
 * order (non-rational surface) keeps its knots and is fitted through
 * iso-curve poles; a surface keeping both is copied.  surface is first
 * brought to clamped end knots in place.  chord_height_tol is tripled for
 * the callees and restored.  RC_INVALID for bad orders, counts (one of
 * n_u, n_v zero) or records. */
QUELLAN_API void BSchtfittsf(bspline_surface *surface, bs_short u_order, bs_short v_order,
                             bs_long n_u, double *u_params, bs_long n_v, double *v_params,
                             double *points, bspline_surface *dst, bs_long *rc);
/* Chord-height sample grid of the surface (the outside sampler with the
 * seven option words and the double option): *n_u, *n_v and three arrays
 * (BSdbgalloc, freed by the caller). */
QUELLAN_API void BSchtptstso(const bspline_surface *surface, bs_long opt1, bs_long opt2,
                             bs_long opt3, bs_long opt4, bs_long opt5, bs_long opt6, bs_long opt7,
                             double dopt, bs_long *n_u, double **u_params, bs_long *n_v,
                             double **v_params, double **points, bs_long *rc);
/* BSchtptstso with the default options (0, 0, 1, 0, 0, 0, 0) and 0.0. */
QUELLAN_API void BSchtptstsf(const bspline_surface *surface, bs_long *n_u, double **u_params,
                             bs_long *n_v, double **v_params, double **points, bs_long *rc);

/* Piecewise refit: the surface is cut at num_cuts (1 .. 1001) rising
 * parameters strictly inside its range in u (direction 0) or v (1); piece
 * k spans [cut k-1, cut k] there (the range ends for the outer pieces) and
 * [start, end] in the other direction, and is fitted with BSchtfittsf to
 * the data grid rows between its bounds (n_u x n_v points, u fastest, at
 * u_params and v_params; neighbouring pieces share the row at their cut).
 * The fitted pieces (each parametrised as BSchtfittsf gives it) are joined
 * in order along the cut direction into dst, whose poles and knots are
 * allocated here (BSdbgalloc; dst is zeroed first).  RC_INVALID for bad
 * records, orders (2 .. 16), counts, a direction other than 0 or 1, cuts
 * that do not rise inside the range, a range [start, end] outside the
 * surface's, or a piece bound missing (within knot_tol) from the data
 * parameters; RC_NO_MEMORY for refused memory; the codes of the fit and
 * the join unchanged. */
QUELLAN_API void BSnrsffit(const bspline_surface *surface, bs_long direction, bs_long u_order,
                           bs_long v_order, bs_long num_cuts, const double cuts[], double start,
                           double end, bs_long n_u, const double u_params[], bs_long n_v,
                           const double v_params[], const double points[], bspline_surface *dst,
                           bs_long *rc);

BS_EXTERN_C_END

#endif
