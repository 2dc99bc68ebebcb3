// Arrangement of a curve network into the boundary pieces of a patch grid:
// the crossings of every u-curve with every v-curve (curve ends at meeting
// corners, else the single closest pair within chord_height_tol), pieces cut
// between neighbouring crossings with their end poles on the crossing
// points, common parameters from the control-polygon lengths, and each
// column of pieces made compatible (order-3 columns with a midpoint knot in
// every single span between double knots).
#include <algorithm>
#include <cstring>

#include "outside/gostrin/gs_network.h"
#include "outside/varsell/vs_chords.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_knots.h"
#include "outside/varsell/vs_pieces.h"
#include "outside/varsell/vs_weights.h"
#include "quellan/fitting/internal.hpp"
#include "quellan/fitting/networks.h"
#include "quellan/textform/knot_lists.h"

namespace {

using bs::ScratchArray;

// Owned array of n curve slots, each freed with the array.
struct Slots {
    // The slots start as null and the destructor frees whatever they hold by then, so a table may
    // be partly filled when a step fails. The status pointer is kept for the destructor and must
    // outlive the table.
    bs_long n;
    bspline_curve **p = nullptr;
    bs_long *rc;
    Slots(bs_long count, bs_long *status) : n(count), rc(status) {
        p = static_cast<bspline_curve **>(
            BSdbgalloc(sizeof(bspline_curve *) * (size_t)std::max<bs_long>(n, 1)));
        if (!p)
            *rc = RC_NO_MEMORY;
        else
            std::fill(p, p + n, nullptr);
    }
    ~Slots() {
        if (!p) return;
        for (bs_long i = n - 1; i >= 0; --i) bs::fit::free_curve(p[i], rc);
        BSdbgfree(p);
    }
};

// Poles of a rational curve are stored multiplied by their weight, so the point is multiplied too:
// with weight 2 the point (1,0,3) is stored as (2,0,6). The weight stays as it is.
void set_end_pole(bspline_curve *c, bool last, const double *pt) {
    const bs_long i = last ? c->num_poles - 1 : 0;
    const double w = c->rational ? c->weights[i] : 1.0;
    for (int k = 0; k < 3; ++k) c->poles[3 * i + k] = pt[k] * w;
}

// A point piece: order 2, both poles at p, knots t0, t0, t1, t1.
void point_piece(const double *p, double t0, double t1, bspline_curve **out, bs_long *rc) {
    BSalloccv(2, 2, 0, 0, out, rc);
    if (*rc != RC_OK) return;
    std::memcpy((*out)->poles, p, 3 * sizeof(double));
    std::memcpy((*out)->poles + 3, p, 3 * sizeof(double));
    (*out)->knots[0] = (*out)->knots[1] = t0;
    (*out)->knots[2] = (*out)->knots[3] = t1;
}

} // namespace

