// Allocates an empty geometry surface record for the caller: every flag and
// code 0, every double 0.0, both pointers null.
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_core.h"
#include "quellan/textform/geom_text.h"

extern "C" {

void BSallgeomsf(geom_surface **surface, bs_long *rc) {
    *rc = RC_OK;
    if (!surface) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSallgeomsf");
    }
    auto *sf = static_cast<geom_surface *>(BSdbgalloc(sizeof(geom_surface)));
    if (sf) {
        std::memset(sf, 0, sizeof *sf); // all-zero bits are 0.0 and null here
        sf->bspline = nullptr;
        sf->generator = nullptr;
    } else {
        *rc = RC_NO_MEMORY;
    }
    *surface = sf;
    bs::trace(rc, "BSallgeomsf");
}

} // extern "C"
