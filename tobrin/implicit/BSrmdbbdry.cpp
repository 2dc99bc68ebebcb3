// Removal of intersection chains lying on the far borders u = 1 and/or
// v = 1 of the parameter square: a chain goes when every piece is a
// degree-1 Legendre piece whose u row (or v row) is the constant 1.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_entries.h"
#include "tobrin/implicit/implicit_resolution.h"

namespace {
bool is_one(const double *row) { return row[0] == 1.0 && row[1] == 0.0; }
} // namespace

extern "C" void BSrmdbbdry(bs_long n, bs_long type, uv_chain **chains, bspline_curve **curves,
                           bs_long *count, bs_long *rc) {
    *rc = RC_OK;
    if (n < 0 || type < 0 || type > 2 || !count || (n > 0 && (!chains || !curves))) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSrmdbbdry");
    }
    bs::ScratchArray<char> removable((size_t)n, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSrmdbbdry");
    for (bs_long c = 0; c < n; ++c) {
        removable[(size_t)c] = 1;
        const uv_chain *ch = chains[c];
        if (!ch || !ch->set) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSrmdbbdry");
        }
        for (bs_long j = 0; j < ch->set->count; ++j) {
            entry_head *e = nullptr;
            bs_long t = 0, nd = 0, deg = 0, rat = 0;
            double *coef = nullptr;
            BSredwrkcv1(ch->set, j, &e, rc);
            if (*rc == RC_OK) BSredstrcv1(e, &t, &nd, &deg, &rat, &coef, rc);
            if (*rc != RC_OK) return bs::trace(rc, "BSrmdbbdry");
            bool on = deg == 1 && nd >= 2;
            if (on) {
                const bool u1 = is_one(coef), v1 = is_one(coef + 2);
                on = type == 0 ? u1 : type == 1 ? v1 : (u1 || v1);
            }
            if (!on) {
                removable[(size_t)c] = 0;
                break;
            }
        }
    }
    // free the removed chains and compact; a failed release is reported
    // after the whole list has been compacted
    bs_long kept = 0, first_fail = RC_OK;
    for (bs_long c = 0; c < n; ++c) {
        if (!removable[(size_t)c]) {
            chains[kept] = chains[c];
            curves[kept] = curves[c];
            ++kept;
            continue;
        }
        bs_long local = RC_OK;
        if (curves[c]) BSfreecv(&local, curves[c]);
        if (local != RC_OK && first_fail == RC_OK) first_fail = local;
        curves[c] = nullptr;
        local = RC_OK;
        BSendwrkcv1(chains[c]->set, &local);
        if (local != RC_OK && first_fail == RC_OK) first_fail = local;
        BSdbgfree(chains[c]->breaks);
        BSdbgfree(chains[c]);
        chains[c] = nullptr;
    }
    for (bs_long c = kept; c < n; ++c) chains[c] = nullptr, curves[c] = nullptr;
    *count = kept;
    *rc = first_fail;
    bs::trace(rc, "BSrmdbbdry");
}
