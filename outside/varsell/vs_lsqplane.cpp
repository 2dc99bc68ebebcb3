// Least-squares plane of a point set: the eigenvector of the smallest
// eigenvalue of the 3 x 3 scatter matrix, by cyclic Jacobi rotations; the
// least-squares line is the eigenvector of the largest.
#include <cmath>

#include "outside/varsell/vs_blossom.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_lines.h"

namespace {

// Eigen-decomposition of the symmetric 3 x 3 matrix a (destroyed): values
// in d, vectors as the columns of v.
void jacobi3(double a[3][3], double d[3], double v[3][3]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) v[i][j] = i == j ? 1.0 : 0.0;
    // Each rotation can refill an entry that an earlier one cleared, so the three pairs are swept
    // repeatedly until all off-diagonals are exactly zero. The cap of 50 ends the loop when
    // rounding leaves a tiny remainder.
    for (int sweep = 0; sweep < 50; ++sweep) {
        const double off = std::fabs(a[0][1]) + std::fabs(a[0][2]) + std::fabs(a[1][2]);
        if (off == 0.0) break;
        for (int p = 0; p < 2; ++p)
            for (int q = p + 1; q < 3; ++q) {
                // A pair that is already zero needs no rotation and would divide by zero in theta.
                if (a[p][q] == 0.0) continue;
                const double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
                // Of the two tangents that clear a[p][q] this is the smaller, at most 1 in size,
                // which keeps the turn within 45 degrees and the iteration stable. With a[p][p] =
                // a[q][q] = 2 and a[p][q] = 1, theta is 0, t is 1, and the diagonal becomes 1 and
                // 3.
                const double t =
                    (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
                const double c = 1 / std::sqrt(t * t + 1), s = t * c;
                // Columns first, then rows: together they form J^T a J, which keeps a symmetric
                // and its eigenvalues unchanged. Both old values are saved because each new one
                // needs the pair.
                for (int k = 0; k < 3; ++k) {
                    const double akp = a[k][p], akq = a[k][q];
                    a[k][p] = c * akp - s * akq;
                    a[k][q] = s * akp + c * akq;
                }
                for (int k = 0; k < 3; ++k) {
                    const double apk = a[p][k], aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk;
                    a[q][k] = s * apk + c * aqk;
                }
                // v collects the product of the rotations, so its columns stay orthonormal and
                // column i belongs to d[i]. The values are not sorted; callers search for the one
                // they need.
                for (int k = 0; k < 3; ++k) {
                    const double vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq;
                    v[k][q] = s * vkp + c * vkq;
                }
            }
    }
    for (int i = 0; i < 3; ++i) d[i] = a[i][i];
}

// Centroid and scatter matrix about it, in eigen form: values d, vectors
// as the columns of v.  pts holds n Cartesian points.
void scatter(bs_long n, const double *pts, double c[3], double d[3], double v[3][3]) {
    // Needs n of at least 1, since each coordinate is divided by n as it is added.
    c[0] = c[1] = c[2] = 0.0;
    for (bs_long i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) c[k] += pts[3 * i + k] / n;
    double a[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (bs_long i = 0; i < n; ++i) {
        const double x[3] = {pts[3 * i] - c[0], pts[3 * i + 1] - c[1], pts[3 * i + 2] - c[2]};
        for (int r = 0; r < 3; ++r)
            for (int s = 0; s < 3; ++s) a[r][s] += x[r] * x[s];
    }
    jacobi3(a, d, v);
}

} // namespace

extern "C" bs_short BSlsqrpl(bs_long *rc, const bs_long *count, const double *points, bs_long *code,
                             double *plane, double *aux) {
    if (!count || *count < 1 || !points || !code || !plane) {
        *rc = RC_INVALID;
        return FALSE;
    }
    double normal[3];
    BSptlnplan(*count, 0, points, nullptr, code, normal, rc);
    if (*rc != RC_OK) return FALSE;
    // These point sets fix no single plane, so the call succeeds with only the code as its answer.
    // The caller must look at code before reading plane or aux, which stay unwritten here.
    if (*code == PTS_COINCIDENT || *code == PTS_COLLINEAR) return TRUE;
    const bs_long n = *count;
    double c[3] = {0, 0, 0};
    for (bs_long i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) c[k] += points[3 * i + k] / n;
    double a[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (bs_long i = 0; i < n; ++i) {
        const double x[3] = {points[3 * i] - c[0], points[3 * i + 1] - c[1],
                             points[3 * i + 2] - c[2]};
        for (int r = 0; r < 3; ++r)
            for (int s = 0; s < 3; ++s) a[r][s] += x[r] * x[s];
    }
    double d[3], v[3][3];
    jacobi3(a, d, v);
    int m = 0;
    for (int i = 1; i < 3; ++i)
        if (d[i] < d[m]) m = i;
    for (int k = 0; k < 3; ++k) plane[k] = v[k][m];
    // Makes the plane pass through the centroid, as a least-squares plane must. Points at z = 2
    // with normal (0, 0, 1) give the offset -2.
    plane[3] = -(plane[0] * c[0] + plane[1] * c[1] + plane[2] * c[2]);
    // The normal has unit length, so the plane equation yields distances directly; aux, when
    // given, gets the largest one, not the mean.
    if (aux) {
        double worst = 0;
        for (bs_long i = 0; i < n; ++i)
            worst =
                std::fmax(worst, std::fabs(plane[0] * points[3 * i] + plane[1] * points[3 * i + 1] +
                                           plane[2] * points[3 * i + 2] + plane[3]));
        *aux = worst;
    }
    return TRUE;
}

extern "C" void BSlsqptlnpl(bs_long count, const double *points, const double *weights, bs_long dim,
                            bs_long *code, double *point, double *direction, bs_long *rc) {
    if (count < 1 || !points || !code || !point || !direction || (dim != 2 && dim != 3)) {
        *rc = RC_INVALID;
        return;
    }
    vs::Vec<double> pts;
    // The exception is turned into a status here so that it does not cross the C interface.
    try {
        pts.resize(3 * (size_t)count);
    } catch (...) {
        *rc = RC_NO_SCRATCH;
        return;
    }
    for (bs_long i = 0; i < count; ++i) {
        const double w = weights ? weights[i] : 1.0;
        // A weight of zero has no Cartesian point to divide out to.
        if (!(w != 0.0)) {
            *rc = RC_INVALID;
            return;
        }
        // Weighted input is homogeneous, with coordinates already multiplied by the weight: (4, 6)
        // with weight 2 becomes (2, 3, 0). Planar input gets z = 0, so the 3D code serves both
        // dimensions.
        for (int k = 0; k < 3; ++k) pts[3 * i + k] = k < dim ? points[dim * i + k] / w : 0.0;
    }
    double normal[3];
    BSptlnplan(count, 0, pts.data(), nullptr, code, normal, rc);
    if (*rc != RC_OK) return;
    double c[3], d[3], v[3][3];
    scatter(count, pts.data(), c, d, v);
    if (*code == PTS_COINCIDENT) {
        for (int k = 0; k < 3; ++k) point[k] = c[k], direction[k] = 0.0;
        return;
    }
    // For points that spread over a plane or in space, the result is the centroid and the unit
    // normal of the best plane.
    if (*code != PTS_COLLINEAR) {
        int m = 0;
        for (int i = 1; i < 3; ++i)
            if (d[i] < d[m]) m = i;
        for (int k = 0; k < 3; ++k) point[k] = c[k], direction[k] = v[k][m];
        return;
    }
    int m = 0;
    for (int i = 1; i < 3; ++i)
        if (d[i] > d[m]) m = i;
    double u[3] = {v[0][m], v[1][m], v[2][m]};
    const double *first = pts.data(), *last = pts.data() + 3 * (count - 1);
    // An eigenvector has no preferred sign, so the line is turned to run from the first point
    // towards the last.
    if ((last[0] - first[0]) * u[0] + (last[1] - first[1]) * u[1] + (last[2] - first[2]) * u[2] < 0)
        for (double &x : u) x = -x;
    double lo = 0.0, hi = 0.0;
    for (bs_long i = 0; i < count; ++i) {
        const double s = (pts[3 * i] - c[0]) * u[0] + (pts[3 * i + 1] - c[1]) * u[1] +
                         (pts[3 * i + 2] - c[2]) * u[2];
        if (i == 0 || s < lo) lo = s;
        if (i == 0 || s > hi) hi = s;
    }
    // The result is a segment: point is the lowest projection on the line and point + direction
    // the highest. For (0,0), (4,0), (1,0) that is point (0,0) and direction (4,0), whatever the
    // order in between.
    for (int k = 0; k < 3; ++k) point[k] = c[k] + lo * u[k], direction[k] = (hi - lo) * u[k];
}
