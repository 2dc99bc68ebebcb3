// Whole-surface services.  Order raising and knot removal work on the
// surface as a curve in one direction whose "coordinates" are all pole
// rows of the other direction; knot removal inverts one knot insertion
// (Boehm's relation Q_i = a_i P_i + (1 - a_i) P_i-1) from both ends and
// accepts it when the equation left over holds.
#include "common/bs_records.hpp"
#include "outside/varsell/vs_sfjoin.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_blossom.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_knots.h"

namespace {

using vs::Vec;

// Absolute bound, not scaled by model size, applied to each coordinate row separately; on a
// rational surface the weight rows are held to it as well.
constexpr double kRemovalResidual = 1e-10;

// Checks that the first k knots are equal and the last k knots, t[n] to t[n + k - 1], are equal.
// The comparison is exact, with no tolerance, so end knots differing by rounding count as
// unclamped. Order 1 passes because the loop has nothing to compare.
bool clamped(bs_long k, bs_long n, const double *t) {
    for (bs_long i = 1; i < k; ++i)
        if (t[i] != t[0] || t[n + i] != t[n]) return false;
    return true;
}

// Pole grid as rows along one direction: dir 0 gives dims * nv rows of nu
// values (row c * nv + j), dir 1 dims * nu rows of nv values.
void to_rows(int dir, bs_long nu, bs_long nv, int dims, const double *poles, const double *w,
             double *rows) {
    for (bs_long j = 0; j < nv; ++j)
        for (bs_long i = 0; i < nu; ++i) {
            // Poles are stored with u running fastest, and the weight array uses the same index q.
            const size_t q = (size_t)j * nu + i;
            for (int c = 0; c < dims; ++c) {
                const double v = c < 3 ? poles[3 * q + c] : w[q];
                // With nu = 3 and nv = 2, the second coordinate (c = 1) of pole (1, 0) lands at (2
                // + 0) * 3 + 1 = 7 for dir 0 and at (3 + 1) * 2 + 0 = 8 for dir 1.
                const size_t at =
                    dir == 0 ? ((size_t)c * nv + j) * nu + i : ((size_t)c * nu + i) * nv + j;
                rows[at] = v;
            }
        }
}

// Inverse of to_rows; the two index formulas must stay identical. Callers pass the pole counts as
// they stand after the rows were changed, since those counts set the row length.
void from_rows(int dir, bs_long nu, bs_long nv, int dims, const double *rows, double *poles,
               double *w) {
    for (bs_long j = 0; j < nv; ++j)
        for (bs_long i = 0; i < nu; ++i) {
            const size_t q = (size_t)j * nu + i;
            for (int c = 0; c < dims; ++c) {
                const size_t at =
                    dir == 0 ? ((size_t)c * nv + j) * nu + i : ((size_t)c * nu + i) * nv + j;
                if (c < 3)
                    poles[3 * q + c] = rows[at];
                else
                    w[q] = rows[at];
            }
        }
}

// Removes one occurrence of the interior knot value U[r] from the spline of
// order k with n poles in R rows Q (row-major, n values each) when that
// leaves the spline unchanged within kRemovalResidual; U and Q are updated
// in place (n becomes n - 1).
bool remove_one(bs_long k, bs_long &n, Vec<double> &U, bs_long R, Vec<double> &Q, bs_long r,
                Vec<double> &P) {
    const double u = U[r];
    bs_long first = r, last = r;
    while (first > 0 && U[first - 1] == u) --first;
    while (last + 1 < n + k && U[last + 1] == u) ++last;
    // p is the degree. A knot of multiplicity k gives s = p and m = 0, which means the spline may
    // jump there; a higher multiplicity makes m negative and is refused.
    const bs_long p = k - 1, s = last - first; // s: multiplicity after removal
    const bs_long m = p - s;                   // equations of the insertion
    if (m < 0) return false;
    // l is the index in the shortened vector V of the last knot not above u, the span into which
    // the insertion being undone would put u.
    const bs_long l = last - 1;
    // Works on a copy, with the new poles going to P, so a refusal at any row leaves U, Q and n as
    // they were.
    Vec<double> V(U);
    V.erase(V.begin() + last);
    const bs_long n2 = n - 1;
    P.assign((size_t)R * n2, 0.0);
    // For the indices used below V[i] < u < V[i + p], because u is strictly interior. The ratio
    // therefore lies strictly between 0 and 1, and neither division by a(i) nor by 1 - a(i) meets
    // zero.
    auto a = [&](bs_long i) { return (u - V[i]) / (V[i + p] - V[i]); };
    for (bs_long row = 0; row < R; ++row) {
        const double *q = Q.data() + (size_t)row * n;
        double *o = P.data() + (size_t)row * n2;
        // Poles outside the reach of the knot carry over unchanged, those to its right moving down
        // one place. Only o[lo] to o[hi] remain unknown.
        for (bs_long i = 0; i <= l - p; ++i) o[i] = q[i];
        for (bs_long i = std::max<bs_long>(l - s, 0); i < n2; ++i) o[i] = q[i + 1];
        // No equation mixes poles here. The two poles facing each other across the break must
        // already agree, and their mean replaces both.
        if (m == 0) {
            if (std::fabs(q[l - p] - q[l - p + 1]) > kRemovalResidual) return false;
            o[l - p] = 0.5 * (q[l - p] + q[l - p + 1]);
            continue;
        }
        // There are m equations for m - 1 unknowns. The first h are solved from the left and the
        // rest from the right, which leaves equation e as the test. Solving from both ends keeps
        // each recurrence short, so rounding errors grow less.
        const bs_long lo = l - p + 1, hi = l - s - 1, h = (m - 1) / 2;
        for (bs_long i = lo; i < lo + h; ++i) o[i] = (q[i] - (1.0 - a(i)) * o[i - 1]) / a(i);
        for (bs_long i = hi + 1; i > lo + h; --i) o[i - 1] = (q[i] - a(i) * o[i]) / (1.0 - a(i));
        const bs_long e = lo + h;
        // Example with k = 3, knots 0 0 0 1 2 2 2 and poles 0 1 3 4: o[0] = 0 and o[2] = 4 are
        // copied, every a(i) is 0.5, and the right side gives o[1] = (3 - 2) / 0.5 = 2. The test
        // 0.5 * 2 + 0.5 * 0 = 1 matches q[1], so the poles become 0 2 4.
        if (std::fabs(q[e] - (a(e) * o[e] + (1.0 - a(e)) * o[e - 1])) > kRemovalResidual)
            return false;
    }
    // Reached only when every row passed, so all coordinates lose the knot together and keep
    // sharing one knot vector.
    U.swap(V);
    Q.swap(P);
    n = n2;
    return true;
}

// Removes every removable interior knot occurrence along one direction.
void remove_direction(bs_long k, bs_long &n, Vec<double> &U, bs_long R, Vec<double> &Q,
                      bs_long *count, double *removed) {
    Vec<double> P;
    bs_long r = k;
    while (r < n) {
        // Strict comparisons keep the end knots out, which preserves the parameter range and the
        // clamping. remove_one relies on this for its neighbouring indices.
        if (U[r] > U[k - 1] && U[r] < U[n]) {
            const double value = U[r];
            // After a removal r stays put, because the next knot has slid into its place. A value
            // removed twice is listed twice in removed and counted twice.
            if (remove_one(k, n, U, R, Q, r, P)) {
                if (removed) removed[*count] = value;
                ++*count;
                continue;
            }
        }
        ++r;
    }
}

// Grows an owned array to n doubles (contents kept); false when refused.
bool grow(double **a, size_t n) {
    // The caller's pointer is replaced only on success, so after a refusal it still holds the old
    // array.
    void *p = BSdbgralloc(*a, n * sizeof(double));
    if (!p) return false;
    *a = static_cast<double *>(p);
    return true;
}

} // namespace

