// Box decomposition of F(u, v) = 0 on the square: boxes are quartered depth
// first (explicit stack) until each holds one piece entering and leaving
// through its border, or one closed loop around a single extremum; side
// crossings of the children come from halved parent sides and midlines.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_legendre.h"
#include "outside/varsell/vs_lgdroots.h"
#include "tobrin/bases/legendre_restriction.h"
#include "tobrin/bases/polynomial_gcd.h"
#include "tobrin/implicit/implicit_resolution.h"
#include "tobrin/implicit/internal.hpp"

namespace {

// Quarters the square until each box is dropped or kept, deciding from counts of border crossings
// and listed points instead of tracing the curve. A box holds its side crossings in local
// coordinates from -1 to 1, plus flags for crossings at its corners; apply_rules fills both from a
// sorted root list. On a split, split_side supplies the children's outer sides and the roots of F
// on the two midlines supply the inner ones, so neighbours see the same crossings. Records stay in
// scratch storage until the kept ones are copied out with roots in u and v.
struct Work {
    bs_long du, dv;
    bs_long cap[4]; // root room per side: dv, dv, du, du
    double *kept;   // crossing-rule buffers
    double *doubles;
};

// Crossing rules: the sorted side list (a multiple root repeated) becomes
// the box's kept roots (odd runs inside the side) and its end flags.
void apply_rules(const Work &w, cell_box *box, int side, bs_long n, const double *list,
                 bs_long *rc) {
    bs_long n_in = 0, n_minus = 0, n_plus = 0, n_double = 0;
    // The count is cleared first, so an empty list or a failed rule call leaves the side without
    // roots. Corner flags are only raised here: two sides meeting at a crossed corner set the same
    // flag, and it counts once.
    box->root_count[side] = 0;
    if (n <= 0) return;
    BSrmdroots(n, list, &n_in, w.kept, &n_minus, &n_plus, &n_double, w.doubles, rc);
    if (*rc != RC_OK) return;
    // The box has room for as many roots per side as the degree of F along that side, so the count
    // is clipped before the copy.
    n_in = std::min(n_in, w.cap[side]);
    std::copy(w.kept, w.kept + n_in, box->roots[side]);
    box->root_count[side] = n_in;
    // corners (u0,v0)=0, (u1,v0)=1, (u0,v1)=2, (u1,v1)=3
    static const int at_minus[4] = {0, 1, 0, 2};
    // Side 1 is u = u1: its lower end is corner 1 in at_minus and its upper end is corner 3 here.
    static const int at_plus[4] = {2, 3, 1, 3};
    if (n_minus > 0) box->corner_flag[at_minus[side]] = 1;
    if (n_plus > 0) box->corner_flag[at_plus[side]] = 1;
}

// Corner flags must be zero before apply_rules runs on the four sides, since it never clears them.
// The root pointers set by attach are left alone.
void init_box(cell_box *b, double u0, double u1, double v0, double v1) {
    b->u0 = u0, b->u1 = u1, b->v0 = v0, b->v1 = v1;
    for (int s = 0; s < 4; ++s) b->root_count[s] = 0, b->corner_flag[s] = 0;
}

// Splits a side's kept local roots at its middle.
void split_side(bs_long n, const double *r, double *first, bs_long *n1, double *second,
                bs_long *n2) {
    *n1 = *n2 = 0;
    // Each half is rescaled to -1..1: a root at -0.5 becomes 0 in the first half, one at 0.75
    // becomes 0.5 in the second. A root at exactly 0 goes to both, as an end root, and so becomes
    // a corner of two children.
    for (bs_long k = 0; k < n; ++k) {
        if (r[k] < 0.0)
            first[(*n1)++] = 2.0 * r[k] + 1.0;
        else if (r[k] > 0.0)
            second[(*n2)++] = 2.0 * r[k] - 1.0;
        else
            first[(*n1)++] = 1.0, second[(*n2)++] = -1.0;
    }
    // a root at 0 sorts last in the first half and first in the second
    std::sort(first, first + *n1);
    std::sort(second, second + *n2);
}

// The bounds are inclusive, so a point on a midline is counted in every child that touches it.
bs_long count_in(bs_long n, const double *pts, const cell_box &b) {
    bs_long c = 0;
    for (bs_long k = 0; k < n; ++k) {
        const double u = pts[2 * k], v = pts[2 * k + 1];
        if (u >= b.u0 && u <= b.u1 && v >= b.v0 && v <= b.v1) ++c;
    }
    return c;
}

bool near_any(bs_long n, const double *list, double x) {
    for (bs_long k = 0; k < n; ++k)
        if (std::fabs(list[k] - x) < bs::kUvCoincide) return true;
    return false;
}

} // namespace

