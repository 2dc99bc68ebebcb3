// Branches of A(u) + v B(u) = 0 in the square: the graph v = -A/B cut at
// its crossings with v = -1 and v = 1; each run of u intervals on which the
// graph stays in the square is one branch, u linear in t and v = -A/B as a
// polynomial or rational Legendre row (a reciprocal parameter when B is a
// perfect square of degree 2).
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_legendre.h"
#include "outside/varsell/vs_lgdroots.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/bases/legendre_restriction.h"
#include "tobrin/implicit/implicit_resolution.h"

namespace {

struct Break {
    double u;
    double v; // the point (u, v) the break carries
};

// Root v in [-1, 1] of a + b v (count as the root finder gives it).
void solve_linear(double a, double b, double tol, bs_long *count, double *v, bs_long *rc) {
    const double c[2] = {a, b};
    double r[1] = {0.0};
    BSfndrtlgd1(1, c, tol, count, r, rc);
    *v = r[0];
}

// Power quadratic q0 + q1 t + q2 t^2 to Legendre coefficients.
void quad_to_lgd(const double *q, double *out) {
    out[0] = q[0] + q[2] / 3.0;
    out[1] = q[1];
    out[2] = 2.0 * q[2] / 3.0;
}

} // namespace

extern "C" void BSreseuvl1(bs_long n, const double *F, double tol, bs_long *count, bs_long *degrees,
                           bs_long *rationals, double *blocks, double *starts, double *ends,
                           bs_long *rc) {
    *rc = RC_OK;
    if (count) *count = 0;
    if (n < 0 || !F || !count || !degrees || !rationals || !blocks || !starts || !ends ||
        !std::isfinite(tol)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSreseuvl1");
    }
    const size_t N = (size_t)n + 1;
    const double *A = F, *B = F + N;
    bs::ScratchArray<double> work(6 * N + 8, rc);
    bs::ScratchArray<Break> brk(2 * N + 4, rc);
    bs::ScratchArray<char> inside(2 * N + 4, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSreseuvl1");
    double *amb = work.data(), *apb = amb + N, *l1 = apb + N, *l2 = l1 + N;
    double *ra = l2 + N, *rb = ra + N + 4;
    for (size_t k = 0; k < N; ++k) amb[k] = A[k] - B[k], apb[k] = A[k] + B[k];
    bs_long n1 = 0, n2 = 0;
    BSfndrtlgd1(n, amb, tol, &n1, l1, rc);
    if (*rc == RC_OK) BSfndrtlgd1(n, apb, tol, &n2, l2, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSreseuvl1");
    if (n1 < 0 || n2 < 0) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSreseuvl1");
    }
    // break list: -1, the merged crossings (L2 first on ties), 1
    bs_long nb = 0;
    brk[(size_t)nb++] = Break{-1.0, 0.0};
    for (bs_long i = 0, j = 0; i < n1 || j < n2;) {
        if (j < n2 && (i >= n1 || l2[j] <= l1[i]))
            brk[(size_t)nb++] = Break{l2[j++], 1.0};
        else
            brk[(size_t)nb++] = Break{l1[i++], -1.0};
    }
    brk[(size_t)nb++] = Break{1.0, 0.0};
    const bs_long nint = nb - 1;
    for (bs_long k = 0; k < nint; ++k) {
        const double m = 0.5 * (brk[(size_t)k].u + brk[(size_t)k + 1].u);
        double am = 0.0, bm = 0.0, v = 0.0;
        BShornlgd(n, A, m, &am);
        BShornlgd(n, B, m, &bm);
        bs_long c = 0;
        solve_linear(am, bm, tol, &c, &v, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSreseuvl1");
        if (c < 0) {
            *rc = RC_IMPRECISE;
            return bs::trace(rc, "BSreseuvl1");
        }
        inside[(size_t)k] = c >= 1;
    }
    for (int end = 0; end < 2; ++end) {
        const bs_long k = end == 0 ? 0 : nint - 1;
        if (!inside[(size_t)k]) continue;
        const double u = end == 0 ? -1.0 : 1.0;
        double au = 0.0, bu = 0.0, v = 0.0;
        BShornlgd(n, A, u, &au);
        BShornlgd(n, B, u, &bu);
        bs_long c = 0;
        solve_linear(au, bu, tol, &c, &v, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSreseuvl1");
        if (c < 1) {
            *rc = RC_IMPRECISE;
            return bs::trace(rc, "BSreseuvl1");
        }
        brk[(size_t)(end == 0 ? 0 : nb - 1)].v = v;
    }
    // runs of inside intervals
    bs_long nbr = 0;
    double *place = blocks;
    bs_long dB = 0;
    BStrunclgd(n, B, tol, &dB);
    // first and last break of each run, kept for the end points
    bs::ScratchArray<bs_long> runs(2 * (size_t)nint + 2, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSreseuvl1");
    for (bs_long k = 0; k < nint;) {
        if (!inside[(size_t)k]) {
            ++k;
            continue;
        }
        bs_long e = k;
        while (e + 1 < nint && inside[(size_t)e + 1]) ++e;
        const bs_long b0 = k, b1 = e + 1;
        k = e + 1;
        const double us = brk[(size_t)b0].u, ue = brk[(size_t)b1].u;
        runs[2 * (size_t)nbr] = b0, runs[2 * (size_t)nbr + 1] = b1;
        if (us == ue) { // a point branch
            double au = 0.0, bu = 0.0;
            BShornlgd(n, A, us, &au);
            BShornlgd(n, B, us, &bu);
            degrees[nbr] = 0, rationals[nbr] = 0;
            place[0] = us, place[1] = bu != 0.0 ? -au / bu : brk[(size_t)b0].v;
            place += 2;
            ++nbr;
            continue;
        }
        // a perfect square B of degree 2: reciprocal parameter s = 1 / (u - H)
        if (n == 2) {
            const double c2 = 1.5 * B[2], c1 = B[1], c0 = B[0] - 0.5 * B[2];
            if (c2 != 0.0 && std::fabs(c0 - c1 * c1 / (4.0 * c2)) <= tol) {
                const double H = -c1 / (2.0 * c2);
                const double e2 = 1.5 * A[2], e1 = A[1], e0 = A[0] - 0.5 * A[2];
                const double p[3] = {-e2 / c2, -(2.0 * e2 * H + e1) / c2,
                                     -(e2 * H * H + e1 * H + e0) / c2};
                const double num_u[3] = {2.0 * c2, -c1, 0.0}, den[3] = {0.0, 2.0 * c2, 0.0};
                const double s0 = 1.0 / (us - H), s1 = 1.0 / (ue - H);
                double q[3];
                BSlimcanab(1, num_u, s0, s1, q);
                q[2] = 0.0;
                quad_to_lgd(q, place);
                BSlimcanab(2, p, s0, s1, q);
                quad_to_lgd(q, place + 3);
                BSlimcanab(1, den, s0, s1, q);
                q[2] = 0.0;
                quad_to_lgd(q, place + 6);
                const double w0 = place[6];
                for (int r : {0, 2})
                    for (int c = 0; c < 3; ++c) place[3 * r + c] /= w0;
                degrees[nbr] = 2, rationals[nbr] = 1;
                place += 9;
                ++nbr;
                continue;
            }
        }
        // u linear in t; at least degree 1 so that the row keeps its slope
        const bs_long d = std::max<bs_long>(n, 1);
        const size_t D1 = (size_t)d + 1;
        std::fill(ra, ra + D1, 0.0);
        std::fill(rb, rb + D1, 0.0);
        std::copy(A, A + N, ra);
        std::copy(B, B + N, rb);
        BSlimlgdab(d, ra, us, ue, ra, rc);
        if (*rc == RC_OK && dB > 0) BSlimlgdab(d, rb, us, ue, rb, rc);
        if (*rc != RC_OK) {
            *count = nbr;
            return bs::trace(rc, "BSreseuvl1");
        }
        double *row0 = place, *row1 = place + D1;
        std::fill(row0, row0 + D1, 0.0);
        row0[0] = 0.5 * (us + ue), row0[1] = 0.5 * (ue - us);
        if (dB > 0) {
            double *row2 = row1 + D1;
            const double w0 = rb[0];
            for (size_t c = 0; c < D1; ++c) row1[c] = -ra[c] / w0, row2[c] = rb[c] / w0;
            rationals[nbr] = 2;
            place += 3 * D1;
        } else {
            for (size_t c = 0; c < D1; ++c) row1[c] = -ra[c] / B[0];
            rationals[nbr] = 0;
            place += 2 * D1;
        }
        degrees[nbr] = d;
        ++nbr;
    }
    for (bs_long k = 0; k < nbr; ++k) {
        const Break &s = brk[(size_t)runs[2 * (size_t)k]],
                    &e = brk[(size_t)runs[2 * (size_t)k + 1]];
        starts[2 * k] = s.u, starts[2 * k + 1] = s.v;
        ends[2 * k] = e.u, ends[2 * k + 1] = e.v;
    }
    *count = nbr;
}
