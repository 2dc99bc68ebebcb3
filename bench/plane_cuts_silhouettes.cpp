// Plane cuts and silhouettes of bicubic and biquintic Bezier patches: one
// call of BSintplcar (a tilted plane through the middle of a wavy graph
// surface) and of BScntappdir (a view direction grazing the waves), each
// with the release of the two sets it returns.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_entries.h"
#include "tobrin/tobrin.h"

namespace {

// x = u, y = v, z a wave: the net of a graph surface over the square.
std::vector<double> wavy_patch(int d) {
    const int n = (d + 1) * (d + 1);
    std::vector<double> b(3 * n);
    for (int j = 0; j <= d; ++j)
        for (int i = 0; i <= d; ++i) {
            const double s = -1.0 + 2.0 * i / d, t = -1.0 + 2.0 * j / d;
            b[j * (d + 1) + i] = s;
            b[n + j * (d + 1) + i] = t;
            b[2 * n + j * (d + 1) + i] = 0.6 * std::sin(1.7 * s + 0.4) * std::cos(1.3 * t - 0.2);
        }
    return b;
}

void release(work_curve_set *uv, work_curve_set *space) {
    bs_long rc = RC_OK;
    if (uv) BSendwrkcv1(uv, &rc);
    if (space) BSendwrkcv1(space, &rc);
}

void BM_PlaneCut(benchmark::State &state) {
    const int d = (int)state.range(0);
    const auto b = wavy_patch(d);
    const double point[3] = {0.1, -0.05, 0.0}, normal[3] = {0.3, -0.2, 1.0};
    bs_long branches = 0;
    for (auto _ : state) {
        work_curve_set *uv = nullptr, *space = nullptr;
        bs_long rc = RC_OK;
        BSintplcar(point, normal, d, d, 0, b.data(), 4, 1e-8, &uv, &space, &rc);
        if (rc != RC_OK) state.SkipWithError("BSintplcar failed");
        branches = uv ? uv->count : 0;
        release(uv, space);
    }
    state.counters["branches"] = (double)branches;
}
BENCHMARK(BM_PlaneCut)->Arg(3)->Arg(5)->Unit(benchmark::kMicrosecond);

void BM_Silhouette(benchmark::State &state) {
    const int d = (int)state.range(0);
    const auto b = wavy_patch(d);
    const double dir[3] = {1.0, 0.2, 0.3};
    bs_long branches = 0;
    for (auto _ : state) {
        work_curve_set *uv = nullptr, *space = nullptr;
        bs_long rc = RC_OK;
        BScntappdir(dir, d, d, 0, b.data(), 4, 1e-6, &uv, &space, &rc);
        if (rc != RC_OK) state.SkipWithError("BScntappdir failed");
        branches = uv ? uv->count : 0;
        release(uv, space);
    }
    state.counters["branches"] = (double)branches;
}
BENCHMARK(BM_Silhouette)->Arg(3)->Arg(5)->Unit(benchmark::kMicrosecond);

} // namespace
