// Matrix kernels (transpose, product, Gauss-Jordan inverse, Gram-Schmidt
// rank) and the frames and point transformations of the MA family.
#include "outside/hulvane/hv_matrices.h"

#include <cfloat>
#include <cmath>
#include <utility>

#include "outside/varsell/vs_guard.hpp"
#include "outside/hulvane/hv_internal.hpp"
#include "outside/varsell/vs_core.h"

using namespace hv;

namespace {

// Relative to the longest input row of MAgrmscht, so scaling the whole matrix does not change its
// rank.
constexpr double kRankTol = 1e-10;
constexpr int kLocalInverse = 8; // inverses up to 8 x 8 need no scratch

void identity4(double *m) {
    // In a row-major 4 x 4 matrix the diagonal sits at 0, 5, 10 and 15, the multiples of 5.
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

// With the axes as rows, the product with a vector gives its components along r0, r1 and r2. The
// translation column and last row stay those of the identity.
void set_rows(double *m, const double *r0, const double *r1, const double *r2) {
    identity4(m);
    for (int k = 0; k < 3; ++k) {
        m[k] = r0[k];
        m[4 + k] = r1[k];
        m[8 + k] = r2[k];
    }
}

bool unit(double *v) {
    const double len = bs::norm3(v);
    // Zero, NaN and overflowing lengths are refused before the division, leaving v unchanged.
    if (!(len > 0.0) || !std::isfinite(len)) return false;
    for (int k = 0; k < 3; ++k) v[k] /= len;
    return true;
}

} // namespace

bs_short MAtrnmx(bs_long *rc, const bs_short *n, const double *a, double *b) {
    *rc = MA_SUCCESS;
    const int d = *n;
    if (d < 1) {
        *rc = MA_OUT_OF_RANGE;
        return FALSE;
    }
    // The same pointer for a and b transposes in place; otherwise the two must not overlap.
    if (a != b)
        for (int i = 0; i < d * d; ++i) b[i] = a[i];
    // j starts above the diagonal so that each pair is exchanged once; a full range would swap
    // everything back.
    for (int i = 0; i < d; ++i)
        for (int j = i + 1; j < d; ++j) std::swap(b[i * d + j], b[j * d + i]);
    return TRUE;
}

bs_short MArtrnmx(bs_long *rc, const bs_short *m, const bs_short *n, const double *A, double *AT) {
    *rc = MA_SUCCESS;
    const int rows = *m, cols = *n;
    if (rows < 1 || cols < 1) {
        *rc = MA_OUT_OF_RANGE;
        return FALSE;
    }
    // Rows of AT are *m long, so for a 2 x 3 matrix A[2] moves to AT[4]. Elements are stored
    // directly, so A and AT must not overlap.
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) AT[j * rows + i] = A[i * cols + j];
    return TRUE;
}

bs_short MAmulmx(bs_long *rc, const bs_short *m, const bs_short *n, const bs_short *k,
                 const double *a, const double *b, double *c) {
    *rc = MA_SUCCESS;
    const int rows = *m, inner = *n, cols = *k;
    if (rows < 1 || inner < 1 || cols < 1) {
        *rc = MA_OUT_OF_RANGE;
        return FALSE;
    }
    for (int i = 0; i < rows; ++i) {
        double *ci = c + i * cols;
        // Sums build up directly in c, so each row starts from zero and c must not overlap a or b.
        for (int j = 0; j < cols; ++j) ci[j] = 0.0;
        for (int p = 0; p < inner; ++p) {
            const double aip = a[i * inner + p];
            const double *bp = b + p * cols;
            for (int j = 0; j < cols; ++j) ci[j] += aip * bp[j];
        }
    }
    return TRUE;
}

