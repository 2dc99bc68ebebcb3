// Multiple knots shared by compatible curves (run-length scan of the knot
// vectors) and the chord placement that makes a skinned network surface
// tangent-continuous there: the joint pole on the segment of its two
// neighbours, in the ratio of its distances to them.
#include <cmath>

#include "common/bs_records.hpp"
#include "outside/gostrin/gs_network.h"
#include "outside/varsell/vs_core.h"

namespace {

// Knot vectors are compared before any pole is read, so this rule reads
// only the knot vector; the callers that read poles test them as well.
bool valid_curve(const bspline_curve *c) {
    // A null pointer is rejected before the knot vector is read. Pole and weight arrays stay
    // untested here, so a true result does not allow reading them.
    return c && bs::knot_vector_ok(c->order, c->num_poles, c->num_knots, c->knots,
                                   bs::kNoOrderLimit, bs::KnotCheck::none);
}

// Multiplicity of the value t among knots (within tol).
bs_long multiplicity(const bspline_curve *c, double t, double tol) {
    // Scans the whole knot vector, end knots included, so t need not be one of this curve's own
    // knots. No match gives 0.
    bs_long m = 0;
    for (bs_long i = 0; i < c->num_knots; ++i)
        if (std::fabs(c->knots[i] - t) <= tol) ++m;
    return m;
}

// Moves pole b onto the chord of a and c at the ratio of its distances.
void chord_place(const double *a, double *b, const double *c) {
    // The status of the distance calls stays local, because this helper has no way to report one.
    bs_long rc = RC_OK;
    // Both distances are taken before b changes, since the loop below overwrites b one coordinate
    // at a time.
    const double d1 = BSdistptpt(&rc, a, b), d2 = BSdistptpt(&rc, b, c);
    const double s = d1 + d2;
    // With all three poles practically coincident there is no ratio to form, so b stays put and
    // the division by s is avoided. The negated test also stops a NaN.
    if (!(s > BSparameters[BSTOLPAR_zero_tol])) return;
    // Each end is weighted by the distance to the other end, so b stays nearer to the pole it was
    // nearer to. With d1 = 1 and d2 = 3, b becomes (3a + c) / 4, a quarter of the way from a to c.
    for (int k = 0; k < 3; ++k) b[k] = (d2 * a[k] + d1 * c[k]) / s;
}

// Keeps the joint pole b and puts its neighbours on one line through it:
// the direction is that of their chord (of the kept neighbour's leg when
// one of them is kept too), each moved neighbour keeping its distance to b.
void align_neighbours(double *a, const double *b, double *c, bool keep_a, bool keep_c) {
    // With both neighbours fixed nothing here may move, so any kink at b remains.
    if (keep_a && keep_c) return;
    bs_long rc = RC_OK;
    double t[3];
    // t points from the a side to the c side in each of the three cases, which is what lets the
    // signs below put a behind b and c ahead of it.
    for (int k = 0; k < 3; ++k) t[k] = keep_a ? b[k] - a[k] : keep_c ? c[k] - b[k] : c[k] - a[k];
    const double len = BSlenvec(&rc, t);
    // A vanishing t gives no direction to align with, so the poles are left alone rather than
    // divided by a zero length.
    if (!(len > BSparameters[BSTOLPAR_zero_tol])) return;
    // Lengths are measured before either neighbour moves, otherwise the legs would not keep their
    // size.
    const double da = BSdistptpt(&rc, a, b), dc = BSdistptpt(&rc, b, c);
    for (int k = 0; k < 3; ++k) {
        // Example with b at the origin, a = (-3, 4, 0) and c = (3, 4, 0): t = (6, 0, 0), len = 6
        // and both legs are 5, so a goes to (-5, 0, 0) and c to (5, 0, 0).
        if (!keep_a) a[k] = b[k] - da * t[k] / len;
        if (!keep_c) c[k] = b[k] + dc * t[k] / len;
    }
}

// True when the increasing offsets off[0 .. n-1] hold index (bisection;
// no standard-library template, whose instances would be exported).
bool holds(const bs_long *off, bs_long n, bs_long index) {
    // The search range is half-open, [lo, hi), and ends with lo at the first entry not below
    // index, or at n. For offsets 0, 3, 7 and index 3, hi drops to 1, then lo rises to 1, and
    // off[1] matches.
    bs_long lo = 0, hi = n;
    while (lo < hi) {
        const bs_long mid = lo + (hi - lo) / 2;
        if (off[mid] < index)
            lo = mid + 1;
        else
            hi = mid;
    }
    // lo equals n when every entry is smaller than index, or when the list is empty, so the bound
    // must be tested before the entry is read.
    return lo < n && off[lo] == index;
}

} // namespace

