// Structured entries and work sets: field readers of every entry kind, the
// curve sets with their writers, and the copy of a whole set (curve or
// surface) into another one.  Pools are filled from the front; a writer that
// finds its set full replaces it by a larger copy made here directly (never
// through a caller's writers).
#include <cstdint>
#include <cstring>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_entries.h"

namespace {

// Keeps curves in work sets made of three blocks: an array of entry heads, a byte pool of
// descriptions and a pool of doubles. A writer checks its arguments, lets begin_curve_entry find
// or make room, fills the description at desc_next and lets end_curve_entry publish the head and
// move both pool positions. Growth builds a larger set, copies the entries with BScpywrkwrk and
// frees the old set, so pointers taken from it earlier no longer hold. Surface sets are read and
// copied here but not created. The writers need *rc to be RC_OK on entry.
constexpr int64_t kMaxPoolDoubles = 0x7fffffff / (int64_t)sizeof(double);
// Both limits keep the byte size of a pool within 31 bits: with 8-byte doubles the data limit is
// 268435455 doubles, or 2147483640 bytes.
constexpr int64_t kMaxPoolBytes = 0x7fffffff;

// Rounds up to a multiple of 8, so 20 becomes 24 and 24 stays 24. Descriptions lie back to back in
// their pool, and this keeps the next one aligned for its pointers.
size_t round8(size_t bytes) { return (bytes + 7) & ~(size_t)7; }

// Doubles of data pool that a curve set of the kind (500 or 600) has for the
// given capacity and bounds; -1 for bad arguments.
int64_t set_data_room(bs_long kind, bs_long capacity, bs_long max_ndim, bs_long b1, bs_long b2,
                      bs_long extra) {
    if (capacity < 0 || max_ndim < 0 || b1 < 0 || b2 < 0 || extra < 0) return -1;
    int64_t slot;
    switch (kind) {
    // One entry's share of the pool. With max_ndim 3, b1 = 4 and no extra doubles this is (3 + 2)
    // * 4 = 20.
    case KIND_POLY_CURVE: slot = ((int64_t)max_ndim + 2) * b1 + extra; break;
    // Here b2 bounds the poles and b1 the order, so b1 + b2 is the room for the knots. With
    // max_ndim 3, b1 = 4 and b2 = 10 the share is 50 + 14 = 64 doubles.
    case KIND_BSPLINE_CURVE: slot = ((int64_t)max_ndim + 2) * b2 + (int64_t)b1 + b2 + extra; break;
    default: return -1;
    }
    // Bounds are 32-bit, so slot < 2^35 and the product fits in 64 bits.
    return slot * capacity;
}

bool valid_rational(bs_long code) { return code >= RAT0 && code <= RATALL; }

// A chain is a kind of entry but not a kind of set, so it is refused here although
// curve_desc_bytes and copy_entry handle it.
bool is_curve_kind(bs_long kind) { return kind == KIND_POLY_CURVE || kind == KIND_BSPLINE_CURVE; }
bool is_surface_kind(bs_long kind) {
    return kind == KIND_POLY_SURFACE || kind == KIND_BSPLINE_SURFACE;
}

// Description bytes an entry takes in a curve set.
size_t curve_desc_bytes(const entry_head &e) {
    switch (e.kind) {
    case KIND_POLY_CURVE: return round8(sizeof(poly_curve_desc));
    case KIND_BSPLINE_CURVE: return round8(sizeof(bspline_curve_desc));
    case KIND_CHAIN_CURVE:
        // A chain keeps its list of piece indices behind the description, so its size depends on
        // the number of pieces and has to be taken from the entry itself.
        return VS_CHAIN_DESC_BYTES(static_cast<const chain_curve_desc *>(e.desc)->num_pieces);
    default: return 0;
    }
}

size_t surface_desc_bytes(bs_long kind) {
    // A kind other than KIND_POLY_SURFACE is taken for a B-spline surface, so the caller tests
    // is_surface_kind first.
    return kind == KIND_POLY_SURFACE ? round8(sizeof(poly_surface_desc))
                                     : round8(sizeof(bspline_surface_desc));
}

char *bytes(void *p) { return static_cast<char *>(p); }

int64_t used_desc(const work_curve_set *s) {
    // The description pool is measured in bytes, the data pool below in doubles. A set of capacity
    // 0 has no pools, hence the test for a null base.
    return s->desc_base ? bytes(s->desc_next) - bytes(s->desc_base) : 0;
}
int64_t free_desc(const work_curve_set *s) {
    return s->desc_base ? bytes(s->desc_end) - bytes(s->desc_next) : 0;
}
template <class Set>
int64_t used_data(const Set *s) {
    return s->data_base ? s->data_next - s->data_base : 0;
}
template <class Set>
int64_t free_data(const Set *s) {
    return s->data_base ? s->data_end - s->data_next : 0;
}

void free_curve_set(work_curve_set *s) {
    // The blocks go before the set that holds their addresses. The caller's handle is not cleared.
    BSdbgfree(s->data_base);
    BSdbgfree(s->desc_base);
    BSdbgfree(s->entries);
    BSdbgfree(s);
}

// Creates a curve set whose description pool has room for desc_bytes.
void create_curve_set(bs_long capacity, bs_long kind, bs_long max_ndim, bs_long b1, bs_long b2,
                      bs_long extra, work_curve_set **handle, bs_long *rc) {
    if (!handle) {
        *rc = RC_INVALID;
        return;
    }
    if (!is_curve_kind(kind) || capacity < 0 || max_ndim < 0 || b1 < 0 || b2 < 0 || extra < 0) {
        *rc = RC_INVALID;
        return;
    }
    // Sizes are worked out in 64 bits and checked against the pool limits before they are narrowed
    // for the allocations.
    const int64_t room = set_data_room(kind, capacity, max_ndim, b1, b2, extra);
    const int64_t desc = (int64_t)capacity * VS_CURVE_DESC_SLOT;
    if (room < 0 || room > kMaxPoolDoubles || desc > kMaxPoolBytes ||
        (int64_t)capacity * (int64_t)sizeof(entry_head) > kMaxPoolBytes) {
        *rc = RC_NO_MEMORY;
        return;
    }
    auto *s = static_cast<work_curve_set *>(BSdbgalloc(sizeof(work_curve_set)));
    if (!s) {
        *rc = RC_NO_MEMORY;
        return;
    }
    // Zeroed before the handle is stored, so that after a failed pool allocation the caller holds
    // a set whose absent blocks are null and can still release it.
    std::memset(s, 0, sizeof *s);
    *handle = s;
    s->kind = kind;
    s->capacity = capacity;
    s->max_ndim = max_ndim;
    s->size_bound1 = b1;
    s->size_bound2 = b2;
    s->extra_per_entry = extra;
    // Capacity 0 is valid and allocates no pools; the first write then finds no room and grows the
    // set to at least 2 entries.
    if (capacity == 0) return;
    s->entries = static_cast<entry_head *>(BSdbgalloc(sizeof(entry_head) * (size_t)capacity));
    s->desc_base = BSdbgalloc((size_t)desc);
    // Zero bounds without extra doubles give room 0. One double is requested even then, so that a
    // null result can mean nothing but failure; data_end still marks the pool as empty.
    s->data_base = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)(room ? room : 1)));
    if (!s->entries || !s->desc_base || !s->data_base) {
        *rc = RC_NO_MEMORY;
        return;
    }
    s->desc_next = s->desc_base;
    s->desc_end = bytes(s->desc_base) + desc;
    s->data_next = s->data_base;
    s->data_end = s->data_base + room;
}