bs_short MAinvmx(bs_long *rc, const bs_short *n, const double *in, double *out) {
    *rc = MA_SUCCESS;
    const int d = *n;
    if (d < 1) {
        *rc = MA_OUT_OF_RANGE;
        return FALSE;
    }
    // Widened before multiplying, so the cell count is formed in size_t and not in int.
    const size_t cells = static_cast<size_t>(d) * d;
    bs_long scratch = RC_OK;
    bs::LocalOrScratch<double, kLocalInverse * kLocalInverse> work(cells, &scratch);
    if (scratch != RC_OK) {
        *rc = MA_NO_MEMORY;
        return FALSE;
    }
    double *w = work.data();
    double big = 0.0;
    bool finite = true;
    for (size_t i = 0; i < cells; ++i) {
        w[i] = in[i];
        // fmax passes over NaN, so big alone would not reveal one; the separate flag does.
        if (!std::isfinite(in[i])) finite = false;
        big = std::fmax(big, std::fabs(in[i]));
    }
    // Gauss-Jordan in place on w: after the sweep w holds the inverse; the
    // row exchanges are undone as column exchanges at the end.
    const double threshold = d * DBL_EPSILON * big;
    bool ok = finite && big > 0.0;
    bs::LocalOrScratch<int, kLocalInverse> swap_store(ok ? static_cast<size_t>(d) : 0, &scratch);
    if (scratch != RC_OK) {
        *rc = MA_NO_MEMORY;
        return FALSE;
    }
    int *swaps = swap_store.data();
    for (int col = 0; ok && col < d; ++col) {
        int piv = col;
        // Taking the largest remaining entry of the column as pivot keeps the elimination factors
        // small and avoids dividing by a zero that a row exchange could remove.
        for (int r = col + 1; r < d; ++r)
            if (std::fabs(w[r * d + col]) > std::fabs(w[piv * d + col])) piv = r;
        // The limit grows with the dimension and the largest input entry, so it is independent of
        // scale; a pivot below it makes the matrix count as singular.
        if (!(std::fabs(w[piv * d + col]) > threshold)) {
            ok = false;
            break;
        }
        swaps[col] = piv;
        if (piv != col)
            for (int j = 0; j < d; ++j) std::swap(w[col * d + j], w[piv * d + j]);
        const double p = w[col * d + col];
        // The column being eliminated is no longer needed, so its place takes the matching column
        // of the inverse: the pivot cell becomes 1 / p here, and the other rows' cells, zeroed
        // before their update, become -f / p.
        w[col * d + col] = 1.0;
        for (int j = 0; j < d; ++j) w[col * d + j] /= p;
        for (int r = 0; r < d; ++r) {
            if (r == col) continue;
            const double f = w[r * d + col];
            if (f == 0.0) continue;
            w[r * d + col] = 0.0;
            for (int j = 0; j < d; ++j) w[r * d + j] -= f * w[col * d + j];
        }
    }
    if (ok) {
        // The exchanges must be undone last to first, because each acted on the result of those
        // before it. For rows (0,2), (4,0) the sweep leaves diag(0.25, 0.5), and exchanging the
        // columns gives (0,0.25), (0.5,0).
        for (int col = d - 1; col >= 0; --col)
            if (swaps[col] != col)
                for (int r = 0; r < d; ++r) std::swap(w[r * d + col], w[r * d + swaps[col]]);
        // out is written only on success and after in was copied, so both may be the same matrix.
        for (size_t i = 0; i < cells; ++i) out[i] = w[i];
    } else {
        *rc = MA_FAILURE;
    }
    return ok ? TRUE : FALSE;
}

bs_short MAgrmscht(bs_long *rc, const bs_short *m, const bs_short *n, const double *A, double *Q,
                   bs_short *rank) {
    *rc = MA_SUCCESS;
    const int rows = *m, cols = *n;
    *rank = 0;
    if (rows < 1 || cols < 1) {
        *rc = MA_OUT_OF_RANGE;
        return FALSE;
    }
    double biggest = 0.0;
    for (int i = 0; i < rows; ++i) {
        double s = 0.0;
        for (int j = 0; j < cols; ++j) {
            const double x = A[i * cols + j];
            if (!std::isfinite(x)) {
                *rc = MA_OUT_OF_RANGE;
                return FALSE;
            }
            s += x * x;
        }
        biggest = std::fmax(biggest, std::sqrt(s));
    }
    int kept = 0;
    // An all-zero matrix skips the loop and returns TRUE with rank 0.
    for (int i = 0; i < rows && biggest > 0.0; ++i) {
        // kept never exceeds i, so rows x cols doubles suffice for Q. A rejected row stays in its
        // slot until the next candidate replaces it, so only the first *rank rows of Q are
        // meaningful.
        double *v = Q + kept * cols; // candidate row in the next free slot
        for (int j = 0; j < cols; ++j) v[j] = A[i * cols + j];
        // The second pass removes the components that rounding leaves behind when a row is nearly
        // dependent on the kept ones.
        for (int pass = 0; pass < 2; ++pass)
            for (int q = 0; q < kept; ++q) {
                const double *u = Q + q * cols;
                double proj = 0.0;
                for (int j = 0; j < cols; ++j) proj += u[j] * v[j];
                for (int j = 0; j < cols; ++j) v[j] -= proj * u[j];
            }
        double s = 0.0;
        for (int j = 0; j < cols; ++j) s += v[j] * v[j];
        const double len = std::sqrt(s);
        // For rows (1,0), (2,0), (0,3) the second leaves length 0 and is dropped; the third takes
        // its slot, giving rank 2. The relative limit also keeps the division below away from
        // zero.
        if (len <= kRankTol * biggest) continue;
        for (int j = 0; j < cols; ++j) v[j] /= len;
        ++kept;
    }
    *rank = static_cast<bs_short>(kept);
    return TRUE;
}

