// Creation of an empty work surface set: the record is stored through the
// handle first, then the head array, the description pool (capacity
// descriptions of the kind) and the data pool (capacity slots of the
// per-slot size that the bounds give) are allocated.
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/work_sets.hpp"
#include "tobrin/bases/structured_entries.h"

extern "C" void BSiniwrksf1(bs_long capacity, bs_long kind, bs_long max_ndim, bs_long size_bound1,
                            bs_long size_bound2, work_surface_set **handle, bs_long *rc) {
    *rc = RC_OK;
    if (!handle || (kind != KIND_POLY_SURFACE && kind != KIND_BSPLINE_SURFACE) ||
        (kind == KIND_POLY_SURFACE && size_bound1 != size_bound2) || capacity < 0 || max_ndim < 0 ||
        size_bound1 < 0 || size_bound2 < 0) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSiniwrksf1");
    }
    const int64_t room = bs::surface_set_room(kind, capacity, max_ndim, size_bound1, size_bound2);
    const int64_t desc = (int64_t)capacity * (int64_t)bs::surface_desc_bytes(kind);
    if (room > bs::kMaxSetDoubles || desc > 0x7fffffff ||
        (int64_t)capacity * (int64_t)sizeof(entry_head) > 0x7fffffff) {
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSiniwrksf1");
    }
    auto *set = static_cast<work_surface_set *>(BSdbgalloc(sizeof(work_surface_set)));
    if (!set) {
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSiniwrksf1");
    }
    std::memset(set, 0, sizeof *set);
    *handle = set;
    set->kind = kind;
    set->capacity = capacity;
    set->max_ndim = max_ndim;
    set->size_bound1 = size_bound1;
    set->size_bound2 = size_bound2;
    if (capacity == 0) return;
    set->entries = static_cast<entry_head *>(BSdbgalloc(sizeof(entry_head) * (size_t)capacity));
    set->desc_base = set->entries ? BSdbgalloc((size_t)desc) : nullptr;
    set->data_base =
        set->desc_base
            ? static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)(room ? room : 1)))
            : nullptr;
    if (!set->entries || !set->desc_base || !set->data_base) {
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSiniwrksf1");
    }
    set->desc_next = set->desc_base;
    set->desc_end = static_cast<char *>(set->desc_base) + desc;
    set->data_next = set->data_base;
    set->data_end = set->data_base + room;
}
