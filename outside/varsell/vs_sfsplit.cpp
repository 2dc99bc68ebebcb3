// Data reduction by exact knot removal through the whole-surface services,
// and subdivision of a Bezier-piece grid by slicing its poles at piece
// boundaries.
#include "common/bs_records.hpp"
#include "outside/varsell/vs_sfsplit.h"

#include <cmath>
#include <cstring>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_sfjoin.h"

namespace {

// Tells whether n poles of order k form whole Bezier pieces: n = pieces (k - 1) + 1, k equal knots
// at each end and k - 1 at each interior boundary. For k = 4, n = 7 there are two pieces and knots
// 4 to 6 must agree. Knots are compared exactly, without tolerance. Order 1 is refused first
// because k - 1 is a divisor.
bool bezier_grid(bs_long k, bs_long n, const double *t) {
    if (k < 2 || (n - 1) % (k - 1) != 0) return false;
    for (bs_long i = 1; i < k; ++i)
        if (t[i] != t[0] || t[n + i] != t[n]) return false;
    for (bs_long m = 1; m < (n - 1) / (k - 1); ++m) {
        const bs_long at = k + (m - 1) * (k - 1);
        for (bs_long i = 1; i < k - 1; ++i)
            if (t[at + i] != t[at]) return false;
    }
    return true;
}

// Piece boundaries (in Bezier pieces) of one direction: count pieces of
// nearly equal size, each at most `most` pieces long.
bs_long split_count(bs_long pieces, bs_long most) { return (pieces + most - 1) / most; }
// Multiplying before dividing spreads the remainder: 7 pieces in 3 parts give boundaries 0, 2, 4,
// 7. i = count yields exactly pieces, and no part exceeds the limit used in split_count.
bs_long split_at(bs_long pieces, bs_long count, bs_long i) { return pieces * i / count; }

} // namespace

