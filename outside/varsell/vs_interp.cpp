// Interpolation and least-squares fits on given knot vectors: the
// collocation matrix from the Cox-de Boor recurrence, solved directly for
// interpolation or through the normal equations for least squares; surface
// grids with first derivatives; curve joins by knot concatenation; skinning
// by interpolation of corresponding section poles.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "common/bs_spline.hpp"
#include "common/bs_records.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_interp.h"
#include "outside/varsell/vs_knots.h"
#include "outside/varsell/vs_linalg.h"

namespace {

// Orders above this fail valid_knots and are clamped in BSbasisvals. BSnpftwcns2 repeats the
// number for its check and its stack buffer, so a change here has to be made there too.
constexpr bs_long kMaxOrder = 64;

// Accepts a finite, non-decreasing vector of at least 2 * order values, which leaves nk - order >=
// order poles. Repeated knots are allowed.
bool valid_knots(bs_long order, bs_long nk, const double *knots) {
    if (!knots || order < 1 || order > kMaxOrder || nk < 2 * order) return false;
    for (bs_long i = 0; i < nk; ++i)
        if (!std::isfinite(knots[i]) || (i > 0 && knots[i] < knots[i - 1])) return false;
    // The parameter range must have positive length. For order 2, {0, 0, 1, 1} passes because 0 <
    // 1, while {0, 1, 1, 2} fails because both range ends are 1.
    return knots[order - 1] < knots[nk - order];
}

// Solves the fit of `dim` coordinate rows; rows are point-major
// (pts[r * dim + c]).  poles receives np x dim values.
void fit_rows(bs_long n, bs_long dim, const double *pts, const double *params, const bs_long *spans,
              bs_long order, bs_long np, const double *knots, bool keep_ends, double *poles,
              bs_long *rc) {
    // With keep_ends the poles 0 and np - 1 are known, so the system covers poles 1 .. np - 2. For
    // np = 6 that gives first = 1, last = 4 and nu = 4.
    const bs_long first = keep_ends ? 1 : 0;
    const bs_long last = keep_ends ? np - 2 : np - 1;
    const bs_long nu = last - first + 1; // unknown poles
    // The fixed poles have to be stored before the rows are assembled, because the loop below
    // reads them back to move their share to the right-hand side.
    if (keep_ends) {
        for (bs_long c = 0; c < dim; ++c) {
            poles[c] = pts[c];
            poles[(np - 1) * dim + c] = pts[(n - 1) * dim + c];
        }
    }
    // Two poles with both ends kept leave nothing to solve, and the end poles are already in
    // place.
    if (nu <= 0) return;
    bs::ScratchArray<double> mat((size_t)nu * nu, rc);
    bs::ScratchArray<double> rhs((size_t)nu * dim, rc);
    bs::ScratchArray<double> row((size_t)order, rc);
    bs::ScratchArray<double> res((size_t)dim, rc);
    if (*rc != RC_OK) return;
    std::fill(mat.data(), mat.data() + (size_t)nu * nu, 0.0);
    std::fill(rhs.data(), rhs.data() + (size_t)nu * dim, 0.0);
    // As many points as poles gives one equation per point. Otherwise the rows are accumulated
    // into the normal equations, whose size stays nu x nu however many points there are.
    const bool square = (n == np);
    bs_long eq = 0; // equations used (square case: one row per point)
    for (bs_long r = 0; r < n; ++r) {
        const double t = params[r];
        bs_long s = spans ? spans[r] : bs::find_span(order, np, knots, t, bs::SpanSide::left, true);
        // A span outside order - 1 .. np - 1 would index poles that do not exist, so it is
        // replaced by a fresh search. A span inside these limits is taken as given, even if it
        // does not hold t.
        if (s < order - 1 || s > np - 1)
            s = bs::find_span(order, np, knots, t, bs::SpanSide::left, true);
        BSbasisvals((bs_short)order, knots, s, t, row.data());
        // right-hand side less the fixed end poles
        for (bs_long c = 0; c < dim; ++c) res[c] = pts[r * dim + c];
        // The basis functions that can be nonzero on span s belong to poles s - order + 1 .. s;
        // order 4 and s = 4 give poles 1 .. 4. An index outside first .. last can only be a fixed
        // end pole.
        for (bs_long l = 0; l < order; ++l) {
            const bs_long idx = s - order + 1 + l;
            if (idx < first || idx > last)
                for (bs_long c = 0; c < dim; ++c) res[c] -= row[l] * poles[idx * dim + c];
        }
        if (square) {
            // The first and last points became the end poles, so their rows would be surplus
            // equations in the square system.
            if (keep_ends && (r == 0 || r == n - 1)) continue;
            if (eq >= nu) continue;
            for (bs_long l = 0; l < order; ++l) {
                const bs_long idx = s - order + 1 + l;
                // Unknowns are numbered from first, so pole idx sits in column idx - first. Only
                // order entries of a row can be nonzero.
                if (idx >= first && idx <= last) mat[eq * nu + (idx - first)] += row[l];
            }
            for (bs_long c = 0; c < dim; ++c) rhs[eq * dim + c] = res[c];
            ++eq;
        } else {
            // Adds this point's part of the normal equations: row[a] * row[b] to the matrix and
            // row[a] * res to the right-hand side. Using res instead of the raw point keeps the
            // fixed poles out of the unknowns.
            for (bs_long a = 0; a < order; ++a) {
                const bs_long ia = s - order + 1 + a;
                if (ia < first || ia > last) continue;
                for (bs_long b = 0; b < order; ++b) {
                    const bs_long ib = s - order + 1 + b;
                    if (ib < first || ib > last) continue;
                    mat[(ia - first) * nu + (ib - first)] += row[a] * row[b];
                }
                for (bs_long c = 0; c < dim; ++c) rhs[(ia - first) * dim + c] += row[a] * res[c];
            }
        }
    }
    // A direct solve needs exactly one equation per unknown, so any other count is reported as
    // singular before the solver runs.
    if (square && eq != nu) {
        *rc = RC_SINGULAR;
        return;
    }
    bs_long nn = nu, nr = dim;
    // The solution replaces rhs, one row per unknown pole. If the solver fails, the unknown rows
    // of poles stay unwritten and its status reaches the caller through rc.
    if (!BSgauss(rc, &nn, &nr, mat.data(), rhs.data())) return;
    for (bs_long i = 0; i < nu; ++i)
        for (bs_long c = 0; c < dim; ++c) poles[(i + first) * dim + c] = rhs[i * dim + c];
}

} // namespace

