// Common roots of two bivariate Legendre polynomials in the square by box
// subdivision with an explicit stack: per box both polynomials are
// truncated, a linearised inclusion test drops boxes without a common root,
// special forms go to the leaf solvers, and the other boxes are halved in
// their first variable (stored transposed, so u and v alternate).
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/common_roots.h"
#include "tobrin/bases/leaf_solvers.h"
#include "tobrin/bases/legendre_restriction.h"

namespace {

// One pending part of the square. The bounds are in the caller's u and v, while deg follows the
// current storage order of the coefficients; first_is_u links the two and flips with each halving.
struct Box {
    double u_lo, u_hi, v_lo, v_hi;
    bs_long deg[4]; // a, b of P; c, d of Q (first index, second index)
    bs_long first_is_u;
};

// Returns 0 only when the coefficient bounds exclude a common root; 1 means undecided, not that a
// root exists.
bs_short box_may_hold_common_root(bs_long a, bs_long b, bs_long c, bs_long d, const double *P,
                                  const double *Q, double tol) {
    double sP = 0.0, sQ = 0.0;
    for (bs_long i = 0; i <= b; ++i)
        for (bs_long j = 0; j <= a; ++j) sP += std::fabs(P[i * (a + 1) + j]);
    for (bs_long i = 0; i <= d; ++i)
        for (bs_long j = 0; j <= c; ++j) sQ += std::fabs(Q[i * (c + 1) + j]);
    sP -= std::fabs(P[0]);
    sQ -= std::fabs(Q[0]);
    // Legendre polynomials stay within [-1, 1] on the interval, so a constant term larger than the
    // sum of all other coefficients leaves no zero in the box.
    if (std::fabs(P[0]) > sP + tol || std::fabs(Q[0]) > sQ + tol) return 0;
    const double p1 = a > 0 ? P[1] : 0.0, p2 = b > 0 ? P[a + 1] : 0.0;
    const double q1 = c > 0 ? Q[1] : 0.0, q2 = d > 0 ? Q[c + 1] : 0.0;
    const double det = q2 * p1 - q1 * p2;
    // Parallel linear parts give no intersection to test, so the box is kept.
    if (det == 0.0) return 1;
    const double rP = sP - std::fabs(p2) - std::fabs(p1) + tol;
    const double rQ = sQ - std::fabs(q2) - std::fabs(q1) + tol;
    // Solves the two linear parts for (x, y); rx and ry bound how far the remaining terms can move
    // that point. For P = x + y - 1.5 and Q = x - y - 1 the point is (1.25, 0.25) with radii of
    // about tol, so the box is dropped.
    const double x = (-P[0] * q2 + Q[0] * p2) / det, y = (-Q[0] * p1 + q1 * P[0]) / det;
    const double rx = (std::fabs(p2) * rQ + std::fabs(q2) * rP) / std::fabs(det);
    const double ry = (std::fabs(q1) * rP + std::fabs(p1) * rQ) / std::fabs(det);
    if (x - rx > 1.0 || x + rx < -1.0 || y - ry > 1.0 || y + ry < -1.0) return 0;
    return 1;
}

// Filters and maps k local roots of a box; returns the number kept (packed
// to the front).
bs_long map_box_roots(bs_long k, const Box &box, double *local) {
    bs_long kept = 0;
    for (bs_long r = 0; r < k; ++r) {
        double u = local[2 * r], v = local[2 * r + 1];
        if (!box.first_is_u) std::swap(u, v);
        // A root on a shared edge shows up in both boxes, and only the one that sees it at +1
        // keeps it. The outer edges of the square have no neighbour, so their roots stay.
        if (u == -1.0 && box.u_lo != -1.0) continue; // the neighbour's edge at +1
        if (v == -1.0 && box.v_lo != -1.0) continue;
        // Packing in place works because kept never passes r.
        local[2 * kept] = 0.5 * (box.u_lo + box.u_hi) + 0.5 * (box.u_hi - box.u_lo) * u;
        local[2 * kept + 1] = 0.5 * (box.v_lo + box.v_hi) + 0.5 * (box.v_hi - box.v_lo) * v;
        ++kept;
    }
    return kept;
}

} // namespace

