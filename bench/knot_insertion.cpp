// Knot insertion and order raising on a curve of 10,000 poles (pole rows)
// and on a surface of 300 x 300 poles (refinement in both directions).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "outside/gostrin/gs_knots.h"
#include "outside/varsell/vs_core.h"
#include "tobrin/bases/knot_insertion_joining.h"

namespace {

// Prepares knots, poles and target knots before timing, so the loops measure the library calls.
// Knot insertion and surface refinement write into storage allocated once and overwritten by each
// iteration. Order raising instead receives new arrays from the library and frees them inside the
// loop, so its time includes that release.
constexpr bs_long kOrder = 4;

std::vector<double> clamped_uniform(bs_long n, bs_long k) {
    std::vector<double> t((size_t)(n + k));
    // The first k knots are 0, the last k are 1 and the n - k between them are evenly spaced. For
    // n = 6 and k = 4 this gives 0, 0, 0, 0, 1/3, 2/3, 1, 1, 1, 1.
    for (bs_long i = 0; i < n + k; ++i)
        t[i] = i < k ? 0.0 : (i >= n ? 1.0 : (double)(i - k + 1) / (double)(n - k + 1));
    return t;
}

void BM_InsertKnotsCurve(benchmark::State &state) {
    const bs_long n = 10000, rows = 4, m = (bs_long)state.range(0);
    const std::vector<double> t = clamped_uniform(n, kOrder);
    std::vector<double> p((size_t)rows * n);
    for (size_t i = 0; i < p.size(); ++i) p[i] = std::sin(0.001 * (double)i);
    std::vector<double> add((size_t)m);
    // Midpoints of m equal cells stay strictly inside (0, 1). The curve has 9997 spans, which
    // shares no factor with 2m for the registered m, so no new knot repeats an existing one.
    for (bs_long i = 0; i < m; ++i) add[i] = (i + 0.5) / (double)m;
    // Each inserted knot adds one pole and one knot, which fixes both output sizes.
    std::vector<double> op((size_t)rows * (n + m)), ok((size_t)(n + kOrder + m));
    for (auto _ : state) {
        bs_long st = RC_OK;
        BSinsertmkt(kOrder, rows, n, p.data(), t.data(), m, add.data(), op.data(), ok.data(), &st);
        benchmark::DoNotOptimize(op.data());
    }
    state.SetItemsProcessed(state.iterations() * (n + m));
}
BENCHMARK(BM_InsertKnotsCurve)->Arg(1)->Arg(1000)->Arg(10000);

void BM_RaiseOrderCurve(benchmark::State &state) {
    // The argument is the number of orders to add, so 1 and 2 give target orders 5 and 6.
    const bs_long n = 10000, rows = 4, k2 = kOrder + (bs_long)state.range(0);
    const std::vector<double> t = clamped_uniform(n, kOrder);
    std::vector<double> p((size_t)rows * n);
    for (size_t i = 0; i < p.size(); ++i) p[i] = std::cos(0.002 * (double)i);
    for (auto _ : state) {
        bs_long st = RC_OK, n2 = 0;
        double *po = nullptr, *ko = nullptr;
        BSincord(kOrder, rows, n, p.data(), t.data(), k2, &n2, &po, &ko, &st);
        benchmark::DoNotOptimize(po);
        BSdbgfree(po);
        BSdbgfree(ko);
    }
}
BENCHMARK(BM_RaiseOrderCurve)->Arg(1)->Arg(2);

void BM_RefineSurface(benchmark::State &state) {
    const bs_long n = 300;
    bs_long rc = RC_OK;
    bspline_surface *sf = nullptr, *out = nullptr;
    BSallocsf(kOrder, kOrder, n, n, FALSE, 0, &sf, &rc);
    const std::vector<double> t = clamped_uniform(n, kOrder);
    for (bs_long i = 0; i < n + kOrder; ++i) sf->u_knots[i] = sf->v_knots[i] = t[i];
    for (bs_long q = 0; q < 3 * n * n; ++q) sf->poles[q] = std::sin(0.01 * (double)q);
    // One new knot in the middle of every span in both directions.
    std::vector<double> t2;
    for (bs_long i = 0; i < n + kOrder; ++i) {
        t2.push_back(t[i]);
        // Only indices kOrder - 1 to n - 1 start a span of nonzero length; the repeated end knots
        // get no midpoint. Here 304 knots gain 297 midpoints, and the 601 knots leave n2 = 597
        // poles.
        if (i >= kOrder - 1 && i < n) t2.push_back(0.5 * (t[i] + t[i + 1]));
    }
    const bs_long n2 = (bs_long)t2.size() - kOrder;
    BSallocsf(kOrder, kOrder, n2, n2, FALSE, 0, &out, &rc);
    for (auto _ : state) {
        bs_long st = RC_OK;
        BSsadd_kts(sf, 2, n2, t2.data(), n2, t2.data(), out, &st);
        benchmark::DoNotOptimize(out->poles);
    }
    BSfreesf(&rc, sf);
    BSfreesf(&rc, out);
}
BENCHMARK(BM_RefineSurface)->Unit(benchmark::kMillisecond);

} // namespace
