// The parts that the cone and the cylinder intersections with a quadric
// share: the window of the parametrisation's poles, the sample and degree
// ladder of the rational Legendre fit, the way back from the rotated frame
// to world coordinates and the conversion of a one-branch fit to a rational
// B-spline curve.  Internal, never exported.
#ifndef TOBRIN_IMPLICIT_QUADRIC_FITS_HPP
#define TOBRIN_IMPLICIT_QUADRIC_FITS_HPP

#include "outside/varsell/vs_guard.hpp"
#include "common/bs_types.h"
#include "outside/varsell/vs_core.h"

namespace bs {

// Table poles of the parametrisation before the window: 4 of a cone (8 with
// two real roots of D), 4 or 8 of a cylinder.
constexpr bs_long kQuadricPoleTable = 8;

// Below this magnitude of the quartic coefficient of the discriminant the
// one-branch fits refuse the curve (RC_INVALID).
constexpr double kMinDiscriminantLeading = 1e-12;

// The poles P[i] + i R[i] (i < count, normalised elliptic argument of real
// period 2) near the wanted arc [Y, Z] of that argument, in the fit
// variable that maps [Y, Z] onto [-1, 1]: the arc's middle brought into
// [-1, 1], each pole and its copies one period to either side kept when
// their real offset from the middle is below limit, table order within
// each shift.  RC_TOO_MANY_POLES if the list (capacity QUADRIC_MAX_POLES)
// would overflow.
void window_poles(bs_long count, const double *P, const double *R, double Y, double Z, double limit,
                  bs_long *k, double *re, double *im, bs_long *rc);

// True when the quartic D is (within rounding) c q(t)^2 with c > 0 and q
// monic quadratic: the curve w^2 = D splits into two rational curves (two
// circles of a cone and a sphere centred on its axis, two ellipses of equal
// cylinders with crossing axes), and the elliptic reduction does not apply.
// root receives sqrt(c) q, so that w = +-root(t).
bool square_discriminant(const double *D, double *root);
// The quadratic root(t) whose square matches D best among those matched to
// its top, bottom or middle coefficients; returns the residual (sum of the
// absolute coefficient differences), a bound of |D - root^2| / (1 + t^2)^2.
double square_root_of(const double *D, double *root);

// The piece from the first guide point through the second to the third of
// a cylinder-quadric curve with a square discriminant D = root^2 (two
// double points: two conics through both), exactly: the sheet
// w = sigma root(t) of the guide points, the arc of the circle angle, and
// t = tan(theta / 2) rational linear in v over [-1, 1]; rows X, Y, Z, W of
// 5 power-basis coefficients (the conic times 1 + v^2), point (X/W, Y/W,
// Z/W) in the rotated frame.  A closed piece (s[2] = s[0], z[2] = z[0]) is
// its first half, as for BSintcylqs0.  RC_INVALID for A = 0 or no usable
// guide point.
void square_conic_piece(double r, double A, const double *B, const double *root, const double *s,
                        const double *z, double *rows, bs_long *rc);

// The arc of a square discriminant from the guide parameters s (rotated
// circle parameters, DBL_MAX at infinity) through s[1] to s[2], on the sheet
// of the sign of w[0]: the curve parameters t = tan(theta / 2) and roots
// w = +-root(t) at the n Gauss-Legendre nodes of the circle angle theta
// over the arc.  No poles.
void tabulate_square_arc(const double *root, const double *s, const double *w, bs_long n, double *t,
                         double *wt, bs_long *rc);

// One family's side of the ladder: the arc of w^2 = D(t) from the guide
// parameters s with the signed roots w, tabulated at n nodes (curve
// parameters, signed roots, poles in the fit variable) by the family's
// elliptic tabulation or, for a square D, along the circle angle; and the
// first surface's frame point of a curve parameter and signed root.
class BranchSampler {
public:
    BranchSampler(const double *D, const double *s, const double *w);
    virtual ~BranchSampler() = default;
    void tabulate(bs_long n, double *t, double *w, bs_long *k, double *re, double *im,
                  bs_long *rc) const;
    virtual void point(double t, double w, double *x) const = 0;

protected:
    virtual void tabulate_elliptic(bs_long n, double *t, double *w, bs_long *k, double *re,
                                   double *im, bs_long *rc) const = 0;
    const double *D_, *s_, *w_;

private:
    bool square_;
    double root_[3];
};

// The ladder of BSintconqs1 / BSintcylqs1: 20, 40, 80, 160 samples with fit
// degrees 15, 31, 63, 127; a rung is accepted when the truncation at tol
// drops at least two degrees.  The truncation keeps the point within tol /
// 2 (the numerators' tolerance scaled by the least denominator value at the
// nodes).  Rows X, Y, Z (numerators) and W (the
// denominator with the poles as roots) of *degree + 1 Legendre
// coefficients in a new owned block; RC_FAILED when no rung converges.
void fit_branch_ladder(const BranchSampler &sampler, double tol, bs_long *degree, double **rows,
                       bs_long *rc);

// Root of lambda^2 a + lambda b + c = 0 of the signed root w of the
// discriminant, (w - b) / (2 a), by the form without cancellation.
double quadratic_root(double a, double b, double c, double w);

// The first surface's frame (BSrotmatoxz: rotation R, the quadric Q in
// it, the guide points p[0..2] and, for CURVE_TWO_CONICS, the double point
// p[3]) and the circle parameters t of the guide points in it (DBL_MAX at
// infinity).  The section circle of a point at height z has the radius
// z slope for a cone (slope = tan(half angle)) and radius for a cylinder
// (slope 0).  Codes of the frame routine.
struct GuideFrame {
    double R[9], Q[16], p[12], t[4];
};
void guide_frame(const double *axis, const double *origin, const double *quadric,
                 bs_long curve_case, const double *start_point, const double *mid_point,
                 const double *end_point, const double *double_point, double slope, double radius,
                 GuideFrame *frame, bs_long *rc);

// Homogeneous rows (X, Y, Z, W of n + 1 coefficients, any basis) of a
// rotated frame brought back to world coordinates: (X, Y) <- M (X, Y), then
// (X, Y, Z) <- R (X, Y, Z) + origin W.
void rows_to_world(bs_long n, const double *M, const double *R, const double *origin, double *rows,
                   bs_long *rc);

// The rows of a one-branch fit as a new rational B-spline curve of the
// given order whose points stay within tol / 2 of the rows' points: the
// conversion tolerance of the four homogeneous rows is scaled by the least
// |W| / (1 + |point|) over the interval.  *curve null on failure.
void branch_rows_to_curve(bs_long degree, const double *rows, bs_long order, double tol,
                          bspline_curve **curve, bs_long *rc);

// The surfaces of the pair entry points by their data: a cone (P apex,
// axis, size the half angle), a cylinder (size the radius, P a point on the
// axis, axis) or a sphere (size the radius, P the centre; axis unused).
enum PairKind { kPairCone, kPairCylinder, kPairSphere };
struct PairSurface {
    PairKind kind;
    const double *P, *axis;
    double size;
};
// The common tail of their argument lists.
struct PairTail {
    bs_long curve_case;
    const double *start_point, *mid_point, *end_point, *double_point;
    double tol;
    bs_long order;
    bspline_curve **curve;
};
// A pair entry point: the second surface's quadric matrix, then the
// intersection of the first (a cone or a cylinder) with it; traces name.
void pair_intersection(const PairSurface &first, const PairSurface &second, const PairTail &tail,
                       const char *name, bs_long *rc);

// The frame of BSintconqua and BSintcylqua: order below 5 gives
// RC_UNSUPPORTED before any work; rows(&degree, &block, rc) gives the
// homogeneous rows, convert(degree, block, curve, rc) the curve; the rows
// are freed on every exit and *curve is null on every failure; traces name.
template <class Rows, class Convert>
void intersection_curve(bs_long order, bspline_curve **curve, const char *name, bs_long *rc,
                        Rows rows, Convert convert) {
    constexpr bs_long kMinOrder = 5; // the exact quartics of the family
    *rc = RC_OK;
    if (curve) *curve = nullptr;
    if (order < kMinOrder)
        *rc = RC_UNSUPPORTED;
    else if (!curve)
        *rc = RC_INVALID;
    if (*rc != RC_OK) return trace(rc, name);
    bs_long n = 0;
    double *block = nullptr;
    rows(&n, &block, rc);
    if (*rc == RC_OK) convert(n, block, curve, rc);
    BSdbgfree(block);
    if (*rc != RC_OK && *curve) {
        bs_long ignored = RC_OK;
        BSfreecv(&ignored, *curve);
        *curve = nullptr;
    }
    trace(rc, name);
}

} // namespace bs

#endif
