/* Tables and kernels of the power, Bernstein (Bezier) and Legendre bases.
 *
 * Arrays of coefficients hold index k at position k (Bezier: control value
 * k).  Legendre polynomials are the standard ones on [-1, 1] (P_k(1) = 1).
 * A parity-split array of degree d holds the even-index coefficients
 * 0, 2, ..., 2 floor(d/2) first, then the odd-index ones 1, 3, ....
 * The kernels here have no status word: a negative degree, a degree above
 * what the routine covers or a null array leaves the output untouched. */
#ifndef VS_BASES_H
#define VS_BASES_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* ---- tables (read only) ------------------------------------------------ */

/* Binomials: entry 16 i + n = C(n, i) for 0 <= i <= n <= 15, 0 for i > n. */
VARSELL_API extern const double BScnp[256];

/* Highest degree N of BS1cnp. */
#define BS1CNP_MAX_DEGREE 63
/* Reciprocal binomials for degrees 0..N: entry 0 = N; entry n + 1 = the
 * offset o_n (a whole number); entry o_n + k = 1 / C(n, k), k = 1 .. n-1,
 * each correctly rounded.  Filled when the library loads; BSinibkdata
 * leaves a filled table as it is. */
#define BS1CNP_SIZE (BS1CNP_MAX_DEGREE + 2 + (BS1CNP_MAX_DEGREE - 1) * BS1CNP_MAX_DEGREE / 2)
VARSELL_API extern double BS1cnp[BS1CNP_SIZE];

/* Legendre to power, degrees 0..63, two triangles of 32 rows: row i
 * (0..31) starts at R(i) = 32 i - i (i - 1) / 2 and holds j = i..31 at
 * R(i) + j - i.  Even triangle (from 0): the coefficient of t^(2i) in
 * P_(2j)(t); odd triangle (from 528): that of t^(2i+1) in P_(2j+1)(t).
 * Every entry is the exact rational value rounded once. */
VARSELL_API extern const double BSlgd_to_can[1056];

/* Fills BS1cnp if it is empty (entry 0 at most 1).  table must be 1, else
 * RC_INVALID. */
VARSELL_API void BSinibkdata(bs_long table, bs_long *rc);

/* ---- kernels --------------------------------------------------------------- */

/* Bezier polygon of degree d over [-1, 1] to the polygon of the same
 * polynomial over [0, 1] (de Casteljau at the middle, right half); the
 * inverse of the doubling from [0, 1] to [-1, 1].  in and out may be the
 * same array; any d >= 0. */
VARSELL_API void BScastdbez(bs_long d, const double *in, double *out);

/* Bezier polygon over [0, 1] to power coefficients in the same parameter:
 * a_j = C(d, j) times the j-th forward difference of the polygon at 0.
 * In place allowed; any d >= 0. */
VARSELL_API void BSbeztocan(bs_long d, const double *bez, double *can);

/* Power to Legendre coefficients on [-1, 1], both parity-split, degree
 * 0..63: sums of the non-negative Legendre coefficients of each power of t
 * (a table built once, each entry within an ulp).  The inverse of the
 * table-driven Legendre-to-power kernel.  In place allowed. */
VARSELL_API void BScantlgdp(bs_long d, const double *can_split, double *lgd_split);

BS_EXTERN_C_END

#endif
