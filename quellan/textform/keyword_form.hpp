// The keyword form of the B-spline records (internal): the number mode,
// owned arrays and the pole and knot blocks.
#ifndef QUELLAN_TEXTFORM_KEYWORD_FORM_HPP
#define QUELLAN_TEXTFORM_KEYWORD_FORM_HPP

#include <cstddef>
#include <cstdio>

#include "common/bs_types.h"

namespace bs {

// Number mode chosen from the two words in front of the first keyword.
struct NumberMode {
    bs_short mode = 0;     // BSreadhexd mode
    bool weighted = false; // poles are read already multiplied by their weights
};

// Reads words (at most 511 characters each) until one equals keyword; the
// two words before it choose the number mode.  False when the input ends.
bool text_skip_to_keyword(FILE *s, const char *keyword, NumberMode *mode);

// Owned array of n elements from BSdbgalloc; null for n == 0 or failure
// (ok tells them apart).
double *text_owned_doubles(size_t n, bool *ok);

// Items from the poles to the weights: n poles (3n numbers), then either
// "unweighted" with the discarded Cartesian copy and the line "rational",
// or the word "rational"; then the weights when rational, checked against
// the minimum weight and multiplied into the poles unless already weighted.
// Arrays are attached to *poles / *weights as soon as they exist.
bs_long text_read_pole_block(FILE *s, const NumberMode &mode, size_t n, double **poles,
                             bs_short *rational, double **weights);

// A knot block: keyword line with the count (must equal expected), then the
// knots, non-decreasing.  *knots is attached as soon as it exists.
bs_long text_read_knot_block(FILE *s, const NumberMode &mode, const char *keyword, bs_long expected,
                             bs_long *num_knots, double **knots);

} // namespace bs

#endif
