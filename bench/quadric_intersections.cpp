// Time per intersection curve of the pair entry points for the pairs with
// known geometry (tests/support/quadric_pairs.hpp), at tol 1e-6 and 1e-9,
// with the pole count and order of the resulting rational B-spline.
#include <benchmark/benchmark.h>

#include <string>

#include "outside/varsell/vs_core.h"
#include "tests/support/quadric_pairs.hpp"

namespace {

void run(benchmark::State &state, const qpairs::Case &c, double tol) {
    bs_long poles = 0, order = 0, rc = RC_OK;
    for (auto _ : state) {
        bspline_curve *cv = nullptr;
        qpairs::intersect(c, tol, 6, &cv, &rc);
        if (rc != RC_OK) {
            state.SkipWithError("intersection failed");
            break;
        }
        poles = cv->num_poles;
        order = cv->order;
        bs_long ignored = RC_OK;
        BSfreecv(&ignored, cv);
    }
    state.counters["poles"] = (double)poles;
    state.counters["order"] = (double)order;
}

const int kRegistered = [] {
    std::vector<qpairs::Case> cases = qpairs::known_cases();
    for (const qpairs::Case &c : qpairs::two_conic_cases()) cases.push_back(c);
    for (const qpairs::Case &c : cases)
        for (double tol : {1e-6, 1e-9}) {
            const std::string name = "quadric/" + c.name + "/tol " + (tol > 1e-7 ? "1e-6" : "1e-9");
            benchmark::RegisterBenchmark(name.c_str(), [c, tol](benchmark::State &s) {
                run(s, c, tol);
            })->Unit(benchmark::kMicrosecond);
        }
    return 0;
}();

} // namespace
