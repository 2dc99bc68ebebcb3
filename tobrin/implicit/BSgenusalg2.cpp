// Genus of y^2 = D(u) for the curve A(u) + B(u) v + C(u) v^2 = 0, D =
// B^2 - 4AC: the degree of D is first reduced against C (D mod C plus the
// truncated quotient), D is tested for being a square by fitting sqrt(D) at
// Gauss-Legendre nodes, and otherwise double roots (real ones and conjugate
// pairs, found among the roots of W') are divided out of W one at a time;
// the residual degree k gives the genus (k - 1) / 2.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_gauss.h"
#include "outside/varsell/vs_legendre.h"
#include "outside/varsell/vs_lgdroots.h"
#include "outside/varsell/vs_roots.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/bases/evaluation.h"
#include "tobrin/bases/polynomial_arithmetic.h"
#include "tobrin/implicit/conic_genus_branches.h"
#include "tobrin/implicit/internal.hpp"

namespace {

// The fit degree does not depend on a, so when sqrt(D) is no polynomial of degree a or less, this
// shows as coefficients that survive truncation above a.
constexpr bs_long kSquareFitDegree = 61;

// q (degree fd) times the power polynomial g (degree dg), in place.
void multiply_into(double *q, bs_long fd, const double *g, bs_long dg) {
    // Going from the top coefficient down makes the in-place product work: q[i] needs only old
    // entries at index i or lower. For q = 1 + 2x and g = 1 - x the steps give -2, then 2 - 1 = 1,
    // then 1, which is 1 + x - 2x^2. The caller must provide fd + dg + 1 entries.
    for (bs_long i = fd + dg; i >= 0; --i) {
        double s = 0.0;
        for (bs_long j = std::max<bs_long>(0, i - fd); j <= std::min(i, dg); ++j)
            s += g[j] * q[i - j];
        q[i] = s;
    }
}

} // namespace

