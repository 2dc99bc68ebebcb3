// Time per patch of the tensor basis changes at degrees (10, 10), (30, 30)
// and (63, 63).  The "patch" counter is the time of one patch conversion.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "tobrin/bases/power_bezier_legendre.h"

namespace {

// Times eight basis conversions through one driver. Small adapters bring the library's differing
// argument orders to the common Tensor signature, and run supplies the data, loops over the call
// and scales the result to one patch. The patch count given to run has to match what the adapter
// really converts.
constexpr int kListPatches = 8; // patches per call of the list routines

using Tensor = void (*)(bs_long du, bs_long dv, bs_long count, const double *in, double *out,
                        bs_long *rc);

// The fixed seed gives conversions of equal size the same coefficients, whichever basis they are
// read in.
std::vector<double> patch_data(size_t n) {
    std::mt19937 gen(42);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<double> v(n);
    for (double &x : v) x = dist(gen);
    return v;
}

void run(benchmark::State &state, Tensor fn, int count) {
    const bs_long d = (bs_long)state.range(0);
    // One patch has (d + 1)^2 coefficients, so a list of eight at degree 63 needs 32768 doubles.
    const size_t n = (size_t)(d + 1) * (d + 1) * count;
    const std::vector<double> in = patch_data(n);
    // The output is separate from the input, so every iteration converts the same coefficients and
    // not the previous result.
    std::vector<double> out(n);
    bs_long rc = RC_OK;
    for (auto _ : state) {
        fn(d, d, count, in.data(), out.data(), &rc);
        benchmark::DoNotOptimize(out.data());
        // Makes the compiler treat the stored results as observed, so the writes to out cannot be
        // removed.
        benchmark::ClobberMemory();
    }
    if (rc != RC_OK) state.SkipWithError("conversion failed");
    // Divides the iteration time by the patch count: 80 us for a list of 8 shows as 10 us,
    // directly comparable with a single-patch routine.
    state.counters["patch"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The count is left unnamed because one call converts one patch; a count above 1 would divide the
// time by patches that were not converted.
void power_to_bezier(bs_long du, bs_long dv, bs_long, const double *in, double *out, bs_long *rc) {
    BScantbez2(du, dv, in, out, rc);
}
void power_to_bezier_list(bs_long du, bs_long dv, bs_long count, const double *in, double *out,
                          bs_long *rc) {
    // This list routine takes the count first, as BSlgdtocan2 does.
    BScantobez2(count, du, dv, in, out, rc);
}
void bezier_to_power(bs_long du, bs_long dv, bs_long, const double *in, double *out, bs_long *rc) {
    BSbeztcan2(du, dv, in, out, rc);
}
void bezier_to_power_list(bs_long du, bs_long dv, bs_long count, const double *in, double *out,
                          bs_long *rc) {
    // Here the count follows the two degrees, unlike in the other list routines.
    BSbezcanptc(du, dv, count, in, out, rc);
}
void power_to_legendre(bs_long du, bs_long dv, bs_long, const double *in, double *out,
                       bs_long *rc) {
    BScantlgd2(du, dv, in, out, rc);
}
void legendre_to_power(bs_long du, bs_long dv, bs_long, const double *in, double *out,
                       bs_long *rc) {
    BSlgdtcan2(du, dv, in, out, rc);
}
void legendre_to_power_list(bs_long du, bs_long dv, bs_long count, const double *in, double *out,
                            bs_long *rc) {
    BSlgdtocan2(count, du, dv, in, out, rc);
}
void bezier_to_legendre(bs_long du, bs_long dv, bs_long, const double *in, double *out,
                        bs_long *rc) {
    BSbezlgd2(du, dv, in, out, rc);
}

// Single-patch adapters go with a count of 1 and list adapters with kListPatches.
void BM_BScantbez2(benchmark::State &s) { run(s, power_to_bezier, 1); }
void BM_BScantobez2(benchmark::State &s) { run(s, power_to_bezier_list, kListPatches); }
void BM_BSbeztcan2(benchmark::State &s) { run(s, bezier_to_power, 1); }
void BM_BSbezcanptc(benchmark::State &s) { run(s, bezier_to_power_list, kListPatches); }
void BM_BScantlgd2(benchmark::State &s) { run(s, power_to_legendre, 1); }
void BM_BSlgdtcan2(benchmark::State &s) { run(s, legendre_to_power, 1); }
void BM_BSlgdtocan2(benchmark::State &s) { run(s, legendre_to_power_list, kListPatches); }
void BM_BSbezlgd2(benchmark::State &s) { run(s, bezier_to_legendre, 1); }

} // namespace

// The argument is the degree in both directions, so the three sizes have 121, 961 and 4096
// coefficients per patch.
BENCHMARK(BM_BScantbez2)->Arg(10)->Arg(30)->Arg(63);
BENCHMARK(BM_BScantobez2)->Arg(10)->Arg(30)->Arg(63);
BENCHMARK(BM_BSbeztcan2)->Arg(10)->Arg(30)->Arg(63);
BENCHMARK(BM_BSbezcanptc)->Arg(10)->Arg(30)->Arg(63);
BENCHMARK(BM_BScantlgd2)->Arg(10)->Arg(30)->Arg(63);
BENCHMARK(BM_BSlgdtcan2)->Arg(10)->Arg(30)->Arg(63);
BENCHMARK(BM_BSlgdtocan2)->Arg(10)->Arg(30)->Arg(63);
BENCHMARK(BM_BSbezlgd2)->Arg(10)->Arg(30)->Arg(63);
