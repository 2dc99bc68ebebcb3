// Closest points of a segment and an elliptic arc: the closest-point pairs
// of the segment's line and the arc, a pair beyond an end of the segment
// being replaced by that end and its nearest foot on the arc.
#include "outside/hulvane/hv_feet.h"
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_intersections.h"

using namespace bs;

bs_short MAlsarproj(bs_long *rc, const ma_line *segment, const ma_arc *arc, double *segment_points,
                    double *arc_points, double *params, bs_short *count) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!ma_line_valid(segment) || !ma_arc_valid(arc) || !segment_points || !arc_points ||
        !params || !count) {
        *rc = MA_OUT_OF_RANGE;
        if (count) *count = 0;
        return ma_exit(rc, "MAlsarproj", FALSE);
    }
    *count = 0;
    bs_short n = 0;
    bool dropped[2] = {false, false};
    if (MAlnarproj(rc, segment, arc, segment_points, arc_points, params, &n)) {
        *count = n;
        bool before_seen = false, beyond_seen = false;
        for (int i = 0; i < n; ++i) {
            const double t = params[i];
            if (t >= 0.0 && t <= 1.0) continue;
            bool &seen = t > 1.0 ? beyond_seen : before_seen;
            const double *end = t > 1.0 ? segment->p1 : segment->p0;
            bs_long local = MA_SUCCESS;
            bs_short nf = 0;
            double feet[12];
            if (!seen && MAptarproj(&local, end, arc, &nf, feet) && nf != 0) {
                for (int k = 0; k < 3; ++k) {
                    segment_points[3 * i + k] = end[k];
                    arc_points[3 * i + k] = feet[k];
                }
                params[i] = t > 1.0 ? 1.0 : 0.0;
            } else {
                dropped[i] = true;
                --*count;
            }
            seen = true;
        }
    }
    if (*count == 0) {
        *rc = MA_FAILURE;
    } else if (dropped[0] && n == 2 && !dropped[1]) {
        for (int k = 0; k < 3; ++k) {
            segment_points[k] = segment_points[3 + k];
            arc_points[k] = arc_points[3 + k];
        }
        params[0] = params[1];
    }
    return ma_exit(rc, "MAlsarproj", ma_ok(*rc) ? TRUE : FALSE);
}
