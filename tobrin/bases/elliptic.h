/* Elliptic integrals and Jacobi elliptic functions (real and complex
 * argument), reduction of quartics to the elliptic normal form, node tables
 * and tabulation of genus-1 curves, integrals of reciprocal square roots of
 * polynomials, loop integrals and pole parameters.
 *
 * m is the parameter (square of the modulus), mc = 1 - m the complementary
 * parameter; each routine names which one it takes.  K(m) is the complete
 * integral, F(phi | m) the integral from 0 to phi of 1/sqrt(1 - m sin^2).
 * The normalised parameter t of the genus-1 routines has period 2.
 * Complex numbers are two doubles, real part first.  Every routine with a
 * status word clears it on entry, leaves RC_OK on success and traces a
 * failing code once under its own name.  Non-finite arguments and null
 * pointers give RC_INVALID. */
#ifndef TOBRIN_BASES_ELLIPTIC_H
#define TOBRIN_BASES_ELLIPTIC_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* ---- real argument ------------------------------------------------------ */

/* *out = pi / AGM(1, sqrt(x)) = 2 K(1 - x); x is the complementary
 * parameter.  RC_FAILED when the AGM does not settle (x <= 0). */
TOBRIN_API void BSpi1km(double x, double *out, bs_long *rc);
/* *out = F(phi | 1 - mc) for any real phi (descending Landen).  mc = 0:
 * atanh(sin phi) for |phi| < pi/2, else RC_FAILED (infinite). */
TOBRIN_API void BSarcsn(double mc, double phi, double *out, bs_long *rc);
/* *out = F(phi1 | m) - F(phi0 | m). */
TOBRIN_API void BSintgphikm(double phi0, double phi1, double m, double *out, bs_long *rc);
/* cn, sn, dn of u for the parameter 1 - mc (note the order); mc = 0 gives
 * sech u, tanh u, sech u.  RC_FAILED when the AGM does not settle. */
TOBRIN_API void BSjacobikm(double mc, double u, double *cn, double *sn, double *dn, bs_long *rc);
/* *out = sn(2 K(m) (|x| - 1/2) | m). */
TOBRIN_API void BSphikm(double m, double x, double *out, bs_long *rc);
/* out[i] = sn(2 K(m) (|x[i]| - 1/2) | m), i < count, one AGM sequence for
 * all values.  RC_NEGATIVE_COUNT for count < 0. */
TOBRIN_API void BSellipkmc(bs_long count, const double *x, double m, double *out, bs_long *rc);
/* *out = u with cn(u | m) = cos phi, of the sign of phi, on the branch
 * that F(phi | m) takes (for |phi| <= pi it is F(phi | m)); Newton on the
 * amplitude from 2 K |phi| / pi. */
TOBRIN_API void BSarccn(double m, double phi, double *out, bs_long *rc);
/* n-node Gauss-Legendre value of the integral from phi0 to phi1 of
 * 1/sqrt(1 - m sin^2 phi); n in {2, 4, 10, 20, 40, 80, 160}. */
TOBRIN_API void BSintgphio(double phi0, double phi1, double m, bs_long n, double *out, bs_long *rc);
/* n-node Gauss-Legendre value of the integral from phi0 to phi1 (within
 * [-pi/2, pi/2]) of 1/sqrt(P(sin phi)), P = coef[0] + ... + coef[degree]
 * s^degree; the radicand must be positive at the nodes. */
TOBRIN_API void BSintgphiel(double phi0, double phi1, bs_long degree, const double *coef, bs_long n,
                            double *out, bs_long *rc);

/* ---- complex argument --------------------------------------------------- */

/* Pole marker of the complex Jacobi functions: (BS_ELLIPTIC_POLE, 0). */
#define BS_ELLIPTIC_POLE 1.7976931348623157e+308

/* cn, sn, dn of the complex w for the parameter m (m <= 1, mc = 1 - m
 * given by the caller); at a pole all three are the pole marker. */
TOBRIN_API void BSjacobikm1(double m, double mc, const double w[2], double cn[2], double sn[2],
                            double dn[2], bs_long *rc);
/* BSjacobikm1(m, 1 - m, w, ...). */
TOBRIN_API void BSjacobikmc(double m, const double w[2], double cn[2], double sn[2], double dn[2],
                            bs_long *rc);
