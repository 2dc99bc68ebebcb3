// Preparation shared by the point-string reductions (internal): the
// polyline through a string, its exact interpolant of a higher order, the
// approximation knot vector and the approximation with preset end tangents.
#ifndef QUELLAN_FITTING_DATA_REDUCTION_HPP
#define QUELLAN_FITTING_DATA_REDUCTION_HPP

#include "common/bs_types.h"

namespace bs {
namespace fit {

// Order-2 polyline through the n points (BSalloccv; the caller frees it).
void polyline(bs_long n, const double *points, bspline_curve **out, bs_long *rc);

// The polyline raised to `order` and refined by every span midpoint (still
// the polyline exactly), a new curve.
void interpolant(const bspline_curve *poly, bs_short order, bspline_curve **out, bs_long *rc);

// Approximation of the interpolant on the knot vector t0 x order, m1,
// t1 x k, m2, ..., t(n-2) x k, m(n-1), t(n-1) x order (t the polyline's
// nodes, m the span midpoints), with the second (second to last) pole set
// along the unit start (end) vector at the length of the interpolant's
// first (last) leg when the flag is set; a new curve, and its deviation
// from the interpolant in *dev.
void approximation(const bspline_curve *poly, const bspline_curve *interp, bs_long k,
                   bs_short start_flag, bs_short end_flag, const double *start_vec,
                   const double *end_vec, bspline_curve **out, double *dev, bs_long *rc);

} // namespace fit
} // namespace bs

#endif
