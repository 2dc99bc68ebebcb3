// Helpers of the tolerance-band polylines (internal).
#ifndef QUELLAN_FITTING_BAND_POLYLINES_HPP
#define QUELLAN_FITTING_BAND_POLYLINES_HPP

#include "common/bs_types.h"

namespace bs {
namespace fit {

// The polyline of a straight curve (its end poles) or of an order-2 curve
// (its poles), Cartesian, into a new owned array; returns false when the
// curve is neither (nothing allocated).  RC_NO_MEMORY on refusal.
bool trivial_polyline(const bspline_curve *cv, bs_long *count, double **points, bs_long *rc);

// Unit plane normal of a planar curve oriented so that, at the curve point
// nearest to ref, tangent x normal points toward ref.
void oriented_normal(const bspline_curve *cv, const double *ref, double *normal, bs_long *rc);

} // namespace fit
} // namespace bs

#endif
