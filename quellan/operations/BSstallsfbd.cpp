// Boundary array of a surface from scratch memory.  A hidden leading entry
// records how many entries were allocated, so that the release frees
// exactly those whatever num_boundaries says.
#include "outside/varsell/vs_guard.hpp"
#include "quellan/operations/boundary_arrays.hpp"
#include "quellan/operations/surface_edits.h"

extern "C" {

bs_short BSstallsfbd(bs_short count, const bs_long *sizes, bspline_surface *surface, bs_long *rc) {
    *rc = RC_OK;
    bs_short result = TRUE;
    bool sizes_ok = count >= 0 && (count == 0 || sizes);
    for (bs_short i = 0; sizes_ok && i < count; ++i) sizes_ok = sizes[i] >= 0;
    if (!surface || !sizes_ok || surface->boundaries) {
        *rc = RC_INVALID;
        bs::trace(rc, "BSstallsfbd");
        return FALSE;
    }
    surface_boundary *entries = bs::boundary_array_alloc(count);
    if (!entries) {
        *rc = RC_NO_SCRATCH;
        result = FALSE;
    } else {
        surface->boundaries = entries;
        for (bs_short i = 0; i < count; ++i) {
            if (sizes[i] == 0) continue;
            entries[i].points =
                static_cast<double *>(BSdbgsalloc(sizeof(double) * 2 * (size_t)sizes[i]));
            if (!entries[i].points) {
                *rc = RC_NO_SCRATCH;
                result = FALSE;
                break;
            }
        }
    }
    bs::trace(rc, "BSstallsfbd");
    return result;
}

} // extern "C"
