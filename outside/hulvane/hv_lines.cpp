// Point, line, segment and polyline projections and intersections by the
// normal equations of the closest points; offset lines along normal x
// direction.
#include "outside/hulvane/hv_lines.h"

#include <cmath>
#include <initializer_list>

#include "outside/hulvane/hv_internal.hpp"

using namespace hv;

namespace {

// Relative tolerance: rounding_floor scales it by the largest coordinate, MAlnlsproj by the size
// of its configuration, so both tests follow the units of the model.
constexpr double kCoincidentRel = 1e-12;

double clamp01(double t) { return t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t); }

// Parameter of the foot of q on the line a + t u (|u| > 0).
double foot_param(const double *q, const double *a, const double *u) {
    // Setting the derivative of |a + t u - q|^2 to zero gives t = (q - a).u / u.u, in units of u.
    // With a = (0,0,0), u = (4,0,0) and q = (1,3,0) this is 4 / 16 = 0.25. The division is
    // unguarded, so callers must rule out a zero u first.
    double w[3];
    sub(q, a, w);
    return bs::dot3(w, u) / bs::dot3(u, u);
}

// Rounding floor of a distance test: 1e-12 x the largest coordinate of the
// configuration, so that exactly meeting lines meet also for tol = 0.
double rounding_floor(const ma_line *a, const ma_line *b) {
    double big = 0.0;
    for (const double *p : {a->p0, a->p1, b->p0, b->p1})
        for (int k = 0; k < 3; ++k) big = std::fmax(big, std::fabs(p[k]));
    return kCoincidentRel * big;
}

// |u x v| = |u| |v| sin, so the lengths cancel and opposite directions count as parallel too. The
// negated comparison also makes a zero or NaN vector parallel, which keeps such input away from
// divisions by the determinant.
bool parallel(const double *u, const double *v) {
    double c[3];
    bs::cross3(u, v, c);
    return !(bs::norm3(c) > kParallelSin * bs::norm3(u) * bs::norm3(v));
}

// unit(normal x direction) of a line; false when it is not defined.
bool side_vector(const ma_line *line, const double *normal, double *side) {
    double u[3];
    sub(line->p1, line->p0, u);
    bs::cross3(normal, u, side);
    const double len = bs::norm3(side);
    // Normal may have any nonzero length because side is divided by its own. The negated tests
    // reject NaN as well as zero vectors. side has already been overwritten when this returns
    // false.
    if (!(bs::norm3(u) > 0.0) || !(len > kParallelSin * bs::norm3(u) * bs::norm3(normal)) ||
        !std::isfinite(len))
        return false;
    for (int k = 0; k < 3; ++k) side[k] /= len;
    return true;
}

} // namespace

bs_short MAptlnproj(bs_long *rc, const double *point, const ma_line *line, double *foot,
                    double *t) {
    *rc = MA_SUCCESS;
    double u[3];
    sub(line->p1, line->p0, u);
    if (!(bs::dot3(u, u) > 0.0)) {
        // The foot is still written for a zero-length line, so a caller that ignores the status
        // gets p0 and not stale data.
        copy3(line->p0, foot);
        *t = 0.0;
        *rc = MA_DEGENERATE;
        return FALSE;
    }
    const double s = foot_param(point, line->p0, u);
    axpy(line->p0, s, u, foot);
    *t = s;
    return TRUE;
}

bs_short MAptlsproj(bs_long *rc, const double *point, const ma_line *segment, double *foot,
                    double *t) {
    *rc = MA_SUCCESS;
    double u[3];
    sub(segment->p1, segment->p0, u);
    // The length test comes before foot_param to avoid dividing by zero. Clamping is exact because
    // distance grows steadily away from the foot: for (0,0,0)-(4,0,0) and the point (6,1,0), 1.5
    // becomes 1 and the foot is (4,0,0).
    const double s = bs::dot3(u, u) > 0.0 ? clamp01(foot_param(point, segment->p0, u)) : 0.0;
    axpy(segment->p0, s, u, foot);
    *t = s;
    return TRUE;
}

