// Exchange of parameter directions (a transpose of the pole net), the part
// of a surface between two parameter pairs (both ends raised to knots of
// full multiplicity by exact refinement, then the poles between them kept),
// and the join of two surfaces whose common edge is the same pole row or
// column: the knot vectors are concatenated with the joint knot left of
// multiplicity order - 1, which keeps both pieces exactly.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/bs_records.hpp"
#include "outside/varsell/vs_blossom.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_knots.h"
#include "outside/varsell/vs_sfcomb.h"

namespace {

// A surface without weights reads as weight 1, and its weights array is not touched. That lets a
// rational and a non-rational surface go through the same formulas in a join.
double weight(const bspline_surface *s, bs_long idx) { return s->rational ? s->weights[idx] : 1.0; }

// Tests with exact equality, no tolerance, that the last `order` knots coincide. Only then is the
// last pole row the actual edge of the surface, which is what join_surfaces compares and merges.
bool clamped_end(const double *k, bs_long order, bs_long n) {
    for (bs_long i = n; i < n + order; ++i)
        if (k[i] != k[n]) return false;
    return true;
}
bool clamped_start(const double *k, bs_long order) {
    for (bs_long i = 0; i < order; ++i)
        if (k[i] != k[order - 1]) return false;
    return true;
}

// Joins b to the end of a in u (in_u) or in v; see BScomb2sfs.  Pole
// (i, j) of a direction pair: i along the join, j along the other one.
bool join_surfaces(const bspline_surface *a, const bspline_surface *b, bool in_u,
                   bspline_surface *out, bs_long *rc) {
    // The caller allocates the arrays of out, and their capacity is not checked: they need (n1 +
    // n2 - 1) * no poles, and n1 + n2 - 1 + k knots along the join. Weights are needed as soon as
    // one input is rational. Out must be a separate record, because the inputs are still read
    // while it is being filled.
    if (!bs::surface_record_ok(a, bs::kNoOrderLimit, bs::KnotCheck::none) ||
        !bs::surface_record_ok(b, bs::kNoOrderLimit, bs::KnotCheck::none) || !out || !out->poles ||
        !out->u_knots || !out->v_knots || ((a->rational || b->rational) && !out->weights) ||
        out == a || out == b) {
        *rc = RC_INVALID;
        return false;
    }
    // From here on k, n1 and n2 belong to the join direction, and no and ko to the direction
    // across it, so the rest of the routine is written once for both cases.
    const bs_long k = in_u ? a->u_order : a->v_order;
    const bs_long n1 = in_u ? a->u_num_poles : a->v_num_poles;
    const bs_long n2 = in_u ? b->u_num_poles : b->v_num_poles;
    const bs_long no = in_u ? a->v_num_poles : a->u_num_poles;
    const bs_long ko = in_u ? a->v_order : a->u_order;
    const double *ka = in_u ? a->u_knots : a->v_knots, *kb = in_u ? b->u_knots : b->v_knots;
    const double *oa = in_u ? a->v_knots : a->u_knots, *ob = in_u ? b->v_knots : b->u_knots;
    // Orders are not raised and knots are not inserted to make the surfaces match. Both orders and
    // the pole count across the join must already agree, a must be clamped where it ends and b
    // where it starts.
    if ((in_u ? b->u_order : b->v_order) != k || (in_u ? b->v_order : b->u_order) != ko ||
        (in_u ? b->v_num_poles : b->u_num_poles) != no || !clamped_end(ka, k, n1) ||
        !clamped_start(kb, k)) {
        *rc = RC_INCOMPATIBLE;
        return false;
    }
    const double ktol = BSparameters[BSTOLPAR_knot_tol], dtol = BSparameters[BSTOLPAR_dist_tol];
    // Knots across the join are compared one by one by absolute difference, with no shift or
    // rescaling. A vector that is the same up to a linear change of parameter is therefore
    // refused.
    for (bs_long i = 0; i < no + ko; ++i)
        if (std::fabs(oa[i] - ob[i]) > ktol) {
            *rc = RC_INCOMPATIBLE;
            return false;
        }
    // pole index of (i along the join, j along the other direction)
    auto ia_of = [&](bs_long i, bs_long j) { return in_u ? j * n1 + i : i * no + j; };
    // Poles are stored with u running fastest, so a step along the join is 1 when joining in u and
    // a whole row of `no` poles when joining in v.
    auto ib_of = [&](bs_long i, bs_long j) { return in_u ? j * n2 + i : i * no + j; };
    // Weight ratio along the joint, and the joint rows must coincide.
    const bool rational = a->rational || b->rational;
    double ratio = 1.0;
    // Multiplying all homogeneous poles and weights of b by one constant leaves its shape
    // unchanged, so b is scaled to match a at the first joint pole. With weights 2 on a and 0.5 on
    // b the ratio is 4, and it is applied to everything taken from b.
    if (rational) {
        const double wa = weight(a, ia_of(n1 - 1, 0)), wb = weight(b, ib_of(0, 0));
        // Written as a negated comparison so that a NaN weight is refused along with zero before
        // the division.
        if (!(std::fabs(wb) > 0)) {
            *rc = RC_INCOMPATIBLE;
            return false;
        }
        ratio = wa / wb;
    }
    // The single ratio has to fit the entire joint row: weights must agree to a relative 1e-9, and
    // the points to dist_tol. Poles are stored multiplied by their weight, hence the division
    // before measuring distance; the ratio in the numerator cancels the one already in wb.
    for (bs_long j = 0; j < no; ++j) {
        const bs_long ia = ia_of(n1 - 1, j), ib = ib_of(0, j);
        const double wa = weight(a, ia), wb = weight(b, ib) * ratio;
        if (std::fabs(wa - wb) > 1e-9 * (std::fabs(wa) + std::fabs(wb))) {
            *rc = RC_INCOMPATIBLE;
            return false;
        }
        double d2 = 0;
        for (int c = 0; c < 3; ++c) {
            const double e = a->poles[3 * ia + c] / wa - b->poles[3 * ib + c] * ratio / wb;
            d2 += e * e;
        }
        if (std::sqrt(d2) > dtol) {
            *rc = RC_INCOMPATIBLE;
            return false;
        }
    }
    // The shared row is stored once, so two pieces of 4 poles each give 7.
    const bs_long n = n1 + n2 - 1;
    auto io_of = [&](bs_long i, bs_long j) { return in_u ? j * n + i : i * no + j; };
    for (bs_long j = 0; j < no; ++j) {
        for (bs_long i = 0; i < n; ++i) {
            const bs_long to = io_of(i, j);
            double p[3], w;
            if (i < n1 - 1) {
                const bs_long from = ia_of(i, j);
                for (int c = 0; c < 3; ++c) p[c] = a->poles[3 * from + c];
                w = weight(a, from);
            } else if (i == n1 - 1) {
                // The two joint rows agree only within tolerance, so their mean is stored and
                // neither side is favoured.
                const bs_long fa = ia_of(i, j), fb = ib_of(0, j);
                for (int c = 0; c < 3; ++c)
                    p[c] = 0.5 * (a->poles[3 * fa + c] + ratio * b->poles[3 * fb + c]);
                w = 0.5 * (weight(a, fa) + ratio * weight(b, fb));
            } else {
                // Row 0 of b was merged into the joint, so i = n1 reads row 1 of b.
                const bs_long from = ib_of(i - n1 + 1, j);
                for (int c = 0; c < 3; ++c) p[c] = ratio * b->poles[3 * from + c];
                w = ratio * weight(b, from);
            }
            for (int c = 0; c < 3; ++c) out->poles[3 * to + c] = p[c];
            if (rational) out->weights[to] = w;
        }
    }
    double *kj = in_u ? out->u_knots : out->v_knots, *kother = in_u ? out->v_knots : out->u_knots;
    // Moves the parameter range of b so that it starts where that of a ends; interval lengths in b
    // are unchanged.
    const double shift = ka[n1] - kb[k - 1];
    bs_long c = 0;
    // One of a's k end knots and all k start knots of b are left out. For two cubic pieces with
    // knots 0 0 0 0 1 1 1 1, a supplies 0 0 0 0 1 1 1 and b, shifted by 1, supplies 2 2 2 2. That
    // makes 11 knots, equal to 7 poles plus order 4, with the joint knot 1 appearing three times.
    for (bs_long i = 0; i < n1 + k - 1; ++i) kj[c++] = ka[i];
    for (bs_long i = k; i < n2 + k; ++i) kj[c++] = kb[i] + shift;
    std::memmove(kother, oa, sizeof(double) * (size_t)(no + ko));
    out->u_order = a->u_order, out->v_order = a->v_order;
    out->u_num_poles = in_u ? n : no, out->v_num_poles = in_u ? no : n;
    out->u_num_knots = out->u_num_poles + out->u_order;
    out->v_num_knots = out->v_num_poles + out->v_order;
    out->u_periodic = in_u ? 0 : a->u_periodic, out->v_periodic = in_u ? a->v_periodic : 0;
    out->u_non_uniform = in_u ? 1 : a->u_non_uniform;
    out->v_non_uniform = in_u ? a->v_non_uniform : 1;
    out->rational = rational ? 1 : 0;
    out->planar = a->planar && b->planar ? 1 : 0;
    // Closed in the join direction when the outer rows meet.
    bool closed = true;
    // Compares the first and last rows of the joined net as points, after dividing by the weights,
    // and stops at the first pair further apart than dist_tol.
    for (bs_long j = 0; j < no && closed; ++j) {
        const bs_long s0 = io_of(0, j), s1 = io_of(n - 1, j);
        const double w0 = rational ? out->weights[s0] : 1.0, w1 = rational ? out->weights[s1] : 1.0;
        double d2 = 0;
        for (int q = 0; q < 3; ++q) {
            const double e = out->poles[3 * s0 + q] / w0 - out->poles[3 * s1 + q] / w1;
            d2 += e * e;
        }
        closed = std::sqrt(d2) <= dtol;
    }
    // Across the join the result counts as closed only if both pieces do.
    const bs_short other_closed =
        in_u ? (a->v_phy_closed && b->v_phy_closed) : (a->u_phy_closed && b->u_phy_closed);
    out->u_phy_closed = in_u ? (closed ? 1 : 0) : other_closed;
    out->v_phy_closed = in_u ? other_closed : (closed ? 1 : 0);
    out->pos_orient = a->pos_orient;
    out->on_off = 1;
    out->num_boundaries = 0;
    // Success does not write the status word; the return value reports it.
    return true;
}

// The part [t0, t1] of `rows` pole rows of n values on a knot vector of
// the given order: t0 and t1 (snapped to a knot within knot_tol) are raised
// to multiplicity order, the rows refined onto that vector, and the poles
// whose support lies in [t0, t1] kept.
void part_rows(bs_long k, bs_long n, const double *knots, bs_long rows, const double *in, double t0,
               double t1, bs_long *n_out, vs::Vec<double> &knots_out, vs::Vec<double> &out,
               bs_long *rc) {
    // The valid parameter range runs from knots[k - 1] to knots[n]; knots outside it do not reach
    // the refined vector.
    const double a = knots[k - 1], b = knots[n], tol = BSparameters[BSTOLPAR_knot_tol];
    // Returning the stored knot value itself makes the exact comparisons and searches below work,
    // and avoids a sliver interval between t0 or t1 and a knot almost equal to it.
    auto snap = [&](double t) {
        for (bs_long i = 0; i < n + k; ++i)
            if (std::fabs(knots[i] - t) < tol) return knots[i];
        return t;
    };
    t0 = snap(t0), t1 = snap(t1);
    // The new vector begins with k copies of a and later receives k copies of b, so both ends are
    // clamped even if the input was not. Interior knots are copied while m0 and m1 count how often
    // t0 and t1 already occur.
    vs::Vec<double> k2((size_t)k, a);
    bs_long m0 = 0, m1 = 0;
    for (bs_long i = 0; i < n + k; ++i)
        if (knots[i] > a && knots[i] < b) {
            k2.push_back(knots[i]);
            m0 += knots[i] == t0;
            m1 += knots[i] == t1;
        }
    // Only the missing copies are added: at order 4, a t0 that is already a simple knot gets three
    // more. A cut at a or b needs none, since those ends have full multiplicity anyway.
    if (t0 > a) k2.insert(k2.end(), (size_t)std::max<bs_long>(0, k - m0), t0);
    if (t1 < b) k2.insert(k2.end(), (size_t)std::max<bs_long>(0, k - m1), t1);
    // The added copies were appended out of order. Sorting can skip the first k entries because
    // they equal a, the smallest value.
    std::sort(k2.begin() + k, k2.end());
    k2.insert(k2.end(), (size_t)k, b);
    const bs_long n2 = (bs_long)k2.size() - k;
    vs::Vec<double> refined((size_t)rows * n2);
    BSrefine_rows((bs_short)k, n, knots, rows, in, n2, k2.data(), refined.data(), rc);
    if (*rc != RC_OK) return;
    // With k equal knots starting at index s, pole s lies on the cut at t0. For a cubic on 0 0 0 0
    // 1 1 1 1 cut to [0.25, 0.75], k2 has 16 knots and n2 is 12; s = 4 and e = 8, so 4 poles are
    // kept with knots k2[4] to k2[11].
    const bs_long s = (bs_long)(std::find(k2.begin(), k2.end(), t0) - k2.begin());
    const bs_long e = t1 < b ? (bs_long)(std::find(k2.begin(), k2.end(), t1) - k2.begin()) : n2;
    *n_out = e - s;
    knots_out.assign(k2.begin() + s, k2.begin() + e + k);
    out.resize((size_t)rows * *n_out);
    for (bs_long r = 0; r < rows; ++r)
        std::copy(refined.begin() + r * n2 + s, refined.begin() + r * n2 + e,
                  out.begin() + r * *n_out);
}

} // namespace