extern "C" {

// Averages order - 1 consecutive knots for each pole. With order 4 and knots 0 0 0 0 1 2 2 2 2 the
// five nodes are 0, 1/3, 1, 5/3 and 2. The order of the knots is not checked.
void BSnodevals(bs_short order, bs_long num_knots, const double *knots, bs_short flag,
                bs_long *count, double *nodes, bs_long *rc) {
    (void)flag;
    if (!knots || !count || !nodes || order < 1 || num_knots < 2 * order) {
        *rc = RC_INVALID;
        return;
    }
    const bs_long n = num_knots - order;
    for (bs_long i = 0; i < n; ++i) {
        // Order 1 has no inner knots to average, and the general formula would divide by zero.
        if (order == 1) {
            nodes[i] = knots[i];
            continue;
        }
        double s = 0.0;
        for (bs_long l = i + 1; l <= i + order - 1; ++l) s += knots[l];
        nodes[i] = s / (order - 1);
    }
    *count = n;
}

void BSfndspnarr(bs_short order, bs_long num_poles, bs_long n, const double *params,
                 const double *knots, bs_long *spans, bs_long *rc) {
    if (n < 0 || (n > 0 && (!params || !spans)) || !knots || order < 1 || num_poles < order) {
        *rc = RC_INVALID;
        return;
    }
    // Spans are written as the loop goes, so a non-finite parameter at index i fails the call with
    // entries 0 .. i - 1 already filled.
    for (bs_long i = 0; i < n; ++i) {
        if (!std::isfinite(params[i])) {
            *rc = RC_INVALID;
            return;
        }
        spans[i] = bs::find_span(order, num_poles, knots, params[i], bs::SpanSide::left, true);
    }
}

// Builds one equation for each interior data row and solves for the interior poles. Rows 0 and n -
// 1 of out are input: they must hold the end poles before the call. The interior rows of out are
// written only after a successful solve, while matrix and vector are overwritten on the way.
void BSnpftwcns2(bs_long n, const double *data, const double *params, const bs_long *spans,
                 bs_short order, bs_long num_poles, const double *knots, bs_long dim,
                 bs_long stride, bs_long ends, double *matrix, double *vector, double *out,
                 bs_long *rc) {
    if (n < 2 || num_poles != n || dim < 1 || stride < dim || ends != 1 || order < 1 ||
        order > 64 || !data || !params || !spans || !knots || !out ||
        (n > 2 && (!matrix || !vector))) {
        *rc = RC_INVALID;
        return;
    }
    // Two poles are both prescribed, so there is no system and the work areas may be null.
    const bs_long m = n - 2;
    if (m == 0) return;
    std::fill(matrix, matrix + (size_t)m * m, 0.0);
    double N[64];
    for (bs_long i = 1; i + 1 < n; ++i) {
        const bs_long s = spans[i];
        // The index tests come first so that knots[s] is not read out of bounds, and the negated
        // range test also rejects a NaN parameter. With n < order no span can pass, so that case
        // ends here too.
        if (s < order - 1 || s > n - 1 || !(knots[s] <= params[i] && params[i] <= knots[s + 1])) {
            *rc = RC_INVALID;
            return;
        }
        BSbasisvals(order, knots, s, params[i], N);
        // vector is packed with dim values per row, while data and out step by stride. Equation i
        // - 1 belongs to data row i.
        double *rhs = vector + (size_t)(i - 1) * dim;
        for (bs_long c = 0; c < dim; ++c) rhs[c] = data[(size_t)i * stride + c];
        for (bs_long k = 0; k < order; ++k) {
            const bs_long j = s - order + 1 + k;
            // Terms of the two prescribed poles are known and go to the right-hand side. The other
            // poles j fill column j - 1.
            if (j == 0 || j == n - 1) {
                for (bs_long c = 0; c < dim; ++c) rhs[c] -= N[k] * out[(size_t)j * stride + c];
            } else {
                matrix[(size_t)(i - 1) * m + (j - 1)] += N[k];
            }
        }
    }
    if (!BSgauss(rc, &m, &dim, matrix, vector)) return;
    for (bs_long i = 1; i + 1 < n; ++i)
        for (bs_long c = 0; c < dim; ++c)
            out[(size_t)i * stride + c] = vector[(size_t)(i - 1) * dim + c];
}

// There is no status word here, so an order outside 1 .. kMaxOrder is clamped instead of reported.
// values needs room for the clamped order.
void BSbasisvals(bs_short order, const double *knots, bs_long span, double t, double *values) {
    const bs_long k = std::min<bs_long>(std::max<bs_long>(order, 1), kMaxOrder);
    bs::basis_values(k, knots, span, t, values);
}

// Turns the points into coordinate rows, lets fit_rows solve for the poles and copies them into a
// new curve. *out stays null unless every step succeeds, and the curve is allocated last so that a
// failed fit leaves nothing to free.
void BSfitratcv(bs_long n, const double *points, const double *weights, const double *params,
                const bs_long *spans, bs_short order, bs_long num_knots, const double *knots,
                bs_short keep_ends, bspline_curve **out, bs_long *rc) {
    if (!out) {
        *rc = RC_INVALID;
        return;
    }
    *out = nullptr;
    const bs_long np = num_knots - order;
    // valid_knots runs before the knots are used and guarantees np >= order. Fewer points than
    // poles could not determine the fit.
    if (!points || !params || !valid_knots(order, num_knots, knots) || n < np || np < 1) {
        *rc = RC_INVALID;
        return;
    }
    for (bs_long i = 0; i < n; ++i)
        if (!bs::finite3(points + 3 * i) || !std::isfinite(params[i]) ||
            (weights && !(std::isfinite(weights[i]) && weights[i] != 0.0))) {
            *rc = RC_INVALID;
            return;
        }
    const bs_long dim = weights ? 4 : 3;
    bs::ScratchArray<double> rows((size_t)n * dim, rc);
    bs::ScratchArray<double> poles((size_t)np * dim, rc);
    if (*rc != RC_OK) return;
    for (bs_long i = 0; i < n; ++i) {
        const double w = weights ? weights[i] : 1.0;
        // Homogeneous rows make the rational fit linear: the point (2, 0, 0) with weight 3 becomes
        // (6, 0, 0, 3). The curve keeps its poles in this multiplied form, so no division follows.
        for (bs_long c = 0; c < 3; ++c) rows[i * dim + c] = points[3 * i + c] * w;
        if (weights) rows[i * dim + 3] = w;
    }
    // A single pole cannot be fixed to both the first and the last point, so keep_ends is dropped
    // when np is 1.
    fit_rows(n, dim, rows.data(), params, spans, order, np, knots, keep_ends != 0 && np >= 2,
             poles.data(), rc);
    if (*rc != RC_OK) return;
    bspline_curve *cv = nullptr;
    BSalloccv(order, np, weights ? 1 : 0, 0, &cv, rc);
    if (*rc != RC_OK) return;
    for (bs_long i = 0; i < np; ++i) {
        for (bs_long c = 0; c < 3; ++c) cv->poles[3 * i + c] = poles[i * dim + c];
        if (weights) cv->weights[i] = poles[i * dim + 3];
    }
    std::memcpy(cv->knots, knots, sizeof(double) * (size_t)num_knots);
    cv->non_uniform = 1;
    *out = cv;
}

void BSsfarrev1(bs_long *rc, const bspline_surface *sf, bs_long nu, const double *u, bs_long nv,
                const double *v, double *pts, double *du, double *dv) {
    // An empty grid succeeds without looking at the arrays, which may then be null.
    if (!sf || nu < 0 || nv < 0 || ((nu > 0 && nv > 0) && (!u || !v || !pts || !du || !dv))) {
        *rc = RC_INVALID;
        return;
    }
    // Order 1 in both directions yields four vectors: the point, the u derivative, the v
    // derivative and the mixed one. The last is computed but not returned.
    double out[12];
    for (bs_long j = 0; j < nv; ++j)
        for (bs_long i = 0; i < nu; ++i) {
            // A failing evaluation stops the grid at once, and the points before it stay written.
            if (!BSsfeval(sf, u[i], v[j], 1, out, rc)) return;
            const size_t at = 3 * ((size_t)j * nu + i);
            for (int c = 0; c < 3; ++c) {
                pts[at + c] = out[c];
                du[at + c] = out[3 + c];
                dv[at + c] = out[6 + c];
            }
        }
}

void BSsfeval1nz(bs_long *rc, const bspline_surface *sf, double u, double v, bs_long span_u,
                 bs_long span_v, double *out) {
    (void)span_u;
    (void)span_v;
    if (!sf || !out) {
        *rc = RC_INVALID;
        return;
    }
    // A polynomial piece of order k has no nonzero derivative above k - 1, so the search goes no
    // further than the larger order allows. A bicubic surface gives nder = 3 and a 4 x 4 table of
    // vectors.
    const bs_long nder = std::max<bs_long>(1, std::max(sf->u_order, sf->v_order) - 1);
    const bs_long m = nder + 1;
    bs::ScratchArray<double> d((size_t)3 * m * m, rc);
    if (*rc != RC_OK) return;
    if (!BSsfeval(sf, u, v, nder, d.data(), rc)) return;
    const double ztol = BSparameters[BSTOLPAR_zero_tol];
    // Vector (i, j) is the i-th u and j-th v derivative, with i fastest. For m = 4, at(0, 1)
    // starts at double 12.
    auto at = [&](bs_long i, bs_long j) { return d.data() + 3 * (j * m + i); };
    auto nonzero = [&](const double *p) {
        return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) > ztol;
    };
    std::memcpy(out, at(0, 0), 3 * sizeof(double));
    const double *du = nullptr, *dv = nullptr;
    for (bs_long k = 1; k <= nder && !du; ++k)
        if (nonzero(at(k, 0))) du = at(k, 0);
    // On an edge collapsed to a point the derivatives along it vanish together. The mixed
    // derivative then shows how that direction opens up when moving off the edge.
    if (!du && nonzero(at(1, 1))) du = at(1, 1);
    for (bs_long k = 1; k <= nder && !dv; ++k)
        if (nonzero(at(0, k))) dv = at(0, k);
    if (!dv && nonzero(at(1, 1))) dv = at(1, 1);
    for (int c = 0; c < 3; ++c) {
        // The vector is copied unscaled, so after a fallback its length is that of another
        // derivative and only its direction is meaningful.
        out[3 + c] = du ? du[c] : 0.0;
        out[6 + c] = dv ? dv[c] : 0.0;
    }
}

