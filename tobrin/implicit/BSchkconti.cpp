// Every free end of a set of linked pieces must lie on the border of the
// parameter range (within 50 x 2^-52 of one of its four sides).
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/implicit/implicit_resolution.h"
#include "tobrin/implicit/internal.hpp"

extern "C" void BSchkconti(bs_long n, const bs_long *link_start, const bs_long *link_end,
                           const double *starts, const double *ends, const double u_range[2],
                           const double v_range[2], bs_long *rc) {
    *rc = RC_OK;
    if (n < 0 || !u_range || !v_range ||
        (n > 0 && (!link_start || !link_end || !starts || !ends))) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSchkconti");
    }
    const double t = bs::kUvCoincide;
    auto on_border = [&](const double *p) {
        return std::fabs(p[0] - u_range[0]) <= t || std::fabs(p[0] - u_range[1]) <= t ||
               std::fabs(p[1] - v_range[0]) <= t || std::fabs(p[1] - v_range[1]) <= t;
    };
    for (bs_long i = 0; i < n; ++i) {
        if ((link_start[i] == LINK_FREE && !on_border(starts + 2 * i)) ||
            (link_end[i] == LINK_FREE && !on_border(ends + 2 * i))) {
            *rc = RC_END_OFF_SIDE;
            return bs::trace(rc, "BSchkconti");
        }
    }
}
