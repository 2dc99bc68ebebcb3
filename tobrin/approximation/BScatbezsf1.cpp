// Join of a grid of Bezier patches of equal degrees into one B-spline
// surface with interior knots of multiplicity order - 1: neighbouring
// patches share a pole row (column), which receives the mean of the two
// patches' poles (of four at interior corners); the largest difference on
// shared non-corner poles is reported.
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/approximation/internal.hpp"
#include "tobrin/approximation/surface_approximation.h"
#include "tobrin/bases/structured_entries.h"

// Checks and copies the patches in one pass, row by row from the bottom, adding into shared poles,
// and scales those sums to means in a second pass. Patch columns run along u and grid[r * cols +
// c] holds column c of row r. The pass order matters: a pole is written by the first patch that
// reaches it and added to by the later ones, so visiting patches in another order would overwrite
// sums. The knots are gathered on the way, from the rectangles of row 0 for u and of column 0 for
// v.
extern "C" void BScatbezsf1(bs_long ndim, bs_long cols, bs_long rows, entry_head *grid[],
                            const bs_long orders[2], double *mismatch, entry_head **surface,
                            bs_long *rc) {
    *rc = RC_OK;
    if (!grid || !orders || !mismatch || !surface || ndim < 1 || cols < 1 || rows < 1 ||
        orders[0] < 2 || orders[1] < 2 || orders[0] > BS_MAX_APPROX_ORDER + 1 ||
        orders[1] > BS_MAX_APPROX_ORDER + 1) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScatbezsf1");
    }
    const bs_long ou = orders[0], ov = orders[1];
    // Neighbours share one pole line, so three cubic patches (ou = 4) need 3 * 3 + 1 = 10 poles,
    // not 12.
    const bs_long nu = cols * (ou - 1) + 1, nv = rows * (ov - 1) + 1;
    const bs_long num_poles[2] = {nu, nv};
    const bs_short uniform[2] = {0, 0};
    double *poles = nullptr, *ku = nullptr, *kv = nullptr;
    *surface = nullptr;
    BSallstrsf5(BSPLIN, ndim, orders, num_poles, RAT0, uniform, 0, surface, &poles, &ku, &kv, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScatbezsf1");
    const size_t plane = (size_t)nu * (size_t)nv;
    for (bs_long k = 0; k < ndim; ++k) {
        double *p = poles + k * plane;
        // Row 0 and column 0 are reached by += without an earlier assignment, so they must start
        // at zero. The other poles are assigned first.
        std::fill(p, p + nu, 0.0);
        for (bs_long j = 0; j < nv; ++j) p[(size_t)j * nu] = 0.0;
    }
    double worst = 0.0;
    bs_long nku = 0, nkv = 0;
    for (bs_long r = 0; r < rows; ++r)
        for (bs_long c = 0; c < cols; ++c) {
            const entry_head *patch = grid[r * cols + c];
            bs_long type = 0, pdim = 0, du = 0, dv = 0, rational = 0;
            double *coef = nullptr;
            BSredstrsf1(patch, &type, &pdim, &du, &dv, &rational, &coef, rc);
            // The copy below uses fixed strides of ou and ov, so a patch of another degree,
            // dimension or type cannot be joined.
            if (*rc == RC_OK && (type != BEZIER || pdim != ndim || du != ou - 1 || dv != ov - 1 ||
                                 rational != RAT0 || !patch->extra))
                *rc = RC_INVALID;
            if (*rc != RC_OK) return bs::trace(rc, "BScatbezsf1");
            const uv_rect &rect = *bs::patch_rect(patch);
            // The first breakpoint is stored ou times and each later one ou - 1 times. With the ou
            // end knots added after the loop, three columns of order 4 give 4 + 3 + 3 + 4 = 14
            // knots, which is nu + ou.
            if (r == 0)
                for (bs_long n = c == 0 ? ou : ou - 1; n > 0; --n) ku[nku++] = rect.u0;
            if (c == 0)
                for (bs_long n = r == 0 ? ov : ov - 1; n > 0; --n) kv[nkv++] = rect.v0;
            const bs_long i0 = c * (ou - 1), j0 = r * (ov - 1);
            const size_t pblock = (size_t)ou * (size_t)ov;
            for (bs_long k = 0; k < ndim; ++k) {
                double *p = poles + k * plane;
                const double *b = coef + k * pblock;
                // First pole row of the patch: shared with the patch below.
                for (bs_long i = 0; i < ou; ++i) {
                    double &t = p[(size_t)j0 * nu + i0 + i];
                    // Here t still holds just the pole of the patch below, so the comparison must
                    // come before the addition. The end poles i = 0 and i = ou - 1 are left out,
                    // as neighbours to the side may already have added to them.
                    if (r > 0 && i >= 1 && i <= ou - 2)
                        worst = std::max(worst, std::fabs(t - b[i]));
                    t += b[i];
                }
                for (bs_long j = 1; j < ov; ++j) {
                    double *row = p + (size_t)(j0 + j) * nu + i0;
                    const double *src = b + (size_t)j * ou;
                    if (c > 0 && j <= ov - 2) worst = std::max(worst, std::fabs(row[0] - src[0]));
                    row[0] += src[0];
                    // Plain assignment also fills the last row and column of the patch, to which
                    // the next patches then add.
                    for (bs_long i = 1; i < ou; ++i) row[i] = src[i];
                }
            }
        }
    *mismatch = worst;
    const entry_head *last = grid[rows * cols - 1];
    for (bs_long n = 0; n < ou; ++n) ku[nku++] = bs::patch_rect(last)->u1;
    for (bs_long n = 0; n < ov; ++n) kv[nkv++] = bs::patch_rect(last)->v1;
    for (bs_long k = 0; k < ndim; ++k) {
        double *p = poles + k * plane;
        // A pole on both an inner row and an inner column holds four summands and is halved in
        // both loops, which gives the factor 0.25.
        for (bs_long r = 1; r < rows; ++r)
            for (bs_long i = 0; i < nu; ++i) p[(size_t)r * (ov - 1) * nu + i] *= 0.5;
        for (bs_long j = 0; j < nv; ++j)
            for (bs_long c = 1; c < cols; ++c) p[(size_t)j * nu + c * (ou - 1)] *= 0.5;
    }
}
