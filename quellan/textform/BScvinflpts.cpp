// Characteristic parameters of a planar curve: the inflections inside each
// span (BSitspnx), the knots at which the turning side flips (sign of the
// turning-side vector from the curvature), and both ends of straight spans.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_curveprops.h"
#include "outside/varsell/vs_knots.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_spans.h"
#include "quellan/textform/basis_spans.h"

namespace {

constexpr bs_long kMaxOrder = 16;

// The record's pointers refer to the arrays inside the same object, so a copied Span would still
// point into the one it was copied from.
struct Span {
    double poles[3 * kMaxOrder], knots[2 * kMaxOrder], weights[kMaxOrder];
    bspline_curve cv{};
    Span() {
        cv.poles = poles;
        cv.knots = knots;
        cv.weights = weights;
    }
};

// Turning-side vector at t (second point of the pair to the first); false
// when the curve is straight there.
bool turning_side(const bspline_curve *cv, double t, double *v, bs_long *rc) {
    // False covers both a straight spot (radius -1.0) and a failed evaluation, so callers must
    // look at *rc to tell them apart.
    double value = 0, radius = 0, pair[6];
    BScvarrevc(cv, 1, &t, 1.0, &value, &radius, pair, rc);
    if (*rc != RC_OK || radius == -1.0) return false;
    BSmkvec(rc, v, pair + 3, pair);
    return true;
}

} // namespace

extern "C" {

// No capacity is passed in, so the caller must provide arrays large enough for the parameters and
// their points.
void BScvinflpts(const bspline_curve *curve, bs_long *count_out, double *points_out,
                 double *params_out, bs_long *rc) {
    *rc = RC_OK;
    if (!curve || !count_out || !points_out || !params_out || !curve->poles || !curve->knots ||
        curve->order < 2 || curve->num_poles < curve->order ||
        (curve->rational && !curve->weights)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScvinflpts");
    }
    *count_out = 0;
    if (curve->order > kMaxOrder) {
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BScvinflpts");
    }
    const bs_long k = curve->order, n = curve->num_poles;
    const double *t = curve->knots;
    const double *w = curve->rational ? curve->weights : nullptr;
    double tol = 0.0;
    BScvkttol2(curve->order, t, n, curve->poles, w, &tol, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScvinflpts");
    bs_long code = 0;
    double normal[3];
    BSptlnplan(n, curve->rational, curve->poles, w, &code, normal, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScvinflpts");
    // A curve that is wholly straight or a single point succeeds with a count of zero.
    if (code == PTS_COINCIDENT || code == PTS_COLLINEAR) return;
    if (code == PTS_NONPLANAR) {
        *rc = RC_NO_PLANE;
        return bs::trace(rc, "BScvinflpts");
    }
    bs_long count = 0;
    bool have_last = false; // a parameter has been listed
    double last = 0.0;
    auto list = [&](double v) {
        params_out[count++] = v;
        last = v;
        have_last = true;
    };
    // Compares with the last listed value only, relying on the spans being visited in rising
    // parameter order.
    auto differs = [&](double v) { return !have_last || std::fabs(v - last) > tol; };
    double prev[3] = {0.0, 0.0, 0.0}, v[3];
    Span piece;
    const bs_short zero = 0;
    auto list_roots = [&](bs_long span) -> bool {
        bs_short nr = 0;
        double *roots = nullptr;
        const bs_long local_span = k - 1;
        // The span record holds the one span at index order - 1.
        if (!BSitspnx(rc, &piece.cv, &local_span, &nr, &roots)) return false;
        // Roots of the first span are listed without the duplicate test; later ones must differ
        // from the last listed value.
        for (bs_short j = 0; j < nr; ++j)
            if (span == k - 1 ? true : differs(roots[j])) list(roots[j]);
        BSdbgfree(roots);
        return true;
    };
    for (bs_long i = k - 1; i < n; ++i) {
        // Spans no longer than tol are skipped and prev carries over them; the first span only
        // needs a positive length.
        if (i > k - 1 && !(std::fabs(t[i + 1] - t[i]) > tol)) continue;
        if (i == k - 1 && !(t[i + 1] > t[i])) continue;
        if (!BSextrcvspn(rc, &i, curve, &piece.cv, &zero, &zero)) break;
        bs_long sc = 0;
        double sn[3];
        BSptlnplan(k, piece.cv.rational, piece.cv.poles,
                   piece.cv.rational ? piece.cv.weights : nullptr, &sc, sn, rc);
        if (*rc != RC_OK) break;
        // A straight span over [1, 2] lists 1 and 2. The next span starts at 2, which differs()
        // rejects, so the shared knot is listed once.
        if (sc == PTS_COLLINEAR) {
            if (differs(t[i])) list(t[i]);
            // On a closed curve both ends are the same point: if the start parameter already heads
            // the list, a straight last span does not list the end as well.
            const bool closing_end = i == n - 1 && curve->phy_closed && count > 0 &&
                                     std::fabs(params_out[0] - t[k - 1]) <= tol;
            if (!closing_end && differs(t[i + 1])) list(t[i + 1]);
        } else if (sc == PTS_PLANAR) {
            // Compares the side at the start of this span with the side saved from an earlier one;
            // a negative dot product means a flip. Until a side is saved, prev is zero and the
            // product cannot be negative.
            if (i > k - 1 && differs(t[i])) {
                if (turning_side(&piece.cv, t[i], v, rc)) {
                    if (BSdotp(rc, v, prev) < 0.0) list(t[i]);
                    for (int c = 0; c < 3; ++c) prev[c] = v[c];
                }
                if (*rc != RC_OK) break;
            }
            // Roots come after the start knot and before the next span's knot, which keeps the
            // list in span order.
            if (!list_roots(i)) break;
            // Saves the side at the span's end for the next knot's test; if the curve is straight
            // there, the older side stays.
            if (turning_side(&piece.cv, t[i + 1], v, rc))
                for (int c = 0; c < 3; ++c) prev[c] = v[c];
            if (*rc != RC_OK) break;
        }
    }
    *count_out = count;
    if (*rc != RC_OK) return bs::trace(rc, "BScvinflpts");
    // Points are evaluated together on the whole curve, not on the span copies, so they match
    // params_out index by index.
    if (count > 0) BScvarreval(rc, curve, params_out, count, 0, points_out);
    bs::trace(rc, "BScvinflpts");
}

} // extern "C"
