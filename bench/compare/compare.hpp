// Helpers of the side-by-side comparisons with other libraries: best-of
// timing of a callable and the table lines every comparison prints.
#ifndef BENCH_COMPARE_COMPARE_HPP
#define BENCH_COMPARE_COMPARE_HPP

#include <algorithm>
#include <chrono>
#include <cstdio>

#ifdef BS_HAVE_GSL
#include <gsl/gsl_errno.h>
#endif

namespace cmp {

#ifdef BS_HAVE_GSL
constexpr bool have_gsl = true;
#else
constexpr bool have_gsl = false;
#endif

// GSL reports errors through its return codes only (no abort); without GSL
// a note says why its columns are nan.
inline void start_gsl() {
#ifdef BS_HAVE_GSL
    gsl_set_error_handler_off();
#else
    std::printf("GSL not found at build time: the anchor columns are nan\n");
#endif
}

// Smallest wall time in seconds of reps calls of f.
template <class F>
double best_seconds(int reps, F &&f) {
    double best = 1e300;
    for (int r = 0; r < reps; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    }
    return best;
}

// Smallest wall times of a and b over reps rounds that run each once in
// turn, so that both see the same load of the machine.
template <class A, class B>
void best_pair(int reps, A &&a, B &&b, double *ta, double *tb) {
    *ta = *tb = 1e300;
    for (int r = 0; r < reps; ++r) {
        *ta = std::min(*ta, best_seconds(1, a));
        *tb = std::min(*tb, best_seconds(1, b));
    }
}

// Repetitions that make one measurement last about `target` seconds.
template <class F>
int reps_for(double target, F &&f) {
    const double once = best_seconds(1, f);
    return std::max(3, std::min(200, (int)(target / std::max(once, 1e-9))));
}

inline void header(const char *what) {
    std::printf("\n== %s\n", what);
    std::printf("%-34s %12s %12s %8s %12s %12s\n", "case", "ours", "anchor", "ratio", "ours err",
                "anchor err");
}

// One line: times per item in the unit given, the ratio anchor / ours (above
// 1: ours faster) and the two measured errors.
inline void line(const char *name, double ours, double anchor, const char *unit, double err_ours,
                 double err_anchor) {
    std::printf("%-34s %9.4g %-2s %9.4g %-2s %8.2f %12.3g %12.3g\n", name, ours, unit, anchor, unit,
                anchor / ours, err_ours, err_anchor);
}

} // namespace cmp

#endif
