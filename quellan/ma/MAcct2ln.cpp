// Centres of the circles of radius r tangent to two coplanar lines: the
// intersections of the lines' offsets by r in their plane; for parallel
// lines 2 r apart the single centre half way between them.
#include <cmath>

#include "outside/hulvane/hv_lines.h"
#include "outside/hulvane/hv_matrices.h"
#include "outside/hulvane/hv_vectors.h"
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_constructions.h"

using namespace bs;

// Sorts the two lines into crossing, parallel or neither by the status of MA2lnisect, then needs
// their common plane before any offset can be taken. Crossing lines are each offset to both sides
// by MAlnoffset and the four pairs of offsets are intersected, so centres needs room for twelve
// doubles. Parallel lines take the short path and leave with MA_ONE_CENTRE, while crossing lines
// report MA_SUCCESS whatever the count.
bs_short MAcct2ln(bs_long *rc, const ma_line *line1, const ma_line *line2, const double *radius,
                  const double *tol, bs_short *count, double *centres) {
    if (!rc) return FALSE;
    if (!ma_line_valid(line1) || !ma_line_valid(line2) || !radius || !tol || !count || !centres ||
        !(*radius >= 0.0) || !ma_finite(*radius) || !(*tol >= 0.0)) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, "MAcct2ln", FALSE);
    }
    const double dist_tol = BSparameters[BSTOLPAR_dist_tol];
    const double r = *radius;
    double pt[3], t1 = 0.0, t2 = 0.0;
    MA2lnisect(rc, line1, line2, tol, pt, &t1, &t2);
    const bool meet = (*rc == MA_SUCCESS);
    const bool parallel = (*rc == MA_NO_SOLUTION); // parallel and apart
    double rot[16];
    // The first point of line2 may lie on line1, for instance at the crossing itself, and then
    // spans no plane with it, so the second point is tried before giving up.
    if (!MA3protmx(rc, line1->p0, line1->p1, line2->p0, rot) &&
        !MA3protmx(rc, line1->p0, line1->p1, line2->p1, rot)) {
        *rc = MA_FAILURE;
        return ma_exit(rc, "MAcct2ln", FALSE);
    }
    const double normal[3] = {rot[8], rot[9], rot[10]};
    *count = 0;
    if (!meet) {
        double foot[3], t = 0.0, d2 = 0.0;
        *rc = MA_FAILURE;
        // Skew lines that miss each other have no common plane: no centre.
        if (parallel) {
            bs_long local = MA_SUCCESS;
            if (MAptlnproj(&local, line1->p0, line2, foot, &t) &&
                MA2pt2dis(&local, line1->p0, foot, &d2)) {
                // The gap must equal the diameter within dist_tol: with r = 3 and d = 6 the centre
                // is p0 + 3/6 of the way to the foot. The test d > 0 keeps the division below
                // valid when r is 0.
                const double d = MAsqrt(&local, &d2);
                if (std::fabs(d - 2.0 * r) <= dist_tol && d > 0.0) {
                    for (int k = 0; k < 3; ++k)
                        centres[k] = line1->p0[k] + r * (foot[k] - line1->p0[k]) / d;
                    *count = 1;
                    *rc = MA_ONE_CENTRE;
                    return TRUE;
                }
            }
        }
        return ma_exit(rc, "MAcct2ln", FALSE);
    }
    double a[4][3], b[4][3];
    ma_line l1a = {a[0], a[1]}, l1b = {a[2], a[3]}, l2a = {b[0], b[1]}, l2b = {b[2], b[3]};
    bs_long local = MA_SUCCESS;
    if (!MAlnoffset(&local, line1, radius, normal, &l1a, &l1b) ||
        !MAlnoffset(&local, line2, radius, normal, &l2a, &l2b)) {
        *rc = MA_FAILURE;
        return ma_exit(rc, "MAcct2ln", FALSE);
    }
    const ma_line *pairs[4][2] = {{&l1a, &l2a}, {&l1a, &l2b}, {&l1b, &l2a}, {&l1b, &l2b}};
    for (const auto &pair : pairs) {
        local = MA_SUCCESS;
        // The slot moves on only after a success, so a pair that fails has its output overwritten
        // by the next. For the x and y axes with r = 2 the four pairs give (±2, ±2); equal centres
        // are not merged.
        MA2lnisect(&local, pair[0], pair[1], tol, centres + 3 * *count, &t1, &t2);
        if (local == MA_SUCCESS) ++*count;
    }
    *rc = (*count >= 1) ? MA_SUCCESS : MA_FAILURE;
    return ma_exit(rc, "MAcct2ln", *count >= 1 ? TRUE : FALSE);
}
