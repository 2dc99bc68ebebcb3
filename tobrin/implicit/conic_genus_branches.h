/* Parametrised branches of implicit uv curves F(u, v) = 0 built from a
 * guiding conic, from an integral along one coordinate or from the elliptic
 * parametrisation of a genus-1 curve: conic classification and Legendre
 * arcs of conics pulled onto F = 0, the conic-guided point walk, line and
 * conic, the genus test of a curve quadratic in v, closed loops, and the
 * genus-1 crossing branches (elliptic functions and elliptic integrals).
 *
 * F, Fu, Fv given "in the power basis" are canonical bivariate arrays of
 * degrees (du, dv), (du - 1, dv), (du, dv - 1), u index fastest.  A uv block
 * is a degree n and R rows of n + 1 Legendre coefficients in s in [-1, 1]:
 * rows u, v (RAT0), or u numerator, v numerator, u denominator, v
 * denominator (RAT12, code 3).  Blocks handed out come from BSdbgalloc and
 * are freed by the caller with BSdbgfree; on failure none is handed out.
 * Every routine with a status word clears it on entry (except BSconcvlgd
 * and BSloophyper, which leave it to the caller) and traces a failing exit
 * once under its own name. */
#ifndef TOBRIN_IMPLICIT_CONIC_GENUS_BRANCHES_H
#define TOBRIN_IMPLICIT_CONIC_GENUS_BRANCHES_H

#include "common/bs_conics.h"
#include "common/bs_types.h"
#include "tobrin/approximation/patch_composition.h"     /* genus1_record */
#include "tobrin/approximation/surface_approximation.h" /* uv_rect */

BS_EXTERN_C_BEGIN

struct derivative_table;
struct crossing_lists;

/* Conic kinds CONIC_PARABOLA, CONIC_HYPERBOLA, CONIC_ELLIPSE and the step
 * codes of the conic point walk (8, 7 and STEP_GRADIENT 9) come from
 * common/bs_conics.h; a parabola with axis_b = 0 is a straight line. */

/* A parametric conic: ellipse C + cos t A + sin t B, hyperbola
 * C + cosh t A + sinh t B (one branch), parabola C + t A + t^2 B.  The
 * routines take its four fields as separate arguments in this order. */
typedef struct conic_params {
    bs_long kind;
    double centre[2];
    double axis_a[2];
    double axis_b[2];
} conic_params;

/* genus1_record: tobrin/approximation/patch_composition.h. */

/* ---- conic classification and Legendre arcs of conics ----------------- */

/* Conic of the total-degree-2 part of a 3 x 3 legendre2_array (only the
 * coefficients with i + j <= 2 are read): kind, centre and axes.
 * RC_FAILED when every non-constant coefficient is below tol or the conic
 * is degenerate (no centre, zero axes). */
TOBRIN_API void BSeleqcon(const double *coef, double tol, bs_long *kind, double *centre,
                          double *axis_a, double *axis_b, bs_long *rc);
/* Dispatch of the arc routines below on the kind (step code to the
 * hyperbola only); any other kind does nothing; *rc is not cleared. */
TOBRIN_API void BSconcvlgd(bs_long kind, const double *centre, const double *axis_a,
                           const double *axis_b, double t0, double t1, bs_long du, bs_long dv,
                           const double *F, const double *Fu, const double *Fv, double walk_tol,
                           double fit_tol, bs_long step_code, bs_long *degree, double **coef,
                           bs_long *rc);
/* Legendre form (u row, v row) of the ellipse arc t in [t0, t1] pulled onto
 * F = 0 (80 samples, walk code 8); the complementary arc with the same ends
 * is taken when the middle of the arc leaves the square. */
TOBRIN_API void BSelcvlgd(const double *centre, const double *axis_a, const double *axis_b,
                          double t0, double t1, bs_long du, bs_long dv, const double *F,
                          const double *Fu, const double *Fv, double walk_tol, double fit_tol,
                          bs_long *degree, double **coef, bs_long *rc);
/* The same for a hyperbola arc (walk with step_code); RC_FAILED when a
 * pulled sample leaves the square by more than fit_tol. */
TOBRIN_API void BShycvlgd(const double *centre, const double *axis_a, const double *axis_b,
                          double t0, double t1, bs_long du, bs_long dv, const double *F,
                          const double *Fu, const double *Fv, double walk_tol, double fit_tol,
                          bs_long step_code, bs_long *degree, double **coef, bs_long *rc);
/* The same for a parabola (or line) arc, walk by plain gradient steps. */
TOBRIN_API void BSpacvlgd(const double *centre, const double *axis_a, const double *axis_b,
                          double t0, double t1, bs_long du, bs_long dv, const double *F,
                          const double *Fu, const double *Fv, double walk_tol, double fit_tol,
                          bs_long *degree, double **coef, bs_long *rc);