// Makes room in *handle for one more entry of need_data doubles (extra
// doubles included) and need_desc description bytes: a full set is replaced
// by a copy with capacity 2 count + 2, doubled further while the entries
// already held and the new one would not fit; the old set is freed after
// the new one is stored.  On failure the caller's set stays and *rc is
// RC_NO_MEMORY.
void make_curve_room(work_curve_set **handle, int64_t need_data, int64_t need_desc, bs_long *rc) {
    work_curve_set *old = *handle;
    // Heads, doubles and description bytes can run out independently: an entry larger than its
    // share uses up the data pool while head slots are still free. All three must suffice for the
    // set to stay.
    if (old->capacity >= old->count + 1 && need_data <= free_data(old) &&
        need_desc <= free_desc(old))
        return;
    // The new set has to hold the old entries as well, so the totals count what is already used.
    const int64_t data_total = used_data(old) + need_data;
    const int64_t desc_total = used_desc(old) + need_desc;
    // With 3 entries the trial capacities are 8, 16, 32 and so on. An empty polynomial set with a
    // share of 20 doubles that needs 60 fails at capacity 2 (40 doubles) and has enough data room
    // at 4 (80).
    int64_t cap = 2 * (int64_t)old->count + 2;
    for (;;) {
        const int64_t room = set_data_room(old->kind, (bs_long)cap, old->max_ndim, old->size_bound1,
                                           old->size_bound2, old->extra_per_entry);
        if (room >= data_total && cap * VS_CURVE_DESC_SLOT >= desc_total) break;
        cap *= 2;
        // Also ends the loop for a set whose bounds give no data room at whatever capacity is
        // tried.
        if (cap > 0x3fffffff) {
            *rc = RC_NO_MEMORY;
            return;
        }
    }
    work_curve_set *grown = nullptr;
    // A separate status keeps the failure reasons of creation and copying from the caller, who
    // sees RC_NO_MEMORY for both.
    bs_long local = RC_OK;
    create_curve_set((bs_long)cap, old->kind, old->max_ndim, old->size_bound1, old->size_bound2,
                     old->extra_per_entry, &grown, &local);
    if (local == RC_OK) BScpywrkwrk(old->kind, old, old->kind, grown, &local);
    if (local != RC_OK) {
        // The set may exist even though creation failed, because create_curve_set stores the
        // handle before it allocates the pools.
        if (grown) free_curve_set(grown);
        *rc = RC_NO_MEMORY;
        return;
    }
    *handle = grown;
    // Entry heads, descriptions and coefficient pointers handed out from the old set become
    // invalid here. A caller must fetch them again through the new handle.
    free_curve_set(old);
}

