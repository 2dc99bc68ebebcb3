// Helpers shared by the routines of this directory.
#include "quellan/ma/internal.hpp"

#include "outside/hulvane/hv_cubic.h"

namespace bs {

// ---- cubic-spline point lists ---------------------------------------------------

bool ma_span_coefficients(const ma_polyline *spline, bs_long span, MaSplineWindow *window,
                          ma_cubic_segment *segment, double *chord) {
    // With count 6 the upper limit is 1, so only span 1 passes; shorter lists fail for every span.
    if (!spline || !spline->points || span < 1 || span > spline->count - 5) return false;
    bs_long local = MA_SUCCESS;
    // Points are packed as three doubles, so span 2 opens its window at offset 3.
    const double *first = spline->points + 3 * (span - 1);
    if (!MAcsgenhist(&local, first, window->state0, window->state1, window->state2)) return false;
    // The span's own start lies two points past the window's first: offset 6 for span 1.
    MAcspoly(&local, spline->points + 3 * (span + 1), window->state0, window->state1, segment);
    *chord = window->state0[2];
    return true;
}

} // namespace bs
