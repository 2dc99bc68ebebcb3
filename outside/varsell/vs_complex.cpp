// Complex square root, product, reciprocal and quotient.  The quotient uses Smith's
// scaling so that |b| near the overflow threshold does not overflow.
#include <cmath>
#include <complex>

#include "outside/varsell/vs_complex.h"

extern "C" {

// Halving r + |re| adds two non-negative terms, so no digits cancel; the other part follows by
// division. For 3 + 4i, r = 5 and t = sqrt(4) = 2, giving 2 + 1i.
void BSdsqrtc(double re, double im, double *re_out, double *im_out) {
    // Without this exit t would be 0 and the division below would yield NaN.
    if (re == 0.0 && im == 0.0) {
        *re_out = 0.0;
        *im_out = im;
        return;
    }
    const double r = std::hypot(re, im);
    if (re >= 0.0) {
        const double t = std::sqrt(0.5 * (r + re));
        *re_out = t;
        *im_out = im / (2.0 * t);
    } else {
        // For -3 + 4i, t = 2 becomes the imaginary part and 4 / 4 = 1 the real part. copysign also
        // reads the sign of a zero im, so -0.0 selects the lower side of the cut.
        const double t = std::sqrt(0.5 * (r - re));
        *re_out = std::fabs(im) / (2.0 * t);
        *im_out = std::copysign(t, im);
    }
}

void BSdivc(double a_re, double a_im, double b_re, double b_im, double *re_out, double *im_out) {
    double re, im;
    // Dividing by the larger component keeps |r| <= 1. For (1 + 2i) / (3 + 4i) the second branch
    // gives r = 0.75, d = 6.25 and the result 0.44 + 0.08i.
    if (std::fabs(b_re) >= std::fabs(b_im)) {
        // In this branch |b_im| <= |b_re|, so b_re = 0 implies b_im = 0. Each nonzero numerator
        // component then becomes an infinity of its own sign, a zero one NaN.
        if (b_re == 0.0) { // b = 0
            *re_out = a_re == 0.0 ? NAN : std::copysign(INFINITY, a_re);
            *im_out = a_im == 0.0 ? NAN : std::copysign(INFINITY, a_im);
            return;
        }
        const double r = b_im / b_re, d = b_re + b_im * r;
        re = (a_re + a_im * r) / d;
        im = (a_im - a_re * r) / d;
    } else {
        const double r = b_re / b_im, d = b_im + b_re * r;
        re = (a_re * r + a_im) / d;
        im = (a_im * r - a_re) / d;
    }
    *re_out = re;
    *im_out = im;
}

void BSmultc(double a_re, double a_im, double b_re, double b_im, double *re_out, double *im_out) {
    const double re = a_re * b_re - a_im * b_im, im = a_re * b_im + a_im * b_re;
    *re_out = re;
    *im_out = im;
}

// Inherits the scaling: for 2i, r = 0 and d = 2 give -0.5i.
void BSinvc(double re, double im, double *re_out, double *im_out) {
    BSdivc(1.0, 0.0, re, im, re_out, im_out);
}

// Elementary functions of a complex argument by the run time's principal
// branches.
void BSsinc(double re, double im, double *re_out, double *im_out) {
    const std::complex<double> w = std::sin(std::complex<double>(re, im));
    *re_out = w.real();
    *im_out = w.imag();
}

void BScosc(double re, double im, double *re_out, double *im_out) {
    const std::complex<double> w = std::cos(std::complex<double>(re, im));
    *re_out = w.real();
    *im_out = w.imag();
}

void BStanc(double re, double im, double *re_out, double *im_out) {
    const std::complex<double> w = std::tan(std::complex<double>(re, im));
    *re_out = w.real();
    *im_out = w.imag();
}

void BSarcsinc(double re, double im, double *re_out, double *im_out) {
    const std::complex<double> w = std::asin(std::complex<double>(re, im));
    *re_out = w.real();
    *im_out = w.imag();
}

void BSarctanc(double re, double im, double *re_out, double *im_out, bs_long *rc) {
    if (!std::isfinite(re) || !std::isfinite(im)) {
        *rc = RC_INVALID;
        return;
    }
    // Only the exact poles are rejected; nearby values go to std::atan.
    if (re == 0.0 && std::fabs(im) == 1.0) {
        *rc = RC_OUT_OF_DOMAIN;
        return;
    }
    const std::complex<double> w = std::atan(std::complex<double>(re, im));
    *re_out = w.real();
    *im_out = w.imag();
}

} // extern "C"
