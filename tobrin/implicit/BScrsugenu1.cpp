// u coordinate of a genus-1 branch crossing a box: y^2 = D(u) is reduced
// to the elliptic normal form through the start, a middle and the end
// point, u is tabulated at the nodes of the normalised elliptic argument,
// and fitted as a rational Legendre series whose denominator holds the
// poles of u near the arc.
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_roots.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/approximation/rational_implicit_fits.h"
#include "tobrin/bases/elliptic.h"
#include "tobrin/implicit/conic_genus_branches.h"
#include "tobrin/implicit/internal.hpp"

namespace {

constexpr bs_long kMaxPoles = 12;
// Relative size of y = 2 C v + B below which a middle point counts as a
// vertex of the curve (a branch point of y^2 = D(u)).
constexpr double kVertexTol = 1e-6;

struct RootPair {
    double r1, r2, A, B, C;
};

// The two v roots of the curve at u = x, ordered r1 <= r2 when C(x) >= 0,
// else r1 >= r2.
void root_pair_at(const double *F, double x, RootPair *p, bs_long *rc) {
    BShorncan(2, F, x, &p->A);
    BShorncan(2, F + 3, x, &p->B);
    BShorncan(2, F + 6, x, &p->C);
    const double q[3] = {p->A, p->B, p->C};
    double re[2], im[2];
    bs_short n = 2;
    BSrpoly(rc, q, &n, re, im);
    if (*rc != RC_OK) return;
    if (n < 2) re[1] = re[0];
    p->r1 = std::min(re[0], re[1]);
    p->r2 = std::max(re[0], re[1]);
    if (p->C < 0.0) std::swap(p->r1, p->r2);
}

bool inside(double v, double v0, double v1) { return v0 <= v && v <= v1; }

// A curve point at u = x in the box's v range, not at a vertex (where the
// two v roots meet and y = 2 C v + B vanishes) and not one of the ends
// (when given); the first of the ordered roots that qualifies.  Complex
// roots do not count.
bool middle_at(const double *F, double x, double v0, double v1, const double *ends, RootPair *p,
               double *v, bs_long *rc) {
    root_pair_at(F, x, p, rc);
    if (*rc != RC_OK) return false;
    const double disc = p->B * p->B - 4.0 * p->A * p->C;
    const double scale = std::fabs(p->B) + 2.0 * std::fabs(p->C) + std::fabs(p->A);
    if (!(disc > kVertexTol * kVertexTol * scale * scale)) return false;
    for (double r : {p->r1, p->r2}) {
        if (!inside(r, v0, v1)) continue;
        bool at_end = false;
        for (int k = 0; ends && k < 2; ++k)
            at_end = at_end || (std::fabs(x - ends[2 * k]) + std::fabs(r - ends[2 * k + 1]) <=
                                bs::kUvCoincide);
        if (at_end) continue;
        *v = r;
        return true;
    }
    return false;
}

// The middle point of the arc, which must lie on the branch between the
// two ends.  When the ends are farther apart in v than in u (start and end
// on one vertical side: the branch turns at a vertex in u between them),
// the middle is taken where v is halfway, its u the root in the box
// nearest to the ends' middle u; else at the middle abscissa of the box,
// or of the ends when they span more, then at (us + 3 ue) / 4.
bool choose_middle(const double *F, double u0, double u1, double v0, double v1, double us,
                   double vs, double ue, double ve, double *xm, double *vm, RootPair *p,
                   bs_long *rc) {
    const double ends[4] = {us, vs, ue, ve};
    if (std::fabs(us - ue) < std::fabs(vs - ve)) {
        double Ft[9], te[4] = {vs, us, ve, ue};
        bs::transpose_uv(2, 2, F, Ft);
        for (double y : {0.5 * (vs + ve), 0.25 * (vs + 3.0 * ve)}) {
            RootPair q;
            double x = 0.0;
            if (!middle_at(Ft, y, u0, u1, te, &q, &x, rc)) {
                if (*rc != RC_OK) return false;
                continue;
            }
            // both u roots in the box: the one nearer the ends' middle u
            const double other = x == q.r1 ? q.r2 : q.r1, mid = 0.5 * (us + ue);
            if (inside(other, u0, u1) && std::fabs(other - mid) < std::fabs(x - mid)) x = other;
            double v = 0.0; // y lies strictly between vs and ve: no end to exclude
            if (middle_at(F, x, v0, v1, nullptr, p, &v, rc)) {
                // of the two v roots at x, the one on the line v = y
                *xm = x;
                *vm = std::fabs(p->r1 - y) <= std::fabs(p->r2 - y) ? p->r1 : p->r2;
                return true;
            }
            if (*rc != RC_OK) return false;
        }
    }
    const double first =
        std::fabs(u1 - u0) > std::fabs(us - ue) ? 0.5 * (u0 + u1) : 0.5 * (us + ue);
    for (double x : {first, 0.25 * (us + 3.0 * ue)}) {
        if (middle_at(F, x, v0, v1, ends, p, vm, rc)) {
            *xm = x;
            return true;
        }
        if (*rc != RC_OK) return false;
    }
    return false;
}

} // namespace

