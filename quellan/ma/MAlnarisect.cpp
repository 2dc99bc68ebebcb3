// Line and elliptic arc: degenerate lines and arcs are answered by
// projections, a flat arc by the line-segment crossing; otherwise the minima
// of the distance between the line and the arc's ellipse are accepted when
// they lie on the arc's sweep within tol.
#include "outside/hulvane/hv_ellipses.h"
#include "outside/hulvane/hv_feet.h"
#include "outside/hulvane/hv_lines.h"
#include "outside/hulvane/hv_vectors.h"
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_intersections.h"
#include "quellan/ma/ma_polylines.h"

using namespace bs;

namespace {
// The trace string is the routine's name cut to nine characters on purpose:
// that is the name these MA routines have always traced under.
constexpr char kTraceName[] = "MAlnarise";
} // namespace

namespace {

// Squared distance, to be held against tol squared and not against tol; the status of the call is
// dropped.
double squared(const double *p, const double *q) {
    bs_long local = MA_SUCCESS;
    double d2 = 0.0;
    MA2pt2dis(&local, p, q, &d2);
    return d2;
}

void copy3(const double *a, double *b) {
    b[0] = a[0];
    b[1] = a[1];
    b[2] = a[2];
}

// The whole ellipse that carries the arc: start and sweep are left out, so a caller must test the
// sweep separately.
ma_ellipse ellipse_of(const ma_arc *arc) {
    ma_ellipse e;
    e.a = arc->a;
    e.b = arc->b;
    copy3(arc->origin, e.origin);
    for (int i = 0; i < 16; ++i) e.frame[i] = arc->frame[i];
    return e;
}

// An exact full turn from 0 is accepted at once, which spares it an angle test at the seam. Other
// arcs have the point's angle measured in their own frame and compared with start and sweep.
bool on_sweep(const ma_arc *arc, const double *ellipse_point) {
    if (arc->start == 0.0 && arc->sweep == MA_TWO_PI) return true;
    const ma_ellipse e = ellipse_of(arc);
    double loc[3], angle = 0.0;
    ma_to_local(e.frame, e.origin, ellipse_point, loc);
    bs_long local = MA_SUCCESS;
    MAptangel(&local, loc, &e, &angle);
    return MAangonar(&local, &angle, &arc->start, &arc->sweep) != 0;
}

} // namespace

// The cases are tried from most to least degenerate, since each later branch relies on the earlier
// ones having removed zero lengths and axes. Whatever status a branch leaves, an empty result ends
// as MA_FAILURE.
bs_short MAlnarisect(bs_long *rc, const ma_line *line, const ma_arc *arc, const double *tol,
                     double *points, double *params, bs_short *count) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!ma_line_valid(line) || !ma_arc_valid(arc) || !tol || !(*tol >= 0.0) || !ma_finite(*tol) ||
        !points || !params || !count) {
        *rc = MA_OUT_OF_RANGE;
        if (count) *count = 0;
        return ma_exit(rc, kTraceName, FALSE);
    }
    *count = 0;
    bs_short result = TRUE;
    const double tol2 = (*tol) * (*tol);
    const double d2 = squared(line->p0, line->p1);
    const bool point_arc = arc->a == 0.0 && arc->b == 0.0;
    if (d2 == 0.0 && point_arc) {
        if (squared(line->p0, arc->origin) <= tol2) {
            copy3(line->p0, points);
            params[0] = 0.0;
            *count = 1;
            *rc = MA_LIMITED;
        }
    } else if (d2 == 0.0) {
        bs_short n = 0;
        double feet[12];
        MAptarproj(rc, line->p0, arc, &n, feet);
        // The first foot decides, and the line's own point is reported with parameter 0, not the
        // foot.
        if (n != 0 && squared(line->p0, feet) <= tol2) {
            copy3(line->p0, points);
            params[0] = 0.0;
            *count = 1;
            *rc = MA_LIMITED;
        }
    } else if (point_arc) {
        MAptlnproj(rc, arc->origin, line, points, params);
        // The foot is already in points by now, so on a miss the caller must go by count, which
        // stays 0.
        if (squared(arc->origin, points) <= tol2) {
            *count = 1;
            *rc = MA_LIMITED;
        }
    } else if (arc->a == 0.0 || arc->b == 0.0) {
        double s0[3], s1[3], segment_param = 0.0;
        ma_line segment = {s0, s1};
        bs_long local = MA_SUCCESS;
        MAdegenar(&local, arc, &segment);
        result = MAlnlsisect(rc, line, &segment, tol, points, params, &segment_param);
        if (result) {
            // When the flat arc lies along the line there is no single crossing; the ends of its
            // segment, projected on the line, are returned as two points.
            if (*rc == MA_COINCIDENT) {
                MAptlnproj(&local, s0, line, points, params);
                MAptlnproj(&local, s1, line, points + 3, params + 1);
                *count = 2;
            } else {
                *count = 1;
                *rc = MA_LIMITED;
            }
        }
    } else {
        double lp[6], wl[6], lt[2], ep[6], we[6];
        bs_short n = 0;
        bs_long work = 0;
        result = MAlnelextrema(rc, line, arc, lp, wl, lt, ep, we, &n, &work);
        // An iteration that stopped early still leaves usable candidates, which must pass the same
        // tests as the others.
        if (!result && *rc == MA_NOT_REACHED) {
            *rc = MA_LIMITED;
            result = TRUE;
        }
        if (result) {
            for (int i = 0; i < n; ++i) {
                // Hits are packed to the front, so i and *count can differ. The point stored is
                // the one on the line, which keeps it in step with its parameter lt[i].
                if (!on_sweep(arc, ep + 3 * i) || squared(lp + 3 * i, ep + 3 * i) > tol2) continue;
                copy3(lp + 3 * i, points + 3 * *count);
                params[*count] = lt[i];
                ++*count;
            }
        }
    }
    if (*count < 1) {
        *rc = MA_FAILURE;
        result = FALSE;
    } else {
        result = TRUE;
    }
    return ma_exit(rc, kTraceName, result);
}
