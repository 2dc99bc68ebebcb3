// Merge of two surfaces along a common boundary edge.  The edge is found
// from corner points that coincide, with collapsed edges (cone tips, lens
// ends) told apart by edge midpoints; working copies are turned so that the
// edge is the u end of the first and the u start of the second, raised to
// common orders, made compatible along the edge and joined.
#include <algorithm>
#include <cstdlib>

#include "outside/varsell/vs_guard.hpp"
#include "outside/gostrin/gs_sfedit.h"
#include "outside/gostrin/gs_sfmerge.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_sfcomb.h"
#include "quellan/operations/surface_merge.h"

namespace {

// The values index Side::collapsed, and describe() casts 0 to 3 back to this type, so order and
// count must stay in step with that array.
enum EdgeFlag { kVStart, kVEnd, kUStart, kUEnd };
// A lens has two opposite edges shrunk to points: kLensV those at the v start and v end, kLensU
// those at the u start and u end. Its two remaining sides join the same two points, so corners
// alone cannot tell them apart.
enum Shape { kPlain, kLensV, kLensU };

// a is a corner code of the first surface, b the code of the coinciding corner of the second.
// Codes are 0 = (uS, vS), 1 = (uE, vS), 2 = (uS, vE), 3 = (uE, vE), so 0-3 and 1-2 are diagonals,
// not edges.
struct Pair {
    int a, b;
};

// Everything the edge search knows about one surface.
struct Side {
    // Borrowed from the caller; the search reads it and never releases it.
    const bspline_surface *s;
    bool collapsed[4];
    double corner[4][3];
    Shape shape;
    // Start, end and middle of the parameter range in u and in v.
    double uS, uE, uM, vS, vE, vM;
    bool any_collapsed() const {
        return collapsed[0] || collapsed[1] || collapsed[2] || collapsed[3];
    }
};

// Poles of a rational surface are stored multiplied by their weight, so they are divided by it
// before distances are taken; the weight must not be zero.
void unweighted(const bspline_surface *s, bs_long idx, double *p) {
    const double w = s->rational ? s->weights[idx] : 1.0;
    for (int c = 0; c < 3; ++c) p[c] = s->poles[3 * idx + c] / w;
}

// Compares each pole of the edge with the one before it and stops at the first step longer than
// tol. A step of exactly tol still counts as collapsed. The status is left in rc for describe() to
// test.
bool edge_collapsed(const bspline_surface *s, EdgeFlag e, double tol, bs_long *rc) {
    const bs_long nu = s->u_num_poles, nv = s->v_num_poles;
    const bool along_u = e == kVStart || e == kVEnd;
    const bs_long n = along_u ? nu : nv;
    // Poles run fastest in u: pole (i, j) sits at j * nu + i. With nu = 4 and nv = 3 the v end is
    // 8 to 11 and the u end is 3, 7, 11.
    auto index = [&](bs_long k) {
        switch (e) {
        case kVStart: return k;
        case kVEnd: return (nv - 1) * nu + k;
        case kUStart: return k * nu;
        default: return k * nu + nu - 1;
        }
    };
    double p[3], q[3];
    unweighted(s, index(0), p);
    for (bs_long k = 1; k < n; ++k) {
        unweighted(s, index(k), q);
        if (BSdistptpts(rc, p, q) > tol) return false;
        for (int c = 0; c < 3; ++c) p[c] = q[c];
    }
    return true;
}

bool point_at(const bspline_surface *s, double u, double v, double *x, bs_long *rc) {
    BSsfarrev0(rc, const_cast<bspline_surface *>(s), 1, &u, 1, &v, x);
    return *rc == RC_OK;
}

bool describe(const bspline_surface *s, double tol, Side &d, bs_long *rc) {
    d.s = s;
    // Fills all four flags before rc is looked at, since edge_collapsed() gives no sign of failure
    // in its return value.
    for (int e = 0; e < 4; ++e) d.collapsed[e] = edge_collapsed(s, EdgeFlag(e), tol, rc);
    if (*rc != RC_OK) return false;
    // kLensV is tested first, so a surface with all four edges collapsed counts as kLensV.
    d.shape = d.collapsed[kVStart] && d.collapsed[kVEnd]   ? kLensV
              : d.collapsed[kUStart] && d.collapsed[kUEnd] ? kLensU
                                                           : kPlain;
    // The valid range starts at knot order - 1 and ends at knot num_poles: with order 4 and 6
    // poles, knots 3 and 6. Knots outside it do not bound the surface.
    d.uS = s->u_knots[s->u_order - 1], d.uE = s->u_knots[s->u_num_poles];
    d.vS = s->v_knots[s->v_order - 1], d.vE = s->v_knots[s->v_num_poles];
    d.uM = 0.5 * (d.uS + d.uE), d.vM = 0.5 * (d.vS + d.vE);
    // Corners at the ends of the parameter range, in corner-code order.
    const double us[2] = {d.uS, d.uE}, vs[2] = {d.vS, d.vE};
    double pts[12];
    BSsfarrev0(rc, const_cast<bspline_surface *>(s), 2, us, 2, vs, pts);
    if (*rc != RC_OK) return false;
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 3; ++c) d.corner[k][c] = pts[3 * k + c];
    return true;
}

