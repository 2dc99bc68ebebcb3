// Parametrised branch of F = 0 through an open chain of boxes, from its
// start to its end on the border of the square: an explicit (possibly
// rational) graph when the restricted equation is linear in one variable;
// other restrictions report RC_FAILED, which the resolution driver answers
// by numeric tracing.
#include <algorithm>
#include <cmath>
#include <vector>

#include "common/bs_guard.hpp"
#include "outside/varsell/vs_legendre.h"
#include "tobrin/bases/legendre_restriction.h"
#include "tobrin/bases/power_bezier_legendre.h"
#include "tobrin/implicit/implicit_resolution.h"

namespace {

using Vec = std::vector<double>;

double normalise(double x, double lo, double hi) {
    return hi > lo ? (2.0 * x - lo - hi) / (hi - lo) : 0.0;
}

// A Legendre row in a normalised coordinate back to square coordinates.
void map_back(bs_long n, double *row, double lo, double hi) {
    for (bs_long k = 0; k <= n; ++k) row[k] *= 0.5 * (hi - lo);
    row[0] += 0.5 * (lo + hi);
}

// Explicit branch of A(x') + B(x') y' = 0 (degree k): rows x, y and, when
// B is not constant, the weight w with y = row y / w.
void explicit_branch(bs_long k, const double *A, const double *B, double x_s, double x_e,
                     double x_lo, double x_hi, double y_lo, double y_hi, double tol, Vec &rx,
                     Vec &ry, Vec &w, bool *rational, bs_long *rc) {
    const size_t K = (size_t)k + 1;
    const double ts = normalise(x_s, x_lo, x_hi), te = normalise(x_e, x_lo, x_hi);
    Vec x0(K, 0.0), y0(A, A + K), w0(B, B + K);
    rx.swap(x0), ry.swap(y0), w.swap(w0);
    rx[0] = 0.5 * (x_s + x_e);
    if (k >= 1) rx[1] = 0.5 * (x_e - x_s);
    bs_long tb = 0;
    BStrunclgd(k, B, tol, &tb);
    if (tb < 0) {
        *rc = RC_IMPRECISE;
        return;
    }
    const double b0 = B[0];
    if (b0 == 0.0) {
        *rc = RC_FAILED;
        return;
    }
    BSlimlgdab(k, ry.data(), ts, te, ry.data(), rc);
    if (*rc != RC_OK) return;
    for (double &x : ry) x *= -1.0 / b0;
    if (tb == 0) {
        map_back(k, ry.data(), y_lo, y_hi);
        *rational = false;
        return;
    }
    BSlimlgdab(k, w.data(), ts, te, w.data(), rc);
    if (*rc != RC_OK) return;
    for (size_t c = 0; c < K; ++c) {
        w[c] /= b0;
        ry[c] = 0.5 * (y_lo + y_hi) * w[c] + 0.5 * (y_hi - y_lo) * ry[c];
    }
    *rational = true;
}

double *owned_copy(const Vec &v, bs_long *rc) {
    double *p = static_cast<double *>(BSdbgalloc(v.size() * sizeof(double)));
    if (!p) *rc = RC_NO_MEMORY;
    else std::copy(v.begin(), v.end(), p);
    return p;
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
        !rational || !block) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSeuvcrsbnd");
    }
    const size_t M = (size_t)(du + 1) * (size_t)(dv + 1);
    bs::ScratchArray<double> work(4 * M, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSeuvcrsbnd");
    double *L = work.data(), *G = L + M, *Gu = G + M, *Gv = Gu + M;
    double ul, uh, vl, vh;
    bs_long a = 0, b = 0;
    BSpreuvcrs(du, dv, m, rects, table, crossings, tol, u_s, v_s, u_e, v_e, &ul, &uh, &vl, &vh,
               G, Gu, Gv, &a, &b, L, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSeuvcrsbnd");
    if (a == 0 || b == 0) {
        *rc = RC_FAILED;
        return bs::trace(rc, "BSeuvcrsbnd");
    }
    if (b == 1 || a == 1) {
        Vec rx, ry, w;
        bool rat = false;
        const bool in_u = b == 1;
        const bs_long k = in_u ? a : b;
        Vec A((size_t)k + 1), B((size_t)k + 1);
        if (in_u) {
            std::copy(L, L + a + 1, A.begin());
            std::copy(L + a + 1, L + 2 * (a + 1), B.begin());
            explicit_branch(k, A.data(), B.data(), u_s, u_e, ul, uh, vl, vh, tol, rx, ry, w, &rat, rc);
        } else {
            for (bs_long j = 0; j <= b; ++j) A[(size_t)j] = L[j * 2], B[(size_t)j] = L[j * 2 + 1];
            explicit_branch(k, A.data(), B.data(), v_s, v_e, vl, vh, ul, uh, tol, rx, ry, w, &rat, rc);
        }
        if (*rc != RC_OK) return bs::trace(rc, "BSeuvcrsbnd");
        const size_t K = (size_t)k + 1;
        Vec out((rat ? 3 : 2) * K);
        std::copy(rx.begin(), rx.end(), out.begin() + (in_u ? 0 : K));
        std::copy(ry.begin(), ry.end(), out.begin() + (in_u ? K : 0));
        if (rat) std::copy(w.begin(), w.end(), out.begin() + 2 * K);
        *block = owned_copy(out, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSeuvcrsbnd");
        *degree = k;
        *rational = rat ? (in_u ? 2 : 1) : 0;
        return;
    }
    // restrictions of degree 2 or more in both variables are traced
    // numerically by the caller
    *rc = RC_FAILED;
    bs::trace(rc, "BSeuvcrsbnd");
}
