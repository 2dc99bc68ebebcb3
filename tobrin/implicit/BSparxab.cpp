// Parametrisation of a branch of G(x, y) = 0 on which x is monotone by the
// accumulated integral tau(x) of 1 / Gy(x, y(x)): the x interval is split
// until the integrand of each segment is one Legendre series, the integral
// is inverted at the Gauss-Legendre nodes of tau, y follows by continuation,
// and x(s), y(s) are fitted with rising degrees until the fit converges.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_gauss.h"
#include "outside/varsell/vs_legendre.h"
#include "outside/varsell/vs_lgdroots.h"
#include "outside/varsell/vs_linalg.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/bases/evaluation.h"
#include "tobrin/bases/legendre_restriction.h"
#include "tobrin/bases/polynomial_arithmetic.h"
#include "tobrin/bases/root_near_estimate.h"
#include "tobrin/implicit/conic_genus_branches.h"

namespace {

constexpr int kRungs = 6;
constexpr bs_long kRungSamples[kRungs] = {4, 10, 20, 40, 80, 160};
constexpr bs_long kRungDegree[kRungs] = {3, 7, 15, 31, 63, 127};
constexpr bs_long kMaxSamples = 160, kMaxDegree = 127;
constexpr bs_long kListGrowth = 100;
constexpr double kShortestSegment = 1e-15;

struct Segment {
    double xa, xb, ya, yb, tau_a, tau_b;
    bs_long degree;
    double *integral; // degree + 1 Legendre coefficients, owned
    bs_long next;
};

// The segment list: one owned block of nodes, grown by 100 nodes.
class SegmentList {
public:
    ~SegmentList() {
        for (bs_long i = 0; i < used_; ++i) BSdbgfree(nodes_[i].integral);
        BSdbgfree(nodes_);
    }
    // Index of a new node, or -1 when the list cannot grow.
    bs_long add(double xa, double xb, double ya, double yb) {
        if (used_ == capacity_) {
            void *p = nodes_ ? BSdbgralloc(nodes_, (capacity_ + kListGrowth) * sizeof(Segment))
                             : BSdbgalloc(kListGrowth * sizeof(Segment));
            if (!p) return -1;
            nodes_ = static_cast<Segment *>(p);
            capacity_ += kListGrowth;
        }
        nodes_[used_] = Segment{xa, xb, ya, yb, 0.0, 0.0, -1, nullptr, -1};
        return used_++;
    }
    Segment &operator[](bs_long i) { return nodes_[i]; }

private:
    Segment *nodes_ = nullptr;
    bs_long used_ = 0, capacity_ = 0;
};

struct Curve {
    bs_long dx, dy;
    const double *G;
    const double *Gy; // degrees (dx, dy - 1)
};

// y at each of the n values x by continuation from (x0, y0): the estimate
// extrapolates the last points (constant, linear, then quadratic in Newton
// form), clamped to [-1, 1], and BSnrveq solves G(x, y) = 0 near it.
void continuation(const Curve &g, bs_long n, const double *x, double x0, double y0, double *y,
                  bs_long *rc) {
    double hx[3] = {x0, 0, 0}, hy[3] = {y0, 0, 0}; // hx[0] the latest
    double d = 0.0, d_prev = 0.0;
    for (bs_long k = 0; k < n; ++k) {
        double est;
        if (k == 0)
            est = hy[0];
        else if (k == 1 || hx[2] == hx[0])
            est = hy[0] + d * (x[k] - hx[0]);
        else
            est = hy[0] + (x[k] - hx[0]) * (d + (x[k] - hx[1]) * (d_prev - d) / (hx[2] - hx[0]));
        est = std::clamp(est, -1.0, 1.0);
        BSnrveq(g.dx, g.dy, g.G, x[k], est, &y[k], rc);
        if (*rc != RC_OK) return;
        d_prev = d;
        d = hx[0] == x[k] ? 1.0 : (hy[0] - y[k]) / (hx[0] - x[k]);
        hx[2] = hx[1], hy[2] = hy[1];
        hx[1] = hx[0], hy[1] = hy[0];
        hx[0] = x[k], hy[0] = y[k];
    }
}

// f = 1 / Gy along the branch at the n nodes of [xa, xb]; RC_IMPRECISE when
// it changes sign.
void sample_integrand(const Curve &g, bs_long n, double xa, double xb, double ya, double *f,
                      bs_long *rc) {
    const double *nodes = nullptr;
    BSextrtlgd(n, &nodes, rc);
    if (*rc != RC_OK) return;
    std::array<double, kMaxSamples> x{}, y{};
    for (bs_long k = 0; k < n; ++k) x[k] = 0.5 * (xa + xb) + nodes[k] * 0.5 * (xb - xa);
    continuation(g, n, x.data(), xa, ya, y.data(), rc);
    if (*rc != RC_OK) return;
    for (bs_long k = 0; k < n; ++k) {
        double gy;
        BShorn2(g.dx, g.dy - 1, g.Gy, x[k], y[k], &gy);
        f[k] = 1.0 / gy;
        if (!std::isfinite(f[k]) || (f[k] > 0.0) != (f[0] > 0.0)) {
            *rc = RC_IMPRECISE;
            return;
        }
    }
}

// Fits the integrand of the segment and stores its integral, which starts
// at tau_a.  *fitted false (status 0) when no rung converges.
void fit_segment(const Curve &g, Segment &s, double D, bool *fitted, bs_long *rc) {
    *fitted = false;
    std::array<double, kMaxSamples> f;
    std::array<double, kMaxDegree + 1> coef, kept;
    for (int r = 0; r < kRungs; ++r) {
        const bs_long n = kRungSamples[r], deg = kRungDegree[r];
        sample_integrand(g, n, s.xa, s.xb, s.ya, f.data(), rc);
        if (*rc == RC_IMPRECISE && n < kMaxSamples) {
            *rc = RC_OK;
            continue;
        }
        if (*rc != RC_OK) return;
        BShifit(n, deg, f.data(), coef.data(), rc);
        if (*rc != RC_OK) return;
        bs_long kd = -1;
        double *kp = kept.data();
        BStruncvlgd(deg, 1, coef.data(), D / std::fabs(s.xb - s.xa), &kd, &kp);
        if (kd >= deg - 1) continue;
        if (kd < 0) kd = 0, kept[0] = 0.0;
        double *integral = static_cast<double *>(BSdbgalloc((kd + 2) * sizeof(double)));
        if (!integral) {
            *rc = RC_NO_MEMORY;
            return;
        }
        BSindintlgd(kd, kept.data(), integral, rc);
        if (*rc != RC_OK) {
            BSdbgfree(integral);
            return;
        }
        for (bs_long i = 0; i <= kd + 1; ++i) integral[i] *= s.xb - s.xa;
        double at_lo;
        BShornlgd(kd + 1, integral, -1.0, &at_lo);
        integral[0] += s.tau_a - at_lo;
        BSdbgfree(s.integral);
        s.integral = integral;
        s.degree = kd + 1;
        BShornlgd(s.degree, integral, 1.0, &s.tau_b);
        *fitted = true;
        return;
    }
}

// Tolerance of the segment fits from a first degree-7 fit of the integrand.
void integrand_tolerance(const Curve &g, double xs, double ys, double xe, double tol, double *D,
                         bs_long *rc) {
    std::array<double, 10> f;
    std::array<double, 8> c;
    sample_integrand(g, 10, xs, xe, ys, f.data(), rc);
    if (*rc != RC_OK) return;
    BShifit(10, 7, f.data(), c.data(), rc);
    if (*rc != RC_OK) return;
    double rest = 0.0;
    for (int i = 1; i <= 7; ++i) rest += std::fabs(c[i]);
    const double D0 = std::fabs(c[0]) - rest;
    double d;
    if (D0 > 0.0) {
        d = D0 * tol / 100.0;
    } else {
        std::array<double, 8> dc;
        std::array<double, 7> roots;
        BSderlgdpol(7, c.data(), dc.data());
        bs_long count = 0;
        BSfndrtlgd1(6, dc.data(), tol, &count, roots.data(), rc);
        if (*rc != RC_OK) return;
        if (count > 6) {
            *rc = RC_IMPRECISE;
            return;
        }
        double lo, hi;
        BShornlgd(7, c.data(), -1.0, &lo);
        BShornlgd(7, c.data(), 1.0, &hi);
        d = std::min(std::fabs(lo), std::fabs(hi));
        for (bs_long i = 0; i < count; ++i) {
            double v;
            BShornlgd(7, c.data(), roots[i], &v);
            d = std::min(d, std::fabs(v));
        }
        d = d > 0.0 ? d * tol / 100.0 : 0.0;
    }
    *D = std::max(d, 1e-14 * std::fabs(c[0]));
}

// An end point moved onto G = 0: y refined at x, or else x refined at y on
// the transposed equation.
void refine_end(const Curve &g, const double *Gt, double *x, double *y, bs_long *rc) {
    double yr;
    BSnrveq(g.dx, g.dy, g.G, *x, *y, &yr, rc);
    if (*rc == RC_OK) {
        *y = yr;
        return;
    }
    *rc = RC_OK;
    double xr;
    BSnrveq(g.dy, g.dx, Gt, *y, *x, &xr, rc);
    if (*rc == RC_OK) *x = xr;
}

} // namespace

