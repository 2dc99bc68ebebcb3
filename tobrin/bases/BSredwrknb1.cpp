// Entry count of a work set of either family: both set records begin with
// kind, capacity and count.
#include <cstddef>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/structured_entries.h"

static_assert(offsetof(work_surface_set, count) == offsetof(work_curve_set, count),
              "both set records keep count in their third field");

extern "C" void BSredwrknb1(bs_long kind, const void *set, bs_long *count_out, bs_long *rc) {
    *rc = RC_OK;
    if (!set || !count_out ||
        (kind != KIND_BSPLINE_CURVE && kind != KIND_POLY_CURVE && kind != KIND_BSPLINE_SURFACE &&
         kind != KIND_POLY_SURFACE)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSredwrknb1");
    }
    if (kind == KIND_BSPLINE_CURVE || kind == KIND_POLY_CURVE)
        *count_out = static_cast<const work_curve_set *>(set)->count;
    else
        *count_out = static_cast<const work_surface_set *>(set)->count;
}
