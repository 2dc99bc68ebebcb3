// Stream primitives of the text readers (internal) and the limits on
// what they read.  Each reads after optional white space and leaves the
// character that ends its item unread, as the C input conversions do.
#ifndef QUELLAN_TEXTFORM_TEXT_STREAMS_HPP
#define QUELLAN_TEXTFORM_TEXT_STREAMS_HPP

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "common/bs_text.hpp"
#include "common/bs_types.h"

namespace bs {

constexpr bs_short kTextMinOrder = 2;
constexpr bs_short kTextMaxOrder = 16;
constexpr bs_long kTextMaxCurvePoles = 10000;
constexpr int64_t kTextMaxSurfacePoles = 1000000;
constexpr double kTextMinWeight = 0.001;
// Largest count of a list read from text (points of a line string, segments
// of a link, points of one surface boundary).
constexpr bs_long kTextMaxListCount = 1000000;

// Stream primitives.
// Each reads after optional white space and leaves the character that ends
// its item unread, as the C input conversions do.

// text_read_integer, text_read_short, text_read_long, text_match and
// text_skip_space: common/bs_text.hpp.

// One decimal double ("%lf" of the geometry layout); finite values only.
bool text_read_double(FILE *s, double *out);
// n doubles in a number mode of the keyword form.
bool text_read_doubles(FILE *s, bs_short mode, double *out, size_t n);
// Reads and drops n doubles in a number mode.
bool text_skip_doubles(FILE *s, bs_short mode, size_t n);
// Consumes the rest of the current line, then matches keyword at the start
// of the next one.
bool text_keyword_line(FILE *s, const char *keyword);
// Next non-blank character, left unread; EOF at the end.
int text_peek(FILE *s);
// True when the next non-blank text starts a number (or the input ends):
// the start of a following record rather than a B-spline part.
bool text_number_or_end_follows(FILE *s);

} // namespace bs

#endif
