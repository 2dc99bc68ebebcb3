// Stream primitives of the text readers.
#include "quellan/textform/text_streams.hpp"

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_textform.h"

namespace bs {

// Reads items from a C stream with at most one character of lookahead, pushed back through ungetc,
// and reports short input as false. The test for a following number is built on the peek, which
// skips white space first. Bulk reads and skips go through BSreadhexd in bounded blocks, and a
// block counts as read when the returned count equals the count asked for.
int text_peek(FILE *s) {
    text_skip_space(s);
    int c = std::getc(s);
    if (c != EOF) std::ungetc(c, s);
    return c;
}

bool text_number_or_end_follows(FILE *s) {
    int c = text_peek(s);
    return c == EOF || std::isdigit(c) || c == '+' || c == '-' || c == '.';
}

bool text_read_double(FILE *s, double *out) { return BSreadhexd(s, VS_NUM_DECIMAL, 1, out) == 1; }

bool text_read_doubles(FILE *s, bs_short mode, double *out, size_t n) {
    // In blocks, so the reader takes the stream lock once per block.
    constexpr size_t kBlock = size_t(1) << 20;
    while (n > 0) {
        const size_t m = n < kBlock ? n : kBlock;
        // A short block ends the read at once, so out may be partly filled when the result is
        // false.
        if ((size_t)BSreadhexd(s, mode, (bs_long)m, out) != m) return false;
        out += m;
        n -= m;
    }
    return true;
}

bool text_skip_doubles(FILE *s, bs_short mode, size_t n) {
    double scratch[256];
    while (n > 0) {
        // 600 numbers go as blocks of 256, 256 and 88, each overwriting the one before.
        const size_t m = n < 256 ? n : 256;
        if ((size_t)BSreadhexd(s, mode, (bs_long)m, scratch) != m) return false;
        n -= m;
    }
    return true;
}

bool text_keyword_line(FILE *s, const char *keyword) {
    BSreadln(s);
    return text_match(s, keyword);
}

} // namespace bs
