// Reserves a B-spline surface (kind 800) in a work surface set: poles, then
// the u knots and the v knots of the non-uniform directions, in the data
// pool; a full set grows first.
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/work_sets.hpp"
#include "tobrin/bases/structured_entries.h"

// Lays out poles, u knots and v knots as one run of doubles, after checking the sizes and making
// room for the whole run. The caller receives a pointer to each part and fills it, as BSwriwrksf6
// does; a uniform direction has no knots and yields null. The entry counts as part of the set only
// once the count and the free pointers advance at the end.
extern "C" void BSwriwrksf5(work_surface_set **handle, bs_long type, bs_long ndim,
                            const bs_long order[2], const bs_long num_poles[2], bs_long rational,
                            const bs_short uniform[2], bs_long *index_out, entry_head **entry_out,
                            double **poles_out, double **knots_u_out, double **knots_v_out,
                            bs_long *rc) {
    *rc = RC_OK;
    if (!handle || !*handle || (*handle)->kind != KIND_BSPLINE_SURFACE || type != BSPLIN ||
        !order || !num_poles || !uniform || ndim < 0 || order[0] < 1 || order[1] < 1 ||
        num_poles[0] < 1 || num_poles[1] < 1 || !bs::is_rational_code(rational) || !index_out ||
        !entry_out || !poles_out || !knots_u_out || !knots_v_out) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSwriwrksf5");
    }
    // The products are formed in 64 bits and checked below, since both are narrowed to bs_long for
    // make_surface_room.
    const int64_t kk = (int64_t)order[0] * order[1];
    const int64_t nn = (int64_t)num_poles[0] * num_poles[1];
    const int64_t np = bs::block_size(ndim, rational, num_poles[0], num_poles[1]);
    // A non-uniform direction stores poles plus order knots: 5 poles of order 4 need 9. A uniform
    // one adds nothing to the run.
    const int64_t nku = uniform[0] ? 0 : (int64_t)num_poles[0] + order[0];
    const int64_t nkv = uniform[1] ? 0 : (int64_t)num_poles[1] + order[1];
    const int64_t need = np + nku + nkv;
    // A negative np is a refused size and has to be caught here, before it is used as an offset.
    if (np < 0 || kk > 0x7fffffff || nn > 0x7fffffff || need > bs::kMaxSetDoubles) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSwriwrksf5");
    }
    bs::make_surface_room(handle, ndim, (bs_long)kk, (bs_long)nn, need, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSwriwrksf5");
    work_surface_set *set = *handle;
    auto *desc = static_cast<bspline_surface_desc *>(set->desc_next);
    desc->type = type;
    desc->ndim = ndim;
    desc->order_u = order[0];
    desc->order_v = order[1];
    desc->num_poles_u = num_poles[0];
    desc->num_poles_v = num_poles[1];
    desc->rational = rational;
    desc->uniform_u = uniform[0];
    desc->uniform_v = uniform[1];
    desc->poles = set->data_next;
    desc->knots_u = uniform[0] ? nullptr : set->data_next + np;
    // With np = 60 and nku = 9 the v knots start at 69; if u is uniform, nku is 0 and they follow
    // the poles directly.
    desc->knots_v = uniform[1] ? nullptr : set->data_next + np + nku;
    entry_head *head = &set->entries[set->count];
    head->kind = KIND_BSPLINE_SURFACE;
    head->desc = desc;
    head->ndim = ndim;
    head->tag = -1;
    head->extra = nullptr;
    *poles_out = desc->poles;
    *knots_u_out = desc->knots_u;
    *knots_v_out = desc->knots_v;
    *index_out = set->count;
    *entry_out = head;
    ++set->count;
    set->desc_next = static_cast<char *>(set->desc_next) + bs::surface_desc_bytes(set->kind);
    // Advance by the full run, knots included, so that the next block starts behind the v knots.
    set->data_next += need;
}
