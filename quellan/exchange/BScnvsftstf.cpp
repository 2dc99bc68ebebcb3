// A biquadratic piecewise Bezier piece written as a point-chain network:
// every second pole row and column is a chain whose even points are the
// patch corners and whose odd points are the segment middles
// P0/4 + P1/2 + P2/4.
#include <cstdint>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_network.h"
#include "quellan/exchange/point_chains.h"

namespace {

// 2 when every point of the chain lies within dist_sq_tol (squared) of the
// chain's mean, else 1; a mean that cannot be formed leaves 2.
bs_long stf_degenerate_test(bs_long len, const double *chain) {
    // The status stays local, so a failed mean or distance shows up in the returned code and not
    // as an error of the caller.
    bs_long local = RC_OK;
    double avg[3];
    if (!BSavgpts(&local, len, chain, nullptr, avg) || local != RC_OK) return 2;
    const double tol = BSparameters[BSTOLPAR_dist_sq_tol];
    for (bs_long i = 0; i < len; ++i) {
        const double d = BSdistptpts(&local, chain + 3 * i, avg);
        if (local != RC_OK) return 2;
        if (d > tol) return 1;
    }
    return 2;
}

} // namespace

// Samples the pole net of one biquadratic piece into the arrays of stf, which the caller must have
// allocated: the chains for 3 doubles a point, the crossing arrays for one index a chain. Their
// sizes are not checked.
extern "C" void BScnvsftstf(bs_long type, const bspline_surface *surface, stf_surface *stf,
                            bs_long *rc) {
    *rc = RC_OK;
    const bspline_surface *S = surface;
    // A chain of m quadratic patches has 2m + 1 poles, so an even count cannot be split into
    // patches.
    if (!S || !stf || !S->poles || S->u_order != 3 || S->v_order != 3 || S->rational ||
        S->u_num_poles < 3 || S->v_num_poles < 3 || S->u_num_poles % 2 == 0 ||
        S->v_num_poles % 2 == 0 || !stf->u_chains || !stf->v_chains || !stf->cross_in_u ||
        !stf->cross_in_v) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScnvsftstf");
    }
    const bs_long nu = S->u_num_poles, nv = S->v_num_poles;
    auto P = [&](bs_long a, bs_long b) { return S->poles + 3 * ((size_t)b * nu + a); };
    // Any type other than 1 is stored as 2.
    stf->type = stf->blend = type == 1 ? 1 : 2;
    // With 5 by 7 poles there are (7 - 1) / 2 + 1 = 4 u chains of 5 points and 3 v chains of 7
    // points.
    stf->num_u_chains = (nv - 1) / 2 + 1;
    stf->num_v_chains = (nu - 1) / 2 + 1;
    stf->reverse = S->pos_orient == 0 ? 1 : 0;
    stf->u_closed = S->u_phy_closed;
    stf->v_closed = S->v_phy_closed;
    stf->u_chain_len = nu;
    stf->v_chain_len = nv;
    for (bs_long i = 0; i < stf->num_u_chains; ++i) {
        // Chain i follows i full chains of nu points and samples pole row 2i, a patch border.
        double *chain = stf->u_chains + 3 * (size_t)nu * i;
        for (int c = 0; c < 3; ++c) chain[c] = P(0, 2 * i)[c];
        for (bs_long j = 1; 2 * j < nu; ++j)
            for (int c = 0; c < 3; ++c) {
                chain[3 * (2 * j) + c] = P(2 * j, 2 * i)[c];
                // The neighbouring even poles lie on the curve and the odd one between them does
                // not, so the weighted mean replaces it by the curve point at the middle
                // parameter.
                chain[3 * (2 * j - 1) + c] = P(2 * j - 2, 2 * i)[c] / 4 +
                                             P(2 * j - 1, 2 * i)[c] / 2 + P(2 * j, 2 * i)[c] / 4;
            }
    }
    stf->degenerate = stf_degenerate_test(nu, stf->u_chains);
    for (bs_long i = 0; i < stf->num_v_chains; ++i) {
        // The same sampling with the roles exchanged: chain i follows pole column 2i along v.
        double *chain = stf->v_chains + 3 * (size_t)nv * i;
        for (int c = 0; c < 3; ++c) chain[c] = P(2 * i, 0)[c];
        for (bs_long j = 1; 2 * j < nv; ++j)
            for (int c = 0; c < 3; ++c) {
                chain[3 * (2 * j) + c] = P(2 * i, 2 * j)[c];
                chain[3 * (2 * j - 1) + c] = P(2 * i, 2 * j - 2)[c] / 4 +
                                             P(2 * i, 2 * j - 1)[c] / 2 + P(2 * i, 2 * j)[c] / 4;
            }
    }
    // Just the first chain of each direction is tested. The v chain is looked at if the first u
    // chain did not collapse, and it must be filled by then. The result is 2 when either of the
    // two is degenerate.
    if (stf->degenerate == 1) stf->degenerate = stf_degenerate_test(nv, stf->v_chains);
    stf->num_cross_in_u = stf->num_v_chains;
    // The v chain j runs along pole column 2j, so it meets each u chain at point 2j. Even points
    // are also poles of the chain's curve, which is why BSstfsftbsp can use these indices on poles
    // directly.
    for (bs_long j = 0; j < stf->num_v_chains; ++j) stf->cross_in_u[j] = 2 * j;
    stf->num_cross_in_v = stf->num_u_chains;
    for (bs_long k = 0; k < stf->num_u_chains; ++k) stf->cross_in_v[k] = 2 * k;
}
