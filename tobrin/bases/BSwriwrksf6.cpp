// Writes a B-spline surface (kind 800) with copies of its poles and of the
// knot vectors of its non-uniform directions into a work surface set.  Data
// taken from the set itself is staged first, because growth frees the pool.
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/work_sets.hpp"
#include "tobrin/bases/structured_entries.h"

// Reserves the surface through BSwriwrksf5 and then copies poles and knots into the returned
// places. Input that lies in the set's pool is first gathered in a scratch block, and the source
// pointers are redirected to it, so the final copies are the same in both cases.
extern "C" void BSwriwrksf6(work_surface_set **handle, bs_long type, bs_long ndim,
                            const bs_long order[2], const bs_long num_poles[2], bs_long rational,
                            const bs_short uniform[2], const double poles[], const double knots_u[],
                            const double knots_v[], bs_long *index_out, entry_head **entry_out,
                            bs_long *rc) {
    *rc = RC_OK;
    // Orders, pole counts and flags are checked before the reserving call because the sizes below
    // already depend on them. Knots may be null in a uniform direction.
    if (!handle || !poles || !order || !num_poles || !uniform || (!uniform[0] && !knots_u) ||
        (!uniform[1] && !knots_v) || order[0] < 1 || order[1] < 1 || num_poles[0] < 1 ||
        num_poles[1] < 1 || ndim < 0 || !bs::is_rational_code(rational)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSwriwrksf6");
    }
    // These three sizes must match those of BSwriwrksf5, which reserves exactly this much.
    const int64_t np = bs::block_size(ndim, rational, num_poles[0], num_poles[1]);
    const int64_t nku = uniform[0] ? 0 : (int64_t)num_poles[0] + order[0];
    const int64_t nkv = uniform[1] ? 0 : (int64_t)num_poles[1] + order[1];
    // One array inside the pool is enough to stage all three. A size out of range skips staging
    // and is left for BSwriwrksf5 to refuse.
    const bool staged =
        np >= 0 && np + nku + nkv <= bs::kMaxSetDoubles &&
        (bs::inside_pool(poles, *handle) || (nku && bs::inside_pool(knots_u, *handle)) ||
         (nkv && bs::inside_pool(knots_v, *handle)));
    bs::ScratchArray<double> stage(staged ? (size_t)(np + nku + nkv) : 0, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSwriwrksf6");
    // The scratch block uses the pool's order: with np = 60, nku = 9 and nkv = 8 the parts start
    // at 0, 60 and 69, 77 doubles in all.
    if (staged) {
        std::memcpy(stage.data(), poles, sizeof(double) * (size_t)np);
        if (nku) std::memcpy(stage.data() + np, knots_u, sizeof(double) * (size_t)nku);
        if (nkv) std::memcpy(stage.data() + np + nku, knots_v, sizeof(double) * (size_t)nkv);
        poles = stage.data();
        knots_u = stage.data() + np;
        knots_v = stage.data() + np + nku;
    }
    double *p = nullptr, *ku = nullptr, *kv = nullptr;
    BSwriwrksf5(handle, type, ndim, order, num_poles, rational, uniform, index_out, entry_out, &p,
                &ku, &kv, rc);
    // Leaving here on failure also keeps a negative np from reaching the copies as a huge size.
    if (*rc != RC_OK) return bs::trace(rc, "BSwriwrksf6");
    std::memcpy(p, poles, sizeof(double) * (size_t)np);
    if (nku) std::memcpy(ku, knots_u, sizeof(double) * (size_t)nku);
    if (nkv) std::memcpy(kv, knots_v, sizeof(double) * (size_t)nkv);
}
