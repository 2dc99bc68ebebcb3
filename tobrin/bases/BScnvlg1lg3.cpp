// Truncation of a vector Legendre patch between degree bounds: passes of one
// v step (top row) and one u step (last column), each dropped while its
// accumulated norm stays within its share of tol; a degree above its
// maximum is always reduced, none goes below its minimum.  Input degrees
// below a minimum are padded with zeros.
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/legendre_restriction.h"

extern "C" void BScnvlg1lg3(bs_long ndim, bs_long du, bs_long dv, const double *lgd, double tol,
                            const bs_long min_deg[2], const bs_long max_deg[2], bs_long *deg_u,
                            bs_long *deg_v, double *out, double *err, bs_long *rc) {
    *rc = RC_OK;
    if (!min_deg || !max_deg || max_deg[0] < min_deg[0] || max_deg[1] < min_deg[1] || ndim < 1 ||
        du < 0 || dv < 0 || !lgd || !out || !deg_u || !deg_v || !err) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScnvlg1lg3");
    }
    const bs_long wu = du + 1;
    const size_t block = (size_t)wu * (size_t)(dv + 1);
    // Norm over the components of the per-component |coef| sums of row i
    // (u indices 0..j), or of column j (v indices 0..i).
    auto row_norm = [&](bs_long i, bs_long j) {
        double s2 = 0.0;
        for (bs_long c = 0; c < ndim; ++c) {
            double s = 0.0;
            for (bs_long u = 0; u <= j; ++u) s += std::fabs(lgd[c * block + i * wu + u]);
            s2 += s * s;
        }
        return std::sqrt(s2);
    };
    auto col_norm = [&](bs_long j, bs_long i) {
        double s2 = 0.0;
        for (bs_long c = 0; c < ndim; ++c) {
            double s = 0.0;
            for (bs_long v = 0; v <= i; ++v) s += std::fabs(lgd[c * block + v * wu + j]);
            s2 += s * s;
        }
        return std::sqrt(s2);
    };
    bs_long i = dv, j = du;
    double acc_v = 0.0, acc_u = 0.0;
    bool v_may = min_deg[1] < dv, u_may = min_deg[0] < du;
    double thr_v = u_may ? tol / 2.0 : tol;
    double thr_u = v_may ? tol / 2.0 : tol;
    while (v_may || u_may) {
        if (v_may) {
            const double norm = row_norm(i, j);
            if ((acc_v + norm > thr_v && i <= max_deg[1]) || i <= min_deg[1] || i < 1) {
                v_may = false;
                thr_u = tol - acc_v;
            } else {
                acc_v += norm;
                --i;
            }
        }
        if (u_may) {
            const double norm = col_norm(j, i);
            if ((acc_u + norm > thr_u && j <= max_deg[0]) || j <= min_deg[0] || j < 1) {
                u_may = false;
                thr_v = tol - acc_u;
            } else {
                acc_u += norm;
                --j;
            }
        }
    }
    *err = acc_v + acc_u;
    const bs_long ku = std::max(j, min_deg[0]), kv = std::max(i, min_deg[1]);
    *deg_u = ku;
    *deg_v = kv;
    // Compact copy of the kept block; every target precedes its source, so
    // out may be lgd.
    const bs_long cu = j + 1, cv = i + 1;
    size_t at = 0;
    for (bs_long c = 0; c < ndim; ++c)
        for (bs_long v = 0; v < cv; ++v)
            for (bs_long u = 0; u < cu; ++u) out[at++] = lgd[c * block + v * wu + u];
    if (ku == j && kv == i) return;
    // Widen to (ku + 1)(kv + 1) per component, from the end backwards.
    const bs_long nu = ku + 1, nv = kv + 1;
    for (bs_long c = ndim - 1; c >= 0; --c)
        for (bs_long v = nv - 1; v >= 0; --v)
            for (bs_long u = nu - 1; u >= 0; --u)
                out[(size_t)c * nu * nv + (size_t)v * nu + u] =
                    (u < cu && v < cv) ? out[(size_t)c * cu * cv + (size_t)v * cu + u] : 0.0;
}
