// Quotient of two power-basis polynomials by sampling: a / b at 80
// Gauss-Legendre nodes, a degree-62 Legendre fit, truncated to the quotient
// degree and converted to the power basis.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_gauss.h"
#include "outside/varsell/vs_lgdroots.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/bases/polynomial_arithmetic.h"

namespace {
// The trace string is a fixed short name on purpose, not the routine's own:
// that is the name this routine has always traced under.
constexpr char kTraceName[] = "divcangeo";
} // namespace

namespace {
constexpr bs_long kNodes = 80, kFitDegree = 62;
}

extern "C" void BSdivcangeo(bs_long da, const double *a, bs_long db, const double *b, double *out,
                            bs_long *rc) {
    *rc = RC_OK;
    if (da < 0 || db < 0 || da < db || da - db > kFitDegree || !a || !b || !out) {
        *rc = RC_INVALID;
        return bs::trace(rc, kTraceName);
    }
    bs::ScratchArray<double> block(2 * kNodes + kFitDegree + 1, rc);
    if (*rc != RC_OK) return bs::trace(rc, kTraceName);
    double *r = block.data(), *num = r + kNodes, *fit = num + kNodes;
    const double *x = nullptr;
    BSextrtlgd(kNodes, &x, rc);
    if (*rc != RC_OK) return bs::trace(rc, kTraceName);
    for (bs_long k = 0; k < kNodes; ++k) {
        double bv;
        BShorncan(da, a, x[k], &num[k]);
        BShorncan(db, b, x[k], &bv);
        if (bv == 0.0 || !std::isfinite(bv)) { // the divisor vanishes at a node
            *rc = RC_INVALID;
            return bs::trace(rc, kTraceName);
        }
        r[k] = num[k] / bv;
    }
    BShifit(kNodes, kFitDegree, r, fit, rc);
    if (*rc == RC_OK) BSlgdtcan(da - db, fit, out, rc);
    bs::trace(rc, kTraceName);
}
