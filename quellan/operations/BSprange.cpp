// Test of a query box Q against the region a box sweeps from S: Q must meet
// the union box within dist_tol, and in each coordinate plane the box of
// offsets Q - S (from Q.min - S.max to Q.max - S.min) must lie on the inner
// side of both edge vectors of that plane (cross-product sign tests).  A
// query box meeting the start or the end box lies on the region whatever
// the edge tests say (they assume a box that keeps its size); the end box is
// recovered from the union box and the corner moves held in the edges.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "quellan/operations/boxes_ranges.h"

namespace {

double sg(double x) { return x < 0.0 ? -1.0 : 1.0; }

// The end box: per coordinate the two edge components are the moves of the
// minimum (dmin) and of the maximum (dmax) corner; a union extending beyond
// the start box names one of them, otherwise dmin >= 0 >= dmax.
void end_box(const double *U, const double *S, const double *edges, double *T) {
    for (int c = 0; c < 3; ++c) {
        const double *e = edges + (c == 2 ? 6 : 0), *f = e + 3; // XY for x, y; XZ for z
        const double a = e[c], b = f[c];
        double dmin, dmax;
        if (U[3 + c] > S[3 + c]) {
            dmax = U[3 + c] - S[3 + c];
            dmin = std::fabs(a - dmax) <= std::fabs(b - dmax) ? b : a;
        } else if (U[c] < S[c]) {
            dmin = U[c] - S[c];
            dmax = std::fabs(a - dmin) <= std::fabs(b - dmin) ? b : a;
        } else {
            dmin = a > b ? a : b;
            dmax = a > b ? b : a;
        }
        T[c] = S[c] + dmin;
        T[3 + c] = S[3 + c] + dmax;
    }
}

bool boxes_meet(const double *A, const double *B, double d) {
    for (int c = 0; c < 3; ++c)
        if (A[3 + c] + d < B[c] || B[3 + c] + d < A[c]) return false;
    return true;
}

bool group_passes(const double *lo, const double *hi, int p, int q, const double *e,
                  const double *f) {
    const double P = e[p] < 0.0 ? hi[p] : lo[p], P2 = e[p] < 0.0 ? lo[p] : hi[p];
    const double R = e[q] < 0.0 ? lo[q] : hi[q], R2 = e[q] < 0.0 ? hi[q] : lo[q];
    if (e[p] * e[q] > 0.0) return f[p] * R >= f[q] * P && e[q] * P2 >= e[p] * R2;
    return sg(e[q]) * std::fabs(e[p]) * R >= sg(e[p]) * std::fabs(e[q]) * P &&
           sg(f[p]) * std::fabs(f[q]) * P2 >= sg(f[q]) * std::fabs(f[p]) * R2;
}

} // namespace

extern "C" bs_short BSprange(const double *union_box, const double *start_box,
                             const double *query_box, const double *swept_edges, bs_long *rc) {
    *rc = RC_OK;
    if (!union_box || !start_box || !query_box || !swept_edges) {
        *rc = RC_INVALID;
        bs::trace(rc, "BSprange");
        return FALSE;
    }
    const double *U = union_box, *S = start_box, *Q = query_box;
    const double d = BSparameters[BSTOLPAR_dist_tol];
    for (int c = 0; c < 3; ++c)
        if (U[3 + c] + d < Q[c] || Q[3 + c] + d < U[c]) return FALSE;
    double T[6];
    end_box(U, S, swept_edges, T);
    if (boxes_meet(Q, S, d) || boxes_meet(Q, T, d)) return TRUE;
    double lo[3], hi[3];
    for (int c = 0; c < 3; ++c) lo[c] = Q[c] - S[3 + c], hi[c] = Q[3 + c] - S[c];
    static constexpr int kGroups[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (int g = 0; g < 3; ++g)
        if (!group_passes(lo, hi, kGroups[g][0], kGroups[g][1], swept_edges + 6 * g,
                          swept_edges + 6 * g + 3))
            return FALSE;
    return TRUE;
}
