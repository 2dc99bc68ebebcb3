// Reserves a polynomial patch (kind 900) in a work surface set: the
// description goes to the next free description, the coefficients to the
// next free doubles of the data pool; a full set grows first.
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/work_sets.hpp"
#include "tobrin/bases/structured_entries.h"

// Checks the arguments, sizes the coefficient block, makes room and links a new entry to its
// description and block. The coefficients themselves are not written: the caller fills them
// through coef_out, as BSwriwrksf2 does. That pointer leads into the set's pool, so it must be
// used before a later append makes the set grow.
extern "C" void BSwriwrksf1(work_surface_set **handle, bs_long type, bs_long ndim, bs_long degree_u,
                            bs_long degree_v, bs_long rational, bs_long *index_out,
                            entry_head **entry_out, double **coef_out, bs_long *rc) {
    *rc = RC_OK;
    if (!handle || !*handle || (*handle)->kind != KIND_POLY_SURFACE || !bs::is_poly_type(type) ||
        ndim < 0 || degree_u < 0 || degree_v < 0 || !bs::is_rational_code(rational) || !index_out ||
        !entry_out || !coef_out) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSwriwrksf1");
    }
    // Widening before the addition keeps the product exact: degrees 3 and 2 give 4 * 3 = 12.
    const int64_t per_row = ((int64_t)degree_u + 1) * ((int64_t)degree_v + 1);
    const int64_t need =
        bs::block_size(ndim, rational, (int64_t)degree_u + 1, (int64_t)degree_v + 1);
    // The product must fit 32 bits because it is narrowed in the next call; a negative need is a
    // size that block_size refused.
    if (need < 0 || per_row > 0x7fffffff) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSwriwrksf1");
    }
    // BSwriwrksf5 passes the order product and the pole product here; for a single polynomial
    // patch both are the same number.
    bs::make_surface_room(handle, ndim, (bs_long)per_row, (bs_long)per_row, need, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSwriwrksf1");
    work_surface_set *set = *handle;
    auto *desc = static_cast<poly_surface_desc *>(set->desc_next);
    desc->type = type;
    desc->ndim = ndim;
    desc->degree_u = degree_u;
    desc->degree_v = degree_v;
    desc->rational = rational;
    desc->coef = set->data_next;
    entry_head *head = &set->entries[set->count];
    head->kind = KIND_POLY_SURFACE;
    head->desc = desc;
    head->ndim = ndim;
    head->tag = -1;
    head->extra = nullptr;
    *coef_out = set->data_next;
    *index_out = set->count;
    *entry_out = head;
    ++set->count;
    // The step follows the set's kind through surface_desc_bytes, so it must agree with the
    // description type written above.
    set->desc_next = static_cast<char *>(set->desc_next) + bs::surface_desc_bytes(set->kind);
    set->data_next += need;
}
