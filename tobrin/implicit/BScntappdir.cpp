// Silhouettes of a Bezier patch for a parallel view direction: the contour
// equation det(Su, Sv, d) in power form (cleared of denominators for a
// rational patch) is converted to Legendre form and resolved on the square;
// every branch goes to the uv set and its image in space to the space set.
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/power_bezier_legendre.h"
#include "tobrin/implicit/branch_images.hpp"
#include "tobrin/implicit/implicit_resolution.h"
#include "tobrin/implicit/internal.hpp"
#include "tobrin/implicit/patch_silhouettes.h"
#include "tobrin/implicit/silhouette_equations.h"

namespace {

// Finds where a patch's silhouette runs and delivers it twice, as parameter curves and as space
// curves. The entry function clears both handles and checks its input; silhouettes then derives a
// tolerance for the contour equation, forms and resolves that equation, maps the branches to space
// one by one, and writes the sets. The uv set is created first but filled last, after the space
// set has been written. With no branches the work ends after creating the uv set, and the space
// handle stays null.
constexpr bs_long kMaxOrder = 64;

void silhouettes(const double *d, bs_long du, bs_long dv, bs_long rational, const double *bezier,
                 bs_long order, double tol, work_curve_set **uv, work_curve_set **space,
                 bs_long *rc) {
    double eq_tol = 0.0;
    BScntapptol(du, dv, rational, bezier, tol, &eq_tol, rc);
    if (*rc != RC_OK) return;
    const bs_long nrows = 3 + rational;
    const size_t n = static_cast<size_t>(du + 1) * (dv + 1);
    // Room for 3 du by 3 dv coefficients. A polynomial patch needs less: with du = dv = 3 it fills
    // 6 * 6 = 36 of 81.
    const size_t nF = static_cast<size_t>(9) * du * dv;
    bs::ScratchArray<double> work(nrows * n + 2 * nF, rc);
    if (*rc != RC_OK) return;
    double *can = work.data(), *F = can + nrows * n, *Fl = F + nF;
    BSbezcanptc(du, dv, nrows, bezier, can, rc);
    if (*rc != RC_OK) return;
    // Su has degree du - 1 in u and Sv has du, so their product has 2 du - 1; v is alike. The
    // rational case passes both degrees for BScntappeqr to set.
    bs_long mu = 2 * du - 1, mv = 2 * dv - 1;
    if (rational)
        BScntappeqr(du, dv, can, d, eq_tol, &mu, &mv, F, rc);
    else
        BScntappeqo(du, dv, can, d, F, rc);
    if (*rc != RC_OK) return;
    BScantlgd2(mu, mv, F, Fl, rc);
    if (*rc != RC_OK) return;
    bs::BranchSetHolder held;
    BSreseuvl(mu, mv, Fl, eq_tol, &held.set, rc);
    if (*rc != RC_OK) return;
    const uv_branch_set *set = held.set;
    bs::create_uv_set(set, uv, rc);
    const bs_long nb = set->num_branches;
    if (*rc != RC_OK || nb == 0) return;

    bs::BranchImages img(nb, rc);
    if (*rc != RC_OK) return;
    bs_long place = 0;
    for (bs_long b = 0; b < nb; ++b) {
        const bs_long k = set->degrees[b], code = set->rationals[b];
        BScv2d3d(k, code, set->coef_pool + place, 3, du, dv, rational, can, tol, order,
                 &img.count[b], &img.poles[b], &img.rational[b], rc);
        if (*rc != RC_OK) return;
        // A straight polynomial branch is one Bezier segment.
        img.degree[b] =
            (k == 1 && code == 0) ? img.count[b] - 1 : std::min(img.count[b], order) - 1;
        // Branch blocks lie end to end, so place must advance by the whole block: 2 rows of degree
        // 3 take 2 * 4 = 8 doubles.
        place += bs::uv_block_rows(code) * (k + 1);
    }
    img.write_space_set(space, rc);
    if (*rc != RC_OK) return;
    bs::append_uv_branches(set, uv, rc);
}

} // namespace

extern "C" void BScntappdir(const double *direction, bs_long du, bs_long dv, bs_long rational,
                            const double *bezier, bs_short order, double tol,
                            work_curve_set **uv_handle, work_curve_set **space_handle,
                            bs_long *rc) {
    *rc = RC_OK;
    // Cleared before the checks, so a rejected call leaves null handles too.
    if (uv_handle) *uv_handle = nullptr;
    if (space_handle) *space_handle = nullptr;
    if (!direction || !bezier || !uv_handle || !space_handle || du < 1 || dv < 1 ||
        (rational != 0 && rational != 1) || order < 1 || order > kMaxOrder || !(tol > 0.0) ||
        !std::isfinite(tol) || !bs::finite3(direction) ||
        (direction[0] == 0.0 && direction[1] == 0.0 && direction[2] == 0.0)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScntappdir");
    }
    // Runs after the degree checks, which the coefficient count depends on.
    const size_t n = static_cast<size_t>(du + 1) * (dv + 1);
    for (size_t i = 0; i < (3 + rational) * n; ++i)
        if (!std::isfinite(bezier[i])) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BScntappdir");
        }
    silhouettes(direction, du, dv, rational, bezier, order, tol, uv_handle, space_handle, rc);
    bs::trace(rc, "BScntappdir");
}
