// Lines, planes and projections: closest points of two lines from the 2 x 2
// normal equations, feet by orthogonal projection, and point-set
// classification by the farthest point from the first, then the farthest
// point from that line, then the largest distance from that plane.
#include "common/bs_math.hpp"
#include "common/bs_records.hpp"
#include "outside/varsell/vs_lines.h"

#include <cmath>

#include "outside/varsell/vs_core.h"

namespace {

// Computes closest points, feet, intersections and point-set classes for lines and planes in 3-D.
// BSdistll and BSxln both turn two-point lines into directions and let BSlldist solve for the
// closest pair, then apply their own rules to parallel or distant lines. The collinearity and
// planarity entry points feed one classifier and differ in how they check input and report the
// result. No state is kept between calls; the tolerances are read from BSparameters each time.
inline void sub3(const double *a, const double *b, double *out) {
    for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
}

bool finite_points(bs_long n, const double *p) {
    for (bs_long i = 0; i < 3 * n; ++i)
        if (!std::isfinite(p[i])) return false;
    return true;
}

// Point i of the set, divided by its weight when rational.
inline void point_at(const double *pts, const double *w, bs_long i, double *out) {
    // A weight of zero would divide by zero here, so callers run valid_set first or pass null
    // weights.
    const double s = w ? 1.0 / w[i] : 1.0;
    for (int k = 0; k < 3; ++k) out[k] = pts[3 * i + k] * s;
}

// Any unit vector perpendicular to the unit vector d.
void perpendicular(const double *d, double *out) {
    const double ax = std::fabs(d[0]), ay = std::fabs(d[1]), az = std::fabs(d[2]);
    double e[3] = {0, 0, 0};
    // The smallest component of a unit vector is at most about 0.577, so crossing with that axis
    // gives a length of at least about 0.816 and the division below never meets a tiny l.
    if (ax <= ay && ax <= az)
        e[0] = 1;
    else if (ay <= az)
        e[1] = 1;
    else
        e[2] = 1;
    bs::cross3(d, e, out);
    const double l = bs::norm3(out);
    for (int k = 0; k < 3; ++k) out[k] /= l;
}

// Classification shared by BSptlnplan, BStst_plan and the collinearity tests.
bs_long classify(bs_long n, const double *pts, const double *w, double *normal) {
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    double p0[3], q[3], v[3];
    point_at(pts, w, 0, p0);
    bs_long far = 0;
    double dmax = 0;
    for (bs_long i = 1; i < n; ++i) {
        point_at(pts, w, i, q);
        sub3(q, p0, v);
        const double d = bs::norm3(v);
        if (d > dmax) dmax = d, far = i;
    }
    // Every point lies within tol of the first one, so no direction can be trusted and a fixed
    // normal is returned.
    if (!(dmax > tol)) {
        normal[0] = 0, normal[1] = 0, normal[2] = 1;
        return PTS_COINCIDENT;
    }
    double dir[3];
    point_at(pts, w, far, q);
    sub3(q, p0, dir);
    // dmax is the length of this very vector, because far was recorded together with it, so dir
    // becomes a unit vector.
    for (int k = 0; k < 3; ++k) dir[k] /= dmax;
    double hmax = 0, nbest[3] = {0, 0, 0};
    for (bs_long i = 1; i < n; ++i) {
        point_at(pts, w, i, q);
        sub3(q, p0, v);
        double c[3];
        // With dir of unit length, |dir x v| is the distance of the point from the line through
        // p0.
        bs::cross3(dir, v, c);
        const double h = bs::norm3(c);
        // The cross product is kept along with its length, so the plane normal needs only a
        // division by hmax. For (0,0,0), (4,0,0), (1,3,0) the farthest point is the second, dir =
        // (1,0,0), and the third gives c = (0,0,3), h = 3 and normal (0,0,1).
        if (h > hmax) hmax = h, nbest[0] = c[0], nbest[1] = c[1], nbest[2] = c[2];
    }
    if (!(hmax > tol)) {
        perpendicular(dir, normal);
        return PTS_COLLINEAR;
    }
    for (int k = 0; k < 3; ++k) normal[k] = nbest[k] / hmax;
    for (bs_long i = 1; i < n; ++i) {
        point_at(pts, w, i, q);
        sub3(q, p0, v);
        // The normal has been written by now, so it is also available for a nonplanar set. Adding
        // (1,1,2) to the three points above leaves the normal as it is and gives an offset of 2,
        // which is nonplanar for any tol below 2.
        if (std::fabs(bs::dot3(v, normal)) > tol) return PTS_NONPLANAR;
    }
    return PTS_PLANAR;
}

bool valid_set(bs_long n, const double *pts, const double *w) {
    // The count and pointer are tested before finite_points reads the array. Negative weights
    // pass; only zero and non-finite ones are refused.
    if (n < 1 || !pts || !finite_points(n, pts)) return false;
    if (w)
        for (bs_long i = 0; i < n; ++i)
            if (!std::isfinite(w[i]) || w[i] == 0.0) return false;
    return true;
}

} // namespace

