// Feet of normals on ellipses and arcs, line-ellipse distance extrema and
// line-arc closest points: the stationary points of a squared distance along
// the ellipse are the zeros of a trigonometric polynomial of degree 2, found
// as the roots of a quartic in tan(w / 2) and polished by Newton's iteration.
#include "outside/hulvane/hv_feet.h"

#include <algorithm>
#include <cmath>

#include "outside/hulvane/hv_ellipses.h"
#include "outside/hulvane/hv_internal.hpp"
#include "outside/hulvane/hv_lines.h"
#include "outside/hulvane/hv_roots.h"

using namespace hv;

namespace {

constexpr double kZeroRel = 1e-14;   // g vanishes identically below this
constexpr double kPiRel = 1e-12;     // the quartic's lead vanishes: w = pi is a zero
constexpr double kSameAngle = 1e-10; // two zeros closer than this are one
// The quartic gives at most four roots and w = pi may be added, so five entries can be in use.
constexpr int kMaxZeros = 6;

// g(w) = p1 cos w + q1 sin w + p2 cos 2w + q2 sin 2w.
struct Trig2 {
    double p1, q1, p2, q2;
    double value(double w) const {
        return p1 * std::cos(w) + q1 * std::sin(w) + p2 * std::cos(2 * w) + q2 * std::sin(2 * w);
    }
    double slope(double w) const {
        return -p1 * std::sin(w) + q1 * std::cos(w) - 2 * p2 * std::sin(2 * w) +
               2 * q2 * std::cos(2 * w);
    }
};

// Stable insertion sort of a few elements (the arrays here hold at most
// eight).
template <class T, class Less>
void small_sort(T *a, int n, Less less) {
    for (int i = 1; i < n; ++i) {
        const T x = a[i];
        int j = i;
        while (j > 0 && less(x, a[j - 1])) {
            a[j] = a[j - 1];
            --j;
        }
        a[j] = x;
    }
}

// Reduces an angle to [0, 2 pi); the last test catches a tiny negative value whose sum with 2 pi
// rounds up to 2 pi.
double wrap(double w) {
    w = std::fmod(w, MA_TWO_PI);
    if (w < 0.0) w += MA_TWO_PI;
    if (w >= MA_TWO_PI) w = 0.0;
    return w;
}

// Zeros of g in [0, 2 pi), ascending; -1 when g vanishes identically
// (relative to scale).
int trig2_zeros(const Trig2 &g, double scale, double *out) {
    // With x = tan(w / 2), cos w = (1 - x^2) / (1 + x^2) and sin w = 2x / (1 + x^2). Multiplying g
    // by (1 + x^2)^2 leaves this quartic, highest power first: p1 gives 1 - x^4, q1 gives 2x +
    // 2x^3, p2 gives 1 - 6x^2 + x^4 and q2 gives 4x - 4x^3.
    const double c[5] = {-g.p1 + g.p2, 2 * g.q1 - 4 * g.q2, -6 * g.p2, 2 * g.q1 + 4 * g.q2,
                         g.p1 + g.p2};
    double big = 0.0;
    for (double v : c) big = std::fmax(big, std::fabs(v));
    // A scale of 0 also ends here, because 0 > 0 fails. Callers must tell -1 (every angle is a
    // zero) from 0 (none was found).
    if (!(big > kZeroRel * scale)) return -1;
    double cand[kMaxZeros];
    int nc = 0;
    bs_long local = MA_SUCCESS;
    const bs_short degree = 4;
    bs_short nr = 0;
    double roots[4];
    if (MArpoly(&local, &degree, c, &nr, roots))
        for (int i = 0; i < nr; ++i) cand[nc++] = 2.0 * std::atan(roots[i]);
    // tan(w / 2) has no finite value at w = pi, so the quartic cannot deliver that zero. Its lead
    // c[0] equals g(pi), which is why a vanishing lead announces it.
    if (std::fabs(c[0]) <= kPiRel * big) cand[nc++] = MA_PI;
    int n = 0;
    for (int i = 0; i < nc; ++i) {
        double w = cand[i], gw = g.value(w);
        // A Newton step is kept only if it makes |g| smaller, so polishing cannot worsen a root. A
        // zero slope, as at a double zero, ends it before the division.
        for (int it = 0; it < 4 && gw != 0.0; ++it) {
            const double s = g.slope(w);
            if (s == 0.0) break;
            const double w2 = w - gw / s, g2 = g.value(w2);
            if (!(std::fabs(g2) < std::fabs(gw))) break;
            w = w2;
            gw = g2;
        }
        out[n++] = wrap(w);
    }
    small_sort(out, n, [](double x, double y) { return x < y; });
    int m = 0;
    // Each angle is compared with the last one kept, which finds all close neighbours only because
    // the list is sorted.
    for (int i = 0; i < n; ++i)
        if (m == 0 || out[i] - out[m - 1] > kSameAngle) out[m++] = out[i];
    // The first and last zeros can be the same one seen from both sides of the seam: 1e-11 and 2
    // pi - 1e-11 are 2e-11 apart, so the last is dropped.
    if (m > 1 && out[0] + MA_TWO_PI - out[m - 1] <= kSameAngle) --m;
    return m;
}

// Local coordinates transpose(frame) (X - origin).
void to_local(const double *frame, const double *origin, const double *x, double *loc) {
    double w[3];
    sub(x, origin, w);
    for (int j = 0; j < 3; ++j)
        loc[j] = frame[j] * w[0] + frame[4 + j] * w[1] + frame[8 + j] * w[2];
}

void ellipse_point(const ma_ellipse &e, double w, double *p) {
    const double x = e.a * std::cos(w), y = e.b * std::sin(w);
    for (int k = 0; k < 3; ++k) p[k] = e.origin[k] + e.frame[4 * k] * x + e.frame[4 * k + 1] * y;
}

ma_ellipse ellipse_of(const ma_arc *arc) {
    ma_ellipse e;
    e.a = arc->a;
    e.b = arc->b;
    copy3(arc->origin, e.origin);
    for (int i = 0; i < 16; ++i) e.frame[i] = arc->frame[i];
    return e;
}

// Semi-axes of 0 pass, so callers must handle flat and point ellipses themselves before dividing
// the work by case. Of the frame only finiteness is tested.
bool fields_valid(const ma_ellipse &e) {
    if (!std::isfinite(e.a) || !std::isfinite(e.b) || !(e.a >= 0.0) || !(e.b >= 0.0) ||
        !finite3(e.origin))
        return false;
    for (double f : e.frame)
        if (!std::isfinite(f)) return false;
    return true;
}

bool full_sweep(const ma_arc *arc) { return std::fabs(arc->sweep) >= MA_TWO_PI; }

// MAangonar works modulo 2 pi with a small margin, so a zero from [0, 2 pi) can be tested against
// an arc with any finite start, negative ones included.
bool in_sweep(const ma_arc *arc, double w) {
    bs_long local = MA_SUCCESS;
    return MAangonar(&local, &w, &arc->start, &arc->sweep) != 0;
}

// Position of an angle along the arc's sweep, 0 at its start.
double along(const ma_arc *arc, double w) {
    double d = arc->sweep >= 0.0 ? w - arc->start : arc->start - w;
    d = std::fmod(d, MA_TWO_PI);
    if (d < 0.0) d += MA_TWO_PI;
    // an angle just before the start (inside the margin) belongs to it
    if (d > std::fabs(arc->sweep) && d >= MA_TWO_PI - 1e-9) d = 0.0;
    return d;
}

// Stationary-point condition of |E(w) - P|^2 for the local point P.
Trig2 foot_condition(const ma_ellipse &e, const double *loc) {
    // Half the derivative of (a cos w - x)^2 + (b sin w - y)^2 is a x sin w - b y cos w + (b^2 -
    // a^2) sin w cos w, and the last product is half of sin 2w. The local z adds a constant to the
    // distance and drops out. For a circle with P on its axis all terms vanish.
    return {-e.b * loc[1], e.a * loc[0], 0.0, 0.5 * (e.b * e.b - e.a * e.a)};
}

double foot_scale(const ma_ellipse &e, const double *loc) {
    // A squared length of the same order as the coefficients of foot_condition, so the test for a
    // vanishing g does not depend on the size of the model.
    const double r = std::fmax(e.a, e.b);
    return r * (r + std::fabs(loc[0]) + std::fabs(loc[1]));
}

struct Foot {
    double d2;
    double p[3];
};

// Writes up to four feet of the given angles, nearest first.
bs_short write_feet(const ma_ellipse &e, const double *point, const double *ws, int nw, bs_short *n,
                    double *feet) {
    // nw must not exceed kMaxZeros, and feet needs room for up to 12 doubles. With no angles *n
    // becomes 0 and the result is still TRUE.
    Foot f[kMaxZeros];
    for (int i = 0; i < nw; ++i) {
        ellipse_point(e, ws[i], f[i].p);
        f[i].d2 = dist2(point, f[i].p);
    }
    small_sort(f, nw, [](const Foot &x, const Foot &y) { return x.d2 < y.d2; });
    const int m = std::min(nw, 4);
    for (int i = 0; i < m; ++i) copy3(f[i].p, feet + 3 * i);
    *n = static_cast<bs_short>(m);
    return TRUE;
}

// Nearest point of the flat or point ellipse (full extent) to point.
void degenerate_foot(const ma_ellipse &e, const double *point, double *foot) {
    double loc[3];
    to_local(e.frame, e.origin, point, loc);
    // Clamping each coordinate is exact here because at least one semi-axis is 0. With a = 3, b =
    // 0 the local point (5, 2) goes to (3, 0), the end of the segment.
    const double x = std::fmax(-e.a, std::fmin(e.a, loc[0]));
    const double y = std::fmax(-e.b, std::fmin(e.b, loc[1]));
    for (int k = 0; k < 3; ++k) foot[k] = e.origin[k] + e.frame[4 * k] * x + e.frame[4 * k + 1] * y;
}

// Squared distance of the ellipse point at w from the line (p0, unit u).
struct LineDistance {
    double c[3], al[3], be[3]; // projected centre and semi-diameters
    double value(double w) const {
        const double cw = std::cos(w), sw = std::sin(w);
        double v[3];
        for (int k = 0; k < 3; ++k) v[k] = c[k] + al[k] * cw + be[k] * sw;
        return bs::dot3(v, v);
    }
};

void project_off(const double *v, const double *u, double *out) {
    // u must have unit length, otherwise the component along it is not fully removed.
    const double s = bs::dot3(v, u);
    for (int k = 0; k < 3; ++k) out[k] = v[k] - s * u[k];
}

// Sets up D(w) = |M (E(w) - p0)|^2 with M the projector off the line's
// direction and returns its stationary condition D'/2.
Trig2 line_condition(const ma_ellipse &e, const double *p0, const double *u, LineDistance *D,
                     double *scale) {
    // Taking away the part along the line turns the distance to the line into the length of c + al
    // cos w + be sin w. Half the derivative of its square is the returned polynomial, with the
    // mixed product al . be giving the cos 2w term.
    double w[3], A[3], B[3];
    sub(e.origin, p0, w);
    for (int k = 0; k < 3; ++k) {
        A[k] = e.a * e.frame[4 * k];
        B[k] = e.b * e.frame[4 * k + 1];
    }
    project_off(w, u, D->c);
    project_off(A, u, D->al);
    project_off(B, u, D->be);
    *scale = (bs::norm3(D->c) + bs::norm3(A) + bs::norm3(B)) * (bs::norm3(A) + bs::norm3(B));
    return {bs::dot3(D->c, D->be), -bs::dot3(D->c, D->al), bs::dot3(D->al, D->be),
            0.5 * (bs::dot3(D->be, D->be) - bs::dot3(D->al, D->al))};
}

// Indexes of the local minima of vals[0..n-1] (in angular order), cyclic or
// not, the smallest value first; at most two.
int pick_minima(const double *vals, int n, bool cyclic, int *best) {
    // Only a strictly smaller neighbour rules an entry out, so equal neighbours both count as
    // minima and a single entry always does. Cyclic values 4, 1, 3, 2 have minima at indexes 1 and
    // 3, returned in that order; not cyclic, an end entry is compared with its one neighbour.
    int idx[kMaxZeros + 2];
    int m = 0;
    for (int i = 0; i < n; ++i) {
        bool is_min = true;
        if (n > 1) {
            const int prev = i > 0 ? i - 1 : (cyclic ? n - 1 : -1);
            const int next = i + 1 < n ? i + 1 : (cyclic ? 0 : -1);
            if (prev >= 0 && prev != i && vals[prev] < vals[i]) is_min = false;
            if (next >= 0 && next != i && vals[next] < vals[i]) is_min = false;
        }
        if (is_min) idx[m++] = i;
    }
    small_sort(idx, m, [&](int x, int y) { return vals[x] < vals[y]; });
    const int k = std::min(m, 2);
    for (int i = 0; i < k; ++i) best[i] = idx[i];
    return k;
}

// The line point nearest to x and its parameter.
void line_foot(const double *p0, const double *d, const double *x, double *foot, double *t) {
    double w[3];
    // d need not be a unit vector but must not be zero. The parameter counts in lengths of d, 0 at
    // p0 and 1 at p0 + d, and is not limited to that range.
    sub(x, p0, w);
    *t = bs::dot3(w, d) / bs::dot3(d, d);
    axpy(p0, *t, d, foot);
}

} // namespace

