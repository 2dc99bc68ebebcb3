// Roots of univariate Legendre series of degree 10, 20 and 40, and common
// roots of two bivariate Legendre polynomials of degrees (6, 6).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_lgdroots.h"
#include "tobrin/tobrin.h"

namespace {

// Multiplies out the product of (x - r) directly in the Legendre basis, starting from the constant
// 1 and raising the degree by one per root, so no conversion from powers is needed.
std::vector<double> series_from_roots(int n) {
    std::vector<double> c = {1.0};
    for (int i = 0; i < n; ++i) {
        // The angles increase strictly within (0, pi), so the roots are distinct. For n = 10 the
        // factor 1.1 puts i = 0, 1 and 9 outside [-1, 1] and leaves seven inside.
        const double r = std::cos(3.14159265358979 * (i + 0.3) / n) * 1.1; // some outside
        std::vector<double> m(c.size() + 1, 0.0);
        for (size_t k = 0; k < c.size(); ++k) {
            // Uses x P_k = ((k + 1) P_(k+1) + k P_(k-1)) / (2k + 1), then subtracts r times the
            // old series. Roots 0.5 and -0.5 turn {1} into {-0.5, 1} and then {1/12, 0, 2/3},
            // which is x^2 - 0.25.
            m[k + 1] += c[k] * (k + 1.0) / (2.0 * k + 1.0);
            if (k > 0) m[k - 1] += c[k] * k / (2.0 * k + 1.0);
            m[k] -= r * c[k];
        }
        c = m;
    }
    return c;
}

void BM_LegendreRoots(benchmark::State &state) {
    const int d = (int)state.range(0);
    const std::vector<double> c = series_from_roots(d);
    // A polynomial of degree d has at most d real roots, so d slots are enough.
    std::vector<double> roots(d);
    for (auto _ : state) {
        bs_long count = 0, rc = RC_OK;
        BSfndrtlgd1(d, c.data(), 1e-13, &count, roots.data(), &rc);
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_LegendreRoots)->Arg(10)->Arg(20)->Arg(40);

// Power array (u index fastest) of prod (u - a)^2 + (v - b)^2 - r^2 over
// three circles: degrees (6, 6); then to Legendre row by row and column by
// column.
std::vector<double> three_circles(const double (*c)[3]) {
    std::vector<double> A = {1.0};
    int du = 0;
    for (int k = 0; k < 3; ++k) {
        const double a = c[k][0], b = c[k][1], r = c[k][2];
        double f[9] = {a * a + b * b - r * r, -2 * a, 1, -2 * b, 0, 0, 1, 0, 0};
        const int nd = du + 2;
        // Each circle adds 2 to both degrees, so the array grows from 1 to 9, 25 and 49 values.
        // The row stride changes with it, which is why the product goes into a new array.
        std::vector<double> B((nd + 1) * (nd + 1), 0.0);
        for (int i = 0; i <= du; ++i)
            for (int j = 0; j <= du; ++j)
                for (int p = 0; p < 3; ++p)
                    for (int q = 0; q < 3; ++q)
                        B[(i + p) * (nd + 1) + j + q] += A[i * (du + 1) + j] * f[p * 3 + q];
        A = B;
        du = nd;
    }
    bs_long rc = RC_OK;
    std::vector<double> col(7);
    for (int i = 0; i <= 6; ++i) BScantlgd(6, &A[i * 7], &A[i * 7], &rc);
    // Rows are contiguous and are converted in place; a column is not, so it is copied to col,
    // converted and written back.
    for (int j = 0; j <= 6; ++j) {
        for (int i = 0; i <= 6; ++i) col[i] = A[i * 7 + j];
        BScantlgd(6, col.data(), col.data(), &rc);
        for (int i = 0; i <= 6; ++i) A[i * 7 + j] = col[i];
    }
    return A;
}

void BM_CommonRoots66(benchmark::State &state) {
    const double cp[3][3] = {{0, 0, 0.8}, {0.3, 0.2, 0.5}, {-0.4, -0.3, 0.6}};
    const double cq[3][3] = {{0.5, 0, 0.6}, {-0.2, 0.4, 0.45}, {0.1, -0.5, 0.55}};
    const std::vector<double> P = three_circles(cp), Q = three_circles(cq);
    // Two polynomials of degrees (6, 6) have at most 6 * 6 + 6 * 6 = 72 isolated common roots,
    // each with two coordinates.
    std::vector<double> roots(2 * 72);
    for (auto _ : state) {
        bs_long count = 0, rc = RC_OK;
        BSfndrtlgd2(6, 6, P.data(), 6, 6, Q.data(), 1e-10, &count, roots.data(), &rc);
        benchmark::DoNotOptimize(count);
        state.counters["roots"] = (double)count;
        state.counters["rc"] = (double)rc;
    }
}
BENCHMARK(BM_CommonRoots66);

} // namespace