bs_short MAptattparm(bs_long *rc, const double *t, const ma_line *line, double *point) {
    *rc = MA_SUCCESS;
    double u[3];
    sub(line->p1, line->p0, u);
    // t is not limited to [0, 1]; values outside extrapolate beyond the two points.
    axpy(line->p0, *t, u, point);
    return TRUE;
}

bs_short MAlnlsproj(bs_long *rc, const ma_line *line, const ma_line *segment, double *pt_line,
                    double *pt_segment, double *t_line, double *t_segment) {
    *rc = MA_SUCCESS;
    double u[3], v[3], w[3];
    sub(line->p1, line->p0, u);
    sub(segment->p1, segment->p0, v);
    sub(segment->p0, line->p0, w);
    const double uu = bs::dot3(u, u), vv = bs::dot3(v, v), uv = bs::dot3(u, v);
    if (!(uu > 0.0)) {
        *rc = MA_DEGENERATE;
        // Unlike MAptlnproj, this leaves all four outputs unwritten for a zero-length line.
        return FALSE;
    }
    double t = 0.0;
    // A zero-length segment is treated as parallel: det would be 0 for it, and t = 0 already names
    // its only point.
    const bool par = !(vv > 0.0) || parallel(u, v);
    if (!par) {
        // Minimise |line(s) - seg(t)|^2: the distance to the line of seg(t)
        // is a convex quadratic in t, so clamping its minimum is exact.
        const double det = uu * vv - uv * uv;
        // With the x axis as line (u = (1,0,0)) and the segment (0,-1,0)-(0,3,0), w.v = -4 and det
        // = 16, so t = 4 / 16 = 0.25, the crossing at the origin.
        t = clamp01((uv * bs::dot3(w, u) - uu * bs::dot3(w, v)) / det);
    }
    double q[3];
    axpy(segment->p0, t, v, q);
    // The line point is taken from the already clamped segment point, so the pair stays a closest
    // pair when t was cut to 0 or 1.
    const double s = foot_param(q, line->p0, u);
    axpy(line->p0, s, u, pt_line);
    copy3(q, pt_segment);
    *t_line = s;
    *t_segment = t;
    if (par) {
        const double size = std::fmax(std::sqrt(uu), std::fmax(std::sqrt(vv), bs::norm3(w)));
        if (std::sqrt(dist2(pt_line, q)) <= kCoincidentRel * size) *rc = MA_COINCIDENT;
    }
    return TRUE;
}

bs_short MA2lsisect(bs_long *rc, const ma_line *s1, const ma_line *s2, const double *tol,
                    double *point, double *t1, double *t2) {
    *rc = MA_SUCCESS;
    double u[3], v[3], w[3];
    sub(s1->p1, s1->p0, u);
    sub(s2->p1, s2->p0, v);
    // w runs from the second start to the first, the reverse of MAlnlsproj, so the signs of d and
    // e below depend on it.
    sub(s1->p0, s2->p0, w);
    const double a = bs::dot3(u, u), b = bs::dot3(u, v), c = bs::dot3(v, v), d = bs::dot3(u, w),
                 e = bs::dot3(v, w);
    // Closest points of two segments (clamped normal equations).
    double s = 0.0, t = 0.0;
    if (!(a > 0.0) && !(c > 0.0)) {
        s = t = 0.0;
    } else if (!(a > 0.0)) {
        // The first segment is a point here, and e / c is its foot on the second; the next branch
        // does the same with the roles exchanged.
        t = clamp01(e / c);
    } else if (!(c > 0.0)) {
        s = clamp01(-d / a);
    } else {
        const double det = a * c - b * b;
        // det equals a c sin^2, hence the squared sine limit. Parallel segments start from s = 0
        // and let the clamping of t move s: for 0..4 and 2..6 on the x axis, t = -0.5 becomes 0
        // and s becomes 8 / 16 = 0.5, the point x = 2.
        s = (det > kParallelSin * kParallelSin * a * c) ? clamp01((b * e - c * d) / det) : 0.0;
        t = (b * s + e) / c;
        // Once t is pinned to an end of the second segment, the old s no longer belongs to it, so
        // s is recomputed as the clamped foot of that end: -d / a for p0, (b - d) / a for p1.
        if (t < 0.0) {
            t = 0.0;
            s = clamp01(-d / a);
        } else if (t > 1.0) {
            t = 1.0;
            s = clamp01((b - d) / a);
        }
    }
    double p[3], q[3];
    axpy(s1->p0, s, u, p);
    axpy(s2->p0, t, v, q);
    copy3(p, point);
    *t1 = s;
    *t2 = t;
    // There is no rounding floor here, unlike MA2lnisect: *tol = 0 demands identical computed
    // points.
    if (dist2(p, q) <= (*tol) * (*tol)) return TRUE;
    *rc = MA_NOT_REACHED;
    return FALSE;
}

