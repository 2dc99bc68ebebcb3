// Exact image of a rational branch (code 2: v = V / D, code 1: u = U / D) on
// a patch linear in v.  The general image is the homogeneous composition
// (A + v B)(u(t)) D(t) of degree du + k.  A rational patch whose weight does
// not depend on v and whose rulings are parallel (X = C(u) + v dir) or meet
// in one apex kappa at v = f (X = kappa + (v - f) B / A_w) has images of
// lower degree: on such patches the plane's equation makes the denominator
// of the branch a multiple of the patch weight along it, which cancels.
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_legendre.h"
#include "outside/varsell/vs_lgdroots.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/bases/polynomial_arithmetic.h"
#include "tobrin/implicit/branch_images.hpp"
#include "tobrin/implicit/internal.hpp"
#include "tobrin/implicit/plane_intersection.h"

namespace {

constexpr bs_long kMaxDegree = 63;     // Legendre conversions
constexpr bs_long kMaxConeDegree = 32; // cone test in Legendre form: 2 du - 1 <= 63

// The branch and the patch rows restricted to u(t) = c0 + c1 t, in power
// form in t, shared by the constructions.
struct Regv {
    bs_long du = 0, k = 0, ndim = 3, nrows = 3; // nrows: patch rows, weight included
    const double *patch = nullptr;              // rows of 2 (du + 1): A, then B
    const double *block = nullptr;              // u row, v row, third row (Legendre)
    const double *tols = nullptr;
    double tol_w = 0.0;                  // tolerance of every weight test
    double *At = nullptr, *Bt = nullptr; // A_r(u(t)), B_r(u(t)): nrows x (du + 1)
    double *D = nullptr, *V = nullptr;   // third row and v row, power form, k + 1
    double *lgd = nullptr;               // Legendre work, 2 (du + k) + 2
    double *prod = nullptr;              // product work, du + k + 1
    double *image = nullptr;             // 4 x (du + k + 1)

