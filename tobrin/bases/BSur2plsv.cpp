// P = p0(u) + p1(u) v and Q = q0(u) + q1(u) v, both linear in v: interval
// subdivision in u with an explicit stack; an interval is dropped by a
// range test, solved directly when one equation loses v or both v
// coefficients have degree <= 2 (v eliminated: p0 q1 - p1 q0 = 0), and
// halved otherwise.
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_legendre.h"
#include "outside/varsell/vs_lgdroots.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/bases/internal.hpp"
#include "tobrin/bases/leaf_solvers.h"
#include "tobrin/bases/polynomial_arithmetic.h"

namespace {

// Finds the common roots by depth-first subdivision of the u interval. Each pass looks at the top
// strip, truncates its four series, and then discards it, solves it as a leaf or splits it in two.
// A strip carries its series re-expanded on its own local variable in [-1, 1]; lo and hi say which
// part of the original u range that is, and leaf roots are mapped back through them. The
// coefficients live in a separate pool indexed by stack entry, so a Strip and its pool slots
// belong together.
struct Strip {
    bs_long deg[4]; // p0, p1, q0, q1
    double lo, hi;
};

// Returns 0 when from is above d, so an empty series of degree -1 needs no special case.
double abs_sum(bs_long d, const double *c, bs_long from) {
    double s = 0.0;
    for (bs_long i = from; i <= d; ++i) s += std::fabs(c[i]);
    return s;
}

double coef(bs_long d, const double *c, bs_long i) { return i <= d ? c[i] : 0.0; }

// Returns 0 only when a common root is ruled out, and 1 when it stays possible. As |P_k| <= 1 and
// |v| <= 1, P stays within sP of its constant term: p00 = 3 with sP = 2 cannot vanish for tol
// below 1. If that does not decide, the linear parts of both equations are solved together.
bs_short strip_may_hold_common_root(const bs_long *dg, const double *const *s, double tol) {
    const double sP = abs_sum(dg[0], s[0], 1) + abs_sum(dg[1], s[1], 0);
    const double sQ = abs_sum(dg[2], s[2], 1) + abs_sum(dg[3], s[3], 0);
    const double p00 = coef(dg[0], s[0], 0), q00 = coef(dg[2], s[2], 0);
    if (std::fabs(p00) > sP + tol || std::fabs(q00) > sQ + tol) return 0;
    const double p01 = coef(dg[0], s[0], 1), p10 = coef(dg[1], s[1], 0);
    const double q01 = coef(dg[2], s[2], 1), q10 = coef(dg[3], s[3], 0);
    const double det = p01 * q10 - q01 * p10;
    // Parallel linear parts give no usable box, so the strip is kept.
    if (det == 0.0) return 1;
    // sP and sQ included the linear terms now solved exactly, so taking them out leaves a bound on
    // the higher terms, plus tol.
    const double rP = sP - std::fabs(p01) - std::fabs(p10) + tol;
    const double rQ = sQ - std::fabs(q01) - std::fabs(q10) + tol;
    // p00 + p01 u + p10 v = 0, q00 + q01 u + q10 v = 0.
    const double us = (-p00 * q10 + q00 * p10) / det, vs = (-q00 * p01 + q01 * p00) / det;
    // By Cramer's rule the remainders rP and rQ move the solution by at most ru and rv. With us =
    // 1.5 and ru = 0.2 a root would need u >= 1.3, so the strip is dropped.
    const double ru = (std::fabs(p10) * rQ + std::fabs(q10) * rP) / std::fabs(det);
    const double rv = (std::fabs(p01) * rQ + std::fabs(q01) * rP) / std::fabs(det);
    if (us - ru > 1.0 || us + ru < -1.0 || vs - rv > 1.0 || vs + rv < -1.0) return 0;
    return 1;
}

// State -1: both coefficients vanish at u; 0: no root in the square; 1: v.
int v_from_linear_equation(bs_long d0, const double *f0, bs_long d1, const double *f1, double u,
                           double tol, double *v) {
    double F0, F1;
    BShornlgd(d0, f0, u, &F0);
    BShornlgd(d1, f1, u, &F1);
    if (std::fabs(F1) < tol && std::fabs(F0) < tol) return -1;
    if (F1 == 0.0) return 0;
    // A residual of tol shifts v by tol / |F1|, which is therefore the margin allowed around the
    // square.
    return bs::snapped_unit_value(-F0 / F1, tol / std::fabs(F1), v) ? 1 : 0;
}

double norm2(bs_long d, const double *c) {
    double s = 0.0;
    for (bs_long i = 0; i <= d; ++i) s += c[i] * c[i];
    return std::sqrt(s);
}

// Roots of p0 q1 - p1 q0 with v from the better-conditioned equation.
void common_roots_linear_in_v(const bs_long *dg, const double *const *s, double tol, bs_long *count,
                              double *out, bs_long *rc) {
    *count = 0;
    // A negative D means that neither product has a term, so the elimination says nothing about u.
    const bs_long D = std::max(dg[1] + dg[2], dg[3] + dg[0]);
    if (D < 0) {
        *count = -1;
        return;
    }
    bs::ScratchArray<double> work(3 * ((size_t)D + 1), rc);
    if (*rc != RC_OK) return;
    double *R = work.data(), *S = R + D + 1, *u = S + D + 1;
    // The products may be shorter than D + 1 or skipped for an empty factor, so the subtraction
    // below relies on these zeros.
    std::fill(R, R + 2 * (D + 1), 0.0);
    if (dg[0] >= 0 && dg[3] >= 0) BSprodpolgd(dg[0], dg[3], s[0], s[3], R, rc);
    if (*rc == RC_OK && dg[1] >= 0 && dg[2] >= 0) BSprodpolgd(dg[1], dg[2], s[1], s[2], S, rc);
    if (*rc != RC_OK) return;
    for (bs_long k = 0; k <= D; ++k) R[k] -= S[k];
    const double nP = norm2(dg[1], s[1]), nQ = norm2(dg[3], s[3]);
    bs_long nu = 0;
    // Elimination multiplies the residuals by the v coefficients, so the tolerance is scaled by
    // the larger of their norms. An RC_IMPRECISE result is cleared and the search repeated once
    // with a tolerance 1000 times smaller.
    BSfndrtlgd1(D, R, std::max(nP, nQ) * tol, &nu, u, rc);
    if (*rc == RC_IMPRECISE) {
        *rc = RC_OK;
        BSfndrtlgd1(D, R, std::max(nP, nQ) * tol / 1000.0, &nu, u, rc);
    }
    if (*rc != RC_OK) return;
    if (nu < 0) {
        *count = -1;
        return;
    }
    bs_long n = 0;
    for (bs_long k = 0; k < nu; ++k) {
        double v = 0.0;
        // The equation with the larger v coefficient is divided first; the other one serves only
        // when the first vanishes at u[k]. If both vanish, every v is a solution there and the
        // call fails.
        const bool useQ = nP < nQ;
        int st = useQ ? v_from_linear_equation(dg[2], s[2], dg[3], s[3], u[k], tol, &v)
                      : v_from_linear_equation(dg[0], s[0], dg[1], s[1], u[k], tol, &v);
        if (st == -1)
            st = useQ ? v_from_linear_equation(dg[0], s[0], dg[1], s[1], u[k], tol, &v)
                      : v_from_linear_equation(dg[2], s[2], dg[3], s[3], u[k], tol, &v);
        if (st == -1) {
            *rc = RC_FAILED;
            return;
        }
        if (st == 1) {
            out[2 * n] = u[k];
            out[2 * n + 1] = v;
            ++n;
        }
    }
    *count = n;
}

} // namespace

