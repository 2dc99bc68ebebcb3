// Resolution of implicit curves F(u, v) = 0 in the square with BSreseuv:
// a circle (one loop), a quartic oval, two crossing lines, the genus-1 open
// arcs of 0.25 - u^2 + v^2 + u^2 v^2, a narrow hyperbola (conic-guided
// arcs), and four disjoint ovals of degrees (8, 8).  Time per resolution;
// the counter "branches" is the branch count of one resolution.
#include <benchmark/benchmark.h>

#include <vector>

#include "outside/varsell/vs_core.h"
#include "tobrin/tobrin.h"

namespace {

using Vec = std::vector<double>;

struct Curve {
    bs_long du, dv;
    Vec power; // u index fastest
};

// Power array of (u - a)^2 + (v - b)^2 - r^2.
Vec circle(double a, double b, double r) {
    return {a * a + b * b - r * r, -2 * a, 1, -2 * b, 0, 0, 1, 0, 0};
}

Vec product(bs_long da, bs_long ea, const Vec &x, bs_long db, bs_long eb, const Vec &y) {
    const bs_long du = da + db;
    Vec out((size_t)((du + 1) * (ea + eb + 1)), 0.0);
    for (bs_long j = 0; j <= ea; ++j)
        for (bs_long i = 0; i <= da; ++i)
            for (bs_long l = 0; l <= eb; ++l)
                for (bs_long k = 0; k <= db; ++k)
                    out[(size_t)((j + l) * (du + 1) + i + k)] +=
                        x[(size_t)(j * (da + 1) + i)] * y[(size_t)(l * (db + 1) + k)];
    return out;
}

Curve curve(int which) {
    switch (which) {
    case 0: return {2, 2, circle(0.1, -0.05, 0.6)};
    case 1: { // u^4 + v^4 + 3 (u^2 + v^2) - 0.8
        Vec q(25, 0.0);
        q[0] = -0.8, q[2] = 3, q[4] = 1, q[10] = 3, q[20] = 1;
        return {4, 4, q};
    }
    case 2: return {2, 2, {0, 0, -1, 0, 0, 0, 1, 0, 0}}; // v^2 - u^2
    case 3: return {2, 2, {0.25, 0, -1, 0, 0, 0, 1, 0, 1}};
    case 4: return {2, 2, {-0.05, 0, -1.5, 0, 5, 0, -1.5, 0, 0}};
    default: { // four ovals, one circle shifted off the grid
        const Vec a = product(2, 2, circle(0.5, 0.5, 0.3), 2, 2, circle(-0.5, 0.5, 0.3));
        const Vec b = product(2, 2, circle(0.5, -0.5, 0.3), 2, 2, circle(-0.5, -0.45, 0.3));
        Vec f = product(4, 4, a, 4, 4, b);
        f[0] += 1e-4;
        return {8, 8, f};
    }
    }
}

void release(uv_branch_set *s) {
    if (!s) return;
    BSdbgfree(s->degrees), BSdbgfree(s->rationals), BSdbgfree(s->coef_pool);
    BSdbgfree(s->kinds), BSdbgfree(s->starts), BSdbgfree(s->ends), BSdbgfree(s);
}

void BM_Resolution(benchmark::State &state) {
    const Curve c = curve((int)state.range(0));
    bs_long branches = 0, rc = RC_OK;
    for (auto _ : state) {
        uv_branch_set *set = nullptr;
        BSreseuv(c.du, c.dv, c.power.data(), 1e-10, &set, &rc);
        branches = set ? set->num_branches : -1;
        release(set);
    }
    if (rc != RC_OK) state.SkipWithError("resolution failed");
    state.counters["branches"] = (double)branches;
}
BENCHMARK(BM_Resolution)
    ->ArgName("curve")
    ->Arg(0) // circle
    ->Arg(1) // quartic oval
    ->Arg(2) // crossing lines
    ->Arg(3) // genus-1 arcs
    ->Arg(4) // narrow hyperbola
    ->Arg(5) // four ovals (8, 8)
    ->Unit(benchmark::kMicrosecond);

} // namespace
