// Cholesky, Jacobi eigenvalues, pivoting QR and exterior products against
// matrices with known factors, spectra and solutions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "outside/varsell/vs_testing.h"
#include "tobrin/tobrin.h"

namespace {

using Mat = std::vector<double>;

Mat mul_t(const Mat &R, int n) { // R^T R
    // Sums over the full columns without assuming that R is triangular, so leftovers below the
    // diagonal of a computed factor would spoil the product. For R = (2, 1 / 0, sqrt 2) the result
    // is (4, 2 / 2, 3).
    Mat A(n * n, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) A[i * n + j] += R[k * n + i] * R[k * n + j];
    return A;
}

// Orthogonal Q = I - 2 w w^T / |w|^2 and the symmetric Q diag(l) Q^T.
Mat with_spectrum(const std::vector<double> &l, const std::vector<double> &w) {
    // Q is a reflection, so it is orthogonal and its columns are the eigenvectors of the result,
    // with l as eigenvalues. For l = (3, 1) and w = (1, 1), ww is 2, Q is (0, -1 / -1, 0) and the
    // result is the diagonal matrix (1, 0 / 0, 3).
    const int n = (int)l.size();
    double ww = 0.0;
    for (double v : w) ww += v * v;
    Mat Q(n * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) Q[i * n + j] = (i == j) - 2.0 * w[i] * w[j] / ww;
    Mat A(n * n, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) A[i * n + j] += Q[i * n + k] * l[k] * Q[j * n + k];
    return A;
}

TEST(Cholesky, RecoversKnownFactorAndSolves) {
    // The diagonals are all positive, since only then is the upper factor of R^T R unique and
    // comparable entry by entry. Signs off the diagonal are free.
    const std::vector<std::pair<int, Mat>> factors = {
        {1, {3}},
        {2, {2, 1, 0, std::sqrt(2.0)}},
        {3, {2, -1, 0.5, 0, 1.5, 2, 0, 0, 0.25}},
        {4, {1, 2, 3, 4, 0, 1, 2, 3, 0, 0, 1, 2, 0, 0, 0, 1}},
    };
    for (const auto &[n, R0] : factors) {
        SCOPED_TRACE(n);
        const Mat A = mul_t(R0, n);
        // The filler 7 makes sure the zeros below the diagonal are really written, because the
        // comparison covers the whole square.
        Mat R(n * n, 7.0);
        bs_long rc = RC_OK;
        BScholmat(n, A.data(), R.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        for (int k = 0; k < n * n; ++k) EXPECT_NEAR(R[k], R0[k], 1e-13 * 30);
        // In place gives the same factor.
        Mat B = A;
        BScholmat(n, B.data(), B.data(), &rc);
        for (int k = 0; k < n * n; ++k) EXPECT_NEAR(B[k], R[k], 1e-15 * 30);
        // Mirror and solve two right-hand sides with known solutions.
        Mat F = R;
        // The solver is handed a full square, so the upper factor is copied into the lower half;
        // for n = 2, F[2] takes the value of R[1].
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < i; ++j) F[i * n + j] = R[j * n + i];
        // The two right-hand sides lie one after the other, n values each, and the solutions come
        // back in the same layout.
        std::vector<double> x(2 * n), b(2 * n, 0.0), got(2 * n);
        for (int k = 0; k < 2 * n; ++k) x[k] = std::sin(1.0 + k);
        for (int v = 0; v < 2; ++v)
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) b[v * n + i] += A[i * n + j] * x[v * n + j];
        BScholsol(n, F.data(), 2, b.data(), got.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        for (int k = 0; k < 2 * n; ++k) EXPECT_NEAR(got[k], x[k], 1e-11);
    }
}

TEST(Cholesky, RejectsMatricesThatAreNotPositiveDefinite) {
    // The pivots fail in different ways: 0 and -1 at once, 1 - 4 = -3 in the third matrix, and 1 -
    // 1 = 0 in the singular fourth. The last matrix has its NaN only below the diagonal, so the
    // lower half must be looked at as well.
    const std::vector<std::pair<int, Mat>> cases = {
        {1, {0}}, {1, {-1}}, {2, {1, 2, 2, 1}}, {2, {1, 1, 1, 1}}, {2, {1, 0, NAN, 1}}};
    for (const auto &[n, A] : cases) {
        Mat R(n * n);
        bs_long rc = RC_OK;
        // Clearing inside the loop makes the count belong to one call, and a refusal must leave
        // exactly one trace entry.
        VStest_trace_clear();
        BScholmat(n, A.data(), R.data(), &rc);
        EXPECT_EQ(rc, RC_INVALID);
        EXPECT_EQ(VStest_trace_count(), 1);
    }
}

TEST(Jacobi, EigenvaluesOfKnownSpectra) {
    struct Case {
        std::vector<double> spectrum, w;
    };
    const std::vector<Case> cases = {
        {{3, 1}, {1, 1}}, // (2, 1 / 1, 2)
        {{5, -2, 0.5}, {1, 2, 2}},
        {{1, 1, 4}, {0.3, -1, 2}},     // repeated eigenvalue
        {{2, 0, 0, -7}, {1, 0, 0, 1}}, // singular
        {{9, 8, 7, 6, 5, 4, 3, 2, 1, 0.5, -1, -3}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    };
    for (const Case &c : cases) {
        const int n = (int)c.spectrum.size();
        SCOPED_TRACE(n);
        const Mat A = with_spectrum(c.spectrum, c.w);
        std::vector<double> ev(n), expect = c.spectrum;
        // Sorting through reverse iterators gives descending order, the order in which the
        // eigenvalues are expected.
        std::sort(expect.rbegin(), expect.rend());
        Mat V(n * n);
        bs_long rc = RC_OK;
        BSeigmatvv1(n, n, A.data(), 2, ev.data(), V.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        double scale = 0.0;
        // The largest magnitude in the spectrum sets the scale of the rounding error. For (5, -2,
        // 0.5) the eigenvalue tolerance becomes 20 * 3 * DBL_EPSILON * 5, about 6.7e-14.
        for (double v : c.spectrum) scale = std::max(scale, std::fabs(v));
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(ev[k], expect[k], 20 * n * DBL_EPSILON * scale);
            // A v = lambda v for column k of V, |v| = 1.
            double len = 0.0;
            // Vectors are judged by their residual and length, not against stored ones, because
            // their sign is free and a repeated eigenvalue allows any basis of its space.
            for (int i = 0; i < n; ++i) {
                double Av = 0.0;
                for (int j = 0; j < n; ++j) Av += A[i * n + j] * V[j * n + k];
                EXPECT_NEAR(Av, ev[k] * V[i * n + k], 1e-12 * scale);
                len += V[i * n + k] * V[i * n + k];
            }
            EXPECT_NEAR(len, 1.0, 1e-13);
        }
    }
    EXPECT_EQ(VStest_live_scratch(), 0);
}

TEST(Jacobi, DiagonalMatrixIsSortedWithPermutedVectors) {
    const Mat A = {1, 0, 0, 0, 5, 0, 0, 0, 3};
    std::vector<double> ev(3);
    Mat V(9);
    bs_long rc = RC_OK;
    BSeigmatvv1(3, 3, A.data(), 2, ev.data(), V.data(), &rc);
    EXPECT_EQ(ev, (std::vector<double>{5, 3, 1}));
    // Column k of V belongs to ev[k]. The value 5 sits at index 1 of the diagonal, so column 0 is
    // (0, 1, 0). No rotation is needed, which is why exact equality holds.
    EXPECT_EQ(V, (Mat{0, 0, 1, 1, 0, 0, 0, 1, 0}));
}

// Q^T y from the Householder vectors left by BSqrdc (column-major x).
void apply_qt(const Mat &x, int n, int p, const std::vector<double> &qraux,
              std::vector<double> &y) {
    // Applies the reflections in the order they were made. The vector of step l lies below the
    // diagonal of column l, and its leading entry is kept in qraux because the diagonal itself
    // holds R.
    for (int l = 0; l < std::min(n - 1, p); ++l) {
        // Zero marks a step without a reflection; going on would divide by v[l] = 0.
        if (qraux[l] == 0.0) continue;
        std::vector<double> v(n, 0.0);
        v[l] = qraux[l];
        for (int i = l + 1; i < n; ++i) v[i] = x[i + l * n];
        double dot = 0.0;
        for (int i = l; i < n; ++i) dot += v[i] * y[i];
        // Dividing by v[l] is enough because the stored vectors satisfy |v|^2 = 2 v[l]. With v =
        // (1.6, 0.8) and y = (3, 4), dot is 8, t is -5 and y becomes (-5, 0).
        const double t = -dot / v[l];
        for (int i = l; i < n; ++i) y[i] += t * v[i];
    }
}

TEST(PivotingQr, SolvesFullRankAndRankDeficientSystems) {
    struct Case {
        const char *name;
        int n, p, rank;
        Mat A; // row-major n x p
    };
    const std::vector<Case> cases = {
        {"square full rank", 3, 3, 3, {2, -1, 0, -1, 2, -1, 0, -1, 2}},
        {"tall full rank", 5, 3, 3, {1, 1, 1, 1, 2, 4, 1, 3, 9, 1, 4, 16, 1, 5, 25}},
        {"rank two of three", 4, 3, 2, {1, 2, 3, 2, 4, 6.5, 3, 6, 10, 4, 8, 13.5}},
        {"zero column", 3, 3, 2, {1, 0, 2, 3, 0, 1, 5, 0, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int n = c.n, p = c.p;
        Mat x(n * p);
        // The cases are written row by row for reading, but the factorisation works on columns
        // stored one after another.
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < p; ++j) x[i + j * n] = c.A[i * p + j];
        // A consistent right-hand side from a known solution.
        std::vector<double> sol(p), b(n, 0.0);
        for (int j = 0; j < p; ++j) sol[j] = 1.0 + 0.5 * j;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < p; ++j) b[i] += c.A[i * p + j] * sol[j];
        std::vector<double> qraux(p), work(p);
        // Zero entries leave the columns free to be exchanged.
        std::vector<bs_long> jpvt(p, 0);
        BSqrdc(x.data(), n, n, p, qraux.data(), jpvt.data(), work.data(), 1);
        // The diagonal of R decreases in magnitude and shows the rank.
        double r00 = std::fabs(x[0]);
        // Pivoting takes the longest remaining column at each step, so the diagonal cannot grow;
        // the small slack is for rounding.
        for (int k = 1; k < p; ++k)
            EXPECT_LE(std::fabs(x[k + k * n]), std::fabs(x[(k - 1) + (k - 1) * n]) + 1e-12);
        for (int k = c.rank; k < p; ++k) EXPECT_LT(std::fabs(x[k + k * n]), 1e-12 * r00);
        // Basic solution: R11 z = (Q^T b)[0..rank), the free variables 0.
        std::vector<double> y = b;
        apply_qt(x, n, p, qraux, y);
        std::vector<double> z(p, 0.0);
        // Back substitution uses only the leading block of size rank. Columns beyond it would
        // multiply free variables that are zero, and their diagonal is too small to divide by.
        for (int k = c.rank - 1; k >= 0; --k) {
            double s = y[k];
            for (int j = k + 1; j < c.rank; ++j) s -= x[k + j * n] * z[j];
            z[k] = s / x[k + k * n];
        }
        std::vector<double> xs(p, 0.0);
        // The pivot list counts columns from 1 and names the original column now at place k. With
        // a list of 3, 1, 2, z[0] goes to xs[2].
        for (int k = 0; k < p; ++k) xs[jpvt[k] - 1] = z[k];
        for (int i = 0; i < n; ++i) {
            double r = -b[i];
            for (int j = 0; j < p; ++j) r += c.A[i * p + j] * xs[j];
            EXPECT_NEAR(r, 0.0, 1e-12 * 50);
        }
        // A rank-deficient system has many solutions, so the basic one need not equal sol; there
        // only the residual above counts.
        if (c.rank == p) {
            for (int j = 0; j < p; ++j) EXPECT_NEAR(xs[j], sol[j], 1e-11);
        }
    }
}

TEST(PivotingQr, JobZeroAndFixedColumns) {
    // No pivoting: jpvt untouched, the first column is reflected first.
    Mat x = {0, 3, 4, 1, 1, 1};
    std::vector<double> qraux(2), work(2);
    // The values 7 and 9 are markers: with job 0 the list must come back as it was.
    std::vector<bs_long> jpvt = {7, 9};
    BSqrdc(x.data(), 3, 3, 2, qraux.data(), jpvt.data(), work.data(), 0);
    EXPECT_EQ(jpvt, (std::vector<bs_long>{7, 9}));
    // The reflection moves the length of column (0, 3, 4) onto the diagonal, with either sign.
    EXPECT_NEAR(std::fabs(x[0]), 5.0, 1e-15);
    // A column marked final stays last although it is the largest.
    Mat y = {1, 0, 0, 0, 1, 0, 100, 100, 100};
    std::vector<double> q3(3), w3(3);
    // The negative entry keeps the third column at the end, though plain pivoting would pick its
    // length of about 173 first.
    std::vector<bs_long> j3 = {0, 0, -1};
    BSqrdc(y.data(), 3, 3, 3, q3.data(), j3.data(), w3.data(), 1);
    EXPECT_EQ(j3[2], 3);
    // A zero column leaves qraux 0 for its step.
    Mat z = {1, 2, 0, 0};
    std::vector<double> q2(2), w2(2);
    std::vector<bs_long> j2 = {0, 0};
    BSqrdc(z.data(), 2, 2, 2, q2.data(), j2.data(), w2.data(), 0);
    EXPECT_EQ(q2[1], 0.0);
}

TEST(RectangularFactor, GramMatrixAndZeroColumnLast) {
    const int m = 4, n = 3;
    const Mat A = {1, 0, 2, 2, 0, 1, 0, 0, 3, 1, 0, 1};
    Mat R(n * n);
    std::vector<bs_long> jpvt(n);
    bs_long rc = RC_OK;
    BSrectchol(m, n, A.data(), R.data(), jpvt.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    // The middle column of A is zero, so pivoting puts it last; the 2 is its number counted from
    // 1.
    EXPECT_EQ(jpvt[2], 2); // the zero column
    const Mat G = mul_t(R, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double g = 0.0;
            // R^T R must equal the Gram matrix of the exchanged columns, so both indices go
            // through the pivot list. The first and third columns have squared lengths 6 and 15,
            // which appear on the diagonal of G at their new places.
            for (int k = 0; k < m; ++k) g += A[k * n + jpvt[i] - 1] * A[k * n + jpvt[j] - 1];
            EXPECT_NEAR(G[i * n + j], g, 1e-13);
        }
    EXPECT_EQ(VStest_live_scratch(), 0);
    // Fewer rows than columns are refused.
    BSrectchol(2, 3, A.data(), R.data(), jpvt.data(), &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

TEST(ExteriorProducts, AnnihilateTheirFactors) {
    const double a[4] = {1, 2, -1, 0.5}, b[4] = {0, 3, 1, 2}, c[4] = {2, -1, 4, 1};
    double M[16], out[4];
    bs_long rc = RC_OK;
    BSprod2d4(a, b, M, &rc);
    for (int i = 0; i < 4; ++i) {
        double ma = 0, mb = 0;
        for (int j = 0; j < 4; ++j) {
            ma += M[4 * i + j] * a[j];
            mb += M[4 * i + j] * b[j];
            // Antisymmetry is asked for exactly, which also forces the diagonal to zero.
            EXPECT_EQ(M[4 * i + j], -M[4 * j + i]);
        }
        EXPECT_NEAR(ma, 0.0, 1e-14);
        EXPECT_NEAR(mb, 0.0, 1e-14);
    }
    // A factor paired with itself must cancel to exact zeros, without any tolerance.
    BSprod2d4(a, a, M, &rc);
    for (double v : M) EXPECT_EQ(v, 0.0);
    BSprod3d4(a, b, c, out, &rc);
    for (const double *v : {a, b, c}) {
        double d = 0;
        for (int i = 0; i < 4; ++i) d += out[i] * v[i];
        EXPECT_NEAR(d, 0.0, 1e-13);
    }
    double sum[4];
    // The third vector (1, 8, 1, 4.5) lies in the plane of a and b, so the product of the three
    // vanishes up to rounding.
    for (int i = 0; i < 4; ++i) sum[i] = a[i] + 2 * b[i];
    BSprod3d4(a, b, sum, out, &rc);
    for (double v : out) EXPECT_NEAR(v, 0.0, 1e-14);
}

} // namespace
