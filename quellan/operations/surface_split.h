/* Splitting surfaces at their interior multiple knots, and keeping the part
 * of a surface on one side of a parameter or between two parameters, across
 * the seam of a closed surface. */
#ifndef QUELLAN_SURFACE_SPLIT_H
#define QUELLAN_SURFACE_SPLIT_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Pieces of the surface between its interior multiple knots in u (v), in
 * parameter order, each with its planar flag; *pieces is an owned array of
 * *count owned surfaces, except that a surface without such knots gives one
 * entry that is the input surface itself. */
QUELLAN_API bs_short BSbreaksfu(bs_long *rc, bspline_surface *surface, bs_long *count,
                                bspline_surface ***pieces);
QUELLAN_API bs_short BSbreaksfv(bs_long *rc, bspline_surface *surface, bs_long *count,
                                bspline_surface ***pieces);
/* The side of u = a (v = a) chosen by side (1 below a, else above) written
 * into the caller-allocated out; for a surface closed in u (v) the part from
 * a to b along the re-seamed surface (side 1) or from b on (other sides). */
QUELLAN_API void BSu_spl_sf2(bspline_surface *surface, double a, double b, bspline_surface *out,
                             bs_short side, bs_long *rc);
QUELLAN_API void BSv_spl_sf2(bspline_surface *surface, double a, double b, bspline_surface *out,
                             bs_short side, bs_long *rc);

BS_EXTERN_C_END

#endif
