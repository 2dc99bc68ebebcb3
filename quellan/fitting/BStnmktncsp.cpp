// Tangent continuity of intermediate curves at the multiple knots shared by
// the first and the last curve: the joint pole is placed on the chord of its
// neighbours, dividing it in the ratio of the pole's distances to them (so a
// pole already on the chord stays where it is).
#include "outside/gostrin/gs_network.h"
#include "outside/varsell/vs_core.h"
#include "quellan/fitting/internal.hpp"
#include "quellan/fitting/networks.h"

namespace {

constexpr size_t kLocalKnots = 100;

bool compatible(const bspline_curve *a, const bspline_curve *b) {
    return bs::fit::curve_ok(b) && a->order == b->order && a->num_poles == b->num_poles &&
           a->num_knots == b->num_knots;
}

} // namespace

extern "C" void BStnmktncsp(bs_long num_curves, bspline_curve **curves, bs_long *rc) {
    *rc = RC_OK;
    if (num_curves <= 2 || !curves || !bs::fit::curve_ok(curves[0])) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BStnmktncsp");
    }
    for (bs_long s = 1; s < num_curves; ++s)
        if (!compatible(curves[0], curves[s])) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BStnmktncsp");
        }
    const size_t nk = (size_t)curves[0]->num_knots;
    bs::fit::LocalOrScratch<double, kLocalKnots> values(nk, rc);
    bs::fit::LocalOrScratch<bs_long, kLocalKnots> index(nk, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BStnmktncsp");
    bs_long count = 0;
    BScvmktncsp(curves[0], curves[num_curves - 1], &count, values.data(), index.data(), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BStnmktncsp");
    const double ztol = BSparameters[BSTOLPAR_zero_tol];
    for (bs_long s = 1; s + 1 < num_curves; ++s) {
        bspline_curve *cv = curves[s];
        for (bs_long l = 0; l < count; ++l) {
            const bs_long m = index[l];
            if (m < 2 || m > cv->num_poles - 1) continue;
            double A[3], B[3], C[3];
            bs::fit::cartesian_pole(cv, m - 2, A);
            bs::fit::cartesian_pole(cv, m - 1, B);
            bs::fit::cartesian_pole(cv, m, C);
            const double d1 = BSdistptpt(rc, A, B), d2 = BSdistptpt(rc, B, C);
            if (*rc != RC_OK) return bs::trace(rc, "BStnmktncsp");
            // coincident poles: the split is undefined, the pole stays
            if (!(d1 + d2 > ztol)) continue;
            const double w = cv->rational ? cv->weights[m - 1] : 1.0;
            for (int c = 0; c < 3; ++c)
                cv->poles[3 * (m - 1) + c] = w * (d2 * A[c] + d1 * C[c]) / (d1 + d2);
        }
    }
}