extern "C" {

// Sets each physical closure flag by sampling the two opposite edges and comparing points within
// dist_tol. *rc must be RC_OK on entry: nothing here resets it, and it is tested after each pair
// of evaluations. A failed evaluation returns with both flags unchanged.
void BSsftstclsd(bspline_surface *surface, bs_long *rc) {
    if (!bs::surface_record_ok(surface, vs::kMaxOrder, bs::KnotCheck::none)) {
        *rc = RC_INVALID;
        return;
    }
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    bspline_surface *sf = surface;
    const double u0 = sf->u_knots[sf->u_order - 1], u1 = sf->u_knots[sf->u_num_poles];
    const double v0 = sf->v_knots[sf->v_order - 1], v1 = sf->v_knots[sf->v_num_poles];
    bs_short closed[2] = {1, 1};
    for (int dir = 0; dir < 2; ++dir) {
        // The sample count follows the poles along the edge: 4 poles give 9 points, spaced one
        // eighth of the range apart, both ends included.
        const bs_long m = 2 * (dir == 0 ? sf->v_num_poles : sf->u_num_poles) + 1;
        for (bs_long q = 0; q < m && closed[dir]; ++q) {
            double a[3], b[3];
            if (dir == 0) {
                const double v = v0 + (v1 - v0) * (double)q / (double)(m - 1);
                BSsfeval(sf, u0, v, 0, a, rc);
                BSsfeval(sf, u1, v, 0, b, rc);
            } else {
                const double u = u0 + (u1 - u0) * (double)q / (double)(m - 1);
                BSsfeval(sf, u, v0, 0, a, rc);
                BSsfeval(sf, u, v1, 0, b, rc);
            }
            if (*rc != RC_OK) return;
            const double d =
                std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                          (a[2] - b[2]) * (a[2] - b[2]));
            // Written as a negated test so that a NaN distance counts as open.
            if (!(d <= tol)) closed[dir] = 0;
        }
    }
    sf->u_phy_closed = closed[0];
    sf->v_phy_closed = closed[1];
}

