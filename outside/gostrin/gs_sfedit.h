/* Direction reversal, order raising and mirroring of B-spline surfaces and
 * points (outside library gostrin).  Status words are written only on
 * failure: RC_INVALID for a null or inconsistent record or a bad argument,
 * RC_NO_MEMORY when a grown array is refused, RC_NO_SCRATCH for refused
 * work memory.  No routine keeps state between calls. */
#ifndef GS_SFEDIT_H
#define GS_SFEDIT_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Reverse the u (v, both) direction in place: the pole rows run the other
 * way and each knot t of the direction becomes a + b - t (a, b the first
 * and last knot), so the parameter range is kept and S'(u, v) =
 * S(a + b - u, v).  Boundary points follow the same map.  A single
 * reversal flips the normal, so pos_orient toggles (0 <-> 1; any other
 * value becomes 0); the double reversal keeps it.  TRUE. */
GOSTRIN_API bs_short BSrevsf_u(bs_long *rc, bspline_surface *surface);
GOSTRIN_API bs_short BSrevsf_v(bs_long *rc, bspline_surface *surface);
GOSTRIN_API bs_short BSrevsf_uv(bs_long *rc, bspline_surface *surface);

/* Raise the u (v) order of the surface in place to `order` (at most 64) by
 * repeated degree elevation, each distinct knot value gaining one
 * multiplicity, so the surface is unchanged.  An order at or below the
 * current one changes nothing.  The surface's pole, weight and knot arrays
 * must be owned blocks (BSallocsf or BSdbgalloc): they are grown with
 * BSdbgralloc.  The direction's knot vector must be clamped (end knots of
 * full multiplicity), else RC_INVALID.  On failure the surface keeps its
 * shape. */
GOSTRIN_API void BSsfincuord(bs_short order, bspline_surface *surface, bs_long *rc);
GOSTRIN_API void BSsfincvord(bs_short order, bspline_surface *surface, bs_long *rc);

/* Mirror image of a point in the plane through plane_point with the normal
 * plane_normal (any nonzero length): out = p - 2 ((p - q) . n) n, n the
 * unit normal.  out may be point.  TRUE; FALSE with RC_ZERO_LENGTH for a
 * zero normal, RC_INVALID for null arrays. */
GOSTRIN_API bs_short BSmirpt(bs_long *rc, const double *point, const double *plane_point,
                             const double *plane_normal, double *out);

/* Stand-ins for two surface edits, BSmvcsnsfvc and BSortcvsfvc, whose
 * working is not described: each records its call in the
 * stand-in record of vs_testing.h (its argument words in order, pointers as
 * addresses and integers as values, and the three doubles of the vector)
 * and returns RC_UNSUPPORTED; it reads nothing else and writes nothing but
 * the status word.
 * BSmvcsnsfvc: words 1 - 8, the vector option, a 3-vector, words 9 - 10.
 * BSortcvsfvc: words 1 - 7, the vector option, a 3-vector, words 8 - 9. */
GOSTRIN_API void BSmvcsnsfvc(void *w1, void *w2, void *w3, void *w4, void *w5, void *w6, void *w7,
                             void *w8, bs_long vector_option, const double *vector, void *w9,
                             void *w10, bs_long *rc);
GOSTRIN_API void BSortcvsfvc(void *w1, void *w2, void *w3, void *w4, void *w5, void *w6, void *w7,
                             bs_long vector_option, const double *vector, void *w8, void *w9,
                             bs_long *rc);

BS_EXTERN_C_END

#endif
