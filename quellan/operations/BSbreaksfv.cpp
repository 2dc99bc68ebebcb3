// Pieces of a surface between its interior multiple knots in v: the break
// knots are inserted to full multiplicity one after the other, each split
// leaving the lower piece and the remainder above it.
#include "quellan/operations/surface_splitting.hpp"
#include "quellan/operations/surface_split.h"

extern "C" bs_short BSbreaksfv(bs_long *rc, bspline_surface *surface, bs_long *count,
                               bspline_surface ***pieces) {
    return bs::break_surface(rc, surface, count, pieces, 1);
}
