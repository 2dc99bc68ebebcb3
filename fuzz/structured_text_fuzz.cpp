// Fuzz entry for the structured text readers.  The first byte chooses the
// family (curves or surfaces), the kind argument and the record count limit;
// the rest is the text.  Whatever a reader accepts is printed and read back,
// which must give the same entries bit for bit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "outside/varsell/vs_core.h"
#include "tobrin/tobrin.h"

namespace {

// Size of the heads array and upper limit of the record count asked of a reader.
constexpr int kMaxCount = 4;

// True when kind, dimension, data size and every data bit agree. The comparison is by bytes, so
// 0.0 and -0.0 differ while identical NaN patterns match.
bool same_entry(const entry_head *a, const entry_head *b) {
    if (a->kind != b->kind || a->ndim != b->ndim) return false;
    const int64_t n = VSentry_data_size(a);
    // A negative size must be refused here, because the cast to size_t below would turn it into a
    // huge length.
    if (n != VSentry_data_size(b) || n < 0) return false;
    // Every kind keeps its data contiguous from its first array.
    const double *da = nullptr, *db = nullptr;
    switch (a->kind) {
    case KIND_POLY_CURVE:
        da = static_cast<const poly_curve_desc *>(a->desc)->coef;
        db = static_cast<const poly_curve_desc *>(b->desc)->coef;
        break;
    case KIND_BSPLINE_CURVE:
        da = static_cast<const bspline_curve_desc *>(a->desc)->poles;
        db = static_cast<const bspline_curve_desc *>(b->desc)->poles;
        break;
    case KIND_POLY_SURFACE:
        da = static_cast<const poly_surface_desc *>(a->desc)->coef;
        db = static_cast<const poly_surface_desc *>(b->desc)->coef;
        break;
    case KIND_BSPLINE_SURFACE:
        da = static_cast<const bspline_surface_desc *>(a->desc)->poles;
        db = static_cast<const bspline_surface_desc *>(b->desc)->poles;
        break;
    default: return false;
    }
    return std::memcmp(da, db, sizeof(double) * (size_t)n) == 0;
}

// Prints one entry and reads it back with max_count 1.
void check_round_trip(const entry_head *e, bool surfaces) {
    FILE *f = std::tmpfile();
    if (!f) return;
    bs_long rc = RC_OK, count = 0;
    entry_head *back[1] = {nullptr};
    if (surfaces) {
        BSprinstrsf(f, e, &rc);
        // C requires a repositioning call between writing and reading on the same update stream;
        // this one also returns to the start of the printed text.
        std::rewind(f);
        work_surface_set *set = nullptr;
        if (rc == RC_OK) BSreadstrsf(f, nullptr, 0, 1, back, &count, &set, &rc);
        // A failed print skips the read but leaves rc set, so it aborts here too. The rc test
        // comes first, so back[0] is only looked at after a successful read.
        if (rc != RC_OK || !same_entry(e, back[0])) std::abort();
        BSendwrksf1(set, &rc);
    } else {
        BSprinstrcv(f, e, &rc);
        std::rewind(f);
        work_curve_set *set = nullptr;
        if (rc == RC_OK) BSreadstrcv(f, nullptr, 0, 1, back, &count, &set, &rc);
        if (rc != RC_OK || !same_entry(e, back[0])) std::abort();
        BSendwrkcv1(set, &rc);
    }
    std::fclose(f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    // Bit 0 picks the family, the bits above it the kind modulo 3, and bits 3-4 the count limit. A
    // byte of 27 means surfaces, kind choice 13 % 3 = 1 (KIND_BSPLINE_SURFACE) and a limit of 4.
    const uint8_t mode = data[0];
    const bool surfaces = (mode & 1) != 0;
    const int kind_choice = (mode >> 1) % 3;
    const bs_long max_count = 1 + (mode >> 3) % kMaxCount;
    FILE *in = std::tmpfile();
    FILE *msg = std::tmpfile();
    if (!in || !msg) {
        if (in) std::fclose(in);
        if (msg) std::fclose(msg);
        return 0;
    }
    // An input of one byte writes nothing, so the reader meets an empty file.
    std::fwrite(data + 1, 1, size - 1, in);
    std::rewind(in);
    entry_head *heads[kMaxCount] = {};
    bs_long rc = RC_OK, count = 0;
    if (surfaces) {
        const bs_long kinds[3] = {0, KIND_BSPLINE_SURFACE, KIND_POLY_SURFACE};
        work_surface_set *set = nullptr;
        BSreadstrsf(in, msg, kinds[kind_choice], max_count, heads, &count, &set, &rc);
        if (rc == RC_OK)
            for (bs_long i = 0; i < count; ++i) check_round_trip(heads[i], true);
        // The set is released on success and on failure, and only after the loop has finished with
        // the entries.
        if (set) BSendwrksf1(set, &rc);
    } else {
        const bs_long kinds[3] = {0, KIND_BSPLINE_CURVE, KIND_POLY_CURVE};
        work_curve_set *set = nullptr;
        BSreadstrcv(in, msg, kinds[kind_choice], max_count, heads, &count, &set, &rc);
        if (rc == RC_OK)
            for (bs_long i = 0; i < count; ++i) check_round_trip(heads[i], false);
        if (set) BSendwrkcv1(set, &rc);
    }
    std::fclose(in);
    std::fclose(msg);
    return 0;
}
