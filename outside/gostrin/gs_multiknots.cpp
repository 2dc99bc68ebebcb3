// Multiple knots of B-spline surfaces: C1 continuity across runs of
// multiplicity order - 1 from the derivatives on either side, exact knot
// removal at such a run (the deleted joint pole is the knot-insertion
// combination of its neighbours), and the cusp test of a pole row.
#include "common/bs_records.hpp"
#include "outside/gostrin/gs_multiknots.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_core.h"

namespace {

// Largest ratio defect of a removed knot copy, as a share of
// chord_height_tol.  A repair may move poles by up to the whole tolerance.
constexpr double kRemovalShare = 1e-3;

// Geometry of one direction of the pole net.
struct Direction {
    // A snapshot of the counts and strides, but with a pointer to the live knots. Once a pole or
    // knot has been removed, it is out of date and must be built again.
    bs_long order, num_poles, across;
    double *knots;
    size_t step, across_step; // doubles between poles along / across
};

// For a net of 5 by 4 poles, u has step 3 and across_step 15, and v has the two swapped. The
// routines below address both directions through these strides alone.
Direction direction_of(bspline_surface *s, int dir) {
    if (dir == 0)
        return {
            s->u_order, s->u_num_poles, s->v_num_poles, s->u_knots, 3, 3 * (size_t)s->u_num_poles};
    return {s->v_order, s->v_num_poles, s->u_num_poles, s->v_knots, 3 * (size_t)s->u_num_poles, 3};
}

// Rational surfaces are refused because the code below combines and moves plain coordinates and
// leaves weights alone; periodic ones are refused in either direction.
bool valid_surface(const bspline_surface *s) {
    return bs::surface_record_ok(s, bs::kNoOrderLimit, bs::KnotCheck::none) && !s->rational &&
           !s->u_periodic && !s->v_periodic;
}

// True when k names a run of multiplicity order - 1 (see the header).
bool valid_run(const Direction &d, bs_long k) {
    // k is the index of the first knot of the run. With order 4 and knots 0 0 0 0 1 1 1 2 2 2 2
    // there are 7 poles and k = 4 qualifies; its joint pole is k - 1 = 3, with neighbours 2 and 4.
    if (k < d.order || k > d.num_poles - 1 || k + d.order - 1 > d.num_poles + d.order - 1)
        return false;
    const double t = d.knots[k];
    for (bs_long i = 1; i <= d.order - 2; ++i)
        if (d.knots[k + i] != t) return false;
    // Strict inequality on both sides makes the multiplicity exactly order - 1 and both span
    // lengths positive, which the divisions in make_c1 and c1_defect rely on.
    return d.knots[k - 1] < t && t < d.knots[k + d.order - 1];
}

bool valid_list(const Direction &d, bs_long n, const bs_long *list) {
    if (n < 0 || (n > 0 && !list)) return false;
    // From order 4 on, neighbouring runs start at least 3 knots apart, so poles k - 2 to k of one
    // run are never those of the next. With order 3, two adjacent runs would share a pole.
    if (n > 0 && d.order < 4) return false;
    for (bs_long i = 0; i < n; ++i)
        if (!valid_run(d, list[i])) return false;
    return true;
}

// Span lengths on either side of run k.
void side_lengths(const Direction &d, bs_long k, double *hl, double *hr) {
    *hl = d.knots[k] - d.knots[k - 1];
    *hr = d.knots[k + d.order - 1] - d.knots[k];
}

// Largest pole move the repair of run k needs.
double repair_move(const Direction &d, const double *poles, bs_long k, bs_long mode);

void make_c1(const Direction &d, double *poles, bs_long k, bs_long mode) {
    double hl = 0, hr = 0;
    side_lengths(d, k, &hl, &hr);
    const double h = hl + hr;
    // Decided once for all rows before a pole is moved: either the whole run is repaired or it
    // stays as it is. A run that is skipped is not reported to the caller.
    if (repair_move(d, poles, k, mode) > BSparameters[BSTOLPAR_chord_height_tol]) return;
    for (bs_long j = 0; j < d.across; ++j) {
        double *base = poles + j * d.across_step;
        double *a = base + (size_t)(k - 2) * d.step, *m = base + (size_t)(k - 1) * d.step,
               *b = base + (size_t)k * d.step;
        for (int c = 0; c < 3; ++c) {
            if (mode == 1) {
                // Puts the joint pole on the line between its neighbours, divided in the ratio of
                // the spans. With hl = 1, hr = 3, a = 0 and b = 4 it moves to (3 * 0 + 1 * 4) / 4
                // = 1.
                m[c] = (hr * a[c] + hl * b[c]) / h;
            } else {
                // Keeps the joint pole and gives both sides the span-weighted mean slope. With hl
                // = 1, hr = 3, a = 0, m = 2 and b = 4 the slopes are 2 and 2/3, the mean is 1, and
                // a and b become 1 and 5: each moves by 1.
                const double dl = (m[c] - a[c]) / hl, dr = (b[c] - m[c]) / hr;
                const double dm = (hl * dl + hr * dr) / h;
                a[c] = m[c] - hl * dm;
                b[c] = m[c] + hr * dm;
            }
        }
    }
}

// Largest distance of a joint pole from its neighbours' ratio point.
double c1_defect(const Direction &d, const double *poles, bs_long k) {
    double hl = 0, hr = 0, worst = 0;
    side_lengths(d, k, &hl, &hr);
    for (bs_long j = 0; j < d.across; ++j) {
        const double *base = poles + j * d.across_step;
        const double *a = base + (size_t)(k - 2) * d.step, *m = base + (size_t)(k - 1) * d.step,
                     *b = base + (size_t)k * d.step;
        double s = 0;
        for (int c = 0; c < 3; ++c) {
            const double e = m[c] - (hr * a[c] + hl * b[c]) / (hl + hr);
            s += e * e;
        }
        worst = std::max(worst, std::sqrt(s));
    }
    return worst;
}

double repair_move(const Direction &d, const double *poles, bs_long k, bs_long mode) {
    // With e the ratio defect of the joint pole, d_r - d_l = -(h_l + h_r) e /
    // (h_l h_r): mode 2 moves each neighbour by exactly |e|, as mode 1 moves
    // the joint pole.
    (void)mode;
    return c1_defect(d, poles, k);
}

// Deletes knot k and pole column (dir 0) or row (dir 1) k - 1 in place.
void remove_run_copy(bspline_surface *s, int dir, bs_long k) {
    // Weights are not shifted, so this is for non-rational surfaces only. The caller must already
    // know that the joint pole is close enough to its neighbours' combination, as nothing is
    // checked here.
    const bs_long nu = s->u_num_poles, nv = s->v_num_poles;
    if (dir == 0) {
        size_t w = 0;
        // Dropping one pole from each row shortens the stride from nu to nu - 1, so nearly the
        // whole net moves. The write offset never passes the read offset, which makes the forward
        // pass in place possible.
        for (bs_long j = 0; j < nv; ++j)
            for (bs_long i = 0; i < nu; ++i) {
                if (i == k - 1) continue;
                const size_t r = 3 * ((size_t)j * nu + i);
                if (w != r) std::memmove(s->poles + w, s->poles + r, 3 * sizeof(double));
                w += 3;
            }
        std::memmove(s->u_knots + k, s->u_knots + k + 1,
                     sizeof(double) * (size_t)(s->u_num_knots - k - 1));
        --s->u_num_poles;
        --s->u_num_knots;
    } else {
        // Rows of constant v are contiguous, so the nv - k rows behind the deleted one move down
        // as a single block.
        std::memmove(s->poles + 3 * (size_t)(k - 1) * nu, s->poles + 3 * (size_t)k * nu,
                     sizeof(double) * 3 * (size_t)nu * (size_t)(nv - k));
        std::memmove(s->v_knots + k, s->v_knots + k + 1,
                     sizeof(double) * (size_t)(s->v_num_knots - k - 1));
        --s->v_num_poles;
        --s->v_num_knots;
    }
}

} // namespace

