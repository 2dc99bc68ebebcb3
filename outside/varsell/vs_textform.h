/* Keyword text form of B-spline curves and surfaces in the varsell layer:
 * the printers that write it and the number reader of its three number
 * modes.  The layout the printers write is exactly the one BSreadcv and
 * BSreadsf read back, with every double in round-trip precision. */
#ifndef VS_TEXTFORM_H
#define VS_TEXTFORM_H

#include <stdio.h>

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Number modes of BSreadhexd:
 *  0  decimal: [sign] digits [. digits] [e|E [sign] digits];
 *  1  the IEEE-754 bit pattern of the double as 1 to 16 hexadecimal digits
 *     (most significant first, no prefix), e.g. 3ff8000000000000 = 1.5;
 *  2  hexadecimal floating notation [sign] 0x h[.h...] [p [sign] digits],
 *     e.g. 0x1.8p+0 = 1.5, -0x1p-3 = -0.125.
 * Each number is one white-space delimited word of at most 511 characters
 * (room for every double in fixed-point form); the white space after it
 * stays unread. */
enum { VS_NUM_DECIMAL = 0, VS_NUM_HEX_BITS = 1, VS_NUM_HEX_FLOAT = 2 };

/* Reads count numbers in the given mode into out[0..count-1] and returns how
 * many were read before the first failure (so nonzero for count 1 exactly
 * when one number was read).  A word that is not a whole number of the mode,
 * a non-finite value, the end of the input, a null stream or out, or an
 * unknown mode stop the reading. */
VARSELL_API bs_long BSreadhexd(FILE *stream, bs_short mode, bs_long count, double *out);

/* Write the keyword text form of a curve / surface: the keyword lines of the
 * order(s), flags and pole counts, the poles one per line as stored
 * (weighted when rational, then the line "unweighted poles" and the
 * Cartesian copy), "rational" and the weights, the knot blocks, the flags,
 * "num_boundaries" and the boundaries.  Each double in the shortest decimal
 * form that reads back to the same value, so the reader restores it exactly.  flag must be 0 (the
 * decimal form; other values are treated as 0).  Sets RC_INVALID and writes
 * nothing for a null stream or record, counts that break the record
 * invariants (an order outside 2 .. 16, fewer poles than the order, a knot
 * count other than order + poles, knots that decrease), a null array the
 * counts need, or a non-finite number. */
VARSELL_API void BSprintbspc(FILE *stream, bs_long *rc, const bspline_curve *curve, bs_short flag);
VARSELL_API void BSprintbsps(FILE *stream, bs_long *rc, const bspline_surface *surface,
                             bs_short flag);

BS_EXTERN_C_END

#endif
