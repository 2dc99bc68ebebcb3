// Pole deletion: removes knot v and pole v - 1 for each listed index v by
// compacting the knot, pole and weight arrays in one pass each.
#include "outside/varsell/vs_guard.hpp"
#include "quellan/operations/curve_edits.h"

namespace {

// Compacts rows of `width` doubles, dropping row (index + shift) for every
// listed index.
void compact(double *rows, bs_long total, int width, bs_long count, const bs_long *indexes,
             bs_long shift) {
    bs_long next = 0, out = 0;
    for (bs_long i = 0; i < total; ++i) {
        if (next < count && indexes[next] + shift == i) {
            ++next;
            continue;
        }
        if (out != i)
            for (int c = 0; c < width; ++c) rows[width * out + c] = rows[width * i + c];
        ++out;
    }
}

} // namespace

extern "C" void BSdelpolcv2(bs_long count, bs_long *indexes, bspline_curve *curve, bs_long *rc) {
    *rc = RC_OK;
    if (!curve || count < 0 || (count > 0 && !indexes) || !curve->poles || !curve->knots ||
        (curve->rational && !curve->weights)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSdelpolcv2");
    }
    if (curve->num_poles == 2) {
        *rc = RC_FAILED;
        return bs::trace(rc, "BSdelpolcv2");
    }
    for (bs_long i = 0; i < count; ++i)
        if (indexes[i] < 1 || indexes[i] > curve->num_poles ||
            (i > 0 && indexes[i] <= indexes[i - 1])) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSdelpolcv2");
        }
    if (curve->num_poles - count < curve->order) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSdelpolcv2");
    }
    if (count == 0) return;
    compact(curve->knots, curve->num_knots, 1, count, indexes, 0);
    compact(curve->poles, curve->num_poles, 3, count, indexes, -1);
    if (curve->rational) compact(curve->weights, curve->num_poles, 1, count, indexes, -1);
    curve->num_knots -= count;
    curve->num_poles -= count;
}
