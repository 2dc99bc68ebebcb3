// Helpers shared by the routines of this directory (internal, never exported).
#ifndef QUELLAN_MA_INTERNAL_HPP
#define QUELLAN_MA_INTERNAL_HPP

#include <cmath>

#include "common/bs_math.hpp"
#include "common/bs_types.h"
#include "outside/varsell/vs_core.h"
#include "quellan/ma/ma_types.h"

namespace bs {

// ---- MA status word and trace ----------------------------------------------

inline bool ma_ok(bs_long status) { return (status & 1) != 0; }

// The last act of a tracing MA routine: a failure-class status is traced once
// under the routine's trace string; the result is passed through.
inline bs_short ma_exit(const bs_long *rc, const char *name, bs_short result) {
    if (!ma_ok(*rc)) BSdbgrc(*rc, name);
    return result;
}

inline bool ma_finite(double x) { return std::isfinite(x); }
inline bool ma_finite3(const double *p) { return bs::finite3(p); }

// A line record with both point pointers set.
inline bool ma_line_valid(const ma_line *line) {
    return line && line->p0 && line->p1 && ma_finite3(line->p0) && ma_finite3(line->p1);
}

// ---- ellipses, arcs and cones ------------------------------------------------

// Finite fields, semi-axes or radii not negative.
inline bool ma_frame_finite(const double *frame) {
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(frame[i])) return false;
    return true;
}
inline bool ma_ellipse_valid(const ma_ellipse *e) {
    return e && e->a >= 0.0 && e->b >= 0.0 && std::isfinite(e->a) && std::isfinite(e->b) &&
           ma_finite3(e->origin) && ma_frame_finite(e->frame);
}
inline bool ma_arc_valid(const ma_arc *a) {
    return a && a->a >= 0.0 && a->b >= 0.0 && std::isfinite(a->a) && std::isfinite(a->b) &&
           ma_finite3(a->origin) && ma_frame_finite(a->frame) && std::isfinite(a->start) &&
           std::isfinite(a->sweep);
}
inline bool ma_cone_valid(const ma_cone *c) {
    return c && c->r0 >= 0.0 && c->r1 >= 0.0 && std::isfinite(c->r0) && std::isfinite(c->r1) &&
           ma_finite3(c->centre0) && ma_finite3(c->centre1) && ma_frame_finite(c->frame);
}

// Local coordinates transpose(frame) (x - origin) of a record's frame.
inline void ma_to_local(const double *frame, const double *origin, const double *x, double *local) {
    const double w[3] = {x[0] - origin[0], x[1] - origin[1], x[2] - origin[2]};
    for (int j = 0; j < 3; ++j)
        local[j] = frame[j] * w[0] + frame[4 + j] * w[1] + frame[8 + j] * w[2];
}
// World point origin + frame local.
inline void ma_to_world(const double *frame, const double *origin, const double *local, double *x) {
    double p[3];
    for (int k = 0; k < 3; ++k)
        p[k] = origin[k] + frame[4 * k] * local[0] + frame[4 * k + 1] * local[1] +
               frame[4 * k + 2] * local[2];
    x[0] = p[0];
    x[1] = p[1];
    x[2] = p[2];
}

// The circle of radius r about centre in a record's frame (a = b = r).
inline ma_ellipse ma_circle(double r, const double *centre, const double *frame) {
    ma_ellipse c;
    c.a = c.b = r;
    for (int k = 0; k < 3; ++k) c.origin[k] = centre[k];
    for (int i = 0; i < 16; ++i) c.frame[i] = frame[i];
    return c;
}

// ---- cubic-spline point lists ---------------------------------------------------

// hulvane's window state of one span (hv_cubic.h).
struct MaSplineWindow {
    double state0[5];
    double state1[9];
    double state2[18];
};

// Sets up the window of span k (1 .. N - 5) of the point list and writes its
// coefficients; *chord = the span's parameter length.  False for a span
// outside the list or a non-finite point.
bool ma_span_coefficients(const ma_polyline *spline, bs_long span, MaSplineWindow *window,
                          ma_cubic_segment *segment, double *chord);

} // namespace bs

#endif
