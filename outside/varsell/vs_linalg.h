/* Dense linear systems of the varsell layer.  Matrices are row-major.  These
 * routines write the status word only on failure and never trace. */
#ifndef VS_LINALG_H
#define VS_LINALG_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Solves A X = B for the *nrhs columns of B in place: A is *n x *n, B is
 * *n x *nrhs row-major (entry k * nrhs + c).  A is left unchanged.  Gaussian
 * elimination with partial pivoting.  TRUE; FALSE with RC_SINGULAR when a
 * pivot is below n * eps times the largest row sum of A (B then unchanged),
 * RC_INVALID for null pointers, *n < 1, *nrhs < 0 or a non-finite entry
 * of A, RC_NO_SCRATCH when scratch is lacking. */
VARSELL_API bs_short BSgauss(bs_long *rc, const bs_long *n, const bs_long *nrhs, double *A,
                             double *B);

/* out = the transpose of the rows x cols row-major matrix in (cols x rows,
 * entry j * rows + i = in[i * cols + j]); out may be in (a scratch copy is
 * taken then).  RC_INVALID for null pointers or negative sizes,
 * RC_NO_SCRATCH. */
VARSELL_API void BStrans_mat(bs_long rows, bs_long cols, const double *in, double *out,
                             bs_long *rc);

BS_EXTERN_C_END

#endif