// Raises the orders in place, one direction after the other and one order at a time. A requested
// order at or below the present one leaves that direction alone. Both knot vectors must be
// clamped, and *rc must be RC_OK on entry because it is tested after each raise.
void BSsfincord(bs_short u_order, bs_short v_order, bspline_surface *surface, bs_long *rc) {
    bspline_surface *sf = surface;
    if (!bs::surface_record_ok(sf, vs::kMaxOrder, bs::KnotCheck::none) || u_order < 1 ||
        v_order < 1 || u_order > vs::kMaxOrder || v_order > vs::kMaxOrder ||
        !clamped(sf->u_order, sf->u_num_poles, sf->u_knots) ||
        !clamped(sf->v_order, sf->v_num_poles, sf->v_knots)) {
        *rc = RC_INVALID;
        return;
    }
    try {
        const int dims = sf->rational ? 4 : 3;
        bs_long nu = sf->u_num_poles, nv = sf->v_num_poles, ku = sf->u_order, kv = sf->v_order;
        Vec<double> U(sf->u_knots, sf->u_knots + nu + ku), V(sf->v_knots, sf->v_knots + nv + kv);
        Vec<double> rows((size_t)dims * nu * nv), grid(3 * (size_t)nu * nv), w((size_t)nu * nv);
        std::copy(sf->poles, sf->poles + 3 * (size_t)nu * nv, grid.begin());
        if (sf->rational) std::copy(sf->weights, sf->weights + (size_t)nu * nv, w.begin());
        for (int dir = 0; dir < 2; ++dir) {
            // k and n are references, so raising u updates ku and nu, and the v pass then works on
            // the already enlarged grid.
            bs_long &k = dir == 0 ? ku : kv, &n = dir == 0 ? nu : nv;
            Vec<double> &T = dir == 0 ? U : V;
            const bs_long target = dir == 0 ? u_order : v_order;
            if (k >= target) continue;
            const bs_long other = dir == 0 ? nv : nu, R = dims * other;
            rows.assign((size_t)R * n, 0.0);
            to_rows(dir, nu, nv, dims, grid.data(), w.data(), rows.data());
            while (k < target) {
                // d counts distinct knot values. Raising the order by one adds one occurrence of
                // each, giving n + k + d knots and n + d - 1 poles. A single cubic span with 4
                // poles and 8 knots has d = 2 and needs 10 knots and 5 poles.
                bs_long d = 1;
                for (bs_long i = 1; i < n + k; ++i)
                    if (T[i] != T[i - 1]) ++d;
                Vec<double> T2((size_t)(n + k + d)), rows2((size_t)R * (n + d - 1));
                bs_long n2 = 0;
                BSraise_rows((bs_short)k, n, T.data(), R, rows.data(), &n2, T2.data(), rows2.data(),
                             rc);
                if (*rc != RC_OK) return;
                ++k;
                n = n2;
                T.assign(T2.begin(), T2.begin() + n + k);
                rows.swap(rows2);
            }
            grid.assign(3 * (size_t)nu * nv, 0.0);
            w.assign((size_t)nu * nv, 0.0);
            from_rows(dir, nu, nv, dims, rows.data(), grid.data(), w.data());
        }
        const size_t count = (size_t)nu * nv;
        // The arrays must be ones BSdbgralloc can resize. The record's counts and contents are
        // still the old ones at this point, so a refusal part way through leaves it describing the
        // unraised surface.
        if (!grow(&sf->poles, 3 * count) || !grow(&sf->u_knots, (size_t)(nu + ku)) ||
            !grow(&sf->v_knots, (size_t)(nv + kv)) ||
            (sf->rational && !grow(&sf->weights, count))) {
            *rc = RC_NO_MEMORY;
            return;
        }
        std::copy(grid.begin(), grid.end(), sf->poles);
        if (sf->rational) std::copy(w.begin(), w.end(), sf->weights);
        std::copy(U.begin(), U.end(), sf->u_knots);
        std::copy(V.begin(), V.end(), sf->v_knots);
        sf->u_order = (bs_short)ku;
        sf->v_order = (bs_short)kv;
        sf->u_num_poles = nu;
        sf->v_num_poles = nv;
        sf->u_num_knots = nu + ku;
        sf->v_num_knots = nv + kv;
        // A clamped direction with as many poles as its order has no interior knots; any more
        // poles set the flag.
        sf->u_non_uniform = nu != ku;
        sf->v_non_uniform = nv != kv;
    } catch (...) {
        *rc = RC_NO_SCRATCH;
    }
}

