// Support points beyond the ends of a cubic-spline point list: in the plane
// of the first three distinct points of an end (local x towards the second
// point), the quadratic y(x) through them is extrapolated by one and two
// spacings; points that fold back are extended along the first chord.
#include <cmath>

#include "outside/hulvane/hv_matrices.h"
#include "outside/hulvane/hv_vectors.h"
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_cubic.h"

using namespace bs;

namespace {
// The trace string is the routine's name cut to nine characters on purpose:
// that is the name these MA routines have always traced under.
constexpr char kTraceName[] = "MAcsendpt";
} // namespace

namespace {

constexpr double kSameSq = 1e-15;

// Walks the list inwards from one end.
struct Walk {
    const double *pts;
    bs_long next, step, count;
    const double *take() {
        if (next < 0 || next >= count) return nullptr;
        const double *p = pts + 3 * next;
        next += step;
        return p;
    }
};

double d2(const double *p, const double *q) {
    bs_long local = MA_SUCCESS;
    double v = 0.0;
    MA2pt2dis(&local, p, q, &v);
    return v;
}

bool monotone(double a, double b, double c, double tol) {
    return std::fabs(a - b) > tol && std::fabs(b - c) > tol &&
           ((a < b && b < c) || (a > b && b > c));
}

// The two support points of one end: near and far, in world coordinates.
bool side(const ma_polyline *list, bool at_start, double dist_tol, double *near_pt,
          double *far_pt) {
    const bs_long n = list->count;
    Walk w = at_start ? Walk{list->points, 0, 1, n} : Walk{list->points, n - 1, -1, n};
    const double *p0 = w.take(), *p1 = w.take(), *p2 = w.take();
    if (!p0 || !p1 || !p2) return false;
    while (d2(p0, p1) <= kSameSq) {
        p1 = p2;
        if (!(p2 = w.take())) return false;
    }
    while (d2(p1, p2) <= kSameSq)
        if (!(p2 = w.take())) return false;
    const double *p3 = p2;
    double rot[16];
    bs_long local = MA_SUCCESS;
    while (!MA3protmx(&local, p0, p1, p2, rot) && local == MA_COLLINEAR) {
        const double *cand = w.take();
        if (!cand) { // all collinear: the frame of the line
            double v[3];
            MAsubvc(&local, p2, p0, v);
            MAxrotmx(&local, v, rot);
            break;
        }
        p2 = cand;
    }
    const bs_short four = 4;
    MAtrnmx(&local, &four, rot, rot);
    double to_local[16], to_world[16];
    MAwclsmx(&local, p0, rot, to_local);
    MAlswcmx(&local, p0, rot, to_world);
    double loc[9];
    const bs_long one = 1, two = 2;
    MAptsxform(&local, &one, to_local, p0, loc);
    MAptsxform(&local, &one, to_local, p1, loc + 3);
    MAptsxform(&local, &one, to_local, p3, loc + 6);
    const double x0 = loc[0], y0 = loc[1], x1 = loc[3], y1 = loc[4], x2 = loc[6], y2 = loc[7];
    double X1, Y1, X2, Y2;
    if (monotone(x0, x1, x2, dist_tol)) {
        X1 = x1 - x2;
        X2 = 2.0 * x1 - 2.0 * x2;
        Y1 = (x1 - 2.0 * x2) * y1 / x1 + y2;
        Y2 = 2.0 * (X2 - x2) * y1 / x1 + 2.0 * (2.0 * x2 - x1) * y2 / x2;
    } else if (monotone(y0, y1, y2, dist_tol)) {
        Y1 = y1 - y2;
        Y2 = 2.0 * y1 - 2.0 * y2;
        X1 = (y1 - 2.0 * y2) * x1 / y1 + x2;
        X2 = 2.0 * (Y2 - y2) * x1 / y1 + 2.0 * (2.0 * y2 - y1) * x2 / y2;
    } else {
        X1 = -x1;
        Y1 = -y1;
        X2 = -2.0 * x1;
        Y2 = -2.0 * y1;
    }
    double out[6] = {X1, Y1, 0.0, X2, Y2, 0.0};
    MAptsxform(&local, &two, to_world, out, out);
    for (int k = 0; k < 3; ++k) {
        near_pt[k] = out[k];
        far_pt[k] = out[3 + k];
    }
    return true;
}

} // namespace

bs_short MAcsendpts(bs_long *rc, const ma_polyline *points, const bs_short *which,
                    double *support_points) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!points || !which || !support_points || *which < 0 || *which > 2 ||
        (points->count > 0 && !points->points)) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, kTraceName, FALSE);
    }
    for (bs_long i = 0; i < 3 * points->count; ++i)
        if (!ma_finite(points->points[i])) {
            *rc = MA_OUT_OF_RANGE;
            return ma_exit(rc, kTraceName, FALSE);
        }
    const double dist_tol = BSparameters[BSTOLPAR_dist_tol];
    double *s = support_points;
    if (*which == 0 || *which == 2) {
        if (!side(points, true, dist_tol, s + 3, s)) { // outer first
            *rc = MA_NO_SOLUTION;
            return ma_exit(rc, kTraceName, FALSE);
        }
    }
    if (*which == 1 || *which == 2) {
        double *e = (*which == 1) ? s : s + 6;
        if (!side(points, false, dist_tol, e, e + 3)) { // inner first
            *rc = MA_NO_SOLUTION;
            return ma_exit(rc, kTraceName, FALSE);
        }
    }
    return TRUE;
}
