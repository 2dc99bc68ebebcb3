// Contour equation of a rational patch with homogeneous rows Q = (X, Y, Z)
// and W: F = W det(Qu, Qv, d) - Wv det(Qu, Q, d) - Wu det(Q, Qv, d), which
// is W^3 det(Su, Sv, d) for S = Q / W.  When W = P(u) Q(v), F is divisible
// by each factor of full degree; exact divisions lower the degrees.
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/polynomial_arithmetic.h"
#include "tobrin/implicit/silhouette_equations.h"

namespace {

// F (stride sf) += s * a (degrees ad, bd) * b (degrees ae, be).
void add_product(double s, bs_long ad, bs_long bd, const double *a, bs_long ae, bs_long be,
                 const double *b, bs_long sf, double *F) {
    for (bs_long j = 0; j <= bd; ++j)
        for (bs_long i = 0; i <= ad; ++i) {
            const double x = s * a[j * (ad + 1) + i];
            if (x == 0.0) continue;
            for (bs_long l = 0; l <= be; ++l)
                for (bs_long k = 0; k <= ae; ++k)
                    F[(j + l) * sf + i + k] += x * b[l * (ae + 1) + k];
        }
}

bs_long last_nonzero(bs_long n, const double *c) {
    bs_long d = -1;
    for (bs_long i = 0; i <= n; ++i)
        if (c[i] != 0.0) d = i;
    return d;
}

} // namespace

extern "C" void BScntappeqr(bs_long du, bs_long dv, const double *canonical, const double *d,
                            double tol, bs_long *mu, bs_long *mv, double *F, bs_long *rc) {
    *rc = RC_OK;
    if (!canonical || !d || !F || !mu || !mv || du < 1 || dv < 1 || du > 4096 || dv > 4096 ||
        !bs::finite3(d)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScntappeqr");
    }
    const size_t n = static_cast<size_t>(du + 1) * (dv + 1);
    const size_t nu = static_cast<size_t>(du) * (dv + 1), nv = static_cast<size_t>(du + 1) * dv;
    const size_t ndet = static_cast<size_t>(2 * du + 1) * (2 * dv + 1);
    const size_t nF = static_cast<size_t>(9) * du * dv;
    bs::ScratchArray<double> work(4 * (nu + nv) + ndet + 2 * nF + (du + 1) + (dv + 1), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScntappeqr");
    double *Qu = work.data(), *Qv = Qu + 4 * nu, *D = Qv + 4 * nv, *T = D + ndet, *Tq = T + nF;
    double *Pf = Tq + nF, *Qf = Pf + (du + 1);
    const double *W = canonical + 3 * n;
    for (int c = 0; c < 4; ++c) {
        BSdercan2x(du, dv, canonical + c * n, Qu + c * nu);
        BSdercan2y(du, dv, canonical + c * n, Qv + c * nv);
    }
    const double *Wu = Qu + 3 * nu, *Wv = Qv + 3 * nv;
    bs_long m_u = 3 * du - 1, m_v = 3 * dv - 1;
    const bs_long sf = 3 * du;
    std::memset(F, 0, nF * sizeof(double));
    BSdetform2(du - 1, dv, Qu, du, dv - 1, Qv, d, D, rc); // (2du-1, 2dv-1)
    if (*rc != RC_OK) return bs::trace(rc, "BScntappeqr");
    add_product(1.0, du, dv, W, 2 * du - 1, 2 * dv - 1, D, sf, F);
    BSdetform2(du - 1, dv, Qu, du, dv, canonical, d, D, rc); // (2du-1, 2dv)
    if (*rc != RC_OK) return bs::trace(rc, "BScntappeqr");
    add_product(-1.0, du, dv - 1, Wv, 2 * du - 1, 2 * dv, D, sf, F);
    BSdetform2(du, dv, canonical, du, dv - 1, Qv, d, D, rc); // (2du, 2dv-1)
    if (*rc != RC_OK) return bs::trace(rc, "BScntappeqr");
    add_product(-1.0, du - 1, dv, Wu, 2 * du, 2 * dv - 1, D, sf, F);
    *mu = m_u;
    *mv = m_v;

    bs_long is_product = 0;
    BSfactpol2(du, dv, W, tol, &is_product, Pf, Qf, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScntappeqr");
    if (!is_product || last_nonzero(dv, Qf) != dv) return;
    // Division in v: rows along v (transposed, stride 3dv).
    for (bs_long j = 0; j <= m_v; ++j)
        for (bs_long i = 0; i <= m_u; ++i) T[i * (m_v + 1) + j] = F[j * sf + i];
    bs_short ok = 0;
    BSchkdiveq2(m_v, m_u, T, dv, Qf, tol, &ok, Tq, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScntappeqr");
    if (ok) {
        const bs_long qv = m_v - dv;
        std::memset(F, 0, nF * sizeof(double));
        for (bs_long i = 0; i <= m_u; ++i)
            for (bs_long j = 0; j <= qv; ++j) F[j * sf + i] = Tq[i * (qv + 1) + j];
        m_v = qv;
        *mv = m_v;
    }
    if (last_nonzero(du, Pf) != du) return;
    // Division in u: rows along u (stride 3du, compact copy for the divider).
    for (bs_long j = 0; j <= m_v; ++j)
        for (bs_long i = 0; i <= m_u; ++i) T[j * (m_u + 1) + i] = F[j * sf + i];
    BSchkdiveq2(m_u, m_v, T, du, Pf, tol, &ok, Tq, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScntappeqr");
    if (ok) {
        const bs_long qu = m_u - du;
        const size_t count = static_cast<size_t>(qu + 1) * (m_v + 1);
        std::memcpy(F, Tq, count * sizeof(double));
        std::memset(F + count, 0, (nF - count) * sizeof(double));
        *mu = qu;
    }
}
