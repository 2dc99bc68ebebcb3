// Minimum distance between two curves along a vector V.  The planes with
// normal W = N x V (N the normal of the curves' planes) cut each curve's
// plane along lines parallel to V, so the points of one curve on such a line
// through a point of the other are its partners.  Node points of each curve
// give candidate pairs; a Newton iteration on the residuals |d x V| (the
// connecting line parallel to V) and |T1 x T2| (parallel tangents: the
// distance is stationary) refines the best one, and where that is not
// trusted a shrinking eleven-point search around the candidate decides.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_curvehits.h"
#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_knots.h"
#include "outside/varsell/vs_newton.h"
#include "outside/varsell/vs_pointsets.h"
#include "quellan/operations/curve_distance.h"
#include "quellan/operations/internal.hpp"

using bs::P3;

namespace {

constexpr bs_long kMaxIterations = 25;
// An odd count puts a sample at the middle of the interval, where the best point of the sweep
// before lies when it had a neighbour on both sides.
constexpr int kSamples = 11;
constexpr int kMaxSweeps = 16;

// Reaches the residual through newton_problem::user_data. v must have unit length, or the first
// residual would scale with it.
struct vector_distance_context {
    const bspline_curve *c1, *c2;
    double v[3]; // unit vector
};

// Both residuals are sines of angles, so they lie in 0 .. 1 whatever the size of the curves, and
// one tolerance fits both. With v = (1, 0, 0) and a connecting vector (3, 4, 0), d becomes (0.6,
// 0.8, 0) and f[0] is 0.8.
bs_short vector_distance_residual(bs_long *rc, const double *x, double *f, void **user) {
    const auto *ctx = static_cast<const vector_distance_context *>(*user);
    // Each evaluation gives the point in the first three doubles and the first derivative in the
    // next three.
    double a[6], b[6];
    if (!BScveval(ctx->c1, x[0], 1, a, rc) || !BScveval(ctx->c2, x[1], 1, b, rc)) return FALSE;
    P3 d = bs::p3(b) - bs::p3(a);
    const double ld = bs::len3(d);
    // Coincident points have no direction; the zero vector makes f[0] zero, so a meeting point
    // counts as aligned with V.
    d = ld > 0.0 ? (1.0 / ld) * d : P3{{0, 0, 0}};
    f[0] = bs::len3(bs::cross3(d, bs::p3(ctx->v)));
    P3 t1 = bs::p3(a + 3), t2 = bs::p3(b + 3);
    const double l1 = bs::len3(t1), l2 = bs::len3(t2);
    // A vanishing derivative is left as zero, which avoids a division by zero and makes f[1] zero.
    if (l1 > 0.0) t1 = (1.0 / l1) * t1;
    if (l2 > 0.0) t2 = (1.0 / l2) * t2;
    f[1] = bs::len3(bs::cross3(t1, t2));
    return TRUE;
}

// Work arrays of one line/curve cut (room hits).
struct Hits {
    bs_long room = 0, n = 0;
    double *pts = nullptr, *par = nullptr, *aux1 = nullptr, *aux2 = nullptr;
    bs_long *order = nullptr;
    ~Hits() { BSdbgfree(pts), BSdbgfree(par), BSdbgfree(aux1), BSdbgfree(aux2), BSdbgfree(order); }
    // *rc must be RC_OK on entry, since the return value is read from it. After a partial failure
    // the destructor releases what was obtained.
    bool alloc(bs_long r, bs_long *rc) {
        room = r;
        pts = static_cast<double *>(BSdbgalloc(3 * sizeof(double) * (size_t)r));
        par = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)r));
        aux1 = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)r));
        aux2 = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)r));
        order = static_cast<bs_long *>(BSdbgalloc(sizeof(bs_long) * (size_t)r));
        if (!pts || !par || !aux1 || !aux2 || !order) *rc = RC_NO_MEMORY;
        return *rc == RC_OK;
    }
    // Hits of c on the line through q parallel to V (the plane with normal
    // W through q); the index of the one nearest q (-1 for none) and its
    // distance.
    bool cut(const bspline_curve *c, const double *q, const double *W, bs_long *best, double *dist,
             bs_long *rc) {
        bs_long naux = 0;
        *best = -1;
        // Each cut overwrites the hits of the one before, so callers must take what they need from
        // par and pts before cutting again.
        if (!BSpl_cv_int(rc, c, q, W, &n, pts, par, &naux, aux1, aux2)) return false;
        // No hit is a success with *best at -1 and *dist unwritten; false is kept for real
        // failures.
        if (n == 0) return true;
        if (n > 1) {
            if (!BSsortptsln(n, 0, pts, 0, order, rc)) return false;
        } else {
            order[0] = 0;
        }
        for (bs_long i = 0; i < n; ++i) {
            const bs_long j = order[i];
            const double d = BSdistptpt(rc, q, pts + 3 * j);
            // The strict comparison leaves a tie with the hit that comes first in the sorted
            // order. *dist is read only once *best is set.
            if (*best < 0 || d < *dist) *best = j, *dist = d;
        }
        return true;
    }
};

