// Restriction of a series of period 2 to [a, b]: inside [-1, 1] exactly as
// BSlimlgdab; otherwise the series is sampled at the 80 Gauss-Legendre nodes
// mapped onto [a, b] (each sample shifted back once by the period) and a
// series of the same degree is fitted to the samples.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_gauss.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/bases/legendre_restriction.h"

extern "C" void BSlimlgdabp(bs_long d, const double *lgd, double a, double b, double *out,
                            bs_long *rc) {
    constexpr bs_long kNodes = 80;
    *rc = RC_OK;
    if (a >= -1.0 && b <= 1.0) {
        BSlimlgdab(d, lgd, a, b, out, rc);
        return bs::trace(rc, "BSlimlgdabp");
    }
    if (d < 0 || !lgd || !out) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSlimlgdabp");
    }
    bs::ScratchArray<double> values(kNodes, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlimlgdabp");
    const double *x = nullptr;
    BSextrtlgd(kNodes, &x, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlimlgdabp");
    for (bs_long i = 0; i < kNodes; ++i) {
        double t = x[i] * (b - a) / 2.0 + (a + b) / 2.0;
        if (t > 1.0) t -= 2.0;
        if (t < -1.0) t += 2.0;
        BShornlgd(d, lgd, t, &values[i]);
    }
    BShifit(kNodes, d, values.data(), out, rc);
    bs::trace(rc, "BSlimlgdabp");
}