extern "C" {

// Lists the interior knot runs of c1 with multiplicity of at least order - 1 that c2 repeats at
// least as often. Both curves must have the same order. The caller supplies values and indices
// with room for (num_poles - order) / (order - 1) entries, rounded down: at most two for order 4
// and 10 poles. *rc is written only on failure, and *count is then left untouched.
void BScvmktncsp(const bspline_curve *c1, const bspline_curve *c2, bs_long *count, double *values,
                 bs_long *indices, bs_long *rc) {
    if (!valid_curve(c1) || !valid_curve(c2) || !count || !values || !indices ||
        c1->order != c2->order) {
        *rc = RC_INVALID;
        return;
    }
    *count = 0;
    const bs_long k = c1->order, n = c1->num_poles;
    const double *t = c1->knots;
    const double tol = BSparameters[BSTOLPAR_knot_tol];
    // The curve's parameter range runs from knot k - 1 to knot n; the scan visits only the knots
    // strictly between these two positions.
    const double lo = t[k - 1], hi = t[n];
    bs_long i = k;
    while (i < n) {
        // Each knot is compared with the first of the run, not with the one before it, so a chain
        // of close knots cannot stretch a run beyond tol.
        bs_long j = i + 1;
        while (j < n && std::fabs(t[j] - t[i]) <= tol) ++j;
        // For order 4 and knots 0 0 0 0 1 1 1 2 2 2 2, n is 7; the run starts at i = 4 and stops
        // at j = 7, so mult = 3 = k - 1 and the value 1 is reported with index 4.
        const bs_long mult = j - i;
        // Order 1 is excluded because k - 1 would be 0 and every knot would qualify. Runs within
        // tol of either end belong to the end knots and are not joints.
        if (k >= 2 && mult >= k - 1 && t[i] > lo + tol && t[i] < hi - tol &&
            multiplicity(c2, t[i], tol) >= mult) {
            values[*count] = t[i];
            // The index refers to c1's knot vector and names the first knot of the run; the joint
            // pole there is number i - 1.
            indices[*count] = i;
            ++*count;
        }
        i = j;
    }
}

// Smooths a pole grid across multiple knots in two passes, first across columns, then across rows,
// the second working on poles the first has already moved. Rows listed in V_off carry u-curves and
// columns in U_off carry v-curves; poles in either are never moved, so the network curves stay as
// they are. Both offset lists must be in increasing order, because holds searches them by
// bisection.
void BSfxpolmkts(bs_long nu, bspline_curve *const *ucv, bs_long nv, bspline_curve *const *vcv,
                 const double *u_nodes, const double *v_nodes, const bs_long *u_counts,
                 const bs_long *u_idx, const bs_long *v_counts, const bs_long *v_idx,
                 const bs_long *U_off, const bs_long *V_off, double *poles, bs_long *rc) {
    (void)u_nodes;
    (void)v_nodes;
    // Only the first curve of each family is examined, and all grid sizes come from it, so the
    // other curves must agree with it in pole and knot counts.
    if (nu < 2 || nv < 2 || !ucv || !vcv || !valid_curve(ucv[0]) || !valid_curve(vcv[0]) ||
        !u_counts || !u_idx || !v_counts || !v_idx || !U_off || !V_off || !poles) {
        *rc = RC_INVALID;
        return;
    }
    const bs_long npu = ucv[0]->num_poles, npv = vcv[0]->num_poles;
    // The knot counts serve as strides: the index list of strip i starts at u_idx[i * su],
    // whatever number of entries u_counts[i] says is in use.
    const bs_long su = ucv[0]->num_knots, sv = vcv[0]->num_knots;
    // Poles lie row by row, npu to a row, three doubles each. With npu = 5, row 2, column 3 starts
    // at 3 * (2 * 5 + 3) = 39.
    auto pole = [&](bs_long row, bs_long col) { return poles + 3 * (row * npu + col); };
    // Both offset lists are checked before any pole is written, so a bad list leaves the grid
    // unchanged. The bounds also keep every row and column visited below inside the grid.
    for (bs_long i = 0; i + 1 < nu; ++i)
        if (V_off[i] < 0 || V_off[i + 1] > npv - 1 || V_off[i] > V_off[i + 1]) {
            *rc = RC_INVALID;
            return;
        }
    for (bs_long j = 0; j + 1 < nv; ++j)
        if (U_off[j] < 0 || U_off[j + 1] > npu - 1 || U_off[j] > U_off[j + 1]) {
            *rc = RC_INVALID;
            return;
        }
    // Joints across the pole columns (knots of the u-curves), in the rows
    // strictly between two u-curves.  A column that carries a v-curve keeps
    // its poles: the neighbours are aligned through them instead.
    for (bs_long i = 0; i + 1 < nu; ++i)
        for (bs_long l = 0; l < u_counts[i]; ++l) {
            const bs_long m = u_idx[i * su + l];
            // The joint uses columns m - 2, m - 1 and m, so an index outside 2 .. npu - 1 would
            // reach beyond the row.
            if (m < 2 || m > npu - 1) continue;
            // These tests depend on the column alone, so one lookup serves all rows of the strip.
            const bool curve = holds(U_off, nv, m - 1);
            const bool keep_a = holds(U_off, nv, m - 2), keep_c = holds(U_off, nv, m);
            // Adjacent offsets, such as 3 and 4, leave no row between them and the loop does
            // nothing.
            for (bs_long r = V_off[i] + 1; r < V_off[i + 1]; ++r)
                if (curve)
                    align_neighbours(pole(r, m - 2), pole(r, m - 1), pole(r, m), keep_a, keep_c);
                else
                    chord_place(pole(r, m - 2), pole(r, m - 1), pole(r, m));
        }
    // Joints across the pole rows (knots of the v-curves), in the columns
    // strictly between two v-curves; rows of u-curves are kept likewise.
    for (bs_long j = 0; j + 1 < nv; ++j)
        for (bs_long l = 0; l < v_counts[j]; ++l) {
            const bs_long m = v_idx[j * sv + l];
            // Same bound as in the first pass, now for rows m - 2 to m.
            if (m < 2 || m > npv - 1) continue;
            const bool curve = holds(V_off, nu, m - 1);
            const bool keep_a = holds(V_off, nu, m - 2), keep_c = holds(V_off, nu, m);
            // Both end columns carry v-curves and are left out, which keeps those curves' poles
            // fixed in this pass too.
            for (bs_long c = U_off[j] + 1; c < U_off[j + 1]; ++c)
                if (curve)
                    align_neighbours(pole(m - 2, c), pole(m - 1, c), pole(m, c), keep_a, keep_c);
                else
                    chord_place(pole(m - 2, c), pole(m - 1, c), pole(m, c));
        }
}

} // extern "C"

