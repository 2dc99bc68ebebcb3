// Region swept by a box moving from S to T: the union box, and in each
// coordinate plane the two edge vectors from the corners of S to those of T
// that bound the swept hexagon (the corner differences dmin = T.min - S.min
// and dmax = T.max - S.max, paired by which way the box moves).
#include "outside/varsell/vs_guard.hpp"
#include "quellan/operations/boxes_ranges.h"

namespace {

// Components (p, q) of the group's two vectors at e[0..2] and f[0..2].
void group(const double *S, const double *T, int p, int q, double *e, double *f) {
    const double dmin_p = T[p] - S[p], dmax_p = T[3 + p] - S[3 + p];
    const double dmin_q = T[q] - S[q], dmax_q = T[3 + q] - S[3 + q];
    if (T[3 + q] >= S[3 + q])
        e[p] = dmin_p, f[p] = dmax_p;
    else
        e[p] = dmax_p, f[p] = dmin_p;
    if (T[3 + p] >= S[3 + p])
        e[q] = dmax_q, f[q] = dmin_q;
    else
        e[q] = dmin_q, f[q] = dmax_q;
    const int r = 3 - p - q;
    e[r] = f[r] = 0.0;
}

} // namespace

extern "C" void BSrange(const double *start_box, const double *end_box, double *union_box,
                        double *swept_edges, bs_long *rc) {
    *rc = RC_OK;
    if (!start_box || !end_box || !union_box || !swept_edges) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSrange");
    }
    const double *S = start_box, *T = end_box;
    for (int c = 0; c < 3; ++c) {
        union_box[c] = S[c] < T[c] ? S[c] : T[c];
        union_box[3 + c] = S[3 + c] > T[3 + c] ? S[3 + c] : T[3 + c];
    }
    group(S, T, 0, 1, swept_edges, swept_edges + 3);
    group(S, T, 0, 2, swept_edges + 6, swept_edges + 9);
    group(S, T, 1, 2, swept_edges + 12, swept_edges + 15);
}
