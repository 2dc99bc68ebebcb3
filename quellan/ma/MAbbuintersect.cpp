// Crossing of one polygon edge with an iso-line u = c or v = c: the edge's
// linear parameter s at the line, exact at the vertices.
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_boundary.h"

using namespace bs;

bs_short MAbbuintersect(bs_long *rc, const double *p, const double *q, const bs_short *direction,
                        const double *c, bs_short *kind, double *hit, bs_short *at_vertex) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!p || !q || !direction || (*direction != 0 && *direction != 1) || !c || !kind || !hit ||
        !at_vertex) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, "MAbbuintersect", FALSE);
    }
    const int x = *direction, y = 1 - *direction; // cross and along coordinates
    *kind = 0;
    *at_vertex = 0;
    if (q[x] - p[x] == 0.0) {
        if (p[x] == *c) {
            *kind = 2;
            *at_vertex = 1;
            hit[x] = *c;
            hit[y] = p[y];
        }
    } else {
        const double s = (*c - p[x]) / (q[x] - p[x]);
        if (s >= 0.0 && s <= 1.0) {
            *kind = 1;
            hit[x] = *c;
            hit[y] = p[y] + s * (q[y] - p[y]);
            if (s == 0.0 || s == 1.0) *at_vertex = 1;
        }
    }
    return TRUE;
}