extern "C" bs_short BSfxuvplmkt(bs_long mode, bs_long n_u, const bs_long *u_list, bs_long n_v,
                                const bs_long *v_list, bspline_surface *surface, bs_long *rc) {
    if (!valid_surface(surface) || (mode != 1 && mode != 2)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    const Direction du = direction_of(surface, 0), dv = direction_of(surface, 1);
    if (!valid_list(du, n_u, u_list) || !valid_list(dv, n_v, v_list)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    for (bs_long i = 0; i < n_u; ++i) make_c1(du, surface->poles, u_list[i], mode);
    // Works on the poles as the u repairs have left them. No counts change, so du and dv stay
    // valid throughout.
    for (bs_long i = 0; i < n_v; ++i) make_c1(dv, surface->poles, v_list[i], mode);
    return TRUE;
}

extern "C" bs_short BSfxsplovkt(bs_long n_u, const bs_long *u_list, bs_long n_v,
                                const bs_long *v_list, bspline_surface *surface, bs_long *rc) {
    if (!valid_surface(surface)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    if (!valid_list(direction_of(surface, 0), n_u, u_list) ||
        !valid_list(direction_of(surface, 1), n_v, v_list)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    // Removal needs a much smaller defect than a repair, so a joint is deleted only when it is
    // almost exactly C1. Other listed runs stay, and the result is still TRUE.
    const double tol = std::min(BSparameters[BSTOLPAR_dist_tol],
                                BSparameters[BSTOLPAR_chord_height_tol] * kRemovalShare);
    const bs_long most = std::max<bs_long>(n_u, n_v);
    auto *runs = static_cast<bs_long *>(most > 0 ? BSdbgsalloc(sizeof(bs_long) * most) : nullptr);
    if (most > 0 && !runs) {
        *rc = RC_NO_SCRATCH;
        return FALSE;
    }
    // Both lists were checked before the first removal. That remains good for v, because removals
    // in u change neither the v knots nor the v pole count.
    for (int dir = 0; dir < 2; ++dir) {
        const bs_long n = dir == 0 ? n_u : n_v;
        if (n == 0) continue;
        std::copy(dir == 0 ? u_list : v_list, (dir == 0 ? u_list : v_list) + n, runs);
        std::sort(runs, runs + n);
        // A repeated index would otherwise delete a second copy from a run that no longer has
        // multiplicity order - 1.
        const bs_long distinct = (bs_long)(std::unique(runs, runs + n) - runs);
        // Goes from the highest run down, since a removal shifts just the knots and poles above
        // it. With runs 4 and 7, removing at 4 first would move the second run to 6.
        for (bs_long i = distinct - 1; i >= 0; --i) {
            // Built anew for each run because the previous removal changed the counts and, in u,
            // the distance between rows.
            const Direction d = direction_of(surface, dir);
            if (c1_defect(d, surface->poles, runs[i]) <= tol)
                remove_run_copy(surface, dir, runs[i]);
        }
    }
    BSdbgsfree(runs);
    return TRUE;
}

extern "C" bs_short BStstsfcusp(bs_long *rc, const bspline_surface *surface, bs_long direction,
                                bs_long index, bs_short *cusp) {
    if (!surface || !cusp || !surface->poles || (surface->rational && !surface->weights) ||
        (direction != 0 && direction != 1)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    const bs_long nu = surface->u_num_poles, nv = surface->v_num_poles;
    const bs_long along = direction == 0 ? nu : nv, across = direction == 0 ? nv : nu;
    // The test needs a pole on either side, so the first and the last index are refused; of 5
    // poles, 1 to 3 are allowed.
    if (index < 1 || index > along - 2) {
        *rc = RC_INVALID;
        return FALSE;
    }
    const double dist = BSparameters[BSTOLPAR_dist_tol], sin_tol = BSparameters[BSTOLPAR_sin_tol];
    auto pole = [&](bs_long i, bs_long j, double *p) {
        const size_t at = direction == 0 ? (size_t)j * nu + i : (size_t)i * nu + j;
        const double w = surface->rational ? surface->weights[at] : 1.0;
        for (int c = 0; c < 3; ++c) p[c] = surface->poles[3 * at + c] / w;
    };
    *cusp = 0;
    for (bs_long j = 0; j < across; ++j) {
        double p0[3], p1[3], p2[3], a[3], b[3];
        pole(index - 1, j, p0);
        pole(index, j, p1);
        pole(index + 1, j, p2);
        for (int c = 0; c < 3; ++c) {
            a[c] = p1[c] - p0[c];
            b[c] = p2[c] - p1[c];
        }
        const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
        const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
        // A leg no longer than dist_tol has no reliable direction, so this row gives no verdict.
        // If every row is skipped, *cusp stays 0.
        if (!(la > dist) || !(lb > dist)) continue;
        const double x[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                             a[0] * b[1] - a[1] * b[0]};
        const double cross = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
        const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
        // cross equals la * lb times the sine of the turning angle, so the first test is free of
        // scale. The dot product catches a reversal: legs (1, 0, 0) and (-1, 0, 0) have cross 0
        // but dot -1. One such row settles the answer.
        if (cross > sin_tol * la * lb || dot <= 0.0) {
            *cusp = 1;
            break;
        }
    }
    return TRUE;
}
