// Axis lines of a conic arc curve: the conic of its longest span (one
// rational quadratic arc) gives the kind and the vertices; an axis line is
// written where the arc holds its vertices.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_pieces.h"
#include "quellan/textform/conics.h"
#include "quellan/textform/vec3.hpp"

namespace {

// Scratch header with arrays for one span; released on every return.
class SpanRecord {
public:
    // Allocates the header first, then arrays for order poles and 2 * order knots, the size of a
    // single Bezier span. Failure shows only in *rc, so the caller tests it before using get().
    SpanRecord(const bspline_curve *cv, bs_long *rc) : rc_(rc) {
        hdr_ = static_cast<bspline_curve *>(BSdbgsalloc(sizeof(bspline_curve)));
        if (!hdr_) {
            *rc = RC_NO_SCRATCH;
            return;
        }
        *hdr_ = bspline_curve{};
        BSstallcvfl(cv->order, cv->rational, 2 * cv->order, hdr_, rc);
        arrays_ = *rc == RC_OK;
    }
    // The arrays go before the header that points to them. The release is given the caller's rc,
    // which BSaxes reads again once the record's scope has closed.
    ~SpanRecord() {
        if (!hdr_) return;
        if (arrays_) BSstfrecvfl(rc_, hdr_);
        BSdbgsfree(hdr_);
    }
    bspline_curve *get() const { return hdr_; }

private:
    bs_long *rc_;
    bspline_curve *hdr_ = nullptr;
    bool arrays_ = false;
};

// The return value tells whether the projection worked, *on whether the point lies on the curve;
// after a failure *on keeps its old value.
bool on_curve(bs_long *rc, const bspline_curve *cv, const double *p, bool *on) {
    double t = 0;
    bs_short flag = 0;
    if (!BSprptoncv(rc, cv, p, &t, &flag)) return false;
    *on = flag != 0;
    return true;
}

// Writes a line and counts it only when it was written.
void add_line(bs_long *rc, const double *a, const double *b, bspline_curve *line, bs_long *count) {
    bs_long kind = 0;
    if (BSlngen(rc, a, b, line, &kind)) ++*count;
}

} // namespace

