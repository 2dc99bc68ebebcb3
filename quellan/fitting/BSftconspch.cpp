// Patch bounded by four curves: the boundaries are sampled at their node
// values, the node grid is filled with the bilinearly blended (Coons) point
// set, which is interpolated column by column and then row by row on the
// knot vectors less one copy of each multiple knot the opposite boundaries
// share; the pole at such a knot is then put back on the chord of its
// neighbours, split in the boundaries' ratio blended across the patch, so
// the patch stays tangent-continuous there.  Blend parameters are the node
// values relative to the boundaries' ranges.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "outside/gostrin/gs_network.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_interp.h"
#include "outside/varsell/vs_knots.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_lsqfit.h"
#include "quellan/fitting/internal.hpp"
#include "quellan/fitting/junctions.hpp"
#include "quellan/fitting/patches.h"

namespace {

using bs::ScratchArray;

// Interpolates n points (minus those at the listed indices) at the reduced
// nodes and puts the junction poles back; out receives n poles.
void fit_line(bs_long n, const double *pts, bs_short order, bs_short periodic, bs_long s,
              const bs_long *idx, const double *red_nodes, const double *red_knots,
              const double *ratio, double w_first, double w_last, double *out, bs_long *rc) {
    // Only m = n - s points are interpolated, so red_nodes must hold m values and red_knots must
    // suit m poles; the s missing poles are rebuilt below.
    const bs_long m = n - s;
    ScratchArray<double> data((size_t)3 * n, rc), poles((size_t)3 * n, rc);
    if (*rc != RC_OK) return;
    bs_long w = 0, cur = 0;
    for (bs_long i = 0; i < n; ++i) {
        // The entries of idx count from 1 and must ascend, since cur moves on only when i reaches
        // the current entry. With n = 7 and idx = {4}, point 3 is left out and the other six are
        // packed without a gap.
        if (cur < s && i == idx[cur] - 1) {
            ++cur;
            continue;
        }
        std::memcpy(&data[3 * w++], pts + 3 * i, 3 * sizeof(double));
    }
    BSfitratpts(m, data.data(), red_nodes, nullptr, order, m, red_knots, 3, periodic, 0, 0, nullptr,
                nullptr, poles.data(), rc);
    if (*rc != RC_OK) return;
    // junction poles, in list order, each shifting the poles after it
    bs_long len = m;
    for (bs_long k = 0; k < s; ++k) {
        const bs_long j = idx[k] - 1;
        // The copy runs from the end downwards so that no pole is overwritten before it has moved.
        // With six poles and j = 3, poles 3 to 5 move to 4 to 6, and slot 3 is then computed from
        // poles 2 and 4.
        for (bs_long i = len; i > j; --i)
            std::memcpy(&poles[3 * i], &poles[3 * (i - 1)], 3 * sizeof(double));
        ++len;
        // Each junction has four ratio entries, a pair for the first boundary and a pair for the
        // last. The two weights need not sum to one, because the division by sum normalises them.
        const double alpha = w_first * ratio[4 * k] + w_last * ratio[4 * k + 2];
        const double beta = w_first * ratio[4 * k + 1] + w_last * ratio[4 * k + 3];
        const double sum = alpha + beta;
        // With alpha = 1 and beta = 3 the new pole is (3 * previous + next) / 4, a quarter of the
        // way along the chord. A sum that is not positive gives no ratio, so the midpoint is used.
        for (int c = 0; c < 3; ++c)
            poles[3 * j + c] =
                sum > 0.0 ? (beta * poles[3 * (j - 1) + c] + alpha * poles[3 * (j + 1) + c]) / sum
                          : 0.5 * (poles[3 * (j - 1) + c] + poles[3 * (j + 1) + c]);
    }
    // By now len has grown back to n. Since out is written only here, after pts was copied into
    // data, callers may pass one buffer for both, and an earlier return leaves it untouched.
    std::memcpy(out, poles.data(), sizeof(double) * 3 * (size_t)n);
}

} // namespace