// ---- compatible networks -------------------------------------------------

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/bs_vec.hpp"

#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_interp.h"
#include "outside/varsell/vs_knots.h"
#include "outside/varsell/vs_pieces.h"

namespace {

// Sampling density of the distance searches: a curve with 4 knot spans gets 4 * 8 + 1 = 33 points.
constexpr int kSamplesPerSpan = 8;
// Upper limit on alternating projections, which may converge slowly where curves run nearly
// parallel.
constexpr int kMaxProjections = 200;
// Largest gap accepted at a network crossing, as a multiple of dist_tol.
constexpr double kConnectFactor = 10.0;

// Nearest points of two curves: the closest pair of samples, then
// alternating projections of each point onto the other curve.
void nearest_pair(const bspline_curve *a, const bspline_curve *b, double *ta, double *tb,
                  double *pa, double *pb, double *dist, bs_long *rc) {
    auto samples = [&](const bspline_curve *c, bs::Vec<double> &t, bs::Vec<double> &p) {
        // Counts knot intervals by index, so empty ones at multiple knots add samples too.
        const bs_long spans = c->num_poles - c->order + 1;
        const bs_long m = spans * kSamplesPerSpan + 1;
        const double lo = c->knots[c->order - 1], hi = c->knots[c->num_poles];
        t.resize((size_t)m);
        p.resize(3 * (size_t)m);
        // Spacing is even in the parameter, not in length, and both end points are included.
        for (bs_long i = 0; i < m; ++i) t[i] = lo + (hi - lo) * i / (m - 1);
        BScvarrev0(rc, c, t.data(), m, p.data());
    };
    bs::Vec<double> t1, p1, t2, p2;
    samples(a, t1, p1);
    if (*rc == RC_OK) samples(b, t2, p2);
    if (*rc != RC_OK) return;
    // A negative value marks that no pair has been seen yet.
    double best = -1.0;
    for (size_t i = 0; i < t1.size(); ++i)
        for (size_t j = 0; j < t2.size(); ++j) {
            // Squared distances are enough for comparing; the root is taken once, after the loops.
            double d = 0.0;
            for (int c = 0; c < 3; ++c)
                d += (p1[3 * i + c] - p2[3 * j + c]) * (p1[3 * i + c] - p2[3 * j + c]);
            if (best < 0.0 || d < best) {
                best = d;
                *ta = t1[i];
                *tb = t2[j];
                std::memcpy(pa, &p1[3 * i], 3 * sizeof(double));
                std::memcpy(pb, &p2[3 * j], 3 * sizeof(double));
            }
        }
    *dist = std::sqrt(best);
    // Iteration stops once a round gains no more than a thousandth of dist_tol, so the remaining
    // error is small against the tolerance that callers test.
    const double tol = BSparameters[BSTOLPAR_dist_tol] * 1e-3;
    for (int it = 0; it < kMaxProjections; ++it) {
        double d1 = 0.0, d2 = 0.0;
        // One round projects pa onto b, then the new pb back onto a. Each projection replaces a
        // parameter together with its point, so the two stay matched.
        if (!BSmdstptcv(b, pa, tb, pb, &d1, rc)) return;
        if (!BSmdstptcv(a, pb, ta, pa, &d2, rc)) return;
        const double change = *dist - d2;
        *dist = d2;
        if (change <= tol) break;
    }
}

bool degenerate(const bspline_curve *c, bs_long *rc) {
    bs_short d = 0;
    BStstcvdegn(c, &d, rc);
    return d != 0;
}

// Homogeneous rows (component-major, 3 or 4 rows of n values).
void to_rows(const bspline_curve *c, bool rat, double *rows) {
    const bs_long n = c->num_poles;
    for (bs_long i = 0; i < n; ++i) {
        // A non-rational curve counts as having weight 1, so it can join a rational family.
        const double w = c->rational ? c->weights[i] : 1.0;
        for (int k = 0; k < 3; ++k)
            rows[k * n + i] = c->rational ? c->poles[3 * i + k] : c->poles[3 * i + k];
        if (rat) rows[3 * n + i] = w;
    }
}

// Rebuilds family f (n owned curves of a common range) with a common order,
// the union of their knots and a common rational flag.
void make_compatible(bs_long n, bspline_curve **f, bs_long *rc) {
    // Works in three steps that depend on each other: degrees are raised to the highest one, the
    // knot union is built, and each curve is refined onto it. The curves must be owned by the
    // array, as their records are freed and replaced. A failure part-way leaves some entries
    // rebuilt and others not, but each entry still points to a live curve.
    bs_short order = 0;
    bool rat = false;
    for (bs_long i = 0; i < n; ++i) {
        order = std::max(order, f[i]->order);
        rat = rat || f[i]->rational;
    }
    const bs_short degree = (bs_short)(order - 1);
    // This has to come before the union, because the knot indices below use the one common order
    // for every curve.
    for (bs_long i = 0; i < n && *rc == RC_OK; ++i) BSupthe_deg(rc, f[i], &degree);
    if (*rc != RC_OK) return;
    // union of the interior knots, each value with its highest multiplicity
    const double tol = BSparameters[BSTOLPAR_knot_tol];
    bs::Vec<double> vals;
    bs::Vec<bs_long> mult;
    for (bs_long i = 0; i < n; ++i) {
        const bspline_curve *c = f[i];
        const double lo = c->knots[order - 1], hi = c->knots[c->num_poles];
        for (bs_long k = order; k < c->num_poles;) {
            bs_long e = k + 1;
            while (e < c->num_poles && std::fabs(c->knots[e] - c->knots[k]) <= tol) ++e;
            const double v = c->knots[k];
            // Knots at the range ends are skipped here, since the union gets its own end knots
            // further down.
            if (v > lo + tol && v < hi - tol) {
                // Finds the insertion place that keeps vals ascending. If one curve has 0.5 once
                // and another has 0.5 twice and 0.7 once, vals becomes 0.5, 0.7 and mult becomes
                // 2, 1.
                size_t at = 0;
                while (at < vals.size() && vals[at] < v - tol) ++at;
                if (at < vals.size() && std::fabs(vals[at] - v) <= tol)
                    mult[at] = std::max(mult[at], e - k);
                else {
                    vals.insert(vals.begin() + (long)at, v);
                    mult.insert(mult.begin() + (long)at, e - k);
                }
            }
            k = e;
        }
    }
    // The range is read from the first curve, which is why all curves must share it.
    const double lo = f[0]->knots[order - 1], hi = f[0]->knots[f[0]->num_poles];
    bs::Vec<double> knots;
    // The union starts and ends with order equal knots, so the refined curves are clamped at both
    // ends.
    for (int k = 0; k < order; ++k) knots.push_back(lo);
    for (size_t v = 0; v < vals.size(); ++v)
        for (bs_long m = 0; m < mult[v]; ++m) knots.push_back(vals[v]);
    for (int k = 0; k < order; ++k) knots.push_back(hi);
    // Pole count is knot count less order: order 4 with three interior knots gives 4 + 3 + 4 = 11
    // knots and 7 poles.
    const bs_long n2 = (bs_long)knots.size() - order;
    const bs_long rows = rat ? 4 : 3;
    for (bs_long i = 0; i < n && *rc == RC_OK; ++i) {
        bspline_curve *c = f[i];
        // snap the knots that the union merged, so the refinement sees them
        bs::Vec<double> own(c->knots, c->knots + c->num_knots);
        // Works on a copy, so the curve's own knots are untouched if refinement fails. Values
        // within tol of a union knot become exactly equal to it; otherwise refinement could treat
        // them as separate knots.
        for (auto &t : own) {
            if (std::fabs(t - lo) <= tol) t = lo;
            if (std::fabs(t - hi) <= tol) t = hi;
            for (double v : vals)
                if (std::fabs(t - v) <= tol) t = v;
        }
        // Both buffers are component-major: all x values, then y, z and, for a rational family,
        // the weights.
        bs::Vec<double> in((size_t)rows * c->num_poles), out((size_t)rows * n2);
        to_rows(c, rat, in.data());
        BSrefine_rows(order, c->num_poles, own.data(), rows, in.data(), n2, knots.data(),
                      out.data(), rc);
        if (*rc != RC_OK) return;
        bspline_curve *nc = nullptr;
        BSalloccv(order, n2, rat ? 1 : 0, 0, &nc, rc);
        if (*rc != RC_OK) return;
        for (bs_long k = 0; k < n2; ++k) {
            const double w = rat ? out[3 * n2 + k] : 1.0;
            for (int d = 0; d < 3; ++d)
                nc->poles[3 * k + d] = c->rational || !rat ? out[d * n2 + k] : out[d * n2 + k] * w;
            if (rat) nc->weights[k] = w;
        }
        std::memcpy(nc->knots, knots.data(), sizeof(double) * knots.size());
        nc->non_uniform = 1;
        nc->planar = c->planar;
        // The status of the free goes to a separate word, so it cannot disturb *rc and stop the
        // loop.
        bs_long local = RC_OK;
        // The old record is released only after the new one is complete, and the array entry is
        // switched right after. Other pointers to the old curve become invalid here.
        BSfreecv(&local, c);
        f[i] = nc;
    }
}

// The curve c re-made between its crossings s[0] < ... < s[m-1], piece k
// mapped onto [par[k], par[k+1]], into a new owned curve *res.
void remap_curve(const bspline_curve *c, bs_long m, const double *s, const double *par,
                 bspline_curve **res, bs_long *rc) {
    const bs_long np = c->num_poles;
    bspline_curve *piece = nullptr, *acc = nullptr, *tmp = nullptr;
    // Room for m pieces of np + order poles each, although only m - 1 pieces are joined.
    const bs_long room = m * (np + c->order);
    BSalloccv(c->order, np + c->order, c->rational, 0, &piece, rc);
    if (*rc == RC_OK) BSalloccv(c->order, room, c->rational, 0, &acc, rc);
    if (*rc == RC_OK) BSalloccv(c->order, room, c->rational, 0, &tmp, rc);
    const bs_short option = 0;
    for (bs_long k = 0; k + 1 < m && *rc == RC_OK; ++k) {
        if (!BSactivsplt(rc, c, &s[k], &s[k + 1], piece, &option)) break;
        // Each piece is moved to its target interval before joining, so the end of one piece meets
        // the start of the next in parameter as well as in space.
        BSofrparcv(piece, par[k], par[k + 1], rc);
        if (*rc != RC_OK) break;
        if (k == 0) {
            BScv_copy(rc, piece, acc);
        } else {
            // The join is written to a third record and copied back, so acc is never input and
            // output of the same call.
            BS2cvsto1(rc, acc, piece, tmp);
            if (*rc == RC_OK) BScv_copy(rc, tmp, acc);
        }
    }
    bs_long local = RC_OK;
    BSfreecv(&local, piece);
    BSfreecv(&local, tmp);
    // The result is handed over only on success; otherwise acc is released here and *res is not
    // written.
    if (*rc != RC_OK) {
        BSfreecv(&local, acc);
        return;
    }
    // shrink the record's counts to the joined curve (arrays keep their room)
    *res = acc;
}

// Relative crossing positions of one family: rel[i * m + j] for n curves
// with m crossings each; returns the common parameters (mean over curves).
void common_params(bs_long n, bs_long m, const bs::Vec<double> &s, const bs::Vec<bool> &degen,
                   double *par) {
    // Averages relative positions, so curves with different parameter ranges count equally.
    // Crossings at 0, 2, 4 on one curve and 1, 2, 5 on another give 0.5 and 0.25 in the middle,
    // hence 0.375.
    for (bs_long j = 0; j < m; ++j) {
        double sum = 0.0;
        bs_long cnt = 0;
        for (bs_long i = 0; i < n; ++i) {
            // The crossings of a collapsed curve were merely spread evenly and say nothing about
            // the shape, so they are left out of the mean.
            if (degen[i]) continue;
            // The caller has already checked that crossings increase by more than the knot
            // tolerance, so b - a is positive.
            const double a = s[i * m], b = s[i * m + m - 1];
            sum += (s[i * m + j] - a) / (b - a);
            ++cnt;
        }
        // If every curve of the family is collapsed, the parameters are spaced evenly; m is at
        // least 2 here.
        par[j] = cnt ? sum / cnt : (double)j / (m - 1);
    }
    // The ends are set exactly, so all remapped curves share the range 0 to 1 that make_compatible
    // relies on.
    par[0] = 0.0;
    par[m - 1] = 1.0;
}

} // namespace