/* u = F(z | m) for the complex amplitude z up to the signs of its real and
 * imaginary parts (mc = 1 - m given by the caller). */
TOBRIN_API void BSarcsnc1(double m, double mc, const double z[2], double u[2], bs_long *rc);
/* u = F(z | m) with sn(u) = sin z and cn(u) = cos z: the signs of
 * BSarcsnc1's value chosen by the Jacobi functions. */
TOBRIN_API void BSarcsnc(double m, const double z[2], double u[2], bs_long *rc);
/* out = F(z1 | m) - F(z0 | m) by BSarcsnc. */
TOBRIN_API void BSintgphic(const double z0[2], const double z1[2], double m, double out[2],
                           bs_long *rc);

/* ---- reduction of quartics to normal form -------------------------------- */

/* For a quartic q (q[i] the coefficient of x^i) with four non-real roots
 * and q[4] >= 0: the homography tau = (h0 x + h1) / (h2 x + h3)
 * (|h0 h3 - h1 h2| = 1, h0 h3 >= 0), k and the scale with q(x) =
 * scale^2 (h2 x + h3)^4 (1 + tau^2)(1 + k tau^2), the normal form in
 * tau = tan phi with parameter 1 - k.  RC_INVALID otherwise. */
TOBRIN_API void BShomogmagi(const double q[5], double h[4], double *k, double *scale, bs_long *rc);
/* For a quartic (or a cubic with a negligible q[4], root at infinity) with
 * real roots: the homography that takes the positivity interval holding x0
 * and x1 to [-1, 1], k and the scale with q(x) = scale^2 (h2 x + h3)^4
 * (1 - tau^2)(1 - k tau^2).  RC_INVALID (no real root, ends on different arcs, a double
 * square member, alpha beta > 0), RC_IMPRECISE (alpha = 0), RC_UNSUPPORTED
 * (an odd count of real roots or the root at infinity on the arc). */
TOBRIN_API void BShomogmagl(double x0, double x1, const double q[5], double h[4], double *k,
                            double *scale, bs_long *rc);
/* The positivity arc (lo, hi) of q among the arcs between the root angles
 * ang[0..3] (ascending, 2 atan(root)) that holds theta or theta - 2 pi;
 * RC_IMPRECISE (not traced) when neither arc holds it. */
TOBRIN_API void BSintvlell(const double q[5], const double ang[4], double theta, double *lo,
                           double *hi, bs_long *rc);

/* ---- node tables ---------------------------------------------------------- */

/* Symmetric node values out[n] of the parametrisation sin phi(t) with
 * integral of 1/sqrt(P(sin phi)) from -pi/2 to phi = t period, t at the
 * Gauss-Legendre nodes; degree 1 or 2 by elliptic functions, 3 and above
 * through BSbclelliph (then n must be 80, else RC_INVALID). */
TOBRIN_API void BSbclellipc(bs_long degree, const double *P, bs_long n, double period, double *out,
                            bs_long *rc);
/* The same for any degree by Newton inversion of the integral at the 80
 * nodes; n must be 80 (the count of values written), else RC_INVALID. */
TOBRIN_API void BSbclelliph(bs_long degree, const double *P, bs_long n, double period, double *out,
                            bs_long *rc);
/* phi with I_start + integral from phi_start to phi of 1/sqrt(P(sin)) =
 * target, by Newton; the quadrature node count of each correction is the
 * first counts[j] whose steps[j] covers the step (j < ntab - 1). */
TOBRIN_API void BScnell(double phi_start, double I_start, bs_long ntab, const bs_long *counts,
                        const double *steps, bs_long degree, const double *P, double target,
                        double *sin_out, double *phi_out, double *I_out, bs_long *rc);
/* *out = |z + sqrt(z^2 - 1)| >= 1 for z = a + i b, the Bernstein-ellipse
 * parameter; RC_INVALID for a point of [-1, 1]. */
TOBRIN_API void BSkneumann(double a, double b, double *out, bs_long *rc);
/* Node values of BSbclellipc(2, quad, n, period) weighted by a cubic in
 * t^2 and fitted by a Legendre series of degree 63 (*fit, 64 doubles);
 * the weight as a normalised even Legendre series of degree 6 (*weight).
 * Both arrays are the caller's (BSdbgfree), also after a failure. */
