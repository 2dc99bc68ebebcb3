// Midpoint knots for the spans of an order-3 vector whose two ends are
// double knots (or range ends), so that each such span splits in two.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "quellan/textform/knot_lists.h"

extern "C" {

void BSadktbmkt3(bs_short order, bs_long num_knots, const double *knots, double knot_tol,
                 bs_long *count_out, double *knots_out, bs_long *rc) {
    if (order != 3 || !knots || !count_out || !knots_out || num_knots < 6) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSadktbmkt3");
    }
    const bs_long m = num_knots - 3;
    bs_long c = 0;
    for (bs_long i = 0; i < 3; ++i) knots_out[c++] = knots[i];
    bool flag = true;
    bs_long i = 3;
    while (i < m) {
        const bs_long j = i;
        bs_long l = 1;
        // A run stops before the end knots (index m), so it never joins them.
        while (i + 1 < m && std::fabs(knots[i + 1] - knots[i]) < knot_tol && l < 3) {
            ++l;
            ++i;
        }
        if (l == 2) {
            if (flag) knots_out[c++] = 0.5 * (knots[j - 1] + knots[j]);
            flag = true;
        } else {
            flag = false;
        }
        for (bs_long q = j; q <= i; ++q) knots_out[c++] = knots[q];
        ++i;
    }
    if (flag) knots_out[c++] = 0.5 * (knots[m - 1] + knots[m]);
    for (bs_long q = m; q < m + 3; ++q) knots_out[c++] = knots[q];
    *count_out = c;
}

} // extern "C"
