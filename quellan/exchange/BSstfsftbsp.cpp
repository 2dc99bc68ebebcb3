// B-spline surfaces of point-chain records: each chain becomes its
// quadratic curve; two u curves give the ruled surface between them, a
// network of u and v curves, made to meet exactly at the crossings, the
// surface through the network: cell by cell as Coons patches, or (blended
// networks) by blended strips skinned across the v curves.
#include <cstdint>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_network.h"
#include "quellan/exchange/point_chains.h"
#include "quellan/fitting/networks.h"

namespace {

constexpr int64_t kMaxChainPoints = 100000000;

bool odd_length(bs_long len) { return len >= 3 && len % 2 == 1; }

// The record's counts, lengths and crossing indices fit together.
bool record_ok(const stf_surface *r) {
    if (!r || r->type < STF_RULED || r->type > STF_BLEND_NET) return false;
    if (!odd_length(r->u_chain_len) || r->num_u_chains < 2 || !r->u_chains ||
        (int64_t)r->num_u_chains * r->u_chain_len > kMaxChainPoints)
        return false;
    if (r->type == STF_RULED) return true;
    if (!odd_length(r->v_chain_len) || r->num_v_chains < 2 || !r->v_chains ||
        (int64_t)r->num_v_chains * r->v_chain_len > kMaxChainPoints || !r->cross_in_u ||
        !r->cross_in_v || r->num_cross_in_u != r->num_v_chains ||
        r->num_cross_in_v != r->num_u_chains)
        return false;
    for (bs_long j = 0; j < r->num_v_chains; ++j)
        if (r->cross_in_u[j] < 0 || r->cross_in_u[j] >= r->u_chain_len || r->cross_in_u[j] % 2)
            return false;
    for (bs_long k = 0; k < r->num_u_chains; ++k)
        if (r->cross_in_v[k] < 0 || r->cross_in_v[k] >= r->v_chain_len || r->cross_in_v[k] % 2)
            return false;
    return true;
}

// Work curves of one record, freed with their pointer arrays on return.
struct CurveSet {
    bspline_curve **curves = nullptr;
    bs_long count = 0;
    ~CurveSet() {
        bs_long local = RC_OK;
        for (bs_long i = 0; curves && i < count; ++i) BSfreecv(&local, curves[i]);
        BSdbgfree(curves);
    }
    // n curves from n chains of len points each.
    bool build(bs_long n, bs_long len, const double *chains, bs_long *rc) {
        curves = static_cast<bspline_curve **>(BSdbgalloc(sizeof(bspline_curve *) * (size_t)n));
        if (!curves) {
            *rc = RC_NO_MEMORY;
            return false;
        }
        for (bs_long i = 0; i < n; ++i) curves[i] = nullptr;
        count = n;
        for (bs_long i = 0; i < n; ++i) {
            BSalloccv(3, len, 0, 0, &curves[i], rc);
            if (*rc != RC_OK) return false;
            BSccypbtbsp((len - 1) / 2, chains + 3 * (size_t)len * i, curves[i], rc);
            if (*rc != RC_OK) return false;
        }
        return true;
    }
};

void convert(const stf_surface &r, bspline_surface **slot, bs_long *rc) {
    if (r.type == STF_RULED) {
        BSallocsf(3, 2, r.u_chain_len, 2, 0, 0, slot, rc);
        if (*rc != RC_OK) return;
        CurveSet u;
        if (!u.build(2, r.u_chain_len, r.u_chains, rc)) return;
        const bspline_curve *first = r.reverse ? u.curves[1] : u.curves[0];
        const bspline_curve *second = r.reverse ? u.curves[0] : u.curves[1];
        BSruled_sf1(rc, first, second, *slot);
        return;
    }
    CurveSet u, v;
    if (!u.build(r.num_u_chains, r.u_chain_len, r.u_chains, rc)) return;
    if (!v.build(r.num_v_chains, r.v_chain_len, r.v_chains, rc)) return;
    for (bs_long j = 0; j < r.num_v_chains; ++j)
        for (bs_long k = 0; k < r.num_u_chains; ++k) {
            double *dst = v.curves[j]->poles + 3 * r.cross_in_v[k];
            const double *src = u.curves[k]->poles + 3 * r.cross_in_u[j];
            for (int c = 0; c < 3; ++c) dst[c] = src[c];
        }
    if (r.type == STF_BLEND_NET)
        BSchtbldsf(r.num_u_chains, u.curves, r.num_v_chains, v.curves, r.blend, 1, slot, rc);
    else
        BSsfnetcvs(r.num_u_chains, u.curves, r.num_v_chains, v.curves, slot, rc);
}

} // namespace

extern "C" void BSstfsftbsp(bs_long num_stf, stf_surface *const *stf_surfaces,
                            bspline_surface ***surfaces, bs_long *rc) {
    *rc = RC_OK;
    if (!surfaces || !stf_surfaces || num_stf < 1) {
        if (surfaces) *surfaces = nullptr;
        *rc = num_stf < 0 ? RC_NEGATIVE_COUNT : RC_INVALID;
        return bs::trace(rc, "BSstfsftbsp");
    }
    *surfaces = nullptr;
    auto **out =
        static_cast<bspline_surface **>(BSdbgalloc(sizeof(bspline_surface *) * (size_t)num_stf));
    if (!out) {
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSstfsftbsp");
    }
    for (bs_long s = 0; s < num_stf; ++s) out[s] = nullptr;
    *surfaces = out;
    for (bs_long s = 0; s < num_stf; ++s) {
        // Each record has a status of its own, so one failure neither spoils
        // the next record nor is hidden by it.
        bs_long local = RC_OK;
        if (!record_ok(stf_surfaces[s]))
            local = RC_INVALID;
        else
            convert(*stf_surfaces[s], &out[s], &local);
        if (local != RC_OK) {
            bs_long freed = RC_OK;
            BSfreesf(&freed, out[s]);
            out[s] = nullptr;
            if (*rc == RC_OK) *rc = local;
        }
    }
    bs::trace(rc, "BSstfsftbsp");
}
