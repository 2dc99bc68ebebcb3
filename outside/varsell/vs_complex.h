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
/* a / b by Smith's method. */
VARSELL_API void BSdivc(double a_re, double a_im, double b_re, double b_im, double *re_out,
                        double *im_out);

BS_EXTERN_C_END

#endif
