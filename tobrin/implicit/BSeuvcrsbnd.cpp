// Parametrised branch of F = 0 through an open chain of boxes, from its
// start to its end on the border of the square, on the truncated
// restriction of F to the chain's sub-box: an explicit (possibly rational)
// graph when that equation is linear in one variable; otherwise, in turn,
// the rational genus-1 crossing of a (2, 2) curve, the integral
// parametrisation along a coordinate on which the branch is monotone (when
// one list of tangent points is empty), and the guiding conic of the
// quadratic part, whose end parameters are refined and whose arc is walked
// onto the curve (hyperbola-metric steps first, then plain gradient steps).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_legendre.h"
#include "outside/varsell/vs_linalg.h"
#include "tobrin/bases/legendre_restriction.h"
#include "tobrin/bases/power_bezier_legendre.h"
#include "tobrin/implicit/conic_genus_branches.h"
#include "tobrin/implicit/implicit_resolution.h"
#include "tobrin/implicit/internal.hpp"

namespace {

double normalise(double x, double lo, double hi) {
    return hi > lo ? (2.0 * x - lo - hi) / (hi - lo) : 0.0;
}

// A Legendre row in a normalised coordinate back to square coordinates.
void map_back(bs_long n, double *row, double lo, double hi) {
    for (bs_long k = 0; k <= n; ++k) row[k] *= 0.5 * (hi - lo);
    row[0] += 0.5 * (lo + hi);
}

double abs_sum(size_t n, const double *c) {
    double s = 0.0;
    for (size_t k = 0; k < n; ++k) s += std::fabs(c[k]);
    return s;
}

// Side of the square that holds an end point (1 u = -1, 2 u = 1, 3 v = -1,
// 4 v = 1, tested in this order; 0 off the border) and the point's
// coordinate along it.
int side_of(double u, double v, double *along) {
    *along = v;
    if (u == -1.0) return 1;
    if (u == 1.0) return 2;
    *along = u;
    if (v == -1.0) return 3;
    if (v == 1.0) return 4;
    return 0;
}

// A new owned block of rows x (count) doubles.
double *owned_block(size_t count, bs_long *rc) {
    double *p = static_cast<double *>(BSdbgalloc(count * sizeof(double)));
    if (!p) *rc = RC_NO_MEMORY;
    return p;
}

// Explicit branch of A(x') + B(x') y' = 0 (Legendre rows of degree k in the
// normalised x'): rx the straight line from x_s to x_e, ry the y row and,
// when B is not constant within tol, w the weight row with y = ry / w.
// *rational says which; rx, ry, w each hold k + 1 doubles.
void explicit_branch(bs_long k, const double *A, const double *B, double x_s, double x_e,
                     double x_lo, double x_hi, double y_lo, double y_hi, bs_long tb, double *rx,
                     double *ry, double *w, bs_long *rc) {
    const double ts = normalise(x_s, x_lo, x_hi), te = normalise(x_e, x_lo, x_hi);
    std::fill(rx, rx + k + 1, 0.0);
    rx[0] = 0.5 * (x_s + x_e);
    if (k >= 1) rx[1] = 0.5 * (x_e - x_s);
    const double b0 = B[0];
    if (b0 == 0.0) {
        *rc = RC_FAILED;
        return;
    }
    BSlimlgdab(k, A, ts, te, ry, rc);
    if (*rc != RC_OK) return;
    for (bs_long c = 0; c <= k; ++c) ry[c] *= -1.0 / b0;
    if (tb == 0) {
        map_back(k, ry, y_lo, y_hi);
        return;
    }
    BSlimlgdab(k, B, ts, te, w, rc);
    if (*rc != RC_OK) return;
    for (bs_long c = 0; c <= k; ++c) {
        w[c] /= b0;
        ry[c] = 0.5 * (y_lo + y_hi) * w[c] + 0.5 * (y_hi - y_lo) * ry[c];
    }
}

// Holds a callee's owned block until it is handed on or the call ends.
struct OwnedBlock {
    double *p = nullptr;
    ~OwnedBlock() { BSdbgfree(p); }
    double *release() {
        double *q = p;
        p = nullptr;
        return q;
    }
    void reset() {
        BSdbgfree(p);
        p = nullptr;
    }
};

struct SubBox {
    double ul, uh, vl, vh;
};

// Integral parametrisation along u (or, on the transposed equation, along
// v) of the power-basis G (degrees (a, b)) from the normalised start to the
// normalised end; on success the rows (u, v) in square coordinates.
void integration_attempt(bs_long a, bs_long b, const double *G, double *Gt, const SubBox &x,
                         const double *s, const double *e, bool along_u, double tol,
                         bs_long *degree, OwnedBlock *out, bs_long *rc) {
    const double su = normalise(s[0], x.ul, x.uh), sv = normalise(s[1], x.vl, x.vh);
    const double eu = normalise(e[0], x.ul, x.uh), ev = normalise(e[1], x.vl, x.vh);
    bs_long n = 0;
    if (along_u) {
        BSparxab(a, b, G, su, sv, eu, ev, tol, &n, &out->p, rc);
    } else {
        BStrans_mat(b + 1, a + 1, G, Gt, rc);
        if (*rc == RC_OK) BSparxab(b, a, Gt, sv, su, ev, eu, tol, &n, &out->p, rc);
    }
    if (*rc == RC_OK && !out->p) *rc = RC_FAILED; // no block, nothing to hand on
    if (*rc != RC_OK) return;
    double *blk = out->p, *ru = along_u ? blk : blk + n + 1, *rv = along_u ? blk + n + 1 : blk;
    map_back(n, ru, x.ul, x.uh);
    map_back(n, rv, x.vl, x.vh);
    if (!along_u) std::swap_ranges(blk, blk + n + 1, blk + n + 1);
    *degree = n;
}

// The branch along the guiding conic of L's quadratic part (normalised
// coordinates of the sub-box), rows (u, v) in square coordinates.
void conic_attempt(bs_long a, bs_long b, const double *L, const double *G, const double *Gu,
                   const double *Gv, const SubBox &x, const int *side, const double *along,
                   double tol, double walk_tol, double rel_tol, bs_long *degree, OwnedBlock *out,
                   bs_long *rc) {
    bs_long kind = 0;
    double C[2], A[2], B[2];
    bs::quadratic_part_conic(a, L, tol, &kind, C, A, B, rc);
    if (*rc != RC_OK) return;
    // The line along each end point's side; the estimate is the point's
    // normalised coordinate along it.
    double t[2], P[2][2];
    bs_short flag[2] = {1, 1};
    for (int k = 0; k < 2; ++k) {
        if (side[k] == 0) { // not on the border: no side line to meet
            *rc = RC_FAILED;
            return;
        }
        const bool vertical = side[k] <= 2;
        const double est =
            vertical ? normalise(along[k], x.vl, x.vh) : normalise(along[k], x.ul, x.uh);
        const double s = (side[k] == 1 || side[k] == 3) ? -1.0 : 1.0;
        const double P0[2] = {vertical ? s : 0.0, vertical ? 0.0 : s};
        const double dir[2] = {vertical ? 0.0 : 1.0, vertical ? 1.0 : 0.0};
        BSfrtconic(kind, C, A, B, dir, P0, est, &t[k], &flag[k], rc);
        if (*rc != RC_OK) return;
        P[k][0] = P0[0] + est * dir[0];
        P[k][1] = P0[1] + est * dir[1];
    }
    if (flag[0] == 0 && flag[1] == 0) A[0] = -A[0], A[1] = -A[1]; // the branch through C - A
    const double ext_u = x.uh - x.ul, ext_v = x.vh - x.vl;
    bs_long step = CONIC_HYPERBOLA, n = 0;
    for (;;) {
        double ts = 0.0, te = 0.0;
        BScutconuv(kind, C, A, B, t[0], a, b, G, Gu, Gv, ext_u, ext_v, P[0], walk_tol, rel_tol,
                   step, &ts, rc);
        if (*rc == RC_OK)
            BScutconuv(kind, C, A, B, t[1], a, b, G, Gu, Gv, ext_u, ext_v, P[1], walk_tol, rel_tol,
                       step, &te, rc);
        if (*rc == RC_OK)
            BSconcvlgd(kind, C, A, B, ts, te, a, b, G, Gu, Gv, walk_tol, rel_tol, step, &n, &out->p,
                       rc);
        if (*rc == RC_FAILED && step == CONIC_HYPERBOLA) {
            out->reset();
            step = STEP_GRADIENT;
            *rc = RC_OK;
            continue;
        }
        break;
    }
    if (*rc == RC_OK && !out->p) *rc = RC_FAILED;
    if (*rc != RC_OK) return;
    map_back(n, out->p, x.ul, x.uh);
    map_back(n, out->p + n + 1, x.vl, x.vh);
    *degree = n;
}

} // namespace

