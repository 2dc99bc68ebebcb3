// Tolerance on the values of the contour equation from the model tolerance:
// the equation det(Su, Sv, d) scales with the sizes of the patch in u and
// v, measured by the longer boundary curve in each direction (the boundary
// rows of the power form are the even and odd parts in the other variable).
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/power_bezier_legendre.h"
#include "tobrin/bases/quadrature.h"
#include "tobrin/implicit/patch_silhouettes.h"

namespace {

// Longer of the two boundary curves at the ends of the other variable: for
// every row, E and O (the sums of the coefficients of the even and the odd
// powers of the other variable) give E - O at -1 and E + O at +1.  stride_i
// and stride_j step along the curve's variable and the other one.
void longer_boundary(bs_long d, bs_long other, bs_long nrows, bs_long rational, size_t n,
                     const double *can, size_t stride_i, size_t stride_j, double *curves,
                     double *length, bs_long *rc) {
    double *lo = curves, *hi = curves + nrows * (d + 1);
    for (bs_long r = 0; r < nrows; ++r)
        for (bs_long i = 0; i <= d; ++i) {
            double e = 0.0, o = 0.0;
            for (bs_long j = 0; j <= other; ++j) {
                const double c = can[r * n + i * stride_i + j * stride_j];
                (j % 2 == 0 ? e : o) += c;
            }
            lo[r * (d + 1) + i] = e - o;
            hi[r * (d + 1) + i] = e + o;
        }
    double l0 = 0.0, l1 = 0.0;
    if (rational) {
        BSarclencar(d, 3, lo, &l0, rc);
        if (*rc == RC_OK) BSarclencar(d, 3, hi, &l1, rc);
    } else {
        BSarclencap(d, 3, lo, &l0, rc);
        if (*rc == RC_OK) BSarclencap(d, 3, hi, &l1, rc);
    }
    *length = std::max(l0, l1);
}

} // namespace

extern "C" void BScntapptol(bs_long du, bs_long dv, bs_long rational, const double *bezier,
                            double tol, double *equation_tol, bs_long *rc) {
    *rc = RC_OK;
    if (!bezier || !equation_tol || du < 0 || dv < 0 || (rational != 0 && rational != 1) ||
        !std::isfinite(tol) || tol < 0.0) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScntapptol");
    }
    const bs_long nrows = 3 + rational;
    const size_t n = static_cast<size_t>(du + 1) * (dv + 1);
    const bs_long dm = std::max(du, dv);
    bs::ScratchArray<double> work(nrows * n + 2 * nrows * static_cast<size_t>(dm + 1), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScntapptol");
    double *can = work.data(), *curves = can + nrows * n;
    BSbezcanptc(du, dv, nrows, bezier, can, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScntapptol");
    double lu = 0.0, lv = 0.0;
    longer_boundary(du, dv, nrows, rational, n, can, 1, du + 1, curves, &lu, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScntapptol");
    if (!(lu > tol)) {
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BScntapptol");
    }
    longer_boundary(dv, du, nrows, rational, n, can, du + 1, 1, curves, &lv, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScntapptol");
    if (!(lv > tol)) {
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BScntapptol");
    }
    *equation_tol = std::sqrt(lu * lv) * tol;
}