TOBRIN_API void BSbclellipn(double period, double u, double v, const double quad[3], bs_long n,
                            bs_long *fit_degree, double **fit, bs_long *weight_degree,
                            double **weight, double *values, bs_long *rc);
/* The same with a quadratic weight in t^2 (weight series of degree 4). */
TOBRIN_API void BSbclellipp(double period, double u, double v, const double quad[3], bs_long n,
                            bs_long *fit_degree, double **fit, bs_long *weight_degree,
                            double **weight, double *values, bs_long *rc);

/* ---- integrals of reciprocal square roots ----------------------------- */

/* Integrals of dx / sqrt(|p|) over the parts of [a, b] where p > 0
 * (*positive) and p < 0 (*negative), split at the real roots of p in
 * [a, b]; end pieces only where |p| > tol at the end.  RC_INVALID (a > b),
 * RC_UNSUPPORTED (no real root in [a, b]). */
TOBRIN_API void BSintegracp(bs_long degree, const double *p, double a, double b, double tol,
                            double *positive, double *negative, bs_long *rc);
/* Integral from a to b of dx / sqrt(p), a and b consecutive simple roots
 * of p, p > 0 between them (degree >= 2). */
TOBRIN_API void BSintrtrtra(bs_long degree, const double *p, double a, double b, double *out,
                            bs_long *rc);
/* Signed integral from the simple root r to x of dy / sqrt(p), p > 0
 * between them. */
TOBRIN_API void BSintegrtx(bs_long degree, const double *p, double r, double x, double *out,
                           bs_long *rc);

/* ---- tabulation of genus-1 curves ----------------------------------------- */

/* Tabulates y^2 = q(x) from (x0, y0) through (x1, y1) to (x2, y2) at the
 * n Gauss-Legendre nodes of the elliptic parameter t on [*ta, *tb]:
 * u[i] = x and w[i] = the scaled square root carried back to x, with the
 * normal form (h, m, scale) and the count of real roots. */
TOBRIN_API void BSukelltab(const double q[5], double x0, double y0, double x1, double y1, double x2,
                           double y2, bs_long n, double h[4], double *m, double *scale,
                           bs_long *nreal, double *ta, double *tb, double *u, double *w,
                           bs_long *rc);
/* At the nodes t of [ta, tb] (wrapped into [-1, 1]): u = tan psi,
 * w = sqrt(1 + m tan^2 psi) / cos psi, psi = am(t K(1 - m) | 1 - m). */
TOBRIN_API void BSukell0(double ta, double tb, double m, bs_long n, double *u, double *w,
                         bs_long *rc);
/* At the nodes t of [ta, tb] (wrapped into [-1, 1]): u = sn(v | m) and
 * w = cn(v | m) dn(v | m), negated for t < 0, v = 2 K(m) (|t| - 1/2). */
TOBRIN_API void BSukell24(double ta, double tb, double m, bs_long n, double *u, double *w,
                          bs_long *rc);

/* ---- loop integrals and pole parameters ----------------------------------- */

/* Integrals of 1/sqrt(Q(sin phi)), Q = quad[0] + quad[1] s + quad[2] s^2:
 * full over [-pi/2, pi/2]; lower over [-pi/2, 0] and upper over [0, pi/2]
 * of the reversed quadratic. */
TOBRIN_API void BSelloopis(const double quad[3], double *full, double *lower, double *upper,
                           bs_long *rc);
/* full = the integral over [-pi/2, pi/2]; x_part and y_part the two parts
 * of the complex quadrature along the substitution t = tan theta. */
TOBRIN_API void BSelloopca(const double quad[3], double *full, double *x_part, double *y_part,
                           bs_long *rc);
/* Parameters of the pole (x infinite) of the parametrisation without real
 * roots: count 2, t[0] = t0 and its copy one period towards [ta, tb]. */
TOBRIN_API void BSpolell0(double ta, double tb, const double h[4], double m, bs_long *count,
                          double t[2], double im[2], bs_long *rc);
/* The 2 or 4 complex pole parameters of the parametrisation with real
 * roots (re[i] + i im[i]). */
TOBRIN_API void BSpolell2o4(const double h[4], double m, bs_long *count, double re[4], double im[4],
                            bs_long *rc);

BS_EXTERN_C_END

#endif
