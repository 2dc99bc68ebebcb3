// Helpers shared by the routines of this directory (internal, never exported).
#ifndef TOBRIN_IMPLICIT_INTERNAL_HPP
#define TOBRIN_IMPLICIT_INTERNAL_HPP

#include <algorithm>
#include <cmath>

#include "common/bs_types.h"
#include "common/bs_math.hpp"
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/implicit/branch_images.hpp"
#include "tobrin/implicit/conic_genus_branches.h"

namespace bs {

// ---- resolution of implicit curves ---------------------------------------

// Coincidence tolerance of computed parameters and points (50 x 2^-52).
constexpr double kUvCoincide = 1.1102230246251565e-14;

// Roots of a restriction to a side or a midline that lie within kUvCoincide
// of an end of [-1, 1] become that end exactly.  The root finder returns a
// root at an end a few ulps inside; the crossing rules and the corner counts
// compare with -1 and 1 exactly, and the linking merges points closer than
// kUvCoincide, so such a root would turn a corner contact into a crossing
// inside the side, and two crossings at one corner into a piece closed on
// itself.  The list stays sorted.
inline void snap_interval_ends(bs_long n, double *roots) {
    for (bs_long k = 0; k < n; ++k) {
        if (std::fabs(roots[k] + 1.0) < kUvCoincide)
            roots[k] = -1.0;
        else if (std::fabs(roots[k] - 1.0) < kUvCoincide)
            roots[k] = 1.0;
    }
}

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

// Runs the body of a resolution entry point that fills *result.  Its memory
// comes from the outside allocators; should it throw all the same (a trace
// that cannot be stored), the record is released, *result set to null and
// the status to RC_NO_MEMORY, as when the record cannot be had: no
// exception leaves the library.
template <class Body>
void resolve_without_exceptions(uv_branch_set **result, bs_long *rc, Body body) {
    try {
        body();
    } catch (...) {
        if (result) {
            free_branch_set(*result);
            *result = nullptr;
        }
        *rc = RC_NO_MEMORY;
    }
}

// Value of a uv block (degree n, code) at t = -1 (first) or t = 1.
void uv_block_end(bs_long n, bs_long code, const double *block, bool at_end, double *u, double *v);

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
void conic_arc_legendre(bs_long kind, const double *C, const double *A, const double *B, double m,
                        double h, bs_long du, bs_long dv, const double *F, const double *Fu,
                        const double *Fv, double walk_tol, double fit_tol, bs_long step_code,
                        double bound_tol, bs_long *degree, double **coef, bs_long *rc);

// D = B^2 - 4AC, degree 4 in u, of a (2, 2) power-basis F read as the
// quadratic A(u) + B(u) v + C(u) v^2 in v (rows A, B, C of F).
inline void v_discriminant(const double *F, double *D) {
    for (int i = 0; i <= 4; ++i) {
        double s = 0.0;
        for (int j = std::max(0, i - 2); j <= std::min(i, 2); ++j)
            s += F[3 + j] * F[3 + i - j] - 4.0 * F[j] * F[6 + i - j];
        D[i] = s;
    }
}

// The conic of the quadratic part of F (a (du, dv) array, u index
// fastest): BSeleqcon at tol of the coefficients of total degree at most 2
// gives its kind and parametric form (centre C, axes A, B).
void quadratic_part_conic(bs_long du, const double *F, double tol, bs_long *kind, double *C,
                          double *A, double *B, bs_long *rc);

// Fit of 80 node samples at degree 63, truncated at tol: coefficients in
// out (64 doubles), truncation degree in *deg.
void fit_samples(const double *values, double tol, double *out, bs_long *deg, bs_long *rc);

// Frame of the sampled whole genus-1 branches (BSlpgenus1, BSinfgenus1):
// scratch for the kBranchSamples u and v samples and the fits, and the u
// part of the branch from BSlugenus1 over the record's interval (numerator
// and denominator, owned here).  *rc tells whether the set-up succeeded.
class Genus1Samples {
public:
    Genus1Samples(genus1_record *rec, double tol, bs_long *rc);
    ~Genus1Samples();
    Genus1Samples(const Genus1Samples &) = delete;
    Genus1Samples &operator=(const Genus1Samples &) = delete;

    // u at the nodes (filled by the set-up), and room for v there.
    double *us() const { return work_.data(); }
    double *vs() const { return work_.data() + kBranchSamples; }

    // Multiplies the v samples by the v denominator den (power form in the
    // node parameter, degree vd <= kBranchFitDegree) at the nodes, fits the
    // products at tol and hands back in *block a new array of 4 (deg + 1)
    // doubles: u numerator, v numerator, u denominator, v denominator in
    // Legendre form, each zero-filled to the common degree *degree.
    void finish(const double *den, bs_long vd, double tol, bs_long *degree, double **block,
                bs_long *rc);

private:
    ScratchArray<double> work_;
    double *unum_ = nullptr, *uden_ = nullptr;
    bs_long nd_ = 0, dd_ = 0;
};

// End-parameter refinement of a conic-guided branch: the conic parameter
// near t whose walked point lands on P in the coordinate that moves the
// most, by a secant iteration started at the intersection of the conic
// with the line through P along the walk direction.
void conic_end_refine(bs_long kind, const double *C, const double *A, const double *B, double t,
                      bs_long du, bs_long dv, const double *F, const double *Fu, const double *Fv,
                      double ext_u, double ext_v, const double *P, double walk_tol, double rel_tol,
                      bs_long step_code, double *t_out, bs_long *rc);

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
