// Common roots in [-1, 1] of two Legendre series by interval subdivision
// with an explicit stack: common roots at the interval ends and centre are
// divided out, a range test drops intervals, pairs of degree <= 2 are
// solved in closed form (least squares for two lines, the stationary
// points of (p^2 + q^2)/2 otherwise), and other intervals are halved.
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_legendre.h"
#include "outside/varsell/vs_lgdroots.h"
#include "outside/varsell/vs_roots.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/bases/polynomial_gcd.h"

namespace {

// Keeps a stack of intervals, each with its own pair of series re-expanded so that the interval is
// t in [-1, 1] and x = mid + half * t. Entry e owns row e of the two coefficient pools, and its
// degrees dp and dq fall as roots are divided out. The loop works on the top entry until it is
// dropped, solved or halved. The left half goes on top, so intervals are handled from left to
// right. Roots found in t are mapped back to x and collected by append.
struct Interval {
    bs_long dp, dq;
    double lo, hi;
};

double lgd_at(bs_long d, const double *c, double t) {
    double v;
    BShornlgd(d, c, t, &v);
    return v;
}

bs_long common_root_two_lines(const double *p, const double *q, double tol, double *out) {
    const double den = p[1] * p[1] + q[1] * q[1];
    if (den == 0.0) return 0;
    const double s = (p[1] * p[0] + q[1] * q[0]) / den;
    if (std::fabs(p[0] - p[1] * s) < tol && std::fabs(q[0] - q[1] * s) < tol) {
        out[0] = -s;
        return 1;
    }
    return 0;
}

// Real roots in [-1, 1] of the normalised stationary-point cubic at which
// both series are below tol; more than max_keep is RC_IMPRECISE.
bs_long stationary_roots(double c0, double c1, double c2, double c3, bs_long dp, const double *p,
                         bs_long dq, const double *q, double tol, bs_long max_keep, double *out,
                         bs_long *rc) {
    double c[4] = {c0, c1, c2, c3};
    // Scaling by the norm leaves the roots unchanged and gives BSrpoly coefficients of moderate
    // size.
    const double nrm = std::sqrt(c0 * c0 + c1 * c1 + c2 * c2 + c3 * c3);
    if (nrm == 0.0) return 0;
    for (double &v : c) v /= nrm;
    double re[3] = {0, 0, 0}, im[3] = {0, 0, 0};
    bs_short deg = 3;
    bs_long prc = RC_OK;
    if (!BSrpoly(&prc, c, &deg, re, im)) return 0; // no result: no root
    bs_long complex_count = 0;
    for (int k = 0; k < deg; ++k) complex_count += im[k] != 0.0;
    // Complex roots of a real cubic come in pairs, so a single one means the root finder's result
    // is inconsistent.
    if (complex_count == 1) {
        *rc = RC_IMPRECISE;
        return 0;
    }
    bs_long kept = 0;
    for (int k = 0; k < deg; ++k) {
        const double r = re[k];
        if (im[k] != 0.0 || std::fabs(r) > 1.0) continue;
        // A stationary point of p^2 + q^2 may be a maximum or a minimum above zero, so both series
        // must be checked for being small there.
        if (std::fabs(lgd_at(dp, p, r)) < tol && std::fabs(lgd_at(dq, q, r)) < tol) {
            if (kept == max_keep) {
                *rc = RC_IMPRECISE;
                return kept;
            }
            out[kept++] = r;
        }
    }
    return kept;
}

bs_long common_roots_line_parabola(const double *p, const double *q, double tol, double *out,
                                   bs_long *rc) {
    *rc = RC_OK;
    // For a line p(-1) = p0 - p1 and p(1) = p0 + p1. The ends are tested first, since rounding
    // could push a cubic root just past 1 in magnitude and lose it. One hit suffices because a
    // line has at most one root.
    if (std::fabs(p[0] - p[1]) < tol && std::fabs(lgd_at(2, q, -1.0)) < tol) {
        out[0] = -1.0;
        return 1;
    }
    if (std::fabs(p[0] + p[1]) < tol && std::fabs(lgd_at(2, q, 1.0)) < tol) {
        out[0] = 1.0;
        return 1;
    }
    const double p0 = p[0], p1 = p[1], q0 = q[0], q1 = q[1], q2 = q[2];
    // These are the power coefficients of p p' + q q', with P_2 = 1.5 t^2 - 0.5 expanded. For p =
    // t - 0.5 and q = t^2 - 0.25, that is {1/12, 0, 2/3}, they are -0.5, 0.5, 0, 2, and the cubic
    // vanishes at t = 0.5.
    return stationary_roots(q1 * q0 + p1 * p0 - q1 * q2 / 2,
                            3 * q2 * q0 + q1 * q1 + p1 * p1 - 1.5 * q2 * q2, 4.5 * q1 * q2,
                            4.5 * q2 * q2, 1, p, 2, q, tol, 1, out, rc);
}

bs_long common_roots_two_parabolas(const double *p, const double *q, double tol, double *out,
                                   bs_long *rc) {
    *rc = RC_OK;
    bs_long kp, kq;
    double rp[2], rq[2];
    BSrtlgd2(p, tol, &kp, rp);
    BSrtlgd2(q, tol, &kq, rq);
    // Near a double root a parabola is only quadratically small, so a value test accepts points
    // well away from it. Each parabola is therefore replaced by the line through its root, sloped
    // by its coefficient norm, and the lines are compared.
    if (kp == 2 && rp[0] == rp[1] && kq == 2 && rq[0] == rq[1]) {
        const double np = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        const double nq = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
        const double lp[2] = {-rp[0] * np, np}, lq[2] = {-rq[0] * nq, nq};
        if (common_root_two_lines(lp, lq, tol, out) == 0) return 0;
        out[1] = out[0]; // a common double root
        return 2;
    }
    const double p0 = p[0], p1 = p[1], p2 = p[2], q0 = q[0], q1 = q[1], q2 = q[2];
    return stationary_roots(
        p1 * p0 - p1 * p2 / 2 + q1 * q0 - q1 * q2 / 2,
        p1 * p1 + 3 * p2 * p0 - 1.5 * p2 * p2 + q1 * q1 + 3 * q2 * q0 - 1.5 * q2 * q2,
        4.5 * (p1 * p2 + q1 * q2), 4.5 * (p2 * p2 + q2 * q2), 2, p, 2, q, tol, 2, out, rc);
}

} // namespace

