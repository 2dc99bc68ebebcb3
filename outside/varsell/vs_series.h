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

/* out = the power coefficients in t of p(x) for x = (hi - lo)/2 t + (hi +
 * lo)/2, so that t in [-1, 1] runs over [lo, hi]; degree n; out must not
 * overlap p. */
VARSELL_API void BSlimcanab(bs_long n, const double *p, double lo, double hi, double *out);

/* out[0..d-1] = the Legendre coefficients of the derivative of the series
 * c[0..d] (degree d - 1), from d_(k-1) = (2k - 1)(c_k + d_(k+1)/(2k + 3));
 * for d <= 0 out[0] = 0.  out may be c. */
VARSELL_API void BSderlgdpol(bs_long d, const double *c, double *out);

BS_EXTERN_C_END

#endif
