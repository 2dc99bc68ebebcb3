// Genus-1 branch of a (2, 2) curve crossing a box, u parametrised by the
// normalised elliptic integral over the interval [r_lo, r_hi] between the
// two real roots of the discriminant D(u) = B^2 - 4AC that enclose the
// box: the whole branch over the interval (closing in v between two roots
// of the discriminant in u, or running off to infinity in v) is restricted
// to the parameters of the start and end points.  Configurations the
// interval choice does not cover are retried with u and v exchanged.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_legendre.h"
#include "outside/varsell/vs_roots.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/legendre_restriction.h"
#include "tobrin/bases/polynomial_arithmetic.h"
#include "tobrin/implicit/conic_genus_branches.h"
#include "tobrin/implicit/internal.hpp"

namespace {

// Fit tolerance of the whole-branch constructions, and the tolerance under
// which an imaginary part of a root of the discriminant in u counts as 0.
constexpr double kBranchFitTol = 1e-13;
constexpr double kRealRootTol = 2.220446049250313e-16;
constexpr bs_long kNodes = bs::kBranchSamples;
constexpr bs_long kMinDegree = 6;

// Real roots of the quartic (imaginary part at most im_tol in magnitude).
bs_long real_roots(const double *D, double im_tol, double *out, bs_long *rc) {
    double re[4], im[4];
    bs_short deg = 4;
    BSrpoly(rc, D, &deg, re, im);
    if (*rc == RC_FAILED && deg == 0) *rc = RC_OK; // a constant: no root
    if (*rc != RC_OK) return 0;
    bs_long n = 0;
    for (bs_short k = 0; k < deg; ++k)
        if (std::fabs(im[k]) <= im_tol) out[n++] = re[k];
    return n;
}

// I(x) / period with I(x) the integral from -pi/2 to asin x of
// 1 / sqrt(Q(sin phi)).
double normalised_integral(const double *Q, double x, double period, bs_long *rc) {
    double I = 0.0;
    BSintgphiel(-0.5 * bs::kPi, std::asin(x), 2, Q, kNodes, &I, rc);
    return I / period;
}

struct Ends {
    double us, vs, ue, ve;
};
struct Box {
    double u0, u1, v0, v1;
};

// Sign of a parameter with 0 counted as negative.
double sign_of(double t) { return t > 0.0 ? 1.0 : -1.0; }

// The branch over [r_lo, r_hi] restricted to the start and end parameters:
// a new owned block of 4 (n + 1) doubles.
void parametrise_genus1_interval(const double *F, const double *D, const Ends &e, double r_lo,
                                 double r_hi, double s_lo, double s_hi, const Box &b, double tol,
                                 bs_long *degree, double **block, bs_long *rc) {
    double quartic[5], quad[3];
    std::copy(D, D + 5, quartic);
    genus1_record rec{4, quartic, 0.0, quad, r_lo, r_hi};
    BSdivpolab(4, quartic, r_lo, r_hi, quad, rc);
    if (*rc != RC_OK) return;
    BSintgphiel(-0.5 * bs::kPi, 0.5 * bs::kPi, 2, quad, kNodes, &rec.period, rc);
    if (*rc != RC_OK) return;
    if (!(rec.period > 0.0)) {
        *rc = RC_UNSUPPORTED;
        return;
    }
    const double m = 0.5 * (r_lo + r_hi), h = 0.5 * (r_hi - r_lo);
    // Elliptic parameters of the two points, signed by the root in v they
    // lie on.
    double Ct0 = 0.0;
    BShorncan(2, F + 6, r_lo, &Ct0);
    const double sigma = Ct0 > 0.0 ? 1.0 : -1.0;
    double t[2];
    const double pu[2] = {e.us, e.ue}, pv[2] = {e.vs, e.ve};
    for (int k = 0; k < 2; ++k) {
        double x = (pu[k] - m) / h;
        if (x < -1.0 - tol || x > 1.0 + tol) {
            *rc = RC_UNSUPPORTED;
            return;
        }
        x = std::clamp(x, -1.0, 1.0);
        t[k] = normalised_integral(quad, x, rec.period, rc);
        if (*rc != RC_OK) return;
        double Dx, Bx, Cx;
        BShorncan(4, D, pu[k], &Dx);
        if (Dx < -tol) {
            *rc = RC_UNSUPPORTED;
            return;
        }
        Dx = std::max(Dx, 0.0);
        BShorncan(2, F + 3, pu[k], &Bx);
        BShorncan(2, F + 6, pu[k], &Cx);
        const double vp = (-Bx + sigma * std::sqrt(Dx)) / (2.0 * Cx);
        const double vm = (-Bx - sigma * std::sqrt(Dx)) / (2.0 * Cx);
        if (std::fabs(vm - pv[k]) < std::fabs(vp - pv[k])) t[k] = -t[k];
    }
    double &ts = t[0], &te = t[1];
    if (r_hi - tol <= b.u1) { // a vertex inside the box
        const bool vertex_to_vertex =
            (std::fabs(e.us - r_lo) < tol && std::fabs(e.ue - r_hi) < tol) ||
            (std::fabs(e.us - r_hi) < tol && std::fabs(e.ue - r_lo) < tol);
        const bool left_vertex = std::fabs(r_lo - b.u0) < tol;
        if (vertex_to_vertex) {
            // the upper half [0, 1] when the top root of Dv bounds the box,
            // else the lower half [-1, 0]; r_lo lies at 0, r_hi at the other
            // end, and the arc runs from the start's vertex to the end's
            const double far = std::fabs(s_hi - b.v1) < tol ? 1.0 : -1.0;
            const bool start_low = std::fabs(e.us - r_lo) < tol;
            ts = start_low ? 0.0 : far;
            te = start_low ? far : 0.0;
        } else {
            // a start at the vertex r_hi (parameter +1 or -1) is taken on
            // the end's half when the arc does not pass r_lo, else on the
            // other half
            if (std::fabs(e.us - b.u1) < tol)
                ts = (left_vertex ? -1.0 : 1.0) * (te < 0.0 ? -1.0 : 1.0);
            if (std::fabs(e.ue - b.u1) < tol) te = left_vertex ? -sign_of(ts) : sign_of(ts);
        }
    }
    bs_long d = 0;
    double *rows = nullptr;
    if (s_lo == -DBL_MAX || s_hi == DBL_MAX)
        BSinfgenus1(F, &rec, kBranchFitTol, &d, &rows, rc);
    else
        BSlpgenus1(F, &rec, s_lo, s_hi, kBranchFitTol, &d, &rows, rc);
    struct Free {
        double *p;
        ~Free() { BSdbgfree(p); }
    } guard{rows};
    if (*rc != RC_OK) return;
    if (!rows) {
        *rc = RC_NO_MEMORY;
        return;
    }
    for (int r = 0; r < 4; ++r) {
        BSlimlgdab(d, rows + r * (d + 1), ts, te, rows + r * (d + 1), rc);
        if (*rc != RC_OK) return;
    }
    bs_long n0 = -1, n1 = -1;
    BStrunclgd(d, rows, 0.5 * tol, &n0);
    BStrunclgd(d, rows + d + 1, 0.5 * tol, &n1);
    const bs_long n = std::max({n0, n1, kMinDegree});
    double *out = static_cast<double *>(BSdbgalloc(4 * (size_t)(n + 1) * sizeof(double)));
    if (!out) {
        *rc = RC_NO_MEMORY;
        return;
    }
    std::fill(out, out + 4 * (n + 1), 0.0);
    for (int r = 0; r < 4; ++r)
        std::memcpy(out + r * (n + 1), rows + r * (d + 1),
                    (size_t)(std::min(n, d) + 1) * sizeof(double));
    *degree = n;
    *block = out;
}

// The interval of D's real roots that encloses the box in u, and the
// bounds in v from the discriminant Dv in u; RC_UNSUPPORTED for every
// configuration not covered.
void choose_genus1_interval(const double *F, const double *D, const Ends &e, const Box &b,
                            double tol, bs_long *degree, double **block, bs_long *rc) {
    double roots[4];
    const bs_long nr = real_roots(D, 0.0, roots, rc);
    if (*rc != RC_OK) return;
    double r_lo = -DBL_MAX, r_hi = DBL_MAX;
    bs_long below = 0, above = 0;
    for (bs_long k = 0; k < nr; ++k) {
        const double x = roots[k];
        if (x <= b.u0 + tol) ++below;
        if (x >= b.u1 - tol) ++above;
        if (x <= b.u0 + 2.0 * tol) r_lo = std::max(r_lo, x);
        if (x >= b.u1 - tol) r_hi = std::min(r_hi, x);
    }
    if (below == 0 || above == 0) {
        *rc = RC_UNSUPPORTED;
        return;
    }
    double Ft[9], Dv[5], vroots[4];
    bs::transpose_uv(2, 2, F, Ft);
    bs::v_discriminant(Ft, Dv);
    const bs_long nv = real_roots(Dv, kRealRootTol, vroots, rc);
    if (*rc != RC_OK) return;
    double s_lo = -DBL_MAX, s_hi = DBL_MAX;
    for (bs_long k = 0; k < nv; ++k) {
        if (vroots[k] <= b.v0 + tol) s_lo = std::max(s_lo, vroots[k]);
        if (vroots[k] >= b.v1 - tol) s_hi = std::min(s_hi, vroots[k]);
    }
    if (r_hi - 2.0 * tol > b.u1 || std::fabs(e.us - r_hi) < tol || std::fabs(e.ue - r_hi) < tol) {
        parametrise_genus1_interval(F, D, e, r_lo, r_hi, s_lo, s_hi, b, tol, degree, block, rc);
        return;
    }
    if (r_lo + tol < b.u0 || std::fabs(e.us - r_lo) < tol || std::fabs(e.ue - r_lo) < tol) {
        // the mirrored curve u -> -u, whose right end is the vertex r_lo
        double Fm[9], Dm[5];
        std::copy(F, F + 9, Fm);
        std::copy(D, D + 5, Dm);
        Fm[1] = -Fm[1], Fm[4] = -Fm[4], Fm[7] = -Fm[7];
        Dm[1] = -Dm[1], Dm[3] = -Dm[3];
        const Ends em{-e.us, e.vs, -e.ue, e.ve};
        const Box bm{-b.u1, -b.u0, b.v0, b.v1};
        parametrise_genus1_interval(Fm, Dm, em, -r_hi, -r_lo, s_lo, s_hi, bm, tol, degree, block,
                                    rc);
        if (*rc == RC_OK)
            for (bs_long i = 0; i <= *degree; ++i) (*block)[i] = -(*block)[i];
        return;
    }
    *rc = RC_UNSUPPORTED;
}

} // namespace

