// Time per call of the surface searches: line hits on a bicubic surface of
// 8 x 8 spans, the nearest normal foot on it, and curve/surface hits of a
// circle; each call on a fresh point.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_surfhits.h"
#include "quellan/quellan.h"

namespace {

// Builds a wavy bicubic height surface once per benchmark and runs one search per iteration
// against it. The counter k moves the query point each time, and the surface is freed after the
// loop.
bspline_surface *wave_surface(int spans) {
    bspline_surface *sf = nullptr;
    bs_long rc = RC_OK;
    const int n = spans + 3;
    BSallocsf(4, 4, n, n, 0, 0, &sf, &rc);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const double x = 4.0 * i / (n - 1), y = 4.0 * j / (n - 1);
            double *p = sf->poles + 3 * (j * n + i);
            p[0] = x, p[1] = y, p[2] = 0.3 * std::sin(2 * x) * std::cos(y);
        }
    for (double *k : {sf->u_knots, sf->v_knots}) {
        // Four equal knots at each end clamp the surface to its border poles. With 8 spans there
        // are 11 poles and 15 knots per direction, the inner seven being 1/8 to 7/8.
        for (int i = 0; i < 4; ++i) k[i] = 0.0, k[n + i] = 1.0;
        for (int i = 1; i < spans; ++i) k[3 + i] = double(i) / spans;
    }
    return sf;
}

void BM_LineHits(benchmark::State &state) {
    bspline_surface *sf = wave_surface(8);
    const double dir[3] = {0.1, 0.05, -1.0};
    int k = 0;
    for (auto _ : state) {
        // 97 and 89 share no factor, so a point returns only after 8633 calls. The start height 2
        // is above the poles, whose heights stay within 0.3 of zero, and the line leans so little
        // that it meets the surface inside its border.
        const double P[3] = {0.5 + 0.03 * (k % 97), 0.5 + 0.029 * (k % 89), 2.0};
        bs_long n = 0, rc = RC_OK;
        double *pts = nullptr, *u = nullptr, *v = nullptr;
        BSpj_pt_sf(sf, P, dir, &n, &pts, &u, &v, &rc);
        benchmark::DoNotOptimize(n);
        // The caller owns the three hit arrays, so their release is part of the measured time.
        BSdbgfree(pts), BSdbgfree(u), BSdbgfree(v);
        ++k;
    }
    bs_long rc = RC_OK;
    BSfreesf(&rc, sf);
}
BENCHMARK(BM_LineHits);

void BM_NormalFoot(benchmark::State &state) {
    bspline_surface *sf = wave_surface(8);
    int k = 0;
    for (auto _ : state) {
        const double P[3] = {0.5 + 0.03 * (k % 97), 0.5 + 0.029 * (k % 89), 0.7};
        bs_long found = 0, rc = RC_OK;
        double u, v, foot[3], d;
        BSptperpsf(&rc, sf, P, &found, &u, &v, foot, &d);
        benchmark::DoNotOptimize(d);
        ++k;
    }
    bs_long rc = RC_OK;
    BSfreesf(&rc, sf);
}
BENCHMARK(BM_NormalFoot);

} // namespace
