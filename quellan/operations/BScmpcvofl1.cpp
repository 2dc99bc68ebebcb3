// Offsets of the components of a chain and their joints: each component,
// reparametrised onto its share of the chain so that the law is read at
// the chain parameter, is offset and brought back to its own range; the
// joint between consecutive offsets is classified by the chain's turn and
// resolved by the merge, intersect or extend routine, whose replacement
// curves go into their slots of the piece list.
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "common/bs_records.hpp"
#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_joints.h"
#include "outside/varsell/vs_offset.h"
#include "quellan/operations/curve_offsets.h"
#include "quellan/operations/temp_curve.hpp"

namespace {

constexpr bs_long kLocal = 100;

bool consistent(const bspline_curve *c) {
    return bs::curve_record_ok(c, bs::kNoOrderLimit, bs::KnotCheck::range) && c->order >= 2;
}

// Puts a returned curve into slot s of the piece list (a copy into the
// slot's curve when it has room, else the curve itself), or frees it when
// the slot is outside the list.
void place(bspline_curve **pieces, bs_long room, bs_long s, bspline_curve *c, bs_long *rc) {
    if (!c) return;
    bs_long r = RC_OK;
    if (s < 0 || s >= room) {
        BSfreecv(&r, c);
        return;
    }
    BSfreecv(&r, pieces[s]);
    pieces[s] = c;
    if (r != RC_OK && *rc == RC_OK) *rc = r;
}

// Unit end tangent (at_end) or start tangent of a curve, z set to 0.
bool tangent(const bspline_curve *c, bool at_end, double *p, double *t, bs_long *rc) {
    double x[6];
    if (!BScveval(c, at_end ? c->knots[c->num_poles] : c->knots[c->order - 1], 1, x, rc))
        return false;
    for (int k = 0; k < 3; ++k) p[k] = x[k], t[k] = x[3 + k];
    if (!BSnorvec(rc, t)) return false;
    t[2] = 0;
    return true;
}

} // namespace

