// Empties a work curve set, keeping its capacity, bounds and memory.
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/structured_entries.h"

extern "C" void BSwrkcvrset(work_curve_set *set, bs_long *rc) {
    *rc = RC_OK;
    if (!set) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSwrkcvrset");
    }
    set->count = 0;
    set->desc_next = set->desc_base;
    set->data_next = set->data_base;
}