struct Candidates {
    bs_long n = 0;
    double *par = nullptr, *pts = nullptr;
    ~Candidates() { BSdbgfree(par), BSdbgfree(pts); }
};

// Fills out with the points of c that run_pass cuts through, and their parameters. The arrays
// belong to out and are released by its destructor, also after a failure.
bool candidates_of(const bspline_curve *c, Candidates *out, bs_long *rc) {
    const bs_long room = c->order == 2 ? c->num_poles : 2 * c->num_poles - 1;
    out->par = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)room));
    out->pts = static_cast<double *>(BSdbgalloc(3 * sizeof(double) * (size_t)room));
    if (!out->par || !out->pts) {
        *rc = RC_NO_MEMORY;
        return false;
    }
    // The corners of an order 2 curve are its poles, so these serve as candidates directly and
    // only their parameters have to be found.
    if (c->order == 2) {
        for (bs_long i = 0; i < c->num_poles; ++i) bs::put3(bs::curve_pole(c, i), out->pts + 3 * i);
        bs_short on = 0;
        if (!BSprptsoncv(c->num_poles, out->pts, c, out->par, &on, rc)) return false;
        // A pole that is not found on the curve has no usable parameter, so the whole set is
        // refused.
        if (!on) {
            *rc = RC_FAILED;
            return false;
        }
        out->n = c->num_poles;
        return true;
    }
    return BScvnodpts(c, 1, &out->n, out->par, out->pts, rc) != FALSE;
}

// Best pair of one pass; a negative d means that no candidate had a partner. t_own belongs to the
// curve that supplied the candidates, t_other to the curve that was cut.
struct Pass {
    double d = -1.0;
    bs_long index = -1; // candidate index on the cutting curve
    double t_own = 0, t_other = 0;
};

// Candidates of `own` cut with `other`.
bool run_pass(const Candidates &cand, const bspline_curve *other, const double *W, Hits &hits,
              Pass *pass, bs_long *rc) {
    for (bs_long i = 0; i < cand.n; ++i) {
        bs_long best = -1;
        double d = 0.0;
        if (!hits.cut(other, cand.pts + 3 * i, W, &best, &d, rc)) return false;
        // A candidate whose line misses the other curve is passed over; it is not an error.
        if (best < 0) continue;
        if (pass->d < 0.0 || d < pass->d) {
            pass->d = d, pass->index = i;
            pass->t_own = cand.par[i], pass->t_other = hits.par[best];
        }
    }
    return true;
}