// Joins a num_u by num_v grid of patches, stored with the u index running fastest, into one newly
// allocated surface that the caller receives through joined. All patches need equal orders and
// clamped knots; one rational patch makes the result rational. Once the arguments pass the first
// check, *joined is null on every failure.
void BScombarrsf(bs_long num_u, bs_long num_v, bspline_surface *const *surfaces,
                 bspline_surface **joined, bs_long *rc) {
    if (!joined || !surfaces || num_u < 1 || num_v < 1) {
        *rc = RC_INVALID;
        return;
    }
    *joined = nullptr;
    const bspline_surface *s0 = surfaces[0];
    if (!bs::surface_record_ok(s0, vs::kMaxOrder, bs::KnotCheck::none)) {
        *rc = RC_INVALID;
        return;
    }
    const bs_long ku = s0->u_order, kv = s0->v_order;
    bool rational = false;
    for (bs_long q = 0; q < num_u * num_v; ++q) {
        const bspline_surface *s = surfaces[q];
        if (!bs::surface_record_ok(s, vs::kMaxOrder, bs::KnotCheck::none) || s->u_order != ku ||
            s->v_order != kv || !clamped(ku, s->u_num_poles, s->u_knots) ||
            !clamped(kv, s->v_num_poles, s->v_knots)) {
            *rc = RC_INVALID;
            return;
        }
        if (s->rational) rational = true;
    }
    // A seam knot keeps multiplicity order - 1, which for order 1 would be zero, so such patches
    // can only stand alone in that direction.
    if ((ku < 2 && num_u > 1) || (kv < 2 && num_v > 1)) {
        *rc = RC_INVALID;
        return;
    }
    const double tol = BSparameters[BSTOLPAR_knot_tol];
    auto same = [&](const double *a, const double *b, bs_long n) {
        for (bs_long i = 0; i < n; ++i)
            if (std::fabs(a[i] - b[i]) > tol) return false;
        return true;
    };
    // Columns share the u knots, rows the v knots; neighbours meet.
    bs_long NU = 1, NV = 1;
    // Every patch in a column must match the knots of its row 0 patch, so checking that ranges
    // meet along row 0 covers the other rows too. Neighbours share one pole column: two patches
    // with 4 u poles each give NU = 1 + 3 + 3 = 7.
    for (bs_long i = 0; i < num_u; ++i) {
        const bspline_surface *c = surfaces[i];
        for (bs_long j = 1; j < num_v; ++j) {
            const bspline_surface *s = surfaces[num_u * j + i];
            if (s->u_num_poles != c->u_num_poles || !same(s->u_knots, c->u_knots, c->u_num_knots)) {
                *rc = RC_INVALID;
                return;
            }
        }
        if (i > 0 && std::fabs(c->u_knots[0] -
                               surfaces[i - 1]->u_knots[surfaces[i - 1]->u_num_knots - 1]) > tol) {
            *rc = RC_INVALID;
            return;
        }
        NU += c->u_num_poles - 1;
    }
    for (bs_long j = 0; j < num_v; ++j) {
        const bspline_surface *r = surfaces[num_u * j];
        for (bs_long i = 1; i < num_u; ++i) {
            const bspline_surface *s = surfaces[num_u * j + i];
            if (s->v_num_poles != r->v_num_poles || !same(s->v_knots, r->v_knots, r->v_num_knots)) {
                *rc = RC_INVALID;
                return;
            }
        }
        if (j > 0) {
            const bspline_surface *b = surfaces[num_u * (j - 1)];
            if (std::fabs(r->v_knots[0] - b->v_knots[b->v_num_knots - 1]) > tol) {
                *rc = RC_INVALID;
                return;
            }
        }
        NV += r->v_num_poles - 1;
    }
    bspline_surface *out = nullptr;
    BSallocsf((bs_short)ku, (bs_short)kv, NU, NV, rational ? 1 : 0, 0, &out, rc);
    if (*rc != RC_OK) return;
    try {
        // Poles and weights are summed per output position with a hit count, so that poles falling
        // together on a seam can be averaged afterwards.
        Vec<double> sum(4 * (size_t)NU * NV, 0.0), hits((size_t)NU * NV, 0.0);
        bs_long q = 0, uoff = 0;
        for (bs_long i = 0; i < num_u; ++i) {
            const bspline_surface *c = surfaces[i];
            // Each patch but the last drops its final knot, and each but the first skips its ku
            // start knots. For cubic patches over 0..1 and 1..2 this gives 0 0 0 0 1 1 1 and then
            // 2 2 2 2, the 11 knots that 7 poles need.
            const bs_long from = i == 0 ? 0 : ku, to = c->u_num_knots - (i + 1 < num_u ? 1 : 0);
            for (bs_long x = from; x < to; ++x) out->u_knots[q++] = c->u_knots[x];
            bs_long voff = 0;
            for (bs_long j = 0; j < num_v; ++j) {
                const bspline_surface *s = surfaces[num_u * j + i];
                for (bs_long b = 0; b < s->v_num_poles; ++b)
                    for (bs_long a = 0; a < s->u_num_poles; ++a) {
                        const size_t src = (size_t)b * s->u_num_poles + a;
                        const size_t dst = (size_t)(voff + b) * NU + (uoff + a);
                        for (int d = 0; d < 3; ++d) sum[4 * dst + d] += s->poles[3 * src + d];
                        // A patch without weights contributes 1, so it can sit beside rational
                        // ones.
                        sum[4 * dst + 3] += s->rational ? s->weights[src] : 1.0;
                        hits[dst] += 1.0;
                    }
                // Advancing by one less than the pole count puts the next patch's first row on top
                // of this one's last.
                voff += s->v_num_poles - 1;
            }
            uoff += c->u_num_poles - 1;
        }
        q = 0;
        for (bs_long j = 0; j < num_v; ++j) {
            const bspline_surface *r = surfaces[num_u * j];
            const bs_long from = j == 0 ? 0 : kv, to = r->v_num_knots - (j + 1 < num_v ? 1 : 0);
            for (bs_long x = from; x < to; ++x) out->v_knots[q++] = r->v_knots[x];
        }
        // Every position was hit at least once: once inside a patch, twice on a seam and four
        // times where four patches meet.
        for (size_t p = 0; p < (size_t)NU * NV; ++p) {
            for (int d = 0; d < 3; ++d) out->poles[3 * p + d] = sum[4 * p + d] / hits[p];
            if (rational) out->weights[p] = sum[4 * p + 3] / hits[p];
        }
    } catch (...) {
        // The release gets its own status word, so *rc reports only the lack of scratch memory.
        bs_long local = RC_OK;
        BSfreesf(&local, out);
        *rc = RC_NO_SCRATCH;
        return;
    }
    out->u_non_uniform = NU != ku;
    out->v_non_uniform = NV != kv;
    *joined = out;
}