extern "C" {

bs_short BSlngen(bs_long *rc, const double *p0, const double *p1, bspline_curve *line,
                 bs_long *kind) {
    if (!p0 || !p1 || !line || !line->poles || !line->knots) {
        *rc = RC_INVALID;
        return FALSE;
    }
    line->order = 2;
    line->num_poles = 2;
    for (int k = 0; k < 3; ++k) line->poles[k] = p0[k], line->poles[3 + k] = p1[k];
    line->num_knots = 4;
    line->knots[0] = line->knots[1] = 0.0;
    line->knots[2] = line->knots[3] = 1.0;
    line->rational = 0;
    // Any array the record pointed to before is not freed here, so the caller must keep its own
    // pointer to it.
    line->weights = nullptr;
    bs::set_curve_flags(line, 0, 0, 0);
    line->boundaries = nullptr;
    double v[3];
    sub3(p1, p0, v);
    const bool point = !(bs::norm3(v) > BSparameters[BSTOLPAR_dist_tol]);
    if (kind) *kind = point ? CURVE_POINT : CURVE_LINE;
    return TRUE;
}

bs_short BSlldist(bs_long *rc, const double *pa, const double *pb, const double *da,
                  const double *db, bs_short *parallel, double *dist, double *ca, double *cb) {
    const double laa = bs::dot3(da, da), lbb = bs::dot3(db, db);
    // Only a direction of exactly zero squared length, or a NaN, is refused here; BSdistll and
    // BSxln apply the stricter dist_tol test before calling.
    if (!(laa > 0) || !(lbb > 0)) {
        *rc = RC_ZERO_LENGTH;
        return FALSE;
    }
    double w[3];
    sub3(pa, pb, w);
    const double ab = bs::dot3(da, db), aw = bs::dot3(da, w), bw = bs::dot3(db, w);
    const double den = laa * lbb - ab * ab;
    double s, t;
    // den equals laa * lbb * sin^2 of the angle between the lines. Dividing the lengths out makes
    // the parallel test independent of how long da and db are.
    const double sin_sq = den / (laa * lbb);
    bs_short par = 0;
    // den is zero or nearly so for parallel lines and the general formulas would blow up. Fixing s
    // = 0 keeps pa as the first point, and t then gives its foot on the second line.
    if (sin_sq <= BSparameters[BSTOLPAR_zero_tol]) {
        par = 1;
        s = 0;
        t = bw / lbb;
    } else {
        // Both parameters come from requiring the connecting vector to be perpendicular to da and
        // db. With pa = (0,0,0), da = (2,0,0), pb = (3,4,1), db = (0,1,0): aw = -6, bw = -4, den =
        // 4, so s = 1.5 and t = -4, giving (3,0,0) and (3,0,1) at distance 1.
        s = (ab * bw - lbb * aw) / den;
        t = (laa * bw - ab * aw) / den;
    }
    double x[3], y[3];
    for (int k = 0; k < 3; ++k) x[k] = pa[k] + s * da[k], y[k] = pb[k] + t * db[k];
    double d[3];
    sub3(x, y, d);
    if (parallel) *parallel = par;
    if (dist) *dist = bs::norm3(d);
    for (int k = 0; k < 3; ++k) {
        if (ca) ca[k] = x[k];
        if (cb) cb[k] = y[k];
    }
    return TRUE;
}

bs_short BSdistll(bs_long *rc, const double *line1, const double *line2, double *t1, double *t2,
                  double *nearest, double *dist) {
    if (!line1 || !line2 || !nearest) {
        *rc = RC_INVALID;
        return FALSE;
    }
    double da[3], db[3], x[3], y[3], d = 0;
    sub3(line1 + 3, line1, da);
    sub3(line2 + 3, line2, db);
    if (!(bs::norm3(da) > BSparameters[BSTOLPAR_dist_tol]) ||
        !(bs::norm3(db) > BSparameters[BSTOLPAR_dist_tol])) {
        *rc = RC_ZERO_LENGTH;
        return FALSE;
    }
    bs_long local = RC_OK;
    bs_short par = 0;
    BSlldist(&local, line1, line2, da, db, &par, &d, x, y);
    // BSlldist counts parallel lines as a success with a flag, so the flag has to be turned into a
    // failure here. The outputs are still untouched at this point.
    if (local != RC_OK || par) {
        *rc = local != RC_OK ? local : RC_NO_SOLUTION;
        return FALSE;
    }
    double wa[3], wb[3];
    sub3(x, line1, wa);
    sub3(y, line2, wb);
    // The parameter is recovered by projecting the closest point back onto its line. On the line
    // from (0,0,0) to (2,0,0), the point (3,0,0) gives 6 / 4 = 1.5, beyond the second point.
    if (t1) *t1 = bs::dot3(wa, da) / bs::dot3(da, da);
    if (t2) *t2 = bs::dot3(wb, db) / bs::dot3(db, db);
    if (dist) *dist = d;
    for (int k = 0; k < 3; ++k) nearest[k] = x[k], nearest[3 + k] = y[k];
    return TRUE;
}

bs_short BSxln(bs_long *rc, const double *a0, const double *a1, const double *b0, const double *b1,
               double *out) {
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    double da[3], db[3];
    sub3(a1, a0, da);
    sub3(b1, b0, db);
    if (!(bs::norm3(da) > tol) || !(bs::norm3(db) > tol)) {
        *rc = RC_ZERO_LENGTH;
        return FALSE;
    }
    bs_long local = RC_OK;
    bs_short par = 0;
    double dist = 0, x[3], y[3];
    BSlldist(&local, a0, b0, da, db, &par, &dist, x, y);
    if (local != RC_OK) {
        *rc = local;
        return FALSE;
    }
    // Two identical lines are parallel as well, so they report no solution although they share
    // every point.
    if (par || dist > tol) {
        *rc = RC_NO_SOLUTION;
        return FALSE;
    }
    // The closest points may be up to tol apart, so the midpoint lies within half of tol of either
    // line.
    for (int k = 0; k < 3; ++k) out[k] = 0.5 * (x[k] + y[k]);
    return TRUE;
}

bs_short BSproj0(bs_long *rc, const double *pt, const double *line, double *foot) {
    double d[3], v[3];
    sub3(line + 3, line, d);
    const double dd = bs::dot3(d, d);
    if (!(dd > 0)) {
        *rc = RC_ZERO_LENGTH;
        return FALSE;
    }
    sub3(pt, line, v);
    // t is not clamped, so the foot may lie outside the two given points. For the line (1,0,0) to
    // (3,0,0) and pt (6,5,0), t = 10 / 4 = 2.5 and the foot is (6,0,0).
    const double t = bs::dot3(v, d) / dd;
    for (int k = 0; k < 3; ++k) foot[k] = line[k] + t * d[k];
    return TRUE;
}

bs_short BSproj1(bs_long *rc, const double *pt, const double *normal, const double *plane_pt,
                 double *foot) {
    const double nn = bs::dot3(normal, normal);
    if (!(nn > 0)) {
        *rc = RC_ZERO_LENGTH;
        return FALSE;
    }
    double v[3];
    sub3(pt, plane_pt, v);
    // Dividing by the squared length cancels the scale of the normal. With normal (0,0,2),
    // plane_pt at the origin and pt (1,1,6), t = 12 / 4 = 3 and the foot is (1,1,0).
    const double t = bs::dot3(v, normal) / nn;
    for (int k = 0; k < 3; ++k) foot[k] = pt[k] - t * normal[k];
    return TRUE;
}

void BSptlnplan(bs_long n, bs_short rational, const double *points, const double *weights,
                bs_long *code, double *normal, bs_long *rc) {
    // Weights passed with rational = 0 are ignored and not checked.
    const double *w = rational ? weights : nullptr;
    if (!code || !normal || (rational && !weights) || !valid_set(n, points, w)) {
        *rc = RC_INVALID;
        return;
    }
    *code = classify(n, points, w, normal);
}

bs_short BStst_plan(bs_long n, const double *poles, const double *weights, bs_short *planar,
                    double *normal, bs_long *rc) {
    double scratch[3];
    // classify writes a normal in every outcome, so it needs somewhere to put it even when the
    // caller wants none.
    double *nrm = normal ? normal : scratch;
    if (!planar || !valid_set(n, poles, weights)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    *planar = classify(n, poles, weights, nrm) == PTS_NONPLANAR ? 0 : 1;
    return TRUE;
}

bs_short BScollin(bs_long *rc, const double *p0, const double *p1, const double *p2) {
    double pts[9], nrm[3];
    for (int k = 0; k < 3; ++k) pts[k] = p0[k], pts[3 + k] = p1[k], pts[6 + k] = p2[k];
    if (!finite_points(3, pts)) return FALSE;
    // This relies on the numeric order of the codes: coincident (1) and collinear (2) both count
    // as lying on one line.
    return classify(3, pts, nullptr, nrm) <= PTS_COLLINEAR ? TRUE : FALSE;
}

bs_short BScollinmny(bs_long *rc, const bs_long *n, const double *points) {
    double nrm[3];
    // Bad input also returns FALSE and leaves rc alone, so the caller cannot tell it from a set
    // that is not collinear. BScollinmn2 separates the two cases.
    if (!n || !valid_set(*n, points, nullptr)) return FALSE;
    return classify(*n, points, nullptr, nrm) <= PTS_COLLINEAR ? TRUE : FALSE;
}

bs_short BScollinmn2(bs_long n, const double *poles, const double *weights, bs_short *collinear,
                     bs_long *rc) {
    double nrm[3];
    if (!collinear || !valid_set(n, poles, weights)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    *collinear = classify(n, poles, weights, nrm) <= PTS_COLLINEAR ? 1 : 0;
    return TRUE;
}

bs_short BSbasisvect(bs_long *rc, const double *normal, double *unit_normal, double *axis1,
                     double *axis2) {
    if (!normal || !axis1 || !axis2 || !std::isfinite(normal[0]) || !std::isfinite(normal[1]) ||
        !std::isfinite(normal[2])) {
        *rc = RC_INVALID;
        return FALSE;
    }
    const double len =
        std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    if (!(len > BSparameters[BSTOLPAR_zero_tol])) {
        *rc = RC_ZERO_LENGTH;
        return FALSE;
    }
    const double n[3] = {normal[0] / len, normal[1] / len, normal[2] / len};
    // Start from the coordinate axis least aligned with the normal and take
    // its part perpendicular to it (Gram-Schmidt).
    int k = 0;
    // The strict comparison keeps the lowest index on ties, so the choice is repeatable. For
    // normal (0,0,5), n = (0,0,1) and k = 0, which leads to axis1 = (1,0,0) and axis2 = (0,1,0).
    for (int i = 1; i < 3; ++i)
        if (std::fabs(n[i]) < std::fabs(n[k])) k = i;
    double a[3] = {0.0, 0.0, 0.0};
    a[k] = 1.0;
    const double d = n[k];
    for (int i = 0; i < 3; ++i) a[i] -= d * n[i];
    const double al = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    for (int i = 0; i < 3; ++i) axis1[i] = a[i] / al;
    axis2[0] = n[1] * axis1[2] - n[2] * axis1[1];
    axis2[1] = n[2] * axis1[0] - n[0] * axis1[2];
    axis2[2] = n[0] * axis1[1] - n[1] * axis1[0];
    // The input has already been copied into n, so unit_normal may be the same array as normal.
    if (unit_normal)
        for (int i = 0; i < 3; ++i) unit_normal[i] = n[i];
    return TRUE;
}

// Nearest point of a segment: the foot on the line, clamped to the ends.
bs_short BSptlngen(bs_long *rc, const double *start, const double *end, bspline_curve *line) {
    // The null kind means the caller gets no sign that the two points coincide; the record is
    // filled either way.
    return BSlngen(rc, start, end, line, nullptr);
}

bs_short BSlforrttvc(bs_long *rc, const double *v1, const double *v2, const double *normal,
                     bs_short *side) {
    if (!v1 || !v2 || !normal || !side) {
        *rc = RC_INVALID;
        return FALSE;
    }
    // This is the triple product (v1 x v2) . normal. For v1 = (1,0,0), v2 = (0,1,0) and normal
    // (0,0,2) it is 2, so the side is 1; swapping v1 and v2 gives -2 and side 0.
    const double t = (v1[1] * v2[2] - v1[2] * v2[1]) * normal[0] +
                     (v1[2] * v2[0] - v1[0] * v2[2]) * normal[1] +
                     (v1[0] * v2[1] - v1[1] * v2[0]) * normal[2];
    // Every input component enters a product of this sum, so one test catches any NaN or infinity
    // among them, and overflow too.
    if (!std::isfinite(t)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    *side = t > 0.0 ? 1 : 0;
    return TRUE;
}

bs_short BSdptseg2(bs_long *rc, const double *point, const double *p0, const double *p1,
                   double *foot, double *dist) {
    if (!point || !p0 || !p1 || !foot || !dist) {
        *rc = RC_INVALID;
        return FALSE;
    }
    double d[3], v[3], len2 = 0.0, dot = 0.0;
    for (int i = 0; i < 3; ++i) {
        d[i] = p1[i] - p0[i];
        v[i] = point[i] - p0[i];
        len2 += d[i] * d[i];
        dot += d[i] * v[i];
    }
    // A zero-length segment takes t = 0, which makes p0 the nearest point. For the segment (0,0,0)
    // to (4,0,0) and point (7,4,0), t = 28 / 16 = 1.75 is clamped to 1, so the foot is (4,0,0) and
    // the distance 5.
    double t = len2 > 0.0 ? dot / len2 : 0.0;
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        foot[i] = p0[i] + t * d[i];
        // point[i] is read after foot[i] is written, so foot must not be the same array as point.
        const double e = point[i] - foot[i];
        sum += e * e;
    }
    *dist = std::sqrt(sum);
    return TRUE;
}

} // extern "C"

// Line of two planes: with unit normals and c = na . nb, the point
// pa + alpha na + beta nb on both planes has beta = h / (1 - c^2),
// alpha = -c beta, h the offset of pa from plane b; it is the foot of pa on
// the line because the step lies in the span of the normals.
extern "C" bs_short BSpl_pl(const double *pa, const double *na, const double *pb, const double *nb,
                            bs_long *type, double *first, double *second, bs_long *rc) {
    if (!pa || !na || !pb || !nb || !type || !first || !second) {
        *rc = RC_INVALID;
        return FALSE;
    }
    for (int c = 0; c < 3; ++c)
        if (!std::isfinite(pa[c]) || !std::isfinite(na[c]) || !std::isfinite(pb[c]) ||
            !std::isfinite(nb[c])) {
            *rc = RC_INVALID;
            return FALSE;
        }
    // The normals are normalised in local copies, which leaves the caller's arrays unchanged.
    double a[3] = {na[0], na[1], na[2]}, b[3] = {nb[0], nb[1], nb[2]};
    if (!BSnorvec(rc, a) || !BSnorvec(rc, b)) return FALSE;
    double d[3];
    BScrossp(rc, a, b, d);
    const double s = BSlenvecsq(rc, d);
    if (s <= BSparameters[BSTOLPAR_sin_sq_tol]) {
        // With a of unit length, this is the signed distance of pb from the first plane.
        const double off = (pb[0] - pa[0]) * a[0] + (pb[1] - pa[1]) * a[1] + (pb[2] - pa[2]) * a[2];
        *type = std::fabs(off) < BSparameters[BSTOLPAR_dist_tol] ? 0 : 1;
        return TRUE;
    }
    const double c = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    const double h = (pb[0] - pa[0]) * b[0] + (pb[1] - pa[1]) * b[1] + (pb[2] - pa[2]) * b[2];
    // For unit normals 1 - c * c equals s, which the parallel test has already kept away from
    // zero. With pa = (5,0,0), na = (0,0,1), pb = (2,0,0), nb = (1,0,0): c = 0, h = -3, beta = -3,
    // so first = (2,0,0) and second = (2,1,0).
    const double beta = h / (1.0 - c * c), alpha = -c * beta;
    const double len = std::sqrt(s);
    for (int k = 0; k < 3; ++k) {
        first[k] = pa[k] + alpha * a[k] + beta * b[k];
        second[k] = first[k] + d[k] / len;
    }
    *type = 2;
    return TRUE;
}
