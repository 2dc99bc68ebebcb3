// Duplicate removal: every point nearer than the distance tolerance
// (squared distance below dist_sq_tol) to an earlier surviving point is
// dropped; the survivors are compacted to the front in their order.
#include <cstddef>

#include "outside/varsell/vs_guard.hpp"
#include "quellan/textform/point_utilities.h"

namespace {
constexpr bs_long kLocalPoints = 100;
}

extern "C" {

void BSrmduppts(bs_long *count, double *points, bs_long *rc) {
    *rc = RC_OK;
    if (!count || *count < 0 || (*count > 0 && !points)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSrmduppts");
    }
    const bs_long n = *count;
    const double tol_sq = BSparameters[BSTOLPAR_dist_sq_tol];
    bool local_keep[kLocalPoints];
    bs::ScratchArray<bool> big_keep(n > kLocalPoints ? (size_t)n : 0, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSrmduppts");
    bool *keep = n > kLocalPoints ? big_keep.data() : local_keep;

    for (bs_long k = 0; k < n; ++k) keep[k] = true;
    for (bs_long r = 0; r + 1 < n; ++r) {
        if (!keep[r]) continue;
        for (bs_long s = r + 1; s < n; ++s)
            if (keep[s] && BSdistptpts(rc, points + 3 * r, points + 3 * s) < tol_sq)
                keep[s] = false;
    }
    // Compaction in place: survivors only ever move towards the front.
    bs_long out = 0;
    for (bs_long k = 0; k < n; ++k) {
        if (!keep[k]) continue;
        if (out != k)
            for (int c = 0; c < 3; ++c) points[3 * out + c] = points[3 * k + c];
        ++out;
    }
    *count = out;
}

} // extern "C"
