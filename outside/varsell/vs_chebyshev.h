/* Parity-split triangular tables for conversions into and out of the
 * Chebyshev basis (T_k(cos s) = cos k s).  A table of size M holds an even
 * triangle from index 0 and an odd triangle from M (M + 1) / 2; row r
 * (0..M-1) of a triangle starts at M r - r (r - 1) / 2 and holds M - r
 * entries; entry m of row r converts input index 2r + 2m (odd: 2r + 1 + 2m)
 * into output index 2r (odd: 2r + 1).  Filled when the library loads;
 * read only. */
#ifndef VS_CHEBYSHEV_H
#define VS_CHEBYSHEV_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* M = 32: coefficient of T_(2r) in x^(2r+2m) (degrees up to 63). */
VARSELL_API extern double BScan_to_tch[1056];
/* M = 64: coefficient of T_(2r) in P_(2r+2m) (degrees up to 127). */
VARSELL_API extern double BSlgd_to_tch[4160];
/* M = 64: coefficient of P_(2r) in T_(2r+2m) (degrees up to 127). */
VARSELL_API extern double BStch_to_lgd[4160];

BS_EXTERN_C_END

#endif