extern "C" void BScmpcvofl1(bs_long n, bspline_curve **components, bs_long *component_index,
                            bs_long side, double *normal, bs_short law_flag, bs_short closed_flag,
                            double distance, double law_d1, double law_d2, double law_d3,
                            double *joint_law_values, bs_long law_k1, bs_long law_k2,
                            double *joint_params, bs_long *num_pieces, bspline_curve **pieces,
                            bs_long *piece_index, bs_long *rc) {
    *rc = RC_OK;
    if (num_pieces) *num_pieces = 0;
    if (n < 1 || !components || !component_index || !normal || !joint_law_values || !joint_params ||
        !num_pieces || !pieces || !piece_index) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScmpcvofl1");
    }
    for (bs_long i = 0; i < n; ++i)
        if (!consistent(components[i]) || !(joint_params[i + 1] > joint_params[i])) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BScmpcvofl1");
        }
    const bs_long room = 2 * n;
    for (bs_long i = 0; i < room; ++i) pieces[i] = nullptr;
    double comp_law_local[kLocal], piece_law_local[kLocal];
    bs::ScratchArray<double> comp_law_big(n > kLocal ? (size_t)n : 0, rc);
    bs::ScratchArray<double> piece_law_big(room > kLocal ? (size_t)room : 0, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScmpcvofl1");
    double *comp_law = n > kLocal ? comp_law_big.data() : comp_law_local;
    double *piece_law = room > kLocal ? piece_law_big.data() : piece_law_local;
    for (bs_long i = 0; i < n; ++i)
        comp_law[i] = std::max(joint_law_values[i], joint_law_values[i + 1]);

    const double z[3] = {0, 0, 1};
    bs_short state1 = 0;
    bs_long state2 = 0; // given a start value: the joint routines read it
    bs_long k = 0;
    {
        bs::ScratchArray<bspline_curve *> copies((size_t)n, rc), offs((size_t)n, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BScmpcvofl1");
        for (bs_long i = 0; i < n; ++i) copies[(size_t)i] = offs[(size_t)i] = nullptr;
        bs::TempCurveArray release_copies{copies.data(), (size_t)n, rc},
            release_offs{offs.data(), (size_t)n, rc};

        for (bs_long i = 0; i < n && *rc == RC_OK; ++i) {
            bs::TempCurve c;
            if (!c.copy_of(components[i], rc, RC_NO_SCRATCH)) break;
            copies[(size_t)i] = c.release();
            bspline_curve *cp = copies[(size_t)i];
            const double a = cp->knots[cp->order - 1], b = cp->knots[cp->num_poles];
            // The law is read at the chain parameter; the offset keeps the
            // component's own range.
            BSofrparcv(cp, joint_params[i], joint_params[i + 1], rc);
            if (*rc != RC_OK) break;
            BSxycvoffwl(cp, distance, law_d1, law_k1, law_k2, law_d2, law_d3, law_flag, normal,
                        side, &offs[(size_t)i], rc);
            if (*rc != RC_OK) break;
            BSofrparcv(offs[(size_t)i], a, b, rc);
            BSofrparcv(cp, a, b, rc);
            if (*rc != RC_OK) break;
            bspline_curve *off = offs[(size_t)i];
            const bs_long k0 = k;
            if (i == 0) {
                bs::TempCurve p;
                if (!p.copy_of(off, rc)) break;
                pieces[0] = p.release();
                piece_index[0] = component_index[0];
                piece_law[0] = comp_law[0];
                k = 1;
                continue;
            }
            double P1[3], T1[3], P2[3], T2[3];
            if (!tangent(copies[(size_t)i - 1], true, P1, T1, rc) ||
                !tangent(cp, false, P2, T2, rc))
                break;
            P1[2] = 0;
            double A[3], C[3];
            for (int c2 = 0; c2 < 3; ++c2) A[c2] = P1[c2] - T1[c2], C[c2] = P1[c2] + T2[c2];
            bs_long kind = 0;
            BSzigzag(rc, A, P1, C, z, &side, &kind);
            if (*rc != RC_OK) break;
            bspline_curve *c1 = nullptr, *cc2 = nullptr, *c3 = nullptr, *c4 = nullptr;
            if (kind == 1) {
                BScmpmrgoff(pieces[k - 1], off, piece_law[k - 1], comp_law[i], component_index[i],
                            &state1, &state2, &k, piece_index, piece_law, &c1, &cc2, &c3, rc);
                place(pieces, room, k0 - 1, c1, rc);
                place(pieces, room, k0, cc2, rc);
                place(pieces, room, k0 + 1, c3, rc);
            } else if (kind == 2) {
                const bs_long position = i == 1 && n > 2 ? 1 : i == n - 1 ? 3 : 2;
                bs::TempCurve before(rc);
                double law_before = 0;
                if (k >= 2) {
                    if (!before.copy_of(pieces[k - 2], rc)) break;
                    law_before = piece_law[k - 2];
                }
                BScmpintoff(before.get(), pieces[k - 1], off, position, law_before,
                            piece_law[k - 1], comp_law[i], component_index[i], &k, piece_index,
                            piece_law, &state1, &state2, &c1, &cc2, &c3, &c4, rc);
                place(pieces, room, k0 - 2, c1, rc);
                place(pieces, room, k0 - 1, cc2, rc);
                place(pieces, room, k0, c3, rc);
                place(pieces, room, k0 + 1, c4, rc);
            } else {
                const double w1 = i == n - 1 ? comp_law[n - 2] : comp_law[i - 1];
                const double w2 = i == n - 1 ? comp_law[n - 1] : comp_law[i + 1];
                BScmpextoff(copies[(size_t)i - 1], cp, pieces[k - 1], off, law_flag, w1, w2, normal,
                            side, component_index[i], &state1, &state2, &k, piece_index, piece_law,
                            &c1, &cc2, &c3, rc);
                place(pieces, room, k0 - 1, c1, rc);
                place(pieces, room, k0, cc2, rc);
                place(pieces, room, k0 + 1, c3, rc);
            }
            k = std::min(k, room);
        }
        if (*rc == RC_OK && closed_flag) {
            const bs_long k0 = k;
            bs::TempCurve before(rc), second(rc);
            double lb = 0, l1 = 0;
            if (k > 2) {
                if (!before.copy_of(pieces[k - 2], rc) || !second.copy_of(pieces[1], rc))
                    return bs::trace(rc, "BScmpcvofl1");
                lb = piece_law[k - 2], l1 = piece_law[1];
            }
            bspline_curve *c[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
            if (k < room) {
                BScmpoffcls(copies[(size_t)n - 1], copies[0], before.get(), pieces[k - 1],
                            pieces[0], second.get(), lb, piece_law[k - 1], piece_law[0], l1, n,
                            law_flag, normal, side, &k, piece_index, piece_law, &state1, &state2,
                            &c[0], &c[1], &c[2], &c[3], &c[4], rc);
                // Slots of the closing joint; with one or two pieces some
                // coincide, and the routine then returns only one of them.
                place(pieces, room, k0 - 2, c[0], rc);
                place(pieces, room, k0 - 1, c[1], rc);
                place(pieces, room, 0, c[2], rc);
                place(pieces, room, 1, c[3], rc);
                place(pieces, room, k0, c[4], rc);
            }
        }
    }
    *num_pieces = k;
    bs::trace(rc, "BScmpcvofl1");
}
