// Curve and surface evaluation.  The basis functions and their derivatives
// come from the triangular de Boor / Cox recurrence (all non-zero functions of
// one span at once, derivatives from the differences of lower-degree
// functions); rational points are the homogeneous sums divided by the
// weight, their derivatives follow from the Leibniz rule applied to
// A = w C, solved for the derivatives of C.
#include <cmath>
#include <cstddef>

#include "common/bs_records.hpp"
#include "common/bs_spline.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"

namespace {

// Turns curve and surface records into points and derivatives. Each entry point validates its
// record, takes one work block, wraps the parameters of periodic directions, finds the knot span
// and fills a table of the p + 1 basis functions of that span. Poles and weights are summed
// against this table in homogeneous form, and the division by the weight comes last, except in the
// routine that returns homogeneous points. The work block is carved up by pointer arithmetic, so
// the size computed beforehand has to cover the offsets used afterwards.
constexpr bs_short kMaxOrder = 64;
// 16 KB with 8-byte doubles. A bicubic 100 by 100 grid in BSsfarrev0 needs 100 * 5 + 100 * 5 + 32
// = 1032 doubles and stays on the stack; a curve of order 64 needs more than 64 * 64 and goes to
// scratch memory.
constexpr size_t kStackDoubles = 2048;

// Work array on the stack when small, scratch memory otherwise.
class Work {
public:
    // Writes *rc on failure alone, so the caller has to set it to RC_OK before construction and
    // test it before using get().
    Work(size_t n, bs_long *rc) {
        if (n <= kStackDoubles) {
            ptr_ = buf_;
            return;
        }
        ptr_ = static_cast<double *>(BSdbgsalloc(n * sizeof(double)));
        heap_ = true;
        if (!ptr_) *rc = RC_NO_SCRATCH;
    }
    ~Work() {
        if (heap_) BSdbgsfree(ptr_);
    }
    // A copy would point into the other object's buf_, or release the same scratch block a second
    // time.
    Work(const Work &) = delete;
    Work &operator=(const Work &) = delete;
    double *get() const { return ptr_; }

private:
    double buf_[kStackDoubles];
    double *ptr_ = nullptr;
    bool heap_ = false;
};

// Repeated knots give zero knot differences. The recurrence counts such a quotient as 0, which
// drops the term of a function with empty support instead of spreading NaN.
inline double safe_div(double a, double b) { return b != 0.0 ? a / b : 0.0; }

// One parametric direction of a record.
struct Direction {
    int p;           // degree
    bs_long n;       // pole count
    const double *U; // n + p + 1 knots
    bool periodic;
};

// Wraps a periodic parameter into the range; leaves others as they are.
double wrap(const Direction &d, double t) {
    if (!d.periodic) return t;
    const double a = d.U[d.p], b = d.U[d.n];
    // Both ends are kept, so t = b stays at b and is not folded back to a.
    if (t >= a && t <= b) return t;
    const double period = b - a;
    double r = a + std::fmod(t - a, period);
    // fmod keeps the sign of its first argument: for the range 0 .. 1 and t = -0.25 it yields
    // -0.25, which becomes 0.75 here.
    if (r < a) r += period;
    // Adding the period to a tiny negative remainder can round to just above b.
    if (r > b) r = b;
    return r;
}

// The span k, p <= k <= n - 1, with U[k] <= t < U[k + 1]; at or beyond the
// last knot the last non-empty span, below the first the first non-empty one.
bs_long find_span(const Direction &d, double t) {
    return bs::find_span(d.p + 1, d.n, d.U, t, bs::SpanSide::right, true);
}

// Doubles of work that basis_derivatives needs for degree p.
size_t basis_work(int p) { return (size_t)(p + 1) * (p + 1) + 4 * (size_t)(p + 1); }

// ders[k * (p + 1) + j] = k-th derivative of the basis function span - p + j
// at t, k = 0 .. nd (nd <= p).
void basis_derivatives(const Direction &d, bs_long span, double t, int nd, double *ders,
                       double *work) {
    const int p = d.p, m = p + 1;
    const double *U = d.U;
    double *ndu = work;         // m x m: upper part basis values, lower part knot differences
    double *left = ndu + m * m; // m
    double *right = left + m;   // m
    double *a = right + m;      // 2 x m
    ndu[0] = 1.0;
    // Each pass raises the degree by one: column j of ndu receives the j + 1 functions of degree
    // j, built from column j - 1, while row j keeps the knot differences for the derivative pass.
    // With p = 1, U = 0 0 1 1, span 1 and t = 0.25, left[1] = 0.25 and right[1] = 0.75, so the two
    // functions are 0.75 and 0.25.
    for (int j = 1; j <= p; ++j) {
        left[j] = t - U[span + 1 - j];
        right[j] = U[span + j] - t;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            ndu[j * m + r] = right[r + 1] + left[j - r];
            const double temp = safe_div(ndu[r * m + j - 1], ndu[j * m + r]);
            // A lower-degree function contributes to two neighbours: one share is added here, the
            // other waits in saved for the next r.
            ndu[r * m + j] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        ndu[j * m + j] = saved;
    }
    for (int j = 0; j <= p; ++j) ders[j] = ndu[j * m + p];
    // For function r, a1 holds the coefficients of its (k - 1)-th derivative over the functions of
    // degree p - k + 1, and a2 receives those for k. In the p = 1 example, r = 0 gives -1 / 1 = -1
    // and r = 1 gives 1 / 1 = 1.
    for (int r = 0; r <= p; ++r) {
        double *a1 = a, *a2 = a + m;
        a1[0] = 1.0;
        for (int k = 1; k <= nd; ++k) {
            double dk = 0.0;
            const int rk = r - k, pk = p - k;
            if (r >= k) {
                a2[0] = safe_div(a1[0], ndu[(pk + 1) * m + rk]);
                dk = a2[0] * ndu[rk * m + pk];
            }
            // Functions of degree pk are numbered 0 .. pk, so j is limited to 0 <= rk + j <= pk.
            // For p = 3, k = 2, r = 0, rk is -2 and j1 = 2 lies past j2 = 1: the loop is empty and
            // the j = k term below is all that remains.
            const int j1 = rk >= -1 ? 1 : -rk;
            const int j2 = (r - 1 <= pk) ? k - 1 : p - r;
            for (int j = j1; j <= j2; ++j) {
                a2[j] = safe_div(a1[j] - a1[j - 1], ndu[(pk + 1) * m + rk + j]);
                dk += a2[j] * ndu[(rk + j) * m + pk];
            }
            if (r <= pk) {
                a2[k] = safe_div(-a1[k - 1], ndu[(pk + 1) * m + r]);
                dk += a2[k] * ndu[r * m + pk];
            }
            ders[k * m + r] = dk;
            // Swapping the rows makes this k's coefficients the input of the next k without
            // copying.
            double *s = a1;
            a1 = a2;
            a2 = s;
        }
    }
    // The passes above leave out the factor p! / (p - k)!; for p = 3 it is 3, 6, 6 at k = 1, 2, 3.
    double factor = p;
    for (int k = 1; k <= nd; ++k) {
        for (int j = 0; j <= p; ++j) ders[k * m + j] *= factor;
        factor *= (p - k);
    }
}

double binomial(int n, int k) {
    double c = 1.0;
    // Multiplying before dividing keeps the intermediates whole numbers: C(4, 2) runs 3 / 1 = 3,
    // then 3 * 4 / 2 = 6.
    for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
    return c;
}

Direction curve_direction(const bspline_curve *cv) {
    return {cv->order - 1, cv->num_poles, cv->knots, cv->periodic != 0};
}

// Homogeneous derivatives hom[4k .. 4k+3], k = 0 .. nder (zero above the
// degree), of a curve at t; the weight slot is 1, 0, 0, ... when non-rational.
void curve_homogeneous(const bspline_curve *cv, double t, int nder, double *hom, double *work) {
    const Direction d = curve_direction(cv);
    t = wrap(d, t);
    const bs_long span = find_span(d, t);
    // The basis table stops at the degree, while hom still receives nder + 1 entries.
    const int nd = nder < d.p ? nder : d.p, m = d.p + 1;
    double *ders = work;
    basis_derivatives(d, span, t, nd, ders, work + (size_t)(nd + 1) * m);
    for (int k = 0; k <= nder; ++k) {
        double *h = hom + 4 * k;
        h[0] = h[1] = h[2] = 0.0;
        h[3] = (k == 0 && !cv->rational) ? 1.0 : 0.0;
        if (k > nd) continue;
        for (int j = 0; j <= d.p; ++j) {
            // span lies in p .. n - 1, so idx stays within 0 .. n - 1 and a periodic curve needs
            // no index modulo the pole count.
            const bs_long idx = span - d.p + j;
            const double b = ders[k * m + j];
            const double *P = cv->poles + 3 * idx;
            h[0] += b * P[0];
            h[1] += b * P[1];
            h[2] += b * P[2];
            if (cv->rational) h[3] += b * cv->weights[idx];
        }
    }
}

size_t curve_work(const bspline_curve *cv, int nder) {
    const int p = cv->order - 1, nd = nder < p ? nder : p;
    return (size_t)(nd + 1) * (p + 1) + basis_work(p) + 4 * (size_t)(nder + 1);
}

} // namespace