// Parameters of the middle of the edge from corner p to corner q.
void mid(const Side &x, int p, int q, double *u, double *v) {
    // The codes are matched with p below q, which is why the last midpoint check in find_pairs()
    // sorts them first. A pair not listed here falls to the v end, the edge 2-3.
    if (p == 0 && q == 1)
        *u = x.uM, *v = x.vS;
    else if (p == 0 && q == 2)
        *u = x.uS, *v = x.vM;
    else if (p == 1 && q == 3)
        *u = x.uE, *v = x.vM;
    else
        *u = x.uM, *v = x.vE;
}

// Middle of a lens's side next to corner c.
void side(const Side &x, int c, double *u, double *v) {
    // Called for lenses only. With kLensV the real sides are u = uS and u = uE, and code 2 selects
    // the first; with kLensU they are v = vS and v = vE, and code 1 selects the first.
    if (x.shape == kLensV) {
        *u = c == 2 ? x.uS : x.uE;
        *v = x.vM;
    } else {
        *u = x.uM;
        *v = c == 1 ? x.vS : x.vE;
    }
}

// Diagonal rule on B's codes of one pair: a diagonal of corner codes is
// turned into the edge it stands for when B has collapsed edges.
bool diagonal_rule(const Side &b, int &c0, int &c1, bs_long *rc) {
    // The rule looks at the codes without regard to order, while map() replaces a code in its own
    // slot, so the pairing with A's corners is kept.
    const int lo = std::min(c0, c1), hi = std::max(c0, c1);
    const bool *col = b.collapsed;
    auto map = [&](int from, int to) {
        if (c0 == from)
            c0 = to;
        else if (c1 == from)
            c1 = to;
    };
    if (lo == 0 && hi == 3) {
        // Without a collapsed edge no two corners of B are the same point, so a diagonal cannot
        // stand for an edge and the merge fails.
        if (!b.any_collapsed()) {
            *rc = RC_FAILED;
            return false;
        }
        // With only the v start collapsed, corners 0 and 1 are one point, so 0-3 becomes 1-3, the
        // u end.
        if (col[kVStart])
            map(0, 1);
        else if (col[kUStart])
            map(0, 2);
        if (col[kVEnd])
            map(3, 2);
        else if (col[kUEnd])
            map(3, 1);
    } else if (lo == 1 && hi == 2) {
        if (!b.any_collapsed()) {
            *rc = RC_FAILED;
            return false;
        }
        if (col[kVStart])
            map(1, 0);
        else if (col[kUEnd])
            map(1, 3);
        if (col[kVEnd])
            map(2, 3);
        else if (col[kUStart])
            map(2, 0);
    }
    // Codes that already name an edge pass through unchanged.
    return true;
}

// (p, q) is an edge of x that is collapsed.
bool collapsed_pair(const Side &x, int p, int q) {
    // Each test expects p below q; a reversed pair gives false.
    return (p == 0 && q == 1 && x.collapsed[kVStart]) ||
           (p == 0 && q == 2 && x.collapsed[kUStart]) || (p == 1 && q == 3 && x.collapsed[kUEnd]) ||
           (p == 2 && q == 3 && x.collapsed[kVEnd]);
}

