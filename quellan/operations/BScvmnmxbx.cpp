// Box of a curve.  The pole box contains a curve with positive weights.  A
// single Bezier span of order 3 or 4 is rewritten on a basis of
// polynomials that are nonnegative on the span, whose coefficients (the
// derived points) lie closer to the curve than the poles; for a rational
// span the same combination of the weights must stay positive for their box
// to contain the curve, else the pole box is used.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_boxes.h"
#include "quellan/operations/boxes_ranges.h"
#include "quellan/operations/internal.hpp"

namespace {

constexpr double kQ3a = 6.464101615137754 / 6.0, kQ3b = 0.4641016151377546 / 6.0;
constexpr double kQ4[4][4] = {
    {182, -3, -12, -7}, {56, 96, 24, -16}, {-16, 24, 96, 56}, {-7, -12, -3, 182}};

} // namespace

extern "C" void BScvmnmxbx(const bspline_curve *curve, double *minimum, double *maximum,
                           bs_long *rc) {
    *rc = RC_OK;
    if (!curve || !minimum || !maximum || !bs::curve_ok(curve)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScvmnmxbx");
    }
    const bs_long k = curve->order, n = curve->num_poles;
    const double *w = curve->rational ? curve->weights : nullptr;
    auto pole_box = [&]() {
        BSbx2(rc, &curve->num_poles, curve->poles, w, minimum, maximum);
        bs::trace(rc, "BScvmnmxbx");
    };
    if (k < n || k == 2 || (k != 3 && k != 4)) return pole_box();
    const double *t = curve->knots;
    const double tk = std::fabs(t[k] - t[k - 1]) / 1000.0;
    for (bs_long i = 1; i <= k - 2; ++i)
        if (!(std::fabs(t[i + 1] - t[i]) < tk) || !(std::fabs(t[i + k] - t[i + k - 1]) < tk))
            return pole_box();
    double q[12], qw[4];
    const double *P = curve->poles;
    for (bs_long r = 0; r < k; ++r) {
        double c[4] = {0, 0, 0, 0};
        if (k == 3) {
            const double c3[3][3] = {
                {kQ3a, 0.0, -kQ3b}, {1.0 / 6, 4.0 / 6, 1.0 / 6}, {-kQ3b, 0.0, kQ3a}};
            for (int l = 0; l < 3; ++l) c[l] = c3[r][l];
        } else {
            for (int l = 0; l < 4; ++l) c[l] = kQ4[r][l] / 160.0;
        }
        for (int d = 0; d < 3; ++d) {
            q[3 * r + d] = 0.0;
            for (bs_long l = 0; l < k; ++l) q[3 * r + d] += c[l] * P[3 * l + d];
        }
        if (w) {
            qw[r] = 0.0;
            for (bs_long l = 0; l < k; ++l) qw[r] += c[l] * w[l];
            if (!(qw[r] > 0.0)) return pole_box();
        }
    }
    const bs_long count = k;
    BSbx2(rc, &count, q, w ? qw : nullptr, minimum, maximum);
    bs::trace(rc, "BScvmnmxbx");
}
