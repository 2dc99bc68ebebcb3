/* hulvane: vectors, distances and scalar helpers of the MA family.
 *
 * Conventions of every hulvane routine: the MA status word comes first and
 * is set to MA_SUCCESS on entry (a success-class code on success, a
 * failure-class code on failure); every other argument is a pointer; the
 * result is TRUE/FALSE.  Points and vectors are three doubles.  Outputs may
 * alias inputs. */
#ifndef HV_VECTORS_H
#define HV_VECTORS_H

#include "common/ma_types.h"

BS_EXTERN_C_BEGIN

/* c = a + b.  TRUE. */
HULVANE_API bs_short MAaddvc(bs_long *rc, const double *a, const double *b, double *c);
/* c = a - b.  TRUE. */
HULVANE_API bs_short MAsubvc(bs_long *rc, const double *a, const double *b, double *c);
/* out = s v.  TRUE. */
HULVANE_API bs_short MAscalvc(bs_long *rc, const double *s, const double *v, double *out);
/* out = v / |v|; FALSE with MA_DEGENERATE (out untouched) when |v| is 0 or
 * not finite. */
HULVANE_API bs_short MAunitvc(bs_long *rc, const double *v, double *out);
/* *len = |v|.  TRUE. */
HULVANE_API bs_short MAlenvc(bs_long *rc, const double *v, double *len);
/* *angle = the angle between a and b in [0, pi], as atan2(|a x b|, a . b)
 * (accurate near 0 and pi); FALSE with MA_DEGENERATE for a zero vector. */
HULVANE_API bs_short MAang2vc(bs_long *rc, const double *a, const double *b, double *angle);
/* *d = |p - q| (not squared).  TRUE. */
HULVANE_API bs_short MA2ptdis(bs_long *rc, const double *p, const double *q, double *d);
/* *d2 = |p - q|^2.  TRUE. */
HULVANE_API bs_short MA2pt2dis(bs_long *rc, const double *p, const double *q, double *d2);
/* Returns sqrt(*x); for a negative or non-finite *x it returns 0 and sets
 * MA_OUT_OF_RANGE.  (The one hulvane routine that returns a double.) */
HULVANE_API double MAsqrt(bs_long *rc, const double *x);

BS_EXTERN_C_END

#endif
