// Print-read-print stability of the geometry record text form: a record
// that BSrdgeomcv, BSrdgeomsf or BSrdinlnk accepts is printed
// (BSprgeomcv, BSprgeomsf, BSprinlnk), the text read back must be accepted,
// and printing that record again must give the same text byte for byte.
// The first print may round (six decimals for the analytic slots); from
// then on the text is a fixed point.  Nothing may be left allocated once
// the records are freed.  Shared by the libFuzzer entries fuzz/rd*_fuzz.cpp
// and the corpus test tests/fuzz/geom_roundtrip_corpus_test.cpp.
#ifndef FUZZ_GEOM_ROUNDTRIP_HPP
#define FUZZ_GEOM_ROUNDTRIP_HPP

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"

namespace roundtrip {

using Failure = void (*)(const char *what);

inline void free_record(geom_curve *c) {
    bs_long rc = RC_OK;
    if (c) BSdbgfree(c->points), BSfreecv(&rc, c->bspline);
    BSdbgfree(c);
}

inline void free_record(geom_surface *s) {
    bs_long rc = RC_OK;
    if (s) BSfreesf(&rc, s->bspline), BSfreecv(&rc, s->generator);
    BSdbgfree(s);
}

inline void free_record(isect_link *l) {
    if (l) {
        BSdbgfree(l->xyz_segments), BSdbgfree(l->uv_segments_1);
        BSdbgfree(l->uv_segments_2), BSdbgfree(l->end_codes);
    }
    BSdbgfree(l);
}

inline void read_record(FILE *f, geom_curve **r, bs_long *rc) { BSrdgeomcv(f, r, rc); }
inline void read_record(FILE *f, geom_surface **r, bs_long *rc) { BSrdgeomsf(f, r, rc); }
inline void read_record(FILE *f, isect_link **r, bs_long *rc) { BSrdinlnk(f, r, rc); }
inline void print_record(FILE *f, const geom_curve *r, bs_long *rc) { BSprgeomcv(f, r, rc); }
inline void print_record(FILE *f, const geom_surface *r, bs_long *rc) { BSprgeomsf(f, r, rc); }
inline void print_record(FILE *f, const isect_link *r, bs_long *rc) { BSprinlnk(f, r, rc); }

inline FILE *open_text(const std::string &text) {
    return text.empty() ? std::fopen("/dev/null", "r")
                        : fmemopen(const_cast<char *>(text.data()), text.size(), "r");
}

// Reads one record of type R from text; null when the reader refuses it.
template <class R>
R *read_from(const std::string &text) {
    FILE *in = open_text(text);
    if (!in) return nullptr;
    R *r = nullptr;
    bs_long rc = RC_OK;
    read_record(in, &r, &rc);
    std::fclose(in);
    if (rc != RC_OK) {
        free_record(r);
        return nullptr;
    }
    return r;
}

// The text of a record; false when the printer refuses it.
template <class R>
bool print_to(const R *r, std::string *text) {
    char *buf = nullptr;
    size_t len = 0;
    FILE *out = open_memstream(&buf, &len);
    if (!out) return false;
    bs_long rc = RC_OK;
    print_record(out, r, &rc);
    std::fclose(out);
    text->assign(buf ? buf : "", len);
    std::free(buf);
    return rc == RC_OK;
}

template <class R>
void step(const uint8_t *data, size_t size, Failure fail) {
    const bs_long owned = VStest_live_owned(), scratch = VStest_live_scratch();
    {
        R *first = read_from<R>(std::string(reinterpret_cast<const char *>(data), size));
        std::string p1, p2;
        if (first && print_to(first, &p1)) {
            R *second = read_from<R>(p1);
            if (!second)
                fail("a printed record does not read back");
            else if (!print_to(second, &p2))
                fail("a record read back cannot be printed");
            else if (p1 != p2)
                fail("printing the record read back changes the text");
            free_record(second);
        }
        free_record(first);
    }
    if (VStest_live_owned() != owned || VStest_live_scratch() != scratch)
        fail("blocks left after the records were freed");
}

} // namespace roundtrip

#endif
