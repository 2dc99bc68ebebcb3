// Least-squares fits on knot vectors: chord-length parameters, averaged knot
// placement, and the normal equations of the fit, with the end poles fixed
// and the tangent poles moved along given directions by the exact minimiser
// of the remaining two-parameter problem (the interior poles are eliminated
// first, so the combined solution is the least-squares one).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "common/bs_spline.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_interp.h"
#include "outside/varsell/vs_knots.h"
#include "outside/varsell/vs_linalg.h"
#include "outside/varsell/vs_lsqfit.h"

namespace {

// Builds parameters and knot vectors for B-spline curves and fits poles to points by least
// squares. BSavgprsfft produces parameters that suit either knot routine: BSkts_f_app for a chosen
// number of spans, or BSkts_f_fit for as many poles as points. BSfitratpts then takes points,
// parameters and knots, assembles the normal equations and has BSgauss solve them. Results pass
// between the routines only through the caller's arrays, and the parameters must lie within the
// knot domain, which is 0 to 1 for knots made here.
constexpr bs_long kMaxOrder = 64;

} // namespace

extern "C" {

void BSavgprsfft(bs_short, bs_long n, const double *points, const double *weights, bs_long stride,
                 bs_long dim, bs_long, double *length, double *params, bs_long *rc) {
    if (n < 1 || !points || !length || !params || dim < 1 || dim > 3 || stride < dim) {
        *rc = RC_INVALID;
        return;
    }
    params[0] = 0.0;
    double sum = 0.0;
    for (bs_long i = 1; i < n; ++i) {
        const double wa = weights ? weights[i - 1] : 1.0, wb = weights ? weights[i] : 1.0;
        if (wa == 0.0 || wb == 0.0) {
            *rc = RC_WEIGHT_TOO_SMALL;
            return;
        }
        double d = 0.0;
        for (bs_long c = 0; c < dim; ++c) {
            const double e = points[i * stride + c] / wb - points[(i - 1) * stride + c] / wa;
            d += e * e;
        }
        sum += std::sqrt(d);
        params[i] = sum;
    }
    *length = sum;
    // A single point keeps parameter 0 and length 0; going on would divide by n - 1 = 0 or
    // overwrite the 0 with 1.
    if (n == 1) return;
    // Coincident points, or a sum that is not finite, fall back to even spacing, while *length
    // keeps the raw sum.
    if (!(sum > 0.0) || !std::isfinite(sum)) {
        for (bs_long i = 0; i < n; ++i) params[i] = (double)i / (n - 1);
    } else {
        // Distances of 3 and 1 between three points give running sums 0, 3, 4 and parameters 0,
        // 0.75, 1.
        for (bs_long i = 1; i < n; ++i) params[i] /= sum;
    }
    params[n - 1] = 1.0;
}

void BSkts_f_app(bs_long n, bs_short order, bs_short periodic, bs_long spans, const double *params,
                 bs_long *num_knots, double *knots, bs_long *span_of_pt, bs_long *rc) {
    if (!params || !num_knots || !knots || order < 1 || order > kMaxOrder || spans < 1 ||
        n <= spans) {
        *rc = RC_INVALID;
        return;
    }
    // np is the number of poles. Order 4 with 3 spans gives np = 6 and p = 3, so the domain runs
    // from knots[3] to knots[6] and there are 10 knots in all.
    const bs_long np = order + spans - 1;
    const bs_long p = order - 1;
    // interior knots by averaging (each span holds about n / spans points)
    const double d = (double)(n - 1) / spans;
    for (bs_long j = 1; j < spans; ++j) {
        // x is a fractional position in params. With n = 6 and spans = 2, d = 2.5, so the one
        // interior knot is the mean of params[2] and params[3]. Capping i at n - 2 keeps params[i
        // + 1] inside the array.
        const double x = j * d;
        const bs_long i = std::min<bs_long>((bs_long)x, n - 2);
        const double a = x - i;
        knots[p + j] = (1.0 - a) * params[i] + a * params[i + 1];
    }
    knots[p] = 0.0;
    knots[np] = 1.0;
    if (!periodic) {
        for (bs_long j = 0; j < p; ++j) {
            knots[j] = 0.0;
            knots[np + 1 + j] = 1.0;
        }
    } else {
        for (bs_long j = 0; j < p; ++j) {
            // np - order + 1 equals spans, so each outer knot copies the one a full period away,
            // shifted by the period length 1.
            knots[j] = knots[np - order + 1 + j] - 1.0;
            knots[np + 1 + j] = knots[order + j] + 1.0;
        }
        // the formulas above read knots below index order - 1 + spans; with
        // few spans they may reach into the extension: fill it in order
        for (bs_long j = p - 1; j >= 0; --j) knots[j] = knots[j + spans] - 1.0;
        // Going upwards lets a knot build on one just written. With order 4 and one span, knots[4]
        // = 1 gives 2, 3, 4 in turn, as the downward pass gives -1, -2, -3.
        for (bs_long j = 0; j < p; ++j) knots[np + 1 + j] = knots[order + j] + 1.0;
    }
    // Repeated parameters can yield equal knots and so an empty span. On this failure knots has
    // been written but *num_knots has not.
    for (bs_long i = 1; i < spans; ++i)
        if (!(knots[p + i] > knots[p + i - 1])) {
            *rc = RC_SINGULAR;
            return;
        }
    *num_knots = np + order;
    if (span_of_pt)
        for (bs_long i = 0; i < n; ++i)
            span_of_pt[i] = bs::find_span(order, np, knots, params[i], bs::SpanSide::left, true);
}

void BSfitratpts(bs_long n, const double *points, const double *params, const bs_long *spans,
                 bs_short order, bs_long num_poles, const double *knots, bs_long dim,
                 bs_short periodic, bs_short start_flag, bs_short end_flag,
                 const double *start_tangent, const double *end_tangent, double *poles,
                 bs_long *rc) {
    if (n < 1 || !points || !params || !knots || !poles || order < 1 || order > kMaxOrder ||
        num_poles < order || (dim != 2 && dim != 3) ||
        (start_flag && !start_tangent && !periodic) || (end_flag && !end_tangent && !periodic)) {
        *rc = RC_INVALID;
        return;
    }
    const bs_long k = order, np = num_poles;
    const double lo = knots[k - 1], hi = knots[np];
    // unknown pole index of basis function idx, or -1 for a fixed pole
    const bool open = !periodic;
    // In the periodic case the last order - 1 poles repeat the first ones, so only wrap of them
    // are distinct: order 4 with 7 poles leaves 4 unknowns, and poles 4, 5, 6 repeat 0, 1, 2.
    const bs_long wrap = periodic ? np - k + 1 : np;
    if (periodic && wrap < 1) {
        *rc = RC_INVALID;
        return;
    }
    // Each tangent takes one pole next to an end. With three poles there is only one such pole,
    // and the start tangent gets it when both are requested.
    const bool ts = open && start_flag && np >= 3,
               te = open && end_flag && np >= 3 && (np > 3 || !ts);
    // With 6 poles and both tangents, first = 2 and last = 3: poles 0 and 5 are fixed, 1 and 4
    // slide along the tangents, and two are free.
    const bs_long first = open ? (ts ? 2 : 1) : 0;
    const bs_long last = open ? (te ? np - 3 : np - 2) : wrap - 1;
    const bs_long nu = std::max<bs_long>(0, last - first + 1);
    auto unknown = [&](bs_long idx) -> bs_long {
        const bs_long j = periodic ? idx % wrap : idx;
        return (j >= first && j <= last) ? j - first : -1;
    };
    // fixed poles (open): ends from the points; tangent poles start at their end pole
    bs::ScratchArray<double> fixed((size_t)np * dim, rc);
    bs::ScratchArray<double> N((size_t)n * k, rc);
    bs::ScratchArray<bs_long> S((size_t)n, rc);
    // nu can be 0, for example with two poles that are both end points; the lower bound of 1 keeps
    // the matrix and right-hand sides from being empty.
    bs::ScratchArray<double> M((size_t)std::max<bs_long>(nu, 1) * std::max<bs_long>(nu, 1), rc);
    bs::ScratchArray<double> R((size_t)std::max<bs_long>(nu, 1) * (dim + 2), rc);
    bs::ScratchArray<double> res0((size_t)n * dim, rc);
    bs::ScratchArray<double> sv((size_t)n * 2, rc);
    if (*rc != RC_OK) return;
    std::fill(fixed.data(), fixed.data() + (size_t)np * dim, 0.0);
    double T[2][3] = {{0, 0, 0}, {0, 0, 0}};
    if (open) {
        for (bs_long c = 0; c < dim; ++c) {
            fixed[c] = points[c];
            fixed[(np - 1) * dim + c] = points[(n - 1) * dim + c];
        }
        if (ts) {
            // The tangent pole starts on the end point itself. Its distance along T is found later
            // as alpha, so fixed holds only the constant part.
            for (bs_long c = 0; c < dim; ++c) fixed[dim + c] = fixed[c], T[0][c] = start_tangent[c];
        }
        if (te) {
            // the end tangent points along the curve: pole np-2 = end - alpha T
            for (bs_long c = 0; c < dim; ++c)
                fixed[(np - 2) * dim + c] = fixed[(np - 1) * dim + c], T[1][c] = -end_tangent[c];
        }
    }
    for (bs_long r = 0; r < n; ++r) {
        const double t = params[r];
        // The margin of 1e-12 of the domain length admits parameters that rounding has pushed just
        // past an end.
        if (!std::isfinite(t) || t < lo - 1e-12 * (hi - lo) || t > hi + 1e-12 * (hi - lo)) {
            *rc = RC_INVALID;
            return;
        }
        bs_long s = spans ? spans[r] : bs::find_span(k, np, knots, t, bs::SpanSide::left, true);
        // A supplied span is only a hint: one outside the domain or of zero length is replaced by
        // a search.
        if (s < k - 1 || s > np - 1 || !(knots[s] < knots[s + 1]))
            s = bs::find_span(k, np, knots, t, bs::SpanSide::left, true);
        S[r] = s;
        // Row r of N holds the k basis values at t; column l belongs to pole s - k + 1 + l, a
        // mapping used by all the loops below.
        BSbasisvals(order, knots, s, t, &N[r * k]);
    }
    // normal equations of the interior unknowns; rhs columns: the dim
    // coordinates of the residual less fixed poles, then the columns of the
    // two tangent poles' basis functions
    std::fill(M.data(), M.data() + (size_t)std::max<bs_long>(nu, 1) * std::max<bs_long>(nu, 1),
              0.0);
    const bs_long nr = dim + 2;
    std::fill(R.data(), R.data() + (size_t)std::max<bs_long>(nu, 1) * nr, 0.0);
    for (bs_long r = 0; r < n; ++r) {
        const bs_long s = S[r];
        double y[3];
        double bs_ = 0.0, be_ = 0.0;
        for (bs_long c = 0; c < dim; ++c) y[c] = points[r * dim + c];
        for (bs_long l = 0; l < k; ++l) {
            const bs_long idx = s - k + 1 + l;
            if (unknown(idx) >= 0) continue;
            const bs_long j = periodic ? idx % wrap : idx;
            // What the known poles contribute moves to the right-hand side, leaving y as the part
            // that the free poles and the tangent distances must explain.
            for (bs_long c = 0; c < dim; ++c) y[c] -= N[r * k + l] * fixed[j * dim + c];
            if (ts && j == 1) bs_ += N[r * k + l];
            if (te && j == np - 2) be_ += N[r * k + l];
        }
        for (bs_long c = 0; c < dim; ++c) res0[r * dim + c] = y[c];
        sv[2 * r] = bs_;
        sv[2 * r + 1] = be_;
        for (bs_long a = 0; a < k; ++a) {
            const bs_long ia = unknown(s - k + 1 + a);
            if (ia < 0) continue;
            const double na = N[r * k + a];
            for (bs_long b = 0; b < k; ++b) {
                const bs_long ib = unknown(s - k + 1 + b);
                // The sum has to accumulate, since in a periodic fit with few distinct poles two
                // basis functions of one span can wrap to the same unknown.
                if (ib >= 0) M[ia * nu + ib] += na * N[r * k + b];
            }
            for (bs_long c = 0; c < dim; ++c) R[ia * nr + c] += na * y[c];
            R[ia * nr + dim] += na * bs_;
            R[ia * nr + dim + 1] += na * be_;
        }
    }
    if (nu > 0) {
        bs_long nn = nu, cols = nr;
        // One elimination serves all columns of R: the first dim become the free poles for zero
        // tangent distances, and the last two say how those poles respond to each tangent pole's
        // basis function. A singular matrix ends the fit with the status from BSgauss.
        if (!BSgauss(rc, &nn, &cols, M.data(), R.data())) return;
    }
    // tangent distances: minimise |res0 - N X - alpha_s s T_s - alpha_e e T_e|
    double alpha[2] = {0.0, 0.0};
    if (ts || te) {
        double A[2][2] = {{0, 0}, {0, 0}}, b[2] = {0, 0};
        for (bs_long r = 0; r < n; ++r) {
            const bs_long s = S[r];
            double r0[3], sr = sv[2 * r], er = sv[2 * r + 1];
            for (bs_long c = 0; c < dim; ++c) r0[c] = res0[r * dim + c];
            for (bs_long l = 0; l < k; ++l) {
                const bs_long iu = unknown(s - k + 1 + l);
                if (iu < 0) continue;
                // Subtracting the solved columns leaves only what the free poles cannot absorb. sr
                // and er are the same remainder for the tangent basis functions, so the 2 x 2
                // system below already accounts for the free poles adjusting themselves.
                for (bs_long c = 0; c < dim; ++c) r0[c] -= N[r * k + l] * R[iu * nr + c];
                sr -= N[r * k + l] * R[iu * nr + dim];
                er -= N[r * k + l] * R[iu * nr + dim + 1];
            }
            double ss = 0, ee = 0, se = 0, sb = 0, eb = 0;
            for (bs_long c = 0; c < dim; ++c) {
                ss += T[0][c] * T[0][c];
                ee += T[1][c] * T[1][c];
                se += T[0][c] * T[1][c];
                sb += T[0][c] * r0[c];
                eb += T[1][c] * r0[c];
            }
            A[0][0] += sr * sr * ss;
            A[1][1] += er * er * ee;
            A[0][1] += sr * er * se;
            b[0] += sr * sb;
            b[1] += er * eb;
        }
        A[1][0] = A[0][1];
        // An unused tangent gets a unit row and a zero right-hand side, which makes its alpha 0
        // and keeps the system solvable. With only the start tangent active, alpha[0] reduces to
        // b[0] / A[0][0].
        if (!ts) A[0][0] = 1.0, A[0][1] = A[1][0] = 0.0, b[0] = 0.0;
        if (!te) A[1][1] = 1.0, A[0][1] = A[1][0] = 0.0, b[1] = 0.0;
        const double det = A[0][0] * A[1][1] - A[0][1] * A[1][0];
        // A zero tangent vector makes its row and column vanish, so det is 0 and the fit stops
        // here.
        if (!(std::fabs(det) > 0.0)) {
            *rc = RC_SINGULAR;
            return;
        }
        // This is Cramer's rule. No sign is imposed, so alpha may be negative and put the tangent
        // pole on the opposite side of the end point.
        alpha[0] = (b[0] * A[1][1] - A[0][1] * b[1]) / det;
        alpha[1] = (A[0][0] * b[1] - A[1][0] * b[0]) / det;
    }
    for (bs_long j = 0; j < np; ++j) {
        // Free poles are corrected with the response columns of R, so no second solve is needed
        // once alpha is known.
        const bs_long iu = unknown(j);
        for (bs_long c = 0; c < dim; ++c) {
            double v;
            if (iu >= 0)
                v = R[iu * nr + c] - alpha[0] * T[0][c] * R[iu * nr + dim] -
                    alpha[1] * T[1][c] * R[iu * nr + dim + 1];
            else if (periodic)
                v = 0.0; // filled from the wrap below
            else
                v = fixed[j * dim + c] + (ts && j == 1 ? alpha[0] * T[0][c] : 0.0) +
                    (te && j == np - 2 ? alpha[1] * T[1][c] : 0.0);
            poles[j * dim + c] = v;
        }
    }
    // This pass must follow the loop above, because it copies from the first wrap poles, which are
    // final only then.
    if (periodic)
        for (bs_long j = wrap; j < np; ++j)
            for (bs_long c = 0; c < dim; ++c) poles[j * dim + c] = poles[(j % wrap) * dim + c];
}

void BSkts_f_fit(bs_short order, bs_short, bs_long, double, bs_long, bs_long n,
                 const double *params, bs_long *num_knots, double *knots, bs_long *index,
                 bs_long *rc) {
    if (!params || !num_knots || !knots || order < 1 || order > kMaxOrder || n < order) {
        *rc = RC_INVALID;
        return;
    }
    // Strictly increasing parameters are required, so repeated points must be dropped or given
    // distinct parameters beforehand.
    for (bs_long i = 1; i < n; ++i)
        if (!(params[i] > params[i - 1])) {
            *rc = RC_INVALID;
            return;
        }
    const bs_long k = order;
    for (bs_long i = 0; i < k; ++i) {
        // The ends are set to 0 and 1 whatever params holds, so the parameters are expected to
        // cover that range.
        knots[i] = 0.0;
        knots[n + i] = 1.0;
    }
    for (bs_long j = 1; j <= n - k; ++j) {
        double s = 0.0;
        // Each interior knot averages k - 1 consecutive parameters. For k = 3 and params 0, 0.2,
        // 0.5, 0.7, 1 the interior knots are 0.35 and 0.6, giving 8 knots with the triple ends.
        for (bs_long i = j; i < j + k - 1; ++i) s += params[i];
        // Order 1 has no parameters to average and would divide by zero, so the parameter itself
        // becomes the knot.
        knots[j + k - 1] = k > 1 ? s / (k - 1) : params[j];
    }
    *num_knots = n + k;
    if (index)
        for (bs_long i = 0; i < n; ++i)
            index[i] = bs::find_span(k, n, knots, params[i], bs::SpanSide::left, true);
}

} // extern "C"
