// Appends every entry of one work set to an existing set of the same kind.
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/work_sets.hpp"
#include "tobrin/bases/structured_entries.h"

// Takes the entry count from the source header, reading it as a curve or a surface set according
// to the kind, then hands the whole copy to copy_set_entries.
extern "C" void BScpywrkwr4(bs_long src_kind, const void *src, bs_long dst_kind, void **dst_handle,
                            bs_long *rc) {
    *rc = RC_OK;
    bs_long count = 0;
    if (src_kind != dst_kind) {
        *rc = RC_INVALID;
    } else if (src && (src_kind == KIND_POLY_CURVE || src_kind == KIND_BSPLINE_CURVE)) {
        count = static_cast<const work_curve_set *>(src)->count;
    } else if (src && (src_kind == KIND_POLY_SURFACE || src_kind == KIND_BSPLINE_SURFACE)) {
        count = static_cast<const work_surface_set *>(src)->count;
    }
    // A null source, or a kind outside the four above, is no error here: it reaches the copy with
    // count 0.
    if (*rc == RC_OK)
        bs::copy_set_entries(src_kind, src, dst_kind, dst_handle, count, nullptr, false, rc);
    bs::trace(rc, "BScpywrkwr4");
}