// Shared part of the four curve writers: checks, growth, the head.
// Returns the description address or null with *rc set.
void *begin_curve_entry(work_curve_set **handle, bs_long set_kind, bs_long ndim, int64_t data_need,
                        size_t desc_bytes, bs_long *rc) {
    // The set's kind must match the writer's, so a polynomial curve cannot be written into a
    // B-spline set.
    if (!handle || !*handle || (*handle)->kind != set_kind || ndim < 0) {
        *rc = RC_INVALID;
        return nullptr;
    }
    if (data_need < 0 || data_need > kMaxPoolDoubles) {
        *rc = RC_INVALID;
        return nullptr;
    }
    // The extra doubles are added here, so writers pass the size of their own data alone. The
    // handle may name another set afterwards, and the description address is therefore read from
    // it last.
    make_curve_room(handle, data_need + (*handle)->extra_per_entry, (int64_t)desc_bytes, rc);
    // make_curve_room does not touch *rc on success. An error left over from an earlier call would
    // therefore stop the write here.
    if (*rc != RC_OK) return nullptr;
    return (*handle)->desc_next;
}

// Finishes a curve entry whose description was written at desc_next and
// whose data (data doubles) starts at data_next.
entry_head *end_curve_entry(work_curve_set *s, bs_long kind, bs_long ndim, int64_t data,
                            size_t desc_bytes, bs_long *index) {
    // The head is filled in and the count raised after the writer has completed the description,
    // so a failed write leaves no half-made entry in the set.
    entry_head *e = &s->entries[s->count];
    e->kind = kind;
    e->desc = s->desc_next;
    e->ndim = ndim;
    e->tag = -1;
    // The extra doubles follow the entry's own data, and the address must be taken before
    // data_next moves. With 12 data doubles and 2 extra ones they start at offset 12 and data_next
    // advances by 14. Their contents are not initialised here.
    e->extra = s->extra_per_entry > 0 ? s->data_next + data : nullptr;
    *index = s->count;
    ++s->count;
    s->desc_next = bytes(s->desc_next) + desc_bytes;
    s->data_next += data + s->extra_per_entry;
    return e;
}

// True when p lies in the data pool of s (such data must be staged before a
// write, because growth frees the pool).
bool inside_pool(const void *p, const work_curve_set *s) {
    // A null pointer counts as outside, which lets BSwriwrkcv6 pass absent knots without a test of
    // its own.
    if (!s || !s->data_base || !p) return false;
    // Compared as integers, since ordering pointers into unrelated blocks has no guaranteed result
    // in C++. The end of the pool is exclusive.
    const auto a = reinterpret_cast<uintptr_t>(p);
    return a >= reinterpret_cast<uintptr_t>(s->data_base) &&
           a < reinterpret_cast<uintptr_t>(s->data_end);
}

// Copy of n doubles in scratch memory, freed with the object.
struct Staged {
    double *data = nullptr;
    bool ok = true;
    Staged(const double *src, size_t n) {
        // A count of 0 still requests one double, so a null result means failure; src is not read
        // then and may be null. The user checks ok before using data.
        data = static_cast<double *>(BSdbgsalloc(sizeof(double) * (n ? n : 1)));
        ok = data != nullptr;
        if (ok && n) std::memcpy(data, src, sizeof(double) * n);
    }
    ~Staged() { BSdbgsfree(data); }
};

