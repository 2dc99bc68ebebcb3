// Legendre evaluation and truncation on (20, 20) patches: bivariate
// evaluation at a grid of points, the vectorised univariate evaluation, and
// the truncations that the surface approximation runs after each fit.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "tobrin/tobrin.h"

namespace {

// Builds one synthetic coefficient patch per benchmark and times evaluation, truncation or
// restriction on it. Evaluation points and output buffers are set up before the loop, and the
// output buffers have room for an untruncated result. Every loop hands something computed by the
// call to DoNotOptimize so that the work is kept.
constexpr int kDeg = 20;
constexpr int kBlock = (kDeg + 1) * (kDeg + 1);

// Coefficients decaying like a smooth function's, with 3 components.
std::vector<double> patch(int ndim) {
    // Components follow one another in blocks of 441 values, with i running fastest inside a
    // block.
    std::vector<double> c((size_t)ndim * kBlock);
    for (int comp = 0; comp < ndim; ++comp)
        for (int j = 0; j <= kDeg; ++j)
            for (int i = 0; i <= kDeg; ++i)
                c[(size_t)comp * kBlock + j * (kDeg + 1) + i] =
                    std::cos(1.0 + comp + i + 2.0 * j) * std::pow(0.4, i + j);
    return c;
}

void BM_BivariateLegendreGrid(benchmark::State &state) {
    const auto c = patch(1);
    // Points per direction. It must be at least 2 because the spacing divides by n - 1; the grid
    // then includes both ends, -1 and 1.
    const int n = (int)state.range(0);
    for (auto _ : state) {
        double sum = 0.0;
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b) {
                double v = 0.0;
                BShornlgd2(kDeg, kDeg, c.data(), -1.0 + 2.0 * a / (n - 1), -1.0 + 2.0 * b / (n - 1),
                           &v);
                sum += v;
            }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_BivariateLegendreGrid)->Arg(16)->Arg(64);

void BM_LegendreManyPoints(benchmark::State &state) {
    // A univariate series of degree 20 needs 21 coefficients, which are the first row (j = 0) of
    // the patch.
    const auto c = patch(1);
    const int n = (int)state.range(0);
    std::vector<double> x(n), v(n);
    for (int k = 0; k < n; ++k) x[k] = -1.0 + 2.0 * k / (n - 1);
    for (auto _ : state) {
        bs_long rc = RC_OK;
        BShornlgdg(kDeg, c.data(), n, x.data(), v.data(), &rc);
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LegendreManyPoints)->Arg(80)->Arg(1024);

void BM_TruncateVectorPatch(benchmark::State &state) {
    const auto c = patch(3);
    std::vector<double> out(3 * kBlock);
    for (auto _ : state) {
        bs_long du = 0, dv = 0;
        // The call gets the address of this pointer and can redirect it, so it is set back to the
        // buffer on every iteration.
        double *kept = out.data();
        BStrunpclgd(kDeg, kDeg, 3, c.data(), 1e-6, &du, &dv, &kept);
        benchmark::DoNotOptimize(du + dv);
    }
}
BENCHMARK(BM_TruncateVectorPatch);

void BM_TruncateBetweenBounds(benchmark::State &state) {
    const auto c = patch(3);
    std::vector<double> out(3 * kBlock);
    // The allowed result degrees run from 3 to 15 in each direction, so the upper bound lies below
    // the input degree 20 and some reduction is needed whatever the tolerance.
    const bs_long min_deg[2] = {3, 3}, max_deg[2] = {15, 15};
    for (auto _ : state) {
        bs_long du = 0, dv = 0, rc = RC_OK;
        double err = 0.0;
        BScnvlg1lg3(3, kDeg, kDeg, c.data(), 1e-6, min_deg, max_deg, &du, &dv, out.data(), &err,
                    &rc);
        benchmark::DoNotOptimize(err);
    }
}
BENCHMARK(BM_TruncateBetweenBounds);

void BM_TruncateRowsThenColumns(benchmark::State &state) {
    const auto c = patch(1);
    std::vector<double> out(kBlock);
    for (auto _ : state) {
        bs_long du = 0, dv = 0;
        BStrunuvlgd(kDeg, kDeg, c.data(), 1e-6, &du, &dv, out.data());
        benchmark::DoNotOptimize(du + dv);
    }
}
BENCHMARK(BM_TruncateRowsThenColumns);

void BM_RestrictPatch(benchmark::State &state) {
    const auto c = patch(1);
    std::vector<double> out(kBlock);
    for (auto _ : state) {
        bs_long rc = RC_OK;
        // Both intervals, [-0.5, 0.25] and [0.1, 0.9], lie inside [-1, 1], so the patch is
        // restricted and not extended.
        BSlimlgd2(kDeg, kDeg, c.data(), -0.5, 0.25, 0.1, 0.9, out.data(), &rc);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_RestrictPatch);

} // namespace
