// Work sets of structured entries (internal): pool sizes and limits, room
// for one more entry (growth by copy) and copies of entries between sets.
#ifndef TOBRIN_BASES_WORK_SETS_HPP
#define TOBRIN_BASES_WORK_SETS_HPP

#include <cstddef>
#include <cstdint>

#include "common/bs_types.h"
#include "outside/varsell/vs_entries.h"

namespace bs {

// Largest pool a set may hold, in doubles (byte counts stay 32-bit).
constexpr int64_t kMaxSetDoubles = 0x7fffffff / (int64_t)sizeof(double);

inline size_t round_up8(size_t bytes) { return (bytes + 7) & ~(size_t)7; }

// Bytes one description of a surface kind takes in a set's pool.
size_t surface_desc_bytes(bs_long kind);

// True for a basis type of polynomial entries (LEGEND, BEZIER, CANONI).
inline bool is_poly_type(bs_long type) {
    return type == LEGEND || type == BEZIER || type == CANONI;
}
inline bool is_rational_code(bs_long code) { return code >= RAT0 && code <= RATALL; }

// Rows of an entry: ndim coordinate rows plus the denominator rows.
inline int64_t entry_rows(bs_long ndim, bs_long rational) {
    return (int64_t)ndim + BStypcvdim1(rational);
}

// rows x a x b doubles, or -1 when a count is negative or the product
// exceeds kMaxSetDoubles (checked without overflow).
inline int64_t block_size(bs_long ndim, bs_long rational, int64_t a, int64_t b) {
    if (ndim < 0 || a < 0 || b < 0 || !is_rational_code(rational)) return -1;
    if (a > kMaxSetDoubles || b > kMaxSetDoubles || (a && b > kMaxSetDoubles / a)) return -1;
    const int64_t ab = a * b;
    const int64_t rows = entry_rows(ndim, rational);
    if (ab && rows > kMaxSetDoubles / ab) return -1;
    return rows * ab;
}

// Doubles of data pool of a surface set of the kind (800 or 900) with the
// given capacity and size bounds: capacity slots of b1 + b2 (max_ndim + 2)
// doubles (kind 800) or 2 b1 max_ndim doubles (kind 900); -1 for another
// kind or a negative argument.
int64_t surface_set_room(bs_long kind, bs_long capacity, bs_long max_ndim, bs_long b1, bs_long b2);

// Makes room in a curve set for one more entry of need_data doubles (its
// extra doubles included) and need_desc description bytes: a full set is
// replaced by a copy (outside BSiniwrkcv2 with the old max_ndim, bounds and
// extra doubles, then BScpywrkwrk) of capacity 2 count + 2, doubled further
// while the entries held and the new one would not fit.  On failure the
// caller's set stays and *rc is RC_NO_MEMORY.
void make_curve_room(work_curve_set **handle, int64_t need_data, int64_t need_desc, bs_long *rc);

// Makes room in a surface set for one entry of ndim coordinates whose sizes
// are b1, b2 (the set's size bounds for it) and need doubles: a full set is
// replaced by a copy of capacity 2 count + 2 (doubled further while the
// entries held and the new one would not fit), with max_ndim and bounds
// raised to the entry.  On failure the caller's set stays and *rc is
// RC_NO_MEMORY.
void make_surface_room(work_surface_set **handle, bs_long ndim, bs_long b1, bs_long b2,
                       int64_t need, bs_long *rc);

// True when p lies in the data pool of set s: data copied from there must be
// staged before a write, since growth frees that pool.
template <class Set>
bool inside_pool(const void *p, const Set *s) {
    if (!s || !s->data_base || !p) return false;
    const auto a = reinterpret_cast<uintptr_t>(p);
    return a >= reinterpret_cast<uintptr_t>(s->data_base) &&
           a < reinterpret_cast<uintptr_t>(s->data_end);
}

// Copies entries of src to the end of *dst_handle: the count entries listed
// in indices, or entries 0..count-1 when indices is null.  A null
// destination is created when create is set (else RC_INVALID).  Heads keep
// their tags; curve entries their extra doubles.  A chain whose pieces were
// all copied before it in the same call names their new positions; other
// chains keep their indices, which the chain writer then checks.
void copy_set_entries(bs_long src_kind, const void *src, bs_long dst_kind, void **dst_handle,
                      bs_long count, const bs_long *indices, bool create, bs_long *rc);

// Clamped uniform knot vector of order k with n poles on [0, 1]: k zeros,
// (i - k + 1) / (n - k + 1) for i = k..n-1, k ones (n + k values).
void uniform_knots(bs_long k, bs_long n, double *knots);

} // namespace bs

#endif
