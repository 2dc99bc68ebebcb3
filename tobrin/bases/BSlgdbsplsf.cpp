// Legendre patch to tensor B-spline control data: every v row of every
// component is converted along u, the u-pole rows are transposed, and each
// column of Legendre coefficients in v is converted along v.  The v
// coefficient k arrives divided by sqrt(2k + 1) (the RMS-normalised form of
// the skinning fits) and is multiplied back in the transposition.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_legendre.h"
#include "tobrin/bases/legendre_bspline.h"

extern "C" void BSlgdbsplsf(bs_long du, bs_long dv, bs_long ndim, const double *lgd,
                            bs_long order_u, bs_long order_v, double tol, bs_long *np_u,
                            bs_long *np_v, double **poles, bs_long *rc) {
    *rc = RC_OK;
    if (du < 0 || dv < 0 || ndim < 1 || !lgd || !np_u || !np_v || !poles) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSlgdbsplsf");
    }
    *poles = nullptr;
    double *first = nullptr;
    BSlgdbspl(du, (dv + 1) * ndim, lgd, order_u, tol, np_u, &first, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlgdbsplsf");
    const bs_long nu = *np_u;
    {
        bs::ScratchArray<double> t((size_t)(dv + 1) * (size_t)nu * (size_t)ndim, rc);
        if (*rc == RC_OK) {
            for (bs_long c = 0; c < ndim; ++c)
                for (bs_long j = 0; j < nu; ++j)
                    for (bs_long k = 0; k <= dv; ++k)
                        t[c * (dv + 1) * nu + j * (dv + 1) + k] =
                            first[c * (dv + 1) * nu + k * nu + j] * std::sqrt(2.0 * k + 1.0);
            BSlgdbspl(dv, nu * ndim, t.data(), order_v, tol, np_v, poles, rc);
        }
    }
    BSdbgfree(first);
    bs::trace(rc, "BSlgdbsplsf");
}
