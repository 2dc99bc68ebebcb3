// Resolution of F(u, v) = 0 (a legendre2_array on the square) into
// parametrised branches: line factors on and across the square are divided
// out (Legendre synthetic division by v - c or u - c), equations of degree
// 0 or 1 in a variable and factorable quadratics in v are solved directly,
// and otherwise the square is cut into boxes around the interior extrema,
// the box pieces are linked into chains and each chain is parametrised
// (closed loop, crossing branch, or a fit through traced points).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_legendre.h"
#include "outside/varsell/vs_lgdroots.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/approximation/legendre_fitting.h"
#include "tobrin/bases/common_roots.h"
#include "tobrin/bases/evaluation.h"
#include "tobrin/bases/legendre_restriction.h"
#include "tobrin/bases/polynomial_arithmetic.h"
#include "tobrin/bases/polynomial_gcd.h"
#include "tobrin/implicit/conic_genus_branches.h"
#include "tobrin/implicit/implicit_resolution.h"
#include "tobrin/implicit/internal.hpp"

namespace {

using bs::uv_block_rows;

// Step length handed to BScisieuv when a chain has to be traced numerically; the square it works
// on has side 2.
constexpr double kTraceStep = 0.03;
// Tolerance of the second attempt at the critical points in general_case, used after the search
// with the caller's tolerance has failed.
constexpr double kRetryTol = 1e-15;

// ---- the result record and its stores -----------------------------------

struct Out {
    // Borrowed from run_pass, which has already stored the record in *result; nothing is freed
    // through this pointer.
    uv_branch_set *set = nullptr;
    bs_long slot = 0;  // next free branch slot
    bs_long place = 0; // next free pool place
};

// Appends one branch; every store is checked against the record's room.
void append(Out &o, bs_long degree, bs_long code, bs_long kind, const double *start,
            const double *end, const double *block, bs_long *rc) {
    const bs_long size = uv_block_rows(code) * (degree + 1);
    uv_branch_set *s = o.set;
    // Both limits are tested before the first store, so a refused branch leaves the record as it
    // was, with the earlier branches intact.
    if (o.slot >= s->max_branches || o.place + size > s->pool_size) {
        *rc = RC_NO_MEMORY;
        return;
    }
    // Blocks are packed end to end and no offsets are stored. A reader finds block k by adding up
    // the sizes of the blocks before it, as resolve_factor does.
    std::copy(block, block + size, s->coef_pool + o.place);
    s->degrees[o.slot] = degree;
    s->rationals[o.slot] = code;
    s->kinds[o.slot] = kind;
    s->starts[2 * o.slot] = start[0], s->starts[2 * o.slot + 1] = start[1];
    s->ends[2 * o.slot] = end[0], s->ends[2 * o.slot + 1] = end[1];
    o.place += size;
    ++o.slot;
    s->num_branches = o.slot;
}

void append_v_line(Out &o, double c, bs_long *rc) { // v = c, u = t
    // The first row holds the Legendre coefficients of u and the second those of v: {0, 1} is t
    // itself and {c, 0} is the constant c.
    const double blk[4] = {0, 1, c, 0}, st[2] = {-1, c}, en[2] = {1, c};
    append(o, 1, 0, BRANCH_PLAIN, st, en, blk, rc);
}

void append_u_line(Out &o, double c, bs_long *rc) { // u = c, v = t
    const double blk[4] = {c, 0, 0, 1}, st[2] = {c, -1}, en[2] = {c, 1};
    append(o, 1, 0, BRANCH_PLAIN, st, en, blk, rc);
}

// ---- steps on legendre2_arrays --------------------------------------------

// F = (v - c) Q + R(u): Legendre synthetic division from the top row down,
// from v P_j = ((j + 1) P_(j+1) + j P_(j-1)) / (2j + 1).  S is scratch of
// (du + 1)(dv + 1) doubles; Q (du, dv - 1) and R (du + 1) may not overlap F.
void divide_by_v_root(bs_long du, bs_long dv, double c, const double *F, double *S, double *Q,
                      double *R) {
    // Needs dv >= 1, because the last loop reads row 1 of S; the callers test the degree first.
    const bs_long w = du + 1;
    std::copy(F, F + w * (dv + 1), S);
    // Row j - 1 must receive its share from row j, and from row j + 1 before that, before it is
    // read itself, hence the descent. For F = P_2(v) and c = 1 the step gives Q = {1.5, 1.5} and
    // leaves S[0] = -0.5, so R = 1.5 - 0.5 = 1, the value of P_2 at 1.
    for (bs_long j = dv; j >= 2; --j) {
        const double a = (2.0 * j - 1.0) / j, b = (j - 1.0) / j;
        for (bs_long i = 0; i < w; ++i) {
            const double s = S[j * w + i];
            Q[(j - 1) * w + i] = s * a;
            S[(j - 1) * w + i] += s * c * a;
            S[(j - 2) * w + i] -= s * b;
        }
    }
    for (bs_long i = 0; i < w; ++i) {
        Q[i] = S[w + i];
        R[i] = c * S[w + i] + S[i];
    }
}

// The same by u - c: Q (du - 1, dv), R (dv + 1); T, S scratch of the size of F.
void divide_by_u_root(bs_long du, bs_long dv, double c, const double *F, double *T, double *S,
                      double *Q, double *R) {
    bs::transpose_uv(du, dv, F, T);          // degrees (dv, du) in the layout
    divide_by_v_root(dv, du, c, T, S, Q, R); // Q: (dv, du - 1), v fastest
    // The transposition needs separate source and target, so the quotient goes through T, whose
    // earlier content is no longer needed.
    std::copy(Q, Q + (dv + 1) * du, T);
    bs::transpose_uv(dv, du - 1, T, Q);
}

void restrict_u(bs_long du, bs_long dv, const double *F, double u, double *out) {
    BSeq2extua(du, dv, F, u, out);
}

void restrict_v(bs_long du, bs_long dv, const double *F, bool plus, double *out) {
    for (bs_long i = 0; i <= du; ++i) {
        // P_j is 1 at v = 1 and (-1)^j at v = -1, so the restriction is a plain or an alternating
        // sum over the rows. Coefficients 1, 2, 3 in v give 6 at v = 1 and 1 - 2 + 3 = 2 at v =
        // -1.
        double s = 0.0;
        for (bs_long j = 0; j <= dv; ++j)
            s += (plus || j % 2 == 0) ? F[j * (du + 1) + i] : -F[j * (du + 1) + i];
        out[i] = s;
    }
}

// Legendre derivatives of a legendre2_array in u and in v.
void derive_in_u(bs_long du, bs_long dv, const double *F, double *out) {
    // A row loses one coefficient on differentiation, so the output rows are packed at stride du,
    // not du + 1. Later calls on the result must therefore pass du - 1 as its u degree.
    for (bs_long j = 0; j <= dv; ++j) BSderlgdpol(du, F + j * (du + 1), out + j * du);
}

void derive_in_v(bs_long du, bs_long dv, const double *F, double *T, double *out) {
    bs::transpose_uv(du, dv, F, T);
    double *D = out; // transposed derivative first, then back
    // Each row is differentiated in place, so T is overwritten and must not be the array that
    // holds F.
    for (bs_long i = 0; i <= du; ++i) BSderlgdpol(dv, T + i * (dv + 1), T + i * (dv + 1));
    // rows of T now hold dv coefficients each at stride dv + 1
    for (bs_long j = 0; j < dv; ++j)
        for (bs_long i = 0; i <= du; ++i) D[j * (du + 1) + i] = T[i * (dv + 1) + j];
}

// The comparison is exact. It works for corner roots because run_pass has passed the side roots
// through bs::snap_interval_ends beforehand. One matching entry is removed and the order of the
// others is kept.
bool drop_corner_root(double value, bs_long *count, double *roots) {
    for (bs_long k = 0; k < *count; ++k)
        if (roots[k] == value) {
            std::copy(roots + k + 1, roots + *count, roots + k);
            --*count;
            return true;
        }
    return false;
}

// Finds two equal neighbours and removes both, so equal roots must stand next to each other. From
// {0.2, 0.5, 0.5} it returns 0.5 and leaves {0.2}.
bool take_double_root(bs_long *count, double *roots, double *value) {
    for (bs_long j = 0; j + 1 < *count; ++j)
        if (roots[j + 1] == roots[j]) {
            *value = roots[j];
            std::copy(roots + j + 2, roots + *count, roots + j);
            *count -= 2;
            return true;
        }
    return false;
}

// ---- the pass ------------------------------------------------------------

struct Lists {
    // During the side search a count of -1 marks a side on which F vanishes altogether. run_pass
    // raises negative counts to 0 before total() is used, otherwise the sum would be wrong.
    bs_long n[4]; // umin, umax, vmin, vmax
    double *r[4];
    bs_long total() const { return n[0] + n[1] + n[2] + n[3]; }
};

void run_pass(bs_long du, bs_long dv, const double *F, double tol, uv_branch_set **result,
              bs_long *rc);

// Takes over the branches of a recursive resolution of E (degrees a, b).
void resolve_factor(Out &o, bs_long a, bs_long b, const double *E, double tol, bool kind1,
                    const Lists &sides, bs_long *rc) {
    uv_branch_set *sub = nullptr;
    BSreseuvl(a, b, E, tol, &sub, rc);
    // A failed resolution can still leave a partly filled record in sub, so it is released on this
    // path too.
    if (*rc != RC_OK) {
        bs::free_branch_set(sub);
        return;
    }
    if (!sub) return;
    const bs_long nsub = sub->num_branches;
    const double *blk = sub->coef_pool;
    const bs_long first = o.slot;
    for (bs_long k = 0; k < nsub && *rc == RC_OK; ++k) {
        append(o, sub->degrees[k], sub->rationals[k], sub->kinds[k], sub->starts + 2 * k,
               sub->ends + 2 * k, blk, rc);
        // Moves on by the size of the block just copied, since the pool holds no offsets.
        blk += uv_block_rows(sub->rationals[k]) * (sub->degrees[k] + 1);
    }
    // If the factor gives a single branch and F has exactly two side roots, these roots must be
    // its ends. They replace the ends computed from the factor, so that the branch meets the sides
    // at the roots found for F itself.
    if (*rc == RC_OK && nsub == 1 && sides.total() == 2) {
        double st[2] = {0, 0}, en[2] = {0, 0};
        bool have_start = false, have_end = false;
        // The side that carries both roots, or -1 if they lie on two sides. A factor of degree 2
        // in v can leave and re-enter through the same side, and kind1 marks that case.
        const int one_side = sides.n[0] == 2   ? 0
                             : sides.n[1] == 2 ? 1
                             : sides.n[2] == 2 ? 2
                             : sides.n[3] == 2 ? 3
                                               : -1;
        auto point = [](int side, double r, double *p) {
            if (side < 2)
                p[0] = side == 0 ? -1.0 : 1.0, p[1] = r;
            else
                p[0] = r, p[1] = side == 2 ? -1.0 : 1.0;
        };
        if (kind1 && one_side >= 0) {
            point(one_side, sides.r[one_side][0], st);
            point(one_side, sides.r[one_side][1], en);
            have_start = have_end = true;
        } else {
            for (int side = 0; side < 4; ++side)
                for (bs_long k = 0; k < sides.n[side]; ++k) {
                    double p[2];
                    point(side, sides.r[side][k], p);
                    // Roots on sides 0 and 1 become start and end, as do roots on sides 2 and 3.
                    // Two roots on side 0, or two on side 3, fill one end twice and leave the
                    // other unset; the branch then keeps the ends it had.
                    if (side == 0 || (!have_start && side != 3)) {
                        st[0] = p[0], st[1] = p[1], have_start = true;
                    } else {
                        en[0] = p[0], en[1] = p[1], have_end = true;
                    }
                }
        }
        if (have_start && have_end) {
            double *s = o.set->starts + 2 * first, *e = o.set->ends + 2 * first;
            // The new ends must follow the direction of the parametrisation. For a branch from
            // (-1, 0) to (1, 0) and st = (1, 0), ds is 4 and de is 0, so the two points are
            // exchanged. The coefficient block itself stays unchanged.
            const double ds = (st[0] - s[0]) * (st[0] - s[0]) + (st[1] - s[1]) * (st[1] - s[1]);
            const double de = (st[0] - e[0]) * (st[0] - e[0]) + (st[1] - e[1]) * (st[1] - e[1]);
            if (ds > de) std::swap(st, en);
            s[0] = st[0], s[1] = st[1], e[0] = en[0], e[1] = en[1];
        }
    }
    bs::free_branch_set(sub);
}

// Sign test at a touching root c of the side v = d (G = F(c, .)).
void test_touch_point(bs_long du, bs_long dv, const double *F, bs_long n, const double *G,
                      double tol, double c, double d, double *roots, bool *isolated, bs_long *rc) {
    *isolated = false;
    bs_long cnt = 0;
    BSfndrtlgd1(n, G, tol, &cnt, roots, rc);
    if (*rc != RC_OK || cnt <= 0) return; // no root of G: the point is not confirmed
    bs_long k = 0;
    while (k < cnt && roots[k] == d) ++k;
    // The probe m lies between d and the next root of G along the line
    // u = c.  When d is the only root there, the whole line up to the far
    // side -d is free of the curve, and that far end takes the next root's
    // place (m = 0): a curve touching the side from outside the square has
    // no other root on that line, and its point must still be recorded.
    double m = k < cnt ? 0.5 * (roots[k] + d) : 0.0;
    // The probe must not fall on a root, where F is zero and its sign says nothing. With d = 1 and
    // roots -1, 0, 1 the first midpoint is 0, which is itself a root, so m moves on to 0.5.
    for (bs_long j = k; j + 1 < cnt; ++j)
        if (roots[j] == m) m = 0.5 * (roots[j] + d);
    // Second probe, on the side itself, halfway between c and the end -1; c = 0.5 gives s = -0.25.
    // For c = -1 it would coincide with the touching point, and the caller skips corner values.
    const double s = 0.5 * (c - 1.0);
    double f1 = 0.0, f2 = 0.0;
    // A touching root does not change the sign of F along the side. If F has the same sign at the
    // inner probe, the curve does not enter the square between them and the point is reported as
    // isolated.
    BShornlgd2(du, dv, F, c, m, &f1);
    BShornlgd2(du, dv, F, s, d, &f2);
    *isolated = f1 * f2 > 0.0;
}

// Exact comparison: it recognises copies of the same computed point, not points that are merely
// close.
bool same_point(const double *a, double u, double v) { return a[0] == u && a[1] == v; }

void remove_point(crossing_lists &cl, bool first, double u, double v) {
    bs_long &n = first ? cl.n1 : cl.n2;
    double *p = first ? cl.pts1 : cl.pts2;
    for (bs_long k = 0; k < n; ++k)
        if (same_point(p + 2 * k, u, v)) {
            std::copy(p + 2 * k + 2, p + 2 * n, p + 2 * k);
            --n;
            return;
        }
}

// A closed chain: the loop builder's block, its start point at t = -1
// (coordinates within BStolu of 0 or 1 snapped there, so that a loop
// through a tangent point on an axis or a side starts exactly on it), and
// the end equal to the start.
void append_loop(Out &o, bs_long du, bs_long dv, bs_long length, const uv_rect *rects,
                 const derivative_table &tab, const crossing_lists &cl, double tol, bs_long *rc) {
    bs_long deg = 0, code = 0;
    double *blk = nullptr;
    BSeuvloop(du, dv, length, rects, &tab, &cl, tol, &deg, &code, &blk, rc);
    // The loop builder's block belongs to this function. append copies it into the pool, so the
    // guard can free it on every return below.
    struct BlockGuard {
        double *p;
        ~BlockGuard() { BSdbgfree(p); }
    } guard{blk};
    if (*rc != RC_OK) return;
    // The code is checked before uv_block_end and append use it, as it determines how many rows
    // the block is taken to have.
    if (code < 0 || code > 4) {
        *rc = RC_INVALID;
        return;
    }
    double st[2];
    bs::uv_block_end(deg, code, blk, false, &st[0], &st[1]);
    double snap = 0.0;
    BStolu(du, dv, tab.F, tol, &snap);
    for (double &x : st) {
        if (std::fabs(x) < snap)
            x = 0.0;
        else if (std::fabs(x - 1.0) < snap)
            x = 1.0;
    }
    // The same point is passed as start and end, so the stored ends of a loop are identical and
    // not just close.
    append(o, deg, code, BRANCH_LINKED, st, st, blk, rc);
}

// General case: boxes, chains and their parametrisation.
void general_case(Out &o, bs_long du, bs_long dv, const double *T, Lists &sides, double tol,
                  bs_long *rc) {
    const size_t M = (size_t)(du + 1) * (size_t)(dv + 1);
    const bs_long half = std::max<bs_long>(1, (du + dv) * (du + dv) / 2);
    // Bound on the common zeros of F with Fv, degrees (du, dv) and (du, dv - 1), and of F with Fu.
    // For du = 3, dv = 2 the two counts are 9 and 10, so roots2 is 11; half is 12 and cap becomes
    // 12.
    const bs_long roots2 = std::max(du * (dv - 1) + dv * du, (du - 1) * dv + dv * du) + 1;
    const bs_long cap = std::max(half, roots2);
    bs::ScratchArray<double> d(6 * M + M, rc);
    bs::ScratchArray<double> pts(2 * (size_t)cap * 3, rc);
    if (*rc != RC_OK) return;
    // Seven arrays of M doubles: F, its five derivatives and a scratch array for the
    // transpositions. Every derivative has fewer coefficients than F, so M is enough for each.
    double *f = d.data(), *fu = f + M, *fv = fu + M, *fuu = fv + M, *fuv = fuu + M, *fvv = fuv + M,
           *tmp = fvv + M;
    std::copy(T, T + M, f);
    // Order matters: fuu and fuv are derived from fu, and fvv from fv. The degrees passed shrink
    // along with the arrays, since fu has du coefficients per row and fv has dv rows.
    derive_in_u(du, dv, f, fu);
    derive_in_v(du, dv, f, tmp, fv);
    derive_in_u(du - 1, dv, fu, fuu);
    derive_in_v(du - 1, dv, fu, tmp, fuv);
    derive_in_v(du, dv - 1, fv, tmp, fvv);
    derivative_table tab{f, fu, fv, fuu, fuv, fvv};
    double *ext = pts.data(), *p1 = ext + 2 * cap, *p2 = p1 + 2 * cap;
    uv_point_list extrema{0, ext};
    BSextmount(du, dv, &tab, sides.total(), tol, &extrema, rc);
    // A failed search for extrema is not final yet. Whether the work can go on without them is
    // decided once both lists of critical points are known.
    const bool shared = *rc == RC_FAILED;
    if (shared) *rc = RC_OK;
    if (*rc != RC_OK) return;
    crossing_lists cl{0, 0, p1, p2};
    // Zeros of F and Fv are the points where the curve runs along v, so u can turn back there;
    // they form pts2. The second search, with Fu, gives the turning points of v in pts1.
    BSfndrtlgd2(du, dv, f, du, dv - 1, fv, tol, &cl.n2, p2, rc);
    if (*rc != RC_OK) {
        *rc = RC_OK;
        BSfndrtlgd2(du, dv, f, du, dv - 1, fv, kRetryTol, &cl.n2, p2, rc);
        if (*rc != RC_OK) return;
    }
    BSfndrtlgd2(du, dv, f, du - 1, dv, fu, tol, &cl.n1, p1, rc);
    if (*rc != RC_OK) {
        *rc = RC_OK;
        BSfndrtlgd2(du, dv, f, du - 1, dv, fu, kRetryTol, &cl.n1, p1, rc);
        if (*rc != RC_OK) return;
    }
    if (shared) {
        // With fewer than two critical points in one of the lists the extrema are taken as absent
        // and the square is processed without them. Otherwise the failure is passed on.
        if (cl.n1 < 2 || cl.n2 < 2) {
            extrema.count = 0;
        } else {
            *rc = RC_FAILED;
            return;
        }
    }
    for (bs_long k = 0; k < extrema.count; ++k) {
        double val = 0.0;
        BShornlgd2(du, dv, f, ext[2 * k], ext[2 * k + 1], &val);
        // At an extremum both first derivatives vanish. If F vanishes there as well, the curve has
        // a singular point, and the case is reported as unsupported before any boxes are built.
        if (std::fabs(val) < tol) {
            *rc = RC_UNSUPPORTED;
            return;
        }
    }
    cell_box square{};
    square.u0 = square.v0 = -1.0, square.u1 = square.v1 = 1.0;
    // The root arrays are shared, not copied: the starting box points into the work space of
    // run_pass, which outlives this call.
    for (int s = 0; s < 4; ++s) square.root_count[s] = sides.n[s], square.roots[s] = sides.r[s];
    bs_long nbox = 0;
    cell_box **boxes = nullptr;
    // The first argument grows with the degrees but is at least 256: degrees (3, 3) give 144 and
    // so 256, degrees (5, 4) give 320.
    BScvbox(std::max<bs_long>(16 * du * dv, 256), du, dv, &tab, &square, &extrema, &cl, tol, &nbox,
            &boxes, rc);
    // Without a kept box the sides may still be touched from outside: the
    // touching points are examined all the same.
    if (*rc != RC_OK) return;
    // There are two allocations, the block of boxes at b[0] and the pointer array b. The block
    // goes first, because its address is read through the array. pieces points into the block, so
    // the guard has to live until the chains are linked.
    struct BoxesGuard {
        cell_box **b;
        ~BoxesGuard() {
            if (b) BSdbgfree(b[0]), BSdbgfree(b);
        }
    } guard{boxes};

    // sort the boxes: touching points, corner points, pieces
    const bs_long stot = sides.total();
    // At least one place per side, so that the arrays below have a size even when no side has a
    // root.
    const size_t L = (size_t)std::max<bs_long>(stot, 1);
    const bs_long np_room = std::max(2 * nbox, stot) + 4;
    bs::ScratchArray<double> sw(M + (size_t)std::max(du, dv) + 2 + 4 * L + L +
                                    (size_t)(du + dv + 2) + 2 * (size_t)np_room,
                                rc);
    bs::ScratchArray<cell_box *> pieces((size_t)nbox, rc);
    if (*rc != RC_OK) return;
    double *ft = sw.data(), *ser = ft + M, *touch = ser + std::max(du, dv) + 2,
           *kept = touch + 4 * L, *rts = kept + L, *points = rts + (du + dv + 2);
    // On the transposed F the sides u = -1 and u = 1 become sides in v, so one test routine serves
    // all four sides with u and v exchanged.
    bs::transpose_uv(du, dv, f, ft);
    bs_long npts = 0, ntouch[4] = {0, 0, 0, 0};
    // One point branch per point: a touching point on a midline is also the
    // flagged corner of the two boxes that share it.
    auto add_point = [&](double u, double v) {
        for (bs_long k = 0; k < npts; ++k)
            if (same_point(points + 2 * k, u, v)) return;
        if (npts < np_room) points[2 * npts] = u, points[2 * npts + 1] = v, ++npts;
    };
    for (int s = 0; s < 4; ++s) {
        bs_long nin = 0, nm = 0, npl = 0;
        // Separates the roots of a side: those returned in touch are examined as touching points,
        // and ntouch[s] is their number. Each side has its own stretch of L places.
        BSrmdroots(sides.n[s], sides.r[s], &nin, kept, &nm, &npl, &ntouch[s], touch + s * L, rc);
        if (*rc != RC_OK) return;
    }
    // vmin (2), vmax (3) on F; umin (0), umax (1) on the transposed F
    const int order[4] = {2, 3, 0, 1};
    for (int oi = 0; oi < 4; ++oi) {
        const int s = order[oi];
        const double d = (s == 2 || s == 0) ? -1.0 : 1.0;
        for (bs_long k = 0; k < ntouch[s]; ++k) {
            const double c = touch[s * L + k];
            // Corners are left out here because the side probe of test_touch_point needs a point
            // strictly inside the side.
            if (c == -1.0 || c == 1.0) continue;
            bool iso = false;
            if (s >= 2) {
                BSeq2extua(du, dv, f, c, ser);
                test_touch_point(du, dv, f, dv, ser, tol, c, d, rts, &iso, rc);
            } else {
                BSeq2extua(dv, du, ft, c, ser);
                test_touch_point(dv, du, ft, du, ser, tol, c, d, rts, &iso, rc);
            }
            if (*rc != RC_OK) return;
            // For the u sides c is a v coordinate and d the fixed u, so the pair is exchanged back
            // before it is stored.
            if (iso) {
                if (s >= 2)
                    add_point(c, d);
                else
                    add_point(d, c);
            }
        }
    }
    // H counts the curve's crossings of the box edges and C its flagged corners. The two sums
    // decide what a box stands for in the selection below.
    auto sums = [](const cell_box *b, bs_long *H, bs_long *C) {
        *H = b->root_count[0] + b->root_count[1] + b->root_count[2] + b->root_count[3];
        *C = b->corner_flag[0] + b->corner_flag[1] + b->corner_flag[2] + b->corner_flag[3];
    };
    auto corner_point = [](const cell_box *b, int k, double *p) {
        // Corners are numbered (u0, v0), (u1, v0), (u0, v1), (u1, v1), with u running first.
        p[0] = (k == 0 || k == 2) ? b->u0 : b->u1;
        p[1] = k < 2 ? b->v0 : b->v1;
    };
    for (bs_long i = 0; i < nbox; ++i) {
        bs_long H, C;
        sums(boxes[i], &H, &C);
        // No edge crossing and one flagged corner: within this box the curve is just that corner.
        // It becomes a point branch unless some box with one crossing ends in the same corner, in
        // which case the point already belongs to a chain.
        if (!(H == 0 && C == 1)) continue;
        int k = 0;
        while (k < 3 && !boxes[i]->corner_flag[k]) ++k;
        double p[2];
        corner_point(boxes[i], k, p);
        bool met = false;
        for (bs_long j = 0; j < nbox && !met; ++j) {
            bs_long Hj, Cj;
            sums(boxes[j], &Hj, &Cj);
            if (!(Hj == 1 && Cj == 1)) continue;
            for (int c = 0; c < 4; ++c) {
                double q[2];
                corner_point(boxes[j], c, q);
                if (boxes[j]->corner_flag[c] && q[0] == p[0] && q[1] == p[1]) met = true;
            }
        }
        if (!met) add_point(p[0], p[1]);
    }
    bs_long npieces = 0;
    // Two passes put the boxes holding a chain end (one crossing, one corner) before the inner
    // pieces, so BSlnkcvbox gets the end boxes first. Boxes with neither crossing nor corner are
    // passed on as well.
    for (int pass = 0; pass < 2; ++pass)
        for (bs_long i = 0; i < nbox; ++i) {
            bs_long H, C;
            sums(boxes[i], &H, &C);
            const bool end_box = H == 1 && C == 1;
            const bool piece_box = (H == 2 && C == 0) || (H == 0 && C == 0);
            if ((pass == 0 && end_box) || (pass == 1 && piece_box))
                pieces[(size_t)npieces++] = boxes[i];
        }
    // isolated points
    for (bs_long k = 0; k < npts; ++k) {
        const double *p = points + 2 * k;
        // A point is a branch of degree 0 whose block is the pair (u, v) itself; start, end and
        // block can therefore share p.
        append(o, 0, 0, BRANCH_PLAIN, p, p, p, rc);
        if (*rc != RC_OK) return;
    }
    // Points already stored are taken out of both critical lists. A chain whose closed boxes
    // contain such a point would otherwise count it among its own turning points, as the box test
    // in BSpreuvcrs does.
    for (bs_long k = 0; k < npts; ++k) {
        remove_point(cl, true, points[2 * k], points[2 * k + 1]);
        remove_point(cl, false, points[2 * k], points[2 * k + 1]);
    }
    if (npieces == 0) return;

    // Each chain takes at least one piece, so the number of pieces bounds the number of chains and
    // sizes the arrays for them.
    const size_t P = (size_t)npieces;
    bs::ScratchArray<bs_long> lens(P, rc);
    bs::ScratchArray<bs_short> closed(P, rc);
    bs::ScratchArray<double> ends(4 * P, rc);
    bs::ScratchArray<uv_rect *> rp(P, rc);
    bs::ScratchArray<uv_rect> rblock(2 * P, rc);
    if (*rc != RC_OK) return;
    double *su = ends.data(), *sv = su + P, *eu = sv + P, *ev = eu + P;
    // Only the first rectangle pointer is set before the call; it hands rblock over as the storage
    // for the rectangles.
    for (size_t k = 0; k < P; ++k) rp[k] = nullptr;
    rp[0] = rblock.data();
    bs_long nch = 0;
    BSlnkcvbox(npieces, pieces.data(), &nch, lens.data(), rp.data(), closed.data(), su, sv, eu, ev,
               rc);
    if (*rc != RC_OK) return;
    for (bs_long c = 0; c < nch; ++c) {
        bs_long deg = 0, code = 0;
        double *blk = nullptr;
        if (closed[(size_t)c]) {
            append_loop(o, du, dv, lens[(size_t)c], rp[(size_t)c], tab, cl, tol, rc);
            if (*rc != RC_OK) return;
            continue;
        }
        const double st[2] = {su[c], sv[c]}, en[2] = {eu[c], ev[c]};
        // The crossing builder returns a block that belongs to this loop. It is freed on each way
        // out: bad code, success and failure.
        BSeuvcrsbnd(du, dv, lens[(size_t)c], rp[(size_t)c], st[0], st[1], en[0], en[1], &tab, &cl,
                    tol, &deg, &code, &blk, rc);
        if (*rc == RC_OK) {
            if (code < 0 || code > 4) {
                BSdbgfree(blk);
                *rc = RC_INVALID;
                return;
            }
            append(o, deg, code, BRANCH_LINKED, st, en, blk, rc);
            BSdbgfree(blk);
            if (*rc != RC_OK) return;
            continue;
        }
        BSdbgfree(blk);
        // Two codes lead to the numeric fallback: RC_FAILED and RC_INVALID. Any other error, such
        // as lack of memory, ends the resolution.
        if (*rc != RC_FAILED && *rc != RC_INVALID) return;
        // numeric tracing and a Legendre fit through the points
        *rc = RC_OK;
        bs_long n = 0;
        double *tp = nullptr;
        BScisieuv(du, dv, f, st, en, kTraceStep, tol, &n, &tp, rc);
        // Frees the traced points at the end of this pass of the loop or on an early return, after
        // they have been copied to coords.
        struct PtsGuard {
            double *p;
            ~PtsGuard() { BSdbgfree(p); }
        } pg{tp};
        if (*rc != RC_OK) return;
        bs::ScratchArray<double> xy(2 * (size_t)n + 44, rc);
        if (*rc != RC_OK) return;
        double *coords = xy.data(), *coef = coords + 2 * n;
        // The traced points come as pairs (u, v), while the fit takes all u values followed by all
        // v values. coef begins right behind these 2n numbers.
        for (bs_long k = 0; k < n; ++k) coords[k] = tp[2 * k], coords[n + k] = tp[2 * k + 1];
        // The degree cannot exceed what the points determine: two points give 1, three give 2, and
        // four or more give 3.
        const bs_long sdeg = n <= 3 ? n - 1 : 3;
        BSfitmas(n, 2, coords, sdeg, 2, 0, tol, &deg, coef, rc);
        // A fit that fails with 2 as its fifth argument is tried once more with 0, and the second
        // outcome counts.
        if (*rc == RC_FAILED) {
            *rc = RC_OK;
            BSfitmas(n, 2, coords, sdeg, 0, 0, tol, &deg, coef, rc);
        }
        // An incomplete fit is accepted and its coefficients are stored; the other codes stop
        // here.
        if (*rc == RC_INCOMPLETE) *rc = RC_OK;
        if (*rc != RC_OK) return;
        if (deg < 0) { // all negligible: keep a constant point
            deg = 0;
            coef[0] = st[0], coef[1] = st[1];
        }
        // The ends stored are those of the chain, not values of the fitted curve, so neighbouring
        // data agree exactly even where the fit is off within its tolerance.
        append(o, deg, 0, BRANCH_LINKED, st, en, coef, rc);
        if (*rc != RC_OK) return;
    }
}

void run_pass(bs_long du, bs_long dv, const double *F, double tol, uv_branch_set **result,
              bs_long *rc) {
    // Room for (du + dv)^2 branches with 512 coefficients each on average. Degrees (2, 3) give 25
    // branches and 12800 doubles.
    const bs_long N = std::max<bs_long>(1, (du + dv) * (du + dv));
    uv_branch_set *s = static_cast<uv_branch_set *>(BSdbgalloc(sizeof(uv_branch_set)));
    *result = s;
    if (!s) {
        *rc = RC_NO_MEMORY;
        return;
    }
    // Clearing the record first makes the chain of allocations work: each one is tried only if the
    // previous pointer is set, so a single test of ends covers them all. On failure the pointers
    // not reached are null in the record left in *result.
    std::memset(s, 0, sizeof(*s));
    s->degrees = static_cast<bs_long *>(BSdbgalloc((size_t)N * sizeof(bs_long)));
    if (s->degrees) s->rationals = static_cast<bs_long *>(BSdbgalloc((size_t)N * sizeof(bs_long)));
    if (s->rationals)
        s->coef_pool = static_cast<double *>(BSdbgalloc(512 * (size_t)N * sizeof(double)));
    if (s->coef_pool) s->kinds = static_cast<bs_long *>(BSdbgalloc((size_t)N * sizeof(bs_long)));
    if (s->kinds) s->starts = static_cast<double *>(BSdbgalloc(2 * (size_t)N * sizeof(double)));
    if (s->starts) s->ends = static_cast<double *>(BSdbgalloc(2 * (size_t)N * sizeof(double)));
    if (!s->ends) {
        *rc = RC_NO_MEMORY;
        return;
    }
    s->max_branches = N;
    s->pool_size = 512 * N;
    s->num_branches = 0;
    Out o;
    o.set = s;

    bs_short flag = 1;
    BSboxeuv(du, dv, F, tol, &flag);
    // F has no zero on the square: the empty set with num_branches 0 is a valid result, not an
    // error.
    if (flag == 0) return;
    std::fill(s->rationals, s->rationals + N, 0);
    BSchke2eq0(du, dv, F, tol, &flag);
    if (flag == 1) {
        // -1 marks an F that vanishes identically within tol, so that the whole square is the
        // solution. Readers must tell it apart from 0, which means no solution.
        s->num_branches = -1;
        return;
    }
    const size_t M = (size_t)(du + 1) * (size_t)(dv + 1);
    const bs_long D = std::max(du, dv) + 2;
    // Six arrays of the size of F, then eight of length D: two restrictions, the remainder, the
    // common roots and the root lists of the four sides.
    bs::ScratchArray<double> work(6 * M + 8 * (size_t)D + 16, rc);
    if (*rc != RC_OK) return;
    double *W = work.data(), *T = W + M, *Q = T + M, *S = Q + M, *X = S + M, *Y = X + M;
    double *side[4], *ser = Y + M, *ser2 = ser + D, *rem = ser2 + D, *common = rem + D;
    side[0] = common + D;
    for (int k = 1; k < 4; ++k) side[k] = side[k - 1] + D;
    std::copy(F, F + M, W);
    // wdu and wdv are the degrees of the working F in W, tdu and tdv those of its truncated copy
    // T. W is what the divisions reduce; T is what the dispatch after the loop solves.
    bs_long wdu = du, wdv = dv, tdu = 0, tdv = 0;
    Lists sides{{0, 0, 0, 0}, {side[0], side[1], side[2], side[3]}};

    // Each further round follows a division that lowered a degree by at least one, so the loop
    // ends. The side roots are computed anew every time because those of the undivided F no longer
    // fit the quotient.
    for (;;) {
        // Side roots: the restrictions of the working F to v = -1, v = 1, u = 1, u = -1
        restrict_v(wdu, wdv, W, false, ser);
        BSfndrtlgd1(wdu, ser, tol, &sides.n[2], side[2], rc);
        if (*rc != RC_OK) return;
        restrict_v(wdu, wdv, W, true, ser);
        BSfndrtlgd1(wdu, ser, tol, &sides.n[3], side[3], rc);
        if (*rc != RC_OK) return;
        restrict_u(wdu, wdv, W, 1.0, ser);
        BSfndrtlgd1(wdv, ser, tol, &sides.n[1], side[1], rc);
        if (*rc != RC_OK) return;
        restrict_u(wdu, wdv, W, -1.0, ser);
        BSfndrtlgd1(wdv, ser, tol, &sides.n[0], side[0], rc);
        if (*rc != RC_OK) return;
        for (int k = 0; k < 4; ++k) bs::snap_interval_ends(sides.n[k], side[k]);
        // A side that is part of the curve is divided out as a line branch
        const int check[4] = {2, 3, 1, 0};
        bool stripped = false;
        for (int ci = 0; ci < 4 && !stripped; ++ci) {
            const int sd = check[ci];
            // The root finder's count -1 says that F vanishes along the whole side, which makes v
            // - c or u - c a factor.
            if (sides.n[sd] != -1) continue;
            const double c = (sd == 2 || sd == 0) ? -1.0 : 1.0;
            if (sd >= 2) {
                // An F without v that vanishes on a side v = c would be zero everywhere, yet the
                // earlier test did not find it so. The tolerance is too coarse, and RC_IMPRECISE
                // makes resolve repeat the pass with a finer one.
                if (wdv < 1) {
                    *rc = RC_IMPRECISE;
                    return;
                }
                divide_by_v_root(wdu, wdv, c, W, S, Q, rem);
                std::copy(Q, Q + (wdu + 1) * wdv, W);
                --wdv;
                append_v_line(o, c, rc);
            } else {
                if (wdu < 1) {
                    *rc = RC_IMPRECISE;
                    return;
                }
                divide_by_u_root(wdu, wdv, c, W, X, S, Q, rem);
                std::copy(Q, Q + wdu * (wdv + 1), W);
                --wdu;
                append_u_line(o, c, rc);
            }
            if (*rc != RC_OK) return;
            stripped = true;
        }
        // One side is divided out per round; the others are checked again on the quotient.
        if (stripped) continue;
        for (int k = 0; k < 4; ++k) sides.n[k] = std::max<bs_long>(sides.n[k], 0);
        // Truncation of the working F within tol / 32 (within tol when a degree is 2)
        BStrunuvlgd(wdu, wdv, W, tol / 32.0, &tdu, &tdv, T);
        // A degree of 2 is truncated again with the full tolerance, since it may then drop to 1 or
        // 0, which is solved directly.
        if (tdu == 2 || tdv == 2) BStrunuvlgd(wdu, wdv, W, tol, &tdu, &tdv, T);
        // What remains of F is negligible. The line branches stored so far are the complete
        // result.
        if (tdv < 0 || tdu < 0) return;
        // Box test: no zero of the truncated F in the square ends the search
        BSboxeuv(tdu, tdv, T, tol, &flag);
        if (flag == 0) return;
        // Bilinear F without the uv term: one straight segment
        if (tdu == 1 && tdv == 1 && std::fabs(T[3]) < tol) {
            bs_long cnt = 0;
            double seg[4] = {0, 0, 0, 0};
            BSequvlin(T, tol, &cnt, seg);
            if (cnt == 1) {
                // seg holds u = seg[0] + seg[1] t and v = seg[2] + seg[3] t, so the ends are its
                // values at t = -1 and t = 1. For {0, 1, 0.5, 0} they are (-1, 0.5) and (1, 0.5).
                const double st[2] = {seg[0] - seg[1], seg[2] - seg[3]};
                const double en[2] = {seg[0] + seg[1], seg[2] + seg[3]};
                append(o, 1, 0, BRANCH_PLAIN, st, en, seg, rc);
            }
            return;
        }
        // Corner roots: a corner root found on only one of its two sides is dropped
        struct Corner {
            int s1;
            double r1;
            int s2;
            double r2;
        };
        // Each entry names one corner as a root on two sides: {1, -1, 2, 1} is v = -1 on the side
        // u = 1 and u = 1 on the side v = -1. F has one value at the corner, so a root seen on one
        // side alone comes from the tolerance.
        const Corner corners[4] = {{0, -1, 2, -1}, {1, -1, 2, 1}, {0, 1, 3, -1}, {1, 1, 3, 1}};
        for (const Corner &c : corners) {
            const bool a = std::find(side[c.s1], side[c.s1] + sides.n[c.s1], c.r1) !=
                           side[c.s1] + sides.n[c.s1];
            const bool b = std::find(side[c.s2], side[c.s2] + sides.n[c.s2], c.r2) !=
                           side[c.s2] + sides.n[c.s2];
            if (a && !b) drop_corner_root(c.r1, &sides.n[c.s1], side[c.s1]);
            if (b && !a) drop_corner_root(c.r2, &sides.n[c.s2], side[c.s2]);
        }
        // Line factors v = c (common roots of F(-1, v), F(1, v)), then u = c
        bool found = false;
        for (int dir = 0; dir < 2 && !found; ++dir) {
            const bool horizontal = dir == 0;
            // A line v = c crosses both u sides, so each of them must have a root. The same holds
            // for u = c and the v sides; as that direction comes last, the loop can stop there.
            if (horizontal && (sides.n[0] == 0 || sides.n[1] == 0)) continue;
            if (!horizontal && (sides.n[2] == 0 || sides.n[3] == 0)) break;
            const bs_long dg = horizontal ? tdv : tdu;
            if (dg < 1) continue;
            if (horizontal) {
                restrict_u(tdu, tdv, T, -1.0, ser);
                restrict_u(tdu, tdv, T, 1.0, ser2);
            } else {
                restrict_v(tdu, tdv, T, false, ser);
                restrict_v(tdu, tdv, T, true, ser2);
            }
            bs_long nc = 0;
            // Common roots of the two opposite restrictions are just candidates. For F = v - 1 +
            // u^2 both sides give v = 0, but dividing by v leaves the remainder u^2 - 1, so there
            // is no line factor.
            BSpgcdlg1(dg, ser, dg, ser2, tol, &nc, common, rc);
            if (*rc != RC_OK) return;
            if (nc <= 0) continue;
            const bs_long other = horizontal ? tdu : tdv;
            auto divide = [&](double c, const double *src, bs_long sdu, bs_long sdv) {
                if (horizontal)
                    divide_by_v_root(sdu, sdv, c, src, S, Q, rem);
                else
                    divide_by_u_root(sdu, sdv, c, src, X, S, Q, rem);
                bs_long tr = 0;
                // The factor is accepted if the remainder truncates to nothing within tol. The
                // quotient then waits in Q for accept, so no other division may come between the
                // two calls.
                BStrunclgd(other, rem, tol, &tr);
                return tr < 0;
            };
            auto accept = [&](double c) {
                if (horizontal) {
                    wdu = tdu, wdv = tdv - 1;
                    std::copy(Q, Q + (wdu + 1) * (wdv + 1), W);
                    append_v_line(o, c, rc);
                } else {
                    wdu = tdu - 1, wdv = tdv;
                    std::copy(Q, Q + (wdu + 1) * (wdv + 1), W);
                    append_u_line(o, c, rc);
                }
            };
            double c = 0.0;
            // A double candidate may be a line contained twice in F. It is tried first, and both
            // copies leave the list even if the division fails.
            if (take_double_root(&nc, common, &c) && divide(c, T, tdu, tdv)) {
                accept(c);
                if (*rc != RC_OK) return;
                if ((horizontal ? wdv : wdu) >= 1) {
                    std::copy(W, W + (wdu + 1) * (wdv + 1), Y);
                    if (divide(c, Y, wdu, wdv)) {
                        // accept computes the new degrees from tdu and tdv, so these must first be
                        // set to the degrees after the first division. The line is then stored a
                        // second time.
                        tdu = wdu, tdv = wdv;
                        accept(c);
                        if (*rc != RC_OK) return;
                    }
                }
                found = true;
                break;
            }
            // The first single candidate that divides F ends the search. The remaining ones are
            // found again in the next round, on the quotient.
            for (bs_long k = 0; k < nc && !found; ++k) {
                if (divide(common[k], T, tdu, tdv)) {
                    accept(common[k]);
                    if (*rc != RC_OK) return;
                    found = true;
                }
            }
        }
        // No line factor is left, so T, tdu, tdv and the side roots belong to the same polynomial
        // and can be used below.
        if (!found) break;
    }

    // Dispatch on the truncated degrees
    if (tdu == 0 || tdv == 0) {
        // With one degree 0 the coefficients of T lie in sequence in either direction, so T can be
        // read as a polynomial in one variable. Its roots are lines across the square.
        const bs_long d = std::max(tdu, tdv);
        bs::ScratchArray<double> r((size_t)d + 1, rc);
        if (*rc != RC_OK) return;
        bs_long cnt = 0;
        BSfndrtlgd1(d, T, tol, &cnt, r.data(), rc);
        if (*rc != RC_OK) return;
        for (bs_long k = 0; k < cnt; ++k) {
            if (tdv == 0)
                append_u_line(o, r[(size_t)k], rc);
            else
                append_v_line(o, r[(size_t)k], rc);
            if (*rc != RC_OK) return;
        }
        return;
    }
    if (tdu == 1 || tdv == 1) {
        // The solver is given an array linear in v. If F is linear in u it is transposed first and
        // u and v are exchanged back in the results.
        const bool in_u = tdu == 1;
        const bs_long n = in_u ? tdv : tdu;
        const size_t room = (size_t)(2 * n + 4);
        // Three rows of n + 2 coefficients are reserved per branch. For n = 3 there is room for 10
        // branches of 15 doubles, and 40 more for their ends.
        const size_t per = 3 * (size_t)(std::max<bs_long>(n, 1) + 2);
        bs::ScratchArray<double> pool(room * per + 4 * room, rc);
        bs::ScratchArray<bs_long> dr(2 * room, rc);
        if (*rc != RC_OK) return;
        double *blocks = pool.data(), *st = blocks + room * per, *en = st + 2 * room;
        bs_long *degs = dr.data(), *rats = degs + room;
        if (in_u)
            bs::transpose_uv(tdu, tdv, T, X);
        else
            std::copy(T, T + 2 * (tdu + 1), X);
        bs_long cnt = 0;
        BSreseuvl1(n, X, tol, &cnt, degs, rats, blocks, st, en, rc);
        if (*rc != RC_OK) return;
        double *b = blocks;
        for (bs_long k = 0; k < cnt; ++k) {
            const bs_long size = uv_block_rows(rats[k]) * (degs[k] + 1);
            if (!in_u) {
                append(o, degs[k], rats[k], BRANCH_PLAIN, st + 2 * k, en + 2 * k, b, rc);
            } else { // exchange u and v (in place: the block is ours)
                const bs_long w = degs[k] + 1;
                std::swap_ranges(b, b + w, b + w);
                // Exchanging the first two rows also changes which coordinate a code refers to: 1
                // and 2 change places and the others stay as they are.
                const bs_long code = rats[k] == 1 ? 2 : rats[k] == 2 ? 1 : rats[k];
                const double s2[2] = {st[2 * k + 1], st[2 * k]}, e2[2] = {en[2 * k + 1], en[2 * k]};
                append(o, degs[k], code, BRANCH_PLAIN, s2, e2, b, rc);
            }
            if (*rc != RC_OK) return;
            b += size;
        }
        return;
    }
    if (tdv == 2) {
        bs_long kind = 0, degs[2] = {0, 0};
        bs::ScratchArray<double> fac(6 * (size_t)(tdu + 1), rc);
        if (*rc != RC_OK) return;
        BSdeceuvl2(tdu, T, tol, &kind, degs, fac.data(), rc);
        // A quadratic that cannot be decomposed is no error here; kind 0 sends it on to the
        // general case.
        if (*rc == RC_NO_SOLUTION || *rc == RC_UNSUPPORTED) *rc = RC_OK, kind = 0;
        if (*rc != RC_OK) return;
        if (kind == 1) {
            resolve_factor(o, degs[0], 2, fac.data(), tol, true, sides, rc);
            return;
        }
        if (kind == 2) {
            // Two factors linear in v are resolved one after the other into the same record. The
            // first takes 2 (degs[0] + 1) coefficients, so for degs[0] = 2 the second begins at
            // fac + 6.
            resolve_factor(o, degs[0], 1, fac.data(), tol, false, sides, rc);
            if (*rc != RC_OK) return;
            resolve_factor(o, degs[1], 1, fac.data() + 2 * (degs[0] + 1), tol, false, sides, rc);
            return;
        }
    }
    general_case(o, tdu, tdv, T, sides, tol, rc);
}

void resolve(bs_long du, bs_long dv, const double *F, double tol, uv_branch_set **result,
             bs_long *rc) {
    *rc = RC_OK;
    if (!result || !F || du < 0 || dv < 0 || !std::isfinite(tol) || tol < 0.0) {
        *rc = RC_INVALID;
        if (result) *result = nullptr;
        return bs::trace(rc, "BSreseuvl");
    }
    const size_t M = (size_t)(du + 1) * (size_t)(dv + 1);
    // One coefficient that is not finite would spread through every later sum, so the input is
    // refused before any memory is taken.
    for (size_t k = 0; k < M; ++k)
        if (!std::isfinite(F[k])) {
            *rc = RC_INVALID;
            *result = nullptr;
            return bs::trace(rc, "BSreseuvl");
        }
    *result = nullptr;
    run_pass(du, dv, F, tol, result, rc);
    // The pass is repeated once from the start, on the original F and with a fresh record; tol =
    // 1e-6 becomes 1e-10. If that is still too coarse, the caller gets RC_IMPRECISE and a null
    // result.
    if (*rc == RC_IMPRECISE) {
        bs::free_branch_set(*result);
        *result = nullptr;
        *rc = RC_OK;
        run_pass(du, dv, F, tol / 10000.0, result, rc);
        if (*rc == RC_IMPRECISE) {
            bs::free_branch_set(*result);
            *result = nullptr;
        }
    }
    bs::trace(rc, "BSreseuvl");
}

} // namespace

extern "C" void BSreseuvl(bs_long du, bs_long dv, const double *F, double tol,
                          uv_branch_set **result, bs_long *rc) {
    bs::resolve_without_exceptions(result, rc, [&] { resolve(du, dv, F, tol, result, rc); });
}
