// Helpers shared by the routines of this directory.
#include "tobrin/approximation/internal.hpp"

#include <algorithm>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/common_roots.h"
#include "tobrin/bases/linear_algebra.h"
#include "outside/varsell/vs_bases.h"
#include "outside/varsell/vs_lgdroots.h"
#include "tobrin/bases/legendre_restriction.h"
#include "tobrin/bases/structured_entries.h"
#include "outside/varsell/vs_core.h"

namespace bs {

// ---- surface approximation: rectangles, nodes and patches --------------------

void read_legendre_patch(const entry_head *patch, bs_long *ndim, bs_long *du, bs_long *dv,
                         double **coef, bs_long *rc) {
    // The extra area is required because callers read the patch's rectangle from it without a
    // further test.
    bs_long type = 0, rational = 0;
    if (!patch || !patch->extra) {
        *rc = RC_INVALID;
        return;
    }
    BSredstrsf1(patch, &type, ndim, du, dv, &rational, coef, rc);
    if (*rc != RC_OK) return;
    if (type != LEGEND || rational != RAT0 || *ndim < 1) *rc = RC_INVALID;
}

void make_patch(bs_long ndim, bs_long du, bs_long dv, const double *src, bool transposed,
                const uv_rect &rect, entry_head **patch, bs_long *rc) {
    // The target order is u fastest. With du = 1 and dv = 2, a transposed source keeps (i, j) =
    // (1, 0) at index 3, and it lands at index 1.
    double *coef = nullptr;
    BSallstrsf1(LEGEND, ndim, du, dv, RAT0, kPatchExtraBytes, patch, &coef, rc);
    if (*rc != RC_OK) return;
    const size_t wu = (size_t)du + 1, wv = (size_t)dv + 1, block = wu * wv;
    if (!transposed) {
        std::memcpy(coef, src, sizeof(double) * block * (size_t)ndim);
    } else {
        for (bs_long c = 0; c < ndim; ++c)
            for (size_t j = 0; j < wv; ++j)
                for (size_t i = 0; i < wu; ++i)
                    coef[c * block + j * wu + i] = src[c * block + i * wv + j];
    }
    *patch_rect(*patch) = rect;
}

// The patch is split at the middle of its Legendre range, and each half is then truncated and
// stored on its own, so one half may come out with a lower degree than the other. The input patch
// is only read. All intermediate coefficients live in the pool's areas, so two calls must not
// share a pool at the same time.
void halve_patch(const entry_head *patch, int dir, double tol, bs_long target_degree,
                 split_pool *pool, entry_head **lower, entry_head **upper, bs_long *rc) {
    *lower = *upper = nullptr;
    bs_long ndim = 0, du = 0, dv = 0;
    double *coef = nullptr;
    read_legendre_patch(patch, &ndim, &du, &dv, &coef, rc);
    if (*rc != RC_OK) return;
    const uv_rect r = *patch_rect(patch);
    // First variable of the halving (the split direction) and second one.
    const bs_long d1 = dir == 0 ? du : dv, d2 = dir == 0 ? dv : du;
    const size_t block = (size_t)(du + 1) * (size_t)(dv + 1);
    // A u split can read the coefficients as they are stored, since the split variable is already
    // the fastest one. A v split needs the transposed copy, which occupies area 1 and moves lo, hi
    // and cut up by one area each.
    const double *src = coef;
    if (dir == 1) {
        // v first: transpose into area 1.
        double *t = pool->area[1];
        for (bs_long c = 0; c < ndim; ++c)
            for (bs_long j = 0; j <= dv; ++j)
                for (bs_long i = 0; i <= du; ++i)
                    t[c * block + (size_t)i * (dv + 1) + j] =
                        coef[c * block + (size_t)j * (du + 1) + i];
        src = t;
    }
    // Halves come out with the second variable fastest (degrees d2, d1).
    double *lo = pool->area[dir == 0 ? 1 : 2], *hi = pool->area[dir == 0 ? 2 : 3];
    for (bs_long c = 0; c < ndim; ++c)
        BShlfcplgd2(d1, d2, src + c * block, pool->area[0], lo + c * block, hi + c * block);
    double *cut = pool->area[dir == 0 ? 3 : 4];
    // Equal bounds pin the degree of the other direction. In the split direction the upper bound
    // is raised to the target when d1 is smaller, so the minimum never exceeds the maximum.
    const bs_long mins[2] = {d2, target_degree};
    const bs_long maxs[2] = {d2, std::max(d1, target_degree)};
    for (int h = 0; h < 2 && *rc == RC_OK; ++h) {
        const double *half = h == 0 ? lo : hi;
        bs_long n2 = 0, n1 = 0;
        double err = 0.0;
        BScnvlg1lg3(ndim, d2, d1, half, tol, mins, maxs, &n2, &n1, cut, &err, rc);
        if (*rc != RC_OK) return;
        // A half that misses the target keeps its exact coefficients, so the
        // truncation error is spent once, on the halves that reach it.
        const bool reached = n1 <= target_degree;
        const double *data = reached ? cut : half;
        const bs_long k1 = reached ? n1 : d1;
        uv_rect hr = r;
        if (dir == 0) {
            // Both halves compute the midpoint from the unchanged r, so their common edge has
            // exactly the same value in both rectangles.
            const double m = 0.5 * (r.u0 + r.u1);
            (h == 0 ? hr.u1 : hr.u0) = m;
        } else {
            const double m = 0.5 * (r.v0 + r.v1);
            (h == 0 ? hr.v1 : hr.v0) = m;
        }
        // Stored second-variable fastest: for a u split that is v fastest
        // (transposed), for a v split u fastest.
        entry_head **out = h == 0 ? lower : upper;
        if (dir == 0)
            make_patch(ndim, k1, d2, data, true, hr, out, rc);
        else
            make_patch(ndim, d2, k1, data, false, hr, out, rc);
    }
    if (*rc != RC_OK) {
        bs_long local = RC_OK;
        if (*lower) BSdeastrsf1(*lower, &local);
        if (*upper) BSdeastrsf1(*upper, &local);
        *lower = *upper = nullptr;
    }
}

// Growth at least doubles the array, so adding patches one at a time reallocates rarely. From
// capacity 4, a need of 5 gives 8 and a need of 20 gives 20; a capacity of 0 is treated as 1. Grid
// and capacity change only after the reallocation succeeds, so they always agree.
void ensure_capacity(bs_long need, bs_long *capacity, entry_head ***grid, bs_long *rc) {
    if (need > BS_MAX_GRID_PATCHES) {
        *rc = RC_NO_MEMORY;
        return;
    }
    if (need <= *capacity) return;
    const bs_long cap = std::max<bs_long>(need, 2 * std::max<bs_long>(*capacity, 1));
    void *grown = BSdbgralloc(*grid, sizeof(entry_head *) * (size_t)cap);
    if (!grown) {
        *rc = RC_NO_MEMORY;
        return;
    }
    *grid = static_cast<entry_head **>(grown);
    *capacity = cap;
}

// A null grid is accepted, and empty slots are skipped, so a partly filled grid can be released.
void release_grid(bs_long count, entry_head **grid, bs_long *rc) {
    if (!grid) return;
    for (bs_long i = 0; i < count; ++i) {
        if (!grid[i]) continue;
        // A separate status lets the loop go on after a failed release and keeps an error that the
        // caller already holds.
        bs_long local = RC_OK;
        BSdeastrsf1(grid[i], &local);
        if (local != RC_OK && *rc == RC_OK) *rc = local;
        grid[i] = nullptr;
    }
    BSdbgfree(grid);
}

namespace {

// Number of spans of a clamped knot vector whose interior breakpoints all
// have multiplicity order - 1; -1 when it is not of that form.
bs_long bezier_spans(bs_long order, bs_long num_poles, const double *k) {
    // For order 4 and 7 poles there are 11 knots. The vector 0 0 0 0 1 1 1 2 2 2 2 passes: two
    // spans, and 2 * 3 + 1 = 7 poles.
    const bs_long n = num_poles + order;
    for (bs_long i = 1; i < order; ++i)
        if (k[i] != k[0] || k[n - 1 - i] != k[n - 1]) return -1;
    // Written as a negated comparison so that a NaN knot is rejected too; the order test in the
    // loop does the same.
    if (!(k[0] < k[n - 1])) return -1;
    bs_long spans = 0, run = 0;
    for (bs_long i = order; i <= num_poles; ++i) {
        if (!(k[i] >= k[i - 1])) return -1;
        if (k[i] == k[i - 1]) {
            ++run;
            continue;
        }
        // run counts the repeats after the first knot of a breakpoint, so multiplicity order - 1
        // means run = order - 2. The first rise leaves the clamped start, which has been checked
        // already, and is exempt.
        if (spans > 0 && run != order - 2) return -1;
        ++spans;
        run = 0;
    }
    // The pole count catches what the loop lets through, such as an end knot repeated more than
    // order times: order 4 with 0 0 0 0 1 1 1 1 1 has 5 poles, but one span needs 4.
    return spans * (order - 1) + 1 == num_poles ? spans : -1;
}

} // namespace

// The evaluator is only tested for null here, not called. The fields of out are filled before the
// form is checked, so they may be used only when the status is RC_OK.
void read_bezier_form(surface_eval_fn fn, const uv_rect *rect, const entry_head *surface,
                      BezierFormSurface *out, bs_long *rc) {
    if (!fn || !rect || !surface || !valid_rect(*rect)) {
        *rc = RC_INVALID;
        return;
    }
    bs_long type = 0, rational = 0;
    bs_short uu = 0, uv = 0;
    if (surface->kind != KIND_BSPLINE_SURFACE) {
        *rc = RC_UNSUPPORTED;
        return;
    }
    BSredstrsf5(surface, &type, &out->ndim, &out->ou, &out->ov, &out->nu, &out->nv, &rational, &uu,
                &uv, &out->poles, &out->ku, &out->kv, rc);
    if (*rc != RC_OK) return;
    if (type != BSPLIN || rational != RAT0 || out->ndim < 1 || out->ndim > 3) {
        *rc = RC_UNSUPPORTED;
        return;
    }
    if (out->ou < 2 || out->ov < 2 || !out->ku || !out->kv || !out->poles) {
        *rc = RC_INVALID;
        return;
    }
    // The knot pointers and orders had to be checked first, since bezier_spans indexes the knots
    // without tests of its own.
    out->spans_u = bezier_spans(out->ou, out->nu, out->ku);
    out->spans_v = bezier_spans(out->ov, out->nv, out->kv);
    if (out->spans_u < 1 || out->spans_v < 1) *rc = RC_INVALID;
}

// Each direction is checked and then clamped, u before v. Bounds {1, 5} become {2, 5}. When v is
// rejected, the u half of out has already been written.
void checked_bounds(const bs_long bounds[4], bs_long out[4], bs_long *rc) {
    for (int d = 0; d < 2; ++d) {
        const bs_long lo = bounds[2 * d], hi = bounds[2 * d + 1];
        if (hi < lo || hi < 2) {
            *rc = RC_INVALID;
            return;
        }
        if (lo > BS_MAX_APPROX_ORDER) {
            *rc = RC_UNSUPPORTED;
            return;
        }
        out[2 * d] = std::max<bs_long>(lo, 2);
        out[2 * d + 1] = std::min<bs_long>(hi, BS_MAX_APPROX_ORDER);
    }
}

// This call consumes the patches whether it succeeds or fails, but the grid array itself stays
// with the caller. Each later stage runs only while the status is RC_OK, whereas the releases
// always run. *result is written only on complete success.
void join_and_finish(void *ctx, surface_eval_fn fn, const uv_rect &rect, double tol, bs_long cols,
                     bs_long rows, entry_head **grid, const bs_long orders[2], double *mismatch,
                     bspline_surface **result, bs_long *rc) {
    const bs_long count = cols * rows;
    entry_head *joined = nullptr;
    BSchgbassf1(count, grid, BEZIER, rc);
    if (*rc == RC_OK) BScatbezsf1(3, cols, rows, grid, orders, mismatch, &joined, rc);
    for (bs_long i = 0; i < count; ++i) {
        // The first error is the one reported; a release that fails later does not replace it.
        bs_long local = RC_OK;
        if (grid[i]) BSdeastrsf1(grid[i], &local);
        if (local != RC_OK && *rc == RC_OK) *rc = local;
        grid[i] = nullptr;
    }
    // Joining may leave the patch boundaries slightly apart from the true surface, so they are
    // refitted against the evaluator before the final record is built from joined.
    if (*rc == RC_OK) BSadjsfcon1(ctx, fn, &rect, tol, joined, rc);
    if (*rc == RC_OK) BSadjsfcon2(ctx, fn, &rect, tol, joined, rc);
    bspline_surface *made = nullptr;
    if (*rc == RC_OK) {
        const double frame[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        BSstrstrsf5(joined, 3, frame, &made, rc);
    }
    if (joined) {
        bs_long local = RC_OK;
        BSdeastrsf1(joined, &local);
        if (local != RC_OK && *rc == RC_OK) *rc = local;
    }
    // A failed release of joined also counts as failure. The finished surface is then freed
    // instead of being handed out with an error status.
    if (*rc == RC_OK)
        *result = made;
    else if (made) {
        bs_long local = RC_OK;
        BSfreesf(&local, made);
    }
}

// ---- Legendre least squares: value tables, Gram matrices ---------------------

void legendre_value_table(bs_long m, const double *t, bs_long top, double *V) {
    // V needs (top + 1) m values. Row 1 is written only when top is at least 1, so a table for
    // degree 0 may hold a single row.
    for (bs_long j = 0; j < m; ++j) V[j] = 1.0;
    if (top < 1) return;
    for (bs_long j = 0; j < m; ++j) V[m + j] = t[j];
    for (bs_long k = 2; k <= top; ++k) {
        // For k = 2 the factors are 1.5 and 0.5, so t = 0.5 gives 1.5 * 0.25 - 0.5 = -0.125.
        const double a = (2.0 * k - 1.0) / k, b = (k - 1.0) / k;
        const double *p1 = V + (size_t)(k - 1) * m, *p2 = V + (size_t)(k - 2) * m;
        double *out = V + (size_t)k * m;
        for (bs_long j = 0; j < m; ++j) out[j] = a * t[j] * p1[j] - b * p2[j];
    }
}

void legendre_gram(bs_long deg, const double *moments, double *work, double *N) {
    // Row i of the product table is valid up to column top - i. With top = 2 deg even the last row
    // reaches column deg, so the whole upper triangle can be read and mirrored.
    const bs_long top = 2 * deg, w = top + 1, s = deg + 1;
    legendre_product_table(deg, top, moments, work);
    for (bs_long i = 0; i <= deg; ++i)
        for (bs_long k = i; k <= deg; ++k) N[i * s + k] = N[k * s + i] = work[(size_t)i * w + k];
}

void cholesky_both(bs_long n, const double *A, double *F, bs_long *rc) {
    BScholmat(n, A, F, rc);
    if (*rc != RC_OK) return;
    for (bs_long i = 0; i < n; ++i)
        for (bs_long k = i + 1; k < n; ++k) F[k * n + i] = F[i * n + k];
}

void legendre_product_table(bs_long deg, bs_long top, const double *m, double *H) {
    const bs_long w = top + 1;
    for (bs_long k = 0; k <= top; ++k) H[k] = m[k];
    // P_1 is t itself, so row 1 is the product rule applied to the moments. For unit weight on
    // [-1, 1], the moments 2, 0, 0 give H[1][1] = (1/3) * 2 + (2/3) * 0 = 2/3.
    if (deg >= 1)
        for (bs_long k = 1; k <= top - 1; ++k)
            H[w + k] = lgd_gamma(k) * H[k - 1] + lgd_alpha(k) * H[k + 1];
    for (bs_long i = 2; i <= deg; ++i) {
        const double a = (2.0 * i - 1.0) / i, b = (i - 1.0) / i;
        const double *h1 = H + (size_t)(i - 1) * w, *h2 = H + (size_t)(i - 2) * w;
        double *h = H + (size_t)i * w;
        // Each entry needs column k + 1 of the row above, so the valid range loses one column at
        // the right per row. Columns below i follow from symmetry and are not written; read them
        // as H[k][i].
        for (bs_long k = i; k <= top - i; ++k)
            h[k] = a * (lgd_gamma(k) * h1[k - 1] + lgd_alpha(k) * h1[k + 1]) - b * h2[k];
    }
}

void bezier_to_scaled_legendre(bs_long order, const double *poles, int coord, double *out,
                               double *work, bs_long *rc) {
    const bs_long d = order - 1;
    // The coordinate is gathered into work first, so the basis changes can run in place and leave
    // the poles untouched.
    for (bs_long i = 0; i < order; ++i) work[i] = poles[3 * i + coord];
    BScastdbez(d, work, work);
    BSbeztocan(d, work, work);
    BScantlgd(d, work, out, rc);
    if (*rc != RC_OK) return;
    // The mean square of P_i over [-1, 1] is 1 / (2i + 1), which gives the divisor. A line with
    // poles -1 and 1 has coefficients 0 and 1; scaled, the second is 0.577, the RMS of t.
    for (bs_long i = 0; i <= d; ++i) out[i] /= std::sqrt(2.0 * i + 1.0);
}

} // namespace bs