extern "C" void BSfndrtlgd2(bs_long duP, bs_long dvP, const double *P, bs_long duQ, bs_long dvQ,
                            const double *Q, double tol, bs_long *count, double *roots,
                            bs_long *rc) {
    *rc = RC_OK;
    if (duP < 0 || dvP < 0 || duQ < 0 || dvQ < 0 || !P || !Q || !count || !roots) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSfndrtlgd2");
    }
    *count = 0;
    // Upper limit for the pairs written, so roots must hold twice as many doubles. Degrees (2, 3)
    // and (1, 2) give 2 * 2 + 3 * 1 = 7 pairs.
    const bs_long capacity = std::max<bs_long>(duP * dvQ + dvP * duQ, 1);
    // Each halving adds one box net and the newest is taken first, so the stack grows with the
    // depth of halving, not with the number of boxes visited.
    const size_t K = 4 * (size_t)(duP + dvP + duQ + dvQ) + 128;
    const size_t N = (size_t)(std::max(duP, duQ) + 1) * (std::max(dvP, dvQ) + 1);
    const bs_long Dm = std::max({duP, dvP, duQ, dvQ});
    const size_t leaf_pairs = std::max<size_t>((size_t)Dm * Dm, 2 * (size_t)Dm) + 1;
    bs::ScratchArray<Box> stack(K, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSfndrtlgd2");
    // The first K slots hold P and the next K hold Q; slot e belongs to stack[e].
    bs::ScratchArray<double> pools(2 * K * N, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSfndrtlgd2");
    bs_long second = RC_OK;
    bs::ScratchArray<double> work(N + 3 * (size_t)Dm + 5 + 2 * leaf_pairs, &second);
    if (second != RC_OK) {
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSfndrtlgd2");
    }
    double *copy = work.data(), *half_scratch = copy + N, *local = half_scratch + 3 * Dm + 5;
    auto slotP = [&](size_t e) { return pools.data() + e * N; };
    auto slotQ = [&](size_t e) { return pools.data() + (K + e) * N; };
    stack[0] = Box{-1.0, 1.0, -1.0, 1.0, {duP, dvP, duQ, dvQ}, 1};
    std::copy(P, P + (duP + 1) * (dvP + 1), slotP(0));
    std::copy(Q, Q + (duQ + 1) * (dvQ + 1), slotQ(0));
    size_t top = 1;
    const double tol2 = tol / 32.0;
    bs_long n = 0;
    while (top > 0) {
        const size_t e = top - 1;
        Box &box = stack[e];
        const bs_long a = box.deg[0], c = box.deg[2];
        bs_long b, d;
        const double *p = slotP(e), *q = slotQ(e);
        // Only the second degree is reduced here. The halving transposes the array, so the other
        // degree gets its turn one level down.
        BStrunclgd2(a, box.deg[1], p, tol2, &b);
        BStrunclgd2(c, box.deg[3], q, tol2, &d);
        if (b < 0 || d < 0) {
            *rc = RC_FAILED;
            break;
        }
        if (!box_may_hold_common_root(a, b, c, d, p, q, tol)) {
            --top;
            continue;
        }
        bs_long lc = 0;
        bool leaf = true;
        // The order matters: constant-in-second-variable cases go first, and the swapped calls put
        // the simpler polynomial last. A mixed coefficient below tol counts as zero, which makes
        // that polynomial linear.
        if (d == 0)
            BSur2plsn0(a, b, p, c, q, tol, &lc, local, rc);
        else if (b == 0)
            BSur2plsn0(c, d, q, a, p, tol, &lc, local, rc);
        else if (c == 1 && d == 1 && std::fabs(q[3]) < tol)
            BSur2pls11(a, b, p, q, tol, &lc, local, rc);
        else if (a == 1 && b == 1 && std::fabs(p[3]) < tol)
            BSur2pls11(c, d, q, p, tol, &lc, local, rc);
        else if (b == 1 && d == 1)
            BSur2plsv(a, c, p, q, tol, &lc, local, rc);
        else
            leaf = false;
        if (leaf) {
            if (*rc != RC_OK) break;
            if (lc < 0) {
                *rc = RC_FAILED;
                break;
            }
            const bs_long kept = map_box_roots(lc, box, local);
            // When the limit is reached, the roots that still fit are stored and the search stops
            // with RC_NO_MEMORY; count then covers just the stored ones.
            if (n + kept > capacity) {
                const bs_long room = capacity - n;
                std::copy(local, local + 2 * room, roots + 2 * n);
                n = capacity;
                *rc = RC_NO_MEMORY;
                break;
            }
            std::copy(local, local + 2 * kept, roots + 2 * n);
            n += kept;
            --top;
            continue;
        }
        if (top == K) {
            *rc = RC_NO_MEMORY;
            break;
        }
        const size_t ne = top;
        // The right half is written over the slot being read, and transposed, so the input must be
        // copied out first.
        std::copy(p, p + (a + 1) * (b + 1), copy);
        BShlfcplgd2(a, b, copy, half_scratch, slotP(ne), slotP(e));
        std::copy(q, q + (c + 1) * (d + 1), copy);
        BShlfcplgd2(c, d, copy, half_scratch, slotQ(ne), slotQ(e));
        Box nb = box;
        nb.deg[0] = b, nb.deg[1] = a, nb.deg[2] = d, nb.deg[3] = c;
        nb.first_is_u = 1 - box.first_is_u;
        Box &old = stack[e];
        // The bounds must match the arrays: the new slot got the left half and the old one the
        // right. Splitting u in [-1, 1] gives [-1, 0] on top, handled next, and [0, 1] below. The
        // old flag is read here, so it may flip only afterwards.
        if (old.first_is_u) {
            const double mid = 0.5 * (old.u_lo + old.u_hi);
            nb.u_hi = mid;
            old.u_lo = mid;
        } else {
            const double mid = 0.5 * (old.v_lo + old.v_hi);
            nb.v_hi = mid;
            old.v_lo = mid;
        }
        // Degrees swap along with the transposed arrays, with the reduced b and d now in first
        // place.
        old.deg[0] = b, old.deg[1] = a, old.deg[2] = d, old.deg[3] = c;
        old.first_is_u = nb.first_is_u;
        stack[ne] = nb;
        top = ne + 1;
    }
    *count = n;
    bs::trace(rc, "BSfndrtlgd2");
}
