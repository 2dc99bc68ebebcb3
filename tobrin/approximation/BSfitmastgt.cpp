// Point fitting with parameter correction: from initial chord-length (or
// first-coordinate) parameters, a degree ladder of least-squares Legendre
// fits at a constraint level, each followed by one Gauss-Newton correction
// of the parameters, until the largest point distance falls below tol.
// Without a ladder (passes 0) one fit of the highest degree is truncated
// within tol instead.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_lgdroots.h"
#include "tobrin/approximation/legendre_fitting.h"
#include "tobrin/bases/legendre_restriction.h"

namespace {

// True when the initial parameters of the mode have a positive extent.
bool has_extent(bs_long m, bs_long n, const double *points, bs_long mode) {
    const size_t M = (size_t)m;
    if (mode == 1) return points[M - 1] != points[0] && std::isfinite(points[M - 1] - points[0]);
    double total = 0.0;
    for (size_t i = 1; i < M; ++i)
        for (bs_long c = 0; c < n; ++c)
            total += std::fabs(points[c * M + i] - points[c * M + i - 1]);
    return total > 0.0 && std::isfinite(total);
}

} // namespace

extern "C" void BSfitmastgt(bs_long level, bs_long m, bs_long n, const double *points,
                            const double *tangents, bs_long start_degree, bs_long passes,
                            bs_long mode, double tol, bs_long *degree, double *coeffs,
                            bs_long *rc) {
    *rc = RC_OK;
    if (m < 2 || n < 1 || !points || !degree || !coeffs || start_degree > BS_FIT_MAX_DEGREE ||
        passes < 0 || (mode != 0 && mode != 1) || !std::isfinite(tol) ||
        !has_extent(m, n, points, mode)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSfitmastgt");
    }
    constexpr bs_long kWidth = BS_FIT_MAX_DEGREE + 1;
    const size_t M = (size_t)m;
    bs::ScratchArray<double> work(M + 2 * (size_t)kWidth * n, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSfitmastgt");
    double *params = work.data(), *lgd = params + M, *can = lgd + (size_t)kWidth * n;
    BSinipar(m, n, points, mode, params);
    if (passes == 0) {
        *degree = BS_FIT_MAX_DEGREE;
        BSlstsqtgt(level, m, n, points, params, tangents, *degree, lgd, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSfitmastgt");
        bs_long kept = -1;
        double *out = coeffs;
        BStruncvlgd(*degree, n, lgd, tol, &kept, &out);
        *degree = kept;
        return;
    }
    *degree = start_degree;
    for (;;) {
        const bs_long d = *degree, s = d + 1;
        for (bs_long pass = 0; pass < passes; ++pass) {
            BSlstsqtgt(level, m, n, points, params, tangents, d, lgd, rc);
            for (bs_long c = 0; c < n && *rc == RC_OK; ++c)
                BSlgdtcan(d, lgd + c * s, can + c * s, rc);
            if (*rc != RC_OK) return bs::trace(rc, "BSfitmastgt");
            double e = 0.0;
            BSoptmas(d, n, can, m, points, params, &e, rc);
            if (*rc != RC_OK) return bs::trace(rc, "BSfitmastgt");
            if (e < tol || d >= BS_FIT_MAX_DEGREE) {
                for (bs_long i = 0; i < n * s; ++i) coeffs[i] = lgd[i];
                if (!(e < tol)) *rc = RC_INCOMPLETE;
                return bs::trace(rc, "BSfitmastgt");
            }
        }
        ++*degree;
    }
}
