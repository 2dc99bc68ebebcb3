// Helpers shared by the routines of this directory.
#include "quellan/fitting/internal.hpp"

#include "outside/varsell/vs_core.h"

namespace bs {
namespace fit {

// ---- curve records -----------------------------------------------------------

void free_curve(bspline_curve *&cv, bs_long *rc) {
    if (!cv) return;
    // The release reports into its own code so that an earlier error in *rc survives it. Clearing
    // the pointer makes a second call do nothing.
    bs_long local = RC_OK;
    BSfreecv(&local, cv);
    cv = nullptr;
    if (*rc == RC_OK && local != RC_OK) *rc = local;
}

void free_surface(bspline_surface *&sf, bs_long *rc) {
    if (!sf) return;
    bs_long local = RC_OK;
    BSfreesf(&local, sf);
    sf = nullptr;
    if (*rc == RC_OK && local != RC_OK) *rc = local;
}

void cartesian_pole(const bspline_curve *cv, bs_long i, double *out) {
    // Rational poles are stored multiplied by their weight: (4, 2, 0) with weight 2 gives (2, 1,
    // 0).
    const double w = cv->rational && cv->weights ? cv->weights[i] : 1.0;
    for (int c = 0; c < 3; ++c) out[c] = cv->poles[3 * i + c] / w;
}

} // namespace fit
} // namespace bs
