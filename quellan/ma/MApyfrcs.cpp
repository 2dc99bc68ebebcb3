// Tessellation of a local cubic spline: every span sampled at equal
// parameter steps, the window of six points sliding one point per span.
#include "outside/hulvane/hv_cubic.h"
#include "outside/hulvane/hv_vectors.h"
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_cubic.h"
#include "quellan/ma/ma_splines.h"

using namespace bs;

// Spans 1 to N - 5 are written one after another straight into the caller's points array, which
// must have room for (N - 6)(n - 1) + n points. polyline->count is set only on success; a failure
// midway leaves it as it was, though the points of earlier spans are already written.
bs_short MApyfrcs(bs_long *rc, const ma_polyline *spline, const bs_long *n, ma_polyline *polyline) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!spline || !n || !polyline || !polyline->points || (spline->count > 0 && !spline->points)) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, "MApyfrcs", FALSE);
    }
    const bs_long N = spline->count;
    if (N < 6) {
        *rc = MA_COLLINEAR;
        return ma_exit(rc, "MApyfrcs", FALSE);
    }
    if (*n < 1) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, "MApyfrcs", FALSE);
    }
    const double *P = spline->points;
    MaSplineWindow w;
    bs_long local = MA_SUCCESS;
    if (!MAcsgenhist(&local, P, w.state0, w.state1, w.state2)) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, "MApyfrcs", FALSE);
    }
    bs_long pos = 0;
    const double zero = 0.0;
    for (bs_long k = 1; k <= N - 5; ++k) {
        ma_cubic_segment seg;
        MAcspoly(&local, P + 3 * (k + 1), w.state0, w.state1, &seg);
        double L = 0.0;
        // Span k joins P[k + 1] and P[k + 2], so its parameter runs from 0 to the length of that
        // chord.
        MA2ptdis(&local, P + 3 * (k + 2), P + 3 * (k + 1), &L);
        ma_polyline part = {0, polyline->points + 3 * pos};
        MAcspyeval(&local, &seg, &zero, &L, &part, n);
        if (k < N - 5) {
            if (!MAcsupdhist(&local, P + 3 * (k + 4), w.state0, w.state1, w.state2)) {
                *rc = MA_OUT_OF_RANGE;
                return ma_exit(rc, "MApyfrcs", FALSE);
            }
            // One short of n: the next span's first sample lands on this span's last, so a joint
            // appears once.
            pos += *n - 1;
        }
    }
    // N = 8 and n = 4 give three spans and 2 * 3 + 4 = 10 points.
    polyline->count = (N - 6) * (*n - 1) + *n;
    return TRUE;
}
