// Structured text form of one surface entry: the header keyword lines, then
// per row a block of one line per v index with the u values in
// " %20.16le ", then the stored knot vectors.  A rational code outside the
// table is refused, since its record could not be read back.
#include <cstdio>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/structured_text_form.hpp"
#include "tobrin/bases/work_sets.hpp"
#include "tobrin/bases/structured_entries.h"

namespace {

// Writes a polynomial or B-spline surface entry as text, sharing one block printer between
// coefficients and poles. The entry's kind selects the reader, and the fetched fields are checked
// before the first print, so a refused entry adds nothing to the stream. Header lines come first,
// then the blocks, then the knots of each direction that is not uniform, u before v.
void print_blocks(FILE *out, bs_long rows, bs_long nu, bs_long nv, const double *c) {
    for (bs_long r = 0; r < rows; ++r) {
        for (bs_long j = 0; j < nv; ++j) {
            // The u index runs fastest in memory, then v, then the row. With nu = 3 and nv = 2,
            // row 1, j = 1, i = 2 is c[(2 + 1) * 3 + 2] = c[11], the last value of the second
            // block.
            for (bs_long i = 0; i < nu; ++i)
                std::fprintf(out, " %20.16le ", c[(r * nv + j) * nu + i]);
            std::fputs("\n", out);
        }
        std::fputs("\n", out);
    }
}

// One knot goes on each line, and the closing blank line is written even when n is 0.
void print_knots(FILE *out, bs_long n, const double *k) {
    for (bs_long i = 0; i < n; ++i) std::fprintf(out, " %20.16le \n", k[i]);
    std::fputs("\n", out);
}

} // namespace

extern "C" void BSprinstrsf(FILE *out, const entry_head *entry, bs_long *rc) {
    *rc = RC_OK;
    if (!out || !entry) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSprinstrsf");
    }
    bs_long type = 0, ndim = 0, rational = 0;
    if (entry->kind == KIND_POLY_SURFACE) {
        bs_long du = 0, dv = 0;
        double *c = nullptr;
        BSredstrsf1(entry, &type, &ndim, &du, &dv, &rational, &c, rc);
        const char *word = bs::rational_word(rational);
        // The word is null for an unlisted rational code and is printed further down, so it is
        // tested together with the sizes.
        if (*rc == RC_OK && (!bs::is_poly_type(type) || !word || du < 0 || dv < 0 || ndim < 0))
            *rc = RC_INVALID;
        if (*rc != RC_OK) return bs::trace(rc, "BSprinstrsf");
        std::fprintf(out, "type %s ", bs::type_word(type));
        std::fprintf(out, "\nndim %d \ndegree u %d ", (int)ndim, (int)du);
        std::fprintf(out, "\ndegree v %d \nrational ", (int)dv);
        std::fprintf(out, "%s \n", word);
        // Degrees become counts here: degrees 3 and 2 give blocks of 3 lines with 4 values each.
        print_blocks(out, (bs_long)bs::entry_rows(ndim, rational), du + 1, dv + 1, c);
    } else if (entry->kind == KIND_BSPLINE_SURFACE) {
        bs_long ku = 0, kv = 0, nu = 0, nv = 0;
        bs_short uu = 0, uv = 0;
        double *p = nullptr, *knu = nullptr, *knv = nullptr;
        BSredstrsf5(entry, &type, &ndim, &ku, &kv, &nu, &nv, &rational, &uu, &uv, &p, &knu, &knv,
                    rc);
        const char *word = bs::rational_word(rational);
        // Each direction is judged on its own: a null knot vector is accepted only where that
        // direction's uniform flag is set.
        if (*rc == RC_OK && (type != BSPLIN || !word || ndim < 0 || ku < 0 || kv < 0 || nu < 0 ||
                             nv < 0 || (!uu && !knu) || (!uv && !knv)))
            *rc = RC_INVALID;
        if (*rc != RC_OK) return bs::trace(rc, "BSprinstrsf");
        std::fputs("type BSPLIN \n", out);
        std::fprintf(out, "ndim %d \n", (int)ndim);
        std::fprintf(out, "order u %d \n", (int)ku);
        std::fprintf(out, "order v %d \n", (int)kv);
        std::fprintf(out, "num_poles u %d \n", (int)nu);
        std::fprintf(out, "num_poles v %d \nrational ", (int)nv);
        std::fprintf(out, "%s \nuniform u %d ", word, (int)uu);
        std::fprintf(out, "\nuniform v %d \n", (int)uv);
        print_blocks(out, (bs_long)bs::entry_rows(ndim, rational), nu, nv, p);
        // The same flags that excused a missing vector above decide the printing, so a null knot
        // pointer never reaches print_knots.
        if (!uu) print_knots(out, nu + ku, knu);
        if (!uv) print_knots(out, nv + kv, knv);
    } else {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSprinstrsf");
    }
    // One test suffices because the error indicator stays set after any failed write.
    if (std::ferror(out)) *rc = RC_FAILED;
    bs::trace(rc, "BSprinstrsf");
}
