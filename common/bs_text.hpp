// Stream primitives of the text forms, shared by the readers of every
// library (C++ inside the libraries, never across the C boundary).  Each
// reads after optional white space where it says so and leaves the
// character that ends its item unread, as the C input conversions do.
#ifndef BS_TEXT_HPP
#define BS_TEXT_HPP

#include <cctype>
#include <cstdint>
#include <cstdio>

#include "common/bs_types.h"

namespace bs {

// Skips white space (newlines included).
inline void text_skip_space(FILE *s) {
    int c;
    do {
        c = std::getc(s);
    } while (c != EOF && std::isspace(c));
    if (c != EOF) std::ungetc(c, s);
}

// A decimal integer after optional white space: optional sign and at least
// one digit.  Values beyond +-2^40 saturate there, so no count can wrap
// (the C conversion "%d" has no defined result on overflow).  False when no
// digit.
inline bool text_read_integer(FILE *s, int64_t *out) {
    constexpr int64_t kSaturate = int64_t(1) << 40;
    text_skip_space(s);
    int c = std::getc(s);
    bool neg = false;
    if (c == '+' || c == '-') {
        neg = c == '-';
        c = std::getc(s);
    }
    int64_t v = 0;
    int digits = 0;
    while (c != EOF && std::isdigit(c)) {
        if (v < kSaturate) v = v * 10 + (c - '0');
        ++digits;
        c = std::getc(s);
    }
    if (c != EOF) std::ungetc(c, s);
    if (digits == 0) return false;
    if (v > kSaturate) v = kSaturate;
    *out = neg ? -v : v;
    return true;
}

// The same, stored into a 16-bit field / 32-bit count; false when the value
// does not fit.
inline bool text_read_short(FILE *s, bs_short *out) {
    int64_t v;
    if (!text_read_integer(s, &v) || v < INT16_MIN || v > INT16_MAX) return false;
    *out = (bs_short)v;
    return true;
}
inline bool text_read_long(FILE *s, bs_long *out) {
    int64_t v;
    if (!text_read_integer(s, &v) || v < INT32_MIN || v > INT32_MAX) return false;
    *out = (bs_long)v;
    return true;
}

// Matches the literal text character by character (no white space skipped).
inline bool text_match(FILE *s, const char *literal) {
    for (const char *p = literal; *p; ++p)
        if (std::getc(s) != (unsigned char)*p) return false;
    return true;
}

} // namespace bs

#endif