extern "C" void BSgenusalg2(bs_long a, const double *A, const double *B, const double *C,
                            double tol, bs_long *genus, bs_long *factor_degree, double *q,
                            bs_long *residual_degree, double *s, bs_long *rc) {
    if (!rc) return;
    *rc = RC_OK;
    if (a < 0 || !A || !B || !C || !genus || !factor_degree || !q || !residual_degree || !s ||
        !std::isfinite(tol)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSgenusalg2");
    }
    const double zero_tol = BSparameters[BSTOLPAR_zero_tol];
    const bs_long n2 = 2 * a + 1, n = bs::kBranchSamples;
    // W, Cl, Cp, Q, R, prod, Wd, re, im, quot, samples, fit.
    bs::ScratchArray<double> work(9 * (size_t)(n2 + 4) + 2 * n + 8, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSgenusalg2");
    double *W = work.data(), *Cl = W + n2 + 4, *Cp = Cl + n2 + 4, *Q = Cp + n2 + 4;
    double *R = Q + n2 + 4, *prod = R + n2 + 4, *Wd = prod + n2 + 4, *re = Wd + n2 + 4;
    double *im = re + n2 + 4, *quot = im + n2 + 4, *smp = quot + n2 + 4, *fit = smp + n;

    // 1. The discriminant, into s.
    for (bs_long i = 0; i < n2; ++i) {
        double v = 0.0;
        // The bounds keep both j and i - j within 0..a. With a = 1, A = {-1, 0}, B = {0, 1} and C
        // = {1, 0} the result is s = {4, 0, 1}, or x^2 + 4.
        for (bs_long j = std::max<bs_long>(0, i - a); j <= std::min(i, a); ++j)
            v += B[j] * B[i - j] - 4.0 * A[j] * C[i - j];
        s[i] = v;
    }
    *residual_degree = 2 * a;
    bs_long k = 2 * a;
    // All reduction works on W, so s keeps the full D for the square test and for a caller whose
    // curve has no squared factor.
    std::memcpy(W, s, n2 * sizeof(double));

    // 2. Degree reduction against C.
    bs_long c = -1;
    // Truncation is judged on Legendre coefficients, where each dropped term changes the value on
    // [-1, 1] by at most its coefficient; power coefficients give no such direct measure of the
    // fit.
    BScantlgd(a, C, Cl, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSgenusalg2");
    BStrunclgd(a, Cl, tol, &c);
    // A vanishing C leaves no divisor for the reduction that follows.
    if (c < 0) {
        *rc = RC_IMPRECISE;
        return bs::trace(rc, "BSgenusalg2");
    }
    if (c == a) {
        std::memcpy(Cp, C, (a + 1) * sizeof(double));
    } else {
        BSlgdtcan(c, Cl, Cp, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSgenusalg2");
    }
    BSdivpolyn(2 * a, s, c, Cp, Q, R, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSgenusalg2");
    const bs_long qd = 2 * a - c;
    bs_long m = -1;
    BScantlgd(qd, Q, prod, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSgenusalg2");
    BStrunclgd(qd, prod, tol, &m);
    if (m < qd && m >= 0) {
        BSlgdtcan(m, prod, Q, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSgenusalg2");
    }
    // If c + m is still 2a, no degree was gained and W stays D. Otherwise W is rebuilt as R + Cp *
    // Q with the shortened quotient: a = 2, c = 2, m = 1 gives degree 3 instead of 4. A vanished
    // quotient (m = -1) leaves just R.
    if (c + m != 2 * a) {
        k = std::max<bs_long>(0, c + m);
        std::fill(W, W + k + 1, 0.0);
        for (bs_long i = 0; i < c && i <= k; ++i) W[i] = R[i];
        for (bs_long i = 0; i <= c && m >= 0; ++i)
            for (bs_long j = 0; j <= m; ++j) W[i + j] += Cp[i] * Q[j];
    }

    // 3. Is D itself a square?
    const double *x = nullptr;
    BSextrtlgd(n, &x, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSgenusalg2");
    bool square = true;
    // One negative sample rules out a real square. A square whose root changes sign inside (-1, 1)
    // can fail the fit as well, since sqrt((x - 0.5)^2) = |x - 0.5| has a kink; step 4 then looks
    // for its double roots.
    for (bs_long i = 0; i < n && square; ++i) {
        BShorncan(2 * a, s, x[i], &smp[i]);
        if (smp[i] < 0.0)
            square = false;
        else
            smp[i] = std::sqrt(smp[i]);
    }
    if (square) {
        BShifit(n, kSquareFitDegree, smp, fit, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSgenusalg2");
        bs_long t = -1;
        BStrunclgd(kSquareFitDegree, fit, tol, &t);
        if (t <= a) {
            BSlgdtcan(a, fit, q, rc);
            if (*rc != RC_OK) return bs::trace(rc, "BSgenusalg2");
            *genus = -1;
            s[0] = 1.0;
            *factor_degree = t;
            *residual_degree = 0;
            return;
        }
    }

    // 4. Removal of squared factors from W.
    bs_long fd = 0;
    // Up to the remainders dropped by the divisions, the reduced D equals q^2 * W throughout the
    // loop. Each pass takes a squared factor from W and multiplies its root into q.
    q[0] = 1.0;
    std::fill(q + 1, q + a + 1, 0.0);
    for (;;) {
        while (k > 0 && W[k] == 0.0) --k; // nominal degree only
        // A constant residual means that D is a constant times q^2; genus -1 marks this here as in
        // the square case above.
        if (k == 0) {
            *residual_degree = 0;
            s[0] = W[0];
            *genus = -1;
            *factor_degree = fd;
            return;
        }
        double wn = 0.0, dn = 0.0;
        for (bs_long i = 0; i <= k; ++i) wn += W[i] * W[i];
        // W[k] is nonzero after the stripping above, so the derivative has a nonzero leading term
        // to normalise by. For k = 1 it is constant and nr stays 0.
        for (bs_long i = 1; i <= k; ++i) {
            Wd[i - 1] = i * W[i];
            dn += Wd[i - 1] * Wd[i - 1];
        }
        wn = std::sqrt(wn);
        dn = std::sqrt(dn);
        for (bs_long i = 0; i < k; ++i) Wd[i] /= dn;
        bs_short nr = 0;
        if (k - 1 > 0) {
            nr = (bs_short)(k - 1);
            BSrpoly(rc, Wd, &nr, re, im);
            if (*rc != RC_OK) return bs::trace(rc, "BSgenusalg2");
        }
        bool removed = false;
        for (bs_short i = 0; i < nr && !removed; ++i) {
            const double xr = re[i], yi = std::fabs(im[i]) < tol ? 0.0 : im[i];
            if (yi == 0.0) {
                double w;
                BShorncan(k, W, xr, &w);
                // A root of W' is a multiple root of W only if W vanishes there too; other roots
                // of W' are plain extrema and are skipped.
                if (!(std::fabs(w) < tol * tol || std::fabs(w) < wn * zero_tol)) continue;
                if (std::fabs(xr) >= tol) {
                    // The factor is (1 - x/xr)^2, with constant term 1: xr = 0.5 gives 1 - 4x +
                    // 4x^2 here and 1 - 2x for q.
                    const double g[3] = {1.0, -2.0 / xr, 1.0 / (xr * xr)};
                    BSdivpolyn(k, W, 2, g, quot, R, rc);
                    if (*rc != RC_OK) return bs::trace(rc, "BSgenusalg2");
                    std::memcpy(W, quot, (k - 1) * sizeof(double));
                    const double lin[2] = {1.0, -1.0 / xr};
                    multiply_into(q, fd, lin, 1);
                } else {
                    // Near zero the reciprocals of xr would blow up, so the root is taken as
                    // exactly 0: dividing by x^2 drops the two lowest coefficients, and q gains a
                    // factor x. The ranges overlap, hence memmove.
                    std::memmove(W, W + 2, (k - 1) * sizeof(double));
                    const double lin[2] = {0.0, 1.0};
                    multiply_into(q, fd, lin, 1);
                }
                k -= 2;
                fd += 1;
                // A doubled conjugate pair uses up four degrees, so a smaller k cannot contain
                // one.
                removed = true;
            } else if (k >= 4) {
                double wr, wi;
                BShorncanc(k, W, xr, yi, &wr, &wi);
                if (!(std::sqrt(wr * wr + wi * wi) < tol)) continue;
                const double p = xr * xr + yi * yi;
                // This is (x - z)(x - conj z) / |z|^2; z = 1 + 2i has p = 5 and gives 1 - 0.4x +
                // 0.2x^2. W is divided by its square, q is multiplied by it once. p cannot be 0
                // because yi is nonzero.
                const double g[3] = {1.0, -2.0 * xr / p, 1.0 / p};
                double g2[5];
                std::fill(g2, g2 + 5, 0.0);
                for (int u = 0; u < 3; ++u)
                    for (int v = 0; v < 3; ++v) g2[u + v] += g[u] * g[v];
                BSdivpolyn(k, W, 4, g2, quot, R, rc);
                if (*rc != RC_OK) return bs::trace(rc, "BSgenusalg2");
                std::memcpy(W, quot, (k - 3) * sizeof(double));
                multiply_into(q, fd, g, 2);
                k -= 4;
                fd += 2;
                removed = true;
            }
        }
        // The roots in re and im belong to the old W, so each removal starts over with a new
        // derivative. Once nothing more comes out, integer division gives genus 1 for k = 3 or 4
        // and 0 for k = 1 or 2.
        if (removed) continue;
        *genus = (k - 1) / 2;
        *factor_degree = fd;
        // Without a removed factor, s and *residual_degree keep D and 2a, even when step 2 lowered
        // k; only the genus reflects the lower degree. BSeuvloop relies on this when it passes s
        // on.
        if (fd != 0) {
            *residual_degree = k;
            std::memcpy(s, W, (k + 1) * sizeof(double));
        }
        return;
    }
}