// Shrinking eleven-point search of curve A over [lo, hi] (hi < lo: across
// the seam of a closed A) for the point whose partner on B along V is
// nearest.
bool refine_along_vector(const bspline_curve *A, const bspline_curve *B, const double *W,
                         const double *interval, double ktol, double *tA, double *tB, double *dist,
                         Hits &hits, bs_long *rc) {
    // The valid parameter range runs from knot order - 1 to knot num_poles.
    const double start = A->knots[A->order - 1], end = A->knots[A->num_poles];
    double lo = interval[0], hi = interval[1];
    *dist = -1.0;
    double prev = 0.0;
    for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
        double s[kSamples];
        // Across the seam the samples run up to end and go on from start. On a range 0 .. 1 with
        // lo = 0.9 and hi = 0.1 the step is 0.02, and sample 6 at 1.02 becomes 0.02.
        const bool seam = A->phy_closed && hi < lo;
        if (seam) {
            const double step = (end - lo + hi - start) / (kSamples - 1);
            for (int i = 0; i < kSamples; ++i) {
                double x = lo + i * step;
                if (x > end) x = start + (x - end);
                s[i] = x;
            }
        } else {
            const double step = (hi - lo) / (kSamples - 1);
            // Only the first interval comes from outside and may pass the curve's ends; later
            // bounds are samples of the sweep before.
            s[0] = sweep == 0 ? (lo > start ? lo : start) : lo;
            for (int i = 1; i < kSamples - 1; ++i) s[i] = s[i - 1] + step;
            s[kSamples - 1] = sweep == 0 ? (hi < end ? hi : end) : hi;
        }
        double pts[3 * kSamples];
        if (!BScvarrev0(rc, A, s, kSamples, pts)) return false;
        int kept = -1;
        for (int k = 0; k < kSamples; ++k) {
            bs_long best = -1;
            double d = 0.0;
            if (!hits.cut(B, pts + 3 * k, W, &best, &d, rc)) return false;
            if (best < 0) continue;
            // *dist carries over from sweep to sweep, so kept is set only when this sweep beats
            // all earlier ones.
            if (*dist < 0.0 || d < *dist) kept = k, *tA = s[k], *tB = hits.par[best], *dist = d;
        }
        if (kept < 0) {
            // *dist stays negative and *tA and *tB keep their entry values, so the caller goes on
            // with the pair it passed in.
            if (*dist < 0.0) return true; // nothing meets B here
            kept = 5;
            for (int k = 0; k < kSamples; ++k)
                if (s[k] == *tA) kept = k;
        }
        // A sweep without improvement leaves *tA equal to prev and so ends the search here for a
        // positive ktol. The first sweep has no prev to compare with.
        if (sweep > 0 && std::fabs(*tA - prev) < ktol) break;
        prev = *tA;
        // The next interval spans the neighbours of the best sample: from 0 .. 1 with the best at
        // 0.4 it becomes 0.3 .. 0.5. At either end only the one adjoining step is kept.
        const int a = kept == 0 ? 0 : kept == kSamples - 1 ? kSamples - 2 : kept - 1;
        const int b = kept == 0 ? 1 : kept == kSamples - 1 ? kSamples - 1 : kept + 1;
        lo = s[a], hi = s[b];
        const double len = hi >= lo ? hi - lo : end - lo + hi - start;
        if (len < ktol) break;
    }
    return true;
}

} // namespace

