/* Edits of B-spline surfaces: mirror image, re-orientation towards a
 * point, translation of chosen poles; the boundary arrays attached to a
 * surface. */
#ifndef QUELLAN_OPERATIONS_SURFACE_EDITS_H
#define QUELLAN_OPERATIONS_SURFACE_EDITS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Mirror image of surface in the plane through plane_point with normal
 * plane_normal, written into out (a record with room for a copy of
 * surface); out's pos_orient is 0 when surface's is 1, else 1.  TRUE;
 * FALSE with RC_NO_SCRATCH (33) or the callees' codes. */
QUELLAN_API bs_short BSmirsf(bs_long *rc, const bspline_surface *surface, const double *plane_point,
                             const double *plane_normal, bspline_surface *out);

/* Reverses the surface in place so that the parameter corner nearest the
 * point's parameters becomes (u start, v start).  TRUE; FALSE with the
 * callees' codes. */
QUELLAN_API bs_short BSdirectsf(bs_long *rc, bspline_surface *surface, const double *point);

/* Translates poles of the surface in place by vector: mode 0 every interior
 * pole; mode 1 the inner poles of the boundary named by code (20 u start,
 * 19 u end, 22 v start, other v end); other modes the corner named by code
 * (27 (0, 0), 28 (u end, 0), 25 (0, v end), other (u end, v end)) with
 * every pole at its place. */
QUELLAN_API void BSmovsfpol(bs_short mode, bspline_surface *surface, const double *vector,
                            bs_long code, bs_long *rc);

/* Fillet of the given radius between two surfaces on the side of the
 * reference point (which must lie off both): the side of each surface is
 * taken at the surface point nearest the reference point; *fillet receives
 * the new fillet surface (caller frees with BSfreesf).  Codes: RC_INVALID
 * (-2) for a reference point on a surface or null arguments, the fillet
 * builder's (RC_UNSUPPORTED for surfaces that are not planar). */
QUELLAN_API void BSfilletsf(const bspline_surface *first, const bspline_surface *second,
                            double radius, const double *ref_point, bspline_surface **fillet,
                            bs_long *rc);

/* Attaches to surface a scratch array of count boundary entries, entry i
 * with a buffer for sizes[i] (u, v) pairs (none for 0) and num_points 0;
 * num_boundaries is left to the caller.  TRUE; FALSE with RC_NO_SCRATCH
 * (33), or RC_INVALID (-2) for a null surface, a negative count or size,
 * null sizes, or a surface that already has a boundary array. */
QUELLAN_API bs_short BSstallsfbd(bs_short count, const bs_long *sizes, bspline_surface *surface,
                                 bs_long *rc);

/* Releases the boundary array that BSstallsfbd attached to surface, with
 * the buffers of every entry it allocated, and sets boundaries to null;
 * num_boundaries is kept, a null array is left alone.  TRUE; FALSE with
 * RC_NULL_SURFACE (3) for a null surface, RC_INVALID (-2) for an array of
 * another origin (not released). */
QUELLAN_API bs_short BSstfresfbd(bs_long *rc, bspline_surface *surface);

/* Thin form of the gostrin surface edit BSmvcsnsfvc with its vector
 * option off: the ten words go through unchanged, around the option
 * 0 and a zero vector; the code is the callee's (its stand-in records the
 * call and returns RC_UNSUPPORTED). */
QUELLAN_API void BSmvcrsnrsf(void *w1, void *w2, void *w3, void *w4, void *w5, void *w6, void *w7,
                             void *w8, void *w9, void *w10, bs_long *rc);

/* Thin form of the gostrin surface edit BSortcvsfvc with its vector
 * option off: the nine words go through
 * unchanged, around the option 0 and the zero vector; the code is the
 * callee's (its stand-in records the call and returns RC_UNSUPPORTED). */
QUELLAN_API void BSortcvonsf(void *w1, void *w2, void *w3, void *w4, void *w5, void *w6, void *w7,
                             void *w8, void *w9, bs_long *rc);

BS_EXTERN_C_END

#endif
