// Empties a work surface set, keeping its capacity, bounds and memory.
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/structured_entries.h"

extern "C" void BSwrksfrset(work_surface_set *set, bs_long *rc) {
    *rc = RC_OK;
    if (!set) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSwrksfrset");
    }
    set->count = 0;
    set->desc_next = set->desc_base;
    set->data_next = set->data_base;
}