// Finds the feet of the normals that lie on the arc, nearest first. The arc's ends are not added,
// so *n = 0 with TRUE means that no normal meets the arc. *n = -1 reports a distance that is the
// same everywhere, with the arc's start point as the one foot written.
bs_short MAptarproj(bs_long *rc, const double *point, const ma_arc *arc, bs_short *n,
                    double *feet) {
    *rc = MA_SUCCESS;
    *n = 0;
    const ma_ellipse e = ellipse_of(arc);
    if (!fields_valid(e) || !finite3(point) || !std::isfinite(arc->start) ||
        !std::isfinite(arc->sweep)) {
        *rc = MA_OUT_OF_RANGE;
        return FALSE;
    }
    if (e.a == 0.0 && e.b == 0.0) {
        copy3(e.origin, feet);
        *n = 1;
        return TRUE;
    }
    if (e.a == 0.0 || e.b == 0.0) {
        // A line record holds pointers, so it needs storage of its own here. Exactly one semi-axis
        // is 0 at this point, which is what MAdegenar demands, and its segment already respects
        // the sweep.
        double p0[3], p1[3];
        ma_line seg = {p0, p1};
        bs_long local = MA_SUCCESS;
        MAdegenar(&local, arc, &seg);
        double t = 0.0;
        MAptlsproj(&local, point, &seg, feet, &t);
        *n = 1;
        return TRUE;
    }
    double loc[3];
    to_local(e.frame, e.origin, point, loc);
    double ws[kMaxZeros];
    const int nz = trig2_zeros(foot_condition(e, loc), foot_scale(e, loc), ws);
    if (nz < 0) {
        ellipse_point(e, arc->start, feet);
        *n = -1;
        return TRUE;
    }
    double kept[kMaxZeros];
    int nk = 0;
    // Filtering comes before write_feet, so its limit of four applies to feet on the arc and a
    // nearer foot outside the sweep cannot displace one.
    for (int i = 0; i < nz; ++i)
        if (in_sweep(arc, ws[i])) kept[nk++] = ws[i];
    return write_feet(e, point, kept, nk, n, feet);
}

