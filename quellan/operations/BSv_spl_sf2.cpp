// The part of a surface on one side of v = a, or, closed in v, between a and
// b: the seam is moved to a, b is found again on the re-seamed surface by
// projection onto an iso-parameter curve, and the re-seamed surface is cut
// there.
#include "quellan/operations/surface_splitting.hpp"
#include "quellan/operations/surface_split.h"

extern "C" void BSv_spl_sf2(bspline_surface *surface, double a, double b, bspline_surface *out,
                            bs_short side, bs_long *rc) {
    bs::split_between(surface, a, b, out, side, 1, rc);
}