extern "C" {

bs_short BScveval(const bspline_curve *curve, double t, bs_long nder, double *out, bs_long *rc) {
    if (!bs::curve_record_ok(curve, kMaxOrder, bs::KnotCheck::range) || !out || !std::isfinite(t)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    if (nder < 0) {
        *rc = RC_NEGATIVE_COUNT;
        return FALSE;
    }
    // Work reports into its own variable because *rc is left alone on success and may still hold
    // an old value.
    bs_long local = RC_OK;
    Work work(curve_work(curve, nder) + 4 * (size_t)(nder + 1), &local);
    if (local != RC_OK) {
        *rc = local;
        return FALSE;
    }
    // The block starts with 4 * (nder + 1) doubles of homogeneous derivatives; the work area of
    // curve_homogeneous follows.
    double *hom = work.get();
    curve_homogeneous(curve, t, (int)nder, hom, hom + 4 * (size_t)(nder + 1));
    if (!bs::rational_derivatives(hom, (int)nder, out)) {
        *rc = RC_WEIGHT_TOO_SMALL;
        return FALSE;
    }
    return TRUE;
}

bs_short BScvarrev0(bs_long *rc, const bspline_curve *curve, const double *params, bs_long n,
                    double *points) {
    if (n < 0 || !bs::curve_record_ok(curve, kMaxOrder, bs::KnotCheck::range) ||
        (n > 0 && (!params || !points))) {
        *rc = RC_INVALID;
        return FALSE;
    }
    bs_long local = RC_OK;
    // One block serves all n parameters, since curve_homogeneous rebuilds its contents on each
    // call.
    Work work(curve_work(curve, 0), &local);
    if (local != RC_OK) {
        *rc = local;
        return FALSE;
    }
    double hom[4];
    for (bs_long i = 0; i < n; ++i) {
        // Parameters are checked as they are reached, so the points before a bad one have already
        // been written.
        if (!std::isfinite(params[i])) {
            *rc = RC_INVALID;
            return FALSE;
        }
        curve_homogeneous(curve, params[i], 0, hom, work.get());
        if (!bs::rational_derivatives(hom, 0, points + 3 * i)) {
            *rc = RC_WEIGHT_TOO_SMALL;
            return FALSE;
        }
    }
    return TRUE;
}

bs_short BScvarrev0w(const bspline_curve *curve, bs_long n, const double *params, double *out,
                     bs_long *rc) {
    if (n < 0 || !bs::curve_record_ok(curve, kMaxOrder, bs::KnotCheck::range) ||
        (n > 0 && (!params || !out))) {
        *rc = RC_INVALID;
        return FALSE;
    }
    bs_long local = RC_OK;
    Work work(curve_work(curve, 0), &local);
    if (local != RC_OK) {
        *rc = local;
        return FALSE;
    }
    for (bs_long i = 0; i < n; ++i) {
        if (!std::isfinite(params[i])) {
            *rc = RC_INVALID;
            return FALSE;
        }
        // No division takes place, so a vanishing weight is not a failure here and comes back as w
        // = 0.
        curve_homogeneous(curve, params[i], 0, out + 4 * i, work.get());
    }
    return TRUE;
}

bs_short BSsfeval(const bspline_surface *surface, double u, double v, bs_long nder, double *out,
                  bs_long *rc) {
    if (!bs::surface_record_ok(surface, kMaxOrder, bs::KnotCheck::range) || !out ||
        !std::isfinite(u) || !std::isfinite(v)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    if (nder < 0) {
        *rc = RC_NEGATIVE_COUNT;
        return FALSE;
    }
    const bspline_surface *sf = surface;
    const Direction du{sf->u_order - 1, sf->u_num_poles, sf->u_knots, sf->u_periodic != 0};
    const Direction dv{sf->v_order - 1, sf->v_num_poles, sf->v_knots, sf->v_periodic != 0};
    const int q = (int)nder, m = q + 1;
    const int ndu_ = q < du.p ? q : du.p, ndv_ = q < dv.p ? q : dv.p;
    const int mu = du.p + 1, mv = dv.p + 1;
    const int pmax = du.p > dv.p ? du.p : dv.p;
    const size_t n_hom = 4 * (size_t)m * m;
    // A single basis area, sized for the larger degree, serves both directions in turn.
    const size_t need = n_hom + (size_t)(ndu_ + 1) * mu + (size_t)(ndv_ + 1) * mv +
                        basis_work(pmax) + 4 * (size_t)mv;
    bs_long local = RC_OK;
    Work work(need, &local);
    if (local != RC_OK) {
        *rc = local;
        return FALSE;
    }
    double *hom = work.get();
    double *bu = hom + n_hom;
    double *bv = bu + (size_t)(ndu_ + 1) * mu;
    double *tmp = bv + (size_t)(ndv_ + 1) * mv; // basis work, then 4 x mv row sums
    u = wrap(du, u);
    v = wrap(dv, v);
    const bs_long su = find_span(du, u), sv = find_span(dv, v);
    // Both calls can use tmp because their results go to bu and bv; row lies behind the basis area
    // and is filled later.
    basis_derivatives(du, su, u, ndu_, bu, tmp);
    basis_derivatives(dv, sv, v, ndv_, bv, tmp);
    double *row = tmp + basis_work(pmax);
    // The loops below do not reach derivatives above a direction's degree, so those entries keep
    // this zero.
    for (size_t k = 0; k < n_hom; ++k) hom[k] = 0.0;
    // Summing over u first lets all v derivatives reuse row. For a bicubic surface, each i costs
    // 16 pole terms once, and each j then adds 4 terms rather than another 16.
    for (int i = 0; i <= ndu_; ++i) {
        // row[l] = sum over u of the i-th u derivative times pole (su - pu + k, sv - pv + l)
        for (int l = 0; l <= dv.p; ++l) {
            double *r = row + 4 * l;
            r[0] = r[1] = r[2] = r[3] = 0.0;
            const bs_long jrow = sv - dv.p + l;
            for (int k = 0; k <= du.p; ++k) {
                // The u index runs fastest among the poles: with 5 poles in u, jrow = 1, su = 3,
                // degree 2 and k = 0 the index is 5 + 3 - 2 = 6.
                const bs_long idx = jrow * sf->u_num_poles + su - du.p + k;
                const double b = bu[i * mu + k];
                const double *P = sf->poles + 3 * idx;
                r[0] += b * P[0];
                r[1] += b * P[1];
                r[2] += b * P[2];
                // With weight 1 this sums the basis functions themselves: 1 for the point and, up
                // to rounding, 0 for the derivatives.
                r[3] += b * (sf->rational ? sf->weights[idx] : 1.0);
            }
        }
        for (int j = 0; j <= ndv_; ++j) {
            double *h = hom + 4 * (j * m + i);
            for (int l = 0; l <= dv.p; ++l) {
                const double b = bv[j * mv + l];
                for (int x = 0; x < 4; ++x) h[x] += b * row[4 * l + x];
            }
        }
    }
    const double w0 = hom[3];
    // The negated comparison rejects NaN as well as zero.
    if (!(std::fabs(w0) > 0.0) || !std::isfinite(w0)) {
        *rc = RC_WEIGHT_TOO_SMALL;
        return FALSE;
    }
    // S(k,l) = (A(k,l) - sum_{(i,j) != (0,0)} C(k,i) C(l,j) w(i,j) S(k-i,l-j)) / w
    for (int l = 0; l <= q; ++l) {
        // Ascending order in k and l is required, because each result reads lower-order results
        // back from out. For example S(1,1) = (A(1,1) - w(0,1) S(1,0) - w(1,0) S(0,1) - w(1,1)
        // S(0,0)) / w.
        for (int k = 0; k <= q; ++k) {
            double c[3];
            for (int x = 0; x < 3; ++x) c[x] = hom[4 * (l * m + k) + x];
            for (int i = 0; i <= k; ++i) {
                const double bi = binomial(k, i);
                for (int j = 0; j <= l; ++j) {
                    if (i == 0 && j == 0) continue;
                    const double w = hom[4 * (j * m + i) + 3];
                    if (w == 0.0) continue;
                    const double f = bi * binomial(l, j) * w;
                    const double *s = out + 3 * ((l - j) * m + (k - i));
                    for (int x = 0; x < 3; ++x) c[x] -= f * s[x];
                }
            }
            for (int x = 0; x < 3; ++x) out[3 * (l * m + k) + x] = c[x] / w0;
        }
    }
    return TRUE;
}

bs_short BSsfarrev0(bs_long *rc, void *ctx, bs_long nu, const double *u, bs_long nv,
                    const double *v, double *xyz) {
    const auto *sf = static_cast<const bspline_surface *>(ctx);
    if (nu < 0 || nv < 0 || !bs::surface_record_ok(sf, kMaxOrder, bs::KnotCheck::range) ||
        (nu > 0 && nv > 0 && (!u || !v || !xyz))) {
        *rc = RC_INVALID;
        return FALSE;
    }
    *rc = RC_OK;
    // An empty grid succeeds before the arrays are read, so they may be null.
    if (nu == 0 || nv == 0) return TRUE;
    const Direction du{sf->u_order - 1, sf->u_num_poles, sf->u_knots, sf->u_periodic != 0};
    const Direction dv{sf->v_order - 1, sf->v_num_poles, sf->v_knots, sf->v_periodic != 0};
    const int mu = du.p + 1, mv = dv.p + 1;
    const int pmax = du.p > dv.p ? du.p : dv.p;
    // Per u value: its span, then its mu basis values; likewise per v value.
    const size_t need = (size_t)nu * (mu + 1) + (size_t)nv * (mv + 1) + basis_work(pmax);
    // *rc was just set to RC_OK, so Work can report straight into it.
    Work work(need, rc);
    if (*rc != RC_OK) return FALSE;
    double *bu = work.get();
    double *bv = bu + (size_t)nu * (mu + 1);
    double *tmp = bv + (size_t)nv * (mv + 1);
    for (bs_long i = 0; i < nu; ++i) {
        if (!std::isfinite(u[i])) {
            *rc = RC_INVALID;
            return FALSE;
        }
        const double t = wrap(du, u[i]);
        const bs_long s = find_span(du, t);
        double *rec = bu + (size_t)i * (mu + 1);
        // Storing the span as a double keeps each record in one array; whole numbers up to 2^53
        // survive the round trip exactly.
        rec[0] = (double)s;
        basis_derivatives(du, s, t, 0, rec + 1, tmp);
    }
    for (bs_long j = 0; j < nv; ++j) {
        if (!std::isfinite(v[j])) {
            *rc = RC_INVALID;
            return FALSE;
        }
        const double t = wrap(dv, v[j]);
        const bs_long s = find_span(dv, t);
        double *rec = bv + (size_t)j * (mv + 1);
        rec[0] = (double)s;
        basis_derivatives(dv, s, t, 0, rec + 1, tmp);
    }
    // The basis values were computed once per u and once per v, not once per pair: 200 evaluations
    // instead of 20000 for a 100 by 100 grid.
    for (bs_long j = 0; j < nv; ++j) {
        const double *recv = bv + (size_t)j * (mv + 1);
        const bs_long sv = (bs_long)recv[0];
        for (bs_long i = 0; i < nu; ++i) {
            const double *recu = bu + (size_t)i * (mu + 1);
            const bs_long su = (bs_long)recu[0];
            double h[4] = {0.0, 0.0, 0.0, 0.0};
            for (int l = 0; l <= dv.p; ++l) {
                const bs_long base = (sv - dv.p + l) * sf->u_num_poles + su - du.p;
                double r[4] = {0.0, 0.0, 0.0, 0.0};
                for (int k = 0; k < mu; ++k) {
                    const double b = recu[1 + k];
                    const double *P = sf->poles + 3 * (base + k);
                    r[0] += b * P[0];
                    r[1] += b * P[1];
                    r[2] += b * P[2];
                    r[3] += b * (sf->rational ? sf->weights[base + k] : 1.0);
                }
                const double b = recv[1 + l];
                for (int x = 0; x < 4; ++x) h[x] += b * r[x];
            }
            if (!(std::fabs(h[3]) > 0.0) || !std::isfinite(h[3])) {
                *rc = RC_WEIGHT_TOO_SMALL;
                return FALSE;
            }
            double *out = xyz + 3 * ((size_t)j * nu + i);
            out[0] = h[0] / h[3];
            out[1] = h[1] / h[3];
            out[2] = h[2] / h[3];
        }
    }
    return TRUE;
}

} // extern "C"
