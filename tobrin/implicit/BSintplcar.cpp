// Plane and Bezier patch: the plane's equation on the patch, n . X - n . P0
// (homogenised by the weight), is a polynomial in the patch's own Bezier
// basis; its zero set in the square is resolved into branches, and each
// branch's image is built by the cheapest exact construction its shape and
// the patch's degrees allow (a point, a straight parameter line, a patch
// linear in one parameter), else by the fit of BSintplcarz.
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_core.h"
#include "tobrin/approximation/patch_composition.h"
#include "tobrin/bases/evaluation.h"
#include "tobrin/bases/power_bezier_legendre.h"
#include "tobrin/implicit/branch_images.hpp"
#include "tobrin/implicit/implicit_resolution.h"
#include "tobrin/implicit/internal.hpp"
#include "tobrin/implicit/plane_intersection.h"

namespace {

// Exact images of this degree or more are refitted by the general method.
constexpr bs_long kExactDegreeLimit = 16;
// The one retry after RC_IMPRECISE runs at tol / kRetryDivisor.
constexpr double kRetryDivisor = 10000.0;
constexpr bs_long kMaxOrder = 64;

struct Cut {
    const double *point, *normal;
    bs_long du, dv, I, R, order;
    const double *patch; // canonical rows, R of (du + 1)(dv + 1)
    double tol;
};

// A Legendre row whose coefficients beyond the linear one vanish: the
// exact constructions read such a row as an affine map.
bool affine_row(bs_long k, const double *row) {
    double high = 0.0;
    for (bs_long i = 2; i <= k; ++i) high += std::fabs(row[i]);
    return high <= bs::kUvCoincide * (1.0 + std::fabs(row[0]) + std::fabs(row[1]));
}

// Canonical rows with u and v exchanged (v index fastest): a patch of
// degrees (1, dv) read as one of degrees (dv, 1).
void transpose_rows(const Cut &c, double *out) {
    const size_t n = static_cast<size_t>(c.du + 1) * (c.dv + 1);
    for (bs_long r = 0; r < c.R; ++r) bs::transpose_uv(c.du, c.dv, c.patch + r * n, out + r * n);
}

// Method 4: a polynomial branch on a patch linear in u.
void resuvcylv_transposed(const Cut &c, bs_long k, const double *block, const double *tols,
                          bs_long *degree, double **poles, bs_long *rc) {
    bs::ScratchArray<double> t(static_cast<size_t>(c.R) * 2 * (c.dv + 1), rc);
    if (*rc != RC_OK) return;
    transpose_rows(c, t.data());
    BSresuvcylv(c.dv, c.R, t.data(), k, block, block + (k + 1), tols, degree, poles, rc);
}

// Method 6: a rational branch on a patch linear in u; the u and v rows of
// the block and the codes 1 and 2 are exchanged with the parameters.
void resuvregv_transposed(const Cut &c, bs_long k, bs_long code, const double *block,
                          const double *tols, bs_long *degree, double *poles, bs_long *rc) {
    const size_t w = static_cast<size_t>(k + 1);
    bs::ScratchArray<double> t(static_cast<size_t>(c.R) * 2 * (c.dv + 1) + 3 * w, rc);
    if (*rc != RC_OK) return;
    transpose_rows(c, t.data());
    double *b = t.data() + static_cast<size_t>(c.R) * 2 * (c.dv + 1);
    std::copy(block + w, block + 2 * w, b);
    std::copy(block, block + w, b + w);
    std::copy(block + 2 * w, block + 3 * w, b + 2 * w);
    BSresuvregv(c.dv, 3, t.data(), c.I, k, 3 - code, b, tols, degree, poles, rc);
}

double *new_poles(size_t count, bs_long *rc) {
    double *p = static_cast<double *>(BSdbgalloc(count * sizeof(double)));
    if (!p) *rc = RC_NO_MEMORY;
    return p;
}

// The image of one branch by the first method whose condition holds.
void branch_image(const Cut &c, bs_long k, bs_long code, const double *block, const double *tols,
                  bs::BranchImages &img, bs_long b, bs_long *rc) {
    bs_long &degree = img.degree[b], &count = img.count[b], &rational = img.rational[b];
    double *&poles = img.poles[b];
    const double *u_row = block, *v_row = block + (k + 1);
    bool exact = false;
    if (k == 0) { // 1: a point
        poles = new_poles(c.R, rc);
        if (*rc != RC_OK) return;
        double u = 0.0, v = 0.0;
        bs::uv_block_end(0, code, block, false, &u, &v);
        BSposurf(c.du, c.dv, c.R, c.patch, u, v, poles);
        degree = 0, count = 1, rational = c.I;
        return;
    }
    if (k == 1 && code == 0) { // 2: a straight parameter segment
        poles = new_poles(static_cast<size_t>(c.R) * (c.du + c.dv + 1), rc);
        if (*rc != RC_OK) return;
        BSextd1pcv(block, c.du, c.dv, c.R, c.patch, c.tol, &degree, poles, rc);
        rational = c.I;
        exact = true;
    } else if (k >= 2 && c.dv == 1 && code == 0 && affine_row(k, u_row)) { // 3
        BSresuvcylv(c.du, c.R, c.patch, k, v_row, u_row, tols, &degree, &poles, rc);
        rational = c.I;
        exact = true;
    } else if (k >= 2 && c.du == 1 && code == 0 && affine_row(k, v_row)) { // 4
        resuvcylv_transposed(c, k, block, tols, &degree, &poles, rc);
        rational = c.I;
        exact = true;
    } else if (k >= 2 && (c.dv == 1 || c.du == 1) && (code == 1 || code == 2) &&
               affine_row(k, c.dv == 1 ? u_row : v_row)) { // 5 and 6
        const bs_long dn = c.dv == 1 ? c.du : c.dv;
        poles = new_poles(4 * static_cast<size_t>(k + dn + 1), rc);
        if (*rc != RC_OK) return;
        if (c.dv == 1) {
            BSresuvregv(c.du, 3, c.patch, c.I, k, code, block, tols, &degree, poles, rc);
            rational = code == 2 ? 1 : 0;
        } else {
            resuvregv_transposed(c, k, code, block, tols, &degree, poles, rc);
            rational = code == 1 ? 1 : 0;
        }
        // Shapes that the exact constructions do not serve (no cone for a
        // code-1 branch, a failed denominator test, a cone branch of another
        // degree) go to the general method.
        if (*rc == RC_UNSUPPORTED || *rc == RC_INVALID) {
            *rc = RC_OK;
            degree = kExactDegreeLimit;
        }
        exact = true;
    }
    if (exact) {
        if (*rc != RC_OK) return;
        if (degree < kExactDegreeLimit) {
            count = degree + 1;
            return;
        }
        BSdbgfree(poles);
        poles = nullptr;
    }
    // 7: the general method.
    bs_long flag = 0;
    BSintplcarz(k, code, block, 3, c.du, c.dv, c.I, c.patch, c.tol, c.point, c.normal, c.order,
                &count, &flag, &poles, rc);
    if (*rc != RC_OK) return;
    degree = std::min(c.order, count) - 1;
    rational = flag;
}

// One attempt at the given tolerance.
void attempt(const double *point, const double *normal, bs_long du, bs_long dv, bs_long I,
             const double *bezier, bs_long order, double tol, work_curve_set **uv,
             work_curve_set **space, bs_long *rc) {
    const bs_long R = 3 + I;
    const size_t n = static_cast<size_t>(du + 1) * (dv + 1);
    bs::ScratchArray<double> work(2 * n, rc);
    if (*rc != RC_OK) return;
    // 2. F in Bezier form; adding a constant to every Bezier coefficient
    // adds it to the polynomial.
    double *Fb = work.data(), *Fc = Fb + n;
    const double c0 = -(normal[1] * point[1] + normal[2] * point[2] + normal[0] * point[0]);
    for (size_t i = 0; i < n; ++i) {
        Fb[i] = normal[0] * bezier[i] + normal[1] * bezier[n + i] + normal[2] * bezier[2 * n + i];
        Fb[i] += I ? c0 * bezier[3 * n + i] : c0;
    }
    BSbeztcan2(du, dv, Fb, Fc, rc);
    if (*rc != RC_OK) return;
    bs::BranchSetHolder held;
    BSreseuv(du, dv, Fc, tol, &held.set, rc);
    if (*rc != RC_OK) return;
    const uv_branch_set *set = held.set;
    bs::create_uv_set(set, uv, rc);
    const bs_long nb = set->num_branches;
    if (*rc != RC_OK || nb == 0) return;
    bs::append_uv_branches(set, uv, rc);
    if (*rc != RC_OK) return;

    bs::BranchImages img(nb, rc);
    if (*rc != RC_OK) return;
    bs::ScratchArray<double> rows(R * n + R, rc);
    if (*rc != RC_OK) return;
    double *tols = rows.data() + R * n;
    std::fill(tols, tols + R, tol);
    for (bs_long r = 0; r < R && *rc == RC_OK; ++r)
        BSbeztcan2(du, dv, bezier + r * n, rows.data() + r * n, rc);
    if (*rc != RC_OK) return;
    const Cut c{point, normal, du, dv, I, R, order, rows.data(), tol};
    bs_long place = 0;
    for (bs_long b = 0; b < nb; ++b) {
        const bs_long k = set->degrees[b], code = set->rationals[b];
        branch_image(c, k, code, set->coef_pool + place, tols, img, b, rc);
        if (*rc != RC_OK) return;
        place += bs::uv_block_rows(code) * (k + 1);
    }
    img.write_space_set(space, rc);
}

void release_sets(work_curve_set **uv, work_curve_set **space) {
    bs_long ignored = RC_OK;
    if (*uv) BSendwrkcv1(*uv, &ignored);
    if (*space) BSendwrkcv1(*space, &ignored);
    *uv = *space = nullptr;
}

} // namespace