    const double *A(bs_long r) const { return patch + r * 2 * (du + 1); }
    const double *B(bs_long r) const { return A(r) + du + 1; }
    const double *at(bs_long r) const { return At + r * (du + 1); }
    const double *bt(bs_long r) const { return Bt + r * (du + 1); }
    const double *u_row() const { return block; }
    const double *v_row() const { return block + (k + 1); }
    const double *third_row() const { return block + 2 * (k + 1); }
};

// row (degree deg, cleared) += s * p (degree dp) * q (degree dq).
void add_product(const Regv &g, double s, bs_long dp, const double *p, bs_long dq, const double *q,
                 double *row, bs_long *rc) {
    BSpolymult(p, dp, q, dq, g.prod, rc);
    if (*rc != RC_OK) return;
    for (bs_long i = 0; i <= dp + dq; ++i) row[i] += s * g.prod[i];
}

// True when the Legendre series c (degree d) is negligible within tol.
bool negligible(bs_long d, const double *c, double tol) {
    bs_long m = -1;
    BStrunclgd(d, c, tol, &m);
    return m < 0;
}

// Homogeneous composition: row r = A_r(u(t)) D(t) + B_r(u(t)) V(t) for the
// patch rows (weight included); a polynomial patch gets D as its weight.
void regv_compose(const Regv &g, bs_long *degree, bs_long *rc) {
    const bs_long deg = g.du + g.k;
    for (bs_long r = 0; r < 4; ++r) {
        double *row = g.image + r * (deg + 1);
        std::fill(row, row + deg + 1, 0.0);
        if (r == g.ndim && g.nrows == g.ndim) { // polynomial patch: weight D
            std::copy(g.D, g.D + g.k + 1, row);
            continue;
        }
        add_product(g, 1.0, g.du, g.at(r), g.k, g.D, row, rc);
        if (*rc != RC_OK) return;
        add_product(g, 1.0, g.du, g.bt(r), g.k, g.V, row, rc);
        if (*rc != RC_OK) return;
    }
    *degree = deg;
}

// Cylinder X = A(u) / A_w(u) + v dir: with D = mu A_w(u(t)) the image is
// (A(u(t)) + (V / mu) dir) / A_w(u(t)), of degree max(du, k).
void regv_cylinder_image(const Regv &g, const double *dir, bs_long *degree, bs_long *rc) {
    const bs_long n = std::max(g.du, g.k);
    double *awl = g.lgd, *diff = g.lgd + (n + 1);
    BScantlgd(g.du, g.at(g.ndim), awl, rc);
    if (*rc != RC_OK) return;
    if (awl[0] == 0.0) {
        *rc = RC_UNSUPPORTED;
        return;
    }
    const double *Dl = g.third_row();
    const double mu = Dl[0] / awl[0];
    for (bs_long i = 0; i <= n; ++i)
        diff[i] = (i <= g.k ? Dl[i] : 0.0) - mu * (i <= g.du ? awl[i] : 0.0);
    if (!negligible(n, diff, g.tol_w)) {
        *rc = RC_UNSUPPORTED;
        return;
    }
    for (bs_long r = 0; r <= g.ndim; ++r) {
        double *row = g.image + r * (n + 1);
        std::fill(row, row + n + 1, 0.0);
        std::copy(g.at(r), g.at(r) + g.du + 1, row);
        if (r < g.ndim)
            for (bs_long i = 0; i <= g.k; ++i) row[i] += dir[r] / mu * g.V[i];
    }
    *degree = n;
}

// Cone with apex kappa at v = f, code 2: V - f D = lambda A_w(u(t)) gives
// the image (lambda B(u(t)) + kappa D) / D of degree du.
void regv_cone_image(const Regv &g, const double *kappa, double f, bs_long *degree, bs_long *rc) {
    if (g.k != g.du) {
        *rc = RC_INVALID;
        return;
    }
    const bs_long n = g.du;
    double *awl = g.lgd, *G = g.lgd + (n + 1);
    BScantlgd(n, g.at(g.ndim), awl, rc);
    if (*rc != RC_OK) return;
    const double *Vl = g.v_row(), *Dl = g.third_row();
    for (bs_long i = 0; i <= n; ++i) G[i] = Vl[i] - f * Dl[i];
    if (awl[0] == 0.0) {
        *rc = RC_UNSUPPORTED;
        return;
    }
    const double lambda = G[0] / awl[0];
    for (bs_long i = 0; i <= n; ++i) G[i] -= lambda * awl[i];
    if (!negligible(n, G, g.tol_w)) {
        *rc = RC_UNSUPPORTED;
        return;
    }
    for (bs_long r = 0; r <= g.ndim; ++r) {
        double *row = g.image + r * (n + 1);
        for (bs_long i = 0; i <= n; ++i)
            row[i] = r < g.ndim ? lambda * g.bt(r)[i] + kappa[r] * g.D[i] : g.D[i];
    }
    *degree = n;
}

// Quadratic cone, code 1 (u = U / D with U, D linear, v quadratic): with
// H_P = D^2 P(U / D), X_j = kappa_j + (v - f) H_Bj / H_Aw, a polynomial of
// degree 2 when the divisions are exact.
void regv_cone_quadratic(const Regv &g, const double *kappa, double f, bs_long *degree,
                         bs_long *rc) {
    const double *U = g.u_row(), *Dr = g.third_row(), *Vl = g.v_row();
    // The construction reads U and D as linear and v as a quadratic.
    if (g.du != 2 || g.k != 2 ||
        std::fabs(U[2]) > bs::kUvCoincide * (1.0 + std::fabs(U[0]) + std::fabs(U[1])) ||
        std::fabs(Dr[2]) > bs::kUvCoincide * (1.0 + std::fabs(Dr[0]) + std::fabs(Dr[1]))) {
        *rc = RC_UNSUPPORTED;
        return;
    }
    const double U0 = U[0], U1 = U[1], D0 = Dr[0], D1 = Dr[1];
    auto homogenise = [&](const double *c, double *H) {
        H[0] = c[0] * D0 * D0 + c[1] * U0 * D0 + c[2] * U0 * U0;
        H[1] = 2 * c[0] * D0 * D1 + c[1] * (U0 * D1 + D0 * U1) + 2 * c[2] * U0 * U1;
        H[2] = c[0] * D1 * D1 + c[1] * U1 * D1 + c[2] * U1 * U1;
    };
    double Hw[3], Hb[3], vf[3], num[5], quot[3], rem[2];
    homogenise(g.A(g.ndim), Hw);
    if (Hw[2] == 0.0) {
        *rc = RC_UNSUPPORTED;
        return;
    }
    vf[0] = Vl[0] - Vl[2] / 2 - f, vf[1] = Vl[1], vf[2] = 1.5 * Vl[2];
    for (bs_long j = 0; j < g.ndim; ++j) {
        homogenise(g.B(j), Hb);
        BSpolymult(vf, 2, Hb, 2, num, rc);
        if (*rc != RC_OK) return;
        BSdivpolyn(4, num, 2, Hw, quot, rem, rc);
        if (*rc != RC_OK) return;
        // Both remainder coefficients must vanish, not only their sum.
        if (std::fabs(rem[0]) + std::fabs(rem[1]) > g.tol_w) {
            *rc = RC_IMPRECISE;
            return;
        }
        quot[0] += kappa[j];
        std::copy(quot, quot + 3, g.image + j * 3);
    }
    *degree = 2;
}

// Cone test: f minimises the Legendre norms of N(A_j + f B_j) with N(P) =
// A_w P' - P A_w' (zero exactly when P / A_w is constant); the patch is a
// cone with apex kappa at v = f when every (A_j + f B_j) / A_w is constant
// within tol_j.
bool regv_is_cone(const Regv &g, double *kappa, double *f, bs_long *rc) {
    const bs_long du = g.du, nd = 2 * du - 1;
    if (du < 1 || du > kMaxConeDegree) return false;
    const double *Aw = g.A(g.ndim);
    bs_long dw = du; // the actual degree of A_w
    while (dw >= 0 && Aw[dw] == 0.0) --dw;
    if (dw < 0) return false;
    bs::ScratchArray<double> work(2 * static_cast<size_t>(nd + 1) + 3 * (du + 1), rc);
    if (*rc != RC_OK) return false;
    double *na = work.data(), *nb = na + (nd + 1), *s = nb + (nd + 1), *q = s + (du + 1);
    double *t = q + (du + 1);
    // N(P) = A_w P' - P A_w' in power form, then Legendre.
    auto form_n = [&](const double *P, double *out) {
        std::fill(out, out + nd + 1, 0.0);
        for (bs_long i = 0; i <= du; ++i)
            for (bs_long l = 1; l <= du; ++l) out[i + l - 1] += Aw[i] * l * P[l] - P[i] * l * Aw[l];
        BScantlgd(nd, out, out, rc);
    };
    double num = 0.0, den = 0.0;
    for (bs_long j = 0; j < g.ndim; ++j) {
        form_n(g.A(j), na);
        if (*rc != RC_OK) return false;
        form_n(g.B(j), nb);
        if (*rc != RC_OK) return false;
        for (bs_long i = 0; i <= nd; ++i) {
            const double wi = 2.0 / (2 * i + 1);
            num += na[i] * nb[i] * wi;
            den += nb[i] * nb[i] * wi;
        }
    }
    if (den == 0.0) return false; // no ruling direction varies: f undefined
    *f = -num / den;
    for (bs_long j = 0; j < g.ndim; ++j) {
        for (bs_long i = 0; i <= du; ++i) s[i] = g.A(j)[i] + *f * g.B(j)[i];
        BSdivpolyn(du, s, dw, Aw, q, t, rc);
        if (*rc != RC_OK) return false;
        double off = 0.0; // largest coefficient of s_j - kappa_j A_w
        for (bs_long i = 1; i <= du - dw; ++i) off = std::max(off, std::fabs(q[i]));
        for (bs_long i = 0; i < dw; ++i) off = std::max(off, std::fabs(t[i]));
        if (off > g.tols[j]) return false;
        kappa[j] = q[0];
    }
    return true;
}

void resolve(Regv &g, bs_long rational, bs_long code, bs_long *degree, bs_long *rc) {
    if (!rational) {
        // A code-1 branch on a polynomial patch has no exact image here.
        if (code == 1)
            *rc = RC_UNSUPPORTED;
        else
            regv_compose(g, degree, rc);
        return;
    }
    const bs_long du = g.du, w = du + 1;
    double *bwl = g.lgd;
    BScantlgd(du, g.B(g.ndim), bwl, rc);
    if (*rc != RC_OK) return;
    const bool weight_in_u = negligible(du, bwl, g.tol_w);
    if (weight_in_u && code == 2) {
        // Cylinder test: B_j - dir_j A_w negligible with dir_j = B_j / A_w at 0.
        const double *Aw = g.A(g.ndim);
        double dir[3] = {0, 0, 0};
        bool cylinder = Aw[0] != 0.0;
        for (bs_long j = 0; j < g.ndim && cylinder; ++j) {
            dir[j] = g.B(j)[0] / Aw[0];
            for (bs_long i = 0; i < w; ++i) bwl[i] = g.B(j)[i] - dir[j] * Aw[i];
            BScantlgd(du, bwl, bwl, rc);
            if (*rc != RC_OK) return;
            cylinder = negligible(du, bwl, g.tols[j]);
        }
        if (cylinder) return regv_cylinder_image(g, dir, degree, rc);
    }
    double kappa[3] = {0, 0, 0}, f = 0.0;
    // A weight that depends on v is no cone of these constructions, which
    // take A_w alone as the weight of the surface.
    const bool cone = weight_in_u && regv_is_cone(g, kappa, &f, rc);
    if (*rc != RC_OK) return;
    if (cone) {
        if (code == 2)
            regv_cone_image(g, kappa, f, degree, rc);
        else
            regv_cone_quadratic(g, kappa, f, degree, rc);
        return;
    }
    if (code == 1)
        *rc = RC_UNSUPPORTED;
    else
        regv_compose(g, degree, rc);
}

} // namespace