bool rows_times(bs_long ndim, bs_long rational, int64_t per_row, int64_t *out) {
    // Range checks come first, because BStypcvdim1 returns 0 for an unknown code instead of
    // reporting it.
    if (ndim < 0 || per_row < 0 || !valid_rational(rational)) return false;
    *out = ((int64_t)ndim + BStypcvdim1(rational)) * per_row;
    // For ndim 3 with one weight and 4 rows the result is (3 + 1) * 4 = 16. Sizes beyond the pool
    // limit are refused here, before the pool sizes are computed from them.
    return *out <= kMaxPoolDoubles;
}

// Copies one entry (head e of a set of the given kind) into dst, whose room
// was checked.  Curve and surface sets share the first fields, the rest is
// reached through the typed pointers.
template <class Set>
void copy_entry(const entry_head &e, Set *dst, size_t desc_bytes, bs_long extra_per_entry) {
    // The head is copied whole, which carries over kind, ndim and tag; the description address
    // still points into the source until it is replaced after the switch.
    entry_head *ne = &dst->entries[dst->count];
    *ne = e;
    char *d = bytes(dst->desc_next);
    double *data = dst->data_next;
    const int64_t size = VSentry_data_size(&e);
    switch (e.kind) {
    case KIND_POLY_CURVE: {
        auto *nd = reinterpret_cast<poly_curve_desc *>(d);
        *nd = *static_cast<const poly_curve_desc *>(e.desc);
        // The copied description still holds the source address, so the data must be moved before
        // coef is redirected into the new pool. The other cases rely on the same order.
        std::memcpy(data, nd->coef, sizeof(double) * (size_t)size);
        nd->coef = data;
        break;
    }
    case KIND_BSPLINE_CURVE: {
        auto *nd = reinterpret_cast<bspline_curve_desc *>(d);
        *nd = *static_cast<const bspline_curve_desc *>(e.desc);
        // Poles come first and knots directly behind them. For ndim 3 without weights, 10 poles
        // and order 4, size is 30 + 14 = 44 and np is 30.
        const int64_t np = size - (nd->uniform ? 0 : (int64_t)nd->num_poles + nd->order);
        std::memcpy(data, nd->poles, sizeof(double) * (size_t)np);
        nd->poles = data;
        if (!nd->uniform) {
            std::memcpy(data + np, nd->knots, sizeof(double) * (size_t)(size - np));
            nd->knots = data + np;
        } else {
            nd->knots = nullptr;
        }
        break;
    }
    case KIND_CHAIN_CURVE: {
        auto *nd = reinterpret_cast<chain_curve_desc *>(d);
        *nd = *static_cast<const chain_curve_desc *>(e.desc);
        // The piece indices live in the description pool straight after the chain head, which is
        // why desc_bytes must cover them as well.
        auto *idx = reinterpret_cast<bs_long *>(nd + 1);
        std::memcpy(idx, nd->pieces, sizeof(bs_long) * (size_t)nd->num_pieces);
        nd->pieces = idx;
        std::memcpy(data, nd->breaks, sizeof(double) * (size_t)size);
        nd->breaks = data;
        break;
    }
    case KIND_POLY_SURFACE: {
        auto *nd = reinterpret_cast<poly_surface_desc *>(d);
        *nd = *static_cast<const poly_surface_desc *>(e.desc);
        std::memcpy(data, nd->coef, sizeof(double) * (size_t)size);
        nd->coef = data;
        break;
    }
    case KIND_BSPLINE_SURFACE: {
        auto *nd = reinterpret_cast<bspline_surface_desc *>(d);
        *nd = *static_cast<const bspline_surface_desc *>(e.desc);
        // Running offset into the data: poles, then u knots, then v knots. With 4 by 5 poles of
        // ndim 3 without weights and both orders 4, the u knots (8) start at 60 and the v knots
        // (9) at 68.
        int64_t at =
            ((int64_t)nd->ndim + BStypcvdim1(nd->rational)) * nd->num_poles_u * nd->num_poles_v;
        std::memcpy(data, nd->poles, sizeof(double) * (size_t)at);
        nd->poles = data;
        if (!nd->uniform_u) {
            const int64_t n = (int64_t)nd->num_poles_u + nd->order_u;
            std::memcpy(data + at, nd->knots_u, sizeof(double) * (size_t)n);
            nd->knots_u = data + at;
            at += n;
        } else {
            // A uniform direction stores no knots, so the offset stays where it is and the v
            // knots, if present, follow the poles.
            nd->knots_u = nullptr;
        }
        if (!nd->uniform_v) {
            const int64_t n = (int64_t)nd->num_poles_v + nd->order_v;
            std::memcpy(data + at, nd->knots_v, sizeof(double) * (size_t)n);
            nd->knots_v = data + at;
        } else {
            nd->knots_v = nullptr;
        }
        break;
    }
    default: break;
    }
    ne->desc = d;
    if (extra_per_entry > 0) {
        double *extra = data + size;
        // An entry without extra doubles gets zeros, so the reserved space in the destination is
        // never left undefined.
        if (e.extra)
            std::memcpy(extra, e.extra, sizeof(double) * (size_t)extra_per_entry);
        else
            std::memset(extra, 0, sizeof(double) * (size_t)extra_per_entry);
        ne->extra = extra;
    }
    // The pool positions move by the same amounts the caller summed in its room check; the two
    // calculations must stay in step.
    ++dst->count;
    dst->desc_next = d + desc_bytes;
    dst->data_next = data + size + extra_per_entry;
}

} // namespace

