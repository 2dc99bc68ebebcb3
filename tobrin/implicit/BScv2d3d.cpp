// Space image of one silhouette branch: a straight polynomial branch is the
// exact restriction of the patch to the segment (one Bezier segment);
// every other branch is composed with the patch by sampling, fitted in
// Legendre form and converted into a uniform B-spline of the given order.
#include <algorithm>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_legendre.h"
#include "tobrin/approximation/patch_composition.h"
#include "tobrin/implicit/patch_silhouettes.h"

namespace {

// Room per row of the fitted composition (degree at most 61).
constexpr bs_long kFitRoom = 64;

} // namespace

extern "C" void BScv2d3d(bs_long k, bs_long code, const double *block, bs_long ndim, bs_long du,
                         bs_long dv, bs_long rational, const double *canonical, double tol,
                         bs_long order, bs_long *count, double **poles, bs_long *curve_rational,
                         bs_long *rc) {
    *rc = RC_OK;
    if (poles) *poles = nullptr;
    if (!block || !canonical || !count || !poles || !curve_rational || k < 0 || ndim < 1 ||
        du < 0 || dv < 0 || (rational != 0 && rational != 1)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScv2d3d");
    }
    const bs_long rows = ndim + rational;
    if (k == 1 && code == 0) {
        double *p = static_cast<double *>(
            BSdbgalloc(static_cast<size_t>(rows) * (du + dv + 1) * sizeof(double)));
        if (!p) {
            *rc = RC_NO_MEMORY;
            return bs::trace(rc, "BScv2d3d");
        }
        bs_long degree = 0;
        BSextd1pcv(block, du, dv, rows, canonical, tol, &degree, p, rc);
        if (*rc != RC_OK) {
            BSdbgfree(p);
            return bs::trace(rc, "BScv2d3d");
        }
        *count = degree + 1;
        *curve_rational = rational;
        *poles = p;
        return;
    }
    bs::ScratchArray<double> lgd(static_cast<size_t>(ndim) * kFitRoom, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScv2d3d");
    double *rows_out = lgd.data();
    bs_long m = -1, flag = 0;
    BSlgd2dv3d(k, code, block, du, dv, ndim, rational, canonical, tol, &m, &flag, &rows_out, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScv2d3d");
    if (m < 0) {
        // Every coefficient negligible: the image stays within tol of the
        // origin.
        m = 0;
        std::fill(rows_out, rows_out + ndim, 0.0);
    }
    bs_long n = 0;
    double *p = nullptr;
    BSlgdbspl(m, ndim, rows_out, order, tol, &n, &p, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScv2d3d");
    *count = n;
    *curve_rational = flag;
    *poles = p;
}
