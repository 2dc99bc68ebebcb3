// Offset of a planar composite curve: the components are mapped into the
// frame whose XY plane is the curve's plane, the law is read at each
// joint's share of the chain's arc length, BScmpcvofl1 offsets the
// components and resolves the joints, and the pieces come back to the
// caller's frame.  On request the pieces are merged (the seam of a closed
// chain moved out of a loop), the loops where the offset crosses itself are
// cut out, and the loop-free pieces and the loops are returned.
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_approx.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_extend.h"
#include "outside/varsell/vs_frames.h"
#include "outside/varsell/vs_intersect.h"
#include "outside/varsell/vs_knots.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_offset.h"
#include "outside/varsell/vs_pieces.h"
#include "quellan/operations/curve_offsets.h"
#include "quellan/operations/internal.hpp"
#include "quellan/operations/temp_curve.hpp"

namespace {

constexpr size_t kLocal = 100;
constexpr double kSeamParamTol = 1e-6; // hits at the seam, on Q's range [0, 1]

// An array of n elements in the routine's frame while n <= kLocal, else in
// scratch memory (failure: *rc = code).
template <class T>
class Buffer {
public:
    Buffer(size_t n, bs_long *rc, bs_long code = RC_NO_SCRATCH) : big_(n > kLocal ? n : 0, rc) {
        if (n > kLocal && !big_.data()) *rc = code;
        data_ = n > kLocal ? big_.data() : local_;
    }
    T &operator[](size_t i) { return data_[i]; }
    T *data() { return data_; }

private:
    T local_[kLocal]{};
    bs::ScratchArray<T> big_;
    T *data_;
};

// Curves owned by the routine, released on exit unless handed over.
using Owned = bs::TempCurveArray;
using bs::free_temp;

bool curve_ok(const bspline_curve *c) {
    return bs::curve_record_ok(c, bs::kNoOrderLimit, bs::KnotCheck::range) && c->order >= 2;
}

// A new curve with src's sizes, src mapped into the frame (or copied).
bspline_curve *frame_copy(const bspline_curve *src, const double *matrix, bool into, bs_long *rc,
                          bs_long code = RC_OK) {
    bs::TempCurve t;
    if (!t.alloc(src->order, src->num_poles, src->rational, rc, code)) return nullptr;
    const double origin[3] = {0.0, 0.0, 0.0}, scale = 1.0;
    bool ok = true;
    if (!matrix)
        ok = BScv_copy(rc, src, t.get()) != FALSE;
    else if (into)
        ok = BScvoton(rc, origin, matrix, &scale, src, t.get()) != FALSE;
    else
        ok = BScvntoo(rc, origin, matrix, &scale, src, t.get()) != FALSE;
    if (!ok) {
        if (*rc == RC_OK) *rc = RC_FAILED;
        return nullptr;
    }
    return t.release();
}

// The list curves of the merged offset: curve i runs over [i, i + 1] of the
// scaled merged parameter.  Results are appended to an output array of
// fixed room.
struct List {
    bspline_curve **curve;
    bs_long *index;
    bs_long count;
};

struct Sink {
    bspline_curve **curve;
    bs_long *index;
    bs_long count;
    bs_long room;
};

bool put(Sink &out, bspline_curve *c, bs_long index, bs_long *rc) {
    if (out.count >= out.room) {
        free_temp(c, rc);
        *rc = RC_NO_MEMORY; // the caller's room (stated in the header) is full
        return false;
    }
    out.curve[out.count] = c;
    out.index[out.count] = index;
    ++out.count;
    return true;
}

// The part of list curve i between the scaled parameters t0 < t1, knots
// normalised to [0, 1]; the whole curve is copied with its own knots.
bool part_of(const List &list, bs_long i, double t0, double t1, Sink &out, bs_long *rc) {
    const bspline_curve *c = list.curve[i];
    const double b = c->knots[c->order - 1], e = c->knots[c->num_poles];
    const double u0 = t0 <= i ? b : b + (e - b) * (t0 - i);
    const double u1 = t1 >= i + 1 ? e : b + (e - b) * (t1 - i);
    if (u0 == b && u1 == e) {
        bspline_curve *w = frame_copy(c, nullptr, false, rc);
        return w && put(out, w, list.index[i], rc);
    }
    if (!(u1 - u0 > BSparameters[BSTOLPAR_knot_tol] * (1.0 + std::fabs(e - b)))) return true;
    bs::TempCurve p;
    if (!p.alloc(c->order, c->num_poles + c->order, c->rational, rc)) return false;
    double *grown = static_cast<double *>(
        BSdbgralloc(p->knots, sizeof(double) * (size_t)(c->num_poles + 3 * c->order)));
    if (!grown) {
        *rc = RC_NO_MEMORY;
        return false;
    }
    p->knots = grown;
    const bs_short opt = 0;
    if (!BSactivsplt(rc, c, &u0, &u1, p.get(), &opt)) return false;
    if (!BSnorkts(rc, &p->order, &p->num_poles, p->knots)) return false;
    return put(out, p.release(), list.index[i], rc);
}

// The interval [t0, t1] of the scaled merged parameter as list curves.
bool interval(const List &list, double t0, double t1, Sink &out, bs_long *rc) {
    const bs_long last = list.count - 1;
    bs_long i0 = std::min(last, std::max<bs_long>(0, (bs_long)std::floor(t0)));
    bs_long i1 = std::min(last, std::max<bs_long>(0, (bs_long)std::ceil(t1) - 1));
    if (i1 < i0) i1 = i0;
    for (bs_long i = i0; i <= i1; ++i)
        if (!part_of(list, i, i == i0 ? t0 : i, i == i1 ? t1 : i + 1, out, rc)) return false;
    return true;
}

// Knots and parameters scaled by f (merged curves run over [0, 1]).
void scale_knots(bspline_curve *c, double f) {
    for (bs_long i = 0; i < c->num_knots; ++i) c->knots[i] *= f;
}

// Whether the line from the chain's start to the offset's start meets the
// closed offset Q elsewhere than at its seam.
bool seam_loop(const bspline_curve *first, const bspline_curve *Q, bool *loop, bs_long *rc) {
    *loop = false;
    double a[3], b[3];
    if (!BScveval(first, first->knots[first->order - 1], 0, a, rc) ||
        !BScveval(Q, Q->knots[Q->order - 1], 0, b, rc))
        return false;
    double lp[6], lk[4];
    bspline_curve line{};
    line.poles = lp;
    line.knots = lk;
    bs_long kind = 0;
    if (!BSlngen(rc, a, b, &line, &kind)) return false;
    if (kind == CURVE_POINT) return true; // the offset starts on the chain
    double pts[30], p1[10], p2[10], op[60], o1[20], o2[20];
    bs_long n = 0, no = 0;
    bs_short pa = 0, oa = 0;
    double *ap = nullptr, *a1 = nullptr, *a2 = nullptr, *aop = nullptr, *ao1 = nullptr,
           *ao2 = nullptr;
    BScvcvint(&line, Q, 0, 10, 10, pts, p1, p2, op, o1, o2, &n, &no, &pa, &oa, &ap, &a1, &a2, &aop,
              &ao1, &ao2, rc);
    const double *q = pa ? a2 : p2;
    const double *oq = oa ? ao2 : o2;
    if (*rc == RC_OK) {
        const double lo = Q->knots[Q->order - 1], hi = Q->knots[Q->num_poles];
        const double tol = kSeamParamTol * (hi - lo);
        double h0 = 0.0, h1 = 0.0;
        if (no > 0) {
            h0 = std::min(oq[0], oq[1]), h1 = std::max(oq[0], oq[1]);
        } else if (n == 2) {
            h0 = std::min(q[0], q[1]), h1 = std::max(q[0], q[1]);
        }
        // Computed hits are never exactly at the ends: compare within a
        // parameter tolerance.
        *loop = n > 2 || (n == 2 && !(std::fabs(h0 - lo) <= tol && std::fabs(h1 - hi) <= tol));
    }
    for (double *x : {ap, a1, a2, aop, ao1, ao2}) BSdbgfree(x);
    return *rc == RC_OK;
}

} // namespace

