// The structured text form of entries (internal): type and rational words,
// header limits, the keyword scanners and the record loop of the readers.
#ifndef TOBRIN_BASES_STRUCTURED_TEXT_FORM_HPP
#define TOBRIN_BASES_STRUCTURED_TEXT_FORM_HPP

#include <cstdint>
#include <cstdio>

#include "common/bs_text.hpp"
#include "common/bs_types.h"
#include "outside/varsell/vs_entries.h"

namespace bs {

// "RAT0".."RATALL" for the codes of the table, null for any other code.
const char *rational_word(bs_long code);
// Code of a rational word (exact match), 0 for any other word.
bs_long rational_code(const char *word);
// Type word "LEGEND", "BEZIER", "CANONI" or "BSPLIN", null otherwise.
const char *type_word(bs_long type);

// Limits on header values read from text: larger values are refused before
// anything is sized from them.
constexpr bs_long kTextMaxNdim = 64;
constexpr bs_long kTextMaxDegree = 4095;
constexpr bs_long kTextMaxOrder = 64;
constexpr bs_long kTextMaxPoles = 1 << 20;
constexpr int64_t kTextMaxEntryDoubles = int64_t(1) << 24;

// Console and message-stream report of data the reader does not accept.
void report_not_allowed(FILE *messages, const char *console_text);

// Reads the record header up to the word "type" and the type word: the
// basis type, 0 for an unknown word.  false at the end of the input.
bool read_type(FILE *in, bs_long *type);
// Consumes the rest of the line, then matches pattern: its text as the C
// input conversions match it (a blank matches any white space), then its one
// conversion ("%d" into out, "%hd" into a 16-bit out) read by the saturating
// readers of common/bs_text.hpp; false when it does not match or the value
// does not fit.
bool scan_keyword_int(FILE *in, const char *pattern, bs_long *out);
bool scan_keyword_short(FILE *in, const char *pattern, bs_short *out);
// The rational word after "rational"; false when it cannot be read.
bool scan_rational(FILE *in, bs_long *code);
// Reads one number; RC_FAILED when unreadable, RC_INVALID when not finite.
bs_long read_number(FILE *in, double *out);

// The record loop of the structured text readers (BSreadstrcv, BSreadstrsf).
// A record count comes first when max_count is not 1: count_text on the
// console and RC_INVALID unless it is a count in 0 .. max_count.  Then each
// record opens with its type word: an unknown type, a B-spline type for
// poly_kind or another type for spline_kind writes the "data not allowed"
// report and gives RC_INVALID; kind 0 takes the kind of the first record.
// read_record(kind, type, i, count) reads the rest of record i.  *count_out
// is set before the first record; the loop ends at the first failure.
template <class ReadRecord>
void read_structured_records(FILE *in, FILE *messages, bs_long kind, bs_long spline_kind,
                             bs_long poly_kind, bs_long max_count, const char *count_text,
                             bs_long *count_out, ReadRecord read_record, bs_long *rc) {
    bs_long count = 1;
    if (max_count != 1) {
        bs_long c = 0;
        if (!text_read_long(in, &c) || c < 0 || c > max_count) {
            report_not_allowed(messages, count_text);
            *rc = RC_INVALID;
            return;
        }
        count = c;
    }
    *count_out = count;
    for (bs_long i = 0; i < count && *rc == RC_OK; ++i) {
        bs_long type = 0;
        if (!read_type(in, &type)) {
            *rc = RC_FAILED;
            return;
        }
        const bool spline = type == BSPLIN;
        if (type == 0 || (spline && kind == poly_kind) || (!spline && kind == spline_kind)) {
            report_not_allowed(messages, " *** data not allowed here *** \n");
            *rc = RC_INVALID;
            return;
        }
        if (kind == 0) kind = spline ? spline_kind : poly_kind;
        read_record(kind, type, i, count);
    }
}

} // namespace bs

#endif
