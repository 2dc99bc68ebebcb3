/* Dense linear algebra: Cholesky factor and solve, Jacobi eigenvalues of a
 * symmetric matrix, Householder QR with column pivoting, and exterior
 * products of homogeneous 4-vectors.  Matrices are row-major except the
 * column-major input of BSqrdc. */
#ifndef TOBRIN_LINEAR_ALGEBRA_H
#define TOBRIN_LINEAR_ALGEBRA_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Upper-triangular R with A = R^T R (lower triangle of R zeroed); reads the
 * diagonal and lower triangle of A; R may be A.  RC_INVALID when A is not
 * positive definite (R then holds the rows done). */
TOBRIN_API void BScholmat(bs_long n, const double *A, double *R, bs_long *rc);
/* Solves R^T R x = b for m right-hand sides (vector i at B + i n, solution at
 * X + i n); F holds R in its upper and R^T in its lower triangle. */
TOBRIN_API void BScholsol(bs_long n, const double *F, bs_long m, const double *B, double *X,
                          bs_long *rc);
/* Eigenvalues, descending, of the symmetric n x n matrix A (upper triangle
 * read, row stride lda) by cyclic Jacobi rotations; mode 2 also gives the
 * eigenvectors as the columns of V (n x n). */
TOBRIN_API void BSeigmatvv1(bs_long n, bs_long lda, const double *A, bs_long mode, double *eigval,
                            double *V, bs_long *rc);
/* Householder QR of the n x p column-major matrix x (leading dimension ldx)
 * in place, with column pivoting when job != 0 (jpvt: >0 initial, <0 final,
 * 0 free column on entry; the original column numbers, 1-based, on exit). */
TOBRIN_API void BSqrdc(double *x, bs_long ldx, bs_long n, bs_long p, double *qraux, bs_long *jpvt,
                       double *work, bs_long job);
/* Upper-triangular n x n R (row-major) of the m x n row-major A (m >= n) by
 * QR with full column pivoting: R^T R = the column-permuted A^T A; jpvt gets
 * the 1-based column order. */
TOBRIN_API void BSrectchol(bs_long m, bs_long n, const double *A, double *R, bs_long *jpvt,
                           bs_long *rc);
/* 4 x 4 antisymmetric dual form of the exterior product of a and b. */
TOBRIN_API void BSprod2d4(const double *a, const double *b, double *M, bs_long *rc);
/* The 4-vector orthogonal to a, b and c (signed 3 x 3 minors). */
TOBRIN_API void BSprod3d4(const double *a, const double *b, const double *c, double *out,
                          bs_long *rc);

BS_EXTERN_C_END

#endif
