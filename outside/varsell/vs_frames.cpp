// Frames and mapped curves.  A rigid frame between two planes is the product
// of the orthonormal bases (u, v, n) built on each normal; curve poles map
// through the same affine transformation, applied to weighted poles with the
// origin scaled by the weight, which keeps rational curves exact.
#include "common/bs_records.hpp"
#include "common/bs_math.hpp"
#include "outside/varsell/vs_frames.h"
#include "outside/varsell/vs_lines.h"

#include <cmath>
#include <cstring>

#include "outside/varsell/vs_core.h"

namespace {

// Tests the pointer before handing it on, so BStrans1 and BSprj_cv_pl can reject null and
// non-finite vectors with one call.
inline bool finite3(const double *p) { return p && bs::finite3(p); }

// Orthonormal basis (columns u, v, n) with n along the given normal.
bool basis_on(const double *normal, double *b) {
    // The three-argument hypot avoids overflow and underflow in the squares. Written as a negated
    // comparison, the test below also turns away a NaN length.
    const double l = std::hypot(normal[0], normal[1], normal[2]);
    if (!(l > BSparameters[BSTOLPAR_zero_tol])) return false;
    const double n[3] = {normal[0] / l, normal[1] / l, normal[2] / l};
    double e[3] = {0, 0, 0};
    const double ax = std::fabs(n[0]), ay = std::fabs(n[1]), az = std::fabs(n[2]);
    // The axis with the smallest component of n is the one furthest from parallel to it, so the
    // cross product below cannot come near zero length. For n = (0.6, 0, 0.8) this picks y.
    if (ax <= ay && ax <= az)
        e[0] = 1;
    else if (ay <= az)
        e[1] = 1;
    else
        e[2] = 1;
    // u = unit(e x n) keeps u = x, v = y for n = z.
    double u[3] = {e[1] * n[2] - e[2] * n[1], e[2] * n[0] - e[0] * n[2], e[0] * n[1] - e[1] * n[0]};
    // With n along z the rule above picks e = x and the cross product gives (0, -1, 0), so u is
    // set to x here. For n = (0, 0, -1) u is still x and v becomes (0, -1, 0), which keeps the
    // basis right-handed.
    if (n[0] == 0 && n[1] == 0) u[0] = 1, u[1] = 0, u[2] = 0;
    const double lu = std::hypot(u[0], u[1], u[2]);
    for (double &x : u) x /= lu;
    // v = n x u is already unit length because n and u are unit and perpendicular.
    const double v[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2],
                         n[0] * u[1] - n[1] * u[0]};
    for (int r = 0; r < 3; ++r) b[3 * r] = u[r], b[3 * r + 1] = v[r], b[3 * r + 2] = n[r];
    return true;
}

// Completes a mapped curve once the caller has written its poles, which are not touched here.
// Knots and weights carry over unchanged because an affine map of the poles alters neither. dst
// may be src, or a separate record sharing its knot or weight array; the pointer comparisons skip
// those copies.
void copy_fields(const bspline_curve *src, bspline_curve *dst) {
    dst->order = src->order;
    dst->periodic = src->periodic;
    dst->non_uniform = src->non_uniform;
    dst->num_poles = src->num_poles;
    dst->num_knots = src->num_knots;
    dst->rational = src->rational;
    dst->planar = src->planar;
    dst->phy_closed = src->phy_closed;
    if (dst->knots != src->knots)
        BSblkmv((bs_long)(src->num_knots * sizeof(double)), src->knots, dst->knots);
    if (src->rational && dst->weights != src->weights)
        BSblkmv((bs_long)(src->num_poles * sizeof(double)), src->weights, dst->weights);
    if (dst != src) {
        // The count is cleared first so that a dst without a boundaries array does not claim
        // entries it cannot hold. When dst is src the boundaries stay as they are.
        dst->num_boundaries = 0;
        if (src->num_boundaries > 0 && src->boundaries && dst->boundaries) {
            dst->num_boundaries = src->num_boundaries;
            BSblkmv((bs_long)(2 * src->num_boundaries * sizeof(double)), src->boundaries,
                    dst->boundaries);
        }
    }
}

} // namespace

