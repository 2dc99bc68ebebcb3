// Non-rational re-approximation into a new record: the record is zeroed
// (so that BSfreesf is safe after any failure), the maxima of a
// non-rational input narrowed to its own orders, and BSftnrsftsf fills it.
#include <algorithm>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "quellan/fitting/surface_refit.h"

extern "C" void BSrsftnrsf(const bspline_surface *src, bs_short u_order, bs_short v_order,
                           bs_short keep_orders, bspline_surface **out, bs_long *rc) {
    *rc = RC_OK;
    if (!src || !out) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSrsftnrsf");
    }
    *out = static_cast<bspline_surface *>(BSdbgalloc(sizeof(bspline_surface)));
    if (!*out) {
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSrsftnrsf");
    }
    std::memset(*out, 0, sizeof(bspline_surface));
    if (!src->rational) {
        u_order = std::min(u_order, src->u_order);
        v_order = std::min(v_order, src->v_order);
    }
    BSftnrsftsf(src, u_order, v_order, keep_orders, *out, rc);
    if (*rc == RC_OK && !(*out)->rational) (*out)->weights = nullptr;
    bs::trace(rc, "BSrsftnrsf");
}
