/* Exact changes of basis among power (canonical), Bernstein (Bezier) and
 * Legendre coefficients, for univariate polynomials and tensor patches.
 *
 * Layouts: a univariate array holds coefficient k at k.  A tensor patch of
 * degrees (du, dv) holds (du + 1)(dv + 1) doubles, u index fastest: the
 * coefficient of u-degree i and v-degree j at j (du + 1) + i; several patches
 * (or components) lie back to back.  A one-direction pass reads n + 1 rows of
 * d + 1 coefficients (row r at r (d + 1)) and writes coefficient k of row r
 * at r + k (n + 1) (transposed); its output must not overlap its input.
 * Parity-split arrays: even-index coefficients first, then odd-index ones.
 * Tensor Bezier and Legendre forms live on [-1, 1] x [-1, 1]; the
 * univariate BScantbez works on [0, 1].
 *
 * Routines with a status word clear it on entry and on failure set:
 * RC_INVALID (negative degree, null array), RC_NEGATIVE_COUNT (negative
 * count), RC_UNSUPPORTED (Legendre degree above 63; BScantobez2: degree
 * above the reciprocal-binomial table), RC_NO_SCRATCH; each failing routine
 * traces once under its own name.  Every two-direction routine reads its
 * whole input before writing, so input and output may be the same array.
 * Routines without a status word never fail: bad arguments leave the
 * output untouched. */
#ifndef TOBRIN_BASES_POWER_BEZIER_LEGENDRE_H
#define TOBRIN_BASES_POWER_BEZIER_LEGENDRE_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Power coefficients of degree d to the Bezier polygon over [0, 1];
 * bez may be can.  On a scratch failure the output is untouched. */
TOBRIN_API void BScantbez(bs_long d, const double *can, double *bez, bs_long *rc);
/* Bezier polygon over [0, 1] to the polygon of the same polynomial over
 * [-1, 1] (de Casteljau at -1); bez11 may be bez01. */
TOBRIN_API void BScastibez(bs_long d, const double *bez01, double *bez11);
/* One patch, power form in (u, v) to the Bezier net over [-1, 1]^2. */
TOBRIN_API void BScantbez2(bs_long du, bs_long dv, const double *can, double *bez, bs_long *rc);
/* count patches, power form to Bezier nets, by the reciprocal binomials of
 * BS1cnp; a degree above its highest gives RC_UNSUPPORTED, output untouched. */
TOBRIN_API void BScantobez2(bs_long count, bs_long du, bs_long dv, const double *can, double *bez,
                            bs_long *rc);
/* One direction: n + 1 rows of d + 1 Bezier coefficients over [-1, 1] to
 * power coefficients, written transposed. */
TOBRIN_API void BSbeztcan2i(bs_long d, bs_long n, const double *bez, double *can_t, bs_long *rc);
/* One Bezier patch over [-1, 1]^2 to power form. */
TOBRIN_API void BSbeztcan2(bs_long du, bs_long dv, const double *bez, double *can, bs_long *rc);
/* count Bezier patches to power form; stops at the first failing patch. */
TOBRIN_API void BSbezcanptc(bs_long du, bs_long dv, bs_long count, const double *bez, double *can,
                            bs_long *rc);
/* One direction: n + 1 rows of d + 1 power coefficients to Legendre
 * coefficients, written transposed; work holds 2 (d/2 + 1) + d + 1
 * doubles; d in 0..63. */
TOBRIN_API void BScantlgd2i(bs_long d, bs_long n, const double *can, double *lgd_t, double *work);
/* One power-form patch to Legendre form. */
TOBRIN_API void BScantlgd2(bs_long du, bs_long dv, const double *can, double *lgd, bs_long *rc);
/* One Legendre series, parity-split, to power coefficients, parity-split,
 * by the table BSlgd_to_can; d in 0..63; lgd_split may be can_split. */
TOBRIN_API void BSlgdtcanp(bs_long d, const double *lgd_split, double *can_split);
/* One Legendre patch to power form. */
TOBRIN_API void BSlgdtcan2(bs_long du, bs_long dv, const double *lgd, double *can, bs_long *rc);
/* ncomp Legendre patches (components) to power form; lgd may be can. */
TOBRIN_API void BSlgdtocan2(bs_long ncomp, bs_long du, bs_long dv, const double *lgd, double *can,
                            bs_long *rc);
/* One Bezier patch over [-1, 1]^2 to Legendre form. */
TOBRIN_API void BSbezlgd2(bs_long du, bs_long dv, const double *bez, double *lgd, bs_long *rc);

BS_EXTERN_C_END

#endif