extern "C" {

// Row-major product op(A) op(B), where a nonzero t1 or t2 transposes that factor. r and c always
// give the stored shape, before transposition. *rc is left alone on success.
bs_short BSmult_mats(bs_long r1, bs_long c1, const double *A, bs_short t1, bs_long r2, bs_long c2,
                     const double *B, bs_short t2, double *out, bs_long *rc) {
    if (!A || !B || !out || r1 < 1 || c1 < 1 || r2 < 1 || c2 < 1) {
        *rc = RC_INVALID;
        return FALSE;
    }
    // m and n are the result's shape, k1 and k2 the inner sizes that must agree. A stored 2 x 3 A
    // with t1 set acts as 3 x 2, so m = 3 and k1 = 2.
    const bs_long m = t1 ? c1 : r1, k1 = t1 ? r1 : c1;
    const bs_long k2 = t2 ? c2 : r2, n = t2 ? r2 : c2;
    if (k1 != k2) {
        *rc = RC_INVALID;
        return FALSE;
    }
    // out may be A or B itself. The product then goes to scratch first, since writing an entry in
    // place would destroy a factor still needed by later sums.
    const bool alias = out == A || out == B;
    double *dst = out;
    if (alias) {
        dst = static_cast<double *>(BSdbgsalloc((size_t)m * n * sizeof(double)));
        if (!dst) {
            *rc = RC_NO_SCRATCH;
            return FALSE;
        }
    }
    for (bs_long i = 0; i < m; ++i)
        for (bs_long j = 0; j < n; ++j) {
            double s = 0;
            for (bs_long k = 0; k < k1; ++k) {
                // The stride stays the stored column count in both cases; transposing only swaps
                // which index is multiplied by it.
                const double a = t1 ? A[k * c1 + i] : A[i * c1 + k];
                const double b = t2 ? B[j * c2 + k] : B[k * c2 + j];
                s += a * b;
            }
            dst[i * n + j] = s;
        }
    if (alias) {
        std::memcpy(out, dst, (size_t)m * n * sizeof(double));
        BSdbgsfree(dst);
    }
    return TRUE;
}

// Builds the origin, matrix and scale that BSptoldtnw and BScvoton apply, and BSptnwtold and
// BScvntoo undo. The map takes p_old to p_new and n_old's direction to n_new's; the turn about the
// normal is whatever basis_on's choice of u gives.
bs_short BStrans1(bs_long *rc, const double *p_old, const double *n_old, const double *p_new,
                  const double *n_new, double *origin, double *matrix, double *scale) {
    double fo[9], fn[9];
    if (!finite3(p_old) || !finite3(p_new) || !finite3(n_old) || !finite3(n_new)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    if (!basis_on(n_old, fo) || !basis_on(n_new, fn)) {
        *rc = RC_ZERO_LENGTH;
        return FALSE;
    }
    // New coordinates R (X - p_old) + p_new with R = Fn Fo^T; as M^T (X - o):
    // M = R^T = Fo Fn^T and o = p_old - M p_new.
    double M[9];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            double s = 0;
            for (int k = 0; k < 3; ++k) s += fo[3 * r + k] * fn[3 * c + k];
            M[3 * r + c] = s;
        }
    // With both normals along z, p_old = (1, 0, 0) and p_new = (0, 0, 5), M is the identity and
    // the origin is (1, 0, -5). BSptoldtnw then sends (1, 0, 0) to (0, 0, 5), as required.
    for (int r = 0; r < 3; ++r)
        origin[r] =
            p_old[r] - (M[3 * r] * p_new[0] + M[3 * r + 1] * p_new[1] + M[3 * r + 2] * p_new[2]);
    for (int i = 0; i < 9; ++i) matrix[i] = M[i];
    *scale = 1.0;
    return TRUE;
}

// Computes scale * M^T (point - origin): entries c, 3 + c and 6 + c are column c of the row-major
// matrix. The result is collected in y before it is stored, so out may be point.
bs_short BSptoldtnw(bs_long *rc, const double *origin, const double *matrix, const double *scale,
                    const double *point, double *out) {
    if (!origin || !matrix || !scale || !point || !out) {
        *rc = RC_INVALID;
        return FALSE;
    }
    const double d[3] = {point[0] - origin[0], point[1] - origin[1], point[2] - origin[2]};
    double y[3];
    for (int c = 0; c < 3; ++c)
        y[c] = *scale * (matrix[c] * d[0] + matrix[3 + c] * d[1] + matrix[6 + c] * d[2]);
    for (int c = 0; c < 3; ++c) out[c] = y[c];
    return TRUE;
}

// Inverts BSptoldtnw by dividing by the scale first and then applying M, which holds only while
// the matrix columns are orthonormal. With the identity, scale 2 and origin (1, 0, 0), the point
// (3, 0, 0) maps to (4, 0, 0) and comes back as 4 / 2 + 1 = 3.
bs_short BSptnwtold(bs_long *rc, const double *origin, const double *matrix, const double *scale,
                    const double *point, double *out) {
    if (!origin || !matrix || !scale || !point || !out || *scale == 0.0) {
        *rc = RC_INVALID;
        return FALSE;
    }
    const double y[3] = {point[0] / *scale, point[1] / *scale, point[2] / *scale};
    double x[3];
    for (int r = 0; r < 3; ++r)
        x[r] =
            origin[r] + matrix[3 * r] * y[0] + matrix[3 * r + 1] * y[1] + matrix[3 * r + 2] * y[2];
    for (int r = 0; r < 3; ++r) out[r] = x[r];
    return TRUE;
}

// Applies BSptoldtnw's map to every pole. A zero scale is refused because it would collapse the
// curve to a point that BScvntoo could not undo.
bs_short BScvoton(bs_long *rc, const double *origin, const double *matrix, const double *scale,
                  const bspline_curve *src, bspline_curve *dst) {
    if (!origin || !matrix || !scale || *scale == 0.0 ||
        !bs::curve_record_ok(src, bs::kNoOrderLimit, bs::KnotCheck::none) || !dst || !dst->poles ||
        !dst->knots || (src->rational && !dst->weights)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    for (bs_long i = 0; i < src->num_poles; ++i) {
        const double w = src->rational ? src->weights[i] : 1.0;
        const double *p = src->poles + 3 * i;
        // Poles are stored multiplied by their weight, so the origin must be too. For weight 2 and
        // true point (3, 0, 0) the stored pole is (6, 0, 0); with origin (1, 0, 0) the difference
        // is 4, which is 2 times the true offset 2. Taking d before writing q also allows dst to
        // share src's poles.
        const double d[3] = {p[0] - w * origin[0], p[1] - w * origin[1], p[2] - w * origin[2]};
        double *q = dst->poles + 3 * i;
        for (int c = 0; c < 3; ++c)
            q[c] = *scale * (matrix[c] * d[0] + matrix[3 + c] * d[1] + matrix[6 + c] * d[2]);
    }
    copy_fields(src, dst);
    return TRUE;
}

// Projects each pole along dir onto the plane through plane_pt. Neither normal nor dir has to be
// unit length: the length of normal cancels in h, that of dir in h * dir.
bs_short BSprj_cv_pl(bs_long *rc, const bspline_curve *src, const double *plane_pt,
                     const double *normal, const double *dir, bspline_curve *dst) {
    if (!bs::curve_record_ok(src, bs::kNoOrderLimit, bs::KnotCheck::none) || !dst || !dst->poles ||
        !dst->knots || (src->rational && !dst->weights) || !finite3(plane_pt) || !finite3(normal) ||
        !finite3(dir)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    const double nn = normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2];
    if (!(nn > 0)) {
        *rc = RC_ZERO_LENGTH;
        return FALSE;
    }
    const double dn = dir[0] * normal[0] + dir[1] * normal[1] + dir[2] * normal[2];
    const double ld = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    // Compares the cosine of the angle between dir and normal with zero_tol, independent of their
    // lengths. A direction parallel to the plane fails, and so does a zero dir, since 0 > 0 is
    // false.
    if (!(std::fabs(dn) > BSparameters[BSTOLPAR_zero_tol] * ld * std::sqrt(nn))) {
        *rc = RC_NO_SOLUTION;
        return FALSE;
    }
    for (bs_long i = 0; i < src->num_poles; ++i) {
        const double w = src->rational ? src->weights[i] : 1.0;
        const double *p = src->poles + 3 * i;
        double h = 0;
        for (int c = 0; c < 3; ++c) h += (p[c] - w * plane_pt[c]) * normal[c];
        // h is the step along dir that reaches the plane, still multiplied by the weight. With
        // normal z, a plane through the origin, dir (0, 1, 1) and pole (0, 0, 2) of weight 1, h =
        // 2 and the result is (0, -2, 0).
        h /= dn;
        double *q = dst->poles + 3 * i;
        for (int c = 0; c < 3; ++c) q[c] = p[c] - h * dir[c];
    }
    copy_fields(src, dst);
    // Must follow copy_fields, which overwrites planar with the source's flag.
    dst->planar = 1;
    return TRUE;
}

// Stores BSbasisvect's vectors as columns, the normal last, in the same layout as basis_on. option
// has no effect, and matrix is written only on success.
bs_short BStrans2(const double *normal, bs_long option, double *matrix, bs_long *rc) {
    (void)option;
    double n[3], a1[3], a2[3];
    if (!matrix || !BSbasisvect(rc, normal, n, a1, a2)) {
        // A null matrix short-circuits the condition before BSbasisvect runs, so the status has to
        // be set here.
        if (!matrix) *rc = RC_INVALID;
        return FALSE;
    }
    for (int r = 0; r < 3; ++r) {
        matrix[3 * r] = a1[r];
        matrix[3 * r + 1] = a2[r];
        matrix[3 * r + 2] = n[r];
    }
    return TRUE;
}

// Inverse of BScvoton for the same origin, matrix and scale, given orthonormal columns.
bs_short BScvntoo(bs_long *rc, const double *origin, const double *matrix, const double *scale,
                  const bspline_curve *src, bspline_curve *dst) {
    if (!origin || !matrix || !scale || *scale == 0.0 ||
        !bs::curve_record_ok(src, bs::kNoOrderLimit, bs::KnotCheck::none) || !dst || !dst->poles ||
        !dst->knots || (src->rational && !dst->weights)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    for (bs_long i = 0; i < src->num_poles; ++i) {
        const double w = src->rational ? src->weights[i] : 1.0;
        const double *p = src->poles + 3 * i;
        // Each row reads all three components of p, so q is filled before anything is stored;
        // otherwise mapping a curve in place would mix old and new coordinates.
        double q[3];
        for (int r = 0; r < 3; ++r)
            q[r] = w * origin[r] +
                   (matrix[3 * r] * p[0] + matrix[3 * r + 1] * p[1] + matrix[3 * r + 2] * p[2]) /
                       *scale;
        for (int r = 0; r < 3; ++r) dst->poles[3 * i + r] = q[r];
    }
    copy_fields(src, dst);
    return TRUE;
}

} // extern "C"

// ---- batched point maps, outer products ----

namespace {

// Shared loop of BSptsoldtnw and BSptsnwtold. When weights are given, the points are taken as
// already multiplied by them, as curve poles are; otherwise each counts with weight 1. A count of
// 0 is accepted and writes nothing. Only the direction that divides refuses a zero scale.
void map_points(bool into_frame, const double *origin, const double *matrix, double scale,
                bs_long count, const double *weights, const double *points, double *weights_out,
                double *out, bs_long *rc) {
    if (!origin || !matrix || !points || !out || count < 0 || (!into_frame && scale == 0.0)) {
        *rc = RC_INVALID;
        return;
    }
    for (bs_long i = 0; i < count; ++i) {
        const double w = weights ? weights[i] : 1.0;
        const double *p = points + 3 * i;
        double y[3];
        if (into_frame) {
            const double d[3] = {p[0] - w * origin[0], p[1] - w * origin[1], p[2] - w * origin[2]};
            for (int c = 0; c < 3; ++c)
                y[c] = scale * (matrix[c] * d[0] + matrix[3 + c] * d[1] + matrix[6 + c] * d[2]);
        } else {
            for (int r = 0; r < 3; ++r)
                y[r] = w * origin[r] + (matrix[3 * r] * p[0] + matrix[3 * r + 1] * p[1] +
                                        matrix[3 * r + 2] * p[2]) /
                                           scale;
        }
        for (int c = 0; c < 3; ++c) out[3 * i + c] = y[c];
        // The map leaves weights unchanged, so this is a plain copy, skipped when either array is
        // null.
        if (weights && weights_out) weights_out[i] = w;
    }
}

} // namespace

// Batched BSptoldtnw that also takes weighted points. With no return value, failure shows only in
// *rc.
void BSptsoldtnw(const double *origin, const double *matrix, double scale, bs_long count,
                 const double *weights, const double *points, double *weights_out, double *out,
                 bs_long *rc) {
    map_points(true, origin, matrix, scale, count, weights, points, weights_out, out, rc);
}

void BSptsnwtold(const double *origin, const double *matrix, double scale, bs_long count,
                 const double *weights, const double *points, double *weights_out, double *out,
                 bs_long *rc) {
    map_points(false, origin, matrix, scale, count, weights, points, weights_out, out, rc);
}

// Product of a matrix with its own transpose: a a^T (rows x rows), or a^T a (cols x cols) when
// transpose is set. A 2 x 3 input gives 2 x 2 or 3 x 3. Unlike BSmult_mats there is no scratch
// copy, so out must not overlap a.
void BSprdmat1(bs_long rows, bs_long cols, const double *a, bs_short transpose, bs_long *size,
               double *out, bs_long *rc) {
    if (!a || !out || rows < 1 || cols < 1) {
        *rc = RC_INVALID;
        return;
    }
    const bs_long n = transpose ? cols : rows;
    for (bs_long i = 0; i < n; ++i)
        for (bs_long j = 0; j < n; ++j) {
            double s = 0.0;
            if (transpose)
                for (bs_long k = 0; k < rows; ++k) s += a[k * cols + i] * a[k * cols + j];
            else
                for (bs_long k = 0; k < cols; ++k) s += a[i * cols + k] * a[j * cols + k];
            out[i * n + j] = s;
        }
    // size may be null; it receives the side of the square result.
    if (size) *size = n;
}
