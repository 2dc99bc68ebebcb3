// Restriction of a legendre2_array to [a, b] x [c, d]: the substitution
// matrix applied along u into a transposed intermediate, then along v back
// into the u-fastest layout.  The input is read completely before out is
// written, so out may be lgd.
#include <algorithm>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/legendre_restriction.h"

extern "C" void BSlimlgd2(bs_long du, bs_long dv, const double *lgd, double a, double b, double c,
                          double d, double *out, bs_long *rc) {
    *rc = RC_OK;
    if (du < 0 || dv < 0 || !lgd || !out) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSlimlgd2");
    }
    const size_t w = (size_t)std::max(du, dv) + 1;
    bs::ScratchArray<double> work(2 * w * w, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlimlgd2");
    double *m = work.data(), *t = work.data() + w * w;
    const bs_long wu = du + 1, wv = dv + 1;
    BStablgdel1(du, 0.5 * (b - a), 0.5 * (b + a), m);
    for (bs_long r = 0; r <= dv; ++r)
        for (bs_long j = 0; j <= du; ++j) {
            double s = 0.0;
            for (bs_long k = j; k <= du; ++k) s += m[j * wu + k] * lgd[r * wu + k];
            t[r + j * wv] = s;
        }
    BStablgdel1(dv, 0.5 * (d - c), 0.5 * (d + c), m);
    for (bs_long i = 0; i <= du; ++i)
        for (bs_long j = 0; j <= dv; ++j) {
            double s = 0.0;
            for (bs_long k = j; k <= dv; ++k) s += m[j * wv + k] * t[k + wv * i];
            out[i + wu * j] = s;
        }
}
