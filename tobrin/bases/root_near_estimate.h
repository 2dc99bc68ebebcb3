/* Root of a bivariate power-basis polynomial along a line x = x0 near an
 * estimate. */
#ifndef TOBRIN_ROOT_NEAR_ESTIMATE_H
#define TOBRIN_ROOT_NEAR_ESTIMATE_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* *y = a root of g(y) = P(x0, y) (P of degrees a in x, b >= 1 in y, x index
 * fastest): closed forms for degrees 1 and 2 (the root nearer y_est),
 * chord then Newton steps from y_est for higher degrees, and the real root
 * of smallest magnitude when they fail or leave [-1, 1]. */
TOBRIN_API void BSnrveq(bs_long a, bs_long b, const double *P, double x0, double y_est, double *y,
                        bs_long *rc);

BS_EXTERN_C_END

#endif
