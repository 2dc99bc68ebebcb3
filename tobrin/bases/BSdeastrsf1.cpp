// Release of a standalone structured surface: its block starts at the
// coefficient (kind 900) or pole (kind 800) address.  Only an entry laid out
// as the standalone allocators make it (description right behind the head)
// is freed, so an entry of a work set is refused instead of corrupting it.
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/structured_entries.h"

extern "C" void BSdeastrsf1(entry_head *entry, bs_long *rc) {
    *rc = RC_OK;
    if (!entry) {
        *rc = RC_INVALID;
    } else if (entry->kind != KIND_POLY_SURFACE && entry->kind != KIND_BSPLINE_SURFACE) {
        *rc = RC_BAD_RECORD_TYPE;
    } else if (entry->desc != static_cast<void *>(entry + 1)) {
        *rc = RC_INVALID;
    } else if (entry->kind == KIND_POLY_SURFACE) {
        BSdbgfree(static_cast<poly_surface_desc *>(entry->desc)->coef);
    } else {
        BSdbgfree(static_cast<bspline_surface_desc *>(entry->desc)->poles);
    }
    bs::trace(rc, "BSdeastrsf1");
}
