// Knot vectors: tolerances, span search, multiplicities, normalisation,
// node values, span derivatives (derivative control points and de Boor),
// and refinement by blossoms: every pole of a refined or order-raised spline
// is the blossom of one polynomial piece at consecutive knots.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/bs_records.hpp"
#include "common/bs_spline.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_knots.h"
#include "outside/varsell/vs_blossom.hpp"

namespace {

using vs::blossom_weights;
using vs::kMaxOrder;

// Longest non-empty span of knots2 among j in [lo, hi]; -1 when none.
bs_long longest_span(const double *knots2, bs_long lo, bs_long hi) {
    bs_long best = -1;
    double len = 0.0;
    for (bs_long j = lo; j <= hi; ++j) {
        // The caller keeps hi + 1 inside the vector. Repeated knots give d = 0 and fail the strict
        // test, so a returned span has positive length; of equally long spans the lowest index
        // stays.
        const double d = knots2[j + 1] - knots2[j];
        if (d > len) {
            len = d;
            best = j;
        }
    }
    return best;
}

// Applies per-pole coefficient blocks to every row.
void apply_rows(bs_long k, bs_long n, bs_long rows, const double *poles, bs_long n2,
                const bs_long *first, const double *coef, double *out) {
    // New pole i is a weighted sum of the k consecutive old poles from first[i] on. The
    // coefficients depend on the knots alone, so one block per pole serves every coordinate row,
    // the weight row included.
    for (bs_long r = 0; r < rows; ++r) {
        const double *p = poles + (size_t)r * n;
        double *o = out + (size_t)r * n2;
        for (bs_long i = 0; i < n2; ++i) {
            const double *w = coef + (size_t)i * k;
            const double *q = p + first[i];
            double acc = 0.0;
            for (bs_long l = 0; l < k; ++l) acc += w[l] * q[l];
            o[i] = acc;
        }
    }
}

// Curve record <-> homogeneous rows (x, y, z[, w]) of n poles.
void curve_to_rows(const bspline_curve *cv, double *rows) {
    // The record interleaves x, y, z, while the kernels want one row per coordinate: with n = 5, y
    // of pole 1 moves from poles[4] to rows[6]. Poles already carry their weight (BSdistwpwp
    // divides by it), so they are copied without scaling.
    const bs_long n = cv->num_poles;
    for (bs_long i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c) rows[(size_t)c * n + i] = cv->poles[3 * (size_t)i + c];
    if (cv->rational)
        for (bs_long i = 0; i < n; ++i) rows[3 * (size_t)n + i] = cv->weights[i];
}

// Replaces the curve's arrays by ones for n2 poles filled from rows and
// knots2 (order2).  The old arrays are released only when all new ones exist.
bool store_rows(bspline_curve *cv, bs_long order2, bs_long n2, const double *rows,
                const double *knots2, bs_long *rc) {
    auto *poles = static_cast<double *>(BSdbgalloc(3 * sizeof(double) * (size_t)n2));
    auto *knots = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)(n2 + order2)));
    double *weights = nullptr;
    if (cv->rational) weights = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)n2));
    // Nothing in the record has been touched at this point, so a refused block leaves the curve as
    // it was.
    if (!poles || !knots || (cv->rational && !weights)) {
        BSdbgfree(poles);
        BSdbgfree(knots);
        BSdbgfree(weights);
        *rc = RC_NO_MEMORY;
        return false;
    }
    for (bs_long i = 0; i < n2; ++i)
        for (int c = 0; c < 3; ++c) poles[3 * (size_t)i + c] = rows[(size_t)c * n2 + i];
    if (weights)
        for (bs_long i = 0; i < n2; ++i) weights[i] = rows[3 * (size_t)n2 + i];
    std::memcpy(knots, knots2, sizeof(double) * (size_t)(n2 + order2));
    // Only from here on does the record change, and no step below can fail. Pointers a caller took
    // from cv->knots or cv->poles earlier dangle after this.
    BSdbgfree(cv->poles);
    BSdbgfree(cv->knots);
    BSdbgfree(cv->weights);
    cv->poles = poles;
    cv->knots = knots;
    cv->weights = weights;
    // Counts and order change together with the arrays to keep num_knots = num_poles + order. The
    // periodic flag is left to the caller.
    cv->order = (bs_short)order2;
    cv->num_poles = n2;
    cv->num_knots = n2 + order2;
    return true;
}

