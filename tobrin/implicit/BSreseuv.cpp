// Resolution of F(u, v) = 0 for an F in the power basis: the polynomial is
// converted to its Legendre form on the square and resolved there.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/power_bezier_legendre.h"
#include "tobrin/implicit/implicit_resolution.h"
#include "tobrin/implicit/internal.hpp"

namespace {

void resolve_power(bs_long du, bs_long dv, const double *canonical, double tol,
                   uv_branch_set **result, bs_long *rc) {
    *rc = RC_OK;
    if (result) *result = nullptr;
    if (!canonical || !result || du < 0 || dv < 0) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSreseuv");
    }
    bs::ScratchArray<double> lgd((size_t)(du + 1) * (size_t)(dv + 1), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSreseuv");
    BScantlgd2(du, dv, canonical, lgd.data(), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSreseuv");
    BSreseuvl(du, dv, lgd.data(), tol, result, rc);
    bs::trace(rc, "BSreseuv");
}

} // namespace

extern "C" void BSreseuv(bs_long du, bs_long dv, const double *canonical, double tol,
                         uv_branch_set **result, bs_long *rc) {
    bs::resolve_without_exceptions(result, rc,
                                   [&] { resolve_power(du, dv, canonical, tol, result, rc); });
}
