/* Plain-text form of the geometry records and the keyword text form of
 * B-spline curves and surfaces.  Streams are opened and closed by the
 * caller; no routine takes ownership of a stream or of a record passed in.
 * Records returned through an out pointer belong to the caller, also when
 * the reading fails (free the arrays with BSdbgfree, the B-spline records
 * with BSfreecv / BSfreesf). */
#ifndef QUELLAN_TEXTFORM_GEOM_TEXT_H
#define QUELLAN_TEXTFORM_GEOM_TEXT_H

#include <stdio.h>

#include "common/bs_types.h"
#include "quellan/textform/geom_records.h"

BS_EXTERN_C_BEGIN

/* ---- printers ------------------------------------------------------------ */
/* Writes the curve: flags, the slots of its type, then the class-name line
 * and the keyword form of the B-spline curve when one is present.  RC_INVALID
 * for a null stream or record. */
QUELLAN_API void BSprgeomcv(FILE *stream, const geom_curve *curve, bs_long *rc);
/* Writes the surface: flags, ranges, slots (the generator of types 97/98
 * inside them), then the class-name line and the B-spline surface.
 * RC_INVALID for a null stream or record. */
QUELLAN_API void BSprgeomsf(FILE *stream, const geom_surface *surface, bs_long *rc);
/* Writes the link's segments, end codes, values and limits by kind.
 * RC_INVALID for a null stream or record, a negative segment count, or a
 * segment array that the kind needs but that is null. */
QUELLAN_API void BSprinlnk(FILE *stream, const isect_link *link, bs_long *rc);
/* Asks for a file name on the console (at most 19 characters are taken),
 * writes the surface into that file as BSprgeomsf does and closes it.
 * Returns RC_OK, or RC_FAILED (traced once) when no name could be read or
 * the file cannot be opened; the host process always continues. */
QUELLAN_API bs_long BSprtgeosf(const geom_surface *surface);
/* Allocates a zero-filled surface record for the caller; RC_NO_MEMORY with
 * a null out pointer on failure. */
QUELLAN_API void BSallgeomsf(geom_surface **surface, bs_long *rc);

/* ---- readers ------------------------------------------------------------- */
/* Read what the printers above write into new records.  Codes: RC_FAILED for
 * malformed or truncated text, RC_TOO_MANY_POLES for a count above the
 * limits, RC_NO_MEMORY, and the codes of BSreadcv / BSreadsf. */
QUELLAN_API void BSrdgeomcv(FILE *stream, geom_curve **curve, bs_long *rc);
QUELLAN_API void BSrdgeomsf(FILE *stream, geom_surface **surface, bs_long *rc);
QUELLAN_API void BSrdinlnk(FILE *stream, isect_link **link, bs_long *rc);

/* Read one B-spline curve / surface in the keyword text form, skipping any
 * text before the first keyword.  Codes: RC_FAILED (format), RC_BAD_ORDER
 * (order outside 2..16; a surface with fewer poles than its order),
 * RC_TOO_MANY_POLES (10000 curve poles, 1,000,000 surface poles),
 * RC_WEIGHT_TOO_SMALL (a weight below 0.001), RC_NO_MEMORY. */
QUELLAN_API void BSreadcv(FILE *stream, bspline_curve **curve, bs_long *rc);
QUELLAN_API void BSreadsf(FILE *stream, bspline_surface **surface, bs_long *rc);

BS_EXTERN_C_END

#endif
