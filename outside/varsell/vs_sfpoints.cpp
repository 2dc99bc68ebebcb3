// Points, normals and nearest points on surfaces.  Normals are the
// normalised cross product of the first partials; the nearest point is a
// grid search over every span pair refined by Newton's method on the two
// orthogonality conditions, with the second partials in the Jacobian.
#include <cmath>

#include "common/bs_math.hpp"
#include "common/bs_records.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_sfpoints.h"

namespace {

constexpr double kStep = 1e-6;     // fraction of the range stepped off a degenerate point
constexpr int kSamplesPerSpan = 4; // intervals per span of the start grid
constexpr int kNewtonSteps = 30;

// Unit normal from S, Su, Sv, Suv at out; false when it is not defined.
bool normal_of(const double *d, double *n) {
    // With first derivatives only, the evaluator packs triples as S at 0, Su at 3, Sv at 6 and Suv
    // at 9, hence the 12 doubles its callers reserve.
    const double *su = d + 3, *sv = d + 6;
    bs::cross3(su, sv, n);
    const double len = std::sqrt(bs::dot3(n, n));
    const double ref = std::sqrt(bs::dot3(su, su) * bs::dot3(sv, sv));
    // len / ref is the sine of the angle between Su and Sv, so the test does not depend on the
    // size of the surface. The negated comparisons also turn a NaN into a refusal. On false, n
    // still holds the raw cross product, not a unit vector.
    if (!(len > BSparameters[BSTOLPAR_zero_tol] * ref) || !(len > 0)) return false;
    for (int k = 0; k < 3; ++k) n[k] /= len;
    return true;
}

struct Range {
    double a, b;
};
// The surface is defined from knot order - 1 to knot num_poles, which need not be the first and
// last knots: order 4 with 7 poles gives knots 3 and 7.
Range u_range(const bspline_surface *s) {
    return {s->u_knots[s->u_order - 1], s->u_knots[s->u_num_poles]};
}
Range v_range(const bspline_surface *s) {
    return {s->v_knots[s->v_order - 1], s->v_knots[s->v_num_poles]};
}

// A NaN parameter comes out as r.a, because fmax returns its other operand.
double clampd(double t, Range r) { return std::fmin(r.b, std::fmax(r.a, t)); }

} // namespace

