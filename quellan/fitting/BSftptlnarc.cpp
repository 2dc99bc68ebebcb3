// Lines and circular arcs through an ordered sequence of 3-D points: the
// sequence is cut into planar runs (halving where the points leave a
// plane), each run's points are projected onto its least-squares plane,
// arcs are fitted through stretches that keep turning to one side (halved
// until every point and every chord midpoint lies within the tolerance of
// the arc), arcs about one centre are merged, arcs take over neighbouring
// points on their circle, and the stretches between arcs become lines or
// polylines.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_chords.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_intersect.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_pointsets.h"
#include "quellan/fitting/arcs_lines.h"
#include "quellan/fitting/internal.hpp"

namespace {

constexpr size_t kLocal = 100;
constexpr double kCentreShare = 1e-3; // arcs merge when centres lie t / 1000 apart

double dist_sq(const double *a, const double *b) {
    const double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
    return x * x + y * y + z * z;
}

struct Range {
    bs_long first, last;
};

// The state shared by the static functions: the working points and the
// merged runs they lie in.
struct Work {
    bs_long n;
    double *pts;     // working copy, 3 per point
    Range *runs;     // merged planar runs
    double *normals; // their normals, 3 per run
    bs_long nruns = 0;
    double L, t, dsq, dtol;
    // arc slots: curves allocated on first use, one per accepted arc
    bspline_curve **slots;
    Range *arcs;
    bs_long narcs = 0;
};

// True when some merged run holds the whole index range [a, b].
bool in_one_run(const Work &w, bs_long a, bs_long b) {
    for (bs_long r = 0; r < w.nruns; ++r)
        if (w.runs[r].first <= a && b <= w.runs[r].last) return true;
    return false;
}

double polyline_length(const Work &w, bs_long a, bs_long b, bs_long *rc) {
    double len = 0.0;
    BScumdist(rc, b - a + 1, w.pts + 3 * a, nullptr, &len);
    return len;
}

// Planar runs of [first, last]: the whole range when its points lie in a
// plane, else its two halves (sharing the middle point) in turn, each when
// it has at least 3 points.
void planar_runs(const double *pts, bs_long first, bs_long last, bs_long *nruns, double *normals,
                 Range *ranges, bs_long *rc) {
    const bs_long c = last - first + 1;
    bs_long cls = 0;
    double plane[4];
    BSplanar2(c, pts + 3 * first, nullptr, &cls, plane, rc);
    if (*rc != RC_OK) return;
    if (cls == PTS_PLANAR) {
        ranges[*nruns] = {first, last};
        for (int k = 0; k < 3; ++k) normals[3 * *nruns + k] = plane[k];
        ++*nruns;
        return;
    }
    const bs_long mid = first + c / 2;
    if (c / 2 + 1 >= 3) planar_runs(pts, first, mid, nruns, normals, ranges, rc);
    if (*rc == RC_OK && c - c / 2 >= 3) planar_runs(pts, mid, last, nruns, normals, ranges, rc);
}

// The slot for the next arc, allocated on first use.
bspline_curve *arc_slot(Work &w, bs_long *rc) {
    bspline_curve *&s = w.slots[w.narcs];
    if (!s) BSalloccv(3, 7, 1, 0, &s, rc);
    return *rc == RC_OK ? s : nullptr;
}

// Middle point of an open arc over [s, e]: the first of mid + j, j = 0 ..
// (c - 2) / 2, that is not collinear with the ends, else mid.
bs_long middle_point(const Work &w, bs_long s, bs_long e, bs_long mid, bs_long c) {
    bs_long local = RC_OK;
    for (bs_long j = 0; j <= (c - 2) / 2; ++j) {
        const bs_long m = std::min(mid + j, e);
        if (!BScollin(&local, w.pts + 3 * s, w.pts + 3 * m, w.pts + 3 * e)) return m;
    }
    return mid;
}

// Distance of q from the arc curve.
bool arc_distance(const bspline_curve *arc, const double *q, double *d, bs_long *rc) {
    double u = 0.0, foot[3];
    return BSmdstptcv(arc, q, &u, foot, d, rc) != FALSE;
}

// Whether every point of [first, last] and the midpoint of every chord lie
// within t of the arc.  The chord midpoint of a point off the arc is taken
// between the arc's hits of the line through the point along the chord,
// when they bracket it.
bool arc_fits(const Work &w, const bspline_curve *arc, bs_long first, bs_long last, bool *ok,
              bs_long *rc) {
    *ok = false;
    for (bs_long i = first + 1; i <= last; ++i) {
        const double *p = w.pts + 3 * i, *q = w.pts + 3 * (i - 1);
        double d = 0.0;
        if (!arc_distance(arc, p, &d, rc)) return false;
        if (d > w.t) return true;
        double m[3];
        for (int k = 0; k < 3; ++k) m[k] = 0.5 * (p[k] + q[k]);
        if (d > w.dtol) {
            const double dir[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
            bs_long nh = 0;
            double *hits = nullptr, *pars = nullptr;
            if (!BSpj_pt_cv(rc, arc, p, dir, &nh, &hits, &pars)) return false;
            if (nh >= 2 && dist_sq(hits, hits + 3) / 2.0 < dist_sq(hits, p))
                for (int k = 0; k < 3; ++k) m[k] = 0.5 * (hits[k] + hits[3 + k]);
            BSdbgfree(hits);
            BSdbgfree(pars);
        }
        if (!arc_distance(arc, m, &d, rc)) return false;
        if (d > w.t) return true;
    }
    *ok = true;
    return true;
}

// Arc through the points [first, last] within t, or arcs through its
// halves while they are long enough.
void arc_run_fit(Work &w, bs_long first, bs_long last, bs_long *rc) {
    const bs_long c = last - first + 1;
    if (c < 3) return;
    bs_long local = RC_OK;
    if (BScollinmny(&local, &c, w.pts + 3 * first)) return;
    bspline_curve *arc = arc_slot(w, rc);
    if (!arc) return;
    const double *p0 = w.pts + 3 * first, *p1 = w.pts + 3 * last;
    bool made = true;
    if (dist_sq(p0, p1) > w.dsq) {
        const bs_long m = middle_point(w, first, last, first + c / 2, c);
        made = BSarc3pts(&local, p0, w.pts + 3 * m, p1, arc) != FALSE;
    } else {
        made = BScirc3pts(&local, p0, w.pts + 3 * (first + c / 3),
                          w.pts + 3 * (first + 2 * (c / 3)), arc) != FALSE;
    }
    // Points that give no circle (collinear, or coincident for a closed
    // range) only make the range split.
    if (!made && local != RC_NO_PLANE) {
        *rc = local;
        return;
    }
    bool ok = false;
    if (made && !arc_fits(w, arc, first, last, &ok, rc)) return;
    if (ok) {
        w.arcs[w.narcs++] = {first, last};
        return;
    }
    const bs_long mid = first + c / 2;
    const double limit = w.L - w.dtol;
    if (c / 2 + 1 < 3 || polyline_length(w, first, mid, rc) < limit || *rc != RC_OK) return;
    arc_run_fit(w, first, mid, rc);
    if (*rc != RC_OK || c - c / 2 < 3 || polyline_length(w, mid, last, rc) < limit) return;
    arc_run_fit(w, mid, last, rc);
}

// An arc attempt on [a, b] when it has 3 points and is longer than L.
void attempt(Work &w, bs_long a, bs_long b, bs_long *rc) {
    if (b - a + 1 < 3 || *rc != RC_OK) return;
    if (!(polyline_length(w, a, b, rc) > w.L + w.dtol) || *rc != RC_OK) return;
    arc_run_fit(w, a, b, rc);
}

bs_short side_of(const Work &w, bs_long i, const double *normal, bs_long *rc) {
    const double *a = w.pts + 3 * (i - 1), *b = w.pts + 3 * i, *c = w.pts + 3 * (i + 1);
    const double v1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v2[3] = {c[0] - b[0], c[1] - b[1], c[2] - b[2]};
    bs_short s = 0;
    BSlforrttvc(rc, v1, v2, normal, &s);
    return s;
}

// Arcs of one merged run, through its sub-runs of one turning side; the
// sub-runs meet at the point where the side changes.
void turning_runs(Work &w, bs_long r, bs_long *rc) {
    const bs_long a = w.runs[r].first, b = w.runs[r].last;
    const double *nrm = w.normals + 3 * r;
    bs_short s = side_of(w, a + 1, nrm, rc);
    bs_long P = a, N = a + 2;
    do {
        if (*rc != RC_OK) return;
        const bs_short s2 = N < b ? side_of(w, N, nrm, rc) : (bs_short)!s;
        if (s2 != s) {
            attempt(w, P, N == w.n - 2 ? N + 1 : N, rc);
            P = N;
            s = s2;
            if (N >= b) break;
        } else {
            if (N == b - 1) attempt(w, P, b, rc);
            ++N;
        }
    } while (N < b);
}

// Provisional chain entry: start index, kind and arc slot (circular).
struct Elem {
    bs_long start;
    bs_short kind;
    bs_long slot;
    double centre[3], radius;
};

// The final curve of a straight element over [s, e] of the working points.
bool straight_curve(const Work &w, bs_long s, bs_long e, bspline_curve **out, bs_long *rc) {
    const bs_long c = e - s + 1;
    bs_long local = RC_OK;
    const bool line = c == 2 || BScollinmny(&local, &c, w.pts + 3 * s);
    BSalloccv(2, line ? 2 : c, 0, 0, out, rc);
    if (*rc != RC_OK) return false;
    if (line) {
        BSptlngen(rc, w.pts + 3 * s, w.pts + 3 * e, *out);
    } else {
        bs_short aux = 0;
        BSlininter(rc, &c, w.pts + 3 * s, *out, &aux);
    }
    return *rc == RC_OK;
}

// The final curve of a circular element over [s, e]; last: it ends at the
// last point.
bool circular_curve(const Work &w, bs_long s, bs_long e, bool last, bspline_curve **out,
                    bs_long *rc) {
    BSalloccv(3, 7, 1, 0, out, rc);
    if (*rc != RC_OK) return false;
    const double *p0 = w.pts + 3 * s, *p1 = w.pts + 3 * e;
    const bs_long c = e - s + 1;
    if (dist_sq(p0, p1) > w.dsq) {
        const bs_long mid = last ? s + (w.n - s) / 2 : s + (e - s) / 2;
        const bs_long cc = last ? w.n - s + 1 : c;
        const bs_long m = middle_point(w, s, e, std::min(mid, e), cc);
        return BSarc3pts(rc, p0, w.pts + 3 * m, p1, *out) != FALSE;
    }
    return BScirc3pts(rc, p0, w.pts + 3 * (s + c / 3), w.pts + 3 * (s + 2 * (c / 3)), *out) !=
           FALSE;
}

// Releases the curves of an array and clears its pointers.
void free_curves(bspline_curve **c, bs_long n, bs_long *rc) {
    for (bs_long i = 0; c && i < n; ++i) bs::fit::free_curve(c[i], rc);
}

} // namespace

extern "C" QUELLAN_API void BSftptlnarc(bs_long n, const double *points, double min_arc_length,
                                        double tol, bs_long *count, bspline_curve ***curves,
                                        bs_long **starts, bs_short **kinds, bs_long *rc) {
    if (!rc) return;
    *rc = RC_OK;
    if (count) *count = 0;
    if (curves) *curves = nullptr;
    if (starts) *starts = nullptr;
    if (kinds) *kinds = nullptr;
    if (n < 3 || !points || !count || !curves || !starts || !kinds ||
        !std::isfinite(min_arc_length) || !std::isfinite(tol) || tol < 0.0) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSftptlnarc");
    }
    for (bs_long i = 0; i < n; ++i)
        if (!bs::finite3(points + 3 * i)) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSftptlnarc");
        }

    // The caller's results, released again on failure.
    struct Result {
        bs_long m = 0;
        bspline_curve **c = nullptr;
        bs_long *s = nullptr;
        bs_short *k = nullptr;
        bs_long *rc;
        ~Result() {
            if (*rc == RC_OK) return;
            bs_long r = RC_OK;
            free_curves(c, m, &r);
            BSdbgfree(c);
            BSdbgfree(s);
            BSdbgfree(k);
        }
        bool alloc(bs_long count) {
            c = static_cast<bspline_curve **>(BSdbgalloc(sizeof(bspline_curve *) * (size_t)count));
            s = static_cast<bs_long *>(BSdbgalloc(sizeof(bs_long) * (size_t)count));
            k = static_cast<bs_short *>(BSdbgalloc(sizeof(bs_short) * (size_t)count));
            if (!c || !s || !k) {
                *rc = RC_NO_MEMORY;
                return false;
            }
            for (bs_long i = 0; i < count; ++i) c[i] = nullptr;
            return true;
        }
    } res{0, nullptr, nullptr, nullptr, rc};
    auto publish = [&]() {
        *count = res.m;
        *curves = res.c;
        *starts = res.s;
        *kinds = res.k;
    };
    // A result of one straight element from point 0.
    auto single_straight = [&](bspline_curve *cv) {
        if (!res.alloc(1)) {
            bs::fit::free_curve(cv, rc);
            return;
        }
        res.c[0] = cv;
        res.s[0] = 0;
        res.k[0] = 0;
        res.m = 1;
        publish();
    };

    bs_long code = 0;
    double lp[3], ld[3];
    BSlsqptlnpl(n, points, nullptr, 3, &code, lp, ld, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSftptlnarc");
    if (code == PTS_COINCIDENT || code == PTS_COLLINEAR) {
        bspline_curve *cv = nullptr;
        BSalloccv(2, 2, 0, 0, &cv, rc);
        if (*rc == RC_OK) BSptlngen(rc, points, points + 3 * (n - 1), cv);
        if (*rc == RC_OK)
            single_straight(cv);
        else
            bs::fit::free_curve(cv, rc);
        return bs::trace(rc, "BSftptlnarc");
    }

    bs::fit::LocalOrScratch<double, 3 * kLocal> pts(3 * (size_t)n, rc);
    bs::fit::LocalOrScratch<double, 3 * kLocal> normals(3 * (size_t)n, rc);
    bs::fit::LocalOrScratch<Range, kLocal> runs((size_t)n, rc);
    bs::fit::LocalOrScratch<Range, kLocal> arcs((size_t)n, rc);
    bs::fit::LocalOrScratch<bspline_curve *, kLocal> slots((size_t)n, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSftptlnarc");
    std::memcpy(pts.data(), points, sizeof(double) * 3 * (size_t)n);
    for (bs_long i = 0; i < n; ++i) slots[(size_t)i] = nullptr;
    struct Slots {
        bspline_curve **s;
        bs_long n;
        bs_long *rc;
        ~Slots() { free_curves(s, n, rc); }
    } slot_guard{slots.data(), n, rc};

    Work w{n,
           pts.data(),
           runs.data(),
           normals.data(),
           0,
           min_arc_length,
           tol,
           BSparameters[BSTOLPAR_dist_sq_tol],
           BSparameters[BSTOLPAR_dist_tol],
           slots.data(),
           arcs.data(),
           0};

    planar_runs(points, 0, n - 1, &w.nruns, w.normals, w.runs, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSftptlnarc");
    if (w.nruns == 0) {
        bspline_curve *cv = nullptr;
        BSalloccv(2, n, 0, 0, &cv, rc);
        bs_short aux = 0;
        if (*rc == RC_OK) BSlininter(rc, &n, points, cv, &aux);
        if (*rc == RC_OK)
            single_straight(cv);
        else
            bs::fit::free_curve(cv, rc);
        return bs::trace(rc, "BSftptlnarc");
    }

    // Merge neighbouring runs of parallel normals that meet at a point (runs
    // that do not meet may lie in parallel planes apart).
    const double sin_tol = BSparameters[BSTOLPAR_sin_tol];
    {
        bs_long m = 0;
        double prev[3] = {w.normals[0], w.normals[1], w.normals[2]};
        for (bs_long r = 1; r < w.nruns; ++r) {
            const double *nr = w.normals + 3 * r;
            const double x[3] = {prev[1] * nr[2] - prev[2] * nr[1],
                                 prev[2] * nr[0] - prev[0] * nr[2],
                                 prev[0] * nr[1] - prev[1] * nr[0]};
            for (int k = 0; k < 3; ++k) prev[k] = nr[k];
            if (std::hypot(x[0], x[1], x[2]) < sin_tol && w.runs[r].first <= w.runs[m].last) {
                w.runs[m].last = w.runs[r].last;
                continue;
            }
            ++m;
            w.runs[m] = w.runs[r];
            for (int k = 0; k < 3; ++k) w.normals[3 * m + k] = nr[k];
        }
        w.nruns = m + 1;
    }
    // Each merged run's points onto its least-squares plane; its last point
    // is left to the run that starts there.
    for (bs_long r = 0; r < w.nruns; ++r) {
        const bs_long a = w.runs[r].first, b = w.runs[r].last;
        double pp[3], pn[3];
        BSlsqptlnpl(b - a + 1, w.pts + 3 * a, nullptr, 3, &code, pp, pn, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSftptlnarc");
        if (code != PTS_PLANAR) {
            *rc = RC_IMPRECISE;
            return bs::trace(rc, "BSftptlnarc");
        }
        for (bs_long i = a; i < b; ++i) {
            double f[3];
            if (!BSproj1(rc, w.pts + 3 * i, pn, pp, f)) return bs::trace(rc, "BSftptlnarc");
            for (int k = 0; k < 3; ++k) w.pts[3 * i + k] = f[k];
        }
    }

    // Arcs: sub-runs of one turning side, then whole runs or the gaps.
    for (bs_long r = 0; r < w.nruns && *rc == RC_OK; ++r) turning_runs(w, r, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSftptlnarc");
    const bs_long found = w.narcs;
    if (found == 0) {
        for (bs_long r = 0; r < w.nruns && *rc == RC_OK; ++r)
            attempt(w, w.runs[r].first, w.runs[r].last, rc);
    } else {
        bs_long r = 0;
        auto walk_gap = [&](bs_long g0, bs_long g1) {
            for (; r < w.nruns && *rc == RC_OK; ++r) {
                const bs_long a = std::max(g0, w.runs[r].first), b = std::min(w.runs[r].last, g1);
                if (a < b) attempt(w, a, b, rc);
                if (w.runs[r].last >= g1) break;
            }
        };
        if (w.arcs[0].first != 0) walk_gap(0, w.arcs[0].first);
        for (bs_long i = 0; i + 1 < found; ++i)
            if (w.arcs[i].last != w.arcs[i + 1].first)
                walk_gap(w.arcs[i].last, w.arcs[i + 1].first);
        if (w.arcs[found - 1].last != n - 1) walk_gap(w.arcs[found - 1].last, n - 1);
    }
    if (*rc != RC_OK) return bs::trace(rc, "BSftptlnarc");
    // Arcs in index order, each with its slot.
    for (bs_long i = 1; i < w.narcs; ++i)
        for (bs_long j = i; j > 0 && w.arcs[j].first < w.arcs[j - 1].first; --j) {
            std::swap(w.arcs[j], w.arcs[j - 1]);
            std::swap(w.slots[j], w.slots[j - 1]);
        }

    // Working points on one straight element when there is no arc.
    if (w.narcs == 0) {
        bspline_curve *cv = nullptr;
        if (straight_curve(w, 0, n - 1, &cv, rc))
            single_straight(cv);
        else
            bs::fit::free_curve(cv, rc);
        return bs::trace(rc, "BSftptlnarc");
    }

    // Provisional chain: gaps and arcs with their start indexes.
    bs::ScratchArray<Elem> chain(2 * (size_t)w.narcs + 1, rc);
    if (*rc != RC_OK) {
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSftptlnarc");
    }
    bs_long ne = 0;
    auto push = [&](bs_long start, bs_short kind, bs_long slot) {
        Elem &e = chain[(size_t)ne++];
        e.start = start;
        e.kind = kind;
        e.slot = slot;
        e.radius = 0.0;
    };
    if (w.arcs[0].first > 0) push(0, 0, -1);
    for (bs_long i = 0; i < w.narcs; ++i) {
        push(w.arcs[i].first, 1, i);
        const bs_long next = i + 1 < w.narcs ? w.arcs[i + 1].first : n - 1;
        if (w.arcs[i].last != next) push(w.arcs[i].last, 0, -1);
    }
    auto end_of = [&](bs_long i) { return i + 1 < ne ? chain[(size_t)i + 1].start : n - 1; };
    auto centre_of = [&](Elem &e) -> bool {
        bs_long kind = 0;
        return BSconicprp(rc, w.slots[e.slot], e.centre, &e.radius, &kind, nullptr) != FALSE;
    };

    // Arcs about one centre merge into the arc before them, the last
    // element of the chain as well (else a circle split at its last arc
    // would come back as two arcs).
    {
        bs_long m = 0;
        for (bs_long i = 0; i < ne; ++i) {
            Elem &e = chain[(size_t)i];
            if (e.kind == 1 && !centre_of(e)) return bs::trace(rc, "BSftptlnarc");
            if (e.kind == 1 && m > 0) {
                const Elem &K = chain[(size_t)m - 1];
                if (K.kind == 1 && std::sqrt(dist_sq(K.centre, e.centre)) < kCentreShare * tol &&
                    in_one_run(w, K.start, e.start + 1))
                    continue;
            }
            chain[(size_t)m++] = e;
        }
        ne = m;
    }
    // Arcs take over neighbouring points on their circle.
    for (bs_long i = 0; i + 1 < ne; ++i) {
        Elem &a = chain[(size_t)i], &b = chain[(size_t)i + 1];
        if (a.kind == 1 && b.kind == 0) {
            const bs_long old = b.start, stop = end_of(i + 1);
            if (!in_one_run(w, a.start, old + 1)) continue;
            bs_long B = old;
            for (bs_long j = old + 1; j <= stop; ++j) {
                if (std::fabs(std::sqrt(dist_sq(w.pts + 3 * j, a.centre)) - a.radius) > w.dtol)
                    break;
                B = j;
            }
            b.start = B;
        } else if (a.kind == 0 && b.kind == 1) {
            const bs_long old = b.start, stop = a.start;
            if (!in_one_run(w, old - 1, end_of(i + 1))) continue;
            bs_long B = old;
            for (bs_long j = old - 1; j >= stop; --j) {
                if (std::fabs(std::sqrt(dist_sq(w.pts + 3 * j, b.centre)) - b.radius) > w.dtol)
                    break;
                B = j;
            }
            b.start = B;
        }
    }

    // Final curves; empty straight elements and a last element that starts
    // at the last point are dropped.
    bs_long kept = 0;
    for (bs_long i = 0; i < ne; ++i) {
        const Elem &e = chain[(size_t)i];
        if (e.start >= end_of(i) && (e.kind == 0 || i + 1 == ne)) continue;
        ++kept;
    }
    if (!res.alloc(kept)) return bs::trace(rc, "BSftptlnarc");
    for (bs_long i = 0; i < ne; ++i) {
        const Elem &e = chain[(size_t)i];
        const bs_long s = e.start, f = end_of(i);
        if (s >= f && (e.kind == 0 || i + 1 == ne)) continue;
        bspline_curve **out = res.c + res.m;
        res.s[res.m] = s;
        res.k[res.m] = e.kind;
        ++res.m;
        const bool ok = e.kind == 1 ? circular_curve(w, s, f, f == n - 1, out, rc)
                                    : straight_curve(w, s, f, out, rc);
        if (!ok) return bs::trace(rc, "BSftptlnarc");
    }
    // A single closed circle is written as the circle through point 0 about
    // its centre, turning the way the points run.
    if (res.m == 1 && res.k[0] == 1 && res.c[0]->phy_closed) {
        double centre[3], radius = 0.0, an[3], nrm[3];
        bs_long kind = 0;
        if (!BSconicprp(rc, res.c[0], centre, &radius, &kind, an))
            return bs::trace(rc, "BSftptlnarc");
        const double *rn = w.normals;
        const double sg = rn[0] * an[0] + rn[1] * an[1] + rn[2] * an[2] < 0.0 ? -1.0 : 1.0;
        for (int k = 0; k < 3; ++k) nrm[k] = sg * rn[k];
        double aux[3];
        bs_long spans = 0;
        if (!BSprepcircp(rc, centre, w.pts, nrm, res.c[0], aux, &spans))
            return bs::trace(rc, "BSftptlnarc");
    }
    publish();
    bs::trace(rc, "BSftptlnarc");
}