extern "C" void BSresuvregv(bs_long du, bs_long ndim, const double *patch, bs_long rational,
                            bs_long k, bs_long code, const double *block, const double *tols,
                            bs_long *degree, double *poles, bs_long *rc) {
    *rc = RC_OK;
    if (!patch || !block || !tols || !degree || !poles || du < 0 || k < 0 || ndim != 3 ||
        (rational != 0 && rational != 1) || (code != 1 && code != 2)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSresuvregv");
    }
    if (du > kMaxDegree || k > kMaxDegree) {
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BSresuvregv");
    }
    Regv g;
    g.du = du, g.k = k, g.ndim = ndim, g.nrows = ndim + rational;
    g.patch = patch, g.block = block, g.tols = tols, g.tol_w = tols[ndim];
    const bs_long w = du + 1, top = du + k + 1;
    bs::ScratchArray<double> work(2 * static_cast<size_t>(g.nrows) * w + 2 * (k + 1) +
                                      2 * static_cast<size_t>(top) + top + 4 * top,
                                  rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSresuvregv");
    g.At = work.data(), g.Bt = g.At + g.nrows * w, g.D = g.Bt + g.nrows * w, g.V = g.D + (k + 1);
    g.lgd = g.V + (k + 1), g.prod = g.lgd + 2 * top, g.image = g.prod + top;

    // u(t) = c0 + c1 t over [c0 - c1, c0 + c1].
    const double c0 = block[0], c1 = k >= 1 ? block[1] : 0.0;
    for (bs_long r = 0; r < g.nrows; ++r) {
        BSlimcanab(du, g.A(r), c0 - c1, c0 + c1, g.At + r * w);
        BSlimcanab(du, g.B(r), c0 - c1, c0 + c1, g.Bt + r * w);
    }
    BSlgdtcan(k, g.third_row(), g.D, rc);
    if (*rc == RC_OK) BSlgdtcan(k, g.v_row(), g.V, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSresuvregv");

    bs_long deg = 0;
    resolve(g, rational, code, &deg, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSresuvregv");
    // Code 1 images are three unweighted rows, code 2 images four.
    const bs_long rows = code == 1 ? ndim : ndim + 1;
    bs::power_rows_to_bezier(deg, rows, g.image, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSresuvregv");
    std::copy(g.image, g.image + rows * (deg + 1), poles);
    *degree = deg;
}
