/* Fillets between surfaces (outside library gostrin).  Status words are
 * written only on failure.  No routine keeps state between calls. */
#ifndef GS_FILLET_H
#define GS_FILLET_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Circular fillet of the given radius between two planar surfaces: the
 * cylinder of that radius tangent to both planes, its axis on the side of
 * each plane given by the flag (1: the side the surface normal points to,
 * 0: the other side), cut to the short arc between the two tangent lines
 * and, along the axis, to the stretch where the poles of both surfaces
 * project.  *fillet receives a new surface (BSallocsf, caller frees with
 * BSfreesf): u runs over the arc (order 3, rational, 3 poles) from the
 * tangent line on the first plane to the one on the second, v along the
 * axis (order 2).  ref is the reference point the sides were taken from
 * (used only to place the axis stretch origin).  Codes: RC_UNSUPPORTED when
 * a surface is not planar, RC_INVALID for parallel planes, a radius not
 * above dist_tol or null arguments, RC_NO_SOLUTION when the surfaces have
 * no common stretch along the axis; *fillet is null on failure. */
GOSTRIN_API void BSfilletsfd(const bspline_surface *first, const bspline_surface *second,
                             double radius, const double *ref, bs_short side1, bs_short side2,
                             bspline_surface **fillet, bs_long *rc);

BS_EXTERN_C_END

#endif