extern "C" {

// Out needs arrays of its own: the transpose would overwrite poles not yet read, and memcpy does
// not allow overlap.
bs_short BSexch_u_v(bs_long *rc, const bspline_surface *s, bspline_surface *out) {
    if (!bs::surface_record_ok(s, bs::kNoOrderLimit, bs::KnotCheck::none) || !out || out == s ||
        !out->poles || !out->u_knots || !out->v_knots || (s->rational && !out->weights)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    const bs_long nu = s->u_num_poles, nv = s->v_num_poles;
    for (bs_long j = 0; j < nv; ++j)
        for (bs_long i = 0; i < nu; ++i) {
            // Pole (i, j) becomes (j, i), with the new u, formerly v, running fastest. For nu = 3
            // and nv = 2, the pole at i = 1, j = 0 moves from index 1 to index 2.
            const bs_long from = j * nu + i, to = i * nv + j;
            for (int c = 0; c < 3; ++c) out->poles[3 * to + c] = s->poles[3 * from + c];
            if (s->rational) out->weights[to] = s->weights[from];
        }
    std::memcpy(out->u_knots, s->v_knots, sizeof(double) * (size_t)s->v_num_knots);
    std::memcpy(out->v_knots, s->u_knots, sizeof(double) * (size_t)s->u_num_knots);
    out->u_order = s->v_order, out->v_order = s->u_order;
    out->u_periodic = s->v_periodic, out->v_periodic = s->u_periodic;
    out->u_non_uniform = s->v_non_uniform, out->v_non_uniform = s->u_non_uniform;
    out->u_num_poles = nv, out->v_num_poles = nu;
    out->u_num_knots = s->v_num_knots, out->v_num_knots = s->u_num_knots;
    out->rational = s->rational;
    out->planar = s->planar;
    out->u_phy_closed = s->v_phy_closed, out->v_phy_closed = s->u_phy_closed;
    // Exchanging u and v reverses the cross product of the partial derivatives, so the orientation
    // flag is toggled to compensate.
    out->pos_orient = s->pos_orient == 0 ? 1 : 0;
    out->on_off = s->on_off;
    out->num_boundaries = 0;
    return TRUE;
}

// Start, middle and end are (u, v) pairs. Middle only has to lie inside the requested range and
// does not affect the result, and direction is ignored. Poles, knots and fields of piece are
// written after both refinements succeed, so an earlier failure leaves it as it was.
void BSpartofsf(const bspline_surface *surface, const double *start, const double *middle,
                const double *end, bs_short direction, bspline_surface *piece, bs_long *rc) {
    (void)direction;
    if (!bs::surface_record_ok(surface, bs::kNoOrderLimit, bs::KnotCheck::range) || !start ||
        !middle || !end || !piece || !piece->poles || !piece->u_knots || !piece->v_knots ||
        (surface->rational && !piece->weights) || piece == surface) {
        *rc = RC_INVALID;
        return;
    }
    const bspline_surface *s = surface;
    const bs_long ku = s->u_order, kv = s->v_order, nu = s->u_num_poles, nv = s->v_num_poles;
    double lo[2], hi[2];
    const double range[2][2] = {{s->u_knots[ku - 1], s->u_knots[nu]},
                                {s->v_knots[kv - 1], s->v_knots[nv]}};
    for (int d = 0; d < 2; ++d) {
        // Limits beyond the surface are pulled back to its range: on [0, 1], a request from -0.2
        // to 0.4 becomes [0, 0.4]. The negated tests below refuse empty or reversed ranges as well
        // as NaN.
        lo[d] = std::max(start[d], range[d][0]);
        hi[d] = std::min(end[d], range[d][1]);
        if (!(lo[d] < hi[d]) || !(middle[d] >= lo[d] && middle[d] <= hi[d])) {
            *rc = RC_INVALID;
            return;
        }
    }
    try {
        // homogeneous rows: component c, pole row j, u index fastest
        const bs_long comps = s->rational ? 4 : 3;
        // Weights are treated as a fourth coordinate beside the weighted poles. Refinement is
        // linear in these, so each component can be processed as separate rows of numbers.
        vs::Vec<double> h((size_t)comps * nu * nv);
        for (bs_long j = 0; j < nv; ++j)
            for (bs_long i = 0; i < nu; ++i) {
                const bs_long p = j * nu + i;
                for (int c = 0; c < 3; ++c) h[((size_t)c * nv + j) * nu + i] = s->poles[3 * p + c];
                if (s->rational) h[((size_t)3 * nv + j) * nu + i] = s->weights[p];
            }
        bs_long nu2 = 0, nv2 = 0;
        vs::Vec<double> uk, vk, hu, t, tv;
        part_rows(ku, nu, s->u_knots, comps * nv, h.data(), lo[0], hi[0], &nu2, uk, hu, rc);
        if (*rc != RC_OK) return;
        // the v direction on rows of component c, pole column i
        t.resize((size_t)comps * nu2 * nv);
        // part_rows works along contiguous rows, so the net is transposed to make v run fastest.
        // Only the nu2 columns kept by the u pass are carried on.
        for (bs_long c = 0; c < comps; ++c)
            for (bs_long j = 0; j < nv; ++j)
                for (bs_long i = 0; i < nu2; ++i)
                    t[((size_t)c * nu2 + i) * nv + j] = hu[((size_t)c * nv + j) * nu2 + i];
        part_rows(kv, nv, s->v_knots, comps * nu2, t.data(), lo[1], hi[1], &nv2, vk, tv, rc);
        if (*rc != RC_OK) return;
        for (bs_long j = 0; j < nv2; ++j)
            for (bs_long i = 0; i < nu2; ++i) {
                const bs_long p = j * nu2 + i;
                for (int c = 0; c < 3; ++c)
                    piece->poles[3 * p + c] = tv[((size_t)c * nu2 + i) * nv2 + j];
                if (s->rational) piece->weights[p] = tv[((size_t)3 * nu2 + i) * nv2 + j];
            }
        std::copy(uk.begin(), uk.end(), piece->u_knots);
        std::copy(vk.begin(), vk.end(), piece->v_knots);
        piece->u_order = s->u_order, piece->v_order = s->v_order;
        piece->u_num_poles = nu2, piece->v_num_poles = nv2;
        piece->u_num_knots = nu2 + ku, piece->v_num_knots = nv2 + kv;
        // Both directions now end in clamped knots, so the piece is not periodic even if the
        // surface was.
        piece->u_periodic = piece->v_periodic = 0;
        piece->u_non_uniform = piece->v_non_uniform = 1;
        piece->rational = s->rational;
        piece->planar = s->planar;
        // A closed flag survives only when the full range of that direction is kept; a shorter
        // part no longer brings the two edges together.
        piece->u_phy_closed = lo[0] == range[0][0] && hi[0] == range[0][1] ? s->u_phy_closed : 0;
        piece->v_phy_closed = lo[1] == range[1][0] && hi[1] == range[1][1] ? s->v_phy_closed : 0;
        piece->pos_orient = s->pos_orient;
        piece->on_off = s->on_off;
        piece->num_boundaries = 0;
    } catch (...) {
        *rc = RC_NO_SCRATCH;
    }
}

// Joins the u end of a to the u start of b; both options are ignored. Failure shows only in the
// status word.
void BScomb2sfs(bs_short option1, bs_short option2, const bspline_surface *a,
                const bspline_surface *b, bspline_surface *out, bs_long *rc) {
    (void)option1, (void)option2;
    join_surfaces(a, b, true, out, rc);
}

void BS2sfsto1(bs_long direction, bs_short planar, const bspline_surface *first,
               const bspline_surface *second, bspline_surface *out, bs_long *rc) {
    if (direction != 0 && direction != 1) {
        *rc = RC_INVALID;
        return;
    }
    // Direction 1 joins in u and 0 in v. After a successful join the caller's planar argument
    // replaces the flag derived from the two inputs.
    if (!join_surfaces(first, second, direction == 1, out, rc)) return;
    out->planar = planar ? 1 : 0;
}

} // extern "C"
