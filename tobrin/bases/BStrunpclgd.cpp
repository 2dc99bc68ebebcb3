// Truncation of a vector Legendre patch: rows are dropped from the top
// while the accumulated sum of coefficient-vector norms stays within tol / 2,
// then columns of the kept rows the same way; the kept block of every
// component goes compactly to *kept, allocated when null.
#include <cmath>

#include "outside/varsell/vs_core.h"
#include "tobrin/bases/legendre_restriction.h"

extern "C" void BStrunpclgd(bs_long du, bs_long dv, bs_long ndim, const double *lgd, double tol,
                            bs_long *deg_u, bs_long *deg_v, double **kept) {
    const bs_long wu = du + 1;
    const bs_long block = wu * (dv + 1);
    auto vec_norm = [&](bs_long i, bs_long j) {
        double s = 0.0;
        for (bs_long c = 0; c < ndim; ++c) {
            const double x = lgd[c * block + j * wu + i];
            s += x * x;
        }
        return std::sqrt(s);
    };
    const double half = tol / 2.0;
    double acc = 0.0;
    bs_long kv = dv;
    for (;; --kv) {
        for (bs_long i = 0; i <= du; ++i) acc += vec_norm(i, kv);
        if (acc > half) break;
        if (kv == 0) {
            // Nothing kept: both degrees say so.
            *deg_v = -1;
            *deg_u = -1;
            return;
        }
    }
    *deg_v = kv;
    acc = 0.0;
    bs_long ku = du;
    for (;; --ku) {
        for (bs_long r = 0; r <= kv; ++r) acc += vec_norm(ku, r);
        if (acc > half) break;
        if (ku == 0) {
            *deg_u = -1;
            return;
        }
    }
    *deg_u = ku;
    const bs_long ou = ku + 1, ov = kv + 1;
    if (!*kept) {
        *kept = static_cast<double *>(
            BSdbgalloc(sizeof(double) * (size_t)ndim * (size_t)ou * (size_t)ov));
        if (!*kept) return;
    }
    double *out = *kept;
    for (bs_long c = 0; c < ndim; ++c)
        for (bs_long j = 0; j <= kv; ++j)
            for (bs_long i = 0; i <= ku; ++i)
                out[ou * (j + c * ov) + i] = lgd[c * block + j * wu + i];
}