extern "C" void BSintplcar(const double *point, const double *normal, bs_long du, bs_long dv,
                           bs_long rational, const double *bezier, bs_long order, double tol,
                           work_curve_set **uv_handle, work_curve_set **space_handle, bs_long *rc) {
    *rc = RC_OK;
    if (uv_handle) *uv_handle = nullptr;
    if (space_handle) *space_handle = nullptr;
    if (!point || !normal || !bezier || !uv_handle || !space_handle || du < 0 || dv < 0 ||
        order < 1 || order > kMaxOrder || !(tol > 0.0) || !std::isfinite(tol) ||
        !bs::finite3(point) || !bs::finite3(normal)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSintplcar");
    }
    const bs_long I = rational >= 1 ? 1 : 0;
    const size_t n = static_cast<size_t>(du + 1) * (dv + 1);
    for (size_t i = 0; i < (3 + I) * n; ++i)
        if (!std::isfinite(bezier[i])) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSintplcar");
        }
    if (normal[0] == 0.0 && normal[1] == 0.0 && normal[2] == 0.0) {
        *rc = RC_ZERO_LENGTH;
        return bs::trace(rc, "BSintplcar");
    }
    for (int pass = 0; pass < 2; ++pass) {
        *rc = RC_OK;
        attempt(point, normal, du, dv, I, bezier, order, tol, uv_handle, space_handle, rc);
        if (*rc != RC_IMPRECISE) break;
        release_sets(uv_handle, space_handle);
        tol /= kRetryDivisor;
    }
    bs::trace(rc, "BSintplcar");
}
