/* Spans of B-spline surfaces (outside library varsell): the list of spans
 * of nonzero length.  Status words are written only on failure. */
#ifndef VS_PATCHES_H
#define VS_PATCHES_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Spans of the surface longer than its knot tolerance (BSsfkttol2):
 * *nu start-knot indices (order - 1 .. num_poles - 1) in u_spans, *nv in
 * v_spans, increasing.  The lists need room for num_poles - order + 1
 * entries.  TRUE; FALSE with RC_INVALID for a null or inconsistent
 * record. */
VARSELL_API bs_short BSsfndegspn(const bspline_surface *surface, bs_long *nu, bs_long *nv,
                                 bs_long *u_spans, bs_long *v_spans, bs_long *rc);

BS_EXTERN_C_END

#endif