// Removes redundant interior knots in each direction whose mode is 0; mode 1 keeps the direction
// as it is and other modes are unsupported. out may be the same record as in. Its arrays need room
// for the input's full size, since the counts may not fall at all. The lists of removed values may
// be null, but both counts are required.
void BSsrmktsncg(const bspline_surface *in, bs_short u_mode, bs_short v_mode, double, double,
                 bspline_surface *out, bs_long *u_count, bs_long *v_count, double *u_removed,
                 double *v_removed, bs_long *rc) {
    // Cleared before validation, so a rejected call also reports zero removals.
    if (u_count) *u_count = 0;
    if (v_count) *v_count = 0;
    if (!bs::surface_record_ok(in, vs::kMaxOrder, bs::KnotCheck::none) || !out || !out->poles ||
        !out->u_knots || !out->v_knots || (in->rational && !out->weights) || !u_count || !v_count) {
        *rc = RC_INVALID;
        return;
    }
    if ((u_mode != 0 && u_mode != 1) || (v_mode != 0 && v_mode != 1)) {
        *rc = RC_UNSUPPORTED;
        return;
    }
    try {
        const int dims = in->rational ? 4 : 3;
        bs_long nu = in->u_num_poles, nv = in->v_num_poles;
        const bs_long ku = in->u_order, kv = in->v_order;
        Vec<double> U(in->u_knots, in->u_knots + nu + ku), V(in->v_knots, in->v_knots + nv + kv);
        Vec<double> grid(in->poles, in->poles + 3 * (size_t)nu * nv), w((size_t)nu * nv, 1.0);
        if (in->rational) std::copy(in->weights, in->weights + (size_t)nu * nv, w.begin());
        for (int dir = 0; dir < 2; ++dir) {
            if ((dir == 0 ? u_mode : v_mode) != 0) continue;
            const bs_long R = dims * (dir == 0 ? nv : nu);
            // A reference again: knots removed in u shrink nu before the v pass sizes its rows.
            bs_long &n = dir == 0 ? nu : nv;
            Vec<double> rows((size_t)R * n);
            to_rows(dir, nu, nv, dims, grid.data(), w.data(), rows.data());
            remove_direction(dir == 0 ? ku : kv, n, dir == 0 ? U : V, R, rows,
                             dir == 0 ? u_count : v_count, dir == 0 ? u_removed : v_removed);
            grid.assign(3 * (size_t)nu * nv, 0.0);
            w.assign((size_t)nu * nv, 1.0);
            from_rows(dir, nu, nv, dims, rows.data(), grid.data(), w.data());
        }
        // Only the flags need copying between distinct records; when both are the same record they
        // are already in place.
        if (out != in) {
            const bspline_surface src = *in;
            out->u_periodic = src.u_periodic;
            out->v_periodic = src.v_periodic;
            out->planar = src.planar;
            out->u_phy_closed = src.u_phy_closed;
            out->v_phy_closed = src.v_phy_closed;
            out->pos_orient = src.pos_orient;
            out->on_off = src.on_off;
        }
        // The results sit in local vectors until here, so writing to out cannot disturb input
        // still to be read, and an allocation failure above leaves out untouched.
        std::copy(grid.begin(), grid.end(), out->poles);
        if (in->rational) std::copy(w.begin(), w.end(), out->weights);
        std::copy(U.begin(), U.end(), out->u_knots);
        std::copy(V.begin(), V.end(), out->v_knots);
        out->u_order = (bs_short)ku;
        out->v_order = (bs_short)kv;
        out->rational = in->rational;
        out->u_num_poles = nu;
        out->v_num_poles = nv;
        out->u_num_knots = nu + ku;
        out->v_num_knots = nv + kv;
        out->u_non_uniform = nu != ku;
        out->v_non_uniform = nv != kv;
    } catch (...) {
        *u_count = *v_count = 0;
        *rc = RC_NO_SCRATCH;
    }
}

} // extern "C"
