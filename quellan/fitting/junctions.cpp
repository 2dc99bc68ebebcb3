// Junction knots of opposite patch boundaries: knot reduction and the leg
// ratios of the boundaries at each junction.
#include "quellan/fitting/junctions.hpp"

#include <cmath>
#include <cstring>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_knots.h"
#include "quellan/fitting/internal.hpp"

namespace bs {
namespace fit {

namespace {

// Split ratios (c, d) of pole m - 1 between poles m - 2 and m of a curve.
void ratios(const bspline_curve *c, bs_long m, double *cr, double *dr, bs_long *rc) {
    // Needs 2 <= m < num_poles, as poles m - 2 to m are read. Legs of length 1 and 3 give the
    // ratios 0.25 and 0.75.
    double A[3], B[3], C[3];
    cartesian_pole(c, m - 2, A);
    cartesian_pole(c, m - 1, B);
    cartesian_pole(c, m, C);
    const double a = BSdistptpt(rc, B, A), b = BSdistptpt(rc, B, C);
    // Coincident poles would otherwise divide zero by zero.
    if (a + b > 0.0) {
        *cr = a / (a + b);
        *dr = b / (a + b);
    } else {
        *cr = *dr = 0.5;
    }
}

} // namespace

bool boundary_pair_ok(const bspline_curve *a, const bspline_curve *b) {
    // The rational flags are compared as truth values, so two different nonzero flags still match.
    return curve_ok(a) && curve_ok(b) && a->order == b->order && a->num_poles == b->num_poles &&
           a->num_knots == b->num_knots && (a->rational != 0) == (b->rational != 0);
}

bs_long reduce_knots(const bspline_curve *c, bs_long count, const double *values, double tol,
                     double *out) {
    bs_long w = 0, cur = 0;
    for (bs_long i = 0; i < c->num_knots; ++i) {
        // The cursor moves on after one match, so further copies of that knot stay: 0 0 0 1 1 2 2
        // 2 with the value 1 becomes 0 0 0 1 2 2 2. A value that matches no knot holds the cursor,
        // and the values after it are then not dropped either.
        if (cur < count && std::fabs(c->knots[i] - values[cur]) <= tol) {
            ++cur; // dropped
            continue;
        }
        out[w++] = c->knots[i];
    }
    return w;
}

void junction_ratios(const bspline_curve *c0, const bspline_curve *c1, bs_long count,
                     const bs_long *idx, double *r, bs_long *rc) {
    double prev[4] = {0.5, 0.5, 0.5, 0.5};
    for (bs_long k = 0; k < count && *rc == RC_OK; ++k) {
        bs_short g0 = 0, g1 = 0;
        BStstcvdegn(c0, &g0, rc);
        BStstcvdegn(c1, &g1, rc);
        // Starting from the previous ratios is what carries them over when both curves are
        // collapsed, as neither call below then overwrites x.
        double x[4] = {prev[0], prev[1], prev[2], prev[3]};
        if (!g0) ratios(c0, idx[k], &x[0], &x[1], rc);
        if (!g1) ratios(c1, idx[k], &x[2], &x[3], rc);
        // Only one of these two copies can apply, and it must follow both ratio calls so that the
        // other curve's values are already in x.
        if (g0 && !g1) x[0] = x[2], x[1] = x[3];
        if (g1 && !g0) x[2] = x[0], x[3] = x[1];
        std::memcpy(&r[4 * k], x, sizeof x);
        std::memcpy(prev, x, sizeof x);
    }
}

} // namespace fit
} // namespace bs