// Turns two crossing curve families into compatible ones: it finds every crossing, averages the
// crossing parameters, remaps each curve so that crossings share parameters, then unifies order
// and knots per family. U_par receives nv values, V_par nu values, and xpts nu * nv points,
// u-curve by u-curve. The inputs are not modified; ucv and vcv receive new curves. *rc must be
// RC_OK on entry, since it is tested but never reset.
extern "C" void BSnetcvsmkt(bs_long nu, bspline_curve *const *u_curves, bs_long nv,
                            bspline_curve *const *v_curves, double *U_par, double *V_par,
                            bspline_curve **ucv, bspline_curve **vcv, double *xpts, bs_long *rc) {
    if (nu < 2 || nv < 2 || !u_curves || !v_curves || !U_par || !V_par || !ucv || !vcv || !xpts) {
        *rc = RC_INVALID;
        return;
    }
    for (bs_long i = 0; i < nu; ++i)
        if (!valid_curve(u_curves[i]) || !u_curves[i]->poles) *rc = RC_INVALID;
    for (bs_long j = 0; j < nv; ++j)
        if (!valid_curve(v_curves[j]) || !v_curves[j]->poles) *rc = RC_INVALID;
    if (*rc != RC_OK) return;
    // Scratch vectors may throw; the handler turns this into a status so that no exception leaves
    // the C interface.
    try {
        bs::Vec<bool> ud((size_t)nu), vd((size_t)nv);
        for (bs_long i = 0; i < nu && *rc == RC_OK; ++i) ud[i] = degenerate(u_curves[i], rc);
        for (bs_long j = 0; j < nv && *rc == RC_OK; ++j) vd[j] = degenerate(v_curves[j], rc);
        if (*rc != RC_OK) return;
        // s_u[i * nv + j]: parameter on U[i] of its crossing with V[j];
        // s_v[j * nu + i]: parameter on V[j] of the same crossing.
        bs::Vec<double> su((size_t)nu * nv), sv((size_t)nu * nv);
        const double limit = kConnectFactor * BSparameters[BSTOLPAR_dist_tol];
        for (bs_long i = 0; i < nu; ++i)
            for (bs_long j = 0; j < nv; ++j) {
                double ta = 0, tb = 0, pa[3], pb[3], d = 0;
                nearest_pair(u_curves[i], v_curves[j], &ta, &tb, pa, pb, &d, rc);
                if (*rc != RC_OK) return;
                // A single pair of curves that fails to meet rejects the whole network.
                if (d > limit) {
                    *rc = RC_NOT_CONNECTED;
                    return;
                }
                su[i * nv + j] = ta;
                sv[j * nu + i] = tb;
                // The two nearest points may differ by up to the limit, so the midpoint shares the
                // gap equally between the curves.
                for (int c = 0; c < 3; ++c) xpts[3 * (i * nv + j) + c] = 0.5 * (pa[c] + pb[c]);
            }
        // a collapsed curve meets the others everywhere: spread its crossings
        auto spread = [](const bspline_curve *c, bs_long m, double *s) {
            const double lo = c->knots[c->order - 1], hi = c->knots[c->num_poles];
            for (bs_long k = 0; k < m; ++k) s[k] = lo + (hi - lo) * k / (m - 1);
        };
        // Must follow the crossing search and precede the order check: projections onto a
        // collapsed curve give no usable order of parameters. The points in xpts keep their
        // measured positions.
        for (bs_long i = 0; i < nu; ++i)
            if (ud[i]) spread(u_curves[i], nv, &su[i * nv]);
        for (bs_long j = 0; j < nv; ++j)
            if (vd[j]) spread(v_curves[j], nu, &sv[j * nu]);
        const double ktol = BSparameters[BSTOLPAR_knot_tol];
        // Crossings must advance along each curve in the order the other family is listed. Curves
        // listed out of order, or running against their family, fail here, as do crossings closer
        // than the knot tolerance.
        for (bs_long i = 0; i < nu; ++i)
            for (bs_long j = 0; j + 1 < nv; ++j)
                if (!(su[i * nv + j + 1] > su[i * nv + j] + ktol)) *rc = RC_INVALID;
        for (bs_long j = 0; j < nv; ++j)
            for (bs_long i = 0; i + 1 < nu; ++i)
                if (!(sv[j * nu + i + 1] > sv[j * nu + i] + ktol)) *rc = RC_INVALID;
        if (*rc != RC_OK) return;
        common_params(nu, nv, su, ud, U_par);
        common_params(nv, nu, sv, vd, V_par);
        // Every u-curve meets v-curve j at U_par[j] after this, and every v-curve meets u-curve i
        // at V_par[i].
        for (bs_long i = 0; i < nu && *rc == RC_OK; ++i)
            remap_curve(u_curves[i], nv, &su[i * nv], U_par, &ucv[i], rc);
        for (bs_long j = 0; j < nv && *rc == RC_OK; ++j)
            remap_curve(v_curves[j], nu, &sv[j * nu], V_par, &vcv[j], rc);
        // Each family is unified on its own, so the u- and v-curves may end up with different
        // orders and knots.
        if (*rc == RC_OK) make_compatible(nu, ucv, rc);
        if (*rc == RC_OK) make_compatible(nv, vcv, rc);
    } catch (...) {
        *rc = RC_NO_SCRATCH;
    }
}