// Works on the whole ellipse and reports special cases differently from MAptarproj: a flat or
// point ellipse still gets its nearest point and *n = 1, but with FALSE and MA_DEGENERATE. A
// constant distance gives the point at angle 0 with *n = 1 and TRUE.
bs_short MAptelproj(bs_long *rc, const double *point, const ma_ellipse *ellipse, bs_short *n,
                    double *feet) {
    *rc = MA_SUCCESS;
    *n = 0;
    const ma_ellipse &e = *ellipse;
    if (!fields_valid(e) || !finite3(point)) {
        *rc = MA_OUT_OF_RANGE;
        return FALSE;
    }
    if (e.a == 0.0 || e.b == 0.0) {
        degenerate_foot(e, point, feet);
        *n = 1;
        *rc = MA_DEGENERATE;
        return FALSE;
    }
    double loc[3];
    to_local(e.frame, e.origin, point, loc);
    double ws[kMaxZeros];
    const int nz = trig2_zeros(foot_condition(e, loc), foot_scale(e, loc), ws);
    if (nz < 0) {
        ellipse_point(e, 0.0, feet);
        *n = 1;
        return TRUE;
    }
    return write_feet(e, point, ws, nz, n, feet);
}

bs_short MAdegenar(bs_long *rc, const ma_arc *arc, ma_line *segment) {
    *rc = MA_SUCCESS;
    // The comparison is true when both semi-axes are 0 or neither is; only an arc with exactly one
    // zero semi-axis collapses to a segment.
    if ((arc->a == 0.0) == (arc->b == 0.0)) {
        *rc = MA_DEGENERATE;
        return FALSE;
    }
    // The arc runs along one axis: s(w) = a cos w (b = 0) or b sin w (a = 0).
    const bool on_x = arc->b == 0.0;
    const double r = on_x ? arc->a : arc->b;
    auto s = [&](double w) { return on_x ? r * std::cos(w) : r * std::sin(w); };
    double lo, hi;
    if (full_sweep(arc)) {
        lo = -r;
        hi = r;
    } else {
        // The ends alone do not bound a flat arc that turns back inside its sweep. For a = 2, b =
        // 0, start pi / 4 and sweep pi they give 1.414 and -1.414, but w = pi lies inside and
        // moves lo to -2.
        lo = std::fmin(s(arc->start), s(arc->start + arc->sweep));
        hi = std::fmax(s(arc->start), s(arc->start + arc->sweep));
        // The cosine turns at 0 and pi, the sine at pi / 2 and 3 pi / 2.
        const double extremes[2] = {on_x ? 0.0 : 0.5 * MA_PI, on_x ? MA_PI : 1.5 * MA_PI};
        for (double w : extremes)
            if (in_sweep(arc, w)) {
                lo = std::fmin(lo, s(w));
                hi = std::fmax(hi, s(w));
            }
    }
    const int col = on_x ? 0 : 1;
    double p0[3], p1[3];
    // p0 takes the low end and p1 the high end along the axis, so the segment's direction does not
    // follow the sign of the sweep.
    for (int k = 0; k < 3; ++k) {
        p0[k] = arc->origin[k] + arc->frame[4 * k + col] * lo;
        p1[k] = arc->origin[k] + arc->frame[4 * k + col] * hi;
    }
    copy3(p0, segment->p0);
    copy3(p1, segment->p1);
    return TRUE;
}