extern "C" void BScrsgenus1(const double *F, const double *D, double us, double vs, double ue,
                            double ve, double u0, double u1, double v0, double v1, double tol,
                            bs_long *degree, double **block, bs_long *rc) {
    if (!rc) return;
    *rc = RC_OK;
    if (block) *block = nullptr;
    if (!F || !D || !degree || !block || !(tol > 0.0)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScrsgenus1");
    }
    for (int k = 0; k < 9; ++k)
        if (!std::isfinite(F[k]) || (k < 5 && !std::isfinite(D[k]))) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BScrsgenus1");
        }
    const Ends e{us, vs, ue, ve};
    choose_genus1_interval(F, D, e, Box{u0, u1, v0, v1}, tol, degree, block, rc);
    if (*rc != RC_UNSUPPORTED) return bs::trace(rc, "BScrsgenus1");
    // Second pass with u and v exchanged; its rows are exchanged back.
    *rc = RC_OK;
    BSdbgfree(*block);
    *block = nullptr;
    double Ft[9], Dv[5];
    bs::transpose_uv(2, 2, F, Ft);
    bs::v_discriminant(Ft, Dv);
    bs_long n = 0;
    double *pass = nullptr;
    choose_genus1_interval(Ft, Dv, Ends{vs, us, ve, ue}, Box{v0, v1, u0, u1}, tol, &n, &pass, rc);
    if (*rc != RC_OK) {
        BSdbgfree(pass);
        return bs::trace(rc, "BScrsgenus1");
    }
    const size_t W = (size_t)n + 1;
    double *out = static_cast<double *>(BSdbgalloc(4 * W * sizeof(double)));
    if (!out) {
        BSdbgfree(pass);
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BScrsgenus1");
    }
    const int order[4] = {1, 0, 3, 2};
    for (int r = 0; r < 4; ++r) std::memcpy(out + r * W, pass + order[r] * W, W * sizeof(double));
    BSdbgfree(pass);
    *degree = n;
    *block = out;
}