bs_short MA3protmx(bs_long *rc, const double *p0, const double *p1, const double *p2, double *m) {
    *rc = MA_SUCCESS;
    double x[3], w[3], z[3], y[3];
    sub(p1, p0, x);
    sub(p2, p0, w);
    const double lx = bs::norm3(x), lw = bs::norm3(w);
    bs::cross3(x, w, z);
    const double lz = bs::norm3(z);
    // Coincident points fail on lx or lw, collinear ones on the sine test. m is left untouched
    // then.
    if (!(lx > 0.0) || !(lw > 0.0) || !(lz > kParallelSin * lx * lw) || !std::isfinite(lz)) {
        *rc = MA_COLLINEAR;
        return FALSE;
    }
    unit(x);
    unit(z);
    // z and x are perpendicular unit vectors, so y needs no scaling, and this order makes the
    // frame right-handed. For (0,0,0), (2,0,0), (1,3,0) the rows are the three coordinate axes.
    bs::cross3(z, x, y);
    set_rows(m, x, y, z);
    return TRUE;
}

bs_short MAxrotmx(bs_long *rc, const double *direction, double *m) {
    *rc = MA_SUCCESS;
    double x[3];
    copy3(direction, x);
    if (!unit(x)) {
        *rc = MA_DEGENERATE;
        return FALSE;
    }
    // The coordinate axis with the smallest component of x is the one farthest from parallel to
    // it, so the cross product cannot vanish. For (0,0,5) the tie keeps axis 0, giving z = (0,1,0)
    // and y = (1,0,0).
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (std::fabs(x[k]) < std::fabs(x[axis])) axis = k;
    double e[3] = {0.0, 0.0, 0.0};
    e[axis] = 1.0;
    double z[3], y[3];
    bs::cross3(x, e, z);
    unit(z);
    bs::cross3(z, x, y);
    set_rows(m, x, y, z);
    return TRUE;
}

bs_short MAwclsmx(bs_long *rc, const double *origin, const double *frame, double *M) {
    *rc = MA_SUCCESS;
    double t[16];
    identity4(t);
    for (int i = 0; i < 3; ++i) {
        double s = 0.0;
        for (int j = 0; j < 3; ++j) {
            // Transposing inverts the rotation only if frame's 3 x 3 part is orthonormal. With the
            // translation -(transpose x origin) the result then undoes MAlswcmx and maps origin to
            // zero.
            t[i * 4 + j] = frame[j * 4 + i];
            s += frame[j * 4 + i] * origin[j];
        }
        t[i * 4 + 3] = -s;
    }
    for (int i = 0; i < 16; ++i) M[i] = t[i];
    return TRUE;
}

bs_short MAlswcmx(bs_long *rc, const double *origin, const double *frame, double *M) {
    *rc = MA_SUCCESS;
    // Built in a local matrix so that M may be the same array as frame. The columns of frame are
    // the images of the local axes, and origin is the image of the local zero.
    double t[16];
    identity4(t);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) t[i * 4 + j] = frame[i * 4 + j];
        t[i * 4 + 3] = origin[i];
    }
    for (int i = 0; i < 16; ++i) M[i] = t[i];
    return TRUE;
}

bs_short MAptsxform(bs_long *rc, const bs_long *n, const double *M, const double *in, double *out) {
    *rc = MA_SUCCESS;
    if (*n < 0) {
        *rc = MA_OUT_OF_RANGE;
        return FALSE;
    }
    for (bs_long i = 0; i < *n; ++i) {
        const double *p = in + 3 * i;
        // q holds the result until all three coordinates are read, so in and out may be the same
        // array. The last row of M is never used: there is no division by a fourth coordinate.
        double q[3];
        for (int r = 0; r < 3; ++r)
            q[r] = M[r * 4] * p[0] + M[r * 4 + 1] * p[1] + M[r * 4 + 2] * p[2] + M[r * 4 + 3];
        copy3(q, out + 3 * i);
    }
    return TRUE;
}

bs_short MAlnxform(bs_long *rc, const ma_line *line, const double *M, ma_line *out) {
    const bs_long one = 1;
    // Both ends are transformed before either is stored, so out may point to the same points as
    // line.
    double a[3], b[3];
    MAptsxform(rc, &one, M, line->p0, a);
    MAptsxform(rc, &one, M, line->p1, b);
    copy3(a, out->p0);
    copy3(b, out->p1);
    return TRUE;
}

bs_short MAidmx(bs_long *rc, double *m) {
    *rc = MA_SUCCESS;
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0 : 0.0;
    return TRUE;
}