extern "C" {

void BSdta_rdusf(const bspline_surface *in, bs_long direction, bs_short, bs_short, bs_short,
                 bs_short, bs_short, bs_long *u_removed, bs_long *v_removed, bs_long *u_poles,
                 bs_long *v_poles, bs_long *u_knots, bs_long *v_knots, bspline_surface **reduced,
                 bs_long *rc) {
    if (!bs::surface_record_ok(in, bs::kNoOrderLimit, bs::KnotCheck::none) || !reduced ||
        direction < 0 || direction > 2) {
        *rc = RC_INVALID;
        return;
    }
    *reduced = nullptr;
    bspline_surface *out = nullptr;
    // Allocated at the full size of the input, because the knot removal needs room for that size
    // and lowers the counts only afterwards.
    BSallocsf(in->u_order, in->v_order, in->u_num_poles, in->v_num_poles, in->rational, 0, &out,
              rc);
    // Success is read from the status word, which this function never resets, so callers should
    // pass it in as RC_OK.
    if (*rc != RC_OK) return;
    bs_long cu = 0, cv = 0;
    // Mode 1 freezes a direction: direction 0 freezes v, 1 freezes u and 2 freezes neither.
    BSsrmktsncg(in, direction == 1 ? 1 : 0, direction == 0 ? 1 : 0, 0.0, 0.0, out, &cu, &cv,
                nullptr, nullptr, rc);
    if (*rc != RC_OK) {
        // A separate status word keeps the removal's error code in *rc while the unfinished
        // surface is freed.
        bs_long local = RC_OK;
        BSfreesf(&local, out);
        return;
    }
    if (u_removed) *u_removed = cu;
    if (v_removed) *v_removed = cv;
    if (u_poles) *u_poles = out->u_num_poles;
    if (v_poles) *v_poles = out->v_num_poles;
    if (u_knots) *u_knots = out->u_num_knots;
    if (v_knots) *v_knots = out->v_num_knots;
    *reduced = out;
}

void BSsubdivsf(const bspline_surface *surface, bs_long max_u, bs_long max_v, bs_long *num_u,
                bs_long *num_v, bspline_surface ***pieces, double **u_params, double **v_params,
                bs_long *rc) {
    const bspline_surface *sf = surface;
    // The order of the tests matters: the record must be known to be consistent before bezier_grid
    // reads its knots. A limit of at least 2 order - 1 poles leaves room for two Bezier pieces per
    // part.
    if (!bs::surface_record_ok(sf, bs::kNoOrderLimit, bs::KnotCheck::none) || !num_u || !num_v ||
        !pieces || !u_params || !v_params ||
        !bezier_grid(sf->u_order, sf->u_num_poles, sf->u_knots) ||
        !bezier_grid(sf->v_order, sf->v_num_poles, sf->v_knots) || max_u < 2 * sf->u_order - 1 ||
        max_v < 2 * sf->v_order - 1) {
        *rc = RC_INVALID;
        return;
    }
    *num_u = *num_v = 0;
    *pieces = nullptr;
    *u_params = *v_params = nullptr;
    const bs_long ku = sf->u_order, kv = sf->v_order, NU = sf->u_num_poles;
    const bs_long pu = (sf->u_num_poles - 1) / (ku - 1), pv = (sf->v_num_poles - 1) / (kv - 1);
    // q Bezier pieces need q (k - 1) + 1 poles, so (max - 1) / (k - 1) is the largest q that fits.
    // With order 4 and a limit of 10 poles, q is 3, and 7 pieces need 3 parts.
    const bs_long cu = split_count(pu, (max_u - 1) / (ku - 1)),
                  cv = split_count(pv, (max_v - 1) / (kv - 1));
    auto **out =
        static_cast<bspline_surface **>(BSdbgalloc(sizeof(bspline_surface *) * (size_t)(cu * cv)));
    auto *up = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)(cu + 1)));
    auto *vp = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)(cv + 1)));
    // Undoes everything on failure: the first built surfaces, then the three arrays. Slots of out
    // beyond built are uninitialised and must not be freed.
    auto release = [&](bs_long built) {
        bs_long local = RC_OK;
        for (bs_long q = 0; out && q < built; ++q) BSfreesf(&local, out[q]);
        BSdbgfree(out);
        BSdbgfree(up);
        BSdbgfree(vp);
    };
    if (!out || !up || !vp) {
        release(0);
        *rc = RC_NO_MEMORY;
        return;
    }
    // Start knot of Bezier piece m in a direction.
    auto piece_knot = [](const double *t, bs_long k, bs_long m) {
        // For order 4 the boundaries sit at knots 0, 4, 7 and so on. m equal to the piece count
        // gives index num_poles, the first of the equal end knots.
        return t[m == 0 ? 0 : k + (m - 1) * (k - 1)];
    };
    for (bs_long i = 0; i <= cu; ++i) up[i] = piece_knot(sf->u_knots, ku, split_at(pu, cu, i));
    for (bs_long j = 0; j <= cv; ++j) vp[j] = piece_knot(sf->v_knots, kv, split_at(pv, cv, j));
    up[cu] = sf->u_knots[sf->u_num_knots - 1];
    vp[cv] = sf->v_knots[sf->v_num_knots - 1];
    bs_long built = 0;
    for (bs_long j = 0; j < cv; ++j)
        for (bs_long i = 0; i < cu; ++i) {
            const bs_long a0 = split_at(pu, cu, i), a1 = split_at(pu, cu, i + 1);
            const bs_long b0 = split_at(pv, cv, j), b1 = split_at(pv, cv, j + 1);
            // Both boundary rows are included, so neighbouring parts each hold their own copy of
            // the shared row.
            const bs_long nu = (a1 - a0) * (ku - 1) + 1, nv = (b1 - b0) * (kv - 1) + 1;
            bspline_surface *p = nullptr;
            BSallocsf((bs_short)ku, (bs_short)kv, nu, nv, sf->rational, 0, &p, rc);
            if (*rc != RC_OK) {
                release(built);
                return;
            }
            // Counted as soon as it exists, so that a later failed allocation releases it too.
            out[built++] = p;
            for (bs_long b = 0; b < nv; ++b)
                for (bs_long a = 0; a < nu; ++a) {
                    // Maps a local pole to the source, u fastest. With order 4, a part over pieces
                    // 2 to 4 takes columns 6 to 12, and the part before it ends at column 6. Poles
                    // are copied still weighted, so they need their matching weights.
                    const size_t src = (size_t)(b0 * (kv - 1) + b) * NU + (a0 * (ku - 1) + a);
                    const size_t dst = (size_t)b * nu + a;
                    for (int c = 0; c < 3; ++c) p->poles[3 * dst + c] = sf->poles[3 * src + c];
                    if (sf->rational) p->weights[dst] = sf->weights[src];
                }
            // Knots: order copies of each end, order - 1 of each interior
            // piece boundary, values from the source.
            auto fill = [&](double *dst, const double *t, bs_long k, bs_long m0, bs_long m1,
                            bs_long pieces_all, bs_long num_knots) {
                bs_long q = 0;
                // The copies add up to poles plus order: order 4 over two pieces writes 4 + 3 + 4
                // = 11 knots for 7 poles.
                for (bs_long m = m0; m <= m1; ++m) {
                    const double v = m == pieces_all ? t[num_knots - 1] : piece_knot(t, k, m);
                    const bs_long copies = (m == m0 || m == m1) ? k : k - 1;
                    for (bs_long c = 0; c < copies; ++c) dst[q++] = v;
                }
            };
            fill(p->u_knots, sf->u_knots, ku, a0, a1, pu, sf->u_num_knots);
            fill(p->v_knots, sf->v_knots, kv, b0, b1, pv, sf->v_num_knots);
            // A single Bezier piece has exactly order poles and no interior knots; only longer
            // parts get the flag.
            p->u_non_uniform = nu != ku;
            p->v_non_uniform = nv != kv;
            p->pos_orient = sf->pos_orient;
            p->planar = sf->planar;
        }
    *num_u = cu;
    *num_v = cv;
    *pieces = out;
    *u_params = up;
    *v_params = vp;
}

} // extern "C"
