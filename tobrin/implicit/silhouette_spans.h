/* Candidate knot spans for the silhouettes of B-spline surfaces under a
 * parallel view direction, and derivative poles of B-spline curves and pole
 * nets.
 *
 * Span (i, j) of a surface with orders ku, kv and nu x nv poles is
 * [u_knots[ku - 1 + i], u_knots[ku + i]] x [v_knots[kv - 1 + j], v_knots[kv + j]];
 * its index is j (nu - ku + 1) + i.  Spans of zero width are never
 * reported.  The candidate lists need room for one entry per span. */
#ifndef TOBRIN_IMPLICIT_SILHOUETTE_SPANS_H
#define TOBRIN_IMPLICIT_SILHOUETTE_SPANS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Indices (increasing) of the spans of a non-rational surface on which
 * det(Su, Sv, d) may vanish: a span is dropped only when the convex-hull
 * lower bound of |det(Su, Sv, d)| exceeds tol.  RC_INVALID for null or
 * malformed records (orders below 2, too few poles or knots) or a
 * non-finite d; RC_NO_SCRATCH; traces "BScntbsbzch". */
TOBRIN_API void BScntbsbzch(const bspline_surface *surface, const double *d, double tol,
                            bs_long *count, bs_long *spans, bs_long *rc);
/* The same for a rational surface, with the homogeneous silhouette function
 * det(Pu, Pv, P, (d, 0)) bounded on the common refinement of P, Pu and Pv.
 * Codes of the order raising and knot insertion pass through; traces
 * "BScntbsbzcr". */
TOBRIN_API void BScntbsbzcr(const bspline_surface *surface, const double *d, double tol,
                            bs_long *count, bs_long *spans, bs_long *rc);
/* Derivative poles of rows B-spline curves of order k with n poles each:
 * out_i = (k - 1) (P_(i+1) - P_i) / (knots[i + k] - knots[i + 1]), rows x
 * (n - 1) values (an interval of zero length gives 0).  No status. */
TOBRIN_API void BSdercvbs(bs_short k, bs_long n, bs_long rows, const double *poles,
                          const double *knots, double *out);
/* Derivative poles in the second direction of rows nets of m x n poles
 * (first index fastest) with order k and knots of the second direction:
 * rows of m x (n - 1).  RC_INVALID for bad sizes; RC_NO_SCRATCH; traces
 * "derpovbs". */
TOBRIN_API void BSderpovbs(bs_short k, bs_long m, bs_long n, bs_long rows, const double *poles,
                           const double *knots, double *out, bs_long *rc);

BS_EXTERN_C_END

#endif
