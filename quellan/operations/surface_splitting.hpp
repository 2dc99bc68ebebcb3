// Splitting surfaces (internal, dir 0 u, 1 v): the pieces between interior
// multiple knots, and one side of a parameter or a part of a closed surface.
#ifndef QUELLAN_OPERATIONS_SURFACE_SPLITTING_HPP
#define QUELLAN_OPERATIONS_SURFACE_SPLITTING_HPP

#include "common/bs_types.h"

namespace bs {

// The pieces between the interior multiple knots of one direction.
bs_short break_surface(bs_long *rc, bspline_surface *sf, bs_long *count, bspline_surface ***pieces,
                       int dir);
// One side of a, or for a closed direction the part between a and b.
void split_between(bspline_surface *sf, double a, double b, bspline_surface *out, bs_short side,
                   int dir, bs_long *rc);

} // namespace bs

#endif
