// Exact image of a polynomial branch on a patch linear in v: with u(t)
// affine and v(t) = phi(t), every row A_r(u) + v B_r(u) becomes the
// polynomial A_r(u(t)) + phi(t) B_r(u(t)) in t, written as Bezier poles.
// B_r is first truncated in Legendre form, which keeps the degree at
// max(du, k + m) for the largest kept degree m of the B_r.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_legendre.h"
#include "outside/varsell/vs_lgdroots.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/bases/polynomial_arithmetic.h"
#include "tobrin/implicit/branch_images.hpp"
#include "tobrin/implicit/plane_intersection.h"

namespace {

// Degrees up to which the Legendre conversions work.
constexpr bs_long kMaxDegree = 63;

} // namespace

extern "C" void BSresuvcylv(bs_long du, bs_long rows, const double *patch, bs_long k,
                            const double *lin_row, const double *curve_row, const double *tols,
                            bs_long *degree, double **poles, bs_long *rc) {
    *rc = RC_OK;
    if (poles) *poles = nullptr;
    if (!patch || !lin_row || !curve_row || !tols || !degree || !poles || du < 0 || rows < 1 ||
        k < 0) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSresuvcylv");
    }
    if (du > kMaxDegree || k > kMaxDegree) {
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BSresuvcylv");
    }
    const bs_long w = du + 1, top = du + k; // highest degree the image can have
    // Per row: B in Legendre then truncated power form (w), A(u(t)) and
    // B(u(t)) (w each); phi (k + 1); one product (top + 1); the rows.
    const size_t per_row = 3 * static_cast<size_t>(w);
    bs::ScratchArray<double> work(rows * per_row + (k + 1) + (top + 1) + rows * (top + 1), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSresuvcylv");
    double *phi = work.data() + rows * per_row, *prod = phi + (k + 1), *image = prod + (top + 1);

    // 1-2. Legendre truncation of every B_r; B_r cut to the common degree m.
    bs_long m = -1;
    for (bs_long r = 0; r < rows; ++r) {
        double *bl = work.data() + r * per_row;
        BScantlgd(du, patch + r * 2 * w + w, bl, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSresuvcylv");
        bs_long mr = -1;
        BStrunclgd(du, bl, tols[r], &mr);
        m = std::max(m, mr);
    }
    m = std::max<bs_long>(m, 0);

    // 3. a = c0 - c1, b = c0 + c1: u(t) = c0 + c1 t.
    const double c0 = curve_row[0], c1 = k >= 1 ? curve_row[1] : 0.0;
    const bs_long deg = std::max(du, k + m);
    BSlgdtcan(k, lin_row, phi, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSresuvcylv");
    for (bs_long r = 0; r < rows; ++r) {
        double *bl = work.data() + r * per_row, *at = bl + w, *bt = at + w;
        BSlgdtcan(m, bl, bl, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSresuvcylv");
        BSlimcanab(du, patch + r * 2 * w, c0 - c1, c0 + c1, at);
        BSlimcanab(m, bl, c0 - c1, c0 + c1, bt);
        // 4-5. Row r = A_r(u(t)) + phi(t) B_r(u(t)), padded to deg.
        std::copy(bt, bt + m + 1, prod);
        BSpolymult(prod, m, phi, k, prod, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSresuvcylv");
        double *row = image + r * (deg + 1);
        std::fill(row, row + deg + 1, 0.0);
        for (bs_long i = 0; i <= du; ++i) row[i] = at[i];
        for (bs_long i = 0; i <= m + k; ++i) row[i] += prod[i];
    }

    // 6. Bezier poles into a new owned array.
    bs::power_rows_to_bezier(deg, rows, image, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSresuvcylv");
    const size_t size = static_cast<size_t>(rows) * (deg + 1);
    double *out = static_cast<double *>(BSdbgalloc(size * sizeof(double)));
    if (!out) {
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSresuvcylv");
    }
    std::memcpy(out, image, size * sizeof(double));
    *degree = deg;
    *poles = out;
}
