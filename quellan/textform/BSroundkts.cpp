// Interior knots rounded to a decimal grid chosen from the mean span
// length (1, 5 or 10 times a power of ten); knots that rounding merges with
// a neighbour (interior or end knot) are rounded again on finer grids, and
// keep their input values when four refinements do not separate them.
#include <cmath>
#include <cstdint>

#include "outside/varsell/vs_guard.hpp"
#include "quellan/textform/knot_lists.h"

namespace {

constexpr int kMaxPasses = 4;
constexpr int64_t kMaxDecade = 1000000000LL;

// Marks the interior knots that rounding made equal to (or carried past) a
// neighbour they differed from in the input; returns how many are marked.
bs_long collect(bs_long order, bs_long np, const double *in, const double *W, char *mark) {
    bs_long c = 0;
    for (bs_long i = order - 1; i < np; ++i) {
        // The pair (i, i + 1) within the range [order - 1, np].
        if (in[i + 1] > in[i] && !(W[i + 1] > W[i])) {
            if (i >= order && !mark[i]) mark[i] = 1, ++c;
            if (i + 1 <= np - 1 && !mark[i + 1]) mark[i + 1] = 1, ++c;
        }
    }
    return c;
}

} // namespace

extern "C" {

void BSroundkts(bs_short order, bs_short periodic, bs_long num_knots, const double *knots,
                double *knots_out, bs_long *rc) {
    *rc = RC_OK;
    if (!knots || !knots_out || order < 1 || num_knots < 2 * order) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSroundkts");
    }
    const bs_long np = num_knots - order;
    const bs_long spans = num_knots - 2 * order + 1;
    if (np == order) {
        for (bs_long i = 0; i < num_knots; ++i) knots_out[i] = knots[i];
        return;
    }
    const double avg = (knots[np] - knots[order - 1]) / spans;
    if (!(avg > 0.0) || !std::isfinite(avg)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSroundkts");
    }
    int64_t p = 10, d = 0;
    while ((d = (int64_t)(p * avg)) < 1) {
        if (p >= kMaxDecade) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSroundkts");
        }
        p *= 10;
    }
    bool five = false;
    double s;
    if (d <= 2) {
        s = 1.0 / (double)p;
    } else if (d <= 7) {
        s = 5.0 / (double)p;
        five = true;
    } else {
        s = 10.0 / (double)p;
    }
    bs::ScratchArray<double> work((size_t)num_knots, rc);
    bs::ScratchArray<char> mark((size_t)num_knots, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSroundkts");
    double *W = work.data();
    for (bs_long i = 0; i < num_knots; ++i) {
        W[i] = knots[i];
        mark[i] = 0;
    }
    auto round_marked = [&](double step, bool all) {
        for (bs_long i = order; i < np && *rc == RC_OK; ++i)
            if (all || mark[i]) BSroundval(knots[i], step, &W[i], rc);
    };
    auto clear = [&]() {
        for (bs_long i = 0; i < num_knots; ++i) mark[i] = 0;
    };
    round_marked(s, true);
    bs_long listed = collect(order, np, knots, W, mark.data());
    int passes = 0;
    while (*rc == RC_OK && listed > 0 && passes < kMaxPasses) {
        if (passes > 0) {
            s /= 10.0;
            round_marked(s, false);
            clear();
            listed = collect(order, np, knots, W, mark.data());
            if (listed == 0) break;
        }
        round_marked(five ? s / 5.0 : s / 2.0, false);
        clear();
        listed = collect(order, np, knots, W, mark.data());
        ++passes;
    }
    if (*rc != RC_OK) return bs::trace(rc, "BSroundkts");
    // Knots still merged take their input values again; repeat until the
    // vector is strictly ordered wherever the input was.
    while (listed > 0) {
        for (bs_long i = order; i < np; ++i)
            if (mark[i]) W[i] = knots[i];
        clear();
        listed = collect(order, np, knots, W, mark.data());
    }
    for (bs_long i = 0; i < num_knots; ++i) knots_out[i] = W[i];
    if (periodic) {
        const double a = knots_out[order - 1], b = knots_out[np];
        for (bs_long i = 1; i <= order - 1; ++i) {
            knots_out[order - 1 - i] = a - (b - knots_out[np - i]);
            knots_out[np + i] = knots_out[order - 1 + i] + b - a;
        }
    }
}

} // extern "C"
