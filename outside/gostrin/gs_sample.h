/* Sample grids of surfaces by chord height in the outside library gostrin. */
#ifndef GS_SAMPLE_H
#define GS_SAMPLE_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* A grid of surface points whose rows and columns follow the surface
 * within chord_height_tol: the u parameters are the distinct u knots of
 * the range, each span halved (at most 10 times, and no deeper than keeps
 * the direction within 256 intervals: s spans are halved at most
 * log2(256 / s) times) until, along every sample line of the other
 * direction (its distinct knots and span midpoints), the surface between
 * consecutive parameters deviates from the chord by at most the tolerance;
 * the v parameters likewise.  At least min_count (options[2], raised to 2,
 * at most 257) parameters per direction.  *u, *v and *pts
 * (n_u n_v points, u fastest) are allocated here (BSdbgalloc; the caller
 * frees them).  The other option words, dopt and the last double are
 * accepted and have no effect.  RC_INVALID for a bad record (also one
 * whose parameter range is empty in a direction), RC_NO_MEMORY. */
GOSTRIN_API void BSchtptsfsz(const bspline_surface *sf, const bs_long *options, double dopt,
                             double last, bs_long *n_u, double **u, bs_long *n_v, double **v,
                             double **pts, bs_long *rc);

BS_EXTERN_C_END

#endif
