// Helpers shared by the routines of this directory (internal, never exported).
#ifndef TOBRIN_APPROXIMATION_INTERNAL_HPP
#define TOBRIN_APPROXIMATION_INTERNAL_HPP

#include <cmath>

#include "common/bs_types.h"
#include "outside/varsell/vs_entries.h"
#include "tobrin/approximation/surface_approximation.h"

namespace bs {

// ---- surface approximation: rectangles, nodes and patches --------------------

// Bytes of a patch's extra area: its uv_rect.
constexpr bs_long kPatchExtraBytes = 32;

// Finite rectangle with u0 < u1 and v0 < v1.
inline bool valid_rect(const uv_rect &r) {
    return std::isfinite(r.u0) && std::isfinite(r.u1) && std::isfinite(r.v0) &&
           std::isfinite(r.v1) && r.u0 < r.u1 && r.v0 < r.v1;
}

// out[i] = the node x[i] of [-1, 1] mapped onto [a, b].
inline void map_nodes(bs_long n, const double *x, double a, double b, double *out) {
    const double h = 0.5 * (b - a), m = 0.5 * (b + a);
    for (bs_long i = 0; i < n; ++i) out[i] = x[i] * h + m;
}

// The rectangle kept in a patch's extra bytes.
inline uv_rect *patch_rect(const entry_head *patch) { return static_cast<uv_rect *>(patch->extra); }

// Reads a patch that the halving accepts: a kind-900 LEGEND, RAT0 entry with
// its rectangle.  RC_INVALID otherwise.
void read_legendre_patch(const entry_head *patch, bs_long *ndim, bs_long *du, bs_long *dv,
                         double **coef, bs_long *rc);

// New patch of the given degrees with the rectangle; coefficients copied
// from src (u fastest) or, when transposed, from src stored v fastest.
void make_patch(bs_long ndim, bs_long du, bs_long dv, const double *src, bool transposed,
                const uv_rect &rect, entry_head **patch, bs_long *rc);

// Halves of a patch in u (dir 0) or v (dir 1), truncated within tol down to
// the target degree of that direction when they reach it, else kept exact;
// the other degree is kept.  lower covers the lower half rectangle.
void halve_patch(const entry_head *patch, int dir, double tol, bs_long target_degree,
                 split_pool *pool, entry_head **lower, entry_head **upper, bs_long *rc);

// Grows *grid to twice *capacity when need pointers do not fit
// (RC_NO_MEMORY on failure, grid kept); need beyond BS_MAX_GRID_PATCHES is
// RC_NO_MEMORY at once.
void ensure_capacity(bs_long need, bs_long *capacity, entry_head ***grid, bs_long *rc);

// Releases every patch of the grid (clearing its slots) and the array;
// the first failing release is reported only when *rc is still RC_OK.
void release_grid(bs_long count, entry_head **grid, bs_long *rc);

// A kind-800 surface of Bezier form as the boundary refits expect it.
struct BezierFormSurface {
    bs_long ndim = 0, ou = 0, ov = 0, nu = 0, nv = 0, spans_u = 0, spans_v = 0;
    double *poles = nullptr, *ku = nullptr, *kv = nullptr;
};

// Checks of the boundary refits: fn and a valid rect (RC_INVALID), a
// non-rational BSPLIN kind-800 entry of 1 to 3 coordinates (RC_UNSUPPORTED),
// orders >= 2 with clamped ends and every interior breakpoint of
// multiplicity order - 1, so that span s owns poles s (order - 1) ..
// (s + 1)(order - 1) (RC_INVALID otherwise).
void read_bezier_form(surface_eval_fn fn, const uv_rect *rect, const entry_head *surface,
                      BezierFormSurface *out, bs_long *rc);

// Order bounds {min_u, max_u, min_v, max_v} of the drivers made safe:
// RC_INVALID when a maximum is below its minimum or below 2 (a surface of
// order 1 cannot be joined), RC_UNSUPPORTED when a minimum exceeds
// BS_MAX_APPROX_ORDER; minima below 2 are raised to 2 and maxima capped at
// BS_MAX_APPROX_ORDER.  out = {min_u, max_u, min_v, max_v}.
void checked_bounds(const bs_long bounds[4], bs_long out[4], bs_long *rc);

// The common tail of the drivers: every patch of the grid (all of degrees
// orders - 1) to Bezier form, joined (*mismatch), patches released and
// their slots cleared, boundaries refitted and corners set on rect, and the
// joined entry turned into a new surface record in *result.
void join_and_finish(void *ctx, surface_eval_fn fn, const uv_rect &rect, double tol, bs_long cols,
                     bs_long rows, entry_head **grid, const bs_long orders[2], double *mismatch,
                     bspline_surface **result, bs_long *rc);

// ---- Legendre least squares: value tables, Gram matrices ---------------------

// Coefficients of the product rule t P_k = alpha_k P_(k+1) + gamma_k P_(k-1).
inline double lgd_alpha(bs_long k) { return (k + 1.0) / (2.0 * k + 1.0); }
inline double lgd_gamma(bs_long k) { return (double)k / (2.0 * k + 1.0); }

// V[k m + j] = P_k(t[j]) for k = 0..top, by the three-term recurrence.
void legendre_value_table(bs_long m, const double *t, bs_long top, double *V);

// Gram matrix N ((deg + 1) x (deg + 1), row-major) with N[i][k] = sum w P_i
// P_k, built from the moments M_k = sum w P_k (k = 0..2 deg) by the product
// recurrence alone; work holds (deg + 1)(2 deg + 1) doubles.
void legendre_gram(bs_long deg, const double *moments, double *work, double *N);

// Cholesky factor of the symmetric positive definite n x n matrix A in the
// form BScholsol reads (R in the upper triangle, R^T in the lower one);
// F may be A.  RC_INVALID for a pivot that is not positive.
void cholesky_both(bs_long n, const double *A, double *F, bs_long *rc);

// Legendre product rows: H[i][k] = sum w P_i P_k for i = 0..deg and k = i ..
// top - i (row-major, rows of top + 1), from the moments m_k = sum w P_k,
// k = 0..top, by the product recurrence alone.
void legendre_product_table(bs_long deg, bs_long top, const double *m, double *H);

// ---- skinning: curves as normalised Legendre coefficients --------------------

// Coordinate coord of the order poles of a one-segment curve (stride 3),
// taken as a Bezier polygon over [-1, 1], to its Legendre coefficients on
// [-1, 1], coefficient i divided by sqrt(2 i + 1) (so that Euclidean
// distances of coefficient vectors are RMS distances of curves).  work holds
// order doubles.
void bezier_to_scaled_legendre(bs_long order, const double *poles, int coord, double *out,
                               double *work, bs_long *rc);

} // namespace bs

#endif