extern "C" void BSur2plsv(bs_long a, bs_long c, const double *P, const double *Q, double tol,
                          bs_long *count, double *roots, bs_long *rc) {
    *rc = RC_OK;
    if (a < 0 || c < 0 || !P || !Q || !count || !roots) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSur2plsv");
    }
    *count = 0;
    // Eliminating v leaves a polynomial in u of degree at most a + c, which bounds the number of
    // isolated solutions; roots needs room for that many pairs, and for at least one.
    const bs_long capacity = std::max<bs_long>(a + c, 1);
    const size_t K = 4 * (size_t)(a + c) + 128, L = (size_t)(a + c) + 1;
    bs::ScratchArray<Strip> stack(K, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSur2plsv");
    bs::ScratchArray<double> pool(4 * K * L, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSur2plsv");
    bs_long work_rc = RC_OK;
    bs::ScratchArray<double> work(4 * L + 2 * L, &work_rc);
    if (work_rc != RC_OK) {
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSur2plsv");
    }
    double *copy = work.data(), *local = copy + 4 * L;
    // The pool is ordered by series first and stack entry second, with L doubles per slot:
    // series(2, 1) starts at (K + 2) L.
    auto series = [&](size_t entry, int which) { return pool.data() + (which * K + entry) * L; };
    size_t top = 0;
    Strip &first = stack[0];
    first.deg[0] = a, first.deg[1] = a, first.deg[2] = c, first.deg[3] = c;
    first.lo = -1.0, first.hi = 1.0;
    std::copy(P, P + a + 1, series(0, 0));
    std::copy(P + a + 1, P + 2 * (a + 1), series(0, 1));
    std::copy(Q, Q + c + 1, series(0, 2));
    std::copy(Q + c + 1, Q + 2 * (c + 1), series(0, 3));
    top = 1;
    // Truncation is repeated after each halving, so it uses a much finer tolerance than the root
    // tests.
    const double tol2 = tol / 32.0;
    bs_long n = 0;
    while (top > 0) {
        const size_t e = top - 1;
        Strip &st = stack[e];
        const double *s[4] = {series(e, 0), series(e, 1), series(e, 2), series(e, 3)};
        bs_long dg[4];
        for (int w = 0; w < 4; ++w) BStrunclgd(st.deg[w], s[w], tol2, &dg[w]);
        if (!strip_may_hold_common_root(dg, s, tol)) {
            --top;
            continue;
        }
        bs_long lc = 0;
        bool leaf = true;
        if (dg[1] < 0) {
            BSur2pls0nv(dg[0], dg[2], dg[3], s[0], s[2], s[3], tol, &lc, local, rc);
        } else if (dg[3] < 0) {
            // The roles of P and Q are swapped here, because now Q is the equation without v.
            BSur2pls0nv(dg[2], dg[0], dg[1], s[2], s[0], s[1], tol, &lc, local, rc);
        } else if (dg[1] <= 2 && dg[3] <= 2) {
            common_roots_linear_in_v(dg, s, tol, &lc, local, rc);
        } else {
            leaf = false;
        }
        if (leaf) {
            // A leaf count of -1 stands for solutions that are not isolated, which cannot be
            // listed, so it becomes RC_FAILED.
            if (*rc == RC_OK && lc < 0) *rc = RC_FAILED;
            if (*rc != RC_OK) {
                *count = n;
                return bs::trace(rc, "BSur2plsv");
            }
            const double mid = 0.5 * (st.lo + st.hi), half = 0.5 * (st.hi - st.lo);
            for (bs_long k = 0; k < lc; ++k) {
                const double t = local[2 * k];
                // A split point belongs to both neighbours: after a split at 0, u = 0 is t = 1 on
                // the left and t = -1 on the right. Only the right one reports it, except at u =
                // 1, which has no right neighbour.
                if (t == 1.0 && st.hi != 1.0) continue; // the next interval's point
                if (n >= capacity) {
                    *rc = RC_NO_MEMORY;
                    *count = n;
                    return bs::trace(rc, "BSur2plsv");
                }
                roots[2 * n] = mid + half * t;
                roots[2 * n + 1] = local[2 * k + 1];
                ++n;
            }
            --top;
            continue;
        }
        // Entry top must still exist, because the split writes to it below.
        if (top == K) {
            *rc = RC_NO_MEMORY;
            *count = n;
            return bs::trace(rc, "BSur2plsv");
        }
        // Halve: the left half goes to a new entry on top, the right half
        // stays in this entry.
        const size_t ne = top;
        Strip &nw = stack[ne];
        for (int w = 0; w < 4; ++w) {
            nw.deg[w] = dg[w];
            stack[e].deg[w] = dg[w];
            if (dg[w] < 0) continue; // an empty series halves to itself
            // The right half is written over the slot that s[w] points to, so the source has to be
            // copied away first.
            std::copy(s[w], s[w] + dg[w] + 1, copy);
            BShlfcpolgd(dg[w], copy, series(ne, w), series(e, w), rc);
            if (*rc != RC_OK) {
                *count = n;
                return bs::trace(rc, "BSur2plsv");
            }
        }
        // nw.lo must be taken before stack[e].lo moves to the midpoint. With the left half on top,
        // strips are finished from left to right.
        const double midp = 0.5 * (stack[e].lo + stack[e].hi);
        nw.lo = stack[e].lo;
        nw.hi = midp;
        stack[e].lo = midp;
        top = ne + 1;
    }
    *count = n;
}