extern "C" void BScrsugenu1(const double *F, double u0, double u1, double v0, double v1, double us,
                            double vs, double ue, double ve, bs_long *degree, bs_long *pole_count,
                            double **numerator, double **denominator, bs_long *rc) {
    if (!rc) return;
    *rc = RC_OK;
    if (!F || !degree || !pole_count || !numerator || !denominator) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScrsugenu1");
    }
    *numerator = *denominator = nullptr;
    constexpr bs_long n = bs::kBranchSamples;
    double D[5];
    bs::v_discriminant(F, D);
    bs::ScratchArray<double> work(2 * n, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScrsugenu1");
    double *uv = work.data(), *w = uv + n;

    RootPair p;
    root_pair_at(F, us, &p, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScrsugenu1");
    double v = std::fabs(p.r1 - vs) < std::fabs(p.r2 - vs) ? p.r1 : p.r2;
    const double ys = 2.0 * p.C * v + p.B;
    root_pair_at(F, ue, &p, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScrsugenu1");
    v = std::fabs(p.r1 - ve) < std::fabs(p.r2 - ve) ? p.r1 : p.r2;
    const double ye = 2.0 * p.C * v + p.B;
    double xm = 0.0, vm = 0.0;
    if (!choose_middle(F, u0, u1, v0, v1, us, vs, ue, ve, &xm, &vm, &p, rc)) {
        if (*rc == RC_OK) *rc = RC_IMPRECISE;
        return bs::trace(rc, "BScrsugenu1");
    }
    const double ym = 2.0 * p.C * vm + p.B;

    double h[4], m = 0.0, scale = 0.0, ts = 0.0, te = 0.0;
    bs_long c = 0;
    BSukelltab(D, us, ys, xm, ym, ue, ye, n, h, &m, &scale, &c, &ts, &te, uv, w, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScrsugenu1");

    double pr[kMaxPoles], pi[kMaxPoles];
    bs_long np = 0;
    if (c == 0) {
        bs_long cnt = 0;
        double re[2], im[2];
        BSpolell0(ts, te, h, m, &cnt, re, im, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BScrsugenu1");
        for (bs_long i = 0; i < cnt && np < kMaxPoles; ++i) pr[np] = re[i], pi[np++] = im[i];
    } else if (c >= 2) {
        bs_long cnt = 0;
        double re[4], im[4];
        BSpolell2o4(h, m, &cnt, re, im, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BScrsugenu1");
        const double L = te - ts;
        double lo = ts - L / 8.0, hi = te + L / 8.0;
        if (hi < lo) std::swap(lo, hi);
        for (int k = -1; k <= 1; ++k)
            for (bs_long i = 0; i < cnt; ++i) {
                const double t = re[i] + 2.0 * k;
                if (lo < t && t < hi && np < kMaxPoles) pr[np] = t, pi[np++] = im[i];
            }
    } else { // a single real root (cubic D): no pole rule for this form
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BScrsugenu1");
    }
    for (bs_long i = 0; i < np; ++i) {
        pr[i] = (2.0 * pr[i] - (te + ts)) / (te - ts);
        pi[i] = 2.0 * pi[i] / (te - ts);
    }
    double *num = static_cast<double *>(BSdbgalloc((bs::kBranchFitDegree + 1) * sizeof(double)));
    if (!num) {
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BScrsugenu1");
    }
    double *den = static_cast<double *>(BSdbgalloc((np + 1) * sizeof(double)));
    if (!den) {
        BSdbgfree(num);
        *rc = RC_NO_SCRATCH;
        return bs::trace(rc, "BScrsugenu1");
    }
    BSnumdenell(n, bs::kBranchFitDegree, np, pr, pi, 1, uv, num, den, rc);
    if (*rc != RC_OK) {
        BSdbgfree(num);
        BSdbgfree(den);
        return bs::trace(rc, "BScrsugenu1");
    }
    *degree = bs::kBranchFitDegree;
    *pole_count = np;
    *numerator = num;
    *denominator = den;
}