extern "C" {

bs_short BSsfevaln(const bspline_surface *surface, double u, double v, bs_long option,
                   bs_short *stepped, double *point, double *normal, bs_long *rc) {
    if (!bs::surface_record_ok(surface, bs::kNoOrderLimit, bs::KnotCheck::none) || !point ||
        !normal) {
        *rc = RC_INVALID;
        return FALSE;
    }
    if (stepped) *stepped = 0;
    double d[12];
    if (!BSsfeval(surface, u, v, 1, d, rc)) return FALSE;
    // The point comes from the requested (u, v) and is kept even when the normal is later taken
    // from the stepped position.
    for (int k = 0; k < 3; ++k) point[k] = d[k];
    if (normal_of(d, normal)) return TRUE;
    const Range ru = u_range(surface), rv = v_range(surface);
    const double du = kStep * (ru.b - ru.a), dv = kStep * (rv.b - rv.a);
    double su = u, sv = v;
    // A step that leaves the range is undone by the clamps below. Option 1 at the lower corner of
    // both ranges therefore evaluates the same point again and ends in RC_ZERO_LENGTH.
    switch (option) {
    case 1: su -= du, sv -= dv; break;
    case 2: su += du; break;
    case 3: sv += dv; break;
    default:
        // On a u range of [0, 2], u = 0 moves to 2e-6 and u = 2 moves to 2 - 2e-6; the exact
        // middle steps down.
        su += u < 0.5 * (ru.a + ru.b) ? du : -du;
        sv += v < 0.5 * (rv.a + rv.b) ? dv : -dv;
        break;
    }
    su = clampd(su, ru);
    sv = clampd(sv, rv);
    double e[12];
    if (!BSsfeval(surface, su, sv, 1, e, rc)) return FALSE;
    // Set before the second normal is tested, so it reads 1 even when the call then fails with
    // RC_ZERO_LENGTH.
    if (stepped) *stepped = 1;
    if (!normal_of(e, normal)) {
        *rc = RC_ZERO_LENGTH;
        return FALSE;
    }
    return TRUE;
}

bs_short BSsfarrevn(bs_long *rc, const bspline_surface *surface, bs_long nu, const double *u,
                    bs_long nv, const double *v, double *points, double *normals) {
    if (!bs::surface_record_ok(surface, bs::kNoOrderLimit, bs::KnotCheck::none) || nu < 1 ||
        nv < 1 || !u || !v || !points || !normals) {
        *rc = RC_INVALID;
        return FALSE;
    }
    for (bs_long j = 0; j < nv; ++j)
        for (bs_long i = 0; i < nu; ++i) {
            // Widened before multiplying so that large grids do not overflow the index. With nu =
            // 3, the entry for i = 1, j = 2 starts at 21. A failing entry ends the call, leaving
            // the earlier ones filled.
            const size_t at = 3 * ((size_t)j * (size_t)nu + (size_t)i);
            if (!BSsfevaln(surface, u[i], v[j], 0, nullptr, points + at, normals + at, rc))
                return FALSE;
        }
    return TRUE;
}

bs_short BSmdistptsf(bs_long *rc, const bspline_surface *surface, const double *point, double *u,
                     double *v, double *foot, double *dist) {
    if (!bs::surface_record_ok(surface, bs::kNoOrderLimit, bs::KnotCheck::none) || !point || !u ||
        !v || !foot || !dist) {
        *rc = RC_INVALID;
        return FALSE;
    }
    const Range ru = u_range(surface), rv = v_range(surface);
    // The lower corner is only a fallback start; the first sample with a finite distance replaces
    // it.
    double best = INFINITY, bu = ru.a, bv = rv.a, x[3];
    const bspline_surface *s = surface;
    for (bs_long js = s->v_order - 1; js < s->v_num_poles; ++js) {
        const double va = s->v_knots[js], vb = s->v_knots[js + 1];
        // Repeated knots give empty spans, which hold no surface and would only repeat the same
        // samples.
        if (!(vb > va)) continue;
        for (bs_long is = s->u_order - 1; is < s->u_num_poles; ++is) {
            const double ua = s->u_knots[is], ub = s->u_knots[is + 1];
            if (!(ub > ua)) continue;
            for (int b = 0; b <= kSamplesPerSpan; ++b)
                for (int a = 0; a <= kSamplesPerSpan; ++a) {
                    // a = 0 and a = 4 land on the span ends, so borders and knot lines are sampled
                    // too. Lines shared by two spans are evaluated twice, and the strict
                    // comparison below keeps the first of equal distances.
                    const double tu = ua + (ub - ua) * a / kSamplesPerSpan;
                    const double tv = va + (vb - va) * b / kSamplesPerSpan;
                    if (!BSsfeval(s, tu, tv, 0, x, rc)) return FALSE;
                    const double dd = std::hypot(x[0] - point[0], x[1] - point[1], x[2] - point[2]);
                    if (dd < best) best = dd, bu = tu, bv = tv;
                }
        }
    }
    // Newton on g = ((S - P).Su, (S - P).Sv); a step that does not bring the
    // point nearer is halved, and the iteration stops when no halving helps.
    double cu = bu, cv = bv, cd = best, d[27];
    for (int it = 0; it < kNewtonSteps; ++it) {
        if (!BSsfeval(s, cu, cv, 2, d, rc)) return FALSE;
        // m = 3: S at 0, Su 3, Suu 6, Sv 9, Suv 12, Svv 18 (index 3 (j m + i)).
        const double *S = d, *Su = d + 3, *Suu = d + 6, *Sv = d + 9, *Suv = d + 12, *Svv = d + 18;
        const double r[3] = {S[0] - point[0], S[1] - point[1], S[2] - point[2]};
        const double g1 = bs::dot3(r, Su), g2 = bs::dot3(r, Sv);
        // Derivatives of g1 and g2 by u and v. The matrix is symmetric because both mixed entries
        // are Su.Sv + r.Suv; the r terms carry the curvature and vanish when the point lies on the
        // surface.
        const double a11 = bs::dot3(Su, Su) + bs::dot3(r, Suu),
                     a12 = bs::dot3(Su, Sv) + bs::dot3(r, Suv),
                     a22 = bs::dot3(Sv, Sv) + bs::dot3(r, Svv);
        double det = a11 * a22 - a12 * a12, su, sv;
        // The threshold grows with the product of the diagonal, so only a practically singular
        // system is refused; otherwise Cramer's rule solves for the step that brings g1 and g2 to
        // zero.
        if (std::fabs(det) > 1e-30 * (1 + std::fabs(a11 * a22))) {
            su = -(a22 * g1 - a12 * g2) / det;
            sv = -(a11 * g2 - a12 * g1) / det;
        } else {
            // Gradient step scaled by the first fundamental form.
            const double e = bs::dot3(Su, Su), gg = bs::dot3(Sv, Sv);
            su = e > 0 ? -g1 / e : 0;
            sv = gg > 0 ? -g2 / gg : 0;
        }
        bool moved = false;
        // The full step is tried first, then up to 19 halvings. Clamping happens on each trial, so
        // an iterate never leaves the ranges and can slide along a border.
        for (int h = 0; h < 20; ++h) {
            const double nu2 = clampd(cu + su, ru), nv2 = clampd(cv + sv, rv);
            if (!BSsfeval(s, nu2, nv2, 0, x, rc)) return FALSE;
            const double dd = std::hypot(x[0] - point[0], x[1] - point[1], x[2] - point[2]);
            if (dd < cd) {
                // A nearer point is accepted even if the parameters barely changed, but a change
                // at rounding level leaves moved false and ends the iteration.
                moved = std::fabs(nu2 - cu) > 1e-15 * (1 + std::fabs(cu)) ||
                        std::fabs(nv2 - cv) > 1e-15 * (1 + std::fabs(cv));
                cu = nu2, cv = nv2, cd = dd;
                break;
            }
            su *= 0.5, sv *= 0.5;
        }
        if (!moved) break;
    }
    // Evaluated once more at the final parameters, so that foot, dist, u and v belong together; x
    // may hold a rejected trial.
    if (!BSsfeval(s, cu, cv, 0, foot, rc)) return FALSE;
    *u = cu, *v = cv;
    *dist = std::hypot(foot[0] - point[0], foot[1] - point[1], foot[2] - point[2]);
    return TRUE;
}

bs_short BSprptonsf(bs_long *rc, const bspline_surface *surface, const double *point, double *u,
                    double *v, bs_short *on) {
    if (!on) {
        *rc = RC_INVALID;
        return FALSE;
    }
    double foot[3], dist = 0;
    // The other pointers are checked in there. Once it succeeds, u and v hold the nearest
    // parameters even if *on becomes 0, so callers must test *on as well as the return value.
    if (!BSmdistptsf(rc, surface, point, u, v, foot, &dist)) return FALSE;
    *on = dist <= BSparameters[BSTOLPAR_dist_tol] ? 1 : 0;
    return TRUE;
}

bs_short BSunwght_p(bs_long *rc, const double *poles, const double *weights, const bs_long *count,
                    double *out) {
    if (!poles || !weights || !count || !out || *count < 0) {
        *rc = RC_INVALID;
        return FALSE;
    }
    for (bs_long k = 0; k < *count; ++k) {
        const double w = weights[k];
        // Negative weights pass, since only the magnitude counts, while NaN is refused. A failure
        // at k leaves the poles before k already divided, which matters when out is poles:
        // repeating the call would divide them twice.
        if (!(std::fabs(w) > BSparameters[BSTOLPAR_zero_tol])) {
            *rc = RC_WEIGHT_TOO_SMALL;
            return FALSE;
        }
        for (int c = 0; c < 3; ++c) out[3 * k + c] = poles[3 * k + c] / w;
    }
    return TRUE;
}

} // extern "C"