extern "C" void BSparxab(bs_long dx, bs_long dy, const double *G, double x_s, double y_s,
                         double x_e, double y_e, double tol, bs_long *degree, double **block,
                         bs_long *rc) {
    if (!rc) return;
    *rc = RC_OK;
    if (block) *block = nullptr;
    if (dx < 0 || dy < 1 || !G || !degree || !block || !std::isfinite(x_s) || !std::isfinite(y_s) ||
        !std::isfinite(x_e) || !std::isfinite(y_e) || !(tol > 0.0)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSparxab");
    }
    const size_t ng = (size_t)(dx + 1) * (dy + 1);
    bs::ScratchBlock gy_block(((size_t)(dx + 1) * dy + 1) * sizeof(double), rc);
    if (*rc != RC_OK) {
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSparxab");
    }
    double *Gy = gy_block.as<double>();
    BSdercan2y(dx, dy, G, Gy);
    const Curve g{dx, dy, G, Gy};

    // 2. Tolerance of the segment fits.
    double D = 0.0;
    integrand_tolerance(g, x_s, y_s, x_e, tol, &D, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSparxab");

    // 3. End points refined onto the curve.
    bs::ScratchArray<double> Gt(ng, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSparxab");
    BStrans_mat(dy + 1, dx + 1, G, Gt.data(), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSparxab");
    double xs = x_s, ys = y_s, xe = x_e, ye = y_e;
    refine_end(g, Gt.data(), &xs, &ys, rc);
    if (*rc == RC_OK) refine_end(g, Gt.data(), &xe, &ye, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSparxab");

    // 4. Segments.
    SegmentList list;
    bs_long first = list.add(xs, xe, ys, ye);
    if (first < 0) {
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSparxab");
    }
    double T = 0.0;
    bool fitted = false;
    fit_segment(g, list[first], D, &fitted, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSparxab");
    auto split = [&](bs_long i) {
        Segment &s = list[i];
        const double xm = 0.5 * (s.xa + s.xb);
        double ym;
        BSnrveq(dx, dy, G, xm, 0.5 * (s.ya + s.yb), &ym, rc);
        if (*rc != RC_OK) return;
        const bs_long j = list.add(xm, list[i].xb, ym, list[i].yb);
        if (j < 0) {
            *rc = RC_NO_MEMORY;
            return;
        }
        Segment &left = list[i]; // the list may have moved
        list[j].next = left.next;
        left.next = j;
        left.xb = xm;
        left.yb = ym;
    };
    if (fitted) {
        T = list[first].tau_b;
    } else {
        split(first);
        if (*rc != RC_OK) return bs::trace(rc, "BSparxab");
        for (bs_long i = first; i >= 0;) {
            if (std::fabs(list[i].xb - list[i].xa) < kShortestSegment) {
                *rc = RC_FAILED;
                return bs::trace(rc, "BSparxab");
            }
            fit_segment(g, list[i], D, &fitted, rc);
            if (*rc != RC_OK) return bs::trace(rc, "BSparxab");
            if (!fitted) {
                split(i);
                if (*rc != RC_OK) return bs::trace(rc, "BSparxab");
                continue;
            }
            T += list[i].tau_b - list[i].tau_a;
            const bs_long nx = list[i].next;
            if (nx >= 0) list[nx].tau_a = list[i].tau_b;
            i = nx;
        }
    }

    // 5. Final fit with rising degrees.
    std::array<double, kMaxSamples> targets, xv, yv, first_root;
    std::array<bs_long, kMaxSamples> counts;
    std::array<double, 2 * (kMaxDegree + 1)> rows, kept;
    for (int r = 0; r < kRungs; ++r) {
        const bs_long n = kRungSamples[r], k = kRungDegree[r];
        const double *nodes = nullptr;
        BSextrtlgd(n, &nodes, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSparxab");
        for (bs_long j = 0; j < n; ++j) targets[j] = 0.5 * (nodes[j] + 1.0) * T;
        bs_long seg = first;
        // Segment i holds the target y when its tau_b is not before y.
        auto holds = [T, &list](bs_long i, double y) {
            return T > 0.0 ? !(list[i].tau_b < y) : !(list[i].tau_b > y);
        };
        for (bs_long j = 0; j < n;) {
            while (seg >= 0 && !holds(seg, targets[j])) seg = list[seg].next;
            if (seg < 0) {
                *rc = RC_IMPRECISE;
                return bs::trace(rc, "BSparxab");
            }
            bs_long j1 = j + 1;
            while (j1 < n && holds(seg, targets[j1])) ++j1;
            const Segment &s = list[seg];
            BSfndrtlgdn(s.degree, s.integral, j1 - j, &targets[j], D, &counts[j], &first_root[j],
                        rc);
            if (*rc != RC_OK) return bs::trace(rc, "BSparxab");
            for (bs_long i = j; i < j1; ++i) {
                if (counts[i] != 1) {
                    *rc = RC_IMPRECISE;
                    return bs::trace(rc, "BSparxab");
                }
                xv[i] = 0.5 * (s.xa + s.xb) + first_root[i] * 0.5 * (s.xb - s.xa);
            }
            j = j1;
        }
        continuation(g, n, xv.data(), x_s, y_s, yv.data(), rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSparxab");
        BShifit(n, k, xv.data(), rows.data(), rc);
        if (*rc == RC_OK) BShifit(n, k, yv.data(), rows.data() + k + 1, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSparxab");
        bs_long kd = -1;
        double *kp = kept.data();
        BStruncvlgd(k, 2, rows.data(), tol, &kd, &kp);
        if (kd >= k - 1) continue;
        const bs_long nd = std::max<bs_long>(kd, 0);
        double *out = static_cast<double *>(BSdbgalloc(2 * (nd + 1) * sizeof(double)));
        if (!out) {
            *rc = RC_NO_MEMORY;
            return bs::trace(rc, "BSparxab");
        }
        if (kd < 0) { // nothing above the tolerance: the constant terms
            out[0] = rows[0];
            out[1] = rows[k + 1];
        } else {
            std::memcpy(out, kept.data(), 2 * (nd + 1) * sizeof(double));
        }
        *degree = nd;
        *block = out;
        return;
    }
    *rc = RC_NO_SOLUTION;
    bs::trace(rc, "BSparxab");
}