// Finds up to two local minima of the distance between the infinite line and the whole ellipse;
// the arc's start and sweep are not used. Each output array needs room for two entries, and *work
// receives the number of stationary angles when there are some.
bs_short MAlnelextrema(bs_long *rc, const ma_line *line, const ma_arc *arc, double *line_points,
                       double *work_line, double *line_params, double *ellipse_points,
                       double *work_ellipse, bs_short *n, bs_long *work) {
    *rc = MA_SUCCESS;
    *n = 0;
    *work = 0;
    const ma_ellipse e = ellipse_of(arc);
    double d[3];
    sub(line->p1, line->p0, d);
    const double len = bs::norm3(d);
    if (!fields_valid(e) || !finite3(line->p0) || !finite3(line->p1)) {
        *rc = MA_OUT_OF_RANGE;
        return FALSE;
    }
    double ws[kMaxZeros];
    int nz = 0;
    LineDistance D{};
    // A line of zero length has no direction to project off, so nz stays 0 and the fallback below
    // takes over.
    if (len > 0.0) {
        const double u[3] = {d[0] / len, d[1] / len, d[2] / len};
        double scale = 0.0;
        const Trig2 g = line_condition(e, line->p0, u, &D, &scale);
        nz = trig2_zeros(g, scale, ws);
    }
    int chosen[2];
    int nc = 0;
    double vals[kMaxZeros];
    if (len > 0.0 && nz > 0) {
        for (int i = 0; i < nz; ++i) vals[i] = D.value(ws[i]);
        nc = pick_minima(vals, nz, true, chosen);
        *work = nz;
    } else {
        // Without usable stationary angles the ellipse point at angle 0 is still written with its
        // partner on the line and *n = 1, though the call returns FALSE with MA_NOT_REACHED. This
        // covers a constant distance and a line of zero length.
        ws[0] = 0.0;
        chosen[0] = 0;
        nc = 1;
        *rc = MA_NOT_REACHED;
    }
    for (int i = 0; i < nc; ++i) {
        double E[3], F[3], t = 0.0;
        ellipse_point(e, ws[chosen[i]], E);
        if (len > 0.0)
            line_foot(line->p0, d, E, F, &t);
        else
            copy3(line->p0, F);
        copy3(F, line_points + 3 * i);
        copy3(E, ellipse_points + 3 * i);
        line_params[i] = t;
        // The work arrays hold the same two points in the ellipse's local coordinates.
        to_local(e.frame, e.origin, F, work_line + 3 * i);
        to_local(e.frame, e.origin, E, work_ellipse + 3 * i);
    }
    *n = static_cast<bs_short>(nc);
    return *rc == MA_SUCCESS ? TRUE : FALSE;
}

