// Truncation of a vector power-form patch: each component goes to its
// Legendre form, the Legendre patch is truncated (BStrunpclgd) and the kept
// blocks come back to power form.  When nothing is dropped the input is
// copied unchanged, free of conversion error.
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/legendre_restriction.h"
#include "tobrin/bases/power_bezier_legendre.h"

extern "C" void BStrunpccan(bs_long du, bs_long dv, bs_long ndim, const double *can, double tol,
                            bs_long *deg_u, bs_long *deg_v, double **kept, bs_long *rc) {
    *rc = RC_OK;
    if (du < 0 || dv < 0 || ndim < 1 || !can || !deg_u || !deg_v || !kept) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BStrunpccan");
    }
    const size_t block = (size_t)(du + 1) * (size_t)(dv + 1);
    bs::ScratchArray<double> work(2 * (size_t)ndim * block, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BStrunpccan");
    double *lgd = work.data(), *res = work.data() + (size_t)ndim * block;
    for (bs_long c = 0; c < ndim; ++c) {
        BScantlgd2(du, dv, can + c * block, lgd + c * block, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BStrunpccan");
    }
    BStrunpclgd(du, dv, ndim, lgd, tol, deg_u, deg_v, &res);
    if (*deg_u < 0 || *deg_v < 0) return;
    const bs_long ku = *deg_u, kv = *deg_v;
    const size_t kept_block = (size_t)(ku + 1) * (size_t)(kv + 1);
    if (!*kept) {
        *kept = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)ndim * kept_block));
        if (!*kept) {
            *rc = RC_NO_MEMORY;
            return bs::trace(rc, "BStrunpccan");
        }
    }
    if (ku == du && kv == dv) {
        std::memcpy(*kept, can, sizeof(double) * (size_t)ndim * block);
        return;
    }
    for (bs_long c = 0; c < ndim; ++c) {
        BSlgdtcan2(ku, kv, res + c * kept_block, *kept + c * kept_block, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BStrunpccan");
    }
}
