// Helpers shared by the routines of this directory.
#include "tobrin/implicit/internal.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_gauss.h"
#include "outside/varsell/vs_legendre.h"
#include "outside/varsell/vs_lgdroots.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/bases/quadrature.h"
#include "tobrin/implicit/conic_genus_branches.h"

namespace bs {

// ---- resolution of implicit curves ---------------------------------------

void transpose_uv(bs_long du, bs_long dv, const double *in, double *out) {
    // Coefficients go from u-fastest to v-fastest order, so the output stride is dv + 1. With du =
    // 1 and dv = 2, the coefficient of P_1(u) P_0(v) moves from in[1] to out[3].
    for (bs_long j = 0; j <= dv; ++j)
        for (bs_long i = 0; i <= du; ++i) out[i * (dv + 1) + j] = in[j * (du + 1) + i];
}

// P_k(1) = 1 and P_k(-1) = (-1)^k.
void uv_block_end(bs_long n, bs_long code, const double *block, bool at_end, double *u, double *v) {
    // A code outside 0..4 gives zero rows, so nothing is read from the block and both coordinates
    // come back as 0.
    const bs_long rows = uv_block_rows(code);
    double val[4] = {0, 0, 0, 0};
    for (bs_long r = 0; r < rows; ++r) {
        double s = 0.0;
        for (bs_long k = 0; k <= n; ++k)
            s += (at_end || k % 2 == 0) ? block[r * (n + 1) + k] : -block[r * (n + 1) + k];
        val[r] = s;
    }
    *u = val[0];
    *v = val[1];
    // Codes 0 and 4 keep the plain sums of rows 0 and 1; for code 4 the other two rows are summed
    // but not used.
    if (code == 1 || code == 3) *u = val[0] / val[2];
    if (code == 2) *v = val[1] / val[2];
    if (code == 3) *v = val[1] / val[3];
}

// ---- conic and genus-1 branches ---------------------------------------------

void conic_point(bs_long kind, const double *C, const double *A, const double *B, double t,
                 double *u, double *v) {
    // Every kind other than the ellipse and hyperbola codes is evaluated as a parabola, where t =
    // 2 gives C + 2 A + 4 B.
    double p1 = 0.0, p2 = 0.0;
    if (kind == CONIC_ELLIPSE) {
        p1 = std::cos(t);
        p2 = std::sin(t);
    } else if (kind == CONIC_HYPERBOLA) {
        p1 = std::cosh(t);
        p2 = std::sinh(t);
    } else {
        p1 = t;
        p2 = t * t;
    }
    *u = C[0] + p1 * A[0] + p2 * B[0];
    *v = C[1] + p1 * A[1] + p2 * B[1];
}

// out needs room for all 64 coefficients whatever degree is reported. When the fit fails deg is
// left untouched, and callers raise a negative degree to 0 before they size a block.
void fit_samples(const double *values, double tol, double *out, bs_long *deg, bs_long *rc) {
    BShifit(kBranchSamples, kBranchFitDegree, values, out, rc);
    if (*rc != RC_OK) return;
    BStrunclgd(kBranchFitDegree, out, tol, deg);
}

void quadratic_part_conic(bs_long du, const double *F, double tol, bs_long *kind, double *C,
                          double *A, double *B, bs_long *rc) {
    // Q has a fixed stride of 3 with the u index fastest, and entries of total degree above 2 stay
    // zero. For du = 3 the u v coefficient moves from F[5] to Q[4]. Both degrees of F must be at
    // least 2, otherwise the index runs into another row.
    double Q[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int j = 0; j <= 2; ++j)
        for (int i = 0; i + j <= 2; ++i) Q[3 * j + i] = F[j * (du + 1) + i];
    BSeleqcon(Q, tol, kind, C, A, B, rc);
}

Genus1Samples::Genus1Samples(genus1_record *rec, double tol, bs_long *rc)
    : work_(2 * kBranchSamples + 2 * (kBranchFitDegree + 1), rc) {
    // Without scratch memory us() has no storage to offer, so the u part is not requested and both
    // owned pointers stay null.
    if (*rc != RC_OK) return;
    BSlugenus1(rec, tol, kBranchSamples, &nd_, &unum_, &dd_, &uden_, us(), rc);
}

// finish copies the two u arrays into its block, so a block already handed out outlives this
// object.
Genus1Samples::~Genus1Samples() {
    BSdbgfree(unum_);
    BSdbgfree(uden_);
}

void Genus1Samples::finish(const double *den, bs_long vd, double tol, bs_long *degree,
                           double **block, bs_long *rc) {
    constexpr bs_long n = kBranchSamples, nc = kBranchFitDegree + 1;
    // The scratch holds 80 u samples, 80 v samples, 64 fitted coefficients and 64 denominator
    // coefficients, in that order; vd at most 63 keeps the last part in bounds.
    double *vs = this->vs(), *cv = vs + n, *dl = cv + nc;
    const double *x = nullptr;
    BSextrtlgd(n, &x, rc);
    if (*rc != RC_OK) return;
    // The v numerator is what gets fitted, so each sample is multiplied by the denominator at its
    // node. This happens in place: calling finish again without refilling vs() would multiply
    // twice.
    for (bs_long k = 0; k < n; ++k) {
        double d = 0.0;
        BShorncan(vd, den, x[k], &d);
        vs[k] *= d;
    }
    BScantlgd(vd, den, dl, rc);
    if (*rc != RC_OK) return;
    bs_long tv = -1;
    fit_samples(vs, tol, cv, &tv, rc);
    if (*rc != RC_OK) return;
    tv = std::max<bs_long>(tv, 0);
    // The four rows share one stride, so the largest degree sets it. Degrees 12 and 4 for v and 8
    // and 8 for u give rows of 13 and a block of 52 doubles.
    const bs_long deg = std::max({tv, nd_, dd_, vd});
    const size_t row = (size_t)(deg + 1);
    double *out = static_cast<double *>(BSdbgalloc(4 * row * sizeof(double)));
    if (!out) {
        *rc = RC_NO_MEMORY;
        return;
    }
    // Rows of lower degree are only partly overwritten below; the zeros supply their missing high
    // coefficients. The row order is that of rational code 3, as uv_block_end reads it.
    std::fill(out, out + 4 * row, 0.0);
    std::memcpy(out, unum_, (size_t)(nd_ + 1) * sizeof(double));
    std::memcpy(out + row, cv, (size_t)(tv + 1) * sizeof(double));
    std::memcpy(out + 2 * row, uden_, (size_t)(dd_ + 1) * sizeof(double));
    std::memcpy(out + 3 * row, dl, (size_t)(vd + 1) * sizeof(double));
    *degree = deg;
    *block = out;
}

void conic_arc_legendre(bs_long kind, const double *C, const double *A, const double *B, double m,
                        double h, bs_long du, bs_long dv, const double *F, const double *Fu,
                        const double *Fv, double walk_tol, double fit_tol, bs_long step_code,
                        double bound_tol, bs_long *degree, double **coef, bs_long *rc) {
    constexpr bs_long n = kBranchSamples, nc = kBranchFitDegree + 1;
    ScratchArray<double> work(2 * n + 2 * nc, rc);
    if (*rc != RC_OK) return;
    double *us = work.data(), *vs = us + n, *cu = vs + n, *cv = cu + nc;
    const double *x = nullptr;
    BSextrtlgd(n, &x, rc);
    if (*rc != RC_OK) return;
    // The nodes span [-1, 1], so m is the middle of the parameter range and h its half length: an
    // arc from 0 to 3 has m = h = 1.5.
    for (bs_long k = 0; k < n; ++k) conic_point(kind, C, A, B, m + h * x[k], &us[k], &vs[k]);
    BScvcvalg(du, dv, F, Fu, Fv, walk_tol, us, vs, A, B, step_code, n, us, vs, rc);
    if (*rc != RC_OK) return;
    // A negative bound_tol skips this check. The negated comparison also rejects NaN samples,
    // which a plain "greater than" test would let through.
    if (bound_tol >= 0.0)
        for (bs_long k = 0; k < n; ++k)
            if (!(std::fabs(us[k]) <= 1.0 + bound_tol && std::fabs(vs[k]) <= 1.0 + bound_tol)) {
                *rc = RC_FAILED;
                return;
            }
    bs_long nu = -1, nv = -1;
    fit_samples(us, fit_tol, cu, &nu, rc);
    if (*rc != RC_OK) return;
    fit_samples(vs, fit_tol, cv, &nv, rc);
    if (*rc != RC_OK) return;
    // Both rows are copied up to the larger degree, so the row that was truncated lower brings
    // along its further entries as they stand in the scratch array.
    const bs_long deg = std::max<bs_long>(0, std::max(nu, nv));
    double *out = static_cast<double *>(BSdbgalloc(2 * (deg + 1) * sizeof(double)));
    if (!out) {
        *rc = RC_NO_MEMORY;
        return;
    }
    std::memcpy(out, cu, (deg + 1) * sizeof(double));
    std::memcpy(out + deg + 1, cv, (deg + 1) * sizeof(double));
    *degree = deg;
    *coef = out;
}

namespace {

constexpr int kMaxSecantSteps = 20;

// Conic parameter nearest to t of a phi1 + b phi2 + c = 0 (the line through
// the end point along the walk direction).
void line_candidate(bs_long kind, double a, double b, double c, double t, double walk_tol,
                    double *theta, bs_long *rc) {
    double cand[4];
    int n = 0;
    bool second_wins = false;
    if (kind == CONIC_ELLIPSE) {
        // Eliminating the cosine from a cos + b sin + c = 0 gives a quadratic in the sine with the
        // roots s1 and s2. When a and b are both tiny the equation no longer determines an angle.
        const double n2 = a * a + b * b;
        if (n2 < walk_tol * walk_tol) {
            *rc = RC_UNSUPPORTED;
            return;
        }
        // A negative D means that the line misses the ellipse.
        const double D = n2 - c * c;
        if (D < 0.0) {
            *rc = RC_FAILED;
            return;
        }
        // Rounding can push a sine slightly past 1, where asin would return NaN.
        const double s1 = std::clamp((-b * c - a * std::sqrt(D)) / n2, -1.0, 1.0);
        const double s2 = std::clamp((-b * c + a * std::sqrt(D)) / n2, -1.0, 1.0);
        // Squaring loses the sign of the cosine, so each sine contributes both of its angles. The
        // candidates lie in [-pi/2, 3 pi/2] and no multiples of 2 pi are added. For a = 0, b = 1,
        // c = -0.5 they are pi/6 and 5 pi/6, and t = 2.5 selects 5 pi/6.
        cand[0] = std::asin(s1), cand[1] = std::asin(s2);
        cand[2] = kPi - std::asin(s1), cand[3] = kPi - std::asin(s2);
        n = 4;
    } else if (kind == CONIC_HYPERBOLA) {
        // The quadratic in sinh has the leading coefficient a^2 - b^2, which vanishes when |a| =
        // |b|; this guard keeps den away from zero.
        if (std::fabs(a - b) < walk_tol || std::fabs(a + b) < walk_tol) {
            *rc = RC_UNSUPPORTED;
            return;
        }
        const double D = b * b + c * c - a * a;
        if (D < 0.0) {
            *rc = RC_FAILED;
            return;
        }
        const double den = a * a - b * b;
        cand[0] = BSargsinh((b * c + a * std::sqrt(D)) / den);
        cand[1] = BSargsinh((b * c - a * std::sqrt(D)) / den);
        n = 2;
        second_wins = true;
    } else {
        // With b exactly zero the equation a t + c = 0 is linear and has a single root, so there
        // is nothing to choose between.
        if (b == 0.0) {
            if (std::fabs(a) < walk_tol) {
                *rc = RC_UNSUPPORTED;
                return;
            }
            *theta = -c / a;
            return;
        }
        const double D = a * a - 4.0 * b * c;
        if (D < 0.0) {
            *rc = RC_FAILED;
            return;
        }
        cand[0] = (-a - std::sqrt(D)) / (2.0 * b);
        cand[1] = (-a + std::sqrt(D)) / (2.0 * b);
        n = 2;
        second_wins = true;
    }
    // The candidate nearest to t wins. On a tie the first one stays for the ellipse, the second
    // one is taken for the other kinds: a = 3, b = 1, c = 2 on a parabola gives -2 and -1, and t =
    // -1.5 returns -1.
    double best = cand[0], bd = std::fabs(cand[0] - t);
    for (int i = 1; i < n; ++i) {
        const double d = std::fabs(cand[i] - t);
        if (d < bd || (second_wins && d == bd)) {
            bd = d;
            best = cand[i];
        }
    }
    *theta = best;
}

} // namespace

void conic_end_refine(bs_long kind, const double *C, const double *A, const double *B, double t,
                      bs_long du, bs_long dv, const double *F, const double *Fu, const double *Fv,
                      double ext_u, double ext_v, const double *P, double walk_tol, double rel_tol,
                      bs_long step_code, double *t_out, bs_long *rc) {
    if (!C || !A || !B || !F || !Fu || !Fv || !P || !t_out || du < 0 || dv < 0 ||
        !std::isfinite(t)) {
        *rc = RC_INVALID;
        return;
    }
    // The walk reports failure through the captured rc, so W may be used only after rc has been
    // checked.
    auto walk = [&](double th, double *W) {
        double q[2];
        conic_point(kind, C, A, B, th, &q[0], &q[1]);
        BSpntcvalg(du, dv, F, Fu, Fv, walk_tol, q[0], q[1], A, B, step_code, &W[0], &W[1], rc);
    };
    double Q[2], R[2];
    conic_point(kind, C, A, B, t, &Q[0], &Q[1]);
    BSpntcvalg(du, dv, F, Fu, Fv, walk_tol, Q[0], Q[1], A, B, step_code, &R[0], &R[1], rc);
    if (*rc != RC_OK) return;
    // If the walk hardly moves the conic point, the point already lies on the curve and t is
    // returned as it is. P is not consulted on this path.
    if (std::fabs(Q[0] - R[0]) < rel_tol && std::fabs(Q[1] - R[1]) < rel_tol) {
        *t_out = t;
        return;
    }
    double d[2];
    BSdircvalg(du, dv, Fu, Fv, Q[0], Q[1], A, B, step_code, &d[0], &d[1]);
    // The point C + phi1 A + phi2 B lies on the line through P along d when its offset from P has
    // a zero cross product with d. Expanding that product gives a, b and c. For C = (0, 0), A =
    // (1, 0), B = (0, 1), P = (0.5, 1) and d = (0, 1) they are -1, 0 and 0.5, so cos = 0.5.
    const double a = A[1] * d[0] - A[0] * d[1], b = B[1] * d[0] - B[0] * d[1];
    const double c = (C[1] - P[1]) * d[0] - (C[0] - P[0]) * d[1];
    double theta = 0.0;
    line_candidate(kind, a, b, c, t, walk_tol, &theta, rc);
    if (*rc != RC_OK) return;
    double W[2];
    walk(theta, W);
    if (*rc != RC_OK) return;
    if (theta == t) { // no rate can be formed
        *rc = RC_FAILED;
        return;
    }
    // These are the changes of the walked point per unit of conic parameter, taken between t and
    // the line intersection.
    const double ru = (W[0] - R[0]) / (theta - t), rv = (W[1] - R[1]) / (theta - t);
    // Each rate is weighted by its extent and a tie goes to v. Rates 2 and 0.5 with extents 1 and
    // 10 compare as 2 against 5, so v is followed.
    const int ch = std::fabs(ru) * ext_u <= std::fabs(rv) * ext_v ? 1 : 0;
    double f[2] = {1.0 / ru, 1.0 / rv};
    double r_prev = 0.0;
    for (int k = 0;;) {
        const double r = P[ch] - W[ch];
        const double step = r * f[ch];
        if (k >= 1) {
            // Two equal residuals would make the divisor r_prev - r zero.
            if (r_prev == r) {
                *rc = RC_FAILED;
                return;
            }
            const double s = r_prev / (r_prev - r);
            f[0] *= s;
            f[1] *= s;
        }
        // At most 20 updates are made before giving up. A step that is not finite, as from a zero
        // rate, is refused before it reaches theta.
        if (++k > kMaxSecantSteps || !std::isfinite(step)) {
            *rc = RC_FAILED;
            return;
        }
        theta += step;
        walk(theta, W);
        if (*rc != RC_OK) return;
        r_prev = r;
        if (!(std::fabs(W[ch] - P[ch]) > rel_tol)) break;
    }
    *t_out = theta;
}

// ---- quadric matrices ----

bool unit_axis(const double *axis, double *n) {
    // The negated test also catches a NaN length, and n is left unwritten on failure. The axis (3,
    // 0, 4) becomes (0.6, 0, 0.8).
    const double l = std::hypot(axis[0], axis[1], axis[2]);
    if (!(l > 0.0) || !std::isfinite(l)) return false;
    for (int i = 0; i < 3; ++i) n[i] = axis[i] / l;
    return true;
}

// The matrix stands for X^T A X + 2 b X + c, with b stored in both the last column and the last
// row. c is stored as given, so the caller includes P^T A P in it. With A the identity, P = (1, 0,
// 0) and c = -3 this is the sphere of radius 2 about P.
void quadric_from_parts(const double *A, const double *P, double c, double *matrix) {
    for (int i = 0; i < 3; ++i) {
        double b = 0.0;
        for (int j = 0; j < 3; ++j) {
            matrix[4 * i + j] = A[3 * i + j];
            b -= A[3 * i + j] * P[j];
        }
        matrix[4 * i + 3] = b;
        matrix[12 + i] = b;
    }
    matrix[15] = c;
}

// ---- B-spline surface records ----

static bool usable_knots(const double *k, bs_long n) {
    // Equal neighbours are accepted, so repeated knots pass; only a decrease or a value that is
    // not finite is refused.
    if (!k) return false;
    for (bs_long i = 0; i < n; ++i) {
        if (!std::isfinite(k[i])) return false;
        if (i > 0 && k[i] < k[i - 1]) return false;
    }
    return true;
}

bool usable_surface(const bspline_surface *sf, bool need_weights) {
    if (!sf || !sf->poles || sf->u_order < 2 || sf->v_order < 2) return false;
    if (sf->u_num_poles < sf->u_order || sf->v_num_poles < sf->v_order) return false;
    // The product is formed in double so that it cannot overflow an integer. A net of 4096 x 4096
    // poles just passes, 5000 x 4000 does not. These limits also keep the sums of poles and order
    // below small.
    if (sf->u_num_poles > (1 << 20) || sf->v_num_poles > (1 << 20) ||
        static_cast<double>(sf->u_num_poles) * sf->v_num_poles > (1 << 24))
        return false;
    // The counts must agree before the knot arrays are scanned, because the scan runs over the
    // stated number of knots.
    if (sf->u_num_knots != sf->u_num_poles + sf->u_order ||
        sf->v_num_knots != sf->v_num_poles + sf->v_order)
        return false;
    if (need_weights && !sf->weights) return false;
    return usable_knots(sf->u_knots, sf->u_num_knots) && usable_knots(sf->v_knots, sf->v_num_knots);
}

} // namespace bs