extern "C" {

bs_long BStypcvdim1(bs_long rational) {
    // Number of weights stored with a pole: one for RATALL, otherwise one per set bit among the
    // low three, so bits 101 give 2. Other codes give 0.
    if (rational == RATALL) return 1;
    if (rational >= RAT1 && rational <= RAT123)
        return (rational & 1) + ((rational >> 1) & 1) + ((rational >> 2) & 1);
    return 0;
}

int64_t VSentry_data_size(const entry_head *e) {
    // The result counts the entry's own doubles without the extra ones of its set; -1 stands for a
    // missing description or an unknown kind.
    if (!e || !e->desc) return -1;
    switch (e->kind) {
    case KIND_POLY_CURVE: {
        auto *d = static_cast<const poly_curve_desc *>(e->desc);
        // A polynomial of degree n has n + 1 coefficient rows: ndim 3 with one weight and degree 3
        // gives 4 * 4 = 16.
        return ((int64_t)d->ndim + BStypcvdim1(d->rational)) * ((int64_t)d->degree + 1);
    }
    case KIND_BSPLINE_CURVE: {
        auto *d = static_cast<const bspline_curve_desc *>(e->desc);
        return ((int64_t)d->ndim + BStypcvdim1(d->rational)) * d->num_poles +
               (d->uniform ? 0 : (int64_t)d->num_poles + d->order);
    }
    case KIND_CHAIN_CURVE:
        // n pieces are bounded by n + 1 break values. The piece indices are not counted, as they
        // lie in the description pool.
        return (int64_t) static_cast<const chain_curve_desc *>(e->desc)->num_pieces + 1;
    case KIND_POLY_SURFACE: {
        auto *d = static_cast<const poly_surface_desc *>(e->desc);
        return ((int64_t)d->ndim + BStypcvdim1(d->rational)) * ((int64_t)d->degree_u + 1) *
               ((int64_t)d->degree_v + 1);
    }
    case KIND_BSPLINE_SURFACE: {
        auto *d = static_cast<const bspline_surface_desc *>(e->desc);
        return ((int64_t)d->ndim + BStypcvdim1(d->rational)) * d->num_poles_u * d->num_poles_v +
               (d->uniform_u ? 0 : (int64_t)d->num_poles_u + d->order_u) +
               (d->uniform_v ? 0 : (int64_t)d->num_poles_v + d->order_v);
    }
    default: return -1;
    }
}

// ---- field readers --------------------------------------------------------

void BSredstrcv1(const entry_head *e, bs_long *type, bs_long *ndim, bs_long *degree,
                 bs_long *rational, double **coef, bs_long *rc) {
    // The kind is tested before the cast because desc is untyped. On failure the outputs stay as
    // they were. On success coef points into the entry's data rather than to a copy, so writing
    // through it changes the entry.
    if (!e || e->kind != KIND_POLY_CURVE || !e->desc) {
        *rc = RC_INVALID;
        return;
    }
    auto *d = static_cast<const poly_curve_desc *>(e->desc);
    *type = d->type;
    *ndim = d->ndim;
    *degree = d->degree;
    *rational = d->rational;
    *coef = d->coef;
}

void BSredstrcv5(const entry_head *e, bs_long *type, bs_long *ndim, bs_long *order,
                 bs_long *num_poles, bs_long *rational, bs_short *uniform, double **poles,
                 double **knots, bs_long *rc) {
    // For a uniform curve made or copied here the knots come back as null, so callers look at
    // uniform before they read them.
    if (!e || e->kind != KIND_BSPLINE_CURVE || !e->desc) {
        *rc = RC_INVALID;
        return;
    }
    auto *d = static_cast<const bspline_curve_desc *>(e->desc);
    *type = d->type;
    *ndim = d->ndim;
    *order = d->order;
    *num_poles = d->num_poles;
    *rational = d->rational;
    *uniform = d->uniform;
    *poles = d->poles;
    *knots = d->knots;
}

void BSredstrcv9(const entry_head *e, bs_long *type, bs_long *num_pieces, bs_long **pieces,
                 double **breaks, bs_long *rc) {
    // Both returned arrays belong to the entry: pieces holds num_pieces indices and breaks one
    // value more.
    if (!e || e->kind != KIND_CHAIN_CURVE || !e->desc) {
        *rc = RC_INVALID;
        return;
    }
    auto *d = static_cast<const chain_curve_desc *>(e->desc);
    *type = d->type;
    *num_pieces = d->num_pieces;
    *pieces = d->pieces;
    *breaks = d->breaks;
}

void BSredstrsf1(const entry_head *e, bs_long *type, bs_long *ndim, bs_long *degree_u,
                 bs_long *degree_v, bs_long *rational, double **coef, bs_long *rc) {
    if (!e || e->kind != KIND_POLY_SURFACE || !e->desc) {
        *rc = RC_INVALID;
        return;
    }
    auto *d = static_cast<const poly_surface_desc *>(e->desc);
    *type = d->type;
    *ndim = d->ndim;
    *degree_u = d->degree_u;
    *degree_v = d->degree_v;
    *rational = d->rational;
    *coef = d->coef;
}

void BSredstrsf5(const entry_head *e, bs_long *type, bs_long *ndim, bs_long *order_u,
                 bs_long *order_v, bs_long *num_poles_u, bs_long *num_poles_v, bs_long *rational,
                 bs_short *uniform_u, bs_short *uniform_v, double **poles, double **knots_u,
                 double **knots_v, bs_long *rc) {
    // The two directions are independent: one of them may be uniform, with null knots, while the
    // other carries a knot vector.
    if (!e || e->kind != KIND_BSPLINE_SURFACE || !e->desc) {
        *rc = RC_INVALID;
        return;
    }
    auto *d = static_cast<const bspline_surface_desc *>(e->desc);
    *type = d->type;
    *ndim = d->ndim;
    *order_u = d->order_u;
    *order_v = d->order_v;
    *num_poles_u = d->num_poles_u;
    *num_poles_v = d->num_poles_v;
    *rational = d->rational;
    *uniform_u = d->uniform_u;
    *uniform_v = d->uniform_v;
    *poles = d->poles;
    *knots_u = d->knots_u;
    *knots_v = d->knots_v;
}

void BSredwrkcv1(const work_curve_set *set, bs_long index, entry_head **entry, bs_long *rc) {
    // The entry is returned as an address inside the set's head array, so it is valid until the
    // set grows or is freed.
    if (!set || !entry || index < 0 || index >= set->count || !set->entries) {
        *rc = RC_INVALID;
        return;
    }
    *entry = &set->entries[index];
}

void BSredwrksf1(const work_surface_set *set, bs_long index, entry_head **entry, bs_long *rc) {
    if (!set || !entry || index < 0 || index >= set->count || !set->entries) {
        *rc = RC_INVALID;
        return;
    }
    *entry = &set->entries[index];
}

// ---- curve sets -------------------------------------------------------------

void BSiniwrkcv1(bs_long capacity, bs_long kind, bs_long max_ndim, bs_long b1, bs_long b2,
                 work_curve_set **handle, bs_long *rc) {
    // Without extra doubles, extra stays null in the heads that the writers make.
    create_curve_set(capacity, kind, max_ndim, b1, b2, 0, handle, rc);
}

void BSiniwrkcv2(bs_long capacity, bs_long kind, bs_long max_ndim, bs_long b1, bs_long b2,
                 bs_long extra, work_curve_set **handle, bs_long *rc) {
    create_curve_set(capacity, kind, max_ndim, b1, b2, extra, handle, rc);
}

void BSendwrkcv1(work_curve_set *set, bs_long *rc) {
    if (!set) {
        *rc = RC_INVALID;
        return;
    }
    // The set is passed by value, so the caller's own pointer still holds the freed address
    // afterwards.
    free_curve_set(set);
}

void BSwriwrkcv1(work_curve_set **handle, bs_long type, bs_long ndim, bs_long degree,
                 bs_long rational, bs_long *index, entry_head **entry, double **coef, bs_long *rc) {
    int64_t need = 0;
    // Outputs and sizes are checked before begin_curve_entry, so a bad argument can neither grow
    // nor replace the set.
    if (!index || !entry || !coef || (type != LEGEND && type != BEZIER && type != CANONI) ||
        degree < 0 || !rows_times(ndim, rational, (int64_t)degree + 1, &need)) {
        *rc = RC_INVALID;
        return;
    }
    const size_t db = round8(sizeof(poly_curve_desc));
    void *at = begin_curve_entry(handle, KIND_POLY_CURVE, ndim, need, db, rc);
    if (!at) return;
    // Read after begin_curve_entry, which may have replaced the set through the handle.
    work_curve_set *s = *handle;
    auto *d = static_cast<poly_curve_desc *>(at);
    d->type = type;
    d->ndim = ndim;
    d->degree = degree;
    d->rational = rational;
    // Taken before end_curve_entry moves data_next on. The doubles are reserved but not filled;
    // the caller writes them through *coef.
    d->coef = s->data_next;
    *coef = s->data_next;
    *entry = end_curve_entry(s, KIND_POLY_CURVE, ndim, need, db, index);
}

void BSwriwrkcv2(work_curve_set **handle, bs_long type, bs_long ndim, bs_long degree,
                 bs_long rational, const double *coef, bs_long *index, entry_head **entry,
                 bs_long *rc) {
    if (!coef) {
        *rc = RC_INVALID;
        return;
    }
    int64_t n = 0;
    // Coefficients that lie in this set would vanish if the write made it grow, so they are staged
    // first. Bad sizes skip this branch and are refused by BSwriwrkcv1 below.
    if (handle && *handle && inside_pool(coef, *handle) && degree >= 0 &&
        rows_times(ndim, rational, (int64_t)degree + 1, &n)) {
        Staged copy(coef, (size_t)n);
        if (!copy.ok) {
            *rc = RC_NO_MEMORY;
            return;
        }
        // The second call gets a scratch address outside the pool, so it takes the direct path and
        // the recursion ends there.
        BSwriwrkcv2(handle, type, ndim, degree, rational, copy.data, index, entry, rc);
        return;
    }
    double *dst = nullptr;
    BSwriwrkcv1(handle, type, ndim, degree, rational, index, entry, &dst, rc);
    if (*rc != RC_OK) return;
    // The size is read back from the new entry and excludes the extra doubles, which remain for
    // the caller to set.
    std::memcpy(dst, coef, sizeof(double) * (size_t)VSentry_data_size(*entry));
}

void BSwriwrkcv5(work_curve_set **handle, bs_long type, bs_long ndim, bs_long order,
                 bs_long num_poles, bs_long rational, bs_short uniform, bs_long *index,
                 entry_head **entry, double **poles, double **knots, bs_long *rc) {
    int64_t np = 0;
    if (!index || !entry || !poles || !knots || type != BSPLIN || order < 1 || num_poles < 1 ||
        !rows_times(ndim, rational, num_poles, &np)) {
        *rc = RC_INVALID;
        return;
    }
    // A non-uniform curve stores poles + order knots, so 10 poles of order 4 need 14; a uniform
    // one stores none.
    const int64_t nk = uniform ? 0 : (int64_t)num_poles + order;
    const size_t db = round8(sizeof(bspline_curve_desc));
    void *at = begin_curve_entry(handle, KIND_BSPLINE_CURVE, ndim, np + nk, db, rc);
    if (!at) return;
    work_curve_set *s = *handle;
    auto *d = static_cast<bspline_curve_desc *>(at);
    d->type = type;
    d->ndim = ndim;
    d->order = order;
    d->num_poles = num_poles;
    d->rational = rational;
    d->uniform = uniform;
    d->poles = s->data_next;
    // The knots start right behind the np pole doubles, the layout copy_entry depends on when it
    // splits the data again.
    d->knots = uniform ? nullptr : s->data_next + np;
    *poles = d->poles;
    *knots = d->knots;
    *entry = end_curve_entry(s, KIND_BSPLINE_CURVE, ndim, np + nk, db, index);
}

void BSwriwrkcv6(work_curve_set **handle, bs_long type, bs_long ndim, bs_long order,
                 bs_long num_poles, bs_long rational, bs_short uniform, const double *poles,
                 const double *knots, bs_long *index, entry_head **entry, bs_long *rc) {
    if (!poles || (!uniform && !knots)) {
        *rc = RC_INVALID;
        return;
    }
    int64_t np = 0;
    // One array inside the pool is enough to stage both, which keeps the second call free of pool
    // addresses.
    if (handle && *handle && (inside_pool(poles, *handle) || inside_pool(knots, *handle)) &&
        order >= 1 && num_poles >= 1 && rows_times(ndim, rational, num_poles, &np)) {
        Staged sp(poles, (size_t)np);
        // For a uniform curve nothing is copied and knots may be null; the second call then
        // receives a null pointer.
        Staged sk(knots, uniform ? 0 : (size_t)num_poles + (size_t)order);
        if (!sp.ok || !sk.ok) {
            *rc = RC_NO_MEMORY;
            return;
        }
        BSwriwrkcv6(handle, type, ndim, order, num_poles, rational, uniform, sp.data,
                    uniform ? nullptr : sk.data, index, entry, rc);
        return;
    }
    double *p = nullptr, *k = nullptr;
    BSwriwrkcv5(handle, type, ndim, order, num_poles, rational, uniform, index, entry, &p, &k, rc);
    if (*rc != RC_OK) return;
    std::memcpy(p, poles,
                sizeof(double) * (size_t)((int64_t)ndim + BStypcvdim1(rational)) *
                    (size_t)num_poles);
    if (!uniform) std::memcpy(k, knots, sizeof(double) * ((size_t)num_poles + (size_t)order));
}

// Appends the entries of src behind those already in dst. The room for all of them is checked
// before the first is copied, so a refusal leaves dst unchanged. It does not grow dst;
// make_curve_room relies on it to fill the larger set.
void BScpywrkwrk(bs_long src_kind, const void *src, bs_long dst_kind, void *dst, bs_long *rc) {
    if (!src || !dst || src_kind != dst_kind) {
        *rc = RC_INVALID;
        return;
    }
    if (is_curve_kind(src_kind)) {
        auto *s = static_cast<const work_curve_set *>(src);
        auto *d = static_cast<work_curve_set *>(dst);
        // The kinds passed in must agree with those stored in the sets. The extra counts must
        // match too, because copy_entry uses one count for both reading and writing.
        if (s->kind != src_kind || d->kind != dst_kind ||
            s->extra_per_entry != d->extra_per_entry) {
            *rc = RC_INVALID;
            return;
        }
        int64_t data = 0, desc = 0;
        for (bs_long i = 0; i < s->count; ++i) {
            data += VSentry_data_size(&s->entries[i]) + s->extra_per_entry;
            desc += (int64_t)curve_desc_bytes(s->entries[i]);
        }
        // Heads, data and descriptions are tested separately, and the entries already in dst count
        // against its capacity.
        if ((int64_t)d->count + s->count > d->capacity || data > free_data(d) ||
            desc > free_desc(d)) {
            *rc = RC_NO_MEMORY;
            return;
        }
        for (bs_long i = 0; i < s->count; ++i)
            copy_entry(s->entries[i], d, curve_desc_bytes(s->entries[i]), s->extra_per_entry);
    } else if (is_surface_kind(src_kind)) {
        auto *s = static_cast<const work_surface_set *>(src);
        auto *d = static_cast<work_surface_set *>(dst);
        if (s->kind != src_kind || d->kind != dst_kind) {
            *rc = RC_INVALID;
            return;
        }
        // Surface descriptions have one fixed size per kind, so a product replaces the sum that
        // chains require for curve sets.
        const size_t db = surface_desc_bytes(src_kind);
        int64_t data = 0;
        for (bs_long i = 0; i < s->count; ++i) data += VSentry_data_size(&s->entries[i]);
        const int64_t desc_free = d->desc_base ? bytes(d->desc_end) - bytes(d->desc_next) : 0;
        if ((int64_t)d->count + s->count > d->capacity || data > free_data(d) ||
            (int64_t)db * s->count > desc_free) {
            *rc = RC_NO_MEMORY;
            return;
        }
        for (bs_long i = 0; i < s->count; ++i) copy_entry(s->entries[i], d, db, 0);
    } else {
        *rc = RC_INVALID;
    }
}

} // extern "C"
