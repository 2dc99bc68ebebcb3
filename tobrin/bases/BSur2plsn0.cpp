// P(u, v) = 0 with Q(u) = 0: the roots u_k of Q, then the roots in v of the
// univariate series P(u_k, v), whose coefficients are the rows of P
// evaluated at u_k through the table P_0(u_k) .. P_a(u_k).
#include <algorithm>
#include <array>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_lgdroots.h"
#include "tobrin/bases/evaluation.h"
#include "tobrin/bases/leaf_solvers.h"

namespace {
// Solves the equation in u alone first, then turns P into a series in v at each root and solves
// that, collecting the pairs (u, v) grouped by u. The Legendre table for u is refilled for each
// root; it lives on the stack up to kLocalTable entries, so a = 99 still fits and a = 100 takes
// the heap array.
constexpr bs_long kLocalTable = 100;

// Row i of P holds the u coefficients that multiply P_i(v), so its product with the table is
// coefficient i of the series in v.
void rows_at_first_variable(bs_long a, bs_long b, const double *P, const double *table,
                            double *out) {
    for (bs_long i = 0; i <= b; ++i) {
        double s = 0.0;
        for (bs_long j = 0; j <= a; ++j) s += P[i * (a + 1) + j] * table[j];
        out[i] = s;
    }
}
} // namespace

extern "C" void BSur2plsn0(bs_long a, bs_long b, const double *P, bs_long c, const double *Q,
                           double tol, bs_long *count, double *roots, bs_long *rc) {
    *rc = RC_OK;
    if (a < 0 || b < 0 || !P || !count || !roots || (c >= 0 && !Q)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSur2plsn0");
    }
    *count = 0;
    const bs_long cu = std::max<bs_long>(c, 1), cv = std::max<bs_long>(b, 1);
    bs::ScratchArray<double> work(cu + (b + 1) + cv, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSur2plsn0");
    std::array<double, kLocalTable> local;
    bs::ScratchArray<double> big(a + 1 > kLocalTable ? a + 1 : 0, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSur2plsn0");
    double *table = a + 1 > kLocalTable ? big.data() : local.data();
    double *u = work.data(), *row = u + cu, *v = row + (b + 1);
    bs_long nu = 0;
    // Both root searches get half of tol, one half for each variable.
    BSfndrtlgd1(c, Q, tol / 2, &nu, u, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSur2plsn0");
    if (nu < 0) {
        *count = -1;
        return;
    }
    bs_long n = 0;
    for (bs_long k = 0; k < nu; ++k) {
        BSevallgdtb(a, u[k], table);
        rows_at_first_variable(a, b, P, table, row);
        bs_long nv = 0;
        BSfndrtlgd1(b, row, tol / 2, &nv, v, rc);
        // A failure here still reports the pairs gathered from the earlier roots.
        if (*rc != RC_OK) {
            *count = n;
            return bs::trace(rc, "BSur2plsn0");
        }
        // A negative count for the series in v makes the whole result -1, even when earlier roots
        // gave pairs.
        if (nv < 0) {
            *count = -1;
            return;
        }
        for (bs_long j = 0; j < nv; ++j) {
            roots[2 * n] = u[k];
            roots[2 * n + 1] = v[j];
            ++n;
        }
    }
    *count = n;
}
