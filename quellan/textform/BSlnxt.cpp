// Extension or trimming of a line segment to the foot F of a point on its
// line: the end kept is the one that leaves F outside (extension) or, when
// trimming, the one farther from F; the result runs from that end to F.
#include <cmath>

#include "common/bs_records.hpp"
#include "outside/varsell/vs_guard.hpp"
#include "quellan/textform/vec3.hpp"
#include "quellan/textform/lines_frames.h"

extern "C" bs_short BSlnxt(bs_long *rc, const bspline_curve *in, const double *point,
                           bspline_curve *out, const bs_short *trim) {
    *rc = RC_OK;
    if (!in || !point || !out || !trim || in == out || !in->poles || in->num_poles < 2 ||
        !out->poles || !out->knots || !bs::finite3(point)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSlnxt"), FALSE;
    }
    auto pole = [in](bs_long i) {
        bs::Vec3 p = bs::vec3(in->poles + 3 * i);
        if (in->rational && in->weights) p = (1.0 / in->weights[i]) * p;
        return p;
    };
    const bs::Vec3 A = pole(0), B = pole(1), E = pole(in->num_poles - 1), P = bs::vec3(point);
    bs::Vec3 d = A - B;
    const double ld = bs::norm(d);
    if (!(ld > BSparameters[BSTOLPAR_zero_tol])) {
        *rc = RC_ZERO_LENGTH;
        return bs::trace(rc, "BSlnxt"), FALSE;
    }
    d = (1.0 / ld) * d;
    const bs::Vec3 F = A + bs::dot(P - A, d) * d;
    bs::store(F, out->poles + 3);
    const double L = bs::norm(A - E), dA = bs::norm(A - F), dE = bs::norm(F - E);
    bs::Vec3 kept;
    if (dA > L || dE > L) {
        kept = dE < dA ? A : E;
    } else {
        if (*trim == 0) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSlnxt"), FALSE;
        }
        kept = dA < dE ? E : A;
    }
    bs::store(kept, out->poles);
    out->order = 2;
    out->num_poles = 2;
    out->num_knots = 4;
    out->knots[0] = out->knots[1] = 0.0;
    out->knots[2] = out->knots[3] = 1.0;
    out->rational = 0;
    out->weights = nullptr;
    bs::set_curve_flags(out, 0, 0, 0);
    out->boundaries = nullptr;
    return TRUE;
}
