// Chain of lines and conic arcs through a point sequence.  Points are
// classed by the side the sequence turns to (or straight); each point gets
// the tangent of the circle through it and its neighbours, or the direction
// of an adjacent straight stretch; spans between points turning to the same
// side become conic arcs (shape factor conic_rho), the rest lines.  The
// refined chain replaces side-change lines by one or two conic arcs and
// rounds the corners between straight stretches with conic fillets set back
// from the corner.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/bs_math.hpp"
#include "outside/varsell/vs_core.h"
#include "quellan/fitting/arcs_lines.h"
#include "quellan/fitting/internal.hpp"
#include "quellan/textform/arcs_circles.h"
#include "quellan/textform/conics.h"

namespace {

// Ten knots match seven poles of an order 3 curve, since a B-spline has poles plus order knots: 7
// + 3 = 10. Change the two together.
constexpr bs_long kRoomPoles = 7, kRoomKnots = 10;
constexpr bs_long kStraight = 2;
// Codes from 1 up to below this value count the lines of a straight run, so the tests for a
// straight element compare against both bounds.
constexpr bs_long kSideChange = 1000;

enum Kind { ARC = 0, LINE = 1 };

struct Element {
    Kind kind;
    bs_long first, last; // point indices
    double p0[3], p1[3]; // end points
    double t0[3], t1[3]; // end tangents
    bs_long code;        // refined chain: 0 arc, 1000 side change, 1.. straight run
};

void sub(const double *a, const double *b, double *o) {
    for (int c = 0; c < 3; ++c) o[c] = a[c] - b[c];
}
// Scales v to length 1 in place. The result tells whether that worked, and rc receives the status,
// so callers that ignore the result must test rc later.
bool unit(double *v, bs_long *rc) { return BSnorvec(rc, v) != FALSE; }

// The caller's element array: records with room for 7 poles, 10 knots and
// 7 weights each; freed whole on failure.
class Output {
public:
    // The records are zeroed and n_ is set before the inner arrays are taken, so after a failure
    // halfway the destructor finds null pointers, not garbage, in the records not yet reached.
    bool allocate(bs_long n, bs_long *rc) {
        recs_ = static_cast<bspline_curve *>(BSdbgalloc(sizeof(bspline_curve) * (size_t)n));
        if (!recs_) {
            *rc = RC_NO_MEMORY;
            return false;
        }
        std::memset(recs_, 0, sizeof(bspline_curve) * (size_t)n);
        n_ = n;
        for (bs_long i = 0; i < n; ++i) {
            bspline_curve &r = recs_[i];
            r.poles = static_cast<double *>(BSdbgalloc(sizeof(double) * 3 * kRoomPoles));
            r.knots = static_cast<double *>(BSdbgalloc(sizeof(double) * kRoomKnots));
            r.weights = static_cast<double *>(BSdbgalloc(sizeof(double) * kRoomPoles));
            if (!r.poles || !r.knots || !r.weights) {
                *rc = RC_NO_MEMORY;
                return false;
            }
        }
        return true;
    }
    // Clearing recs_ makes a second call return at once, so the destructor can follow an explicit
    // release.
    void release() {
        if (!recs_) return;
        for (bs_long i = 0; i < n_; ++i) {
            BSdbgfree(recs_[i].poles);
            BSdbgfree(recs_[i].knots);
            BSdbgfree(recs_[i].weights);
        }
        BSdbgfree(recs_);
        recs_ = nullptr;
        n_ = 0;
    }
    // Hands the array to the caller; the arrays of records past `used` are
    // released so that freeing the used records frees everything.
    bspline_curve *take(bs_long used) {
        for (bs_long i = used; i < n_; ++i) {
            BSdbgfree(recs_[i].poles);
            BSdbgfree(recs_[i].knots);
            BSdbgfree(recs_[i].weights);
            recs_[i].poles = recs_[i].knots = recs_[i].weights = nullptr;
        }
        bspline_curve *r = recs_;
        // Ownership ends here: with recs_ null the destructor leaves the array to the caller.
        recs_ = nullptr;
        return r;
    }
    ~Output() { release(); }
    bspline_curve &operator[](bs_long i) { return recs_[i]; }
    bs_long size() const { return n_; }

private:
    bspline_curve *recs_ = nullptr;
    bs_long n_ = 0;
};

// The knots 0, 0, 1, 1 give the line the parameter range 0 to 1 whatever its length. From (0,0,0)
// to (4,0,0) the parameter 0.25 is the point (1,0,0).
void write_line(const double *a, const double *b, bspline_curve *r) {
    r->order = 2;
    r->num_poles = 2;
    r->num_knots = 4;
    std::memcpy(r->poles, a, 3 * sizeof(double));
    std::memcpy(r->poles + 3, b, 3 * sizeof(double));
    r->knots[0] = r->knots[1] = 0.0;
    r->knots[2] = r->knots[3] = 1.0;
    r->rational = 0;
    // An order 2 line carries no weights. The pointer is nulled after the free because
    // Output::release frees the weights of the records again by pointer.
    BSdbgfree(r->weights);
    r->weights = nullptr;
    r->periodic = r->non_uniform = r->planar = r->phy_closed = 0;
    r->num_boundaries = 0;
    r->boundaries = nullptr;
}

// The arc leaves a along ta and reaches b along tb, so both tangents must point in the direction
// of travel. The normal and the code stay local, and a failure reaches the caller through rc.
void write_conic(const double *a, const double *ta, const double *b, const double *tb,
                 bspline_curve *r, bs_long *rc) {
    double normal[3];
    bs_long code = 0;
    BSconicrho2(a, ta, b, tb, BSparameters[BSTOLPAR_conic_rho], r, normal, &code, rc);
}

void write_element(const Element &e, bspline_curve *r, bs_long *rc) {
    if (e.kind == LINE)
        write_line(e.p0, e.p1, r);
    else
        write_conic(e.p0, e.t0, e.p1, e.t1, r, rc);
}

} // namespace

