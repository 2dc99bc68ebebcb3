// Candidate silhouette spans of a non-rational B-spline surface.  On a span
// F = det(Su, Sv, d) = M . Sv with M = d x Su; writing M = M0 + dM and
// Sv = S0 + dS as convex combinations of their span poles gives
// |F| >= |M0.S0| - max|dM.S0| - max|M0.dS| - max|dM| max|dS|.
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/implicit/internal.hpp"
#include "tobrin/implicit/silhouette_spans.h"

// Tests the knot spans of positive width one by one and lists those whose lower bound on |F| does
// not exceed tol. A span left out has |F| above tol throughout, up to rounding, while a listed one
// need not hold a silhouette. The derivative nets are built once for the whole surface, and each
// span then reads its own windows of them. The spans array needs room for (nu - ku + 1)(nv - kv +
// 1) entries.
extern "C" void BScntbsbzch(const bspline_surface *surface, const double *d, double tol,
                            bs_long *count, bs_long *spans, bs_long *rc) {
    *rc = RC_OK;
    if (!count || !spans || !d || !bs::finite3(d) || std::isnan(tol) ||
        !bs::usable_surface(surface, false)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScntbsbzch");
    }
    *count = 0;
    const bs_long ku = surface->u_order, kv = surface->v_order;
    const bs_long nu = surface->u_num_poles, nv = surface->v_num_poles;
    const size_t nn = static_cast<size_t>(nu) * nv;
    const size_t nsu = static_cast<size_t>(nu - 1) * nv, nsv = static_cast<size_t>(nu) * (nv - 1);
    bs::ScratchArray<double> work(3 * (nn + 2 * nsu + nsv), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScntbsbzch");
    double *P = work.data(), *Su = P + 3 * nn, *M = Su + 3 * nsu, *Sv = M + 3 * nsu;
    // Coordinate-major order makes every v row of every coordinate a run of nu values, so the u
    // derivative can treat the net as 3 * nv separate curves.
    for (size_t p = 0; p < nn; ++p)
        for (int c = 0; c < 3; ++c) P[c * nn + p] = surface->poles[3 * p + c];
    BSdercvbs(static_cast<bs_short>(ku), nu, 3 * nv, P, surface->u_knots, Su);
    BSderpovbs(static_cast<bs_short>(kv), nu, nv, 3, P, surface->v_knots, Sv, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScntbsbzch");
    for (size_t p = 0; p < nsu; ++p) {
        const double x = Su[p], y = Su[nsu + p], z = Su[2 * nsu + p];
        M[p] = d[1] * z - d[2] * y;
        M[nsu + p] = d[2] * x - d[0] * z;
        M[2 * nsu + p] = d[0] * y - d[1] * x;
    }
    const double *uk = surface->u_knots, *vk = surface->v_knots;
    const bs_long su = nu - ku + 1;
    for (bs_long j = 0; j <= nv - kv; ++j) {
        // A repeated knot gives a span of zero width. It is skipped but keeps its number, so the
        // listed indices count empty spans too.
        if (vk[kv - 1 + j] == vk[kv + j]) continue;
        for (bs_long i = 0; i < su; ++i) {
            if (uk[ku - 1 + i] == uk[ku + i]) continue;
            double M0[3] = {0, 0, 0}, S0[3] = {0, 0, 0};
            // Differentiation in u drops one pole per row: with ku = 4, span i = 1 reads columns 1
            // to 3 of M, but columns 1 to 4 of Sv.
            for (bs_long b = j; b < j + kv; ++b)
                for (bs_long a = i; a < i + ku - 1; ++a)
                    for (int c = 0; c < 3; ++c) M0[c] += M[c * nsu + b * (nu - 1) + a];
            for (bs_long b = j; b < j + kv - 1; ++b)
                for (bs_long a = i; a < i + ku; ++a)
                    for (int c = 0; c < 3; ++c) S0[c] += Sv[c * nsv + b * nu + a];
            for (int c = 0; c < 3; ++c) {
                M0[c] /= static_cast<double>((ku - 1) * kv);
                S0[c] /= static_cast<double>(ku * (kv - 1));
            }
            const double F0 = std::fabs(M0[0] * S0[0] + M0[1] * S0[1] + M0[2] * S0[2]);
            double a1 = 0, a2 = 0, r1 = 0, r2 = 0;
            for (bs_long b = j; b < j + kv; ++b)
                for (bs_long a = i; a < i + ku - 1; ++a) {
                    double e[3];
                    for (int c = 0; c < 3; ++c) e[c] = M[c * nsu + b * (nu - 1) + a] - M0[c];
                    a1 = std::fmax(a1, std::fabs(e[0] * S0[0] + e[1] * S0[1] + e[2] * S0[2]));
                    r1 = std::fmax(r1, std::hypot(e[0], e[1], e[2]));
                }
            for (bs_long b = j; b < j + kv - 1; ++b)
                for (bs_long a = i; a < i + ku; ++a) {
                    double e[3];
                    for (int c = 0; c < 3; ++c) e[c] = Sv[c * nsv + b * nu + a] - S0[c];
                    a2 = std::fmax(a2, std::fabs(e[0] * M0[0] + e[1] * M0[1] + e[2] * M0[2]));
                    r2 = std::fmax(r2, std::hypot(e[0], e[1], e[2]));
                }
            // With F0 = 10, r1 = 2, r2 = 1, a1 = 3 and a2 = 2 the bound is 3: tol = 1 drops the
            // span, tol = 4 lists it. The negated test also lists a span whose bound is NaN. For
            // su = 3, j = 2, i = 1 the index is 7.
            if (!(F0 - (r2 * r1 + a1 + a2) > tol)) spans[(*count)++] = j * su + i;
        }
    }
}
