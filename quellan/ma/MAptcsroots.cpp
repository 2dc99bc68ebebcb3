// Feet of the perpendiculars from a point on a cubic span: the real roots of
// the quintic -(C(t) - P) . C'(t), its coefficients summed over x, y and z,
// found by Muller's iteration with deflation.
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_numeric.h"
#include "quellan/ma/ma_splines.h"

using namespace bs;

namespace {
// The trace string is the routine's name cut to nine characters on purpose:
// that is the name these MA routines have always traced under.
constexpr char kTraceName[] = "MAptcsroo";
} // namespace

namespace {

constexpr bs_short kEvaluations = 50;

} // namespace

bs_short MAptcsroots(bs_long *rc, const double *point, const ma_cubic_segment *segment,
                     const double *tolerances, const bs_short *use_start, double *roots,
                     bs_short *count) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!point || !ma_finite3(point) || !segment || !tolerances || !use_start || !roots || !count) {
        *rc = MA_OUT_OF_RANGE;
        if (count) *count = 0;
        return ma_exit(rc, kTraceName, FALSE);
    }
    double c[6] = {0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        const double a = segment->coef[k][0], b = segment->coef[k][1], cc = segment->coef[k][2];
        const double pd = point[k] - segment->coef[k][3];
        c[0] += -3.0 * a * a;
        c[1] += -5.0 * a * b;
        c[2] += -2.0 * b * b - 4.0 * a * cc;
        c[3] += 3.0 * a * pd - 3.0 * b * cc;
        c[4] += 2.0 * b * pd - cc * cc;
        c[5] += cc * pd;
    }
    *count = 0;
    const bs_short degree = 5, wanted = 5, evaluations = kEvaluations;
    bs_long local = MA_SUCCESS;
    MArootpoly(&local, &degree, c, count, &wanted, use_start, roots, &evaluations, tolerances);
    if (*count == 0) *rc = MA_FAILURE;
    return ma_exit(rc, kTraceName, *rc == MA_SUCCESS ? TRUE : FALSE);
}
