// Implicit fit f(x, y) = 0 of plane points by total least squares: for each
// degree the coefficients are the eigenvector of the smallest eigenvalue of
// the scatter matrix of the monomials (entries from the moment sums of the
// product monomials); the first degree whose first-order distances |f| /
// |grad f| stay within the tolerances is accepted.  Too few points for the
// next degree: an interpolating implicit curve instead.
#include <algorithm>
#include <array>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_implicitfit.h"
#include "tobrin/approximation/rational_implicit_fits.h"
#include "tobrin/bases/linear_algebra.h"

namespace {

// Fits are tried from the lowest degree upwards, and each one reuses the monomial table and moment
// sums of the degree before. A degree is accepted when the points stay within tolerance, and the
// highest allowed degree is accepted whatever its errors. If the points run out before that
// degree, control leaves the loop and an interpolating curve is returned. The helpers fix the
// coefficient order 1, x, y, x^2, xy, y^2 and so on, shared by the table, the moments, the matrix
// and the result.
inline bs_long count_of(bs_long d) { return (d + 1) * (d + 2) / 2; }
// Index of x^a y^b in the graded order.
inline bs_long index_of(bs_long a, bs_long b) { return (a + b) * (a + b + 1) / 2 + b; }

// Number of doubles kept on the stack before the heap is used. With dmax = 2 the need is 15n + 99,
// so 10 points take 249 and fit, while 11 take 264 and do not.
constexpr size_t kLocal = 250;

} // namespace

extern "C" void BSapx_lseq2(bs_long n, const double *points, bs_long option,
                            const bs_long degrees[2], const double tols[2], bs_long *degree_out,
                            double *coeffs_out, double alg_err[3], double geo_err[3], bs_long *rc) {
    *rc = RC_OK;
    // Degrees are tested before the other arguments, so a bad degree range gives RC_UNSUPPORTED
    // even if a pointer is null as well.
    if (!degrees || degrees[1] < degrees[0] || degrees[0] < 1) {
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BSapx_lseq2");
    }
    if (n < 1 || !points || !tols || !degree_out || !coeffs_out || !alg_err || !geo_err) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSapx_lseq2");
    }
    const bs_long dmin = degrees[0];
    bs_long dmax = degrees[1];
    // A curve with N coefficients is fixed up to scale by N - 1 points. The search stops at the
    // first degree that needs more than n points and makes it the new limit. For n = 6 and degrees
    // 1 to 4, degree 2 needs 5 and degree 3 needs 9, so dmax becomes 3; degrees 1 and 2 must then
    // meet the tolerances, and degree 3 leads to interpolation.
    if (n < count_of(dmax) - 1) {
        bs_long d = dmin;
        while (count_of(d) - 1 <= n) ++d;
        dmax = std::min(dmax, d);
    }
    // The table row is sized for products of two monomials at the final degree, 2 * dmax. This
    // stride stays fixed, so columns filled for a lower degree keep their place.
    const size_t row = (size_t)count_of(2 * dmax), Nmax = (size_t)count_of(dmax);
    const size_t need = (size_t)n * row + row + 2 * Nmax * Nmax + 2 * Nmax;
    std::array<double, kLocal> local{};
    bs::ScratchArray<double> block(need > kLocal ? need : 0, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSapx_lseq2");
    double *table = need > kLocal ? block.data() : local.data();
    double *S = table + (size_t)n * row, *Mx = S + row, *V = Mx + Nmax * Nmax,
           *vals = V + Nmax * Nmax;
    double *c = vals + Nmax;
    const double eps = std::sqrt(std::ldexp(1.0, -52));
    bs_long prev2 = -1;
    for (bs_long d = dmin; d <= dmax; ++d) {
        const bs_long N = count_of(d);
        if (N - 1 > n) break;
        BSapxptsg01(n, points, 0, option, prev2, 2 * d, (bs_long)row, table, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSapx_lseq2");
        // Sums up to degree prev2 are already in S, so only new columns are added. Going from d =
        // 1 to d = 2 fills entries 6 to 14.
        for (bs_long k = prev2 < 0 ? 0 : count_of(prev2); k < count_of(2 * d); ++k) {
            double s = 0.0;
            for (bs_long p = 0; p < n; ++p) s += table[p * row + k];
            S[k] = s;
        }
        prev2 = 2 * d;
        // Upper triangle of the scatter matrix from the moments.
        for (bs_long wi = 0; wi <= d; ++wi)
            for (bs_long bi = 0; bi <= wi; ++bi) {
                const bs_long i = index_of(wi - bi, bi);
                for (bs_long wj = 0; wj <= d; ++wj)
                    for (bs_long bj = 0; bj <= wj; ++bj) {
                        const bs_long j = index_of(wj - bj, bj);
                        // The product of two monomials is again a monomial, so its sum is looked
                        // up, not recomputed. Row x and column y take S[index_of(1, 1)] = S[4],
                        // the sum of xy.
                        if (j >= i) Mx[i * N + j] = S[index_of(wi - bi + wj - bj, bi + bj)];
                    }
            }
        BSeigmatvv1(N, N, Mx, 2, vals, V, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSapx_lseq2");
        // Takes the last column of V, which relies on the solver placing the smallest eigenvalue
        // last.
        for (bs_long k = 0; k < N; ++k) c[k] = V[k * N + N - 1];
        double amax = 0, asum = 0, asq = 0, gmax = 0, gsum = 0, gsq = 0;
        bool accepted = true;
        for (bs_long p = 0; p < n; ++p) {
            double f = 0.0;
            for (bs_long k = 0; k < N; ++k) f += c[k] * table[p * row + k];
            double g[2];
            BSevleqhom3(d, c, points + 2 * p, g);
            // (dx, dy) is the first-order step from the point to the curve: f = 0.02 with gradient
            // (0, 2) gives L = 0.005 and dy = 0.01. The floor of about 1.5e-8 on the squared
            // gradient prevents division by zero at a singular point.
            const double G = std::max(g[0] * g[0] + g[1] * g[1], eps);
            const double L = f / G, dx = std::fabs(L * g[0]), dy = std::fabs(L * g[1]);
            if ((dx > tols[0] || dy > tols[1]) && d != dmax) {
                accepted = false;
                break;
            }
            const double af = std::fabs(f), dist = std::sqrt(dx * dx + dy * dy);
            amax = std::max(amax, af), asum += af, asq += f * f;
            gmax = std::max(gmax, dist), gsum += dist, gsq += dist * dist;
        }
        if (!accepted) continue;
        alg_err[0] = amax, alg_err[1] = asum / n, alg_err[2] = std::sqrt(asq / n);
        geo_err[0] = gmax, geo_err[1] = gsum / n, geo_err[2] = std::sqrt(gsq / n);
        for (bs_long k = 0; k < N; ++k) coeffs_out[k] = c[k];
        *degree_out = d;
        return;
    }
    // Reached only when the loop stopped for lack of points. The curve passes through the points,
    // so the errors are reported as zero.
    BSitpptseq1(n, points, 0, 0, 0, 0, degree_out, coeffs_out, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSapx_lseq2");
    for (int k = 0; k < 3; ++k) alg_err[k] = geo_err[k] = 0.0;
}
