// Helpers shared by the routines of this directory (internal, never exported).
#ifndef TOBRIN_IMPLICIT_INTERNAL_HPP
#define TOBRIN_IMPLICIT_INTERNAL_HPP

#include "common/bs_types.h"
#include "common/bs_math.hpp"

namespace bs {

// ---- resolution of implicit curves ---------------------------------------

// Coincidence tolerance of computed parameters and points (50 x 2^-52).
constexpr double kUvCoincide = 1.1102230246251565e-14;

// Rows of a uv curve block of the given rational code (2, 3 or 4); 0 for a
// code outside 0..4.
inline bs_long uv_block_rows(bs_long code) {
    switch (code) {
    case 0: return 2;
    case 1:
    case 2: return 3;
    case 3:
    case 4: return 4;
    default: return 0;
    }
}

// out = the legendre2_array in (degrees (du, dv), u index fastest) with v
// index fastest: out[i (dv + 1) + j] = in[j (du + 1) + i].  out != in.
void transpose_uv(bs_long du, bs_long dv, const double *in, double *out);

// Value of a uv block (degree n, code) at t = -1 (first) or t = 1.
void uv_block_end(bs_long n, bs_long code, const double *block, bool at_end, double *u,
                  double *v);

// ---- conic and genus-1 branches ---------------------------------------------

// Samples and fit degree of the sampled constructions of implicit branches.
constexpr bs_long kBranchSamples = 80;
constexpr bs_long kBranchFitDegree = 63;

// Point of the parametric conic of the kind (8 ellipse, 7 hyperbola, 6
// parabola) at the parameter t.
void conic_point(bs_long kind, const double *C, const double *A, const double *B, double t,
                 double *u, double *v);

// Legendre arc of a conic pulled onto F = 0 (the common body of the three
// arc routines): samples t = m + h x_k at the 80 nodes, walks them with the
// step code, checks the square bound when bound_tol >= 0, fits and
// truncates at fit_tol into a new block of 2 (n + 1) doubles.
void conic_arc_legendre(bs_long kind, const double *C, const double *A, const double *B,
                        double m, double h, bs_long du, bs_long dv, const double *F,
                        const double *Fu, const double *Fv, double walk_tol, double fit_tol,
                        bs_long step_code, double bound_tol, bs_long *degree, double **coef,
                        bs_long *rc);

// Fit of 80 node samples at degree 63, truncated at tol: coefficients in
// out (64 doubles), truncation degree in *deg.
void fit_samples(const double *values, double tol, double *out, bs_long *deg, bs_long *rc);

// End-parameter refinement of a conic-guided branch: the conic parameter
// near t whose walked point lands on P in the coordinate that moves the
// most, by a secant iteration started at the intersection of the conic
// with the line through P along the walk direction.
void conic_end_refine(bs_long kind, const double *C, const double *A, const double *B, double t,
                      bs_long du, bs_long dv, const double *F, const double *Fu,
                      const double *Fv, double ext_u, double ext_v, const double *P,
                      double walk_tol, double rel_tol, bs_long step_code, double *t_out,
                      bs_long *rc);

// ---- quadric matrices ----

// n = axis / |axis|; false for a zero (or non-finite) length.
bool unit_axis(const double *axis, double *n);
// The quadric matrix with quadratic part A (3 x 3 row-major), linear half
// b = -A P and constant c.
void quadric_from_parts(const double *A, const double *P, double c, double *matrix);

// ---- B-spline surface records ----

// True when the record is a usable clamped-size surface: orders at least 2,
// pole counts at least the orders, knot counts poles + order, non-null
// finite non-decreasing knots, non-null poles (and weights when rational
// is asked for).
bool usable_surface(const bspline_surface *sf, bool need_weights);

} // namespace bs

#endif
