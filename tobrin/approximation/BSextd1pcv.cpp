// Composition of a power-form patch with a straight line of its parameter
// plane.  Iso-lines evaluate the fixed parameter by Horner's rule and keep
// the other direction's polynomial; a general line is substituted exactly
// (Horner in v whose coefficients are the u polynomials composed with
// u(s)).  The power coefficients in s become a Bezier polygon over
// [-1, 1]; three-row results are first truncated in Legendre form.
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_legendre.h"
#include "outside/varsell/vs_lgdroots.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/approximation/patch_composition.h"
#include "tobrin/bases/legendre_restriction.h"
#include "tobrin/bases/power_bezier_legendre.h"

namespace {

// acc (degree da) = acc * (a + b s) + add (degree da + 1 result, add of
// degree at most da + 1; missing coefficients of add read as 0).
void mul_linear_add(bs_long da, double *acc, double a, double b, const double *add, bs_long dadd) {
    acc[da + 1] = b * acc[da];
    for (bs_long k = da; k >= 1; --k) acc[k] = a * acc[k] + b * acc[k - 1];
    acc[0] = a * acc[0];
    for (bs_long k = 0; k <= dadd; ++k) acc[k] += add[k];
}

// Power coefficients of degree d (treated as those of [0, 1]) to the Bezier
// polygon of the same polynomial over [-1, 1].
void power_to_bezier11(bs_long d, const double *can, double *bez, bs_long *rc) {
    BScantbez(d, can, bez, rc);
    if (*rc == RC_OK) BScastibez(d, bez, bez);
}

} // namespace

extern "C" void BSextd1pcv(const double line[4], bs_long du, bs_long dv, bs_long ndim,
                           const double *patch, double tol, bs_long *degree_out, double *bezier_out,
                           bs_long *rc) {
    *rc = RC_OK;
    if (!line || !patch || !degree_out || !bezier_out || du < 0 || dv < 0 || ndim < 1 ||
        !std::isfinite(line[0]) || !std::isfinite(line[1]) || !std::isfinite(line[2]) ||
        !std::isfinite(line[3])) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSextd1pcv");
    }
    const double ua = line[0], ub = line[1], va = line[2], vb = line[3];
    const size_t wu = (size_t)du + 1, wv = (size_t)dv + 1, block = wu * wv;
    const bs_long dg = du + dv, sg = dg + 1;
    // Transposed patch (iso-lines in u) or the composed rows (general line),
    // one polynomial of u and one of v for the iso-lines.
    // The first area also takes the truncated rows (at least 3 x 2 values).
    const size_t first = std::max(block * ndim, 3 * (size_t)(sg + 1));
    bs::ScratchArray<double> work(first + (size_t)sg * ndim + (size_t)sg * 3, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSextd1pcv");
    double *tr = work.data(), *rows = tr + first, *tmp = rows + (size_t)sg * ndim;

    if (ub == 0.0 || vb == 0.0) {
        // Iso-line: fix one parameter, keep the other's polynomial.
        const bool fix_u = ub == 0.0;
        const bs_long d_keep = fix_u ? dv : du, d_fix = fix_u ? du : dv;
        const double at = fix_u ? ua : va;
        const double *src = patch;
        if (!fix_u) {
            for (bs_long r = 0; r < ndim; ++r)
                for (size_t j = 0; j < wv; ++j)
                    for (size_t i = 0; i < wu; ++i)
                        tr[r * block + i * wv + j] = patch[r * block + j * wu + i];
            src = tr;
        }
        const size_t w_fix = (size_t)d_fix + 1, w_keep = (size_t)d_keep + 1;
        for (bs_long r = 0; r < ndim && *rc == RC_OK; ++r) {
            double *out = bezier_out + r * w_keep;
            for (size_t j = 0; j < w_keep; ++j)
                BShorncan(d_fix, src + r * block + j * w_fix, at, tmp + j);
            power_to_bezier11(d_keep, tmp, out, rc);
        }
        *degree_out = d_keep;
        return bs::trace(rc, "BSextd1pcv");
    }

    // General line: exact power coefficients in s of S(u(s), v(s)).
    double *Rj = tmp, *acc = tmp + sg;
    for (bs_long r = 0; r < ndim; ++r) {
        const double *p = patch + r * block;
        bs_long dacc = -1;
        for (bs_long j = dv; j >= 0; --j) {
            // R_j(s): the v-index-j polynomial in u composed with u(s).
            Rj[0] = p[j * wu + du];
            for (bs_long i = du - 1; i >= 0; --i) {
                const double c = p[j * wu + i];
                mul_linear_add(du - 1 - i, Rj, ua, ub, &c, 0);
            }
            if (dacc < 0) {
                for (bs_long k = 0; k <= du; ++k) acc[k] = Rj[k];
                dacc = du;
            } else {
                mul_linear_add(dacc, acc, va, vb, Rj, du);
                ++dacc;
            }
        }
        for (bs_long k = 0; k < sg; ++k) rows[r * sg + k] = acc[k];
    }
    if (ndim != 3) {
        for (bs_long r = 0; r < ndim && *rc == RC_OK; ++r)
            power_to_bezier11(dg, rows + r * sg, bezier_out + r * sg, rc);
        *degree_out = dg;
        return bs::trace(rc, "BSextd1pcv");
    }
    for (bs_long r = 0; r < 3 && *rc == RC_OK; ++r) BScantlgd(dg, rows + r * sg, rows + r * sg, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSextd1pcv");
    bs_long kept = -1;
    double *trunc = tr; // the transposition area is unused on this path
    BStruncvlgd(dg, 3, rows, tol, &kept, &trunc);
    if (kept < 1) {
        // At least a line: the first two coefficients of each row stay.
        kept = 1;
        for (bs_long r = 0; r < 3; ++r)
            for (bs_long k = 0; k <= 1; ++k) trunc[r * 2 + k] = k <= dg ? rows[r * sg + k] : 0.0;
    }
    const bs_long sk = kept + 1;
    for (bs_long r = 0; r < 3 && *rc == RC_OK; ++r)
        BScvlgdtbez(kept, 1, trunc + r * sk, bezier_out + r * sk, rc);
    *degree_out = kept;
    bs::trace(rc, "BSextd1pcv");
}
