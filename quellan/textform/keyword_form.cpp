// The keyword form: number modes, owned arrays, pole and knot blocks.
#include "quellan/textform/keyword_form.hpp"

#include <array>
#include <cstring>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_textform.h"
#include "quellan/textform/text_streams.hpp"

namespace bs {

namespace {

// Reads the pieces of a keyword-form B-spline record from one stream, whose position is the only
// state the routines share. text_skip_to_keyword must run first, since the number mode it derives
// tells the pole and knot readers how to decode their numbers. Both readers store each array
// through the caller's pointer before filling it, so after a failure the caller still holds it,
// perhaps partly filled.
constexpr size_t kWordBuffer = 512; // a word is cut after 511 characters
using Word = std::array<char, kWordBuffer>;

bool read_bounded_word(FILE *s, Word &w) {
    text_skip_space(s);
    size_t n = 0;
    int c;
    // The room test comes before getc, so no character is lost at the limit: a 600-character word
    // comes back as 511 characters, then 89 as the next word.
    while (n + 1 < kWordBuffer && (c = std::getc(s)) != EOF) {
        if (std::isspace(c)) {
            std::ungetc(c, s);
            break;
        }
        w[n++] = (char)c;
    }
    w[n] = '\0';
    return n > 0;
}

} // namespace

bool text_skip_to_keyword(FILE *s, const char *keyword, NumberMode *mode) {
    std::array<Word, 3> words{};
    size_t cur = 0; // words[cur] is read; the two before it are kept
    for (;;) {
        if (!read_bounded_word(s, words[cur])) return false;
        if (std::strcmp(words[cur].data(), keyword) == 0) break;
        cur = (cur + 1) % 3;
    }
    // The three buffers form a ring: with the keyword in words[0], the word before it is in
    // words[2] and the one before that in words[1].
    const char *before = words[(cur + 2) % 3].data();
    const char *two_before = words[(cur + 1) % 3].data();
    *mode = NumberMode{};
    if (std::strcmp(two_before, "HEX") == 0) {
        const bool native = std::strcmp(before, "nt") == 0;
        mode->mode = native ? VS_NUM_HEX_BITS : VS_NUM_HEX_FLOAT;
        mode->weighted = native;
    }
    return true;
}

double *text_owned_doubles(size_t n, bool *ok) {
    *ok = true;
    if (n == 0) return nullptr;
    auto *p = static_cast<double *>(BSdbgalloc(n * sizeof(double)));
    if (!p) *ok = false;
    return p;
}

bs_long text_read_pole_block(FILE *s, const NumberMode &mode, size_t n, double **poles,
                             bs_short *rational, double **weights) {
    bool ok;
    *poles = text_owned_doubles(3 * n, &ok);
    if (!ok) return RC_NO_MEMORY;
    if (!text_read_doubles(s, mode.mode, *poles, 3 * n)) return RC_FAILED;

    bool weighted = mode.weighted;
    Word w;
    if (!read_bounded_word(s, w)) return RC_FAILED;
    if (std::strcmp(w.data(), "unweighted") == 0) {
        BSreadln(s);
        // The poles kept are the first copy, already multiplied by their weights; scaling them
        // again below would square the weights' effect.
        weighted = true;
        if (!text_skip_doubles(s, mode.mode, 3 * n)) return RC_FAILED;
        if (!text_keyword_line(s, "rational")) return RC_FAILED;
    } else if (std::strcmp(w.data(), "rational") != 0) {
        return RC_FAILED;
    }
    if (!text_read_short(s, rational)) return RC_FAILED;
    // A non-rational record ends here, with *weights left untouched.
    if (!*rational) return RC_OK;

    *weights = text_owned_doubles(n, &ok);
    if (!ok) return RC_NO_MEMORY;
    double *p = *poles;
    for (size_t i = 0; i < n; ++i) {
        double wt;
        if (BSreadhexd(s, mode.mode, 1, &wt) != 1) return RC_FAILED;
        if (wt < kTextMinWeight) return RC_WEIGHT_TOO_SMALL;
        (*weights)[i] = wt;
        // Pole (2, 4, 6) with weight 0.5 is stored as (1, 2, 3).
        if (!weighted) p[3 * i] *= wt, p[3 * i + 1] *= wt, p[3 * i + 2] *= wt;
    }
    return RC_OK;
}

bs_long text_read_knot_block(FILE *s, const NumberMode &mode, const char *keyword, bs_long expected,
                             bs_long *num_knots, double **knots) {
    BSreadln(s);
    int64_t count;
    // The count is compared at 64 bits, before any narrowing, and ahead of the allocation.
    if (!text_match(s, keyword) || !text_read_integer(s, &count) || count != expected)
        return RC_FAILED;
    *num_knots = expected;
    bool ok;
    *knots = text_owned_doubles((size_t)expected, &ok);
    if (!ok) return RC_NO_MEMORY;
    if (!text_read_doubles(s, mode.mode, *knots, (size_t)expected)) return RC_FAILED;
    // Equal neighbours pass, so multiple knots such as 0 0 0 1 1 1 are accepted.
    for (bs_long k = 1; k < expected; ++k)
        if ((*knots)[k] < (*knots)[k - 1]) return RC_FAILED; // a knot vector never decreases
    return RC_OK;
}

} // namespace bs
