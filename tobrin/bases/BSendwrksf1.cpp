// Release of a work surface set with its pools.  A record with negative
// counts or bounds is reported, and freed all the same.
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/structured_entries.h"

extern "C" void BSendwrksf1(work_surface_set *set, bs_long *rc) {
    *rc = RC_OK;
    if (!set) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSendwrksf1");
    }
    if (set->count < 0 || set->capacity < 0 || set->max_ndim < 0 || set->size_bound1 < 0 ||
        set->size_bound2 < 0)
        *rc = RC_INVALID;
    BSdbgfree(set->data_base);
    BSdbgfree(set->desc_base);
    BSdbgfree(set->entries);
    BSdbgfree(set);
    bs::trace(rc, "BSendwrksf1");
}
