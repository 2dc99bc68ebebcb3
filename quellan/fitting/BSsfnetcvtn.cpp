// Surface through a curve network, patch by patch: the network is cut into
// compatible boundary pieces (BSnetarrcvs), each cell becomes the patch of
// its four pieces (gostrin BSsfb4cvtan, tangent to the support surfaces
// given for the outer curves), and the grid of patches is joined into one
// surface (BScombarrsf).
#include <algorithm>
#include <cstdint>

#include "outside/gostrin/gs_patches.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_sfjoin.h"
#include "quellan/fitting/internal.hpp"
#include "quellan/fitting/networks.h"

namespace {

// An owned array of n null slots whose records are freed from the last slot
// to the first.
template <class T>
struct Slots {
    T **p = nullptr;
    bs_long n = 0;
    bs_long *rc;
    Slots(bs_long count, bs_long *status) : n(count), rc(status) {
        p = static_cast<T **>(BSdbgalloc(sizeof(T *) * (size_t)count));
        if (p)
            std::fill(p, p + n, nullptr);
        else
            *rc = RC_NO_MEMORY;
    }
    ~Slots() {
        if (!p) return;
        for (bs_long i = n - 1; i >= 0; --i) release(p[i]);
        BSdbgfree(p);
    }
    void release(bspline_curve *&c) { bs::fit::free_curve(c, rc); }
    void release(bspline_surface *&s) { bs::fit::free_surface(s, rc); }
};

} // namespace

extern "C" void BSsfnetcvtn(bs_long nu, bspline_curve **u_curves, bs_long nv,
                            bspline_curve **v_curves, const bspline_surface *const *u_tangents,
                            const bspline_surface *const *v_tangents, bspline_surface **out,
                            bs_long *rc) {
    *rc = RC_OK;
    if (out) *out = nullptr;
    if (!out || !u_curves || !v_curves || !u_tangents || !v_tangents || nu < 2 || nv < 2 ||
        (int64_t)nu * nv > INT32_MAX / 8) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSsfnetcvtn");
    }
    // Releases run in reverse order of declaration: work arrays, patches,
    // v pieces, u pieces.
    Slots<bspline_curve> pu(nu * nv, rc), pv(nu * nv, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSsfnetcvtn");
    BSnetarrcvs(nu, u_curves, nv, v_curves, pu.p, pv.p, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSsfnetcvtn");
    Slots<bspline_surface> patches((nv - 1) * (nu - 1), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSsfnetcvtn");
    bs_long max_u = 0, max_v = 0;
    for (bs_long k = 0; k + 1 < nv; ++k) max_u = std::max(max_u, pu.p[nu * k]->num_poles);
    for (bs_long k = 0; k + 1 < nu; ++k) max_v = std::max(max_v, pv.p[nv * k]->num_poles);
    bs::ScratchArray<double> u0((size_t)3 * max_u, rc), v0((size_t)3 * max_v, rc);
    bs::ScratchArray<double> u1((size_t)3 * max_u, rc), v1((size_t)3 * max_v, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSsfnetcvtn");
    double *const u_work[2] = {u0.data(), u1.data()}, *const v_work[2] = {v0.data(), v1.data()};
    for (bs_long p = 0; p + 1 < nu && *rc == RC_OK; ++p) {
        const bspline_surface *ut[2] = {p == 0 ? u_tangents[0] : nullptr,
                                        p == nu - 2 ? u_tangents[1] : nullptr};
        bs_short row_flags[2] = {0, 0};
        for (bs_long i = 0; i + 1 < nv && *rc == RC_OK; ++i) {
            const bspline_surface *vt[2] = {i == 0 ? v_tangents[0] : nullptr,
                                            i == nv - 2 ? v_tangents[1] : nullptr};
            bspline_curve *up[2] = {pu.p[nu * i + p], pu.p[nu * i + p + 1]};
            bspline_curve *vp[2] = {pv.p[nv * p + i], pv.p[nv * p + i + 1]};
            bs_short patch_flags[2] = {0, 0};
            BSsfb4cvtan(up, vp, ut, vt, row_flags, patch_flags, u_work, v_work,
                        &patches.p[(nv - 1) * p + i], rc);
        }
    }
    if (*rc == RC_OK) BScombarrsf(nv - 1, nu - 1, patches.p, out, rc);
    bs::trace(rc, "BSsfnetcvtn");
}
