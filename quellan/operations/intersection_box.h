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

/* Exit of a surface intersection from a parameter box through the varsell
 * routine BSxcvsfbxop: words 1 - 18, four pointers to the pair (0.0, 1.0),
 * words 19 - 22, seven option words 0, words 23 - 30, the status word.  The
 * status word is the callee's alone (its stand-in records the call and
 * returns RC_UNSUPPORTED). */
QUELLAN_API void BSxcvsfbx(void *w1, void *w2, void *w3, void *w4, void *w5, void *w6, void *w7,
                           void *w8, void *w9, void *w10, void *w11, void *w12, void *w13,
                           void *w14, void *w15, void *w16, void *w17, void *w18, void *w19,
                           void *w20, void *w21, void *w22, void *w23, void *w24, void *w25,
                           void *w26, void *w27, void *w28, void *w29, void *w30, bs_long *rc);

BS_EXTERN_C_END

#endif
