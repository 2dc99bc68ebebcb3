// Quick exclusion test for silhouettes of a Bezier patch: its contour
// equation in Legendre form cannot vanish on the square when the constant
// coefficient outweighs the sum of all others (|P_i| <= 1 there).
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/polynomial_arithmetic.h"
#include "tobrin/bases/power_bezier_legendre.h"
#include "tobrin/implicit/silhouette_equations.h"

extern "C" void BSpartfilt(const double *d, bs_long du, bs_long dv, bs_long rational,
                           const double *bezier, double tol, bs_short *flag, bs_long *rc) {
    *rc = RC_OK;
    if (!d || !bezier || !flag || du < 1 || dv < 1 || du > 4096 || dv > 4096 ||
        (rational != 0 && rational != 1) || !bs::finite3(d)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSpartfilt");
    }
    const bs_long rows = 3 + rational;
    const size_t n = static_cast<size_t>(du + 1) * (dv + 1);
    const size_t nF = static_cast<size_t>(9) * du * dv;
    bs::ScratchArray<double> work(rows * n + 2 * nF, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSpartfilt");
    double *can = work.data(), *F = can + rows * n, *L = F + nF;
    BSbezcanptc(du, dv, rows, bezier, can, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSpartfilt");
    bs_long mu = 2 * du - 1, mv = 2 * dv - 1;
    if (rational)
        BScntappeqr(du, dv, can, d, tol, &mu, &mv, F, rc);
    else
        BScntappeqo(du, dv, can, d, F, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSpartfilt");
    BScantlgd2(mu, mv, F, L, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSpartfilt");
    bs_short f = 1;
    BSboxeuv(mu, mv, L, tol, &f);
    *flag = f;
}