// Tests for k equal knots at both range ends by exact comparison, so a knot that is off by
// rounding counts as unclamped. Order 1 passes without any comparison.
bool is_clamped(bs_long k, bs_long n, const double *t) {
    for (bs_long i = 1; i < k; ++i)
        if (t[i] != t[0] || t[n + i] != t[n]) return false;
    return true;
}

// Clamps rows in place of an unclamped vector: the range ends get
// multiplicity k and the knots and poles outside the range are dropped.
// Returns the new pole count in *n, knots in kv (vector of n + k).
bool clamp_rows(bs_long k, bs_long &n, vs::Vec<double> &kv, bs_long rows, vs::Vec<double> &poles,
                bs_long *rc) {
    // Example with k = 3, n = 4 and knots 0 1 2 3 4 5 6: a = 2 and b = 4 occur once each, so two
    // copies of each are added, giving 0 1 2 2 2 3 4 4 4 5 6 and n2 = 8.
    const double a = kv[k - 1], b = kv[n];
    bs_long ma = 0, mb = 0;
    for (bs_long i = 0; i < n + k; ++i) {
        if (kv[i] == a) ++ma;
        if (kv[i] == b) ++mb;
    }
    // An end that already has k or more copies gets none, hence the clamp at 0.
    const bs_long add_a = std::max<bs_long>(0, k - ma), add_b = std::max<bs_long>(0, k - mb);
    vs::Vec<double> k2;
    k2.reserve(kv.size() + add_a + add_b);
    for (bs_long i = 0; i < n + k; ++i) {
        k2.push_back(kv[i]);
        // The copies go in behind the last occurrence of the value, which keeps k2 sorted. It also
        // keeps a at index k - 1 and b at the k-th place from the end, as BSrefine_rows requires
        // of a vector over the same range. The last knot has no successor to compare with, so it
        // is tested alone.
        if (i + 1 < n + k ? (kv[i] == a && kv[i + 1] != a) : kv[i] == a)
            for (bs_long j = 0; j < add_a; ++j) k2.push_back(a);
        if (i + 1 < n + k ? (kv[i] == b && kv[i + 1] != b) : kv[i] == b)
            for (bs_long j = 0; j < add_b; ++j) k2.push_back(b);
    }
    const bs_long n2 = (bs_long)k2.size() - k;
    vs::Vec<double> p2((size_t)rows * n2);
    BSrefine_rows((bs_short)k, n, kv.data(), rows, poles.data(), n2, k2.data(), p2.data(), rc);
    // BSrefine_rows writes the status only on failure, so this test works only if *rc was RC_OK on
    // entry. The same holds for BSadd_kt2 and BSupthe_deg.
    if (*rc != RC_OK) return false;
    // First occurrence of a and last of b in k2.
    bs_long fa = 0;
    while (k2[fa] != a) ++fa;
    bs_long lb = (bs_long)k2.size() - 1;
    while (k2[lb] != b) --lb;
    // The kept knots are fa .. lb, and k fewer poles belong to them. In the example fa = 2 and lb
    // = 8 leave the knots 2 2 2 3 4 4 4 and n3 = 4 poles, taken from pole fa on.
    const bs_long n3 = lb - fa + 1 - k;
    vs::Vec<double> p3((size_t)rows * n3);
    for (bs_long r = 0; r < rows; ++r)
        for (bs_long i = 0; i < n3; ++i) p3[(size_t)r * n3 + i] = p2[(size_t)r * n2 + fa + i];
    kv.assign(k2.begin() + fa, k2.begin() + lb + 1);
    poles.swap(p3);
    n = n3;
    return true;
}

} // namespace

