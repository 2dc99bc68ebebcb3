// Structured text form of one curve entry: the header keyword lines, then
// one line per coefficient or pole index holding the value of every row in
// " %20.16le ", then the stored knots.  A rational code outside the table
// is refused, since its record could not be read back.
#include <cstdio>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/structured_text_form.hpp"
#include "tobrin/bases/work_sets.hpp"
#include "tobrin/bases/structured_entries.h"

// Fetches the fields of a polynomial or B-spline curve entry, checks them, and only then prints
// the header and numbers, so a refused entry leaves nothing written here. The entry's kind selects
// both the reader and the layout. Stream errors are collected once at the end.
extern "C" void BSprinstrcv(FILE *out, const entry_head *entry, bs_long *rc) {
    *rc = RC_OK;
    if (!out || !entry) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSprinstrcv");
    }
    bs_long type = 0, ndim = 0, rational = 0;
    if (entry->kind == KIND_POLY_CURVE) {
        bs_long d = 0;
        double *c = nullptr;
        BSredstrcv1(entry, &type, &ndim, &d, &rational, &c, rc);
        const char *word = bs::rational_word(rational);
        // A null word marks a rational code with no keyword, so it must be caught before the word
        // is printed.
        if (*rc == RC_OK && (!bs::is_poly_type(type) || !word || d < 0 || ndim < 0))
            *rc = RC_INVALID;
        if (*rc != RC_OK) return bs::trace(rc, "BSprinstrcv");
        const bs_long rows = (bs_long)bs::entry_rows(ndim, rational);
        std::fprintf(out, "type %s ", bs::type_word(type));
        std::fprintf(out, "\nndim %d \ndegree %d \nrational ", (int)ndim, (int)d);
        std::fprintf(out, "%s \n", word);
        for (bs_long i = 0; i <= d; ++i) {
            // Rows are contiguous in memory but become columns in the text: with d = 2, the first
            // line takes c[0], c[3] and so on. Seventeen significant digits let a double be read
            // back exactly.
            for (bs_long r = 0; r < rows; ++r) std::fprintf(out, " %20.16le ", c[r * (d + 1) + i]);
            std::fputs("\n", out);
        }
        std::fputs("\n", out);
    } else if (entry->kind == KIND_BSPLINE_CURVE) {
        bs_long k = 0, n = 0;
        bs_short uniform = 0;
        double *p = nullptr, *kn = nullptr;
        BSredstrcv5(entry, &type, &ndim, &k, &n, &rational, &uniform, &p, &kn, rc);
        const char *word = bs::rational_word(rational);
        // Knots may be absent only for a uniform curve, whose flag is then the sole knot
        // information in the record.
        if (*rc == RC_OK &&
            (type != BSPLIN || !word || n < 0 || k < 0 || ndim < 0 || (!uniform && !kn)))
            *rc = RC_INVALID;
        if (*rc != RC_OK) return bs::trace(rc, "BSprinstrcv");
        const bs_long rows = (bs_long)bs::entry_rows(ndim, rational);
        std::fputs("type BSPLIN \n", out);
        std::fprintf(out, "ndim %d \n", (int)ndim);
        std::fprintf(out, "order %d \n", (int)k);
        std::fprintf(out, "num_poles %d \nrational ", (int)n);
        std::fprintf(out, "%s \nuniform %d \n", word, (int)uniform);
        for (bs_long i = 0; i < n; ++i) {
            for (bs_long r = 0; r < rows; ++r) std::fprintf(out, " %20.16le ", p[r * n + i]);
            std::fputs("\n", out);
        }
        std::fputs("\n", out);
        if (!uniform) {
            // A curve of order k with n poles has n + k knots, so order 4 with 6 poles prints 10
            // lines.
            for (bs_long i = 0; i < n + k; ++i) std::fprintf(out, " %20.16le \n", kn[i]);
            std::fputs("\n", out);
        }
    } else {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSprinstrcv");
    }
    // The stream's error indicator is sticky, so this one test covers all the prints above, and
    // also an error already set on entry.
    if (std::ferror(out)) *rc = RC_FAILED;
    bs::trace(rc, "BSprinstrcv");
}
