// Reader of the structured text form of surfaces: an optional record count,
// then per record the header keyword lines and the numbers in the order the
// printer writes them, into a new work surface set.  Every header value is
// checked against the limits of the form before anything is sized from it,
// and every number must be read.
#include <cstdio>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/structured_text_form.hpp"
#include "tobrin/bases/work_sets.hpp"
#include "tobrin/bases/structured_entries.h"

namespace {

// Loads surfaces record by record: BSreadstrsf checks its arguments and passes a callback to the
// shared record reader, and the callback hands each record to read_surface_record. That function
// scans the header, checks it, creates the set on the first record, adds an entry and reads the
// numbers straight into the entry's arrays. Status travels through rc, with RC_FAILED for a header
// that does not scan and RC_INVALID for a value outside the limits. The entry heads are final only
// after the closing loop.
constexpr const char *kCountText = " *** number of surface to read not allowed here *** \n";

// Numbers arrive one coordinate row at a time with u running fastest. For nu = 3 and nv = 2, row
// 1, j = 0, i = 2 lands at (1 * 2 + 0) * 3 + 2 = 8. The first failed read ends the loop and leaves
// its code in rc.
void read_blocks(FILE *in, bs_long rows, bs_long nu, bs_long nv, double *c, bs_long *rc) {
    for (bs_long r = 0; r < rows; ++r)
        for (bs_long j = 0; j < nv; ++j)
            for (bs_long i = 0; i < nu; ++i) {
                *rc = bs::read_number(in, &c[(r * nv + j) * nu + i]);
                if (*rc != RC_OK) return;
            }
}

void read_surface_record(FILE *in, bs_long kind, bs_long type, bool first, bs_long count,
                         work_surface_set **handle, entry_head **head, bs_long *rc) {
    bs_long ndim = 0, rational = 0, index = 0;
    if (kind == KIND_POLY_SURFACE) {
        bs_long du = 0, dv = 0;
        // The chain stops at the first line that does not match, and its order is the order of the
        // lines in the text, so the tests cannot be rearranged.
        if (!bs::scan_keyword_int(in, "ndim %d", &ndim) ||
            !bs::scan_keyword_int(in, "degree u %d", &du) ||
            !bs::scan_keyword_int(in, "degree v %d", &dv) || !bs::scan_rational(in, &rational)) {
            *rc = RC_FAILED;
            return;
        }
        // The degrees are widened before 1 is added because they have not been checked yet; a huge
        // degree would otherwise overflow here. A negative size is refused below together with one
        // that is too large.
        const int64_t size = bs::block_size(ndim, rational, (int64_t)du + 1, (int64_t)dv + 1);
        if (ndim < 1 || ndim > bs::kTextMaxNdim || du < 0 || du > bs::kTextMaxDegree || dv < 0 ||
            dv > bs::kTextMaxDegree || size < 0 || size > bs::kTextMaxEntryDoubles) {
            *rc = RC_INVALID;
            return;
        }
        // Computed only after the degrees have passed their limits. Degrees 3 and 2 give 2 * 4 * 3
        // = 24.
        const bs_long b = 2 * (du + 1) * (dv + 1);
        if (first) BSiniwrksf1(count, kind, ndim, b, b, handle, rc);
        if (*rc != RC_OK) return;
        double *c = nullptr;
        BSwriwrksf1(handle, type, ndim, du, dv, rational, &index, head, &c, rc);
        if (*rc == RC_OK)
            read_blocks(in, (bs_long)bs::entry_rows(ndim, rational), du + 1, dv + 1, c, rc);
        return;
    }
    bs_long k[2] = {0, 0}, n[2] = {0, 0};
    bs_short uniform[2] = {0, 0};
    if (!bs::scan_keyword_int(in, "ndim %d", &ndim) ||
        !bs::scan_keyword_int(in, "order u %d", &k[0]) ||
        !bs::scan_keyword_int(in, "order v %d", &k[1]) ||
        !bs::scan_keyword_int(in, "num_poles u %d", &n[0]) ||
        !bs::scan_keyword_int(in, "num_poles v %d", &n[1]) || !bs::scan_rational(in, &rational) ||
        !bs::scan_keyword_short(in, "uniform u %hd", &uniform[0]) ||
        !bs::scan_keyword_short(in, "uniform v %hd", &uniform[1])) {
        *rc = RC_FAILED;
        return;
    }
    const int64_t size = bs::block_size(ndim, rational, n[0], n[1]);
    if (ndim < 1 || ndim > bs::kTextMaxNdim || size < 0 || size > bs::kTextMaxEntryDoubles) {
        *rc = RC_INVALID;
        return;
    }
    // Each direction needs at least as many poles as its order. The check also comes before the
    // products of orders and pole counts that size the set.
    for (int d = 0; d < 2; ++d)
        if (k[d] < 1 || k[d] > bs::kTextMaxOrder || n[d] < k[d] || n[d] > bs::kTextMaxPoles) {
            *rc = RC_INVALID;
            return;
        }
    if (first) BSiniwrksf1(count, kind, ndim, 2 * k[0] * k[1], 2 * n[0] * n[1], handle, rc);
    if (*rc != RC_OK) return;
    double *p = nullptr, *ku = nullptr, *kv = nullptr;
    BSwriwrksf5(handle, type, ndim, k, n, rational, uniform, &index, head, &p, &ku, &kv, rc);
    if (*rc != RC_OK) return;
    read_blocks(in, (bs_long)bs::entry_rows(ndim, rational), n[0], n[1], p, rc);
    // A uniform direction has no knots in the text, so its array is left alone and reading goes on
    // with the next item. Otherwise n + k values follow, for example 9 for 5 poles of order 4. The
    // rc test skips both knot loops when the poles failed.
    if (!uniform[0])
        for (bs_long i = 0; i < n[0] + k[0] && *rc == RC_OK; ++i) *rc = bs::read_number(in, &ku[i]);
    if (!uniform[1])
        for (bs_long i = 0; i < n[1] + k[1] && *rc == RC_OK; ++i) *rc = bs::read_number(in, &kv[i]);
}

} // namespace

// Kind may be 0 or one of the two surface kinds. The caller's entries_out needs a slot for every
// record read, since record i writes its head to slot i.
extern "C" void BSreadstrsf(FILE *in, FILE *messages, bs_long kind, bs_long max_count,
                            entry_head *entries_out[], bs_long *count_out,
                            work_surface_set **handle, bs_long *rc) {
    *rc = RC_OK;
    if (!in || !count_out || !handle || !entries_out ||
        (kind != 0 && kind != KIND_BSPLINE_SURFACE && kind != KIND_POLY_SURFACE)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSreadstrsf");
    }
    // Each record is read into the set created at the first one.
    bs::read_structured_records(
        in, messages, kind, KIND_BSPLINE_SURFACE, KIND_POLY_SURFACE, max_count, kCountText,
        count_out,
        [&](bs_long record_kind, bs_long type, bs_long i, bs_long count) {
            // Whatever pointer the caller had in handle is dropped here, not released, so a set
            // still in use must be held elsewhere.
            if (i == 0) *handle = nullptr;
            read_surface_record(in, record_kind, type, i == 0, count, handle, &entries_out[i], rc);
        },
        rc);
    // Growth during the reading moves the heads: read them again.
    for (bs_long i = 0; *rc == RC_OK && i < *count_out; ++i)
        BSredwrksf1(*handle, i, &entries_out[i], rc);
    bs::trace(rc, "BSreadstrsf");
}
