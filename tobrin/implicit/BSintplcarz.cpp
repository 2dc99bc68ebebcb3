// General image of a plane-cut branch: the patch is written in the plane's
// frame (two in-plane axes through the plane point), composed with the
// branch by sampling and fitting, and the two frame coordinates are turned
// into a uniform B-spline mapped back into space, so the image lies exactly
// in the plane.
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_legendre.h"
#include "outside/varsell/vs_lines.h"
#include "tobrin/approximation/patch_composition.h"
#include "tobrin/implicit/plane_intersection.h"

namespace {

// Highest degree of the fits of the composition; a fit of this degree could
// not be truncated.
constexpr bs_long kFitDegree = 61;

} // namespace

extern "C" void BSintplcarz(bs_long k, bs_long code, const double *branch, bs_long ndim, bs_long du,
                            bs_long dv, bs_long rational, const double *patch, double tol,
                            const double *point, const double *normal, bs_long order,
                            bs_long *num_poles, bs_long *curve_rational, double **poles,
                            bs_long *rc) {
    *rc = RC_OK;
    if (ndim != 3) {
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BSintplcarz");
    }
    if (poles) *poles = nullptr;
    if (!branch || !patch || !point || !normal || !num_poles || !curve_rational || !poles ||
        k < 0 || du < 0 || dv < 0 || !bs::finite3(point)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSintplcarz");
    }
    const bs_long I = rational >= 1 ? 1 : 0;
    double e[2][3];
    BSbasisvect(rc, normal, nullptr, e[0], e[1]);
    if (*rc != RC_OK) return bs::trace(rc, "BSintplcarz");

    // The patch in the frame: rows e . X - (e . P0) (times the weight).
    const size_t n = static_cast<size_t>(du + 1) * (dv + 1);
    bs::ScratchArray<double> work((2 + I) * n + 2 * (kFitDegree + 1), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSintplcarz");
    double *rows = work.data(), *lgd = rows + (2 + I) * n;
    const double *W = patch + 3 * n;
    for (int a = 0; a < 2; ++a) {
        double *row = rows + a * n;
        const double ep = e[a][0] * point[0] + e[a][1] * point[1] + e[a][2] * point[2];
        for (size_t i = 0; i < n; ++i)
            row[i] = e[a][0] * patch[i] + e[a][1] * patch[n + i] + e[a][2] * patch[2 * n + i];
        if (I) {
            for (size_t i = 0; i < n; ++i) row[i] -= ep * W[i];
        } else {
            row[0] -= ep;
        }
    }
    if (I) std::copy(W, W + n, rows + 2 * n);

    bs_long m = -1, flag = 0;
    BSlgd2dv3d(k, code, branch, du, dv, 2, I, rows, tol, &m, &flag, &lgd, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSintplcarz");
    if (m < 0) {
        // Every coefficient negligible: the image stays within tol of P0.
        m = 0;
        lgd[0] = lgd[1] = 0.0;
    }
    // A fit at the highest degree did not meet tol; its last coefficient
    // pair measures what it reached.
    const double conv_tol =
        m < kFitDegree ? tol : std::hypot(lgd[kFitDegree], lgd[2 * kFitDegree + 1]);
    bs_long count = 0;
    double *p2 = nullptr;
    BSlgdbspl(m, 2, lgd, order, conv_tol, &count, &p2, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSintplcarz");
    double *out =
        static_cast<double *>(BSdbgalloc(3 * static_cast<size_t>(count) * sizeof(double)));
    if (!out) {
        BSdbgfree(p2);
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSintplcarz");
    }
    for (int r = 0; r < 3; ++r)
        for (bs_long j = 0; j < count; ++j)
            out[r * count + j] = point[r] + p2[j] * e[0][r] + p2[count + j] * e[1][r];
    BSdbgfree(p2);
    *num_poles = count;
    *curve_rational = 0;
    *poles = out;
}
