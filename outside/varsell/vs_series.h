/* Values of power-basis polynomials and Legendre series. */
#ifndef VS_SERIES_H
#define VS_SERIES_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* *value = c[0] + c[1] x + ... + c[d] x^d by Horner's rule; 0 for d < 0. */
VARSELL_API void BShorncan(bs_long d, const double *c, double x, double *value);
/* *value = sum c[k] P_k(x), k = 0..d, by Clenshaw's recurrence; 0 for d < 0. */
VARSELL_API void BShornlgd(bs_long d, const double *c, double x, double *value);
/* *value = the Legendre series at x = 0: sum of c[2k] P_2k(0). */
VARSELL_API void BSzerlgd1(bs_long d, const double *c, double *value);

BS_EXTERN_C_END

#endif