// roots needs room for max(m, n, 1) values. A count of -1 with RC_OK means both series vanish
// within tol, so every point is a common root. After an error inside the subdivision loop, count
// still tells how many roots were stored before it.
extern "C" void BSpgcdlg1(bs_long m, const double *p, bs_long n, const double *q, double tol,
                          bs_long *count, double *roots, bs_long *rc) {
    *rc = RC_OK;
    if (m < 0 || n < 0 || !p || !q || !count || !roots) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSpgcdlg1");
    }
    *count = 0;
    const bs_long capacity = std::max<bs_long>({m, n, 1});
    bs_long tp, tq;
    BStrunclgd(m, p, tol, &tp);
    BStrunclgd(n, q, tol, &tq);
    if (tp < 0 && tq < 0) {
        *count = -1;
        return;
    }
    if (tp < 0 || tq < 0) { // the roots of the other series
        BSfndrtlgd1(tp < 0 ? n : m, tp < 0 ? q : p, tol, count, roots, rc);
        return bs::trace(rc, "BSpgcdlg1");
    }
    // D is the longest coefficient row and K the stack depth. Degrees 3 and 5 give D = 6 and K =
    // 148, and the pools take 2 * 148 * 6 + 18 = 1794 doubles, the last 18 being local, copyP and
    // copyQ.
    const size_t D = (size_t)std::max(m, n) + 1, K = 4 * D + 124;
    bs::ScratchArray<Interval> stack(K, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSpgcdlg1");
    bs::ScratchArray<double> pools(2 * K * D + 3 * D, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSpgcdlg1");
    double *poolP = pools.data(), *poolQ = poolP + K * D, *local = poolQ + K * D;
    double *copyP = local + D, *copyQ = copyP + D;
    stack[0] = Interval{m, n, -1.0, 1.0};
    std::copy(p, p + m + 1, poolP);
    std::copy(q, q + n + 1, poolQ);
    size_t top = 1;
    const double tol2 = tol / 32.0;
    bs_long cnt = 0;
    auto append = [&](double x) {
        if (cnt >= capacity) {
            *rc = RC_NO_MEMORY;
            return false;
        }
        roots[cnt++] = x;
        return true;
    };
    while (top > 0 && *rc == RC_OK) {
        const size_t e = top - 1;
        Interval &it = stack[e];
        double *P = poolP + e * D, *Q = poolQ + e * D;
        const double mid = 0.5 * (it.lo + it.hi), half = 0.5 * (it.hi - it.lo);
        // Common roots at t = +1 and t = -1 are divided out.
        double P1 = 0, Q1 = 0, Pm = 0, Qm = 0;
        // P_k is 1 at t = 1 and (-1)^k at t = -1, so plain and alternating sums give the end
        // values: {1, 2, 3} yields 6 and 2.
        for (bs_long k = 0; k <= it.dp; ++k) P1 += P[k], Pm += (k % 2 ? -P[k] : P[k]);
        for (bs_long k = 0; k <= it.dq; ++k) Q1 += Q[k], Qm += (k % 2 ? -Q[k] : Q[k]);
        // Dividing out lowers both degrees and the same entry is examined again, so a repeated
        // common root is reported once per shared factor.
        if (std::fabs(P1) < tol && std::fabs(Q1) < tol && it.dp >= 1 && it.dq >= 1) {
            BSlgddivxa(it.dp, P, 1.0);
            BSlgddivxa(it.dq, Q, 1.0);
            --it.dp, --it.dq;
            if (!append(it.hi)) break;
            continue;
        }
        if (std::fabs(Pm) < tol && std::fabs(Qm) < tol && it.dp >= 1 && it.dq >= 1) {
            BSlgddivxa(it.dp, P, -1.0);
            BSlgddivxa(it.dq, Q, -1.0);
            --it.dp, --it.dq;
            // An inner left end is the right end of the interval examined
            // before, which has reported this root already.
            if (it.lo == -1.0 && !append(it.lo)) break;
            continue;
        }
        bs_long dp, dq;
        BStrunclgd(it.dp, P, tol, &dp);
        BStrunclgd(it.dq, Q, tol, &dq);
        if (dp < 0 && dq < 0) {
            *rc = RC_FAILED;
            break;
        }
        // One series is negligible on this interval, so the roots of the other count as common.
        if (dp < 0 || dq < 0) {
            bs_long k = 0;
            BSfndrtlgd1(dp < 0 ? it.dq : it.dp, dp < 0 ? Q : P, tol, &k, local, rc);
            if (*rc != RC_OK) break;
            for (bs_long j = 0; j < k; ++j)
                if (!append(mid + half * local[j])) break;
            --top;
            continue;
        }
        // The truncation at tol only decides whether a series vanishes. The working degrees come
        // from the stricter tol2, so the dropped terms stay small against the tolerance of the
        // root tests.
        BStrunclgd(it.dp, P, tol2, &dp);
        BStrunclgd(it.dq, Q, tol2, &dq);
        it.dp = dp, it.dq = dq;
        bs_short fp = 1, fq = 1;
        BSboxlgd1(dp, P, tol, &fp);
        if (fp) BSboxlgd1(dq, Q, tol, &fq);
        if (!fp || !fq || dp == 0 || dq == 0) { // a constant beyond tol has no root
            --top;
            continue;
        }
        double P0, Q0;
        BSzerlgd1(dp, P, &P0);
        BSzerlgd1(dq, Q, &Q0);
        // A root at the centre must go before halving, or it would become an end of both halves.
        if (std::fabs(P0) < tol && std::fabs(Q0) < tol) {
            BSlgddivx0(dp, P);
            BSlgddivx0(dq, Q);
            --it.dp, --it.dq;
            if (!append(mid)) break;
            continue;
        }
        if (dp > 2 || dq > 2) {
            if (top == K) {
                *rc = RC_NO_MEMORY;
                break;
            }
            const size_t ne = top;
            // BShlfcpolgd writes the right half over P and Q, so its input has to be a copy.
            std::copy(P, P + dp + 1, copyP);
            std::copy(Q, Q + dq + 1, copyQ);
            BShlfcpolgd(dp, copyP, poolP + ne * D, P, rc);
            if (*rc == RC_OK) BShlfcpolgd(dq, copyQ, poolQ + ne * D, Q, rc);
            if (*rc != RC_OK) break;
            // it refers to stack[e], so the left half must read it.lo before the next line moves
            // it to mid. [-1, 1] becomes [0, 1] with [-1, 0] above it.
            stack[ne] = Interval{dp, dq, it.lo, mid};
            stack[e].lo = mid;
            top = ne + 1;
            continue;
        }
        // Both degrees are 1 or 2 here, and the arguments are swapped where needed so that the
        // line comes first.
        bs_long k = 0;
        if (dp == 1 && dq == 1)
            k = common_root_two_lines(P, Q, tol, local);
        else if (dp == 1 && dq == 2)
            k = common_roots_line_parabola(P, Q, tol, local, rc);
        else if (dp == 2 && dq == 1)
            k = common_roots_line_parabola(Q, P, tol, local, rc);
        else
            k = common_roots_two_parabolas(P, Q, tol, local, rc);
        if (*rc != RC_OK) break;
        // The break leaves only this loop; the outer one stops because append has set rc. On [-1,
        // 0], t = 0.2 maps to -0.5 + 0.5 * 0.2 = -0.4.
        for (bs_long j = 0; j < k; ++j)
            if (!append(mid + half * local[j])) break;
        --top;
    }
    *count = cnt;
    bs::trace(rc, "BSpgcdlg1");
}