/* Conic point walk of each of count points (u_in[i], v_in[i]) into
 * (u_out[i], v_out[i]) (the arrays may coincide); stops at the first
 * failing walk and returns its status. */
TOBRIN_API void BScvcvalg(bs_long du, bs_long dv, const double *F, const double *Fu,
                          const double *Fv, double walk_tol, const double *u_in, const double *v_in,
                          const double *axis_a, const double *axis_b, bs_long step_code,
                          bs_long count, double *u_out, double *v_out, bs_long *rc);

/* ---- conic-guided point walk and end-parameter refinement ------------- */

/* Newton direction d (d . grad F = -1) at (u, v) in the metric of the
 * step code: 8 A A^T + B B^T, 7 A A^T - B B^T, 9 the identity. */
TOBRIN_API void BSdircvalg(bs_long du, bs_long dv, const double *Fu, const double *Fv, double u,
                           double v, const double *A, const double *B, bs_long step_code,
                           double *dir_u, double *dir_v);
/* Point of F = 0 reached from (u, v) by secant-corrected steps along the
 * direction of BSdircvalg, |F| <= tol; RC_FAILED after 20 steps or when a
 * step would exceed 4 in u or v. */
TOBRIN_API void BSpntcvalg(bs_long du, bs_long dv, const double *F, const double *Fu,
                           const double *Fv, double tol, double u, double v, const double *A,
                           const double *B, bs_long step_code, double *u_out, double *v_out,
                           bs_long *rc);
/* Conic parameter whose walked point lands on the end point P, from the
 * estimate t: dispatch on the kind to the three routines below; any other
 * kind does nothing. */
TOBRIN_API void BScutconuv(bs_long kind, const double *C, const double *A, const double *B,
                           double t, bs_long du, bs_long dv, const double *F, const double *Fu,
                           const double *Fv, double ext_u, double ext_v, const double *P,
                           double walk_tol, double rel_tol, bs_long step_code, double *t_out,
                           bs_long *rc);
TOBRIN_API void BScuteluv(const double *C, const double *A, const double *B, double t, bs_long du,
                          bs_long dv, const double *F, const double *Fu, const double *Fv,
                          double ext_u, double ext_v, double walk_tol, double rel_tol,
                          const double *P, double *t_out, bs_long *rc);
TOBRIN_API void BScuthyuv(const double *C, const double *A, const double *B, double t, bs_long du,
                          bs_long dv, const double *F, const double *Fu, const double *Fv,
                          double ext_u, double ext_v, double walk_tol, double rel_tol,
                          const double *P, bs_long step_code, double *t_out, bs_long *rc);
TOBRIN_API void BScutpauv(const double *C, const double *A, const double *B, double t, bs_long du,
                          bs_long dv, const double *F, const double *Fu, const double *Fv,
                          double ext_u, double ext_v, const double *P, double walk_tol,
                          double rel_tol, double *t_out, bs_long *rc);

/* ---- line and conic ------------------------------------------------------ */

/* Parameter t of the intersection of the line P0 + s L with the conic that
 * is nearest to the line point P0 + s_est L; *branch_flag 1, or 0 for a
 * hyperbola point on the branch C - cosh t A + sinh t B.  RC_INVALID when
 * the line misses the conic, RC_NO_CANDIDATE for a hyperbola without a
 * candidate. */
TOBRIN_API void BSfrtconic(bs_long kind, const double *C, const double *A, const double *B,
                           const double *L, const double *P0, double s_est, double *t_out,
                           bs_short *branch_flag, bs_long *rc);

/* ---- genus test ------------------------------------------------------------ */

/* Genus of y^2 = D(u), D = B^2 - 4AC of the curve A(u) + B(u) v + C(u) v^2
 * = 0 (rows of a + 1 power-basis coefficients; a canonical (a, 2) array F
 * gives A = F, B = F + a + 1, C = F + 2 (a + 1)), after taking squared
 * factors q^2 out of D: genus, factor degree and q (a + 1 doubles), residual
 * degree and residual s (2a + 1 doubles; D itself when nothing was taken
 * out).  RC_IMPRECISE when C vanishes within tol. */
TOBRIN_API void BSgenusalg2(bs_long a, const double *A, const double *B, const double *C,
                            double tol, bs_long *genus, bs_long *factor_degree, double *q,
                            bs_long *residual_degree, double *s, bs_long *rc);

/* ---- closed loops ---------------------------------------------------------- */

/* One parametrisation of a closed loop of F = 0 (table->F, a legendre2_array
 * of degrees (du, dv)) whose chain covers the pieces: a genus-1 rational
 * loop (code 3, 4 rows), a loop of a curve quadratic in v or an ellipse
 * (code 0, 2 rows). */