bs_short MA2lnisect(bs_long *rc, const ma_line *l1, const ma_line *l2, const double *tol,
                    double *point, double *t1, double *t2) {
    *rc = MA_SUCCESS;
    double u[3], v[3], w[3];
    sub(l1->p1, l1->p0, u);
    sub(l2->p1, l2->p0, v);
    sub(l1->p0, l2->p0, w);
    const double a = bs::dot3(u, u), b = bs::dot3(u, v), c = bs::dot3(v, v), d = bs::dot3(u, w),
                 e = bs::dot3(v, w);
    if (!(a > 0.0) || !(c > 0.0)) {
        *rc = MA_DEGENERATE;
        return FALSE;
    }
    const double reach = std::fmax(*tol, rounding_floor(l1, l2));
    const double lim = reach * reach;
    // Parallel lines must be handled before det is used as a divisor, since it tends to 0 for
    // them. The lines are compared through the foot of l1's p0 on l2.
    if (parallel(u, v)) {
        const double s2 = e / c;
        double q[3];
        axpy(l2->p0, s2, v, q);
        if (dist2(l1->p0, q) <= lim) {
            copy3(l1->p0, point);
            *t1 = 0.0;
            *t2 = s2;
            *rc = MA_COINCIDENT;
            return TRUE;
        }
        *rc = MA_NO_SOLUTION;
        return FALSE;
    }
    const double det = a * c - b * b;
    // For (0,0,0)-(2,0,0) and (1,-1,0)-(1,1,0): a = c = 4, b = 0, d = -2, e = 2, det = 16, so s =
    // t = 0.5 and both points are (1,0,0).
    const double s = (b * e - c * d) / det;
    const double t = (a * e - b * d) / det;
    double p[3], q[3];
    axpy(l1->p0, s, u, p);
    axpy(l2->p0, t, v, q);
    *t1 = s;
    *t2 = t;
    // Written before the distance test, so skew lines also return their midpoint and parameters
    // along with MA_NOT_REACHED.
    for (int k = 0; k < 3; ++k) point[k] = 0.5 * (p[k] + q[k]);
    if (dist2(p, q) <= lim) return TRUE;
    *rc = MA_NOT_REACHED;
    return FALSE;
}

bs_short MAlnoffset(bs_long *rc, const ma_line *line, const double *distance, const double *normal,
                    ma_line *out1, ma_line *out2) {
    *rc = MA_SUCCESS;
    double side[3];
    if (!side_vector(line, normal, side)) {
        *rc = MA_DEGENERATE;
        return FALSE;
    }
    const double d = *distance;
    // All four points are computed before the first is stored, so the output records may share
    // storage with line. A negative distance just exchanges the two sides.
    double a0[3], a1[3], b0[3], b1[3];
    axpy(line->p0, d, side, a0);
    axpy(line->p1, d, side, a1);
    axpy(line->p0, -d, side, b0);
    axpy(line->p1, -d, side, b1);
    copy3(a0, out1->p0);
    copy3(a1, out1->p1);
    copy3(b0, out2->p0);
    copy3(b1, out2->p1);
    return TRUE;
}