// Makes the curves compatible in place. The array must own them, since entries are replaced by new
// records and the old ones freed. All curves must already have exactly equal parameter ranges,
// because the comparison uses no tolerance.
extern "C" void BSmkcvscp(bs_long n, bspline_curve **curves, bs_long *rc) {
    if (n < 1 || !curves) {
        *rc = RC_INVALID;
        return;
    }
    // All curves are checked before any is changed. The first pass validates curves[0], so later
    // passes can read its knots.
    for (bs_long i = 0; i < n; ++i)
        if (!valid_curve(curves[i]) || !curves[i]->poles ||
            (curves[i]->rational && !curves[i]->weights) ||
            curves[i]->knots[curves[i]->order - 1] != curves[0]->knots[curves[0]->order - 1] ||
            curves[i]->knots[curves[i]->num_poles] != curves[0]->knots[curves[0]->num_poles]) {
            *rc = RC_INVALID;
            return;
        }
    try {
        make_compatible(n, curves, rc);
    } catch (...) {
        *rc = RC_NO_SCRATCH;
    }
}

namespace {

// Alternating projections from (ta, tb) to a local minimum pair.
void refine_pair(const bspline_curve *a, const bspline_curve *b, double *ta, double *tb, double *pa,
                 double *pb, double *dist, bs_long *rc) {
    // Unlike nearest_pair, this starts from a given parameter and needs the matching point on a
    // first.
    if (!BScveval(a, *ta, 0, pa, rc)) return;
    *dist = -1.0;
    const double tol = BSparameters[BSTOLPAR_dist_tol] * 1e-3;
    for (int it = 0; it < kMaxProjections; ++it) {
        double d1 = 0.0, d2 = 0.0;
        if (!BSmdstptcv(b, pa, tb, pb, &d1, rc)) return;
        if (!BSmdstptcv(a, pb, ta, pa, &d2, rc)) return;
        // The initial distance of -1 keeps the first round from ending the loop, so convergence is
        // judged on two measured distances.
        const bool done = *dist >= 0.0 && *dist - d2 <= tol;
        *dist = d2;
        if (done) break;
    }
}

} // namespace