extern "C" bs_short BSaxes(bs_long *rc, const bs_short *kind, const bspline_curve *conic,
                           bspline_curve *line1, bspline_curve *line2, bs_long *num_lines) {
    *rc = RC_OK;
    if (!kind || !num_lines) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSaxes"), FALSE;
    }
    const bs_short expected = *kind;
    // A stated circle is answered before the other arguments are checked, so conic and both line
    // records may be null here.
    if (expected == CONIC_CIRCLE) {
        *num_lines = 0;
        *rc = RC_INCOMPLETE;
        bs::trace(rc, "BSaxes");
        return TRUE;
    }
    if (!(expected == 0 || expected == CONIC_PARABOLA || expected == CONIC_HYPERBOLA ||
          expected == CONIC_ELLIPSE) ||
        !conic || !line1 || !line2 || !conic->knots || !conic->poles || conic->order < 3 ||
        conic->num_poles < conic->order || (conic->rational && !conic->weights)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSaxes"), FALSE;
    }
    // The longest span; the first of equal spans wins.
    bs_long span = conic->order - 1;
    // With order 3, five poles and knots 0 0 0 0.3 0.3 1 1 1, span starts at 2 (length 0.3), index
    // 3 has length 0, and index 4 wins with 0.7.
    for (bs_long s = conic->order; s <= conic->num_poles - 1; ++s)
        if (conic->knots[s + 1] - conic->knots[s] > conic->knots[span + 1] - conic->knots[span])
            span = s;
    bs_short result = FALSE;
    {
        SpanRecord rec(conic, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSaxes"), FALSE;
        bspline_curve *piece = rec.get();
        const bs_short option = 0;
        if (!BSactivsplt(rc, conic, &conic->knots[span], &conic->knots[span + 1], piece, &option))
            return bs::trace(rc, "BSaxes"), FALSE;
        double p[3][3], w[3];
        for (int j = 0; j < 3; ++j) {
            // Stored poles are multiplied by their weights; the division gives the real points,
            // and the weights go to BScncprop separately.
            w[j] = conic->rational ? piece->weights[j] : 1.0;
            for (int k = 0; k < 3; ++k) p[j][k] = piece->poles[3 * j + k] / w[j];
        }
        bs::Vec3 n = bs::cross(bs::vec3(p[1]) - bs::vec3(p[0]), bs::vec3(p[2]) - bs::vec3(p[0]));
        // Poles in one line span no plane. The normaliser's own code stays in local, and the
        // caller gets RC_NO_PLANE instead.
        bs_long local = RC_OK;
        if (!BSnorvec(&local, n.data())) {
            *rc = RC_NO_PLANE;
            return bs::trace(rc, "BSaxes"), FALSE;
        }
        bs_long found = 0;
        double centre[3], s1, s2, pts[18];
        if (!BScncprop(rc, n.data(), p[0], p[1], p[2], &w[0], &w[1], &w[2], &found, centre, &s1,
                       &s2, pts))
            return bs::trace(rc, "BSaxes"), FALSE;
        if (found < CONIC_PARABOLA || found > CONIC_CIRCLE) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSaxes"), FALSE;
        }
        // V1 and V2 are the ends of one axis, V3 and V4 of the other; the ellipse branch below
        // pairs them that way.
        const double *V1 = pts + 6, *V2 = pts + 9, *V3 = pts + 12, *V4 = pts + 15;
        bs_long count = 0;
        if (found == CONIC_CIRCLE) {
            *num_lines = 0;
            *rc = RC_INCOMPLETE;
            result = FALSE;
        } else if (found == CONIC_PARABOLA || found == CONIC_HYPERBOLA) {
            bool on = false;
            double e0[3], e1[3];
            const double t0 = conic->knots[conic->order - 1], t1 = conic->knots[conic->num_poles];
            // An arc without the vertex has no axis segment (count 0, FALSE);
            // a failing outside call keeps its code.
            if (!on_curve(rc, conic, V1, &on) || !on || !BScveval(conic, t0, 0, e0, rc) ||
                !BScveval(conic, t1, 0, e1, rc)) {
                *num_lines = 0;
                return bs::trace(rc, "BSaxes"), FALSE;
            }
            double axis[6], f0[3], f1[3];
            for (int k = 0; k < 3; ++k) axis[k] = V1[k], axis[3 + k] = pts[k];
            if (!BSproj0(rc, e0, axis, f0) || !BSproj0(rc, e1, axis, f1))
                return bs::trace(rc, "BSaxes"), FALSE;
            // The line runs from the vertex to the farther of the two projected end points: with
            // feet at distances 2 and 5 from V1 it ends at the second.
            const bool first =
                bs::norm(bs::vec3(f0) - bs::vec3(V1)) >= bs::norm(bs::vec3(f1) - bs::vec3(V1));
            add_line(rc, V1, first ? f0 : f1, line1, &count);
            *num_lines = count;
            result = *rc == RC_OK;
        } else {
            bool on[4] = {false, false, false, false}; // V1..V4
            const double *v[4] = {V1, V2, V3, V4};
            int holds = 0;
            // A failed projection ends the loop early; holds is then incomplete, and the *rc test
            // below returns before it is used.
            for (int i = 3; i >= 0; --i) {
                if (!on_curve(rc, conic, v[i], &on[i])) break;
                holds += on[i] ? 1 : 0;
            }
            if (*rc != RC_OK) return bs::trace(rc, "BSaxes"), FALSE;
            if (holds < 2) {
                *num_lines = 0;
            } else if (holds == 2) {
                // Two vertices serve only if they belong to different axes, as on a quarter
                // ellipse holding V1 and V3; each line is then a half axis from the centre. V1
                // with V2 alone gives RC_FAILED.
                if (!(on[0] || on[1]) || !(on[2] || on[3])) {
                    *rc = RC_FAILED;
                    return bs::trace(rc, "BSaxes"), FALSE;
                }
                add_line(rc, centre, on[0] ? V1 : V2, line1, &count);
                if (*rc == RC_OK) add_line(rc, centre, on[2] ? V3 : V4, line2, &count);
                *num_lines = count;
            } else {
                // Three held vertices are enough for both full axes, even when the fourth is off
                // the arc.
                add_line(rc, V2, V1, line1, &count);
                if (*rc == RC_OK) add_line(rc, V4, V3, line2, &count);
                *num_lines = count;
            }
            result = *rc == RC_OK;
        }
        // Kind 0 accepts any conic. On a mismatch the lines and their count stay written, but the
        // code set here turns the result to FALSE below.
        if (result && expected != 0 && found != expected) *rc = RC_TYPE_DIFFERS;
    } // the span record is released here
    if (*rc != RC_OK) result = FALSE;
    bs::trace(rc, "BSaxes");
    return result;
}
