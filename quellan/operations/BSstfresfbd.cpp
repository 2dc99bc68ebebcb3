// Release of a surface's boundary array and of its point buffers: every
// entry that BSstallsfbd allocated, whatever num_boundaries says.
#include "outside/varsell/vs_guard.hpp"
#include "quellan/operations/boundary_arrays.hpp"
#include "quellan/operations/surface_edits.h"

extern "C" {

bs_short BSstfresfbd(bs_long *rc, bspline_surface *surface) {
    *rc = RC_OK;
    if (!surface) {
        *rc = RC_NULL_SURFACE;
        bs::trace(rc, "BSstfresfbd");
        return FALSE;
    }
    if (surface->boundaries) {
        if (!bs::boundary_array_free(surface->boundaries)) {
            *rc = RC_INVALID;
            bs::trace(rc, "BSstfresfbd");
            return FALSE;
        }
        surface->boundaries = nullptr;
    }
    return TRUE;
}

} // extern "C"
