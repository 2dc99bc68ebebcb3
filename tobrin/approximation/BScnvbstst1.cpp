// Deviation of two curves: points at n equally spaced parameters of each
// curve's own range, compared pair by pair.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_eval.h"
#include "tobrin/approximation/curve_reapproximation.h"

// Samples both curves first and then scans the pairs for the largest distance, returning it with
// its two parameters. Points are paired by their fraction of the range, not by nearest distance,
// so two curves of the same shape but different parametrisation can show a deviation. The result
// is a maximum over the samples; a larger gap between them goes unseen.
extern "C" void BScnvbstst1(const bspline_curve *curve1, const bspline_curve *curve2, bs_long n,
                            bs_long method, double *max_distance, double params[2], bs_long *rc) {
    *rc = RC_OK;
    if (n <= 1 || !curve1 || !curve2 || !max_distance || !params || !curve1->knots ||
        !curve2->knots) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScnvbstst1");
    }
    const size_t N = (size_t)n;
    bs::ScratchArray<double> work(10 * N, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScnvbstst1");
    if (method != 1) {
        *rc = method == 2 ? RC_UNSUPPORTED : RC_INVALID;
        return bs::trace(rc, "BScnvbstst1");
    }
    double *t1 = work.data(), *t2 = t1 + N, *p1 = t2 + N, *p2 = p1 + 4 * N;
    const bspline_curve *cv[2] = {curve1, curve2};
    double *tt[2] = {t1, t2}, *pp[2] = {p1, p2};
    for (int k = 0; k < 2; ++k) {
        const double a = cv[k]->knots[cv[k]->order - 1], b = cv[k]->knots[cv[k]->num_poles];
        // n - 1 is the divisor, hence the rejection of n <= 1. With ranges [0, 1] and [0, 10] and
        // n = 5, index 1 pairs 0.25 with 2.5.
        for (size_t i = 0; i < N; ++i) tt[k][i] = a + (double)i * (b - a) / (double)(n - 1);
        BScvarrev0w(cv[k], n, tt[k], pp[k], rc);
        if (*rc != RC_OK) return bs::trace(rc, "BScnvbstst1");
    }
    double worst = 0.0;
    for (size_t i = 0; i < N; ++i) {
        double d2 = 0.0;
        for (int c = 0; c < 3; ++c) {
            // Both points are divided by their fourth value whether or not the curve is rational,
            // so the evaluator has to supply a weight in either case.
            const double e = p1[4 * i + c] / p1[4 * i + 3] - p2[4 * i + c] / p2[4 * i + 3];
            d2 += e * e;
        }
        const double d = std::sqrt(d2);
        // The strict comparison keeps the first of equal maxima. If no pair differs, params is not
        // written and keeps the caller's values.
        if (d > worst) {
            worst = d;
            params[0] = t1[i];
            params[1] = t2[i];
        }
    }
    *max_distance = worst;
}