TOBRIN_API void BSeuvloop(bs_long du, bs_long dv, bs_long piece_count, const uv_rect *pieces,
                          const struct derivative_table *table,
                          const struct crossing_lists *crossings, double tol, bs_long *degree,
                          bs_long *rational_code, double **block, bs_long *rc);
/* Rational genus-1 loop of a (2, 2) power-basis F inside the window
 * [umin, umax] x [vmin, vmax]: block of 4 (n + 1) doubles. */
TOBRIN_API void BSloopgenu1(const double *F, double umin, double umax, double vmin, double vmax,
                            double tol, bs_long *degree, double **block, bs_long *rc);
/* Loop of a curve quadratic in v (rows of degree a, D = B^2 - 4AC of degree
 * 2a) between the vertices umin < umax; block of 3 (n + 1) doubles, third
 * row zero, code 0.  *rc is not cleared. */
TOBRIN_API void BSloophyper(bs_long a, const double *F, const double *D, double umin, double umax,
                            double tol, bs_long *degree, bs_long *rational_code, double **block,
                            bs_long *rc);
/* Vertex u (real root of D where the two v roots meet) nearest to the
 * estimate; RC_INVALID without a real root, RC_IMPRECISE when the vertex
 * is not on the curve within tol. */
TOBRIN_API void BSadjvertg(bs_long a, const double *F, const double *D, double estimate, double tol,
                           double *u, bs_long *rc);

/* ---- genus-1 crossing branches ---------------------------------------------- */

/* Rational branch (code 3) of a (2, 2) power-basis F crossing the box
 * [u0, u1] x [v0, v1] from (us, vs) (s = -1) to (ue, ve) (s = 1) through
 * Jacobi elliptic functions.  RC_IMPRECISE when no middle point of the arc
 * lies on the branch in the box, or when the result leaves the box or the
 * curve (then no block). */
TOBRIN_API void BScrsgenu1(const double *F, double u0, double u1, double v0, double v1, double us,
                           double vs, double ue, double ve, double tol, bs_long *degree,
                           double **block, bs_long *rc);
/* Its u coordinate: numerator (64 doubles, degree 63) and denominator
 * (pole count + 1 doubles), both new owned arrays. */
TOBRIN_API void BScrsugenu1(const double *F, double u0, double u1, double v0, double v1, double us,
                            double vs, double ue, double ve, bs_long *degree, bs_long *pole_count,
                            double **numerator, double **denominator, bs_long *rc);
/* Rational branch (code 3) of a (2, 2) power-basis F with discriminant D
 * (5 doubles) from (us, vs) to (ue, ve) in the box, u parametrised by the
 * normalised elliptic integral; retried with u and v exchanged.
 * RC_UNSUPPORTED when neither pass finds an interval of D's (or Dv's) real
 * roots that encloses the box. */
TOBRIN_API void BScrsgenus1(const double *F, const double *D, double us, double vs, double ue,
                            double ve, double u0, double u1, double v0, double v1, double tol,
                            bs_long *degree, double **block, bs_long *rc);
/* The whole branch over the record's interval closing within [s_lo, s_hi]
 * in v; block of 4 (n + 1) doubles. */
TOBRIN_API void BSlpgenus1(const double *F, genus1_record *record, double s_lo, double s_hi,
                           double tol, bs_long *degree, double **block, bs_long *rc);
/* The whole branch over the record's interval running to infinity in v
 * where C (degree 2) vanishes; RC_INVALID when C has no real root in the
 * interval, RC_UNSUPPORTED when the sheet of a pole is undecided. */
TOBRIN_API void BSinfgenus1(const double *F, genus1_record *record, double tol, bs_long *degree,
                            double **block, bs_long *rc);
/* u along the record's interval as numerator / denominator (new owned
 * arrays) and its n samples at the Gauss-Legendre nodes. */
TOBRIN_API void BSlugenus1(genus1_record *record, double tol, bs_long n, bs_long *num_degree,
                           double **numerator, bs_long *den_degree, double **denominator,
                           double *u_samples, bs_long *rc);

/* ---- integration along x --------------------------------------------------- */

/* Legendre pair x(s), y(s) (block of 2 (n + 1) doubles) of the branch of
 * G(x, y) = 0 (power basis, degrees (dx, dy)) from (x_s, y_s) to (x_e, y_e)
 * on which x is monotone, s uniform in the integral of 1 / Gy along x. */
TOBRIN_API void BSparxab(bs_long dx, bs_long dy, const double *G, double x_s, double y_s,
                         double x_e, double y_e, double tol, bs_long *degree, double **block,
                         bs_long *rc);

BS_EXTERN_C_END

#endif
