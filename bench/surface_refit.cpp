// Time of the non-rational re-approximation BSftnrsftsf of a rational
// quarter cylinder and a torus piece (maximum orders 4 x 4, orders kept)
// at chord-height tolerances 1e-3, 1e-5 and 1e-7; the "poles" counter is
// the pole count of the result and "deviation" the largest distance from
// the input on a 61 x 61 grid.
#include <benchmark/benchmark.h>

#include "outside/varsell/vs_guard.hpp"
#include "quellan/fitting/surface_refit.h"
#include "tests/support/test_surfaces.hpp"

namespace {

void run(benchmark::State &state, testsurf::Surface (*make)()) {
    const double tol = std::pow(10.0, -(double)state.range(0));
    bs_long rc = RC_OK;
    bs::ToleranceOverride chord(BSTOLPAR_chord_height_tol, tol, &rc);
    testsurf::Surface in = make();
    bspline_surface out{};
    double poles = 0, deviation = 0;
    for (auto _ : state) {
        BSftnrsftsf(in.s, 4, 4, 1, &out, &rc);
        if (rc != RC_OK) {
            state.SkipWithError("BSftnrsftsf failed");
            return;
        }
        poles = (double)out.u_num_poles * out.v_num_poles;
        state.PauseTiming();
        deviation = testsurf::max_deviation(in.s, &out, 61);
        BSdbgfree(out.poles);
        BSdbgfree(out.u_knots);
        BSdbgfree(out.v_knots);
        state.ResumeTiming();
    }
    state.counters["poles"] = poles;
    state.counters["deviation"] = deviation;
}

void BM_cylinder(benchmark::State &state) { run(state, testsurf::cylinder); }
void BM_torus(benchmark::State &state) { run(state, testsurf::torus); }

} // namespace

BENCHMARK(BM_cylinder)->Arg(3)->Arg(5)->Arg(7)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_torus)->Arg(3)->Arg(5)->Arg(7)->Unit(benchmark::kMicrosecond);
