// Work sets of structured entries: room for one more entry and copies
// between sets.
#include "tobrin/bases/work_sets.hpp"

#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/structured_entries.h"

namespace bs {

// Grows pool-backed sets of curve and surface entries and appends entries from one set to another.
// The two room functions work by replacement: they build a larger set, copy the old one into it,
// swap the caller's handle and release the old set, so pointers into a set go stale once it has
// been replaced. copy_set_entries reads an entry, hands it to a kind-specific writer through the
// handle, then reads it again before copying tag and extra data. The remaining functions compute
// sizes and knot values.
size_t surface_desc_bytes(bs_long kind) {
    // Anything but KIND_POLY_SURFACE is sized as a B-spline description. Rounding keeps
    // descriptions laid end to end on 8-byte boundaries: 52 bytes become (52 + 7) & ~7 = 56.
    return kind == KIND_POLY_SURFACE ? round_up8(sizeof(poly_surface_desc))
                                     : round_up8(sizeof(bspline_surface_desc));
}

namespace {

template <class Set>
int64_t used_data(const Set *s) {
    return s->data_base ? s->data_next - s->data_base : 0;
}
template <class Set>
int64_t free_data(const Set *s) {
    return s->data_base ? s->data_end - s->data_next : 0;
}
// Capacity of the replacing set: 2 count + 2, doubled while the pool would
// be too small for what must go into it.  0 when no capacity suffices.
template <class RoomFn>
int64_t grown_capacity(bs_long count, RoomFn fits) {
    int64_t cap = 2 * (int64_t)count + 2;
    while (!fits(cap)) {
        cap *= 2;
        if (cap > 0x3fffffff) return 0;
    }
    return cap;
}

} // namespace

int64_t surface_set_room(bs_long kind, bs_long capacity, bs_long max_ndim, bs_long b1, bs_long b2) {
    if (capacity < 0 || max_ndim < 0 || b1 < 0 || b2 < 0) return -1;
    int64_t slot;
    // Examples with max_ndim 3: a polynomial slot with b1 = 16 takes 2 * 16 * 3 = 96 doubles and
    // b2 plays no part; a B-spline slot with b1 = 12 and b2 = 20 takes 12 + 20 * 5 = 112.
    switch (kind) {
    case KIND_POLY_SURFACE: slot = 2 * (int64_t)b1 * max_ndim; break;
    case KIND_BSPLINE_SURFACE: slot = (int64_t)b1 + (int64_t)b2 * ((int64_t)max_ndim + 2); break;
    default: return -1;
    }
    // Bounds are 32-bit, so slot < 2^35 and the product fits in 64 bits.
    return slot * capacity;
}

// On success *rc is left as it was, so the caller sets it to RC_OK beforehand. Afterwards *handle
// may name a different set, and pointers taken from the old one must be fetched again.
void make_curve_room(work_curve_set **handle, int64_t need_data, int64_t need_desc, bs_long *rc) {
    work_curve_set *old = *handle;
    if (old->capacity >= old->count + 1 && need_data <= free_data(old) &&
        need_desc <= (old->desc_base
                          ? static_cast<char *>(old->desc_end) - static_cast<char *>(old->desc_next)
                          : 0))
        return;
    // The replacement must take the entries already held as well as the new one: 300 doubles used
    // and 50 needed ask for a pool of 350.
    const int64_t data_total = used_data(old) + need_data;
    const int64_t desc_total =
        (old->desc_base ? static_cast<char *>(old->desc_next) - static_cast<char *>(old->desc_base)
                        : 0) +
        need_desc;
    // The pool sizes of a curve set are the outside library's: each candidate
    // capacity is created and measured, and doubled while it is too small.
    int64_t cap = 2 * (int64_t)old->count + 2;
    work_curve_set *grown = nullptr;
    // Library codes go to local, not *rc, since failures here are reported as RC_NO_MEMORY
    // whatever their cause.
    bs_long local = RC_OK;
    for (;;) {
        BSiniwrkcv2((bs_long)cap, old->kind, old->max_ndim, old->size_bound1, old->size_bound2,
                    old->extra_per_entry, &grown, &local);
        if (local != RC_OK) break;
        const int64_t data_room = grown->data_base ? grown->data_end - grown->data_base : 0;
        const int64_t desc_room = grown->desc_base ? static_cast<char *>(grown->desc_end) -
                                                         static_cast<char *>(grown->desc_base)
                                                   : 0;
        if (data_room >= data_total && desc_room >= desc_total) break;
        // A release code must not overwrite local, which steers the rest of the function. Clearing
        // grown stops the failure path below from releasing the same set twice when the limit is
        // hit.
        bs_long ignored = RC_OK;
        BSendwrkcv1(grown, &ignored);
        grown = nullptr;
        cap *= 2;
        if (cap > 0x3fffffff) {
            local = RC_NO_MEMORY;
            break;
        }
    }
    if (local == RC_OK) BScpywrkwrk(old->kind, old, old->kind, grown, &local);
    if (local != RC_OK) {
        bs_long ignored = RC_OK;
        if (grown) BSendwrkcv1(grown, &ignored);
        *rc = RC_NO_MEMORY;
        return;
    }
    // The grown set is stored before the old one is released, so the
    // caller's handle never names freed memory.
    *handle = grown;
    bs_long ignored = RC_OK;
    BSendwrkcv1(old, &ignored);
}

void make_surface_room(work_surface_set **handle, bs_long ndim, bs_long b1, bs_long b2,
                       int64_t need, bs_long *rc) {
    work_surface_set *old = *handle;
    if (old->capacity >= old->count + 1 && need <= free_data(old)) return;
    // Limits only go up: old max_ndim 3 and an entry of 4 give 4, while an entry of 2 leaves 3, so
    // the entries being copied still fit the new limits.
    const bs_long max_ndim = ndim > old->max_ndim ? ndim : old->max_ndim;
    const bs_long nb1 = b1 > old->size_bound1 ? b1 : old->size_bound1;
    const bs_long nb2 = b2 > old->size_bound2 ? b2 : old->size_bound2;
    const int64_t total = used_data(old) + need;
    // Surface pools follow a known formula, so no trial sets are built. For polynomial slots of 96
    // doubles, 3 entries held and a total of 1000, capacity 8 gives 768, too little, and 16 gives
    // 1536.
    const int64_t cap = grown_capacity(old->count, [&](int64_t c) {
        return surface_set_room(old->kind, (bs_long)c, max_ndim, nb1, nb2) >= total;
    });
    work_surface_set *grown = nullptr;
    // A capacity of 0 means the search failed; both calls below are then skipped and grown stays
    // null.
    bs_long local = cap > 0 ? RC_OK : RC_NO_MEMORY;
    if (local == RC_OK) BSiniwrksf1((bs_long)cap, old->kind, max_ndim, nb1, nb2, &grown, &local);
    if (local == RC_OK) BScpywrkwrk(old->kind, old, old->kind, grown, &local);
    if (local != RC_OK) {
        bs_long ignored = RC_OK;
        if (grown) BSendwrksf1(grown, &ignored);
        *rc = RC_NO_MEMORY;
        return;
    }
    // The grown set is stored before the old one is released, so the
    // caller's handle never names freed memory.
    *handle = grown;
    bs_long ignored = RC_OK;
    BSendwrksf1(old, &ignored);
}

namespace {

bool is_curve_kind(bs_long k) { return k == KIND_POLY_CURVE || k == KIND_BSPLINE_CURVE; }
bool is_surface_kind(bs_long k) { return k == KIND_POLY_SURFACE || k == KIND_BSPLINE_SURFACE; }

// One curve entry (head e of the current source) appended through handle;
// map translates chain pieces already copied in this call.
void copy_curve_entry(const entry_head *e, work_curve_set **handle, const bs_long *map,
                      bs_long map_size, bs_long *new_index, entry_head **ne, bs_long *rc) {
    bs_long type = 0, ndim = 0, rational = 0;
    switch (e->kind) {
    case KIND_POLY_CURVE: {
        bs_long degree = 0;
        double *coef = nullptr;
        BSredstrcv1(e, &type, &ndim, &degree, &rational, &coef, rc);
        if (*rc == RC_OK)
            BSwriwrkcv2(handle, type, ndim, degree, rational, coef, new_index, ne, rc);
        break;
    }
    case KIND_BSPLINE_CURVE: {
        bs_long order = 0, n = 0;
        bs_short uniform = 0;
        double *poles = nullptr, *knots = nullptr;
        BSredstrcv5(e, &type, &ndim, &order, &n, &rational, &uniform, &poles, &knots, rc);
        if (*rc == RC_OK)
            BSwriwrkcv6(handle, type, ndim, order, n, rational, uniform, poles, knots, new_index,
                        ne, rc);
        break;
    }
    case KIND_CHAIN_CURVE: {
        bs_long c = 0, *pieces = nullptr;
        double *breaks = nullptr;
        BSredstrcv9(e, &type, &c, &pieces, &breaks, rc);
        if (*rc != RC_OK) break;
        // Translation is all or nothing, so one chain never mixes source and destination
        // positions. With map {5, 6, -1}, pieces {0, 1} become {5, 6}, but {0, 2} stay as they are
        // because entry 2 has not been copied.
        bool all_mapped = c > 0;
        for (bs_long i = 0; i < c && all_mapped; ++i)
            all_mapped = pieces[i] >= 0 && pieces[i] < map_size && map[pieces[i]] >= 0;
        ScratchArray<bs_long> mapped(all_mapped ? (size_t)c : 0, rc);
        if (*rc != RC_OK) break;
        if (all_mapped)
            for (bs_long i = 0; i < c; ++i) mapped[i] = map[pieces[i]];
        BSwriwrkcv9(handle, type, e->ndim, c, all_mapped ? mapped.data() : pieces, breaks,
                    new_index, ne, rc);
        break;
    }
    default: *rc = RC_INVALID; break;
    }
}

void copy_surface_entry(const entry_head *e, work_surface_set **handle, bs_long *new_index,
                        entry_head **ne, bs_long *rc) {
    bs_long type = 0, ndim = 0, rational = 0;
    if (e->kind == KIND_POLY_SURFACE) {
        bs_long du = 0, dv = 0;
        double *coef = nullptr;
        BSredstrsf1(e, &type, &ndim, &du, &dv, &rational, &coef, rc);
        if (*rc == RC_OK)
            BSwriwrksf2(handle, type, ndim, du, dv, rational, coef, new_index, ne, rc);
    } else {
        bs_long order[2] = {0, 0}, n[2] = {0, 0};
        bs_short uniform[2] = {0, 0};
        double *poles = nullptr, *ku = nullptr, *kv = nullptr;
        BSredstrsf5(e, &type, &ndim, &order[0], &order[1], &n[0], &n[1], &rational, &uniform[0],
                    &uniform[1], &poles, &ku, &kv, rc);
        if (*rc == RC_OK)
            BSwriwrksf6(handle, type, ndim, order, n, rational, uniform, poles, ku, kv, new_index,
                        ne, rc);
    }
}

} // namespace

// Entries are appended one at a time, so a failure midway leaves the earlier ones in the
// destination. *rc is not set to RC_OK here; the caller does that first.
void copy_set_entries(bs_long src_kind, const void *src, bs_long dst_kind, void **dst_handle,
                      bs_long count, const bs_long *indices, bool create, bs_long *rc) {
    if (src_kind != dst_kind) {
        *rc = RC_INVALID;
        return;
    }
    if (!is_curve_kind(src_kind) && !is_surface_kind(src_kind)) return;
    if (!src || !dst_handle || count < 0) {
        *rc = RC_INVALID;
        return;
    }
    const bool curves = is_curve_kind(src_kind);
    if (curves) {
        auto *s = static_cast<const work_curve_set *>(src);
        if (s->kind != src_kind) {
            *rc = RC_INVALID;
            return;
        }
        auto **handle = reinterpret_cast<work_curve_set **>(dst_handle);
        if (!*handle) {
            if (!create) {
                *rc = RC_INVALID;
                return;
            }
            BSiniwrkcv2(count, src_kind, s->max_ndim, s->size_bound1, s->size_bound2,
                        s->extra_per_entry, handle, rc);
            if (*rc != RC_OK) return;
        }
        // The copy loop uses one extra count for both sides, so differing counts would read or
        // write past an entry's block.
        if ((*handle)->kind != src_kind || (*handle)->extra_per_entry != s->extra_per_entry) {
            *rc = RC_INVALID;
            return;
        }
    } else {
        auto *s = static_cast<const work_surface_set *>(src);
        if (s->kind != src_kind) {
            *rc = RC_INVALID;
            return;
        }
        auto **handle = reinterpret_cast<work_surface_set **>(dst_handle);
        if (!*handle) {
            if (!create) {
                *rc = RC_INVALID;
                return;
            }
            BSiniwrksf1(count, src_kind, s->max_ndim, s->size_bound1, s->size_bound2, handle, rc);
            if (*rc != RC_OK) return;
        }
        if ((*handle)->kind != src_kind) {
            *rc = RC_INVALID;
            return;
        }
    }
    // Copying a set into itself: the source is whatever the handle holds
    // now, since a write may have replaced it.
    const bool self = src == *dst_handle;
    auto current = [&]() { return self ? static_cast<const void *>(*dst_handle) : src; };
    // Read up front because src may be gone later and a set copied into itself gets longer. map
    // therefore covers just the entries present at the start.
    const bs_long src_count = curves ? static_cast<const work_curve_set *>(src)->count
                                     : static_cast<const work_surface_set *>(src)->count;
    ScratchArray<bs_long> map(curves ? (size_t)src_count : 0, rc);
    if (*rc != RC_OK) return;
    if (curves)
        for (bs_long i = 0; i < src_count; ++i) map[i] = -1;
    for (bs_long k = 0; k < count; ++k) {
        const bs_long idx = indices ? indices[k] : k;
        entry_head *e = nullptr, *ne = nullptr;
        bs_long new_index = 0;
        if (curves) {
            BSredwrkcv1(static_cast<const work_curve_set *>(current()), idx, &e, rc);
            if (*rc != RC_OK) return;
            auto **handle = reinterpret_cast<work_curve_set **>(dst_handle);
            copy_curve_entry(e, handle, map.data(), src_count, &new_index, &ne, rc);
            if (*rc != RC_OK) return;
            // The write may have released the set e pointed into, so the head is fetched again
            // before its tag and extra data are read.
            BSredwrkcv1(static_cast<const work_curve_set *>(current()), idx, &e, rc);
            if (*rc != RC_OK) return;
            ne->tag = e->tag;
            const bs_long extra = (*handle)->extra_per_entry;
            // Without extra doubles the field itself is carried over; otherwise the doubles are
            // copied into the new entry's own block, 2 of them being 16 bytes.
            if (extra == 0) {
                ne->extra = e->extra;
            } else if (!ne->extra || !e->extra) {
                *rc = RC_INVALID;
                return;
            } else {
                BSblkmv((bs_long)(extra * sizeof(double)), e->extra, ne->extra);
            }
            // Recorded after the write, so only later chains see it. An index listed twice maps to
            // its latest copy.
            if (idx < src_count) map[idx] = new_index;
        } else {
            BSredwrksf1(static_cast<const work_surface_set *>(current()), idx, &e, rc);
            if (*rc != RC_OK) return;
            auto **handle = reinterpret_cast<work_surface_set **>(dst_handle);
            copy_surface_entry(e, handle, &new_index, &ne, rc);
            if (*rc != RC_OK) return;
            BSredwrksf1(static_cast<const work_surface_set *>(current()), idx, &e, rc);
            if (*rc != RC_OK) return;
            ne->tag = e->tag;
            ne->extra = e->extra;
        }
    }
}

// Needs n >= k. For k = 4, n = 6 the step is 1/3 and the knots are four zeros, 1/3, 2/3 and four
// ones; with n = k there are no inner knots.
void uniform_knots(bs_long k, bs_long n, double *knots) {
    const double h = 1.0 / (double)(n - k + 1);
    for (bs_long i = 0; i < k; ++i) knots[i] = 0.0;
    for (bs_long i = k; i < n; ++i) knots[i] = (double)(i - k + 1) * h;
    for (bs_long i = n; i < n + k; ++i) knots[i] = 1.0;
}

} // namespace bs
