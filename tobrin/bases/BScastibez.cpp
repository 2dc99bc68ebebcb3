// Bezier polygon over [0, 1] to the polygon of the same polynomial over
// [-1, 1]: de Casteljau at the parameter -1 of the [0, 1] polygon, which
// extrapolates by 2 b_j - b_(j+1) and keeps entry j after d - j steps.
#include "tobrin/bases/power_bezier_legendre.h"

extern "C" void BScastibez(bs_long d, const double *bez01, double *bez11) {
    if (d < 0 || !bez01 || !bez11) return;
    if (bez11 != bez01)
        for (bs_long k = 0; k <= d; ++k) bez11[k] = bez01[k];
    for (bs_long i = 1; i <= d; ++i)
        for (bs_long j = 0; j <= d - i; ++j) bez11[j] = 2.0 * bez11[j] - bez11[j + 1];
}
