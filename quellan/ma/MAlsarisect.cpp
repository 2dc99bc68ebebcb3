// Segment and elliptic arc: the crossings of the segment's line with the arc
// that lie on the segment; a crossing beyond an end is replaced by that end
// when the end itself lies on the arc within tol.
#include "outside/hulvane/hv_feet.h"
#include "outside/hulvane/hv_vectors.h"
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_intersections.h"

using namespace bs;

namespace {
// The trace string is the routine's name cut to nine characters on purpose:
// that is the name these MA routines have always traced under.
constexpr char kTraceName[] = "MAlsarise";
} // namespace

namespace {

double squared(const double *p, const double *q) {
    bs_long local = MA_SUCCESS;
    double d2 = 0.0;
    MA2pt2dis(&local, p, q, &d2);
    return d2;
}

// The end lies on the arc: its nearest foot is within tol.
bool end_on_arc(const double *end, const ma_arc *arc, double tol2) {
    bs_long local = MA_SUCCESS;
    bs_short n = 0;
    double feet[12];
    return MAptarproj(&local, end, arc, &n, feet) && n != 0 && squared(end, feet) <= tol2;
}

} // namespace

bs_short MAlsarisect(bs_long *rc, const ma_line *segment, const ma_arc *arc, const double *tol,
                     double *points, double *params, bs_short *count) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!ma_line_valid(segment) || !ma_arc_valid(arc) || !tol || !(*tol >= 0.0) ||
        !ma_finite(*tol) || !points || !params || !count) {
        *rc = MA_OUT_OF_RANGE;
        if (count) *count = 0;
        return ma_exit(rc, kTraceName, FALSE);
    }
    *count = 0;
    const double tol2 = (*tol) * (*tol);
    double lp[6], lt[2];
    bs_short n = 0;
    if (MAlnarisect(rc, segment, arc, tol, lp, lt, &n)) {
        bool before_seen = false, beyond_seen = false;
        for (int i = 0; i < n; ++i) {
            const double t = lt[i];
            const double *x = lp + 3 * i;
            double end_t = t;
            if (t > 1.0 || t < 0.0) {
                bool &seen = t > 1.0 ? beyond_seen : before_seen;
                const double *end = t > 1.0 ? segment->p1 : segment->p0;
                if (seen || !end_on_arc(end, arc, tol2)) {
                    seen = true;
                    continue;
                }
                seen = true;
                x = end;
                end_t = t > 1.0 ? 1.0 : 0.0;
                // The end is already in the list as a crossing inside the
                // segment: it is not reported twice.
                bool listed = false;
                for (int j = 0; j < *count; ++j)
                    if (squared(points + 3 * j, end) <= tol2) listed = true;
                if (listed) continue;
            }
            for (int k = 0; k < 3; ++k) points[3 * *count + k] = x[k];
            params[*count] = end_t;
            ++*count;
        }
    }
    bs_short result = TRUE;
    if (*count < 1) {
        *rc = MA_FAILURE;
        result = FALSE;
    }
    return ma_exit(rc, kTraceName, result);
}
