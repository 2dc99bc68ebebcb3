// Surface point fitting with parameter correction: from chord-length
// parameters, a ladder of equal degrees in u and v, each with up to
// `passes` least-squares tensor Legendre fits followed by one Gauss-Newton
// correction of all parameters, until the largest point distance is below
// the tolerance.
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/approximation/legendre_fitting.h"
#include "tobrin/bases/power_bezier_legendre.h"

namespace {
constexpr size_t kBlock = (BS_FITSUR_MAX_DEGREE + 1) * (BS_FITSUR_MAX_DEGREE + 1);
}

extern "C" void BSfitmaspts(bs_long rows, const bs_long *counts, bs_long n, const double *points,
                            bs_long start_degree, bs_long passes, bs_long row_flag, double tol,
                            bs_long *du_out, bs_long *dv_out, double **coeffs_out, bs_long *rc) {
    *rc = RC_OK;
    if (rows < 2 || n < 1 || !counts || !points || !du_out || !dv_out || !coeffs_out ||
        start_degree < 1 || start_degree > BS_FITSUR_MAX_DEGREE || passes < 1) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSfitmaspts");
    }
    size_t M = 0;
    for (bs_long r = 0; r < rows; ++r) M += counts[r] > 0 ? (size_t)counts[r] : 0;
    bs::ScratchArray<double> work(2 * M + kBlock * n, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSfitmaspts");
    double *uv = work.data(), *can = uv + 2 * M;
    double *res = static_cast<double *>(BSdbgalloc(sizeof(double) * kBlock * n));
    if (!res) {
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSfitmaspts");
    }
    *coeffs_out = res;
    BSiniparsur(rows, counts, n, points, uv, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSfitmaspts");
    for (bs_long d = start_degree; d <= BS_FITSUR_MAX_DEGREE; ++d) {
        const size_t blk = (size_t)(d + 1) * (d + 1);
        for (bs_long pass = 0; pass < passes; ++pass) {
            BSlstsqsur((bs_long)M, n, points, uv, d, d, res, rc);
            for (bs_long c = 0; c < n && *rc == RC_OK; ++c)
                BSlgdtcan2(d, d, res + c * blk, can + c * blk, rc);
            double rms = 0.0, worst = 0.0;
            if (*rc == RC_OK)
                BSoptmassur(rows, counts, n, points, uv, d, d, can, row_flag, uv, &rms, &worst, rc);
            if (*rc != RC_OK) return bs::trace(rc, "BSfitmaspts");
            *du_out = *dv_out = d;
            if (worst < tol) return;
        }
    }
    // The degree-20 fit of the last pass is delivered although it misses tol.
    *rc = RC_INCOMPLETE;
    bs::trace(rc, "BSfitmaspts");
}
