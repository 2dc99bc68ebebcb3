// Bounded Newton solvers: roots inside bounds, closed variables wrapping
// around their range, the iteration limit and failing callbacks; every case
// runs through both solvers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "outside/varsell/vs_newton.h"

namespace {

const double kTwoPi = 2 * M_PI;

using Solver = bs_short (*)(bs_long *, newton_problem *, newton_residual_fn);

// Shared context of the test residuals: the range of points the solver asked for.
struct Seen {
    double lo = INFINITY, hi = -INFINITY;
    int calls = 0;
    void note(double x) {
        lo = std::fmin(lo, x), hi = std::fmax(hi, x);
        ++calls;
    }
};

Seen *seen(void **ctx) { return static_cast<Seen *>(*ctx); }

bs_short sqrt2_residual(bs_long *, const double *x, double *f, void **ctx) {
    seen(ctx)->note(x[0]);
    f[0] = x[0] * x[0] - 2.0;
    return TRUE;
}

bs_short circle_line_residual(bs_long *, const double *x, double *f, void **ctx) {
    seen(ctx)->note(x[0]);
    f[0] = x[0] * x[0] + x[1] * x[1] - 1.0;
    f[1] = x[1] - 2.0 * x[0];
    return TRUE;
}

bs_short shifted_sine_residual(bs_long *, const double *x, double *f, void **ctx) {
    seen(ctx)->note(x[0]);
    f[0] = std::sin(x[0] - 0.1);
    return TRUE;
}

bs_short no_root_residual(bs_long *, const double *x, double *f, void **ctx) {
    seen(ctx)->note(x[0]);
    f[0] = x[0] * x[0] + 1.0;
    return TRUE;
}

bs_short root_outside_residual(bs_long *, const double *x, double *f, void **ctx) {
    seen(ctx)->note(x[0]);
    f[0] = x[0] - 5.0;
    return TRUE;
}

bs_short failing_residual(bs_long *rc, const double *x, double *f, void **ctx) {
    if (++seen(ctx)->calls > 3) {
        *rc = 77;
        return FALSE;
    }
    f[0] = std::cos(x[0]) - x[0] + 3.0; // no root in [0, 1], so the solver keeps calling
    return TRUE;
}

struct Problem {
    std::vector<double> lo, hi, start, sol;
    std::vector<bs_short> closed;
    Seen seen;
    newton_problem pb{};
    Problem(std::vector<double> l, std::vector<double> h, std::vector<double> s, bool use_closed)
        : lo(std::move(l)), hi(std::move(h)), start(std::move(s)), sol(start.size(), NAN),
          closed(start.size(), use_closed ? TRUE : FALSE) {
        pb.lower_bounds = lo.data();
        pb.upper_bounds = hi.data();
        pb.value_tol = 1e-12;
        pb.param_tol = 1e-12;
        pb.num_vars = (bs_long)start.size();
        pb.max_iterations = 25;
        pb.use_closed = use_closed ? 1 : 0;
        pb.closed_flags = closed.data();
        pb.user_data = &seen;
        pb.start_values = start.data();
        pb.solution = sol.data();
    }
};

class Newton : public ::testing::TestWithParam<Solver> {};

TEST_P(Newton, FindsTheRootInsideTheBounds) {
    struct Case {
        newton_residual_fn fn;
        std::vector<double> lo, hi, start, root;
    } cases[] = {
        // x^2 = 2 from far away, the negative root excluded by the bounds
        {sqrt2_residual, {0}, {10}, {9}, {std::sqrt(2.0)}},
        {sqrt2_residual, {-10}, {-0.5}, {-0.6}, {-std::sqrt(2.0)}},
        // unit circle and y = 2x in the first quadrant
        {circle_line_residual,
         {0, 0},
         {2, 2},
         {1.5, 0.2},
         {1 / std::sqrt(5.0), 2 / std::sqrt(5.0)}},
    };
    for (const Case &c : cases) {
        Problem p(c.lo, c.hi, c.start, false);
        bs_long rc = RC_OK;
        EXPECT_TRUE(GetParam()(&rc, &p.pb, c.fn));
        EXPECT_EQ(rc, RC_OK);
        EXPECT_LT(p.pb.iterations_used, p.pb.max_iterations);
        for (size_t i = 0; i < c.root.size(); ++i) EXPECT_NEAR(p.sol[i], c.root[i], 1e-10);
        EXPECT_GE(p.seen.lo, c.lo[0]);
        EXPECT_LE(p.seen.hi, c.hi[0]);
    }
}

TEST_P(Newton, ClosedVariableWrapsAroundItsRange) {
    // From 6.2 the Newton step leads past 2 pi to the root 2 pi + 0.1, which
    // the closed range holds as 0.1.
    Problem wrapped({0}, {kTwoPi}, {6.2}, true);
    bs_long rc = RC_OK;
    EXPECT_TRUE(GetParam()(&rc, &wrapped.pb, shifted_sine_residual));
    EXPECT_EQ(rc, RC_OK);
    EXPECT_NEAR(wrapped.sol[0], 0.1, 1e-10);
    EXPECT_GE(wrapped.seen.lo, 0.0);
    EXPECT_LE(wrapped.seen.hi, kTwoPi);
    // A start value outside the range is wrapped into it first.
    Problem outside({0}, {kTwoPi}, {0.05 + 3 * kTwoPi}, true);
    EXPECT_TRUE(GetParam()(&rc, &outside.pb, shifted_sine_residual));
    EXPECT_NEAR(outside.sol[0], 0.1, 1e-10);
    EXPECT_LE(outside.seen.hi, kTwoPi);
    // The same start without wrapping is held at the upper bound (the root
    // 2 pi + 0.1 is out of reach, and the one at pi + 0.1 lies behind a rise
    // of the residual the damping does not cross) or finds pi + 0.1; it never
    // leaves the range.
    Problem clamped({0}, {kTwoPi}, {6.2}, false);
    const bs_short ok = GetParam()(&rc, &clamped.pb, shifted_sine_residual);
    EXPECT_LE(clamped.seen.hi, kTwoPi);
    if (ok) {
        EXPECT_NEAR(std::sin(clamped.sol[0] - 0.1), 0.0, 1e-10);
    }
}

TEST_P(Newton, NonConvergenceReportsTheIterationLimit) {
    struct Case {
        newton_residual_fn fn;
        double lo, hi, start, best;
    } cases[] = {
        {no_root_residual, -10, 10, 3, 0.0},     // x^2 + 1 has no real root; best near 0
        {root_outside_residual, 0, 1, 0.5, 1.0}, // root 5 beyond the upper bound 1
    };
    for (const Case &c : cases) {
        Problem p({c.lo}, {c.hi}, {c.start}, false);
        bs_long rc = RC_OK;
        EXPECT_FALSE(GetParam()(&rc, &p.pb, c.fn));
        EXPECT_EQ(rc, RC_OK);
        EXPECT_EQ(p.pb.iterations_used, p.pb.max_iterations);
        EXPECT_NEAR(p.sol[0], c.best, 1e-3);
        EXPECT_GE(p.seen.lo, c.lo);
        EXPECT_LE(p.seen.hi, c.hi);
    }
    // a start that already satisfies the system takes no step
    Problem at_root({0}, {2}, {std::sqrt(2.0)}, false);
    at_root.pb.value_tol = 1e-9;
    bs_long rc = RC_OK;
    EXPECT_TRUE(GetParam()(&rc, &at_root.pb, sqrt2_residual));
    EXPECT_EQ(at_root.pb.iterations_used, 0);
}

TEST_P(Newton, CallbackFailureEndsTheSolveWithItsCode) {
    Problem p({0}, {1}, {0.5}, false);
    bs_long rc = RC_OK;
    EXPECT_FALSE(GetParam()(&rc, &p.pb, failing_residual));
    EXPECT_EQ(rc, 77);
    EXPECT_EQ(p.pb.iterations_used, p.pb.max_iterations);
}

TEST_P(Newton, MalformedProblemsAreRefused) {
    auto bad = [&](void (*spoil)(Problem &)) {
        Problem p({0}, {10}, {1}, false);
        spoil(p);
        bs_long rc = RC_OK;
        EXPECT_FALSE(GetParam()(&rc, &p.pb, sqrt2_residual));
        EXPECT_EQ(rc, RC_INVALID);
        EXPECT_EQ(p.seen.calls, 0);
    };
    bad([](Problem &p) { p.pb.num_vars = 0; });
    bad([](Problem &p) { p.pb.num_vars = 1000; });
    bad([](Problem &p) { p.pb.max_iterations = 0; });
    bad([](Problem &p) { p.lo[0] = 11; });
    bad([](Problem &p) { p.start[0] = NAN; });
    bad([](Problem &p) { p.pb.solution = nullptr; });
    bs_long rc = RC_OK;
    EXPECT_FALSE(GetParam()(&rc, nullptr, sqrt2_residual));
    EXPECT_EQ(rc, RC_INVALID);
}

INSTANTIATE_TEST_SUITE_P(BothSolvers, Newton, ::testing::Values(&BSqnwt, &BSqnwt2),
                         [](const ::testing::TestParamInfo<Solver> &info) {
                             return std::string(info.param == &BSqnwt ? "forward" : "central");
                         });

} // namespace
