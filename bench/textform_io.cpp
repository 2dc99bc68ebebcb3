// Throughput of the keyword text form: a rational surface of 100 x 100 poles
// printed with BSprintbsps and read with BSreadsf, reported as bytes of text
// per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_textform.h"
#include "quellan/quellan.h"
#include "tests/support/printed_text.hpp"

namespace {

// Writes a generated rational surface to text and reads such text back, counting bytes in both
// directions. The writer prints the surface on every iteration; the reader prints it once
// beforehand and parses that same string repeatedly.
bspline_surface *surface_100x100() {
    bs_long rc = RC_OK;
    bspline_surface *sf = nullptr;
    BSallocsf(4, 4, 100, 100, TRUE, 0, &sf, &rc);
    for (bs_long p = 0; p < 100 * 100; ++p) {
        // The weights stay between 0.75 and 1.25, hence positive, and each coordinate is stored
        // already multiplied by its weight. Pole 205 is column 5 of row 2, giving x = 5/3 * w and
        // y = 2/7 * w.
        const double w = 1.0 + 0.25 * std::sin(0.01 * p);
        sf->weights[p] = w;
        sf->poles[3 * p] = (p % 100) / 3.0 * w;
        sf->poles[3 * p + 1] = (p / 100) / 7.0 * w;
        sf->poles[3 * p + 2] = std::cos(0.003 * p) * w;
    }
    for (bs_long k = 0; k < 104; ++k) {
        // 100 poles of order 4 need 104 knots: four zeros, 1/97 to 96/97, and four ones.
        const double t = k < 4 ? 0.0 : k > 99 ? 1.0 : (k - 3) / 97.0;
        sf->u_knots[k] = sf->v_knots[k] = t;
    }
    return sf;
}

std::string print(const bspline_surface *sf) {
    bs_long rc = RC_OK;
    return testsupport::printed_text([&](FILE *out) { BSprintbsps(out, &rc, sf, 0); });
}

void BM_WriteSurface100x100(benchmark::State &state) {
    bspline_surface *sf = surface_100x100();
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = print(sf);
        // Summed from the text actually produced, since its length is known only after printing.
        bytes += text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed((int64_t)bytes);
    bs_long rc = RC_OK;
    BSfreesf(&rc, sf);
}

void BM_ReadSurface100x100(benchmark::State &state) {
    bspline_surface *sf = surface_100x100();
    std::string text = print(sf);
    bs_long rc = RC_OK;
    BSfreesf(&rc, sf);
    for (auto _ : state) {
        // A new stream per iteration starts reading at the first byte again; opening and closing
        // it are part of the measured time.
        FILE *in = fmemopen(text.data(), text.size(), "r");
        bspline_surface *back = nullptr;
        BSreadsf(in, &back, &rc);
        std::fclose(in);
        if (rc != RC_OK) state.SkipWithError("read failed");
        // Each read yields a new surface, which is freed before the next one.
        BSfreesf(&rc, back);
    }
    state.SetBytesProcessed((int64_t)(state.iterations() * text.size()));
}

BENCHMARK(BM_WriteSurface100x100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSurface100x100)->Unit(benchmark::kMillisecond);

} // namespace
