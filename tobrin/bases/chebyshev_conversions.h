/* Univariate conversions into and out of the Chebyshev basis.  Input and
 * output may be the same array.  Degrees above 63 (power to Chebyshev) or
 * 127 (Legendre and Chebyshev) give RC_UNSUPPORTED, d < 0 RC_INVALID. */
#ifndef TOBRIN_CHEBYSHEV_CONVERSIONS_H
#define TOBRIN_CHEBYSHEV_CONVERSIONS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

TOBRIN_API void BScanttch(bs_long d, const double *can, double *tch, bs_long *rc);
TOBRIN_API void BSlgdttch(bs_long d, const double *lgd, double *tch, bs_long *rc);
TOBRIN_API void BStchtlgd(bs_long d, const double *tch, double *lgd, bs_long *rc);

BS_EXTERN_C_END

#endif