// Finds the pairs of coinciding corners that name the common edge; *n is
// the number of pair slots written (up to 4).
bool find_pairs(const Side &A, const Side &B, double tol, Pair *pairs, int *n, bs_long *rc) {
    auto d2 = [&](const double *p, const double *q) { return BSdistptpts(rc, p, q); };
    // Three-corner contact.
    bool taken[4] = {false, false, false, false};
    int misses = 0;
    // Counts A's corners that find a partner among B's corners, each B corner serving once. The
    // loop gives up at the second miss, because three matches are then out of reach.
    for (int i = 0; i < 4 && misses < 2; ++i) {
        int hit = -1;
        for (int j = 0; j < 4 && hit < 0; ++j) {
            if (taken[j]) continue;
            // Passes over a corner of B that a collapsed edge makes the same point as another, so
            // that one point is not counted as two contacts.
            if ((j == 1 && B.collapsed[kVStart]) || (j == 2 && B.collapsed[kUStart]) ||
                (j == 3 && (B.collapsed[kVEnd] || B.collapsed[kUEnd])))
                continue;
            if (d2(A.corner[i], B.corner[j]) < tol) hit = j;
        }
        if (hit >= 0)
            taken[hit] = true;
        else
            ++misses;
    }
    // With three or more corners in contact, more than one edge fits by its corners, so three
    // pairs are gathered below and midpoints decide.
    const bool contact = misses < 2;
    int count = 0;
    bool extra = false; // a pair written after the counted ones
    // Evaluates one point on each surface and returns false only when an evaluation fails; whether
    // the points agree is read from *dist.
    auto compare = [&](const Side &x, double xu, double xv, const Side &y, double yu, double yv,
                       double *dist) {
        double p[3], q[3];
        if (!point_at(x.s, xu, xv, p, rc) || !point_at(y.s, yu, yv, q, rc)) return false;
        *dist = d2(p, q);
        return true;
    };
    int i = 0, restarts = 0;
    bool stop = false;
    // Walks A's corners in rising order and looks for a partner on B for each. Inside the j loop,
    // break gives up corner i and continue tries another corner of B.
    while (i < 4 && !stop) {
        int next_i = i + 1;
        for (int j = 0; j < 4; ++j) {
            // Written as a negated "less than" so that a distance that is not a number also counts
            // as no match.
            if (!(d2(A.corner[i], B.corner[j]) < tol)) continue;
            if (*rc != RC_OK) return false;
            // The first pair has nothing to be checked against; every later one is judged together
            // with the last pair kept.
            if (count == 0) {
                pairs[count++] = {i, j};
                break;
            }
            bool used = false;
            for (int k = 0; k < count; ++k) used = used || pairs[k].b == j;
            if (used) continue;
            Pair &p = pairs[count - 1];
            // Corner i is the same point as the last pair's A corner, so the two would name a
            // point rather than an edge.
            if (collapsed_pair(A, p.a, i)) break;
            if (collapsed_pair(B, p.b, j)) continue;
            if (!contact) {
                // 1-2 is a diagonal of A. If the u end is collapsed, corner 1 is also corner 3, so
                // the search starts again from corner 2: the old partner is free once more and
                // corner 3 can take it, giving the edge 2-3. Otherwise the earlier pair stays and
                // corner 3 is tried.
                if (p.a == 1 && i == 2) {
                    if (A.collapsed[kUEnd]) p = {2, j};
                    break;
                }
                // 0-3 is a diagonal of A too. Corner 0 is renamed to the corner it coincides with,
                // giving 1-3 or 2-3.
                if (p.a == 0 && i == 3) {
                    if (A.collapsed[kVStart])
                        p.a = 1;
                    else if (A.collapsed[kUStart])
                        p.a = 2;
                }
                // The same diagonal on B: without a collapsed u end corner 3 is still tried, with
                // one the earlier pair is replaced by this one.
                if (p.b == 1 && j == 2) {
                    if (!B.collapsed[kUEnd]) continue;
                    p = {i, j};
                    break;
                }
                // Corner 0 of B is renamed so that B's codes become 1-3 or 2-3. That settles the
                // edge, so the pair is written past count and the search stops.
                if (p.b == 0 && j == 3) {
                    p.b = B.collapsed[kVStart] ? 1 : 2;
                    pairs[count] = {i, j};
                    extra = true;
                    stop = true;
                    break;
                }
            }
            // Midpoint check by the shapes of the two surfaces.
            double xu, xv, yu, yv, dist = 0;
            bool counted = true;
            // Two plain surfaces need no midpoint here; the corners are enough, or the three-pair
            // check below decides.
            if (A.shape == kPlain && B.shape == kPlain) {
            } else if (A.shape == kPlain || B.shape == kPlain) {
                if (A.shape == kPlain)
                    mid(A, p.a, i, &xu, &xv), side(B, j, &yu, &yv);
                else
                    side(A, i, &xu, &xv), mid(B, p.b, j, &yu, &yv);
                if (!compare(A, xu, xv, B, yu, yv, &dist)) return false;
                // The lens meets the plain edge at both ends but not in the middle, so its other
                // side is taken: 1-3 for kLensV, 2-3 for kLensU.
                if (dist > tol) {
                    if (A.shape == kPlain) {
                        p.b = B.shape == kLensV ? 1 : 2;
                        pairs[count] = {i, 3};
                    } else {
                        p.a = A.shape == kLensU ? 2 : 1;
                        pairs[count] = {3, j};
                    }
                    extra = true;
                    stop = true;
                    break;
                }
            } else {
                side(A, i, &xu, &xv);
                side(B, j, &yu, &yv);
                if (!compare(A, xu, xv, B, yu, yv, &dist)) return false;
                // The code for which side() gives B's first side, uS or vS; only then is the other
                // side still to be tried.
                const int again_j = B.shape == kLensV ? 2 : 1;
                if (dist > tol && j == again_j) {
                    if (B.shape == kLensV)
                        yu = B.uE, yv = B.vM;
                    else
                        yu = B.uM, yv = B.vE;
                    if (!compare(A, xu, xv, B, yu, yv, &dist)) return false;
                    if (dist < tol) {
                        // B's other side fits, so its codes become 1-3 or 2-3; setting j to 3
                        // makes the common line below store the new code.
                        p.b = B.shape == kLensV ? 1 : 2;
                        j = 3;
                    } else if (A.shape == kLensU) {
                        count = 0; // all pairs dropped
                        counted = false;
                    } else if (i == 3 || restarts > 0) {
                        stop = true; // a second restart would repeat the first
                        counted = false;
                    } else {
                        // Neither side of B fits the side of A tried first, so A is searched again
                        // from corner 1. restarts allows this once, which keeps the loop finite.
                        ++restarts;
                        count = 0; // restart at A's corner 1
                        counted = false;
                        next_i = 1;
                    }
                }
            }
            // After stop the closing pair is already in its slot or was refused, and after a
            // restart the pair must not survive.
            if (counted && !stop) pairs[count++] = {i, j};
            break;
        }
        if (*rc != RC_OK) return false;
        // Two pairs name an edge; under contact a third is needed for the alternative.
        if ((!contact && count >= 2) || (contact && count >= 3)) break;
        i = next_i;
    }
    *n = count + (extra ? 1 : 0);
    if (*n >= 3 && contact) {
        // Three pairs: the candidate edge or its alternative, by midpoints.
        const int a0 = pairs[0].a, a2 = pairs[2].a;
        int c1 = 0, c2 = 1, alt1 = 1, alt2 = 2;
        // Both choices are real edges of A. Codes 0, 1, 2 give 0-2 or else 0-1; codes 1, 2, 3 give
        // 1-3 or else 2-3; codes 0, 1, 3 give 0-1 or else 1-3.
        if (a2 - a0 == 2) {
            c1 = 0, c2 = 2;
            if (a0 == 0)
                alt1 = 0, alt2 = 1;
            else
                alt1 = 1, alt2 = 2;
        }
        int b1 = pairs[c1].b, b2 = pairs[c2].b;
        // Works on copies of B's codes, so pairs still holds the original ones if the alternative
        // is needed.
        if (!diagonal_rule(B, b1, b2, rc)) return false;
        double xu, xv, yu, yv, dist = 0;
        mid(A, std::min(pairs[c1].a, pairs[c2].a), std::max(pairs[c1].a, pairs[c2].a), &xu, &xv);
        mid(B, std::min(b1, b2), std::max(b1, b2), &yu, &yv);
        if (!compare(A, xu, xv, B, yu, yv, &dist)) return false;
        Pair first = pairs[c1], second = pairs[c2];
        first.b = b1, second.b = b2;
        if (dist > tol) {
            first = pairs[alt1], second = pairs[alt2];
            if (!diagonal_rule(B, first.b, second.b, rc)) return false;
        }
        pairs[0] = first, pairs[1] = second;
        *n = 2;
    } else if (*n >= 2) {
        if (!diagonal_rule(B, pairs[0].b, pairs[1].b, rc)) return false;
    }
    return true;
}

