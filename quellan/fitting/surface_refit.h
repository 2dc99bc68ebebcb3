/* Non-rational re-approximation of B-spline surfaces within order limits. */
#ifndef QUELLAN_FITTING_SURFACE_REFIT_H
#define QUELLAN_FITTING_SURFACE_REFIT_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Non-rational surface with orders at most the maxima (enforced for
 * keep_orders nonzero) in dst, whose poles and knots are allocated here
 * (BSdbgalloc) and whose weights and boundaries are cleared: a non-rational
 * src that needs no change is copied, equal weights (within zero_tol) are
 * divided out, any other surface is approximated within chord_height_tol
 * and made tangent-continuous at its Bezier joints where src has no cusp.
 * dst is written only from the copy-out step on. */
QUELLAN_API void BSftnrsftsf(const bspline_surface *src, bs_short max_u_order,
                             bs_short max_v_order, bs_short keep_orders, bspline_surface *dst,
                             bs_long *rc);
/* As BSftnrsftsf into a new record *out (BSfreesf), zeroed before use; the
 * maxima of a non-rational src are first narrowed to its own orders. */
QUELLAN_API void BSrsftnrsf(const bspline_surface *src, bs_short u_order, bs_short v_order,
                            bs_short keep_orders, bspline_surface **out, bs_long *rc);

BS_EXTERN_C_END

#endif
