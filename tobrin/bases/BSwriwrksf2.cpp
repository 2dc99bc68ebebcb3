// Writes a polynomial patch (kind 900) with a copy of its coefficients into
// a work surface set.  Coefficients taken from the set itself are staged
// first, because growth frees the old pool.
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/work_sets.hpp"
#include "tobrin/bases/structured_entries.h"

extern "C" void BSwriwrksf2(work_surface_set **handle, bs_long type, bs_long ndim, bs_long degree_u,
                            bs_long degree_v, bs_long rational, const double coef[],
                            bs_long *index_out, entry_head **entry_out, bs_long *rc) {
    *rc = RC_OK;
    if (!coef || !handle) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSwriwrksf2");
    }
    const int64_t n = bs::block_size(ndim, rational, (int64_t)degree_u + 1, (int64_t)degree_v + 1);
    const bool staged = n > 0 && bs::inside_pool(coef, *handle);
    bs::ScratchArray<double> stage(staged ? (size_t)n : 0, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSwriwrksf2");
    if (staged) std::memcpy(stage.data(), coef, sizeof(double) * (size_t)n);
    double *dst = nullptr;
    BSwriwrksf1(handle, type, ndim, degree_u, degree_v, rational, index_out, entry_out, &dst, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSwriwrksf2");
    std::memcpy(dst, staged ? stage.data() : coef, sizeof(double) * (size_t)n);
}
