// Monomial tables, gradients of implicit polynomials and the interpolating
// implicit fit of plane points.
#include "outside/varsell/vs_implicitfit.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "outside/varsell/vs_core.h"

namespace {

// Builds implicit polynomials f(x, y) = 0 through plane points and evaluates their gradients.
// BSitpptseq1 picks a degree, has BSapxptsg01 tabulate the monomials at the points, forms the
// scatter matrix of that table and takes its smallest eigenvector as coefficients. These can go
// straight to BSevleqhom3 with the returned degree, because the routines share one graded monomial
// order, which has to change in all of them together.
inline bs_long count_of(bs_long d) { return (d + 1) * (d + 2) / 2; }

// Smallest eigenvalue's unit eigenvector of the symmetric n x n matrix a
// (destroyed) by cyclic Jacobi rotations.
void smallest_eigenvector(int n, double *a, double *v, double *out) {
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) v[i * n + j] = i == j ? 1.0 : 0.0;
    for (int sweep = 0; sweep < 100; ++sweep) {
        double off = 0.0, diag = 0.0;
        for (int i = 0; i < n; ++i) {
            diag += a[i * n + i] * a[i * n + i];
            for (int j = i + 1; j < n; ++j) off += a[i * n + j] * a[i * n + j];
        }
        // Both sums hold squares, so 1e-32 means off-diagonal entries about 1e-16 of the diagonal,
        // whatever the scale of the points.
        if (off <= 1e-32 * diag || off == 0.0) break;
        for (int p = 0; p < n; ++p)
            for (int q = p + 1; q < n; ++q) {
                const double apq = a[p * n + q];
                if (apq == 0.0) continue;
                const double theta = (a[q * n + q] - a[p * n + p]) / (2.0 * apq);
                // The smaller root of t^2 + 2 theta t - 1 = 0, which zeroes a[p][q] with a turn of
                // at most 45 degrees. For diagonal entries 2 and 2 with apq = 1, theta is 0, t is
                // 1, and the diagonal becomes 1 and 3.
                const double t =
                    (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
                for (int k = 0; k < n; ++k) {
                    const double akp = a[k * n + p], akq = a[k * n + q];
                    a[k * n + p] = c * akp - s * akq;
                    a[k * n + q] = s * akp + c * akq;
                }
                // Rows are turned after columns and read the updated entries; the two passes
                // together keep a symmetric and its eigenvalues unchanged.
                for (int k = 0; k < n; ++k) {
                    const double apk = a[p * n + k], aqk = a[q * n + k];
                    a[p * n + k] = c * apk - s * aqk;
                    a[q * n + k] = s * apk + c * aqk;
                }
                // The same turns gathered in v make its column k the eigenvector for diagonal
                // entry k.
                for (int k = 0; k < n; ++k) {
                    const double vkp = v[k * n + p], vkq = v[k * n + q];
                    v[k * n + p] = c * vkp - s * vkq;
                    v[k * n + q] = s * vkp + c * vkq;
                }
            }
    }
    int best = 0;
    for (int i = 1; i < n; ++i)
        if (a[i * n + i] < a[best * n + best]) best = i;
    for (int k = 0; k < n; ++k) out[k] = v[k * n + best];
}

} // namespace

extern "C" {

void BSapxptsg01(bs_long n, const double *points, bs_long /*flag*/, bs_long /*option*/,
                 bs_long prev_degree, bs_long degree, bs_long row_length, double *work,
                 bs_long *rc) {
    if (n < 1 || degree < 0 || prev_degree < -1 || prev_degree >= degree ||
        row_length < count_of(degree) || !points || !work) {
        *rc = RC_INVALID;
        return;
    }
    for (bs_long p = 0; p < n; ++p) {
        double *row = work + (size_t)p * row_length;
        const double x = points[2 * p], y = points[2 * p + 1];
        for (bs_long w = prev_degree + 1; w <= degree; ++w) {
            // Degree w starts after the w (w + 1)/2 lower monomials, so degree 2 begins at index
            // 3.
            double *cur = row + w * (w + 1) / 2;
            if (w == 0) {
                cur[0] = 1.0;
                continue;
            }
            // Needs the values of degree w - 1 at this same point, already in the row. From x, y
            // the next block becomes x x, x y, and then y y from the last entry.
            const double *low = row + (w - 1) * w / 2;
            for (bs_long i = 0; i < w; ++i) cur[i] = x * low[i];
            cur[w] = y * low[w - 1];
        }
    }
}

void BSevleqhom3(bs_long degree, const double *coeffs, const double *point, double *gradient) {
    const double x = point[0], y = point[1];
    double gx = 0.0, gy = 0.0;
    for (bs_long w = 1; w <= degree; ++w)
        for (bs_long b = 0; b <= w; ++b) {
            const bs_long a = w - b;
            const double c = coeffs[w * (w + 1) / 2 + b];
            if (c == 0.0) continue;
            // The tests on a and b keep exponents from going negative at a zero coordinate. For
            // x^2 y at (2, 3) the terms are 12 and 4.
            if (a > 0) gx += c * a * std::pow(x, (double)(a - 1)) * std::pow(y, (double)b);
            if (b > 0) gy += c * b * std::pow(x, (double)a) * std::pow(y, (double)(b - 1));
        }
    gradient[0] = gx;
    gradient[1] = gy;
}

void BSitpptseq1(bs_long n, const double *points, bs_long, bs_long, bs_long, bs_long,
                 bs_long *degree, double *coeffs, bs_long *rc) {
    if (n < 1 || !points || !degree || !coeffs) {
        *rc = RC_INVALID;
        return;
    }
    // Interpolation: at least as many free coefficients (N - 1, the scale
    // being fixed) as points.
    bs_long d = 1;
    while (count_of(d) - 1 < n) ++d;
    // Five points give d = 2 and N = 6, since degree 1 leaves only 2 free coefficients.
    const bs_long N = count_of(d);
    const size_t need = (size_t)n * N + 2 * (size_t)N * N;
    double *work = static_cast<double *>(BSdbgsalloc(sizeof(double) * need));
    if (!work) {
        *rc = RC_NO_SCRATCH;
        return;
    }
    double *table = work, *a = table + (size_t)n * N, *v = a + (size_t)N * N;
    bs_long local = RC_OK;
    BSapxptsg01(n, points, 0, 0, -1, d, N, table, &local);
    for (bs_long i = 0; i < N; ++i)
        for (bs_long j = i; j < N; ++j) {
            double s = 0.0;
            // Entry (i, j) of the table's transpose times the table, so c^T a c is the sum of f^2
            // over the points and a null vector makes f vanish at each.
            for (bs_long p = 0; p < n; ++p) s += table[p * N + i] * table[p * N + j];
            a[i * N + j] = a[j * N + i] = s;
        }
    smallest_eigenvector((int)N, a, v, coeffs);
    *degree = d;
    BSdbgsfree(work);
}

} // extern "C"