// Finds the smallest distance between two curves and the point pairs that attain it within
// dist_tol. It samples both curves, refines each local minimum of the sampled distances, and keeps
// the best results. On success the caller owns the four arrays, allocated with BSdbgalloc; after a
// failure past the argument check they are null and the count is 0.
extern "C" void BSmdistcvcv(const bspline_curve *c1, const bspline_curve *c2, bs_long *count,
                            double **par1, double **par2, double **pts1, double **pts2,
                            double *dist, bs_long *rc) {
    if (!valid_curve(c1) || !valid_curve(c2) || !c1->poles || !c2->poles || !count || !par1 ||
        !par2 || !pts1 || !pts2 || !dist) {
        *rc = RC_INVALID;
        return;
    }
    *count = 0;
    *par1 = *par2 = *pts1 = *pts2 = nullptr;
    try {
        auto samples = [&](const bspline_curve *c, bs::Vec<double> &t, bs::Vec<double> &p) {
            const bs_long m = (c->num_poles - c->order + 1) * kSamplesPerSpan + 1;
            const double lo = c->knots[c->order - 1], hi = c->knots[c->num_poles];
            t.resize((size_t)m);
            p.resize(3 * (size_t)m);
            for (bs_long i = 0; i < m; ++i) t[i] = lo + (hi - lo) * i / (m - 1);
            BScvarrev0(rc, c, t.data(), m, p.data());
        };
        bs::Vec<double> t1, p1, t2, p2;
        samples(c1, t1, p1);
        if (*rc == RC_OK) samples(c2, t2, p2);
        if (*rc != RC_OK) return;
        const size_t m1 = t1.size(), m2 = t2.size();
        // The full table is held in memory, so its size grows with the product of the sample
        // counts: two curves of 10 spans need 81 * 81 = 6561 entries.
        bs::Vec<double> d(m1 * m2);
        for (size_t i = 0; i < m1; ++i)
            for (size_t j = 0; j < m2; ++j) {
                double s = 0.0;
                for (int c = 0; c < 3; ++c)
                    s += (p1[3 * i + c] - p2[3 * j + c]) * (p1[3 * i + c] - p2[3 * j + c]);
                d[i * m2 + j] = s;
            }
        // local minima of the sampled distance (8-neighbourhood)
        struct Sol {
            // This d is a true distance once refined, while the table d above holds squares; the
            // two must not be compared.
            double ta, tb, pa[3], pb[3], d;
        };
        bs::Vec<Sol> sols;
        for (size_t i = 0; i < m1; ++i)
            for (size_t j = 0; j < m2; ++j) {
                bool local = true;
                for (int di = -1; di <= 1 && local; ++di)
                    for (int dj = -1; dj <= 1 && local; ++dj) {
                        // Signed indices let a neighbour before the first sample become -1 and
                        // fail the range test, instead of wrapping round.
                        const long ii = (long)i + di, jj = (long)j + dj;
                        if ((di || dj) && ii >= 0 && jj >= 0 && ii < (long)m1 && jj < (long)m2 &&
                            d[ii * m2 + jj] < d[i * m2 + j])
                            local = false;
                    }
                // Only a strictly smaller neighbour disqualifies a pair, so equal values on a
                // plateau all pass and are thinned out later.
                if (!local) continue;
                Sol s{t1[i], t2[j], {0, 0, 0}, {0, 0, 0}, 0.0};
                refine_pair(c1, c2, &s.ta, &s.tb, s.pa, s.pb, &s.d, rc);
                if (*rc != RC_OK) return;
                sols.push_back(s);
            }
        double best = -1.0;
        for (const auto &s : sols)
            if (best < 0.0 || s.d < best) best = s.d;
        const double dtol = BSparameters[BSTOLPAR_dist_tol], ktol = BSparameters[BSTOLPAR_knot_tol];
        bs::Vec<Sol> keep;
        for (const auto &s : sols) {
            // Minima that are only local are dropped here; several places at nearly the same
            // smallest distance all stay.
            if (s.d > best + dtol) continue;
            bool dup = false;
            // Neighbouring starting pairs can converge to the same solution. A pair is dropped
            // when either parameter lies within 1000 knot tolerances of one already kept, so the
            // first one found wins.
            for (const auto &k : keep)
                if (std::fabs(k.ta - s.ta) <= ktol * 1e3 || std::fabs(k.tb - s.tb) <= ktol * 1e3)
                    dup = true;
            if (!dup) keep.push_back(s);
        }
        const size_t n = keep.size();
        *par1 = static_cast<double *>(BSdbgalloc(sizeof(double) * n));
        *par2 = static_cast<double *>(BSdbgalloc(sizeof(double) * n));
        *pts1 = static_cast<double *>(BSdbgalloc(sizeof(double) * 3 * n));
        *pts2 = static_cast<double *>(BSdbgalloc(sizeof(double) * 3 * n));
        // The caller gets all four arrays or none.
        if (!*par1 || !*par2 || !*pts1 || !*pts2) {
            BSdbgfree(*par1), BSdbgfree(*par2), BSdbgfree(*pts1), BSdbgfree(*pts2);
            *par1 = *par2 = *pts1 = *pts2 = nullptr;
            *rc = RC_NO_MEMORY;
            return;
        }
        for (size_t i = 0; i < n; ++i) {
            (*par1)[i] = keep[i].ta;
            (*par2)[i] = keep[i].tb;
            std::memcpy(*pts1 + 3 * i, keep[i].pa, 3 * sizeof(double));
            std::memcpy(*pts2 + 3 * i, keep[i].pb, 3 * sizeof(double));
        }
        *count = (bs_long)n;
        *dist = best;
    } catch (...) {
        *rc = RC_NO_SCRATCH;
    }
}
