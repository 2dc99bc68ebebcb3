// Appends a chain entry (kind 650) to a polynomial curve set: the chain
// description with its piece indices right behind it goes to the
// description pool, the breaks and the set's extra doubles to the data pool.
// Every piece must be an existing non-chain entry of the same dimension.
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/work_sets.hpp"
#include "tobrin/bases/structured_entries.h"

// Appends in three stages: check the arguments and each piece, copy aside input that lies in the
// set's own pools, then make room and write. The description and piece indices go to the free end
// of one pool, the breaks to that of the other, and the next entry points at them. The count and
// both free pointers move last, so a refused call adds no entry.
extern "C" void BSwriwrkcv9(work_curve_set **handle, bs_long type, bs_long ndim, bs_long num_pieces,
                            const bs_long pieces[], const double breaks[], bs_long *index_out,
                            entry_head **entry_out, bs_long *rc) {
    *rc = RC_OK;
    // With no pieces, a null piece array is accepted, but the breaks are still needed because one
    // break is stored. The upper bound keeps num_pieces + 1 within the set limit.
    if (!handle || !*handle || (*handle)->kind != KIND_POLY_CURVE || type != KIND_POLY_CURVE ||
        num_pieces < 0 || (num_pieces > 0 && !pieces) || !breaks || !index_out || !entry_out ||
        num_pieces >= bs::kMaxSetDoubles) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSwriwrkcv9");
    }
    for (bs_long i = 0; i < num_pieces; ++i) {
        entry_head *piece = nullptr;
        bs_long local = RC_OK;
        const bs_long p = pieces[i];
        // Only entries already in the set qualify, so a chain can never refer to itself.
        if (p < 0 || p >= (*handle)->count) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSwriwrkcv9");
        }
        BSredwrkcv1(*handle, p, &piece, &local);
        // The status is tested first, so piece is read only after a successful lookup.
        if (local != RC_OK || piece->ndim != ndim || piece->kind == KIND_CHAIN_CURVE) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSwriwrkcv9");
        }
    }
    // A chain of 3 pieces has 4 breaks, one at each end and one at each joint.
    const int64_t nbreaks = (int64_t)num_pieces + 1;
    const size_t desc_bytes = VS_CHAIN_DESC_BYTES(num_pieces);
    // Indices and breaks may come from the set itself: stage them, since
    // growth frees its pools.
    const bool staged = bs::inside_pool(breaks, *handle);
    bs::ScratchArray<double> stage(staged ? (size_t)nbreaks : 0, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSwriwrkcv9");
    if (staged) {
        std::memcpy(stage.data(), breaks, sizeof(double) * (size_t)nbreaks);
        breaks = stage.data();
    }
    const void *old_desc_base = (*handle)->desc_base;
    const void *old_desc_end = (*handle)->desc_end;
    const auto pa = reinterpret_cast<uintptr_t>(pieces);
    // The indices are tested against the description pool, where an earlier chain keeps its own.
    // The test is half-open and compares integers, as ordering unrelated pointers is not portable.
    const bool pieces_inside = pieces && old_desc_base &&
                               pa >= reinterpret_cast<uintptr_t>(old_desc_base) &&
                               pa < reinterpret_cast<uintptr_t>(old_desc_end);
    bs::ScratchArray<bs_long> stage_idx(pieces_inside ? (size_t)num_pieces : 0, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSwriwrkcv9");
    if (pieces_inside) {
        std::memcpy(stage_idx.data(), pieces, sizeof(bs_long) * (size_t)num_pieces);
        pieces = stage_idx.data();
    }
    bs::make_curve_room(handle, nbreaks + (*handle)->extra_per_entry, (int64_t)desc_bytes, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSwriwrkcv9");
    // Read the set only now, since making room takes the handle and may change what it points to.
    work_curve_set *set = *handle;
    auto *desc = static_cast<chain_curve_desc *>(set->desc_next);
    auto *idx = reinterpret_cast<bs_long *>(desc + 1);
    desc->type = type;
    desc->num_pieces = num_pieces;
    desc->pieces = idx;
    desc->breaks = set->data_next;
    // The guard keeps a null piece array away from memcpy, which does not allow one even for zero
    // bytes.
    if (num_pieces > 0) std::memcpy(idx, pieces, sizeof(bs_long) * (size_t)num_pieces);
    std::memcpy(set->data_next, breaks, sizeof(double) * (size_t)nbreaks);
    entry_head *head = &set->entries[set->count];
    head->kind = KIND_CHAIN_CURVE;
    head->desc = desc;
    head->ndim = ndim;
    head->tag = -1;
    // The extra doubles sit right behind the breaks and are not filled here. With 4 breaks they
    // start at offset 4.
    head->extra = set->extra_per_entry > 0 ? set->data_next + nbreaks : nullptr;
    *index_out = set->count;
    *entry_out = head;
    ++set->count;
    set->desc_next = static_cast<char *>(set->desc_next) + desc_bytes;
    // This step must equal the doubles requested from make_curve_room, or the next entry would
    // overlap this one.
    set->data_next += nbreaks + set->extra_per_entry;
}
