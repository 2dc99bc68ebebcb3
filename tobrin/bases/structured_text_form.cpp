// The words, scanners and report of the structured text form.
#include "tobrin/bases/structured_text_form.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "common/bs_text.hpp"
#include "outside/varsell/vs_core.h"

namespace bs {

namespace {
// Translates between basis or rational codes and their words, and scans the header fields and
// numbers of a text record. A record starts with read_type, which stops right after the type word;
// the keyword scanners then drop the rest of the current line before matching, so each expects its
// field on the next line. read_number drops nothing and takes the next number after any white
// space.
struct RationalName {
    bs_long code;
    const char *word;
};
constexpr RationalName kRationalNames[] = {
    {RAT0, "RAT0"},   {RAT1, "RAT1"},   {RAT2, "RAT2"},     {RAT3, "RAT3"},    {RAT12, "RAT12"},
    {RAT13, "RAT13"}, {RAT23, "RAT23"}, {RAT123, "RAT123"}, {RATALL, "RATALL"}};
} // namespace

const char *rational_word(bs_long code) {
    for (const RationalName &r : kRationalNames)
        if (r.code == code) return r.word;
    return nullptr;
}

bs_long rational_code(const char *word) {
    for (const RationalName &r : kRationalNames)
        if (std::strcmp(r.word, word) == 0) return r.code;
    return 0;
}

const char *type_word(bs_long type) {
    switch (type) {
    case LEGEND: return "LEGEND";
    case BEZIER: return "BEZIER";
    case CANONI: return "CANONI";
    case BSPLIN: return "BSPLIN";
    default: return nullptr;
    }
}

void report_not_allowed(FILE *messages, const char *console_text) {
    std::fputs(console_text, stdout);
    std::fflush(stdout);
    if (messages) std::fputs("*** data not allowed *** \n", messages);
}

bool read_type(FILE *in, bs_long *type) {
    char word[512];
    for (;;) {
        // Words before "type" are skipped, so free text may precede a record; a longer word
        // arrives in pieces of 511 characters.
        if (std::fscanf(in, "%511s", word) != 1) return false;
        if (std::strcmp(word, "type") == 0) break;
    }
    char t[16];
    // A word cut at 15 characters cannot equal a six-letter type word, so it yields type 0.
    if (std::fscanf(in, "%15s", t) != 1) return false;
    *type = 0;
    for (bs_long code : {LEGEND, CANONI, BEZIER, BSPLIN})
        if (std::strcmp(t, type_word(code)) == 0) *type = code;
    return true;
}

namespace {
// The text of pattern up to its conversion, matched as the C input
// conversions match it; p is left at the '%'.
bool match_pattern_text(FILE *in, const char *&p) {
    // A mismatching character is already consumed, so the same text cannot be tried against a
    // second pattern.
    for (; *p && *p != '%'; ++p) {
        if (std::isspace((unsigned char)*p))
            text_skip_space(in);
        else if (std::getc(in) != (unsigned char)*p)
            return false;
    }
    return *p == '%';
}
} // namespace

bool scan_keyword_int(FILE *in, const char *pattern, bs_long *out) {
    BSreadln(in);
    return match_pattern_text(in, pattern) && text_read_long(in, out);
}

bool scan_keyword_short(FILE *in, const char *pattern, bs_short *out) {
    BSreadln(in);
    return match_pattern_text(in, pattern) && text_read_short(in, out);
}

bool scan_rational(FILE *in, bs_long *code) {
    BSreadln(in);
    char word[12];
    // An unknown word still returns true with code 0; false means only that no word was read.
    if (std::fscanf(in, "rational %11s", word) != 1) return false;
    *code = rational_code(word);
    return true;
}

bs_long read_number(FILE *in, double *out) {
    double v = 0.0;
    if (std::fscanf(in, "%lf", &v) != 1) return RC_FAILED;
    // The %lf conversion accepts "inf" and "nan", hence this test; *out keeps its old value on
    // either failure.
    if (!std::isfinite(v)) return RC_INVALID;
    *out = v;
    return RC_OK;
}

} // namespace bs
