// Numeric tracing of one branch of F(u, v) = 0 across the square in the
// power basis: a tangent predictor of fixed length h, then a corrector
// along the gradient (gradient held fixed, or Newton's method when that
// does not settle); the end point is placed exactly on the border.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/evaluation.h"
#include "tobrin/bases/legendre_restriction.h"
#include "tobrin/bases/polynomial_arithmetic.h"
#include "tobrin/bases/power_bezier_legendre.h"
#include "tobrin/bases/root_near_estimate.h"
#include "tobrin/implicit/implicit_resolution.h"
#include "tobrin/implicit/internal.hpp"

namespace {

// Turns one branch of an implicit curve into a list of at most 1000 uv points, both ends included.
// The form is truncated, converted and differentiated into the Forms record, which the later steps
// read. The start is placed on its side, a trial step picks the direction, and the loop alternates
// correction and prediction until a point leaves the square, when the end is placed. The point
// buffer is handed out through *points early and stays there on later failures, with *count
// telling how many pairs are filled.
constexpr bs_long kMaxPoints = 1000;
constexpr int kSteps = 20;
constexpr double kFar = 10.0;

struct Forms {
    bs_long du, dv; // truncated degrees
    const double *G, *Gu, *Gv;
    bs_long duu, dvv; // u degree of Gu, v degree of Gv
    double *T;        // transposed G (v index fastest), built on demand
    bool have_t;
};

void eval(const Forms &f, double u, double v, double *F, double *Fu, double *Fv) {
    BShorn2(f.du, f.dv, f.G, u, v, F);
    BShorn2(f.duu, f.dv, f.Gu, u, v, Fu);
    BShorn2(f.du, f.dvv, f.Gv, u, v, Fv);
}

// NaN compares false and so counts as outside.
bool in_square(double u, double v) { return std::fabs(u) <= 1.0 && std::fabs(v) <= 1.0; }

// The curve point on the side of the given border point, nearest to it.
void place_on_side(Forms &f, const double *p, double *out, bs_long *rc) {
    // The test is exact: a point with neither coordinate at 1 or -1 is refused. For p = (1, 0.3) u
    // stays 1 and v is solved near 0.3; at a corner the u side wins.
    if (std::fabs(p[0]) == 1.0) {
        out[0] = p[0];
        BSnrveq(f.du, f.dv, f.G, p[0], p[1], &out[1], rc);
    } else if (std::fabs(p[1]) == 1.0) {
        // Swapping the roles of u and v lets the same solver serve the other two sides. T is kept
        // because start and end may both need it.
        if (!f.have_t) {
            bs::transpose_uv(f.du, f.dv, f.G, f.T);
            f.have_t = true;
        }
        out[1] = p[1];
        BSnrveq(f.dv, f.du, f.T, p[1], p[0], &out[0], rc);
    } else {
        *rc = RC_INVALID;
    }
}

} // namespace