void BS2cvsto1(bs_long *rc, const bspline_curve *first, const bspline_curve *second,
               bspline_curve *out) {
    if (!first || !second || !out || out == first || out == second || !out->poles || !out->knots ||
        !first->poles || !second->poles || !first->knots || !second->knots) {
        *rc = RC_INVALID;
        return;
    }
    const bs_long k = first->order, n1 = first->num_poles, n2 = second->num_poles;
    // Differing orders give RC_INCOMPATIBLE; the other mismatches tested here give RC_INVALID.
    if (second->order != k || k < 1 || n1 < k || n2 < k ||
        (first->rational != 0) != (second->rational != 0) ||
        (first->rational && (!first->weights || !second->weights || !out->weights))) {
        *rc = first->order == second->order ? RC_INVALID : RC_INCOMPATIBLE;
        return;
    }
    const double *k1 = first->knots, *k2 = second->knots;
    // Exact equality is required: the last k knots of first and the first k of second must
    // coincide, so that each curve really ends in its end pole.
    for (bs_long i = 1; i < k; ++i)
        if (k1[n1 + i] != k1[n1] || k2[i - 1] != k2[k - 1]) {
            *rc = RC_INCOMPATIBLE;
            return;
        }
    const double w1 = first->rational ? first->weights[n1 - 1] : 1.0;
    const double w2 = first->rational ? second->weights[0] : 1.0;
    if (w1 == 0.0 || w2 == 0.0) {
        *rc = RC_WEIGHT_TOO_SMALL;
        return;
    }
    double e1[3], s2[3];
    for (int c = 0; c < 3; ++c) {
        // Poles are stored multiplied by their weight, so they are divided out before the distance
        // is measured in space.
        e1[c] = first->poles[3 * (n1 - 1) + c] / w1;
        s2[c] = second->poles[c] / w2;
    }
    // A local status keeps the distance call from touching the caller's rc.
    bs_long lrc = RC_OK;
    if (BSdistptpt(&lrc, e1, s2) > BSparameters[BSTOLPAR_dist_tol]) {
        *rc = RC_INCOMPATIBLE;
        return;
    }
    // Scaling poles and weights of second by one factor leaves its shape unchanged. With w1 = 2
    // and w2 = 4 the factor is 0.5, and second's start weight becomes 2.
    const double scale = w1 / w2; // second's weights scaled to meet first's
    const bs_long n = n1 + n2 - 1;
    // poles
    std::memmove(out->poles, first->poles, sizeof(double) * 3 * (size_t)n1);
    if (first->rational) std::memmove(out->weights, first->weights, sizeof(double) * (size_t)n1);
    // Replaces the copied end pole by the midpoint of both ends, multiplied by w1 again. Second's
    // own start pole is dropped, which is why the next loop begins at 1.
    for (int c = 0; c < 3; ++c) out->poles[3 * (n1 - 1) + c] = 0.5 * (e1[c] + s2[c]) * w1;
    for (bs_long i = 1; i < n2; ++i) {
        for (int c = 0; c < 3; ++c)
            out->poles[3 * (n1 - 1 + i) + c] = second->poles[3 * i + c] * scale;
        if (first->rational) out->weights[n1 - 1 + i] = second->weights[i] * scale;
    }
    // knots: first's up to its range end (k - 1 copies of the joint), then
    // second's after its start, shifted.
    const double shift = k1[n1] - k2[k - 1];
    std::memmove(out->knots, k1, sizeof(double) * (size_t)n1);
    for (bs_long i = 0; i < k - 1; ++i) out->knots[n1 + i] = k1[n1];
    // Two cubics with four poles each on 0 0 0 0 1 1 1 1 join to 0 0 0 0 1 1 1 2 2 2 2: seven
    // poles and eleven knots.
    for (bs_long i = k; i < n2 + k; ++i) out->knots[n1 + i - 1] = k2[i] + shift;
    out->order = (bs_short)k;
    out->num_poles = n;
    out->num_knots = n + k;
    out->rational = first->rational ? 1 : 0;
    bs::set_curve_flags(out, 1, ((first->planar && second->planar) ? 1 : 0), 0);
}

