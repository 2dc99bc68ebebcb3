// Rational Legendre curve to NURBS pole rows.  Below the exact case the
// weight row is first scaled to the size of the coordinate rows (sum of
// their absolute coefficients) so that one tolerance serves all rows, and
// the scale is divided out of the weight poles afterwards.
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_legendre.h"
#include "tobrin/bases/legendre_bspline.h"

extern "C" void BSlgdnurbs(bs_long d, bs_long ndim, const double *lgd, bs_long order, double tol,
                           bs_long *num_poles, double **poles, bs_long *rc) {
    *rc = RC_OK;
    if (d < 0 || ndim < 1 || order < 1 || !lgd || !num_poles || !poles) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSlgdnurbs");
    }
    const size_t w = (size_t)d + 1;
    const size_t rows = (size_t)ndim + 1;
    if (order > d) {
        *num_poles = d + 1;
        *poles = static_cast<double *>(BSdbgalloc(sizeof(double) * rows * w));
        if (!*poles) {
            *rc = RC_NO_MEMORY;
            return bs::trace(rc, "BSlgdnurbs");
        }
        BScvlgdtbez(d, (bs_long)rows, lgd, *poles, rc);
        if (*rc != RC_OK) {
            BSdbgfree(*poles);
            *poles = nullptr;
        }
        return bs::trace(rc, "BSlgdnurbs");
    }
    bs::ScratchArray<double> copy(rows * w, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlgdnurbs");
    std::memcpy(copy.data(), lgd, sizeof(double) * rows * w);
    double S = 0.0;
    for (size_t i = 0; i < (size_t)ndim * w; ++i) S += std::fabs(lgd[i]);
    if (!(S > 0.0)) S = 1.0; // zero coordinate rows: leave the weights as they are
    for (size_t i = 0; i < w; ++i) copy[(size_t)ndim * w + i] *= S;
    BSlgdbspl(d, (bs_long)rows, copy.data(), order, tol, num_poles, poles, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlgdnurbs");
    const bs_long n = *num_poles;
    for (bs_long i = 0; i < n; ++i) (*poles)[ndim * n + i] /= S;
}
