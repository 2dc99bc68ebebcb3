/* Complex arithmetic on (re, im) pairs; no status word. */
#ifndef VS_COMPLEX_H
#define VS_COMPLEX_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Principal square root (non-negative real part, cut along the negative
 * real axis; -x + 0i gives +i sqrt(x)). */
VARSELL_API void BSdsqrtc(double re, double im, double *re_out, double *im_out);
/* 1 / z, scaled against overflow (Smith's method); 1 / 0 gives infinities. */
VARSELL_API void BSinvc(double re, double im, double *re_out, double *im_out);
/* a b = (a_re b_re - a_im b_im) + i (a_re b_im + a_im b_re). */
VARSELL_API void BSmultc(double a_re, double a_im, double b_re, double b_im, double *re_out,
                         double *im_out);
/* a / b by Smith's method. */
VARSELL_API void BSdivc(double a_re, double a_im, double b_re, double b_im, double *re_out,
                        double *im_out);

/* sin z, cos z and tan z of z = re + i im. */
VARSELL_API void BSsinc(double re, double im, double *re_out, double *im_out);
VARSELL_API void BScosc(double re, double im, double *re_out, double *im_out);
VARSELL_API void BStanc(double re, double im, double *re_out, double *im_out);
/* Principal arcsine: real part in [-pi/2, pi/2], cuts along the real axis
 * beyond -1 and 1, where the sign of a zero imaginary part picks the side. */
VARSELL_API void BSarcsinc(double re, double im, double *re_out, double *im_out);
/* Principal arctangent: real part in [-pi/2, pi/2], cuts along the
 * imaginary axis beyond i and -i.  RC_OUT_OF_DOMAIN at the poles +-i and
 * RC_INVALID for non-finite input (outputs untouched); the status word is
 * written only on failure. */
VARSELL_API void BSarctanc(double re, double im, double *re_out, double *im_out, bs_long *rc);

BS_EXTERN_C_END

#endif
