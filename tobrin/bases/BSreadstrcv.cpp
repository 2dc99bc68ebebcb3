// Reader of the structured text form of curves: an optional record count,
// then per record the header keyword lines and the numbers in the order the
// printer writes them, into a new work curve set.  Every header value is
// checked against the limits of the form before anything is sized from it,
// and every number must be read.
#include <cstdio>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/structured_text_form.hpp"
#include "tobrin/bases/work_sets.hpp"
#include "tobrin/bases/structured_entries.h"

namespace {

constexpr const char *kCountText = " *** number of curve to read not allowed here *** \n";

// One record after its type word; the set is created on the first one.
void read_curve_record(FILE *in, bs_long kind, bs_long type, bool first, bs_long max_count,
                       work_curve_set **handle, entry_head **head, bs_long *rc) {
    bs_long ndim = 0, rational = 0;
    if (kind == KIND_POLY_CURVE) {
        bs_long d = 0;
        if (!bs::scan_keyword_int(in, "ndim %d", &ndim) ||
            !bs::scan_keyword_int(in, "degree %d", &d) || !bs::scan_rational(in, &rational)) {
            *rc = RC_FAILED;
            return;
        }
        const int64_t size = bs::block_size(ndim, rational, (int64_t)d + 1, 1);
        if (ndim < 1 || ndim > bs::kTextMaxNdim || d < 0 || d > bs::kTextMaxDegree || size < 0 ||
            size > bs::kTextMaxEntryDoubles) {
            *rc = RC_INVALID;
            return;
        }
        if (first) BSiniwrkcv1(max_count, kind, ndim, 2 * (d + 1), 2 * (d + 1), handle, rc);
        if (*rc != RC_OK) return;
        bs_long index = 0;
        double *c = nullptr;
        BSwriwrkcv1(handle, type, ndim, d, rational, &index, head, &c, rc);
        if (*rc != RC_OK) return;
        const bs_long rows = (bs_long)bs::entry_rows(ndim, rational);
        for (bs_long i = 0; i <= d && *rc == RC_OK; ++i)
            for (bs_long r = 0; r < rows && *rc == RC_OK; ++r)
                *rc = bs::read_number(in, &c[r * (d + 1) + i]);
        return;
    }
    bs_long k = 0, n = 0;
    bs_short uniform = 0;
    if (!bs::scan_keyword_int(in, "ndim %d", &ndim) || !bs::scan_keyword_int(in, "order %d", &k) ||
        !bs::scan_keyword_int(in, "num_poles %d", &n) || !bs::scan_rational(in, &rational) ||
        !bs::scan_keyword_short(in, "uniform %hd", &uniform)) {
        *rc = RC_FAILED;
        return;
    }
    const int64_t size = bs::block_size(ndim, rational, n, 1);
    if (ndim < 1 || ndim > bs::kTextMaxNdim || k < 1 || k > bs::kTextMaxOrder || n < k ||
        n > bs::kTextMaxPoles || size < 0 || size > bs::kTextMaxEntryDoubles) {
        *rc = RC_INVALID;
        return;
    }
    if (first) BSiniwrkcv1(max_count, kind, ndim, 2 * k, 2 * n, handle, rc);
    if (*rc != RC_OK) return;
    bs_long index = 0;
    double *p = nullptr, *kn = nullptr;
    BSwriwrkcv5(handle, type, ndim, k, n, rational, uniform, &index, head, &p, &kn, rc);
    if (*rc != RC_OK) return;
    const bs_long rows = (bs_long)bs::entry_rows(ndim, rational);
    for (bs_long i = 0; i < n && *rc == RC_OK; ++i)
        for (bs_long r = 0; r < rows && *rc == RC_OK; ++r) *rc = bs::read_number(in, &p[r * n + i]);
    if (!uniform)
        for (bs_long i = 0; i < n + k && *rc == RC_OK; ++i) *rc = bs::read_number(in, &kn[i]);
}

} // namespace

extern "C" void BSreadstrcv(FILE *in, FILE *messages, bs_long kind, bs_long max_count,
                            entry_head *entries_out[], bs_long *count_out, work_curve_set **handle,
                            bs_long *rc) {
    *rc = RC_OK;
    if (!in || !count_out || !handle || !entries_out ||
        (kind != 0 && kind != KIND_BSPLINE_CURVE && kind != KIND_POLY_CURVE)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSreadstrcv");
    }
    // Each record is read into the set created at the first one.
    bs::read_structured_records(
        in, messages, kind, KIND_BSPLINE_CURVE, KIND_POLY_CURVE, max_count, kCountText, count_out,
        [&](bs_long record_kind, bs_long type, bs_long i, bs_long count) {
            if (i == 0) *handle = nullptr;
            read_curve_record(in, record_kind, type, i == 0, max_count, handle, &entries_out[i],
                              rc);
        },
        rc);
    // Growth during the reading moves the heads: read them again.
    for (bs_long i = 0; *rc == RC_OK && i < *count_out; ++i)
        BSredwrkcv1(*handle, i, &entries_out[i], rc);
    bs::trace(rc, "BSreadstrcv");
}
