// Asks on the console for a file name, bounded to 19 characters, and writes
// the surface into that file in the plain-text layout.  A name that cannot
// be read or a file that cannot be opened is reported to the caller; the
// host process always continues.
#include <cctype>
#include <cstdio>

#include "outside/varsell/vs_guard.hpp"
#include "quellan/textform/geom_text.h"
#include "quellan/textform/geom_layout.hpp"

namespace {

constexpr int kMaxNameLength = 19;

// One white-space delimited word of at most kMaxNameLength characters; the
// rest of a longer word stays unread.
bool read_name(FILE *in, char (&name)[kMaxNameLength + 1]) {
    int c;
    do {
        c = std::getc(in);
    } while (c != EOF && std::isspace(c));
    int n = 0;
    while (c != EOF && !std::isspace(c)) {
        name[n++] = (char)c;
        if (n == kMaxNameLength) break;
        c = std::getc(in);
    }
    if (n < kMaxNameLength && c != EOF) std::ungetc(c, in);
    name[n] = '\0';
    return n > 0;
}

} // namespace

extern "C" {

bs_long BSprtgeosf(const geom_surface *sf) {
    bs_long rc = RC_OK;
    char name[kMaxNameLength + 1];
    FILE *out = nullptr;
    if (!sf) {
        rc = RC_INVALID;
    } else {
        std::fputs("file name?\n", stdout);
        std::fflush(stdout);
        if (!read_name(stdin, name) || !(out = std::fopen(name, "w"))) rc = RC_FAILED;
    }
    if (out) {
        rc = bs::geom_print_surface(out, sf);
        if (std::fclose(out) != 0 && rc == RC_OK) rc = RC_FAILED;
    }
    bs::trace(&rc, "BSprtgeosf");
    return rc;
}

} // extern "C"