// Working copy: orders and pole counts large enough for u and v exchanged.
bspline_surface *working_copy(const bspline_surface *s, bs_long *rc) {
    // An exchanged surface is copied back into the same storage, so both directions get the larger
    // size: orders 4 and 3 with 10 by 6 poles are allocated as 4, 4, 10, 10.
    const bs_short m = std::max(s->u_order, s->v_order);
    const bs_long p = std::max(s->u_num_poles, s->v_num_poles);
    bspline_surface *c = nullptr;
    BSallocsf(m, m, p, p, s->rational, s->num_boundaries, &c, rc);
    if (*rc != RC_OK) return nullptr;
    if (!BSsf_copy(rc, s, c)) return c; // released by the caller
    return c;
}

// The surface with u and v exchanged, through the scratch header.
bool exchange(bspline_surface *s, bspline_surface *header, bs_long *rc) {
    // s is overwritten only after the exchange into the header has succeeded.
    return BSexch_u_v(rc, s, header) && BSsf_copy(rc, header, s);
}

} // namespace

extern "C" {

void BSmergesfnn(const bspline_surface *A, const bspline_surface *B, bspline_surface *out,
                 bs_long *rc) {
    *rc = RC_OK;
    // Weights are required of a rational surface because unweighted() divides by them.
    if (!A || !B || !out || !A->poles || !B->poles || !A->u_knots || !A->v_knots || !B->u_knots ||
        !B->v_knots || (A->rational && !A->weights) || (B->rational && !B->weights)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSmergesfnn");
    }
    // Distances from BSdistptpts are compared with this value directly, in every test of the
    // merge.
    const double tol = BSparameters[BSTOLPAR_dist_sq_tol];
    Side sa{}, sb{};
    if (!describe(A, tol, sa, rc) || !describe(B, tol, sb, rc)) return bs::trace(rc, "BSmergesfnn");
    Pair pairs[5];
    int n = 0;
    if (!find_pairs(sa, sb, tol, pairs, &n, rc)) return bs::trace(rc, "BSmergesfnn");
    if (n < 2) {
        *rc = RC_INCOMPATIBLE;
        return bs::trace(rc, "BSmergesfnn");
    }

    bspline_surface *first = nullptr, *second = nullptr;
    bspline_surface *h1 = nullptr, *h2 = nullptr;
    // Releases on every exit; a release failure is kept only when no code
    // is set yet.
    auto finish = [&] {
        bs_long local = RC_OK;
        BSfreesf(&local, first);
        if (*rc == RC_OK) *rc = local;
        local = RC_OK;
        BSfreesf(&local, second);
        if (*rc == RC_OK) *rc = local;
        for (bspline_surface *h : {h1, h2}) {
            if (!h) continue;
            local = RC_OK;
            BSstfresffl(&local, h);
            if (*rc == RC_OK) *rc = local;
            BSdbgsfree(h);
        }
        bs::trace(rc, "BSmergesfnn");
    };
    first = working_copy(A, rc);
    if (*rc == RC_OK) second = working_copy(B, rc);
    if (*rc != RC_OK) return finish();
    // Sized over both surfaces and both directions, so either header can hold either surface
    // whichever way round it is.
    const bs_long k = std::max({A->u_num_knots, A->v_num_knots, B->u_num_knots, B->v_num_knots});
    const bs_long p = std::max({A->u_num_poles, A->v_num_poles, B->u_num_poles, B->v_num_poles});
    for (bspline_surface **h : {&h1, &h2}) {
        *h = static_cast<bspline_surface *>(BSdbgsalloc(sizeof(bspline_surface)));
        if (!*h) {
            *rc = RC_NO_SCRATCH;
            return finish();
        }
        BSstallsffl(p, p, (A->rational || B->rational) ? 1 : 0, k, k, *h, rc);
        (*h)->num_boundaries = 0;
        if (*rc != RC_OK) {
            // The header is dropped here because finish() would otherwise release arrays that were
            // not fully set up.
            BSdbgsfree(*h);
            *h = nullptr;
            return finish();
        }
    }

    // Orientation: the common edge to first's u end and second's u start.
    const int a0 = pairs[0].a, a1 = pairs[1].a, b0 = pairs[0].b, b1 = pairs[1].b;
    // The goal is codes 1, 3 on first and 0, 2 on second, in that order, so that the edges also
    // run the same way in v.
    if (!(a0 == 1 && a1 == 3 && b0 == 0 && b1 == 2)) {
        // Codes that differ by 1 name an edge of constant v, which the exchange turns into one of
        // constant u. It swaps corners 1 and 2 but leaves 0 and 3, so the tests below can use the
        // old codes. Pair 1, 0 becomes 2, 0, and reversing u and v makes it 1, 3.
        if (std::abs(a0 - a1) == 1 && !exchange(first, h1, rc)) return finish();
        if (a0 == 0)
            BSrevsf_u(rc, first);
        else if (a1 == 0)
            BSrevsf_uv(rc, first);
        else if (a0 == 3)
            BSrevsf_v(rc, first);
        if (*rc != RC_OK) return finish();
        if (std::abs(b0 - b1) == 1 && !exchange(second, h2, rc)) return finish();
        // The same for second with the goal 0, 2: codes 2, 3 become 1, 3 by the exchange and 0, 2
        // by reversing u.
        if (b1 == 0)
            BSrevsf_v(rc, second);
        else if (b1 == 3)
            BSrevsf_u(rc, second);
        else if (b0 == 3)
            BSrevsf_uv(rc, second);
        if (*rc != RC_OK) return finish();
    }

    // Common orders.
    if (first->u_order < second->u_order)
        BSsfincuord(second->u_order, first, rc);
    else if (second->u_order < first->u_order)
        BSsfincuord(first->u_order, second, rc);
    if (*rc == RC_OK) {
        if (first->v_order < second->v_order)
            BSsfincvord(second->v_order, first, rc);
        else if (second->v_order < first->v_order)
            BSsfincvord(first->v_order, second, rc);
    }
    if (*rc != RC_OK) return finish();

    // Compatibility along the edge.
    bspline_surface *n1 = nullptr, *n2 = nullptr;
    bs_short made = 0;
    BSmksfbdcmp(first, 3, second, 2, &n1, &n2, &made, rc);
    if (*rc != RC_OK) return finish();
    // The new surfaces replace the working copies, which are released at once; finish() then
    // releases the new ones through the same pointers.
    if (made) {
        bs_long local = RC_OK;
        BSfreesf(&local, first);
        BSfreesf(&local, second);
        first = n1, second = n2;
    } else {
        BSmk_sfs_cp(first, 2, second, 2, rc);
        if (*rc != RC_OK) return finish();
        // On surfaces closed in v both ends of the edge are one point, so corners cannot show
        // whether the two run the same way round. More than two poles are needed for a row off the
        // seam.
        if (first->v_phy_closed && second->v_phy_closed && first->v_num_poles > 2) {
            const bs_long nu1 = first->u_num_poles, nu2 = second->u_num_poles;
            double q1[3], q2[3], q3[3];
            // The pole next to the seam on first's u end, index 7 when nu1 is 4, is compared with
            // second's poles on either side of its seam. If only the far one fits, second runs the
            // other way and is reversed.
            unweighted(first, nu1 + nu1 - 1, q1);
            unweighted(second, nu2, q2);
            unweighted(second, (second->v_num_poles - 2) * nu2, q3);
            const double d12 = BSdistptpts(rc, q1, q2), d13 = BSdistptpts(rc, q1, q3);
            if (d12 > tol && d13 < tol) BSrevsf_v(rc, second);
            if (*rc != RC_OK) return finish();
        }
        // The surfaces were changed in place, so made is set afresh by this test before it is read
        // below.
        BStstsfbdcp(1, first, second, &made, rc);
        if (*rc != RC_OK) return finish();
    }
    if (!made) {
        *rc = RC_INCOMPATIBLE;
        return finish();
    }
    // out is first written here, so any earlier failure leaves it as the caller passed it.
    BScomb2sfs(1, 1, first, second, out, rc);
    finish();
}

} // extern "C"
