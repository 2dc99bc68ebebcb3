// Composition of a (possibly rational) power-form patch with a Legendre
// parameter curve by sampling: the curve and the patch are evaluated at 80
// Gauss-Legendre nodes, each space coordinate is fitted by a Legendre
// series of degree 61 (Gauss projection) and the series are truncated
// jointly within the tolerance.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_gauss.h"
#include "outside/varsell/vs_legendre.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/approximation/patch_composition.h"
#include "tobrin/bases/evaluation.h"
#include "tobrin/bases/legendre_restriction.h"

namespace {

// An 80-node Gauss rule integrates up to degree 159 exactly, so products with P_61 come out exact
// for composed data up to degree 98. Raising the fit degree without adding nodes lowers that
// bound.
constexpr bs_long kNodes = 80;
constexpr bs_long kFitDegree = 61;
// Coefficients below this are dropped from the parameter rows.
constexpr double kRowTol = 1e-30;

} // namespace

// Each node runs through the parameter curve, then the patch, then both divisions before anything
// is fitted. Since the weights are divided out at the samples, the fitted series are polynomial
// and rational_out is 0 even for rational input.
extern "C" void BSlgd2dv3d(bs_long degree, bs_long rational, const double *uv, bs_long du,
                           bs_long dv, bs_long n, bs_long patch_rational, const double *patch,
                           double tol, bs_long *degree_out, bs_long *rational_out, double **lgd_out,
                           bs_long *rc) {
    *rc = RC_OK;
    if (degree < 0 || du < 0 || dv < 0 || n < 1 || (patch_rational != 0 && patch_rational != 1) ||
        !uv || !patch || !degree_out || !rational_out || !lgd_out) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSlgd2dv3d");
    }
    *rational_out = 0;
    // Code 1 gives u a denominator row, 2 gives v one and 3 gives both, hence 3, 3 and 4 rows in
    // uv. Other values count as 0 and only two rows are read.
    const bs_long code = (rational >= 1 && rational <= 3) ? rational : 0;
    const bs_long nrows = code == 0 ? 2 : (code == 3 ? 4 : 3);
    const bs_long w = degree + 1, nall = n + patch_rational;
    const double *x = nullptr;
    BSextrtlgd(kNodes, &x, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlgd2dv3d");
    bs::ScratchArray<double> work((size_t)n * kNodes + (size_t)n * (kFitDegree + 1) + nall, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlgd2dv3d");
    double *samples = work.data(), *fits = samples + (size_t)n * kNodes;
    double *pt = fits + (size_t)n * (kFitDegree + 1);
    bs_long deg[4] = {0, 0, 0, 0};
    for (bs_long r = 0; r < nrows; ++r) {
        BStrunclgd(degree, uv + r * w, kRowTol, &deg[r]);
        // A row that truncates to a negative degree is evaluated as degree 0, so its first
        // coefficient is still read.
        if (deg[r] < 0) deg[r] = 0;
    }
    for (bs_long k = 0; k < kNodes; ++k) {
        double val[4] = {0, 0, 1, 1};
        for (bs_long r = 0; r < nrows; ++r) BShornlgd(deg[r], uv + r * w, x[k], &val[r]);
        double u = val[0], v = val[1];
        double wu = 1.0, wv = 1.0;
        if (code == 1) wu = val[2];
        if (code == 2) wv = val[2];
        if (code == 3) wu = val[2], wv = val[3];
        if (wu == 0.0 || wv == 0.0) {
            *rc = RC_WEIGHT_TOO_SMALL;
            return bs::trace(rc, "BSlgd2dv3d");
        }
        u /= wu;
        v /= wv;
        BSposurf(du, dv, nall, patch, u, v, pt);
        // The patch denominator is component n, behind the n space coordinates. Only an exact zero
        // is refused here.
        const double wt = patch_rational ? pt[n] : 1.0;
        if (wt == 0.0) {
            *rc = RC_WEIGHT_TOO_SMALL;
            return bs::trace(rc, "BSlgd2dv3d");
        }
        for (bs_long c = 0; c < n; ++c) samples[c * kNodes + k] = pt[c] / wt;
    }
    for (bs_long c = 0; c < n && *rc == RC_OK; ++c)
        BShifit(kNodes, kFitDegree, samples + c * kNodes, fits + c * (kFitDegree + 1), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlgd2dv3d");
    // The null state must be noted before the call, which may store a buffer there. A pointer
    // still null with kept >= 0 means that coefficients were due but got no storage.
    const bool allocate = *lgd_out == nullptr;
    bs_long kept = -1;
    BStruncvlgd(kFitDegree, n, fits, tol, &kept, lgd_out);
    *degree_out = kept;
    if (allocate && kept >= 0 && !*lgd_out) *rc = RC_NO_MEMORY;
    bs::trace(rc, "BSlgd2dv3d");
}