// Finds up to two local minima of the distance between the infinite line and the arc, the smaller
// first. Unlike MAlnelextrema it respects the sweep and refuses a line of zero length outright.
bs_short MAlnarproj(bs_long *rc, const ma_line *line, const ma_arc *arc, double *line_points,
                    double *arc_points, double *line_params, bs_short *n) {
    *rc = MA_SUCCESS;
    *n = 0;
    const ma_ellipse e = ellipse_of(arc);
    double d[3];
    sub(line->p1, line->p0, d);
    const double len = bs::norm3(d);
    if (!fields_valid(e) || !finite3(line->p0) || !finite3(line->p1) ||
        !std::isfinite(arc->start) || !std::isfinite(arc->sweep)) {
        *rc = MA_OUT_OF_RANGE;
        return FALSE;
    }
    if (!(len > 0.0)) {
        *rc = MA_DEGENERATE;
        return FALSE;
    }
    const double u[3] = {d[0] / len, d[1] / len, d[2] / len};
    LineDistance D{};
    double scale = 0.0;
    const Trig2 g = line_condition(e, line->p0, u, &D, &scale);
    double zs[kMaxZeros];
    const int nz = trig2_zeros(g, scale, zs);
    // Candidates in order along the sweep: its ends (a partial arc) and the
    // stationary points inside it.
    const bool full = full_sweep(arc);
    double ws[kMaxZeros + 2], pos[kMaxZeros + 2];
    int nw = 0;
    // The distance is the same all along the arc, so its start represents it.
    if (nz < 0) {
        ws[nw] = arc->start;
        pos[nw++] = 0.0;
    } else {
        // On a partial arc the distance can be least at an end where its derivative is not zero,
        // so both ends compete with the stationary points.
        if (!full) {
            ws[nw] = arc->start;
            pos[nw++] = 0.0;
            ws[nw] = arc->start + arc->sweep;
            pos[nw++] = std::fabs(arc->sweep);
        }
        for (int i = 0; i < nz; ++i) {
            if (!in_sweep(arc, zs[i])) continue;
            // Positions must grow along the sweep, which raw angles do not when the arc crosses 2
            // pi. With start 6 and sweep 1 a zero at 0.2 has position 0.483, between the ends at 0
            // and 1.
            const double p = full ? zs[i] : along(arc, zs[i]);
            // A stationary point at an end is already a candidate. Entered twice, its equal values
            // would both pass as minima and the same point could be returned two times.
            if (!full && (p <= kSameAngle || p >= std::fabs(arc->sweep) - kSameAngle)) continue;
            ws[nw] = zs[i];
            pos[nw++] = p;
        }
    }
    int order[kMaxZeros + 2];
    for (int i = 0; i < nw; ++i) order[i] = i;
    // pick_minima compares neighbours in the array, so the candidates have to stand in their order
    // along the arc.
    small_sort(order, nw, [&](int x, int y) { return pos[x] < pos[y]; });
    double sw[kMaxZeros + 2], vals[kMaxZeros + 2];
    for (int i = 0; i < nw; ++i) {
        sw[i] = ws[order[i]];
        vals[i] = D.value(sw[i]);
    }
    int chosen[2];
    // Only a full turn joins the last candidate to the first; the ends of a partial arc have one
    // neighbour each.
    const int nc = pick_minima(vals, nw, full, chosen);
    for (int i = 0; i < nc; ++i) {
        double E[3], F[3], t = 0.0;
        ellipse_point(e, sw[chosen[i]], E);
        // The line parameter may lie outside 0 .. 1, since the line is not cut off at p0 and p1.
        line_foot(line->p0, d, E, F, &t);
        copy3(F, line_points + 3 * i);
        copy3(E, arc_points + 3 * i);
        line_params[i] = t;
    }
    *n = static_cast<bs_short>(nc);
    return TRUE;
}