// The u curves bound the patch at the start and end of v, the v curves at the start and end of u.
// Inner columns are fitted first, inner rows then run through the resulting poles, and the first
// and last rows are taken from the u curves unfitted.
extern "C" void BSftconspch(bspline_curve *const *u_curves, bspline_curve *const *v_curves,
                            bspline_surface **out, bs_long *rc) {
    *rc = RC_OK;
    if (out) *out = nullptr;
    // Counts, orders and knots are read from u0 and v0 alone and then applied to u1 and v1 too, so
    // the two curves of a pair have to match.
    if (!out || !u_curves || !v_curves || !bs::fit::boundary_pair_ok(u_curves[0], u_curves[1]) ||
        !bs::fit::boundary_pair_ok(v_curves[0], v_curves[1])) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSftconspch");
    }
    const bspline_curve *u0 = u_curves[0], *u1 = u_curves[1], *v0 = v_curves[0], *v1 = v_curves[1];
    const bs_long nu = u0->num_poles, nv = v0->num_poles;
    const bs_short ku = u0->order, kv = v0->order;
    double tol_u = 0, tol_v = 0;
    BScvkttol2(ku, u0->knots, nu, u0->poles, u0->weights, &tol_u, rc);
    if (*rc == RC_OK) BScvkttol2(kv, v0->knots, nv, v0->poles, v0->weights, &tol_v, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSftconspch");

    ScratchArray<double> uval((size_t)u0->num_knots, rc), vval((size_t)v0->num_knots, rc);
    ScratchArray<bs_long> uidx((size_t)u0->num_knots, rc), vidx((size_t)v0->num_knots, rc);
    ScratchArray<double> ured((size_t)u0->num_knots, rc), vred((size_t)v0->num_knots, rc);
    ScratchArray<double> U((size_t)nu, rc), Ur((size_t)nu, rc), V((size_t)nv, rc),
        Vr((size_t)nv, rc);
    ScratchArray<double> A0((size_t)3 * nu, rc), A1((size_t)3 * nu, rc), B0((size_t)3 * nv, rc),
        B1((size_t)3 * nv, rc);
    ScratchArray<double> grid((size_t)3 * nu * nv, rc), W((size_t)nu * nv, rc);
    ScratchArray<double> line((size_t)3 * std::max(nu, nv), rc);
    ScratchArray<double> uratio((size_t)4 * u0->num_knots, rc),
        vratio((size_t)4 * v0->num_knots, rc);
    // All the scratch arrays report through the same rc, so this one test covers them all before
    // any is used.
    if (*rc != RC_OK) return bs::trace(rc, "BSftconspch");
    bs_long su = 0, sv = 0, cnt = 0;
    BScvmktncsp(u0, u1, &su, uval.data(), uidx.data(), rc);
    if (*rc == RC_OK) BScvmktncsp(v0, v1, &sv, vval.data(), vidx.data(), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSftconspch");
    // One knot has to go for each listed junction, because fit_line pairs these vectors with nu -
    // su and nv - sv points.
    const bs_long nku = bs::fit::reduce_knots(u0, su, uval.data(), tol_u, ured.data());
    const bs_long nkv = bs::fit::reduce_knots(v0, sv, vval.data(), tol_v, vred.data());
    BSnodevals(ku, u0->num_knots, u0->knots, 0, &cnt, U.data(), rc);
    if (*rc == RC_OK) BSnodevals(ku, nku, ured.data(), 0, &cnt, Ur.data(), rc);
    if (*rc == RC_OK) BSnodevals(kv, v0->num_knots, v0->knots, 0, &cnt, V.data(), rc);
    if (*rc == RC_OK) BSnodevals(kv, nkv, vred.data(), 0, &cnt, Vr.data(), rc);
    if (*rc == RC_OK) BScvarrev0(rc, u0, U.data(), nu, A0.data());
    if (*rc == RC_OK) BScvarrev0(rc, u1, U.data(), nu, A1.data());
    if (*rc == RC_OK) BScvarrev0(rc, v0, V.data(), nv, B0.data());
    if (*rc == RC_OK) BScvarrev0(rc, v1, V.data(), nv, B1.data());
    // The v curves' ratios serve the column fits and the u curves' ratios the row fits. Curve 0 of
    // each pair must come first, to match the weights passed to fit_line.
    if (*rc == RC_OK) bs::fit::junction_ratios(v0, v1, sv, vidx.data(), vratio.data(), rc);
    if (*rc == RC_OK) bs::fit::junction_ratios(u0, u1, su, uidx.data(), uratio.data(), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSftconspch");
    const double ua = U[0], ub = U[nu - 1], va = V[0], vb = V[nv - 1];

    // Coons points and weights of the node grid (row j, column i).
    const bool rational = u0->rational || v0->rational;
    // The u index runs fastest, as in the surface's pole array: with nu = 5, j = 2 and i = 3 give
    // point 13, at offset 39.
    auto g = [&](bs_long j, bs_long i) { return &grid[3 * (j * nu + i)]; };
    // Columns 0 and nu - 1 are left unset here; the row pass fills their inner rows with the v
    // curves' poles before reading them.
    for (bs_long i = 1; i + 1 < nu; ++i) {
        const double u = (U[i] - ua) / (ub - ua);
        for (bs_long j = 0; j < nv; ++j) {
            const double v = (V[j] - va) / (vb - va);
            double *q = g(j, i);
            for (int c = 0; c < 3; ++c) {
                // The end rows take the samples themselves, so they do not depend on the corners
                // of the curves agreeing. Inside, the corner terms remove what the two blends
                // count twice: at u = v = 0.5 the point is half the sum of the four boundary
                // points less a quarter of the sum of the corners.
                if (j == 0)
                    q[c] = A0[3 * i + c];
                else if (j == nv - 1)
                    q[c] = A1[3 * i + c];
                else
                    q[c] = (1 - u) * B0[3 * j + c] + u * B1[3 * j + c] + (1 - v) * A0[3 * i + c] +
                           v * A1[3 * i + c] - (1 - u) * (1 - v) * A0[c] - (1 - u) * v * A1[c] -
                           u * (1 - v) * A0[3 * (nu - 1) + c] - u * v * A1[3 * (nu - 1) + c];
            }
        }
    }
    if (rational) {
        // A non-rational boundary counts as having unit weights, so it can be mixed with rational
        // ones.
        auto wt = [](const bspline_curve *c, bs_long i) {
            return c->rational ? c->weights[i] : 1.0;
        };
        for (bs_long j = 1; j + 1 < nv; ++j) {
            const double v = (V[j] - va) / (vb - va);
            W[j * nu] = wt(v0, j);
            W[j * nu + nu - 1] = wt(v1, j);
            for (bs_long i = 1; i + 1 < nu; ++i) {
                const double u = (U[i] - ua) / (ub - ua);
                // Pole weights are blended by pole index, with the node values as parameters. At u
                // = v = 0.5, a weight of 2 on v0 and 1 everywhere else gives 1 + 0.5 + 0.5 + 0.5 -
                // 1 = 1.5.
                W[j * nu + i] = (1 - u) * wt(v0, j) + u * wt(v1, j) + (1 - v) * wt(u0, i) +
                                v * wt(u1, i) - (1 - u) * (1 - v) * wt(u0, 0) -
                                (1 - u) * v * wt(u1, 0) - u * (1 - v) * wt(u0, nu - 1) -
                                u * v * wt(u1, nu - 1);
            }
        }
    }

    // Column fits in v, then row fits in u.
    for (bs_long i = 1; i + 1 < nu && *rc == RC_OK; ++i) {
        for (bs_long j = 0; j < nv; ++j) std::memcpy(&line[3 * j], g(j, i), 3 * sizeof(double));
        // Columns near ua follow v0's junction ratios and those near ub follow v1's.
        fit_line(nv, line.data(), kv, v0->periodic, sv, vidx.data(), Vr.data(), vred.data(),
                 vratio.data(), ub - U[i], U[i] - ua, line.data(), rc);
        // The column's points are replaced by its poles in v, which the row fits then interpolate
        // as their data.
        for (bs_long j = 0; j < nv; ++j) std::memcpy(g(j, i), &line[3 * j], 3 * sizeof(double));
    }
    for (bs_long j = 1; j + 1 < nv && *rc == RC_OK; ++j) {
        // The row ends must be poles in v like the rest of the row, not curve samples, so the v
        // curves' own poles go in before the fit.
        bs::fit::cartesian_pole(v0, j, g(j, 0));
        bs::fit::cartesian_pole(v1, j, g(j, nu - 1));
        for (bs_long i = 0; i < nu; ++i) std::memcpy(&line[3 * i], g(j, i), 3 * sizeof(double));
        fit_line(nu, line.data(), ku, u0->periodic, su, uidx.data(), Ur.data(), ured.data(),
                 uratio.data(), vb - V[j], V[j] - va, line.data(), rc);
        for (bs_long i = 0; i < nu; ++i) std::memcpy(g(j, i), &line[3 * i], 3 * sizeof(double));
    }
    if (*rc != RC_OK) return bs::trace(rc, "BSftconspch");

    // The patch.
    BSallocsf(ku, kv, nu, nv, rational ? 1 : 0, 0, out, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSftconspch");
    bspline_surface *sf = *out;
    sf->u_periodic = sf->v_periodic = 0;
    sf->u_non_uniform = ku != nu;
    sf->v_non_uniform = kv != nv;
    for (bs_long i = 0; i < nu; ++i) {
        const double w0 = u0->rational ? u0->weights[i] : 1.0,
                     w1 = u0->rational ? u1->weights[i] : 1.0;
        // Copying these poles directly makes the two v edges of the patch exactly u0 and u1,
        // corners included.
        std::memcpy(&sf->poles[3 * i], &u0->poles[3 * i], 3 * sizeof(double));
        std::memcpy(&sf->poles[3 * ((nv - 1) * nu + i)], &u1->poles[3 * i], 3 * sizeof(double));
        if (rational) {
            sf->weights[i] = w0;
            sf->weights[(nv - 1) * nu + i] = w1;
        }
    }
    for (bs_long j = 1; j + 1 < nv; ++j)
        for (bs_long i = 0; i < nu; ++i) {
            const bs_long at = j * nu + i;
            const double w = rational ? W[at] : 1.0;
            // The fits work on Cartesian poles, while a rational surface stores them multiplied by
            // their weight, so the weight is applied here.
            for (int c = 0; c < 3; ++c) sf->poles[3 * at + c] = g(j, i)[c] * w;
            if (rational) sf->weights[at] = w;
        }
    // The full knot vectors belong here, not the reduced ones, because fit_line has restored the
    // pole counts to nu and nv.
    std::memcpy(sf->u_knots, u0->knots, sizeof(double) * (size_t)u0->num_knots);
    std::memcpy(sf->v_knots, v0->knots, sizeof(double) * (size_t)v0->num_knots);
    double normal[3];
    BStst_plan(nu * nv, sf->poles, rational ? sf->weights : nullptr, &sf->planar, normal, rc);
    sf->u_phy_closed = sf->v_phy_closed = 0;
    sf->pos_orient = 1;
    sf->on_off = 0;
    sf->num_boundaries = 0;
    bs::trace(rc, "BSftconspch");
}
