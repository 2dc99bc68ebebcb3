/* Exit of a surface/surface intersection curve from a box of the two
 * surfaces' parameter spaces. */
#ifndef QUELLAN_INTERSECTION_BOX_H
#define QUELLAN_INTERSECTION_BOX_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* From the intersection point start_point at (start_ua, start_va,
 * start_ub, start_vb) inside the box, the point where the intersection
 * leaves the box through one of its eight faces: *found 1 with the point and
 * its four parameters. */
QUELLAN_API void BSxcvsfbx2(const bspline_surface *surface1, const bspline_surface *surface2,
                            double ua_lo, double ua_hi, double va_lo, double va_hi, double ub_lo,
                            double ub_hi, double vb_lo, double vb_hi, double tol1, double tol2,
                            const double *start_point, double start_ua, double start_va,
                            double start_ub, double start_vb, bs_short *found, double *point,
                            double *ua, double *va, double *ub, double *vb, bs_long *rc);

BS_EXTERN_C_END

#endif