extern "C" void BScisieuv(bs_long du, bs_long dv, const double *F, const double *start,
                          const double *end, double h, double tol, bs_long *count, double **points,
                          bs_long *rc) {
    *rc = RC_OK;
    if (count) *count = 0;
    if (!F || !start || !end || !count || !points || du < 0 || dv < 0 || !(h > 0.0) ||
        !std::isfinite(h) || !std::isfinite(tol)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScisieuv");
    }
    *points = nullptr;
    const size_t M = (size_t)(du + 1) * (size_t)(dv + 1);
    bs::ScratchArray<double> work(5 * M, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScisieuv");
    double *pts = static_cast<double *>(BSdbgalloc(2 * kMaxPoints * sizeof(double)));
    if (!pts) {
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BScisieuv");
    }
    *points = pts;
    double *L = work.data(), *G = L + M, *Gu = G + M, *Gv = Gu + M, *T = Gv + M;
    Forms f{0, 0, G, Gu, Gv, 0, 0, T, false};
    BStrunuvlgd(du, dv, F, tol / 32.0, &f.du, &f.dv, L);
    // A form truncated to nothing has negative degrees; a constant zero keeps the sizes below
    // valid.
    if (f.du < 0 || f.dv < 0) f.du = f.dv = 0, L[0] = 0.0;
    BSlgdtcan2(f.du, f.dv, L, G, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScisieuv");
    const size_t m = (size_t)(f.du + 1) * (size_t)(f.dv + 1);
    if (f.du > 0)
        BSdercan2x(f.du, f.dv, G, Gu), f.duu = f.du - 1;
    else
        Gu[0] = 0.0, f.duu = 0;
    if (f.dv > 0)
        BSdercan2y(f.du, f.dv, G, Gv), f.dvv = f.dv - 1;
    else
        for (bs_long i = 0; i <= f.du; ++i) Gv[i] = 0.0;
    double big = 0.0;
    for (size_t i = 0; i < m; ++i) big = std::fmax(big, std::fabs(G[i]));
    // The residual limit follows the coefficient size: a largest coefficient of 2 gives 2e-15.
    const double eps = 1e-15 * big;

    double p0[2];
    place_on_side(f, start, p0, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScisieuv");
    bs_long n = 0;
    pts[0] = p0[0], pts[1] = p0[1], n = 1;
    *count = n;
    double val = 0.0, fu = 0.0, fv = 0.0;
    eval(f, p0[0], p0[1], &val, &fu, &fv);
    double g = std::hypot(fu, fv);
    if (!(g > 0.0)) {
        *rc = RC_FAILED;
        return bs::trace(rc, "BScisieuv");
    }
    double s = 1.0;
    // (-fv, fu) / g is the unit tangent. From (-1, 0) with gradient (0, 1) and h = 0.1 the first
    // trial gives u = -1.1, outside, so s becomes -1 and the trace goes to u = -0.9.
    double u = p0[0] - fv * h / g, v = p0[1] + fu * h / g;
    if (!in_square(u, v)) {
        s = -1.0;
        u = p0[0] + fv * h / g, v = p0[1] - fu * h / g;
        if (!in_square(u, v)) {
            *rc = RC_FAILED;
            return bs::trace(rc, "BScisieuv");
        }
    }
    bool placed_end = false;
    while (in_square(u, v)) {
        const double pu = u, pv = v;
        eval(f, u, v, &val, &fu, &fv);
        double D = fu * fu + fv * fv;
        int k = 0;
        // Only val is refreshed here; the gradient stays that of the predicted point. With val =
        // 0.02 and gradient (2, 0), u moves by 0.02 * 2 / 4 = 0.01.
        while (k < kSteps && std::fabs(val) > eps && std::fabs(u) < kFar && std::fabs(v) < kFar &&
               D > 0.0) {
            u -= val * fu / D, v -= val * fv / D;
            BShorn2(f.du, f.dv, f.G, u, v, &val);
            ++k;
        }
        if (std::fabs(val) > eps || std::fabs(u) > kFar || std::fabs(v) > kFar) {
            // Newton starts again from the predicted point, as the first corrector may have
            // wandered far off.
            u = pu, v = pv;
            for (k = 0; k < kSteps; ++k) {
                eval(f, u, v, &val, &fu, &fv);
                if (std::fabs(val) <= eps) break;
                D = fu * fu + fv * fv;
                if (!(D > 0.0)) break;
                u -= val * fu / D, v -= val * fv / D;
                if (std::fabs(u) > kFar || std::fabs(v) > kFar) {
                    *rc = RC_OUT_OF_DOMAIN;
                    return bs::trace(rc, "BScisieuv");
                }
            }
            BShorn2(f.du, f.dv, f.G, u, v, &val);
            if (std::fabs(val) > eps) {
                *rc = RC_FAILED;
                return bs::trace(rc, "BScisieuv");
            }
        }
        if (n >= kMaxPoints) {
            *rc = RC_NO_MEMORY;
            return bs::trace(rc, "BScisieuv");
        }
        // The corrected point lies outside, so it is dropped and the end on the border is stored
        // instead.
        if (!in_square(u, v)) {
            double pe[2];
            place_on_side(f, end, pe, rc);
            if (*rc != RC_OK) return bs::trace(rc, "BScisieuv");
            pts[2 * n] = pe[0], pts[2 * n + 1] = pe[1], *count = ++n;
            placed_end = true;
            break;
        }
        pts[2 * n] = u, pts[2 * n + 1] = v, *count = ++n;
        eval(f, u, v, &val, &fu, &fv);
        D = std::sqrt(fu * fu + fv * fv);
        if (!(D > 0.0)) {
            *rc = RC_FAILED;
            return bs::trace(rc, "BScisieuv");
        }
        // D is now the gradient's length, not its square. Keeping s fixed keeps the walk in the
        // direction chosen at the start.
        u += s * h * (-fv) / D, v += s * h * fu / D;
    }
    if (!placed_end) { // the predictor left the square: the branch ends here too
        if (n >= kMaxPoints) {
            *rc = RC_NO_MEMORY;
            return bs::trace(rc, "BScisieuv");
        }
        double pe[2];
        place_on_side(f, end, pe, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BScisieuv");
        pts[2 * n] = pe[0], pts[2 * n + 1] = pe[1], *count = ++n;
    }
}