// A nonzero mode returns the plain chain and ignores setback; mode 0 builds the refined one. The
// outputs are set to zero and null before the checks, so a failed call leaves the caller an empty
// result. On success the caller owns the array.
extern "C" void BSlinarcfit(bs_long n, const double *points, bs_short mode, double setback,
                            bs_long *element_count, bspline_curve **elements, bs_long *rc) {
    *rc = RC_OK;
    if (element_count) *element_count = 0;
    if (elements) *elements = nullptr;
    // Three points are the minimum because turns and tangents are taken from point triples. The
    // setback has to be finite just in mode 0, where it is used.
    if (n < 3 || !points || !element_count || !elements || (mode == 0 && !std::isfinite(setback))) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSlinarcfit");
    }
    const double dsq = BSparameters[BSTOLPAR_dist_sq_tol], sin_tol = BSparameters[BSTOLPAR_sin_tol];
    auto P = [&](bs_long i) { return points + 3 * i; };
    auto dist_sq = [&](bs_long i, bs_long j) {
        double d[3];
        sub(P(i), P(j), d);
        return bs::dot3(d, d);
    };
    // Neighbours closer than the distance tolerance are refused because the chords between them
    // are normalised below and a chord without length has no direction.
    for (bs_long i = 0; i < n; ++i)
        if (!bs::finite3(P(i)) || (i > 0 && dist_sq(i - 1, i) < dsq)) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSlinarcfit");
        }
    // In a closed sequence the points 0 and n - 1 are the same place, so the neighbours across the
    // seam are n - 2 and 1.
    const bool closed = dist_sq(0, n - 1) < dsq;
    // One chain slot per point is enough: an element covers at least one span, so n points give at
    // most n - 1 elements.
    bs::ScratchArray<bs_long> cls((size_t)n, rc);
    bs::ScratchArray<double> tan((size_t)3 * n, rc);
    bs::ScratchArray<Element> chain((size_t)n, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlinarcfit");

    // Classes: the turning side relative to a reference normal H.
    auto turn = [&](bs_long a, bs_long b, bs_long c, double *out) {
        // Both differences run backwards, so their signs cancel in the cross product. As both are
        // unit vectors, its length is the sine of the turning angle, independent of the point
        // spacing. Points (0,0,0), (1,0,0), (1,1,0) give u = (-1,0,0), v = (0,-1,0) and the result
        // (0,0,1).
        double u[3], v[3];
        sub(P(a), P(b), u);
        sub(P(b), P(c), v);
        unit(u, rc);
        unit(v, rc);
        bs::cross3(u, v, out);
    };
    double H[3];
    bs_long first_inner;
    if (!closed) {
        // The first turn of an open sequence sets the reference, so point 1 is side 0 or straight
        // by definition. Point 0 has no turn of its own and takes the class of point 1.
        turn(0, 1, 2, H);
        cls[1] = bs::norm3(H) < sin_tol ? kStraight : 0;
        cls[0] = cls[1];
        first_inner = 2;
    } else {
        // The seam turn steps from n - 1 to 1, skipping point 0, which coincides with n - 1 and
        // would give a chord without length.
        turn(n - 2, n - 1, 1, H);
        cls[0] = cls[n - 1] = bs::norm3(H) < sin_tol ? kStraight : 0;
        first_inner = 1;
    }
    for (bs_long i = first_inner; i <= n - 2; ++i) {
        double c[3];
        turn(i - 1, i, i + 1, c);
        const double len = bs::norm3(c);
        // With H = (0,0,1) a turn of (0,0,-0.5) is side 1 and (0,0,0.5) is side 0. The straight
        // test comes first because a tiny turn has no dependable sign.
        cls[i] = len < sin_tol ? kStraight : (bs::dot3(c, H) < 0.0 ? 1 : 0);
        // a reference normal too short to give a side is replaced
        if (bs::norm3(H) < sin_tol) std::memcpy(H, c, sizeof H);
    }
    // The last point of an open sequence has no turn and takes its neighbour's class, as point 0
    // does.
    if (!closed) cls[n - 1] = cls[n - 2];
    if (*rc != RC_OK) return bs::trace(rc, "BSlinarcfit");

    // Tangents.
    if (!closed) {
        // The argument after the three points picks the one whose tangent is wanted: 0 for the
        // first, 1 for the middle, 2 for the last. The ends of an open sequence therefore use the
        // circle through the nearest three points.
        BStan3ptarc(P(0), P(1), P(2), 0, &tan[0], rc);
        if (*rc == RC_OK) BStan3ptarc(P(n - 3), P(n - 2), P(n - 1), 2, &tan[3 * (n - 1)], rc);
    } else {
        BStan3ptarc(P(n - 2), P(0), P(1), 1, &tan[0], rc);
        // The two copies of the seam point share one tangent, so the chain closes without a kink
        // between arcs.
        std::memcpy(&tan[3 * (n - 1)], &tan[0], 3 * sizeof(double));
    }
    for (bs_long i = 1; i <= n - 2 && *rc == RC_OK; ++i) {
        double *t = &tan[3 * i];
        // A turning point beside a straight stretch takes the direction of that stretch, so an arc
        // ending there runs smoothly into the line. With straight points on both sides this first
        // branch wins and the tangent follows the outgoing stretch.
        if (cls[i] != kStraight && cls[i + 1] == kStraight) {
            sub(P(i + 1), P(i), t);
            unit(t, rc);
        } else if (cls[i - 1] == kStraight && cls[i] != kStraight) {
            sub(P(i), P(i - 1), t);
            unit(t, rc);
        } else {
            BStan3ptarc(P(i - 1), P(i), P(i + 1), 1, t, rc);
        }
    }
    if (*rc != RC_OK) return bs::trace(rc, "BSlinarcfit");

    // Plain chain.
    bs_long ne = 0;
    // An arc covers one span; a line runs on through straight points to the next turning point or
    // the end. Classes 0 0 2 2 1 1 give an arc from 0 to 1, a line from 1 to 4 and an arc from 4
    // to 5. Each element starts where the previous one ended, so the chain has no gaps.
    for (bs_long i = 0; i < n - 1;) {
        Element &e = chain[ne++];
        e.first = i;
        if (cls[i] == cls[i + 1] && cls[i] != kStraight) {
            e.kind = ARC;
            e.last = i + 1;
            std::memcpy(e.t0, &tan[3 * i], sizeof e.t0);
            std::memcpy(e.t1, &tan[3 * (i + 1)], sizeof e.t1);
        } else {
            // When point i + 1 turns to the other side the loop stops at once, and the line is the
            // single span of a side change.
            bs_long j = i + 1;
            while (cls[j] == kStraight && j != n - 1) ++j;
            e.kind = LINE;
            e.last = j;
            sub(P(j), P(i), e.t0);
            unit(e.t0, rc);
            std::memcpy(e.t1, e.t0, sizeof e.t1);
        }
        std::memcpy(e.p0, P(e.first), sizeof e.p0);
        std::memcpy(e.p1, P(e.last), sizeof e.p1);
        i = e.last;
    }
    if (*rc != RC_OK) return bs::trace(rc, "BSlinarcfit");

    Output out;
    if (mode != 0) {
        if (!out.allocate(ne, rc)) return bs::trace(rc, "BSlinarcfit");
        for (bs_long k = 0; k < ne && *rc == RC_OK; ++k) write_element(chain[k], &out[k], rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSlinarcfit");
        *element_count = ne;
        *elements = out.take(ne);
        return;
    }

    // Refined chain: codes of the elements.
    auto straight = [&](const Element &e) {
        if (e.kind != LINE) return false;
        for (bs_long i = e.first; i <= e.last; ++i)
            if (cls[i] == kStraight) return true;
        return false;
    };
    // Counts the most records the refined chain can need: one extra for a side change, which may
    // split in two, and one for each straight stretch after the first of its run, for the corner
    // conic. Codes 0, 1000, 1, 2 give 4 + 2 = 6.
    bs_long room = ne;
    for (bs_long k = 0; k < ne; ++k) {
        Element &e = chain[k];
        if (e.kind == ARC)
            e.code = 0;
        else if (straight(e))
            e.code = (k > 0 && chain[k - 1].code >= 1 && chain[k - 1].code < kSideChange)
                         ? chain[k - 1].code + 1
                         : 1;
        else
            e.code = kSideChange;
        if (e.code == kSideChange || (e.code >= 2 && e.code < kSideChange)) ++room;
    }
    auto is_straight = [&](bs_long k) { return chain[k].code >= 1 && chain[k].code < kSideChange; };
    if (!out.allocate(room, rc)) return bs::trace(rc, "BSlinarcfit");
    // Counts the records written. It can end below room because a side change may need just one
    // conic; take then releases the arrays of the rest.
    bs_long w = 0;
    for (bs_long k = 0; k < ne && *rc == RC_OK;) {
        const Element &e = chain[k];
        if (e.code == kSideChange) {
            // End tangents: the point tangents at A and B, which are the
            // neighbouring arcs' and stretches' end tangents and stay
            // consistent when two side changes follow each other.
            double A[3], B[3], TA[3], TB[3];
            std::memcpy(A, e.p0, sizeof A);
            std::memcpy(B, e.p1, sizeof B);
            std::memcpy(TA, &tan[3 * e.first], sizeof TA);
            std::memcpy(TB, &tan[3 * e.last], sizeof TB);
            double M[3], D[3], c1[3], c2[3];
            for (int c = 0; c < 3; ++c) {
                M[c] = 0.5 * (A[c] + B[c]);
                D[c] = 0.5 * (B[c] - A[c]);
            }
            // The two cross products point opposite ways when the end tangents lie on opposite
            // sides of the chord, as on a simple arc: D = (1,0,0) with TA = (0.6,0.8,0) and TB =
            // (0.6,-0.8,0) gives a negative product and one conic. Otherwise the span is S-shaped
            // and is split at the chord midpoint M.
            bs::cross3(D, TA, c1);
            bs::cross3(D, TB, c2);
            if (bs::dot3(c1, c2) < 0.0) {
                write_conic(A, TA, B, TB, &out[w++], rc);
            } else {
                const double a = bs::dot3(D, TA), b = bs::dot3(D, TB);
                double X[3], N[3], TM[3], uD[3];
                for (int c = 0; c < 3; ++c) {
                    // X is the foot of the perpendicular from M on the tangent line at A or B,
                    // whichever tangent is steeper to the chord, and N points from the A side to
                    // the B side. For A = (0,0,0), B = (2,0,0), TA = TB = (0.6,0.8,0): a = 0.6, X
                    // = (0.36,0.48,0), N = (0.64,-0.48,0).
                    if (std::fabs(b) >= std::fabs(a)) {
                        X[c] = A[c] + a * TA[c];
                        N[c] = M[c] - X[c];
                    } else {
                        X[c] = B[c] - b * TB[c];
                        N[c] = X[c] - M[c];
                    }
                    uD[c] = D[c];
                }
                unit(uD, rc);
                // A separate status keeps a vanishing N from failing the fit: M then lies on the
                // tangent line and the tangent at M becomes the chord direction. Otherwise TM
                // bisects N and the chord.
                bs_long local = RC_OK;
                if (!BSnorvec(&local, N)) std::fill(N, N + 3, 0.0); // on the chord
                for (int c = 0; c < 3; ++c) TM[c] = N[c] + uD[c];
                unit(TM, rc);
                if (*rc == RC_OK) write_conic(A, TA, M, TM, &out[w++], rc);
                if (*rc == RC_OK) write_conic(M, TM, B, TB, &out[w++], rc);
            }
            ++k;
            continue;
        }
        if (e.code == 0 || !(k + 1 < ne && is_straight(k + 1))) {
            write_element(e, &out[w++], rc);
            ++k;
            continue;
        }
        // Corner sequence k .. r of straight stretches.
        bs_long r = k;
        while (r + 1 < ne && is_straight(r + 1)) ++r;
        auto length = [&](bs_long s) {
            double d[3];
            sub(chain[s].p1, chain[s].p0, d);
            return bs::norm3(d);
        };
        // the setback at each corner, bounded by half of either stretch
        bs::ScratchArray<double> x((size_t)(r - k), rc);
        if (*rc != RC_OK) break;
        // Taking at most half of a stretch at either end keeps the two cuts on it from
        // overlapping. A setback of 3 between stretches of length 10 and 4 becomes min(3, 5, 2) =
        // 2.
        for (bs_long s = k; s < r; ++s)
            x[s - k] = std::min({setback, 0.5 * length(s), 0.5 * length(s + 1)});
        // A setback of zero or less leaves no room for a fillet and fails the call, but just when
        // the chain has a corner between straight stretches.
        for (bs_long s = k; s < r; ++s)
            if (!(x[s - k] > 0.0)) *rc = RC_INVALID;
        if (*rc != RC_OK) break;
        // Lines and fillets alternate. Stretches (0,0,0)-(10,0,0) and (10,0,0)-(10,6,0) with
        // setback 2 give a line to (8,0,0), a conic to (10,2,0) and a line to (10,6,0).
        for (bs_long s = k; s <= r && *rc == RC_OK; ++s) {
            const Element &st = chain[s];
            // The outer ends of the run are not cut, so they still meet the neighbouring elements.
            const double xs = s > k ? x[s - 1 - k] : 0.0, xe = s < r ? x[s - k] : 0.0;
            double a[3], b[3];
            for (int c = 0; c < 3; ++c) {
                a[c] = st.p0[c] + xs * st.t0[c];
                b[c] = st.p1[c] - xe * st.t0[c];
            }
            write_line(a, b, &out[w++]);
            if (s < r) {
                const Element &nx = chain[s + 1];
                double f0[3], f1[3];
                // Both fillet ends lie at the same distance xe from the corner and equal the ends
                // of the trimmed lines, so the pieces join.
                for (int c = 0; c < 3; ++c) {
                    f0[c] = st.p1[c] - xe * st.t0[c];
                    f1[c] = nx.p0[c] + xe * nx.t0[c];
                }
                write_conic(f0, st.t0, f1, nx.t0, &out[w++], rc);
            }
        }
        k = r + 1;
    }
    if (*rc != RC_OK) return bs::trace(rc, "BSlinarcfit");
    *element_count = w;
    *elements = out.take(w);
}
