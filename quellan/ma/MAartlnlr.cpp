// Arcs of radius r and length s leaving a line tangentially at a point: the
// two circles whose centres lie at r on the perpendicular through the point,
// swept by +-s/r from the point.
#include <cmath>

#include "outside/hulvane/hv_ellipses.h"
#include "outside/hulvane/hv_lines.h"
#include "outside/hulvane/hv_vectors.h"
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_constructions.h"

using namespace bs;

// Fills four arcs in pairs, 0 and 1 about one centre, 2 and 3 about the other. Rejected arguments
// leave *count untouched; a later failure leaves it 0, though some arcs may already be written.
bs_short MAartlnlr(bs_long *rc, const double *point, const ma_line *line, const double *length,
                   const double *radius, const double *normal, bs_short *count, ma_arc *arcs) {
    if (!rc) return FALSE;
    if (!point || !ma_line_valid(line) || !length || !radius || !normal || !count || !arcs ||
        !ma_finite3(point) || !ma_finite3(normal) || !ma_finite(*length) || !(*radius > 0.0) ||
        !ma_finite(*radius)) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, "MAartlnlr", FALSE);
    }
    *count = 0;
    const double r = *radius;
    double q0[3], q1[3], u[3];
    // perp only points at q0 and q1, so the construction's end points land in these arrays.
    ma_line perp = {q0, q1};
    if (!MAlpfrln(rc, line, point, normal, &perp)) return ma_exit(rc, "MAartlnlr", FALSE);
    double v[3];
    MAsubvc(rc, q1, point, v);
    if (!MAunitvc(rc, v, u)) return ma_exit(rc, "MAartlnlr", FALSE);
    double c1[3], c2[3];
    for (int k = 0; k < 3; ++k) {
        c1[k] = point[k] + r * u[k];
        c2[k] = point[k] - r * u[k];
    }
    // Reversing the normal about the opposite centre makes equal sweep signs leave the point in
    // the same direction along the line.
    const double minus_n[3] = {-normal[0], -normal[1], -normal[2]};
    if (!MAcrrcsconstr(rc, radius, c1, normal, &arcs[0]) ||
        !MAcrrcsconstr(rc, radius, c1, normal, &arcs[1]) ||
        !MAcrrcsconstr(rc, radius, c2, minus_n, &arcs[2]) ||
        !MAcrrcsconstr(rc, radius, c2, minus_n, &arcs[3]))
        return ma_exit(rc, "MAartlnlr", FALSE);
    // Each pair shares one start angle because its two circles are built from identical inputs.
    double w1 = 0.0, w2 = 0.0;
    if (!MAptwcangel(rc, point, &arcs[0], &w1) || !MAptwcangel(rc, point, &arcs[2], &w2))
        return ma_exit(rc, "MAartlnlr", FALSE);
    // Length 3 on radius 2 gives 1.5 radians. Full turns are not reduced, and a negative length
    // swaps each pair's directions.
    const double q = *length / r;
    arcs[0].start = arcs[1].start = w1;
    arcs[2].start = arcs[3].start = w2;
    arcs[0].sweep = arcs[2].sweep = q;
    arcs[1].sweep = arcs[3].sweep = -q;
    *count = 4;
    *rc = MA_SUCCESS;
    return TRUE;
}