extern "C" void BScmpcvofl(bs_long n, bspline_curve **components, bs_short side_flag,
                           double *normal, bs_short law_flag, bs_short mode, bs_short closed_flag,
                           double distance, double law_d1, double law_d2, double law_d3,
                           bs_long law_k1, bs_long law_k2, bs_long *num_pieces,
                           bspline_curve **pieces, bs_long *piece_index, bs_long *num_loops,
                           bs_long *loop_counts, bspline_curve **loop_curves, bs_long *loop_index,
                           bs_long *rc) {
    if (!rc) return;
    *rc = RC_OK;
    if (num_loops) *num_loops = 0;
    if (num_pieces) *num_pieces = 0;
    if (n < 2 || !components || !normal || !bs::finite3(normal) || !num_pieces || !pieces ||
        !piece_index ||
        (mode == 1 && (!num_loops || !loop_counts || !loop_curves || !loop_index))) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScmpcvofl");
    }
    for (bs_long i = 0; i < n; ++i)
        if (!curve_ok(components[i])) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BScmpcvofl");
        }
    const bs_long side = side_flag ? 1 : -1;
    double matrix[9];
    if (!BStrans2(normal, 1, matrix, rc)) return bs::trace(rc, "BScmpcvofl");

    // Components in the local frame; a component that collapses to a point
    // in the curve's plane is left out.  The test runs on the local copy,
    // so the caller's curves are never written.
    Buffer<bs_long> kept((size_t)n, rc);
    Buffer<bspline_curve *> local((size_t)n, rc, RC_NO_MEMORY);
    if (*rc != RC_OK) return bs::trace(rc, "BScmpcvofl");
    bs_long J = 0;
    Owned own_local{local.data(), 0, rc};
    for (bs_long i = 0; i < n; ++i) {
        bspline_curve *c = frame_copy(components[i], matrix, true, rc);
        if (!c) return bs::trace(rc, "BScmpcvofl");
        local[(size_t)J] = c;
        own_local.n = (size_t)J + 1;
        bs::TempCurve flat;
        if (!flat.copy_of(c, rc, RC_NO_SCRATCH)) return bs::trace(rc, "BScmpcvofl");
        bs::flatten_z(flat.get());
        bs_short degenerate = 0;
        BStstcvdegn(flat.get(), &degenerate, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BScmpcvofl");
        if (degenerate) {
            free_temp(local[(size_t)J], rc);
            own_local.n = (size_t)J;
            continue;
        }
        kept[(size_t)J++] = i;
    }
    if (J == 0) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScmpcvofl");
    }

    // Joint parameters of the merged local chain and the law at each joint.
    Buffer<double> jp((size_t)J + 1, rc), law((size_t)J + 1, rc), frac((size_t)J + 1, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScmpcvofl");
    {
        bspline_curve *merged = nullptr;
        BSmergarrcv(J, local.data(), &merged, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BScmpcvofl");
        Owned own{&merged, 1, rc};
        const double ztol = BSparameters[BSTOLPAR_zero_tol];
        jp[0] = merged->knots[0];
        bs_long k = 1;
        for (bs_long i = 1; i < merged->num_knots && k <= J; ++i)
            if (merged->knots[i] != merged->knots[i - 1] &&
                std::fabs(merged->knots[i] * J - k) < ztol)
                jp[(size_t)k++] = merged->knots[i];
        for (; k <= J; ++k) jp[(size_t)k] = (double)k / J;
        bs::flatten_z(merged);
        double L = 0.0;
        frac[0] = 0.0;
        for (bs_long j = 1; j <= J; ++j) {
            bs_short ok = 0;
            const double t0 = jp[(size_t)j - 1], t1 = jp[(size_t)j], tm = 0.5 * (t0 + t1), f = 0.0;
            L += BSarclen(rc, &ok, merged, &t0, &t1, &tm, &f);
            if (*rc != RC_OK || !ok) {
                if (*rc == RC_OK) *rc = RC_FAILED;
                return bs::trace(rc, "BScmpcvofl");
            }
            frac[(size_t)j] = L;
        }
        for (bs_long j = 1; j <= J; ++j) frac[(size_t)j] = L > 0.0 ? frac[(size_t)j] / L : 1.0;
    }
    BSlawcvvals(law_k2, distance, law_d1, law_d2, law_d3, J + 1, frac.data(), law_k1, law.data(),
                rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScmpcvofl");

    // Offsets and joints in the local frame, then back to the caller's.
    const size_t room = 2 * (size_t)J;
    Buffer<bspline_curve *> off(room, rc, RC_NO_MEMORY);
    Buffer<bs_long> off_index(room, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScmpcvofl");
    for (size_t i = 0; i < room; ++i) off[i] = nullptr;
    Owned own_off{off.data(), room, rc};
    double zaxis[3] = {0.0, 0.0, 1.0};
    bs_long p = 0;
    BScmpcvofl1(J, local.data(), kept.data(), side, zaxis, law_flag, closed_flag, distance, law_d1,
                law_d2, law_d3, law.data(), law_k1, law_k2, jp.data(), &p, off.data(),
                off_index.data(), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScmpcvofl");
    if (p < 1) {
        *rc = RC_FAILED;
        return bs::trace(rc, "BScmpcvofl");
    }
    const double origin[3] = {0.0, 0.0, 0.0}, one = 1.0;
    for (bs_long i = 0; i < p; ++i)
        if (!BScvntoo(rc, origin, matrix, &one, off[(size_t)i], off[(size_t)i])) {
            if (*rc == RC_OK) *rc = RC_FAILED;
            return bs::trace(rc, "BScmpcvofl");
        }

    const bs_long piece_room = 4 * n + 1, loop_room = 2 * n, loop_curve_room = 4 * n + 1;
    Sink result{pieces, piece_index, 0, piece_room};
    // The pieces themselves become the result (they are the routine's own
    // new curves).
    auto hand_over = [&]() {
        for (bs_long i = 0; i < p; ++i) {
            pieces[i] = off[(size_t)i];
            piece_index[i] = off_index[(size_t)i];
            off[(size_t)i] = nullptr;
        }
        result.count = p;
    };

    if (mode != 1 && mode != 2) {
        hand_over();
    } else {
        bspline_curve *Q = nullptr;
        BSmergarrcv(p, off.data(), &Q, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BScmpcvofl");
        Owned own_q{&Q, 1, rc};
        bool loop = false;
        if (closed_flag && !seam_loop(components[kept[0]], Q, &loop, rc))
            return bs::trace(rc, "BScmpcvofl");

        // The list of curves that S merges: the pieces, rotated or with the
        // first piece split when a loop lies across the seam.
        Buffer<bspline_curve *> list((size_t)p + 1, rc, RC_NO_MEMORY);
        Buffer<bs_long> list_index((size_t)p + 1, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BScmpcvofl");
        bspline_curve *halves[2] = {nullptr, nullptr};
        Owned own_halves{halves, 2, rc};
        bs_long L = p, a = 0;
        bool split = false;
        bspline_curve *S = Q;
        bspline_curve *S_own = nullptr;
        Owned own_s{&S_own, 1, rc};
        for (bs_long i = 0; i < p; ++i) list[(size_t)i] = off[(size_t)i];
        if (loop) {
            bs_long cnt = 0, oc = 0;
            double *pa = nullptr, *pb = nullptr, *x1 = nullptr, *x2 = nullptr, *x3 = nullptr,
                   *x4 = nullptr;
            BScv_slfint(rc, Q, &cnt, &pa, &pb, &oc, &x1, &x2, &x3, &x4);
            struct FreeAll {
                double **v[6];
                ~FreeAll() {
                    for (double **x : v) BSdbgfree(*x);
                }
            } free_int{{&pa, &pb, &x1, &x2, &x3, &x4}};
            if (*rc != RC_OK) return bs::trace(rc, "BScmpcvofl");
            if (cnt > 0) {
                Buffer<double> keys(2 * (size_t)cnt, rc);
                Buffer<bs_long> tags(2 * (size_t)cnt, rc);
                if (*rc != RC_OK) return bs::trace(rc, "BScmpcvofl");
                for (bs_long i = 0; i < cnt; ++i)
                    keys[2 * (size_t)i] = pa[i] * p, keys[2 * (size_t)i + 1] = pb[i] * p;
                const bs_long nk = 2 * cnt;
                if (!BStagsort(rc, &nk, keys.data(), tags.data()))
                    return bs::trace(rc, "BScmpcvofl");
                const double m = 0.5 * (keys[(size_t)tags[0]] + keys[(size_t)tags[1]]);
                a = (bs_long)m;
                if (!(m > 0.0 && m < 1.0)) {
                    a = std::min(std::max<bs_long>(a, 1), p - 1);
                    for (bs_long k = 0; k < p; ++k) list[(size_t)k] = off[(size_t)((k + a) % p)];
                } else {
                    a = 0;
                    const bspline_curve *c0 = off[0];
                    const double b0 = c0->knots[c0->order - 1], e0 = c0->knots[c0->num_poles];
                    const double t = b0 + (e0 - b0) * m;
                    bs::TempCurve first, second;
                    const bs_long np = c0->num_poles + c0->order,
                                  nkn = c0->num_knots + 2 * c0->order;
                    if (!first.alloc(c0->order, np, c0->rational, rc) ||
                        !second.alloc(c0->order, np, c0->rational, rc))
                        return bs::trace(rc, "BScmpcvofl");
                    for (bs::TempCurve *h : {&first, &second}) {
                        double *g = static_cast<double *>(
                            BSdbgralloc((*h)->knots, sizeof(double) * (size_t)nkn));
                        if (!g) {
                            *rc = RC_NO_MEMORY;
                            return bs::trace(rc, "BScmpcvofl");
                        }
                        (*h)->knots = g;
                    }
                    const bs_short flag = 0;
                    if (!BScvsplit(rc, c0, &t, first.get(), second.get(), &flag) ||
                        !BSnorkts(rc, &first->order, &first->num_poles, first->knots) ||
                        !BSnorkts(rc, &second->order, &second->num_poles, second->knots))
                        return bs::trace(rc, "BScmpcvofl");
                    halves[0] = second.release();
                    halves[1] = first.release();
                    list[0] = halves[0];
                    list[(size_t)p] = halves[1];
                    L = p + 1;
                    split = true;
                }
                BSmergarrcv(L, list.data(), &S_own, rc);
                if (*rc != RC_OK) return bs::trace(rc, "BScmpcvofl");
                S = S_own;
            }
        }
        for (bs_long k = 0; k < L; ++k) list_index[(size_t)k] = off_index[(size_t)((k + a) % p)];

        // The loops of S and what is left without them.
        bs_long cnt = 0, oc = 0;
        double *pa = nullptr, *pb = nullptr, *x1 = nullptr, *x2 = nullptr, *x3 = nullptr,
               *x4 = nullptr;
        BScv_slfint(rc, S, &cnt, &pa, &pb, &oc, &x1, &x2, &x3, &x4);
        double *cuts = nullptr, *loop_params = nullptr;
        bs_long *loop_kinds = nullptr;
        struct FreeAll {
            double **v[8];
            bs_long **k;
            ~FreeAll() {
                for (double **x : v) BSdbgfree(*x);
                BSdbgfree(*k);
            }
        } free_int{{&pa, &pb, &x1, &x2, &x3, &x4, &cuts, &loop_params}, &loop_kinds};
        if (*rc != RC_OK) return bs::trace(rc, "BScmpcvofl");
        if (cnt == 0) {
            hand_over();
        } else {
            scale_knots(S, (double)L);
            for (bs_long i = 0; i < cnt; ++i) pa[i] *= L, pb[i] *= L;
            bs_long q = 0, nl = 0;
            BSpreploop(rc, S, &cnt, pa, pb, &oc, x1, x2, x3, x4, &q, &cuts, &nl, &loop_kinds,
                       &loop_params);
            if (*rc != RC_OK) return bs::trace(rc, "BScmpcvofl");
            if (q < 1) {
                hand_over();
                q = 0;
            }
            const List lst{list.data(), list_index.data(), L};
            if (q > 0 && mode == 1) {
                Sink lc{loop_curves, loop_index, 0, loop_curve_room};
                const double *lp = loop_params;
                for (bs_long k = 0; k < nl; ++k) {
                    if (k >= loop_room) {
                        *rc = RC_NO_MEMORY;
                        break;
                    }
                    const bs_long before = lc.count;
                    const bool two = loop_kinds[k] == 2;
                    bool ok = interval(lst, lp[0], lp[1], lc, rc);
                    if (ok && !two) ok = interval(lst, lp[2], lp[3], lc, rc);
                    lp += two ? 2 : 4;
                    loop_counts[k] = lc.count - before;
                    *num_loops = k + 1;
                    if (!ok) break;
                }
                if (*rc != RC_OK) {
                    *num_pieces = result.count;
                    return bs::trace(rc, "BScmpcvofl");
                }
            }
            bool ok = q == 0 || interval(lst, 0.0, cuts[0], result, rc);
            for (bs_long j = 1; ok && j < q; ++j)
                ok = interval(lst, cuts[2 * j - 1], cuts[2 * j], result, rc);
            const bs_long first_last = result.count;
            if (ok && q > 0) ok = interval(lst, cuts[2 * q - 1], (double)L, result, rc);
            // After a split the last part belongs to the first piece: it is
            // joined in front of the first result piece.
            if (ok && q > 0 && split && result.count > first_last && first_last > 0 &&
                cuts[0] > 0.0) {
                bspline_curve *tail = result.curve[result.count - 1];
                bspline_curve *head = result.curve[0];
                const bs_short k = std::max(tail->order, head->order);
                const bs_long np = (tail->num_poles + head->num_poles + 2) * k;
                bs::TempCurve joined;
                if (!joined.alloc(k, np, (bs_short)(tail->rational || head->rational), rc))
                    ok = false;
                if (ok) {
                    double *g = static_cast<double *>(
                        BSdbgralloc(joined->knots, sizeof(double) * (size_t)(np + 2 * k)));
                    if (!g) {
                        *rc = RC_NO_MEMORY;
                        ok = false;
                    } else {
                        joined->knots = g;
                        ok = BSmerge_cv(rc, tail, head, joined.get()) != FALSE;
                    }
                }
                if (ok) {
                    free_temp(result.curve[0], rc);
                    result.curve[0] = joined.release();
                    free_temp(result.curve[result.count - 1], rc);
                    --result.count;
                }
            }
            if (!ok) {
                *num_pieces = result.count;
                return bs::trace(rc, "BScmpcvofl");
            }
        }
    }
    *num_pieces = result.count;

    // The pieces returned must follow each other.
    Buffer<bs_long> wl(3 * (size_t)result.count, rc);
    Buffer<double> wd(3 * (size_t)result.count, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScmpcvofl");
    bs_long gaps = 0;
    BStstcvcnct(result.count, pieces, closed_flag, wl.data(), &gaps, wd.data(), rc);
    if (*rc == RC_OK && gaps > 0) *rc = RC_NOT_CONNECTED;
    bs::trace(rc, "BScmpcvofl");
}