// Treats each section as one long row of pole coordinates and interpolates the rows in v, so a
// single matrix serves all poles. The sections must share their knot values, since only the knot
// count is compared and the surface takes the first section's knots.
void BSsf_thrcvs(bs_long n, bspline_curve *const *sections, const double *params, bs_short opt1,
                 bs_short opt2, bs_short opt3, bspline_surface *sf, bs_long *rc) {
    (void)opt1;
    (void)opt2;
    (void)opt3;
    // valid_knots with n + v_order knots also implies n >= v_order, so there are enough sections
    // for the v order.
    if (n < 1 || !sections || !params || !sf || !sf->poles || !sf->u_knots || !sf->v_knots ||
        !sections[0] || sf->v_num_poles != n || sf->v_num_knots != n + sf->v_order ||
        !valid_knots(sf->v_order, sf->v_num_knots, sf->v_knots)) {
        *rc = RC_INVALID;
        return;
    }
    const bspline_curve *s0 = sections[0];
    const bs_long np = s0->num_poles;
    const bool rat = s0->rational != 0;
    for (bs_long k = 0; k < n; ++k) {
        const bspline_curve *s = sections[k];
        if (!s || !s->poles || s->order != s0->order || s->num_poles != np ||
            s->num_knots != s0->num_knots || (s->rational != 0) != rat || (rat && !s->weights) ||
            !std::isfinite(params[k])) {
            *rc = RC_INVALID;
            return;
        }
    }
    if (rat && !sf->weights) {
        *rc = RC_INVALID;
        return;
    }
    const bs_long dim = 4 * np; // homogeneous coordinates of a whole section
    bs::ScratchArray<double> rows((size_t)n * dim, rc);
    bs::ScratchArray<double> poles((size_t)n * dim, rc);
    if (*rc != RC_OK) return;
    for (bs_long k = 0; k < n; ++k) {
        const bspline_curve *s = sections[k];
        for (bs_long i = 0; i < np; ++i) {
            for (int c = 0; c < 3; ++c) rows[k * dim + 4 * i + c] = s->poles[3 * i + c];
            // Non-rational sections carry a constant 1 here so the row layout stays the same; that
            // coordinate is not stored in the surface.
            rows[k * dim + 4 * i + 3] = rat ? s->weights[i] : 1.0;
        }
    }
    // n rows for n poles select the direct solve. Spans are searched because none are passed, and
    // the end rows are equations like the others.
    fit_rows(n, dim, rows.data(), params, nullptr, sf->v_order, n, sf->v_knots, false, poles.data(),
             rc);
    if (*rc != RC_OK) return;
    // The surface is changed only from here on, so a failed fit leaves it as it was. Its v fields
    // remain those set by the caller.
    sf->u_order = s0->order;
    sf->u_periodic = s0->periodic;
    sf->u_non_uniform = s0->non_uniform;
    sf->u_num_poles = np;
    sf->u_num_knots = s0->num_knots;
    std::memmove(sf->u_knots, s0->knots, sizeof(double) * (size_t)s0->num_knots);
    sf->rational = rat ? 1 : 0;
    for (bs_long j = 0; j < n; ++j)
        for (bs_long i = 0; i < np; ++i) {
            const double *p = poles.data() + j * dim + 4 * i;
            // The u index runs fastest in the surface: pole (i, j) is number j * np + i, matching
            // row j of the solution.
            for (int c = 0; c < 3; ++c) sf->poles[3 * (j * np + i) + c] = p[c];
            if (rat) sf->weights[j * np + i] = p[3];
        }
}

} // extern "C"