extern "C" {

void BScvkttol2(bs_short order, const double *knots, bs_long num_poles, const double *,
                const double *, double *tol, bs_long *rc) {
    if (!tol || !knots || order < 1 || num_poles < order) {
        *rc = RC_INVALID;
        return;
    }
    // The absolute value keeps the tolerance positive for a descending pair of range ends, and a
    // length that is not finite counts as 1. A range of 50 gives 50 * knot_tol, a range of 0.01
    // gives knot_tol itself.
    const double len = std::fabs(knots[num_poles] - knots[order - 1]);
    *tol = BSparameters[BSTOLPAR_knot_tol] * std::max(1.0, std::isfinite(len) ? len : 1.0);
}

void BSsfkttol2(bs_short u_order, bs_short v_order, const double *u_knots, const double *v_knots,
                bs_long u_num_poles, bs_long v_num_poles, const double *, const double *,
                double *tol, bs_long *rc) {
    if (!tol || !u_knots || !v_knots || u_order < 1 || v_order < 1 || u_num_poles < u_order ||
        v_num_poles < v_order) {
        *rc = RC_INVALID;
        return;
    }
    // One tolerance serves both directions, so the longer range decides. Each length is replaced
    // by 1 on its own if it is not finite, which keeps the other one in effect.
    double lu = std::fabs(u_knots[u_num_poles] - u_knots[u_order - 1]);
    double lv = std::fabs(v_knots[v_num_poles] - v_knots[v_order - 1]);
    if (!std::isfinite(lu)) lu = 1.0;
    if (!std::isfinite(lv)) lv = 1.0;
    *tol = BSparameters[BSTOLPAR_knot_tol] * std::max(1.0, std::max(lu, lv));
}

bs_short BSfindspn(bs_long *rc, const bs_short *order, const bs_long *num_poles,
                   const double *knots, const double *param, bs_long *span) {
    // NaN is refused here because it compares false with every knot and so belongs to no span.
    if (!order || !num_poles || !knots || !param || !span || *order < 1 || *num_poles < *order ||
        std::isnan(*param)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    *span = bs::find_span(*order, *num_poles, knots, *param, bs::SpanSide::left, false);
    return TRUE;
}

bs_short BSgetmult(bs_long *rc, const bs_short *order, const bs_long *last_pole,
                   const double *knots, bs_long *count, double *values, bs_long *mults) {
    if (!order || !last_pole || !knots || !count || !values || !mults || *order < 1 ||
        *last_pole < 0) {
        *rc = RC_INVALID;
        return FALSE;
    }
    // last_pole is an index, not a count: the curve has last_pole + 1 poles and therefore
    // last_pole + 1 + order knots.
    const bs_long total = *last_pole + *order + 1;
    const double tol = BSparameters[BSTOLPAR_knot_tol];
    bs_long c = 0;
    for (bs_long i = 0; i < total; ++i) {
        // Each knot is compared with its direct neighbour, not with the reported value. Knots at
        // 0, 0.6 tol and 1.2 tol thus form one run with value 0 and multiplicity 3, although its
        // ends are more than tol apart. The tolerance is the plain knot_tol, not scaled by the
        // range.
        if (c > 0 && std::fabs(knots[i] - knots[i - 1]) < tol) {
            ++mults[c - 1];
        } else {
            values[c] = knots[i];
            mults[c] = 1;
            ++c;
        }
    }
    *count = c;
    return TRUE;
}

bs_short BSnorkts(bs_long *rc, const bs_short *order, const bs_long *num_poles, double *knots) {
    if (!order || !num_poles || !knots || *order < 1 || *num_poles < *order) {
        *rc = RC_INVALID;
        return FALSE;
    }
    const bs_long k = *order, n = *num_poles;
    // Both ends are read before the loop, since the loop overwrites them.
    const double a = knots[k - 1], b = knots[n];
    // Written as a negation so that NaN ends fail too; the second test catches a length that
    // overflows.
    if (!(b > a) || !std::isfinite(b - a)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    const double len = b - a;
    // Every copy of an end knot becomes the same exact number, so later exact multiplicity tests
    // still hold. Knots outside the range are mapped too: 0 1 2 3 4 5 6 with k = 3, n = 4 becomes
    // -1 -0.5 0 0.5 1 1.5 2.
    for (bs_long i = 0; i < n + k; ++i) {
        if (knots[i] == a)
            knots[i] = 0.0;
        else if (knots[i] == b)
            knots[i] = 1.0;
        else
            knots[i] = (knots[i] - a) / len;
    }
    return TRUE;
}

void BSnodvalrg(bs_short order, bs_short, bs_long num_knots, const double *knots, const double *low,
                double tol, const double *high, bs_long capacity, bs_long *count, double *params,
                bs_long *rc) {
    if (!count) {
        *rc = RC_INVALID;
        return;
    }
    *count = 0;
    // At least 2 * order knots means at least as many poles as the order. The negated comparison
    // also refuses a NaN tolerance.
    if (!knots || !low || !high || !params || order < 1 || num_knots < 2 * order || capacity < 0 ||
        !(tol >= 0.0)) {
        *rc = RC_INVALID;
        return;
    }
    const bs_long n = num_knots - order;
    // The two limits may come in either order.
    const double lo = std::min(*low, *high) - tol, hi = std::max(*low, *high) + tol;
    for (bs_long i = 0; i < n; ++i) {
        double s = 0.0;
        for (bs_long j = 1; j < order; ++j) s += knots[i + j];
        // Order 1 has no inner knots to average, so the pole's own knot stands in and a division
        // by 0 is avoided. For order 4 with knots 0 0 0 0 1 2 2 2 2 the means are 0, 1/3, 1, 5/3
        // and 2.
        const double g = order > 1 ? s / (order - 1) : knots[i];
        if (g < lo || g > hi) continue;
        // The distance is taken to the last value kept, not the last one computed: with tol = 0.1
        // the means 0, 0.08, 0.16 give 0 and 0.16. The means do not decrease because the knots do
        // not, so one look back is enough.
        if (*count > 0 && g - params[*count - 1] <= tol) continue;
        // Tested after the filters, so a full array is an error only when another value really has
        // to be stored.
        if (*count >= capacity) {
            *rc = RC_NO_MEMORY;
            return;
        }
        params[(*count)++] = g;
    }
}

void BSevlcvbsp3(bs_long ndim, bs_long order, const double *poles, const double *knots,
                 bs_long span, bs_long nder, double u, double *out, bs_long *rc) {
    const bs_long k = order;
    // The pole count is not passed, so the upper limit of span is the caller's duty. A span of
    // positive length makes every divisor below positive, since each knot difference used encloses
    // that span.
    if (!poles || !knots || !out || ndim < 1 || k < 1 || k > kMaxOrder || nder < 0 || nder > 63 ||
        span < k - 1 || !(knots[span] < knots[span + 1])) {
        *rc = RC_INVALID;
        return;
    }
    // Derivatives of order k and above are not visited by the loop and keep this 0.
    std::fill(out, out + (size_t)(nder + 1) * ndim, 0.0);
    double d[kMaxOrder];
    const double *t = knots;
    const bs_long s = span;
    for (bs_long r = 0; r < ndim; ++r) {
        // Only the k poles s - k + 1 .. s act on span s.
        for (bs_long i = 0; i < k; ++i) d[i] = poles[(size_t)(s - k + 1 + i) * ndim + r];
        // d holds the control values of derivative `der` (order k - der).
        for (bs_long der = 0; der <= nder && der < k; ++der) {
            const bs_long m = k - der;
            if (der > 0) {
                // Works in place because i ascends and d[i + 1] still holds the previous
                // derivative's value. For k = 3, knots 0 0 0 1 1 1 and values 0, 1, 4 the first
                // derivative gets 2 and 6, the second gets 4.
                for (bs_long i = 0; i < m; ++i)
                    d[i] = m * (d[i + 1] - d[i]) / (t[s + 1 + i] - t[s + 1 + i - m]);
            }
            // The recurrence destroys its input, while d is still needed to form the next
            // derivative, so it runs on a copy.
            double c[kMaxOrder];
            std::copy(d, d + m, c);
            // i descends so that c[i - 1] is still the value of the previous level. With the
            // values 0, 1, 4 above and u = 0.5, level 1 gives 0.5 and 2.5, level 2 gives 1.5,
            // which ends up in c[m - 1].
            for (bs_long j = 1; j < m; ++j)
                for (bs_long i = m - 1; i >= j; --i) {
                    const double a = t[s - m + 1 + i], b = t[s + 1 + i - j];
                    // alpha is not limited to 0 .. 1; this is what continues the piece for u
                    // outside the span.
                    const double alpha = (u - a) / (b - a);
                    c[i] = (1.0 - alpha) * c[i - 1] + alpha * c[i];
                }
            out[(size_t)der * ndim + r] = c[m - 1];
        }
    }
}

void BSrefine_rows(bs_short order, bs_long n, const double *knots, bs_long rows,
                   const double *poles, bs_long n2, const double *knots2, double *out,
                   bs_long *rc) {
    // Callers may be C code, so no exception may leave this function; whatever is thrown is
    // reported as refused scratch memory.
    try {
        const bs_long k = order;
        if (!poles || !out || rows < 0 ||
            !bs::knot_vector_ok(k, n, n + k, knots, kMaxOrder, bs::KnotCheck::full) ||
            !bs::knot_vector_ok(k, n2, n2 + k, knots2, kMaxOrder, bs::KnotCheck::full) || n2 < n ||
            knots2[k - 1] != knots[k - 1] || knots2[n2] != knots[n]) {
            *rc = RC_INVALID;
            return;
        }
        // Every value of knots inside the open range must occur in knots2 at
        // least as often; the knots at and outside the range ends are free.
        const double a = knots[k - 1], b = knots[n];
        // Both vectors are sorted, so j only moves forward. Values are matched exactly: a target
        // built with a slightly different copy of an inner knot is refused, as is one that holds
        // 0.5 once where knots holds it twice.
        for (bs_long i = 0, j = 0; i < n + k;) {
            if (!(knots[i] > a && knots[i] < b)) {
                ++i;
                continue;
            }
            bs_long m = 1;
            while (i + m < n + k && knots[i + m] == knots[i]) ++m;
            while (j < n2 + k && knots2[j] < knots[i]) ++j;
            bs_long m2 = 0;
            while (j < n2 + k && knots2[j] == knots[i]) {
                ++m2;
                ++j;
            }
            if (m2 < m) {
                *rc = RC_INVALID;
                return;
            }
            i += m;
        }
        auto *first = static_cast<bs_long *>(BSdbgsalloc(sizeof(bs_long) * (size_t)n2));
        auto *coef = static_cast<double *>(BSdbgsalloc(sizeof(double) * (size_t)n2 * k));
        if (!first || !coef) {
            BSdbgsfree(first);
            BSdbgsfree(coef);
            *rc = RC_NO_SCRATCH;
            return;
        }
        double tmp[kMaxOrder];
        for (bs_long i = 0; i < n2; ++i) {
            // Pole i acts on spans i .. i + k - 1, cut here to the spans inside the range. Any
            // non-empty one gives the same pole in exact arithmetic; the longest keeps its
            // midpoint farthest from the knots.
            const bs_long j = longest_span(knots2, std::max<bs_long>(i, k - 1),
                                           std::min<bs_long>(i + k - 1, n2 - 1));
            double *w = coef + (size_t)i * k;
            if (j < 0) { // no piece in the range: the pole does not act there
                std::fill(w, w + k, 0.0);
                first[i] = 0;
                continue;
            }
            // Every old inner knot is also in knots2, so a new span lies within a single old one.
            // Its midpoint is strictly inside that span, and the side chosen for knot values has
            // no effect.
            const bs_long s = bs::find_span(k, n, knots, 0.5 * (knots2[j] + knots2[j + 1]),
                                            bs::SpanSide::right, false);
            // The k - 1 arguments are knots2[i + 1] .. knots2[i + k - 1], and the weights belong
            // to the old poles s - k + 1 .. s. Example: putting 0.5 into 0 0 1 1 with k = 2 gives
            // pole 1 the argument 0.5 and the weights 0.5, 0.5, the midpoint of the two poles.
            blossom_weights(k, knots, s, knots2 + i + 1, w, tmp);
            first[i] = s - k + 1;
        }
        apply_rows(k, n, rows, poles, n2, first, coef, out);
        BSdbgsfree(first);
        BSdbgsfree(coef);
    } catch (...) {
        *rc = RC_NO_SCRATCH;
        return;
    }
}

void BSraise_rows(bs_short order, bs_long n, const double *knots, bs_long rows, const double *poles,
                  bs_long *n2, double *knots2, double *out, bs_long *rc) {
    try {
        const bs_long k = order;
        // An order equal to kMaxOrder is refused because the raised order must still fit the fixed
        // work arrays. An unclamped vector is refused as well; BSupthe_deg clamps first for this
        // reason.
        if (!poles || !out || !n2 || !knots2 || rows < 0 || k >= kMaxOrder ||
            !bs::knot_vector_ok(k, n, n + k, knots, kMaxOrder, bs::KnotCheck::full) ||
            !is_clamped(k, n, knots)) {
            *rc = RC_INVALID;
            return;
        }
        bs_long c = 0;
        // The extra copy follows the last one of each run. Raising the degree and the multiplicity
        // together keeps the continuity at each knot: 0 0 0 1 1 1 becomes 0 0 0 0 1 1 1 1, which
        // for order 4 means m = 4 poles.
        for (bs_long i = 0; i < n + k; ++i) {
            knots2[c++] = knots[i];
            if (i + 1 == n + k || knots[i + 1] != knots[i]) knots2[c++] = knots[i];
        }
        const bs_long K = k + 1, m = c - K;
        auto *first = static_cast<bs_long *>(BSdbgsalloc(sizeof(bs_long) * (size_t)m));
        auto *coef = static_cast<double *>(BSdbgsalloc(sizeof(double) * (size_t)m * k));
        if (!first || !coef) {
            BSdbgsfree(first);
            BSdbgsfree(coef);
            *rc = RC_NO_SCRATCH;
            return;
        }
        double tmp[kMaxOrder], w1[kMaxOrder], args[kMaxOrder];
        for (bs_long i = 0; i < m; ++i) {
            const bs_long j = longest_span(knots2, std::max<bs_long>(i, K - 1),
                                           std::min<bs_long>(i + K - 1, m - 1));
            double *w = coef + (size_t)i * k;
            // The block starts at 0 because the means are summed into it, and it stays 0 for a
            // pole without a non-empty span.
            std::fill(w, w + k, 0.0);
            first[i] = 0;
            if (j < 0) continue;
            // The span is chosen in the raised vector but looked up in the old one with the old
            // order, since the piece being evaluated is the old polynomial.
            const bs_long s = bs::find_span(k, n, knots, 0.5 * (knots2[j] + knots2[j + 1]),
                                            bs::SpanSide::right, false);
            first[i] = s - k + 1;
            // Degree-k blossom = mean of the degree-(k-1) blossoms, one argument left out.
            for (bs_long q = 0; q < k; ++q) {
                // The raised pole has k arguments, the old blossom takes k - 1. For a line with
                // knots 0 0 1 1 the middle pole has the arguments 0 and 1; leaving out each in
                // turn gives the end pole and the start pole, and their mean is the midpoint.
                bs_long a = 0;
                for (bs_long l = 0; l < k; ++l)
                    if (l != q) args[a++] = knots2[i + 1 + l];
                blossom_weights(k, knots, s, args, w1, tmp);
                for (bs_long l = 0; l < k; ++l) w[l] += w1[l] / (double)k;
            }
        }
        apply_rows(k, n, rows, poles, m, first, coef, out);
        *n2 = m;
        BSdbgsfree(first);
        BSdbgsfree(coef);
    } catch (...) {
        *rc = RC_NO_SCRATCH;
        return;
    }
}

bs_short BSadd_kt2(bs_long *rc, bspline_curve *curve, const double *knot, const bs_long *count) {
    try {
        if (!bs::curve_record_ok(curve, kMaxOrder, bs::KnotCheck::full) || !knot || !count ||
            !std::isfinite(*knot)) {
            *rc = RC_INVALID;
            return FALSE;
        }
        const bs_long k = curve->order, n = curve->num_poles;
        const double *t = curve->knots;
        double x = *knot;
        if (*count <= 0 || !(x > t[k - 1] && x < t[n])) return TRUE;
        // A knot within knot_tol of the value is the same value: use it.
        const double tol = BSparameters[BSTOLPAR_knot_tol];
        // The first knot within the tolerance replaces the value, so the exact comparisons below
        // find it and count its multiplicity.
        for (bs_long i = 0; i < n + k; ++i)
            if (std::fabs(t[i] - x) < tol) {
                x = t[i];
                break;
            }
        // Repeated because the replacement may have moved x onto a range end, where nothing is
        // inserted.
        if (!(x > t[k - 1] && x < t[n])) return TRUE;
        bs_long mult = 0;
        for (bs_long i = 0; i < n + k; ++i)
            if (t[i] == x) ++mult;
        // With k = 4, one copy present and *count = 5, only 2 are added. A knot already at or
        // above k - 1 gives 0, which is a success without change.
        const bs_long add = std::min<bs_long>(*count, std::max<bs_long>(0, k - 1 - mult));
        if (add == 0) return TRUE;
        const bs_long rows = curve->rational ? 4 : 3, n2 = n + add;
        vs::Vec<double> kv;
        kv.reserve((size_t)(n2 + k));
        for (bs_long i = 0; i < n + k; ++i) {
            // True once, at the first knot beyond x, so the new copies follow any existing ones.
            // Such a knot exists because x lies below t[n].
            if (t[i] > x && (i == 0 || t[i - 1] <= x))
                for (bs_long j = 0; j < add; ++j) kv.push_back(x);
            kv.push_back(t[i]);
        }
        vs::Vec<double> in((size_t)rows * n), outp((size_t)rows * n2);
        curve_to_rows(curve, in.data());
        BSrefine_rows((bs_short)k, n, t, rows, in.data(), n2, kv.data(), outp.data(), rc);
        if (*rc != RC_OK) return FALSE;
        // t still points into the curve's old knots, which this call releases, so it must stay the
        // last use of them.
        if (!store_rows(curve, k, n2, outp.data(), kv.data(), rc)) return FALSE;
        return TRUE;
    } catch (...) {
        *rc = RC_NO_SCRATCH;
        return FALSE;
    }
}

bs_short BSupthe_deg(bs_long *rc, bspline_curve *curve, const bs_short *degree) {
    try {
        if (!bs::curve_record_ok(curve, kMaxOrder, bs::KnotCheck::full) || !degree ||
            *degree >= kMaxOrder) {
            *rc = RC_INVALID;
            return FALSE;
        }
        bs_long k = curve->order, n = curve->num_poles;
        // This return comes before any clamping, so an unclamped curve that is already high enough
        // keeps its knots and its periodic flag.
        if (*degree + 1 <= k) return TRUE;
        const bs_long rows = curve->rational ? 4 : 3;
        // All passes work on copies, and the record is written once at the end; a failure in any
        // pass leaves the curve unchanged.
        vs::Vec<double> kv(curve->knots, curve->knots + n + k);
        vs::Vec<double> p((size_t)rows * n);
        curve_to_rows(curve, p.data());
        if (!is_clamped(k, n, kv.data()) && !clamp_rows(k, n, kv, rows, p, rc)) return FALSE;
        while (k < *degree + 1) {
            // Distinct values are counted with the same exact comparison as in BSraise_rows, so
            // the buffers below fit what it writes.
            bs_long d = 1;
            for (bs_long i = 1; i < n + k; ++i)
                if (kv[i] != kv[i - 1]) ++d;
            vs::Vec<double> k2((size_t)(n + k + d)), p2((size_t)rows * (n + d - 1));
            bs_long n2 = 0;
            BSraise_rows((bs_short)k, n, kv.data(), rows, p.data(), &n2, k2.data(), p2.data(), rc);
            if (*rc != RC_OK) return FALSE;
            ++k;
            n = n2;
            // k and n must be updated first: their sum is now the length of the raised vector, (n
            // + d - 1) + (k + 1) in the old numbers.
            kv.assign(k2.begin(), k2.begin() + n + k);
            p.swap(p2);
        }
        if (!store_rows(curve, k, n, p.data(), kv.data(), rc)) return FALSE;
        // The stored vector is clamped, whatever it was before, so the curve is no longer kept in
        // periodic form.
        curve->periodic = 0;
        return TRUE;
    } catch (...) {
        *rc = RC_NO_SCRATCH;
        return FALSE;
    }
}

void BStstcvdegn(const bspline_curve *curve, bs_short *degenerate, bs_long *rc) {
    if (!curve || !degenerate || !curve->poles || curve->num_poles < 1 ||
        (curve->rational && !curve->weights)) {
        *rc = RC_INVALID;
        return;
    }
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    const double *w = curve->rational ? curve->weights : nullptr;
    *degenerate = TRUE;
    for (bs_long i = 1; i < curve->num_poles; ++i) {
        // A fresh status is needed because BSdistwpwp writes it only on failure; testing the
        // caller's word could pick up an older code.
        bs_long local = RC_OK;
        const double d = BSdistwpwp(&local, curve->poles, w, curve->poles + 3 * i, w ? w + i : w);
        // *degenerate was set before the loop, so it carries no meaning when this failure is
        // reported.
        if (local != RC_OK) {
            *rc = local;
            return;
        }
        // One pole too far away settles the answer. A curve with a single pole never enters the
        // loop and counts as degenerate.
        if (d > tol) {
            *degenerate = FALSE;
            return;
        }
    }
}

double BSdistwpwp(bs_long *rc, const double *pole1, const double *weight1, const double *pole2,
                  const double *weight2) {
    if (!pole1 || !pole2) {
        *rc = RC_INVALID;
        return 0.0;
    }
    const double w1 = weight1 ? *weight1 : 1.0, w2 = weight2 ? *weight2 : 1.0;
    // Only an exact 0 is refused; a very small weight is still divided by.
    if (w1 == 0.0 || w2 == 0.0) {
        *rc = RC_WEIGHT_TOO_SMALL;
        return 0.0;
    }
    // Pole (2, 0, 0) with weight 2 and pole (3, 0, 0) with weight 1 are the points x = 1 and x =
    // 3, distance 2. std::hypot avoids overflow from squaring large coordinates.
    return std::hypot(pole1[0] / w1 - pole2[0] / w2, pole1[1] / w1 - pole2[1] / w2,
                      pole1[2] / w1 - pole2[2] / w2);
}

} // extern "C"