extern "C" void BSeuvcrsbnd(bs_long du, bs_long dv, bs_long m, const uv_rect *rects, double u_s,
                            double v_s, double u_e, double v_e, const derivative_table *table,
                            const crossing_lists *crossings, double tol, bs_long *degree,
                            bs_long *rational, double **block, bs_long *rc) {
    *rc = RC_OK;
    if (rational) *rational = 0;
    if (block) *block = nullptr;
    if (du < 0 || dv < 0 || m < 1 || !rects || !table || !table->F || !crossings || !degree ||
        !rational || !block || !(tol > 0.0)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSeuvcrsbnd");
    }
    const size_t M = (size_t)(du + 1) * (size_t)(dv + 1);
    const size_t K = (size_t)std::max(du, dv) + 1;
    // L, the power-basis F, G, its transpose, Gu, Gv; the genus test's q and
    // s; two rows A, B of the explicit branch.
    bs::ScratchArray<double> work(6 * M + 3 * K + 2 * K + 4, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSeuvcrsbnd");
    double *L = work.data(), *Fc = L + M, *G = Fc + M, *Gt = G + M, *Gu = Gt + M, *Gv = Gu + M,
           *q = Gv + M, *s = q + K, *A = s + 2 * K + 2, *B = A + K;
    const double *F = table->F;
    double along[2];
    const int side[2] = {side_of(u_s, v_s, &along[0]), side_of(u_e, v_e, &along[1])};
    double rel_tol = 0.0;
    BStolu(du, dv, F, tol, &rel_tol);
    SubBox x{};
    bs_long a = 0, b = 0;
    BSpreuvcrs(du, dv, m, rects, table, crossings, tol, u_s, v_s, u_e, v_e, &x.ul, &x.uh, &x.vl,
               &x.vh, G, Gu, Gv, &a, &b, L, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSeuvcrsbnd");
    if (a == 0 || b == 0) {
        *rc = RC_FAILED;
        return bs::trace(rc, "BSeuvcrsbnd");
    }
    if (b == 1 || a == 1) { // linear in v (or in u): the explicit graph
        const bool in_u = b == 1;
        const bs_long k = in_u ? a : b;
        if (in_u) {
            std::copy(L, L + a + 1, A);
            std::copy(L + a + 1, L + 2 * (a + 1), B);
        } else {
            for (bs_long j = 0; j <= b; ++j) A[j] = L[j * 2], B[j] = L[j * 2 + 1];
        }
        bs_long tb = 0;
        BStrunclgd(k, B, tol, &tb);
        if (tb < 0) { // B vanishes: no graph
            *rc = RC_IMPRECISE;
            return bs::trace(rc, "BSeuvcrsbnd");
        }
        const bool rat = tb > 0;
        const size_t W = (size_t)k + 1;
        double *out = owned_block((rat ? 3 : 2) * W, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSeuvcrsbnd");
        double *rx = out + (in_u ? 0 : W), *ry = out + (in_u ? W : 0);
        if (in_u)
            explicit_branch(k, A, B, u_s, u_e, x.ul, x.uh, x.vl, x.vh, tb, rx, ry, out + 2 * W, rc);
        else
            explicit_branch(k, A, B, v_s, v_e, x.vl, x.vh, x.ul, x.uh, tb, rx, ry, out + 2 * W, rc);
        if (*rc != RC_OK) {
            BSdbgfree(out);
            return bs::trace(rc, "BSeuvcrsbnd");
        }
        *block = out;
        *degree = k;
        *rational = rat ? (in_u ? 2 : 1) : 0;
        return;
    }

    const size_t ML = (size_t)(a + 1) * (size_t)(b + 1);
    const double walk_tol = tol * abs_sum(ML, L) / abs_sum(M, F);
    const double st[2] = {u_s, v_s}, en[2] = {u_e, v_e};
    OwnedBlock got;
    bs_long n = 0;
    // Genus-1 crossing of a (2, 2) curve whose discriminant is square-free.
    if (du == 2 && dv == 2) {
        bs_long grc = RC_OK, genus = 0, fd = 0, r = 0;
        BSlgdtcan2(du, dv, F, Fc, &grc);
        if (grc == RC_OK) BSgenusalg2(2, Fc, Fc + 3, Fc + 6, rel_tol, &genus, &fd, q, &r, s, &grc);
        if (grc == RC_OK && genus == 1 && fd == 0) {
            BScrsgenu1(Fc, x.ul, x.uh, x.vl, x.vh, u_s, v_s, u_e, v_e, rel_tol, &n, &got.p, &grc);
            if (grc == RC_OK && got.p) {
                *block = got.release();
                *degree = n;
                *rational = 3;
                return;
            }
            got.reset();
        }
    }
    // Integral parametrisation when u (no point with Fv = 0) or v (no point
    // with Fu = 0) is monotone along every branch.
    if (crossings->n1 == 0 || crossings->n2 == 0) {
        const bool along_u = crossings->n2 == 0 &&
                             (crossings->n1 > 0 || std::fabs(u_e - u_s) >= std::fabs(v_e - v_s));
        bs_long irc = RC_OK;
        integration_attempt(a, b, G, Gt, x, st, en, along_u, along_u ? rel_tol : tol, &n, &got,
                            &irc);
        if (irc == RC_OK) {
            *block = got.release();
            *degree = n;
            return;
        }
        got.reset();
    }
    conic_attempt(a, b, L, G, Gu, Gv, x, side, along, tol, walk_tol, rel_tol, &n, &got, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSeuvcrsbnd");
    *block = got.release();
    *degree = n;
}