extern "C" void BScvbox(bs_long capacity_hint, bs_long du, bs_long dv,
                        const derivative_table *table, const cell_box *square,
                        const uv_point_list *extrema, const crossing_lists *crossings, double tol,
                        bs_long *num_boxes, cell_box ***boxes, bs_long *rc) {
    *rc = RC_OK;
    if (num_boxes) *num_boxes = 0;
    if (!num_boxes || !boxes || !table || !table->F || !square || !extrema || !crossings ||
        capacity_hint < 1 || du < 0 || dv < 0 || !std::isfinite(tol)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScvbox");
    }
    const double *F = table->F;
    // Records are never reused, so D limits all boxes ever made, not just those waiting or kept.
    const bs_long D = 4 * capacity_hint;
    const bs_long mdeg = std::max(du, dv) + 1;
    const size_t per_box = (size_t)(2 * dv + 2 * du);
    Work w{du, dv, {dv, dv, du, du}, nullptr, nullptr};
    // side lists of the square may be longer than the degree (multiple roots)
    bs_long sq_max = 0;
    for (int s = 0; s < 4; ++s) sq_max = std::max(sq_max, square->root_count[s]);
    // One list length serves every root buffer: it covers the longest list given for the square as
    // well as the midline lists.
    const bs_long lmax = std::max(sq_max, 2 * mdeg) + 2;

    bs::ScratchArray<cell_box> recs((size_t)D, rc);
    // The extra element keeps the request nonzero when both degrees are 0.
    bs::ScratchArray<double> rootmem((size_t)D * per_box + 1, rc);
    bs::ScratchArray<bs_long> stack((size_t)D, rc);
    bs::ScratchArray<bs_long> kept((size_t)D, rc);
    // crossing-rule buffers, midline series and half lists
    bs::ScratchArray<double> buf(2 * (size_t)lmax + 6 * (size_t)mdeg + 4 * (size_t)lmax, rc);
    bs::ScratchArray<double> halves(8 * (size_t)lmax, rc); // halves of the parent's sides
    if (*rc != RC_OK) return bs::trace(rc, "BScvbox");
    // buf is carved up in this order: two rule buffers of lmax, six series of mdeg, four root
    // lists of lmax. A change to any part must also change the size requested above.
    w.kept = buf.data();
    w.doubles = w.kept + lmax;
    double *mu = w.doubles + lmax, *mv = mu + mdeg;
    double *h[4]; // left, right, lower, upper halves
    h[0] = mv + mdeg;
    for (int k = 1; k < 4; ++k) h[k] = h[k - 1] + mdeg;
    double *hr[4]; // roots of the halves
    hr[0] = h[3] + mdeg;
    for (int k = 1; k < 4; ++k) hr[k] = hr[k - 1] + lmax;
    bs_long hn[4] = {0, 0, 0, 0};

    // Gives record idx its own fixed slice of rootmem, cut in side order 0 to 3. Children
    // therefore never overwrite the parent's roots.
    auto attach = [&](bs_long idx) {
        cell_box *b = &recs[(size_t)idx];
        double *p = rootmem.data() + (size_t)idx * per_box;
        for (int s = 0; s < 4; ++s) b->roots[s] = p, p += w.cap[s];
        return b;
    };

    // box 0: the square
    cell_box *b0 = attach(0);
    init_box(b0, square->u0, square->u1, square->v0, square->v1);
    // The square's lists are used as they stand, so they must already be in coordinates from -1 to
    // 1.
    for (int s = 0; s < 4; ++s) {
        apply_rules(w, b0, s, square->root_count[s], square->roots[s], rc);
        if (*rc != RC_OK) return bs::trace(rc, "BScvbox");
    }
    bs_long top = 0, last = 0, nkept = 0;
    stack[0] = 0;

    while (top >= 0) {
        const bs_long ai = stack[(size_t)top];
        cell_box *A = &recs[(size_t)ai];
        // H counts crossings inside the sides and C counts crossed corners. Class 0 has no border
        // contact, class 1 looks like one simple piece, class 2 must be split. A single side
        // crossing with no corner is an error, because the curve would enter without leaving.
        const bs_long H = A->root_count[0] + A->root_count[1] + A->root_count[2] + A->root_count[3];
        const bs_long C =
            A->corner_flag[0] + A->corner_flag[1] + A->corner_flag[2] + A->corner_flag[3];
        int cls;
        if (H == 0 && C == 0)
            cls = 0;
        else if (H == 1 && C == 0) {
            *rc = RC_IMPRECISE;
            return bs::trace(rc, "BScvbox");
        } else {
            // Two crossings on the same side give H = 2 but fail this test, so that box is class
            // 2; one crossing on each of two sides passes.
            const bool single = A->root_count[0] <= 1 && A->root_count[1] <= 1 &&
                                A->root_count[2] <= 1 && A->root_count[3] <= 1;
            cls =
                ((H == 2 && C == 0 && single) || (H == 1 && C == 1) || (H == 0 && C == 1)) ? 1 : 2;
        }
        const bs_long J = count_in(extrema->count, extrema->points, *A);
        const bs_long k1 = count_in(crossings->n1, crossings->pts1, *A);
        const bs_long l2 = count_in(crossings->n2, crossings->pts2, *A);
        // Without border contact only a closed loop can matter, and that needs an extremum and at
        // least two points from each crossing list.
        if (cls == 0 && (J == 0 || k1 < 2 || l2 < 2)) {
            --top;
            continue;
        }
        // The test above has already removed class 0 boxes with too few crossing points, so J == 1
        // here means a loop around one extremum. A class 1 box with extrema is kept only if too
        // few crossing points rule out a loop beside the piece.
        if ((cls == 1 && J == 0) || (cls == 0 && J == 1) ||
            (cls == 1 && J > 0 && (k1 < 2 || l2 < 2))) {
            kept[(size_t)nkept++] = ai;
            --top;
            continue;
        }
        // split at the midlines
        const double u0 = A->u0, u1 = A->u1, v0 = A->v0, v1 = A->v1;
        const double um = 0.5 * (u0 + u1), vm = 0.5 * (v0 + v1);
        // mu is F along v = vm as a series in u; mv is F along u = um as a series in v.
        BSeq2extva(du, dv, F, vm, mu, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BScvbox");
        BSeq2extua(du, dv, F, um, mv);
        // Restricting the series to the box makes its roots local to the midline, the same
        // coordinates the side lists use.
        BSlimlgdab(du, mu, u0, u1, mu, rc);
        if (*rc == RC_OK) BSlimlgdab(dv, mv, v0, v1, mv, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BScvbox");
        bs_long tu = 0, tv = 0;
        BStrunclgd(du, mu, tol, &tu);
        BStrunclgd(dv, mv, tol, &tv);
        // A midline on which F is negligible has no separate crossings to hand to the children.
        if (tu < 0 || tv < 0) {
            *rc = RC_IMPRECISE;
            return bs::trace(rc, "BScvbox");
        }
        BShlfcpolgd(tu, mu, h[0], h[1], rc);
        if (*rc == RC_OK) BShlfcpolgd(tv, mv, h[2], h[3], rc);
        if (*rc != RC_OK) return bs::trace(rc, "BScvbox");
        const bs_long hd[4] = {tu, tu, tv, tv};
        // border sides of the square confirming a half's end root
        const bool at_border[4] = {u0 == -1.0, u1 == 1.0, v0 == -1.0, v1 == 1.0};
        const double end_root[4] = {-1.0, 1.0, -1.0, 1.0};
        // Where a midline half meets the square's border, this is its position along that side:
        // the left half of v = vm meets side 0 at vm.
        const double probe[4] = {vm, vm, um, um};
        for (int k = 0; k < 4; ++k) {
            BSfndrtlgd1(hd[k], h[k], tol, &hn[k], hr[k], rc);
            if (*rc != RC_OK) return bs::trace(rc, "BScvbox");
            if (hn[k] < 0) { // a half of the midline lies on the curve
                *rc = RC_IMPRECISE;
                return bs::trace(rc, "BScvbox");
            }
            // a crossing at the end of a half is a corner of the children
            bs::snap_interval_ends(hn[k], hr[k]);
            // The exact search for -1 or 1 relies on the snapping just done. An end root on the
            // border must also appear in the square's own list, or the two root searches disagree.
            if (at_border[k] && hn[k] > 0 &&
                std::find(hr[k], hr[k] + hn[k], end_root[k]) != hr[k] + hn[k] &&
                !near_any(square->root_count[k], square->roots[k], probe[k])) {
                *rc = RC_IMPRECISE;
                return bs::trace(rc, "BScvbox");
            }
        }
        // Four records are needed per split. With capacity_hint 2, D is 8: the first split uses
        // records 1 to 4, and a second one stops here.
        if (last + 4 >= D) {
            *rc = RC_NO_MEMORY;
            return bs::trace(rc, "BScvbox");
        }
        // children: lower-left, lower-right, upper-left, upper-right
        const double cu[4][2] = {{u0, um}, {um, u1}, {u0, um}, {um, u1}};
        const double cv[4][2] = {{v0, vm}, {v0, vm}, {vm, v1}, {vm, v1}};
        // parent side halves: per side (umin, umax, vmin, vmax) first/second half
        double *ph[4][2];
        bs_long pn[4][2];
        // The parent's sides are halved once, before the children are built, because each half
        // belongs to exactly one child.
        for (int s = 0; s < 4; ++s) {
            ph[s][0] = halves.data() + (size_t)(2 * s) * lmax;
            ph[s][1] = ph[s][0] + lmax;
            split_side(A->root_count[s], A->roots[s], ph[s][0], &pn[s][0], ph[s][1], &pn[s][1]);
        }
        const int corner_of[4] = {0, 1, 2, 3};
        const bs_long parent_flags[4] = {A->corner_flag[0], A->corner_flag[1], A->corner_flag[2],
                                         A->corner_flag[3]};
        for (int c = 0; c < 4; ++c) {
            const bs_long idx = ++last;
            cell_box *B = attach(idx);
            init_box(B, cu[c][0], cu[c][1], cv[c][0], cv[c][1]);
            // Lists follow the side order umin, umax, vmin, vmax. Midline lists hr are each used
            // twice: hr[2] is the umax side of the lower-left child and the umin side of the
            // lower-right one.
            const double *lists[4];
            bs_long counts[4];
            switch (c) {
            case 0: // lower-left
                lists[0] = ph[0][0], counts[0] = pn[0][0];
                lists[1] = hr[2], counts[1] = hn[2];
                lists[2] = ph[2][0], counts[2] = pn[2][0];
                lists[3] = hr[0], counts[3] = hn[0];
                break;
            case 1: // lower-right
                lists[0] = hr[2], counts[0] = hn[2];
                lists[1] = ph[1][0], counts[1] = pn[1][0];
                lists[2] = ph[2][1], counts[2] = pn[2][1];
                lists[3] = hr[1], counts[3] = hn[1];
                break;
            case 2: // upper-left
                lists[0] = ph[0][1], counts[0] = pn[0][1];
                lists[1] = hr[3], counts[1] = hn[3];
                lists[2] = hr[0], counts[2] = hn[0];
                lists[3] = ph[3][0], counts[3] = pn[3][0];
                break;
            default: // upper-right
                lists[0] = hr[3], counts[0] = hn[3];
                lists[1] = ph[1][1], counts[1] = pn[1][1];
                lists[2] = hr[1], counts[2] = hn[1];
                lists[3] = ph[3][1], counts[3] = pn[3][1];
                break;
            }
            for (int s = 0; s < 4; ++s) {
                apply_rules(w, B, s, counts[s], lists[s], rc);
                if (*rc != RC_OK) return bs::trace(rc, "BScvbox");
            }
            // Child c keeps the parent's corner c. Its crossing has to be passed on by flag,
            // because the parent's kept roots leave out those at the side ends.
            if (parent_flags[corner_of[c]]) B->corner_flag[corner_of[c]] = 1;
            if (c == 0) {
                // The first child takes the parent's stack slot and the other three go on top, so
                // the upper-right child is handled next.
                stack[(size_t)top] = idx;
            } else {
                if (top + 1 >= D) {
                    *rc = RC_NO_MEMORY;
                    return bs::trace(rc, "BScvbox");
                }
                stack[(size_t)++top] = idx;
            }
        }
    }
    // The count is already 0 here, and boxes is written only together with a positive count.
    if (nkept == 0) return;

    // result: the pointer table and one block of records with their roots
    const size_t rec_bytes = sizeof(cell_box) + per_box * sizeof(double);
    // The caller receives two allocations: the table, and one block whose start is also tab[0].
    cell_box **tab = static_cast<cell_box **>(BSdbgalloc((size_t)nkept * sizeof(cell_box *)));
    char *block = tab ? static_cast<char *>(BSdbgalloc((size_t)nkept * rec_bytes)) : nullptr;
    if (!block) {
        BSdbgfree(tab);
        *rc = RC_NO_SCRATCH;
        return bs::trace(rc, "BScvbox");
    }
    for (bs_long k = 0; k < nkept; ++k) {
        const cell_box &src = recs[(size_t)kept[(size_t)k]];
        cell_box *dst = reinterpret_cast<cell_box *>(block + (size_t)k * rec_bytes);
        *dst = src;
        // The roots follow directly after their record, with full room for each side even where
        // fewer are stored.
        double *p = reinterpret_cast<double *>(dst + 1);
        const double hv = 0.5 * (src.v1 - src.v0), mvv = 0.5 * (src.v0 + src.v1);
        const double hu = 0.5 * (src.u1 - src.u0), muu = 0.5 * (src.u0 + src.u1);
        for (int s = 0; s < 4; ++s) {
            // The struct copy still points into rootmem, working storage of this call, so each
            // root pointer is redirected into the block.
            dst->roots[s] = p;
            // Local roots become v values on sides 0 and 1 and u values on sides 2 and 3: with v
            // from 0 to 0.5, a root at 0.5 becomes 0.25 + 0.5 * 0.25 = 0.375.
            for (bs_long r = 0; r < src.root_count[s]; ++r)
                p[r] = s < 2 ? mvv + src.roots[s][r] * hv : muu + src.roots[s][r] * hu;
            p += w.cap[s];
        }
        tab[k] = dst;
    }
    *num_boxes = nkept;
    *boxes = tab;
}
