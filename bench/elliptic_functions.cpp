// Time per call of the Jacobi functions (sn, cn, dn together) and of the
// complete integral, each over 10^6 arguments; the "call" counter is the
// time of one evaluation.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "tobrin/bases/elliptic.h"

namespace {

// Draws its random arguments once per benchmark, outside the timed loop, and then pushes the whole
// set through one library routine per iteration. The two scalar benchmarks call the routine once
// per argument and sum the results, while the batch benchmark passes all the arguments in one
// call. Each checks its return code after the loop and ends in per_call, so the three report the
// same unit.
constexpr int kArgs = 1000000;

// The generator starts from the given seed, so a run repeats the same arguments. Callers pass
// different seeds to keep their argument sets independent.
std::vector<double> uniform(double lo, double hi, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(lo, hi);
    std::vector<double> v(kArgs);
    for (double &x : v) x = dist(gen);
    return v;
}

void per_call(benchmark::State &state) {
    // The rate flag gives kArgs * iterations / time and the invert flag turns it over, so an
    // iteration of 50 ms shows as 50 ns per call.
    state.counters["call"] = benchmark::Counter(
        kArgs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_JacobiSnCnDn(benchmark::State &state) {
    const std::vector<double> u = uniform(-20.0, 20.0, 1);
    const std::vector<double> mc = uniform(0.01, 1.0, 2);
    double acc = 0.0;
    bs_long rc = RC_OK;
    for (auto _ : state) {
        for (int i = 0; i < kArgs; ++i) {
            double cn, sn, dn;
            BSjacobikm(mc[i], u[i], &cn, &sn, &dn, &rc);
            // Summing all three outputs and passing the sum to DoNotOptimize keeps the compiler
            // from dropping the calls.
            acc += cn + sn + dn;
        }
        benchmark::DoNotOptimize(acc);
    }
    if (rc != RC_OK) state.SkipWithError("BSjacobikm failed");
    per_call(state);
}
BENCHMARK(BM_JacobiSnCnDn)->Unit(benchmark::kMillisecond);

void BM_CompleteIntegralK(benchmark::State &state) {
    const std::vector<double> mc = uniform(1e-6, 1.0, 3);
    double acc = 0.0;
    bs_long rc = RC_OK;
    for (auto _ : state) {
        for (int i = 0; i < kArgs; ++i) {
            double p;
            BSpi1km(mc[i], &p, &rc);
            acc += p;
        }
        benchmark::DoNotOptimize(acc);
    }
    if (rc != RC_OK) state.SkipWithError("BSpi1km failed");
    per_call(state);
}
BENCHMARK(BM_CompleteIntegralK)->Unit(benchmark::kMillisecond);

void BM_NormalisedSnBatch(benchmark::State &state) {
    const std::vector<double> x = uniform(-1.0, 1.0, 4);
    std::vector<double> out(kArgs);
    bs_long rc = RC_OK;
    for (auto _ : state) {
        // One call covers all kArgs values with the same second parameter, so dividing by kArgs in
        // per_call still gives the time per value.
        BSellipkmc(kArgs, x.data(), 0.7, out.data(), &rc);
        benchmark::DoNotOptimize(out.data());
    }
    if (rc != RC_OK) state.SkipWithError("BSellipkmc failed");
    per_call(state);
}
BENCHMARK(BM_NormalisedSnBatch)->Unit(benchmark::kMillisecond);

} // namespace