// out_u receives nu * (nv - 1) curves and out_v nv * (nu - 1), stored column by column: piece k of
// u-curve r is out_u[nu * k + r]. The work is done on copies, because end poles are moved before
// cutting.
extern "C" void BSnetarrcvs(bs_long nu, bspline_curve **u_curves, bs_long nv,
                            bspline_curve **v_curves, bspline_curve **out_u, bspline_curve **out_v,
                            bs_long *rc) {
    *rc = RC_OK;
    if (nu < 2 || nv < 2 || !u_curves || !v_curves || !out_u || !out_v) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSnetarrcvs");
    }
    for (bs_long i = 0; i < nu; ++i)
        if (!bs::fit::curve_ok(u_curves[i])) *rc = RC_INVALID;
    for (bs_long j = 0; j < nv; ++j)
        if (!bs::fit::curve_ok(v_curves[j])) *rc = RC_INVALID;
    if (*rc != RC_OK) return bs::trace(rc, "BSnetarrcvs");

    // 1-3: copies, tolerances, degenerate outer curves
    Slots U(nu, rc), V(nv, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSnetarrcvs");
    for (bs_long i = 0; i < nu && *rc == RC_OK; ++i) {
        BSalloccv(u_curves[i]->order, u_curves[i]->num_poles, u_curves[i]->rational, 0, &U.p[i],
                  rc);
        if (*rc == RC_OK) BScv_copy(rc, u_curves[i], U.p[i]);
    }
    for (bs_long j = 0; j < nv && *rc == RC_OK; ++j) {
        BSalloccv(v_curves[j]->order, v_curves[j]->num_poles, v_curves[j]->rational, 0, &V.p[j],
                  rc);
        if (*rc == RC_OK) BScv_copy(rc, v_curves[j], V.p[j]);
    }
    if (*rc != RC_OK) return bs::trace(rc, "BSnetarrcvs");
    const double dsq_tol = BSparameters[BSTOLPAR_dist_sq_tol];
    const double cht = BSparameters[BSTOLPAR_chord_height_tol];
    ScratchArray<double> ktu((size_t)nu, rc), ktv((size_t)nv, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSnetarrcvs");
    // Each curve gets a knot tolerance of its own, used later to decide whether a crossing
    // parameter counts as one of the curve's ends.
    for (bs_long i = 0; i < nu && *rc == RC_OK; ++i)
        BScvkttol2(U.p[i]->order, U.p[i]->knots, U.p[i]->num_poles, U.p[i]->poles, U.p[i]->weights,
                   &ktu[i], rc);
    for (bs_long j = 0; j < nv && *rc == RC_OK; ++j)
        BScvkttol2(V.p[j]->order, V.p[j]->knots, V.p[j]->num_poles, V.p[j]->poles, V.p[j]->weights,
                   &ktv[j], rc);
    // The flags stand for the first and last u-curve, then the first and last v-curve.
    bs_short dg[4] = {0, 0, 0, 0};
    if (*rc == RC_OK) BStstcvdegn(U.p[0], &dg[0], rc);
    if (*rc == RC_OK) BStstcvdegn(U.p[nu - 1], &dg[1], rc);
    if (*rc == RC_OK) BStstcvdegn(V.p[0], &dg[2], rc);
    if (*rc == RC_OK) BStstcvdegn(V.p[nv - 1], &dg[3], rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSnetarrcvs");
    // Degenerate outer curves are left out of cutting and of the length sums; their rows are
    // filled with point pieces in step 12. With nu = 4 and a degenerate first u-curve the rows 1
    // to 3 are cut.
    const bs_long first_u = dg[0] ? 1 : 0, last_u = dg[1] ? nu - 1 : nu;
    const bs_long first_v = dg[2] ? 1 : 0, last_v = dg[3] ? nv - 1 : nv;

    // 4-6: crossings
    const size_t nx = (size_t)nu * nv;
    // Crossing (i, j) has index i * nv + j in the three arrays: its point, its parameter on
    // u-curve i and its parameter on v-curve j. With nv = 4, crossing (2, 1) is index 9 and its
    // point starts at xp[27].
    ScratchArray<double> xp(3 * nx, rc), xu(nx, rc), xv(nx, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSnetarrcvs");
    // The active range of a B-spline runs from knot order - 1 to knot num_poles; knots outside it
    // just shape the end functions.
    auto lo = [](const bspline_curve *c) { return c->knots[c->order - 1]; };
    auto hi = [](const bspline_curve *c) { return c->knots[c->num_poles]; };
    auto end_point = [](const bspline_curve *c, bool last, double *p) {
        bs::fit::cartesian_pole(c, last ? c->num_poles - 1 : 0, p);
    };
    for (bs_long i = 0; i < nu; ++i)
        for (bs_long j = 0; j < nv; ++j) {
            const size_t at = (size_t)i * nv + j;
            const bool corner = (i == 0 || i == nu - 1) && (j == 0 || j == nv - 1);
            // At a corner the ends of both curves are tried first: the u-curve ends at the last
            // v-curve and the v-curve at the last u-curve. If they do not meet within tolerance,
            // the corner is searched like an inner crossing.
            if (corner) {
                double a[3], b[3];
                end_point(U.p[i], j == nv - 1, a);
                end_point(V.p[j], i == nu - 1, b);
                if (BSdistptpts(rc, a, b) < dsq_tol) {
                    for (int c = 0; c < 3; ++c) xp[3 * at + c] = 0.5 * (a[c] + b[c]);
                    xu[at] = j == nv - 1 ? hi(U.p[i]) : lo(U.p[i]);
                    xv[at] = i == nu - 1 ? hi(V.p[j]) : lo(V.p[j]);
                    continue;
                }
            }
            bs_long cnt = 0;
            double *p1 = nullptr, *p2 = nullptr, *q1 = nullptr, *q2 = nullptr, d = 0.0;
            BSmdistcvcv(U.p[i], V.p[j], &cnt, &p1, &p2, &q1, &q2, &d, rc);
            // Several closest pairs would leave the crossing ambiguous, and a gap above the chord
            // height tolerance means the curves do not meet; both fail the call.
            if (*rc == RC_OK && (cnt != 1 || d > cht)) *rc = RC_INVALID;
            if (*rc == RC_OK) {
                // The midpoint of the two closest points is used for both families, so a remaining
                // gap is shared equally between the u- and the v-curve.
                for (int c = 0; c < 3; ++c) xp[3 * at + c] = 0.5 * (q1[c] + q2[c]);
                xu[at] = p1[0];
                xv[at] = p2[0];
            }
            // The result arrays are freed before the status is tested, so the error return does
            // not leak them.
            BSdbgfree(p1), BSdbgfree(p2), BSdbgfree(q1), BSdbgfree(q2);
            if (*rc != RC_OK) return bs::trace(rc, "BSnetarrcvs");
        }

    // 7: seams of closed curves onto the outer crossings
    auto snap = [](const bspline_curve *c, double tol, double &t, bool to_end) {
        // On a closed curve the start and end parameters are the same point, and the search may
        // return either. On the range 0 to 1, a first crossing found at 1 becomes 0 and a last one
        // found at 0 becomes 1, as the increasing order needed for cutting demands.
        const double a = c->knots[c->order - 1], b = c->knots[c->num_poles];
        if (std::fabs(t - a) < tol || std::fabs(t - b) < tol) t = to_end ? b : a;
    };
    for (bs_long i = 0; i < nu; ++i)
        if (U.p[i]->phy_closed) {
            snap(U.p[i], ktu[i], xu[(size_t)i * nv], false);
            snap(U.p[i], ktu[i], xu[(size_t)i * nv + nv - 1], true);
        }
    for (bs_long j = 0; j < nv; ++j)
        if (V.p[j]->phy_closed) {
            snap(V.p[j], ktv[j], xv[j], false);
            snap(V.p[j], ktv[j], xv[(size_t)(nu - 1) * nv + j], true);
        }
    // 8: end poles of the outer copies onto the corner crossings
    auto corner_pole = [&](bspline_curve *c, double tol, double t, bool last, size_t at) {
        // The pole moves just when the crossing lies at that end of the curve. When the curve runs
        // on past the corner its end is left alone, since the cut removes the overhang.
        const double e = last ? hi(c) : lo(c);
        if (std::fabs(t - e) < tol) set_end_pole(c, last, &xp[3 * at]);
    };
    // With nu = 3 and nv = 4 the corners are the indices 0, 3, 8 and 11.
    const size_t c00 = 0, c0e = nv - 1, ce0 = (size_t)(nu - 1) * nv, cee = ce0 + nv - 1;
    corner_pole(U.p[0], ktu[0], xu[c00], false, c00);
    corner_pole(U.p[0], ktu[0], xu[c0e], true, c0e);
    corner_pole(U.p[nu - 1], ktu[nu - 1], xu[ce0], false, ce0);
    corner_pole(U.p[nu - 1], ktu[nu - 1], xu[cee], true, cee);
    corner_pole(V.p[0], ktv[0], xv[c00], false, c00);
    corner_pole(V.p[0], ktv[0], xv[ce0], true, ce0);
    corner_pole(V.p[nv - 1], ktv[nv - 1], xv[c0e], false, c0e);
    corner_pole(V.p[nv - 1], ktv[nv - 1], xv[cee], true, cee);

    // 9: cutting
    Slots ut(nu * (nv - 1), rc), vt(nv * (nu - 1), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSnetarrcvs");
    const bs_short option = 1;
    for (bs_long i = first_u; i < last_u && *rc == RC_OK; ++i)
        for (bs_long k = 0; k + 1 < nv && *rc == RC_OK; ++k) {
            bspline_curve *&p = ut.p[i * (nv - 1) + k];
            BSalloccv(U.p[i]->order, U.p[i]->num_poles, U.p[i]->rational, 0, &p, rc);
            const double t0 = xu[(size_t)i * nv + k], t1 = xu[(size_t)i * nv + k + 1];
            // The crossings must follow one another with strictly growing parameters; equal ones
            // would give a piece without range.
            if (*rc == RC_OK && !(t0 < t1)) *rc = RC_INVALID; // crossings out of order
            if (*rc == RC_OK) BSactivsplt(rc, U.p[i], &t0, &t1, p, &option);
            if (*rc == RC_OK) {
                // Both end poles are set to the stored crossing points, so neighbouring pieces and
                // the pieces of the other family share identical corner coordinates instead of
                // nearly equal ones.
                set_end_pole(p, false, &xp[3 * ((size_t)i * nv + k)]);
                set_end_pole(p, true, &xp[3 * ((size_t)i * nv + k + 1)]);
            }
        }
    for (bs_long j = first_v; j < last_v && *rc == RC_OK; ++j)
        for (bs_long k = 0; k + 1 < nu && *rc == RC_OK; ++k) {
            bspline_curve *&p = vt.p[j * (nu - 1) + k];
            BSalloccv(V.p[j]->order, V.p[j]->num_poles, V.p[j]->rational, 0, &p, rc);
            // Along a v-curve the crossings lie nv entries apart, because the arrays are ordered
            // by u-curve first.
            const double t0 = xv[(size_t)k * nv + j], t1 = xv[(size_t)(k + 1) * nv + j];
            if (*rc == RC_OK && !(t0 < t1)) *rc = RC_INVALID;
            if (*rc == RC_OK) BSactivsplt(rc, V.p[j], &t0, &t1, p, &option);
            if (*rc == RC_OK) {
                set_end_pole(p, false, &xp[3 * ((size_t)k * nv + j)]);
                set_end_pole(p, true, &xp[3 * ((size_t)(k + 1) * nv + j)]);
            }
        }
    if (*rc != RC_OK) return bs::trace(rc, "BSnetarrcvs");

    // 10: common parameters from control-polygon lengths (uniform when the
    // family has no length)
    ScratchArray<double> s((size_t)nv, rc), t((size_t)nu, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSnetarrcvs");
    // Sums the polygon lengths of a column over the rows and normalises the running total, so that
    // a family shares one parameter list. Column sums of 2 and 6 give 0, 0.25, 1. If the row range
    // is empty, as with nu = 2 and both u-curves degenerate, the list is uniform: three columns
    // give 0, 1/3, 2/3, 1.
    auto params = [&](Slots &tab, bs_long rows_lo, bs_long rows_hi, bs_long cols, double *out) {
        double total = 0.0;
        out[0] = 0.0;
        for (bs_long k = 0; k < cols && *rc == RC_OK; ++k) {
            double L = 0.0;
            for (bs_long r = rows_lo; r < rows_hi && *rc == RC_OK; ++r) {
                const bspline_curve *p = tab.p[r * cols + k];
                double l = 0.0;
                BScumdist(rc, p->num_poles, p->poles, p->rational ? p->weights : nullptr, &l);
                L += l;
            }
            total += L;
            out[k + 1] = total;
        }
        for (bs_long k = 1; k <= cols; ++k)
            out[k] = total > 0.0 ? out[k] / total : (double)k / cols;
        out[cols] = 1.0;
    };
    params(ut, first_u, last_u, nv - 1, s.data());
    params(vt, first_v, last_v, nu - 1, t.data());
    if (*rc != RC_OK) return bs::trace(rc, "BSnetarrcvs");

    // 11: first weights 1 and the common parameters
    auto remap = [&](Slots &tab, bs_long rows_lo, bs_long rows_hi, bs_long cols,
                     const double *par) {
        // Reparametrising row by row onto the same list gives the pieces of one column the same
        // range, which the joint knot vector of step 13 builds on.
        for (bs_long r = rows_lo; r < rows_hi && *rc == RC_OK; ++r)
            for (bs_long k = 0; k < cols && *rc == RC_OK; ++k) {
                // The reference ties p to the table slot, so assigning the reweighted curve below
                // makes the table its owner.
                bspline_curve *&p = tab.p[r * cols + k];
                if (p->rational) {
                    bspline_curve *q = nullptr;
                    BSalloccv(p->order, p->num_poles, 1, 0, &q, rc);
                    if (*rc == RC_OK) BSchgcvewts(p, q, rc);
                    // The new curve is not yet in the table when this fails, so it is freed here,
                    // while the old one stays in its slot for the destructor.
                    if (*rc != RC_OK) {
                        bs::fit::free_curve(q, rc);
                        return;
                    }
                    bs::fit::free_curve(p, rc);
                    p = q;
                }
                BSofrparcv(p, par[k], par[k + 1], rc);
            }
    };
    remap(ut, first_u, last_u, nv - 1, s.data());
    remap(vt, first_v, last_v, nu - 1, t.data());
    if (*rc != RC_OK) return bs::trace(rc, "BSnetarrcvs");

    // 12: point pieces of degenerate outer curves, on their column's range
    auto points_row = [&](Slots &tab, const bspline_curve *c, bs_long r, bs_long cols,
                          const double *par) {
        // A degenerate curve has shrunk to a point, so its first pole stands for the whole curve.
        double p[3];
        bs::fit::cartesian_pole(c, 0, p);
        for (bs_long k = 0; k < cols && *rc == RC_OK; ++k)
            point_piece(p, par[k], par[k + 1], &tab.p[r * cols + k], rc);
    };
    // These calls fill just the rows that the cutting loops skipped, so no slot is assigned twice.
    if (dg[0]) points_row(ut, U.p[0], 0, nv - 1, s.data());
    if (dg[1]) points_row(ut, U.p[nu - 1], nu - 1, nv - 1, s.data());
    if (dg[2]) points_row(vt, V.p[0], 0, nu - 1, t.data());
    if (dg[3]) points_row(vt, V.p[nv - 1], nv - 1, nu - 1, t.data());
    if (*rc != RC_OK) return bs::trace(rc, "BSnetarrcvs");

    // 13: compatible columns into the caller's arrays
    auto columns = [&](Slots &tab, bs_long rows, bs_long cols, bspline_curve **out) {
        // The tables are ordered by curve, the output by column. With nu = 3, piece 1 of u-curve 2
        // goes to out_u[3 * 1 + 2], slot 5, and the three curves of a column lie side by side as
        // BSmkcvscp expects them.
        for (bs_long k = 0; k < cols && *rc == RC_OK; ++k) {
            bspline_curve **col = out + rows * k;
            for (bs_long r = 0; r < rows && *rc == RC_OK; ++r) {
                const bspline_curve *p = tab.p[r * cols + k];
                BSalloccv(p->order, p->num_poles, p->rational, 0, &col[r], rc);
                if (*rc == RC_OK) BScv_copy(rc, p, col[r]);
            }
            if (*rc == RC_OK) BSmkcvscp(rows, col, rc);
            // From here on the order, knots and knot tolerance of the first curve stand for the
            // column, which relies on the step above having made them common. Columns of another
            // order are finished.
            if (*rc != RC_OK || col[0]->order != 3) continue;
            double ktol = 0.0;
            BScvkttol2(3, col[0]->knots, col[0]->num_poles, col[0]->poles, col[0]->weights, &ktol,
                       rc);
            ScratchArray<double> buf((size_t)2 * col[0]->num_knots, rc);
            bs_long nk = 0;
            if (*rc == RC_OK)
                BSadktbmkt3(3, col[0]->num_knots, col[0]->knots, ktol, &nk, buf.data(), rc);
            // An unchanged knot count means nothing was inserted, so the column stays as it is.
            if (*rc != RC_OK || nk == col[0]->num_knots) continue;
            // At order 3 the pole count is the knot count less 3, so 7 knots give 4 poles.
            const bs_long np2 = nk - 3;
            for (bs_long r = 0; r < rows && *rc == RC_OK; ++r) {
                bspline_curve *c = col[r], *q = nullptr;
                // BSrefine_rows gets the data one coordinate after another: the x values, then y,
                // z and, for a rational curve, the weights. With 3 poles the y of pole 2 is in[5].
                // The stored poles already include their weights, so the four rows can be refined
                // alike without dividing.
                const bs_long rws = c->rational ? 4 : 3;
                ScratchArray<double> in((size_t)rws * c->num_poles, rc), o((size_t)rws * np2, rc);
                if (*rc != RC_OK) break;
                for (bs_long i = 0; i < c->num_poles; ++i) {
                    for (int d = 0; d < 3; ++d) in[d * c->num_poles + i] = c->poles[3 * i + d];
                    if (c->rational) in[3 * c->num_poles + i] = c->weights[i];
                }
                BSrefine_rows(3, c->num_poles, c->knots, rws, in.data(), np2, buf.data(), o.data(),
                              rc);
                if (*rc == RC_OK) BSalloccv(3, np2, c->rational, 0, &q, rc);
                if (*rc != RC_OK) break;
                for (bs_long i = 0; i < np2; ++i) {
                    for (int d = 0; d < 3; ++d) q->poles[3 * i + d] = o[d * np2 + i];
                    if (c->rational) q->weights[i] = o[3 * np2 + i];
                }
                std::memcpy(q->knots, buf.data(), sizeof(double) * (size_t)nk);
                q->non_uniform = 1;
                // The old curve is freed once its replacement is complete, so a failure further up
                // leaves a valid curve in the slot.
                bs::fit::free_curve(col[r], rc);
                col[r] = q;
            }
        }
    };
    columns(ut, nu, nv - 1, out_u);
    columns(vt, nv, nu - 1, out_v);
    bs::trace(rc, "BSnetarrcvs");
}
