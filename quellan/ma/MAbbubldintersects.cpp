// Crossings of an iso-line with a closed boundary polygon, kept as a sorted
// list by toggling: a crossing found twice cancels, so touching vertices
// leave nothing and several loops scan into one list.  A vertex on the line
// counts when the polygon passes from one side to the other; a run of edges
// on the line counts at the vertex where the polygon arrives or leaves,
// decided by the side it comes from or goes to and the polygon's
// orientation.
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_boundary.h"

using namespace bs;

namespace {

// x toggled into the sorted list list[0 .. *count - 1].
void toggle_crossing(double x, bs_long *count, double *list) {
    const bs_long n = *count;
    bs_long pos = 0;
    if (n == 0) {
        pos = 0;
    } else if (x < list[0]) {
        pos = 0;
    } else if (x >= list[n - 1]) {
        pos = n;
    } else {
        pos = 1;
        while (pos < n && list[pos] <= x) ++pos;
    }
    if (pos > 0 && list[pos - 1] == x) {
        for (bs_long i = pos - 1; i + 1 < n; ++i) list[i] = list[i + 1];
        *count = n - 1;
    } else {
        for (bs_long i = n; i > pos; --i) list[i] = list[i - 1];
        list[pos] = x;
        *count = n + 1;
    }
}

struct Scan {
    const double *pts;
    bs_long n;
    int x, y; // cross and along coordinates
    bs_short direction;
    double c;
    const double *P(bs_long i) const { return pts + 2 * wrap(i); }
    // An index past the closing point continues from point 1.
    bs_long wrap(bs_long i) const { return i > n - 1 ? i - (n - 1) : i; }
    bs_short edge(bs_long a, bs_long b, double *hit, bs_short *at_vertex) const {
        bs_long local = MA_SUCCESS;
        bs_short kind = 0;
        MAbbuintersect(&local, P(a), P(b), &direction, &c, &kind, hit, at_vertex);
        return kind;
    }
};

} // namespace

bs_short MAbbubldintersects(bs_long *rc, const bs_long *n, const double *points,
                            const bs_short *orientation, const bs_short *direction, const double *c,
                            bs_long *count, double *crossings) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!n || *n < 0 || (*n > 0 && !points) || !orientation || !direction ||
        (*direction != 0 && *direction != 1) || !c || !count || *count < 0 || !crossings) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, "MAbbubldintersects", FALSE);
    }
    if (*n < 2) return TRUE;
    const Scan s{points, *n, *direction, 1 - *direction, *direction, *c};
    const int oe = *direction == 0 ? -*orientation : *orientation;
    const double cv = *c;
    double hit[2];
    bs_short at_vertex = 0;
    bs_long i = 0;
    if (s.edge(0, 1, hit, &at_vertex) == 1 && at_vertex && s.P(0)[s.x] == cv) i = 1;
    const bs_long last = *n - 1;
    while (i < last) {
        const bs_short kind = s.edge(i, i + 1, hit, &at_vertex);
        if (kind == 0) {
            ++i;
        } else if (kind == 1 && !at_vertex) {
            toggle_crossing(hit[s.y], count, crossings);
            ++i;
        } else if (kind == 1) {
            const double prev = s.P(i)[s.x];
            const bs_long a = i + 1, b = i + 2;
            ++i;
            const bs_short next = s.edge(a, b, hit, &at_vertex);
            if (next == 1) {
                if ((cv - prev) * (s.P(b)[s.x] - cv) > 0.0)
                    toggle_crossing(hit[s.y], count, crossings);
                ++i;
            } else if (next == 2) {
                const double va = s.P(a)[s.y];
                const bool smaller = s.P(b)[s.y] <= va;
                const bool toggles = smaller ? ((prev >= cv && oe > 0) || (prev < cv && oe < 0))
                                             : ((prev <= cv && oe > 0) || (prev > cv && oe < 0));
                if (toggles) toggle_crossing(va, count, crossings);
            }
        } else {
            // A run of edges on the line: follow it to the vertex where the
            // polygon leaves it.
            bs_long a = i, b = i + 1;
            double prev = s.P(a)[s.y];
            bs_short k = 2;
            while (k == 2 && i < *n) {
                prev = s.P(a)[s.y];
                a = i + 1;
                b = i + 2;
                ++i;
                k = s.edge(a, b, hit, &at_vertex);
            }
            const double va = s.P(a)[s.y], vb = s.P(b)[s.x];
            const bool smaller = va <= prev;
            const bool toggles = smaller ? ((cv <= vb && oe > 0) || (vb < cv && oe < 0))
                                         : ((vb <= cv && oe > 0) || (vb > cv && oe < 0));
            if (toggles) toggle_crossing(va, count, crossings);
            ++i;
        }
    }
    return TRUE;
}
