// Restriction of a Legendre series to [a, b]: out_i = sum over j >= i of
// the substitution-matrix entry (i, j) times lgd_j for x -> ((b - a) x +
// b + a) / 2.  out_i needs only lgd_j with j >= i, so it may overwrite lgd.
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/legendre_restriction.h"

extern "C" void BSlimlgdab(bs_long d, const double *lgd, double a, double b, double *out,
                           bs_long *rc) {
    *rc = RC_OK;
    if (d < 0 || !lgd || !out) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSlimlgdab");
    }
    bs::ScratchArray<double> m((size_t)(d + 1) * (size_t)(d + 1), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlimlgdab");
    if (d == 0) {
        out[0] = lgd[0];
        return;
    }
    BStablgdel1(d, 0.5 * (b - a), 0.5 * (b + a), m.data());
    const bs_long w = d + 1;
    for (bs_long i = 0; i <= d; ++i) {
        double s = 0.0;
        for (bs_long j = i; j <= d; ++j) s += m[i * w + j] * lgd[j];
        out[i] = s;
    }
}