extern "C" void BSvcmds2cvs(const bspline_curve *curve1, const bspline_curve *curve2,
                            const double *vector, bs_long *found, double *t1, double *t2,
                            double *point1, double *point2, double *distance, bs_long *rc) {
    *rc = RC_OK;
    if (!found || !t1 || !t2 || !point1 || !point2 || !distance) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSvcmds2cvs");
    }
    *found = 0;
    if (!bs::curve_ok(curve1) || !bs::curve_ok(curve2) || !vector || !bs::finite3(vector)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSvcmds2cvs");
    }
    const double cos_tol = BSparameters[BSTOLPAR_cos_tol];
    // Point curves: the nearest point of the other curve.
    const bspline_curve *cv[2] = {curve1, curve2};
    // A point curve is answered before the plane tests, and the vector's direction is not used.
    // Parameters and points are swapped for i = 1 so that each result still lands with its own
    // curve.
    for (int i = 0; i < 2; ++i) {
        bs_short degenerate = 0;
        BStstcvdegn(cv[i], &degenerate, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSvcmds2cvs");
        if (!degenerate) continue;
        double *tp = i == 0 ? t1 : t2, *to = i == 0 ? t2 : t1;
        double *pp = i == 0 ? point1 : point2, *po = i == 0 ? point2 : point1;
        *tp = cv[i]->knots[cv[i]->order - 1];
        bs::put3(bs::curve_pole(cv[i], 0), pp);
        if (!BSmdstptcv(cv[1 - i], pp, to, po, distance, rc)) return bs::trace(rc, "BSvcmds2cvs");
        *found = 1;
        return;
    }
    // The common plane normal.
    bs_long code[2];
    double plane[2][4];
    for (int i = 0; i < 2; ++i) {
        BSplanar2(cv[i]->num_poles, cv[i]->poles, cv[i]->rational ? cv[i]->weights : nullptr,
                  &code[i], plane[i], rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSvcmds2cvs");
        if (code[i] != PTS_PLANAR && code[i] != PTS_COLLINEAR) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSvcmds2cvs");
        }
    }
    P3 N{};
    // A straight curve has no plane of its own, so two of them get their normal from the first two
    // poles of each. Skew lines, and lines lying on one another, fail the planarity test.
    if (code[0] == PTS_COLLINEAR && code[1] == PTS_COLLINEAR) {
        double four[12], pl[4];
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) bs::put3(bs::curve_pole(cv[i], j), four + 6 * i + 3 * j);
        bs_long c4 = 0;
        BSplanar2(4, four, nullptr, &c4, pl, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSvcmds2cvs");
        if (c4 != PTS_PLANAR) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSvcmds2cvs");
        }
        N = bs::p3(pl);
    } else if (code[0] == PTS_COLLINEAR || code[1] == PTS_COLLINEAR) {
        // With one straight curve the other supplies the normal, and the line only has to be
        // perpendicular to it. It may lie in a parallel plane, as offsets are not compared.
        const int s = code[0] == PTS_COLLINEAR ? 0 : 1;
        P3 D = bs::curve_pole(cv[s], 0) - bs::curve_pole(cv[s], 1);
        D = (1.0 / bs::len3(D)) * D;
        N = bs::p3(plane[1 - s]);
        if (!(std::fabs(bs::dot3(D, N)) < cos_tol)) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSvcmds2cvs");
        }
    } else {
        const P3 N1 = bs::p3(plane[0]);
        P3 N2 = bs::p3(plane[1]);
        // Normals of parallel planes may point opposite ways; without the flip their average would
        // cancel to nearly zero.
        if (bs::dot3(N1, N2) < 0.0) N2 = -1.0 * N2;
        if (std::fabs(std::fabs(bs::dot3(N1, N2)) - 1.0) > cos_tol) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSvcmds2cvs");
        }
        N = 0.5 * (N1 + N2);
    }
    const P3 V = bs::p3(vector);
    const double lv = bs::len3(V);
    if (!(lv > 0.0)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSvcmds2cvs");
    }
    // For N = (0, 0, 1) and V = (1, 0, 0) this is (0, 1, 0), so the plane through (2, 3, 0) is y =
    // 3, which meets the curves' plane in a line along V.
    P3 Wv = bs::cross3(N, V);
    // A vector along the common normal cuts nothing: no line parallel to it
    // lies in the curves' planes.
    if (!(bs::len3(Wv) > cos_tol * bs::len3(N) * lv)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSvcmds2cvs");
    }
    const double *W = Wv.data();
    double ktol[2];
    for (int i = 0; i < 2; ++i) {
        BScvkttol2(cv[i]->order, cv[i]->knots, cv[i]->num_poles, cv[i]->poles, cv[i]->weights,
                   &ktol[i], rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSvcmds2cvs");
    }
    Candidates cand[2];
    if (!candidates_of(curve1, &cand[0], rc) || !candidates_of(curve2, &cand[1], rc))
        return bs::trace(rc, "BSvcmds2cvs");
    Hits hits;
    // One set of work arrays serves cuts of either curve, hence the larger pole count.
    const bs_long room =
        curve1->num_poles > curve2->num_poles ? curve1->num_poles : curve2->num_poles;
    if (!hits.alloc(room, rc)) return bs::trace(rc, "BSvcmds2cvs");
    // Both directions are tried, because the closest pair may have its candidate point on either
    // curve.
    Pass A, B;
    if (!run_pass(cand[0], curve2, W, hits, &A, rc) || !run_pass(cand[1], curve1, W, hits, &B, rc))
        return bs::trace(rc, "BSvcmds2cvs");
    if (A.d < 0.0 && B.d < 0.0) {
        *rc = RC_NO_SOLUTION;
        return bs::trace(rc, "BSvcmds2cvs");
    }
    // A tie goes to pass A. The choice of side for the sampling search further down follows the
    // same rule, so both work from the same pair.
    const bool take_b = (B.d >= 0.0 && B.d < A.d) || A.d < 0.0;
    *t1 = take_b ? B.t_other : A.t_own;
    *t2 = take_b ? B.t_own : A.t_other;
    const double cand_d = take_b ? B.d : A.d;
    // Reads *t1 and *t2, which must be set first, and raises *found only after both points have
    // been evaluated.
    auto finish = [&]() {
        if (!BScveval(curve1, *t1, 0, point1, rc) || !BScveval(curve2, *t2, 0, point2, rc))
            return bs::trace(rc, "BSvcmds2cvs");
        *distance = BSdistptpt(rc, point1, point2);
        *found = 1;
    };
    // Two order 2 curves stop at the best corner pair.
    if (curve1->order == 2 && curve2->order == 2) return finish();
    // Newton refinement.
    vector_distance_context ctx{curve1, curve2, {V[0] / lv, V[1] / lv, V[2] / lv}};
    double lower[2] = {curve1->knots[curve1->order - 1], curve2->knots[curve2->order - 1]};
    double upper[2] = {curve1->knots[curve1->num_poles], curve2->knots[curve2->num_poles]};
    bs_short closed[2] = {curve1->phy_closed, curve2->phy_closed};
    // start and solution are separate copies so that the candidate can be restored after a failed
    // iteration.
    double start[2] = {*t1, *t2}, solution[2] = {*t1, *t2};
    newton_problem pb{};
    pb.lower_bounds = lower;
    pb.upper_bounds = upper;
    pb.value_tol = cos_tol / 10.0;
    pb.param_tol = ktol[0] < ktol[1] ? ktol[0] : ktol[1];
    pb.num_vars = 2;
    pb.max_iterations = kMaxIterations;
    pb.use_closed = 1;
    pb.closed_flags = closed;
    pb.user_data = &ctx;
    pb.start_values = start;
    pb.solution = solution;
    BSqnwt2(rc, &pb, vector_distance_residual);
    // An iteration that fails this way is not fatal: the candidate pair is put back and faces the
    // tests below. Other codes end the call.
    if (*rc == RC_FAILED) {
        *rc = RC_OK;
        solution[0] = start[0], solution[1] = start[1];
    }
    if (*rc != RC_OK) return bs::trace(rc, "BSvcmds2cvs");
    double R1[3], R2[3];
    if (!BScveval(curve1, solution[0], 0, R1, rc) || !BScveval(curve2, solution[1], 0, R2, rc))
        return bs::trace(rc, "BSvcmds2cvs");
    // A branch of either curve crossing the connecting segment.
    const double dist_tol = BSparameters[BSTOLPAR_dist_tol];
    bool crossing = false;
    const double *ends[2][2] = {{R1, R2}, {R2, R1}};
    const bspline_curve *cut_curve[2] = {curve2, curve1};
    // Skipped when the iterations ran out, since the solution is then rejected anyway.
    for (int side = 0; side < 2 && !crossing && pb.iterations_used < kMaxIterations; ++side) {
        bs_long best = -1;
        double d = 0.0;
        if (!hits.cut(cut_curve[side], ends[side][0], W, &best, &d, rc))
            return bs::trace(rc, "BSvcmds2cvs");
        // A single hit is taken to be the partner itself, so nothing can lie between.
        if (hits.n <= 1) continue;
        const P3 a = bs::p3(ends[side][0]), b = bs::p3(ends[side][1]);
        for (bs_long j = 0; j < hits.n && !crossing; ++j) {
            const P3 H = bs::p3(hits.pts + 3 * j);
            // The product is negative only for H between the two ends: with a at 0 and b at 10, H
            // at 4 gives 4 * -6 = -24, H at 12 gives 24. Hits within dist_tol of b count as the
            // partner.
            crossing = bs::len3(H - b) > dist_tol && bs::dot3(H - a, H - b) < 0.0;
        }
    }
    const double nd = bs::len3(bs::p3(R1) - bs::p3(R2));
    // The solution must also be no farther apart than the candidate pair, as parallel tangents can
    // equally mark a maximum.
    if (pb.iterations_used < kMaxIterations && nd <= cand_d && !crossing) {
        *t1 = solution[0], *t2 = solution[1];
        return finish();
    }
    // Sampling refinement on the side of the smaller candidate distance.
    const bool side_a = A.d >= 0.0 && (B.d < 0.0 || A.d <= B.d);
    const int s = side_a ? 0 : 1;
    const Pass &P = side_a ? A : B;
    double interval[2];
    if (!BSfndneighb(P.t_own, cand[s].n, cand[s].par, P.index, ktol[s], cv[s]->phy_closed, interval,
                     rc))
        return bs::trace(rc, "BSvcmds2cvs");
    // Seeded with the candidate pair, which stands if the search meets nothing.
    double ta = P.t_own, tb = P.t_other, d = 0.0;
    if (!refine_along_vector(cv[s], cv[1 - s], W, interval, ktol[s], &ta, &tb, &d, hits, rc))
        return bs::trace(rc, "BSvcmds2cvs");
    *t1 = side_a ? ta : tb;
    *t2 = side_a ? tb : ta;
    finish();
}
