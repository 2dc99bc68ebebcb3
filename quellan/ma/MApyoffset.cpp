// Offset of an open polyline in its plane: each segment's offset line, the
// neighbouring offset lines joined at their intersection (collinear
// neighbours at the common end), zero-length segments skipped.
#include <cmath>

#include "outside/hulvane/hv_lines.h"
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_polylines.h"

using namespace bs;

namespace {
// The trace string is the routine's name cut to nine characters on purpose:
// that is the name these MA routines have always traced under.
constexpr char kTraceName[] = "MApyoffse";
} // namespace

namespace {

constexpr double kJointScale = 1e-5;

struct OffsetLine {
    double p0[3], p1[3], q0[3], q1[3];
    ma_line line() { return {p0, p1}; }
};

void put(double *out, bs_long from, bs_long to, const double *p) {
    for (bs_long j = from; j < to; ++j)
        for (int k = 0; k < 3; ++k) out[3 * j + k] = p[k];
}

// Offsets segment *next, *next + 1, ... until one succeeds; *next counts
// every segment tried.
bool next_offset(const ma_polyline *in, bs_long *next, const double *d, const double *normal,
                 OffsetLine *o) {
    while (*next < in->count - 1) {
        const ma_line seg = {in->points + 3 * *next, in->points + 3 * (*next + 1)};
        ++*next;
        ma_line a = o->line(), b = {o->q0, o->q1};
        bs_long local = MA_SUCCESS;
        if (MAlnoffset(&local, &seg, d, normal, &a, &b)) return true;
    }
    return false;
}

} // namespace

bs_short MApyoffset(bs_long *rc, const ma_polyline *polyline, const double *distance,
                    const double *normal, ma_polyline *out_polyline) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!polyline || !distance || !normal || !out_polyline || !out_polyline->points ||
        (polyline->count > 0 && !polyline->points) || !ma_finite(*distance) ||
        !ma_finite3(normal)) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, kTraceName, FALSE);
    }
    // sqrt(|d|): a negative distance offsets to the other side with the
    // same joint tolerance.
    const double tj = kJointScale * std::sqrt(std::fabs(*distance));
    const bs_long N = polyline->count;
    double *out = out_polyline->points;
    if (N < 2) {
        *rc = MA_COLLINEAR;
        return ma_exit(rc, kTraceName, FALSE);
    }
    bs_long next = 0;
    OffsetLine A;
    if (!next_offset(polyline, &next, distance, normal, &A)) {
        *rc = MA_NOT_REACHED;
        out_polyline->count = 0; // nothing was written
        return ma_exit(rc, kTraceName, TRUE);
    }
    if (N == 2) {
        put(out, 0, 1, A.p0);
        put(out, 1, 2, A.p1);
        out_polyline->count = 2;
        return TRUE;
    }
    put(out, 0, next, A.p0);
    bs_long written = next;
    double pending[3] = {A.p1[0], A.p1[1], A.p1[2]};
    while (next < N - 1 && *rc == MA_SUCCESS) {
        OffsetLine B;
        if (!next_offset(polyline, &next, distance, normal, &B)) {
            put(out, written, next, pending); // only zero-length segments left
            written = next;
            break;
        }
        for (int k = 0; k < 3; ++k) pending[k] = B.p1[k];
        ma_line la = A.line(), lb = B.line();
        double joint[3], t1 = 0.0, t2 = 0.0;
        bs_long local = MA_SUCCESS;
        MA2lnisect(&local, &la, &lb, &tj, joint, &t1, &t2);
        if (local == MA_SUCCESS) {
            put(out, written, next, joint);
        } else if (local == MA_COINCIDENT) {
            put(out, written, next, A.p1);
        } else {
            *rc = MA_NO_SOLUTION;
            break;
        }
        written = next;
        A = B;
    }
    if (*rc == MA_SUCCESS) {
        put(out, written, written + 1, pending);
        out_polyline->count = N;
    } else {
        out_polyline->count = written;
    }
    const bs_short result = (*rc == MA_SUCCESS || *rc == MA_NOT_REACHED) ? TRUE : FALSE;
    return ma_exit(rc, kTraceName, result);
}