bs_short MAlpfrln(bs_long *rc, const ma_line *line, const double *point, const double *normal,
                  ma_line *out) {
    *rc = MA_SUCCESS;
    double side[3];
    if (!side_vector(line, normal, side)) {
        *rc = MA_DEGENERATE;
        return FALSE;
    }
    double p[3], q[3];
    copy3(point, p);
    // side has length 1, so a parameter on the new line is a distance from point, counted towards
    // the side of MAlnoffset's out1.
    axpy(point, 1.0, side, q);
    copy3(p, out->p0);
    copy3(q, out->p1);
    return TRUE;
}

bs_short MAptpyproj(bs_long *rc, const double *point, const ma_polyline *polyline, double *foot,
                    double *fraction, bs_long *segment) {
    *rc = MA_SUCCESS;
    if (polyline->count < 2 || !polyline->points) {
        *rc = MA_COLLINEAR;
        return FALSE;
    }
    double best = 0.0, best_foot[3] = {0.0, 0.0, 0.0}, best_t = 0.0;
    bs_long best_k = 1;
    for (bs_long k = 1; k < polyline->count; ++k) {
        // Points are packed three doubles each; segment k joins points k - 1 and k counted from 0,
        // so k is directly the number reported.
        const ma_line seg = {polyline->points + 3 * (k - 1), polyline->points + 3 * k};
        double f[3], t = 0.0;
        bs_long local = MA_SUCCESS;
        MAptlsproj(&local, point, &seg, f, &t);
        const double d2 = dist2(point, f);
        // The first segment is accepted unconditionally, as best holds no distance yet. The strict
        // comparison keeps the earlier segment on ties, so a shared corner is reported as fraction
        // 1 of the segment ending there.
        if (k == 1 || d2 < best) {
            best = d2;
            copy3(f, best_foot);
            best_t = t;
            best_k = k;
        }
    }
    copy3(best_foot, foot);
    *fraction = best_t;
    *segment = best_k;
    return TRUE;
}

bs_short MAlnplisect(bs_long *rc, const ma_line *line, const ma_plane *plane, const double *tol,
                     double *point, double *t) {
    *rc = MA_SUCCESS;
    double u[3], w[3];
    sub(line->p1, line->p0, u);
    sub(line->p0, plane->point, w);
    const double *nrm = plane->normal;
    const double nn = bs::norm3(nrm), lu = bs::norm3(u);
    if (!(nn > 0.0) || !(lu > 0.0)) {
        *rc = MA_DEGENERATE;
        return FALSE;
    }
    const double un = bs::dot3(u, nrm), dist0 = bs::dot3(w, nrm) / nn; // signed distance of p0
    // |un| is |u| |normal| times the sine of the angle to the plane, so neither length affects the
    // test. dist0 was divided by nn to be a true length comparable with *tol.
    if (!(std::fabs(un) > kParallelSin * lu * nn)) {
        if (std::fabs(dist0) <= *tol) {
            copy3(line->p0, point);
            *t = 0.0;
            *rc = MA_COINCIDENT;
            return TRUE;
        }
        *rc = MA_NO_SOLUTION;
        return FALSE;
    }
    // Solves (w + s u).normal = 0. From z = 2 to z = 1 against the plane z = 0 with normal
    // (0,0,5), s = -10 / -5 = 2; the normal's length cancels.
    const double s = -bs::dot3(w, nrm) / un;
    axpy(line->p0, s, u, point);
    *t = s;
    return TRUE;
}

bs_short MAptln2dis(bs_long *rc, const double *point, const ma_line *line, double *d2) {
    *rc = MA_SUCCESS;
    double u[3], f[3];
    sub(line->p1, line->p0, u);
    // Guards the division in foot_param; the fallback to p0 keeps MA_SUCCESS, unlike MAptlnproj.
    if (!(bs::dot3(u, u) > 0.0)) {
        *d2 = dist2(point, line->p0);
        return TRUE;
    }
    axpy(line->p0, foot_param(point, line->p0, u), u, f);
    *d2 = dist2(point, f);
    return TRUE;
}
