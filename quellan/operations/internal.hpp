// Helpers shared by the routines of this directory (internal, never exported).
#ifndef QUELLAN_OPERATIONS_INTERNAL_HPP
#define QUELLAN_OPERATIONS_INTERNAL_HPP

#include <cmath>

#include "common/bs_partition.h"
#include "outside/varsell/vs_guard.hpp"
#include "common/bs_math.hpp"
#include "common/bs_types.h"
#include "common/bs_records.hpp"

namespace bs {

// ---- boundary arrays of surfaces ----------------------------------------
// A scratch array of count cleared entries preceded by a hidden entry that
// records the count; null when refused.
surface_boundary *boundary_array_alloc(bs_short count);
// Frees the buffers of every allocated entry and the array itself; false
// (nothing freed) when entries does not carry the mark of
// boundary_array_alloc.
bool boundary_array_free(surface_boundary *entries);

// ---- temporary curves ---------------------------------------------------

// A curve from BSalloccv that is freed on scope exit (bs::CurveOwner).  A
// failed release sets the status word only when it is still RC_OK (a first
// failure is kept).
class TempCurve : public CurveOwner {
public:
    TempCurve() = default;
    explicit TempCurve(bs_long *rc) : CurveOwner(nullptr, rc) {}
    // Allocates a curve with room for num_poles poles (and weights); on
    // failure sets *rc (RC_NO_MEMORY, or code when given) and returns false.
    bool alloc(bs_short order, bs_long num_poles, bs_short rational, bs_long *rc,
               bs_long code = RC_OK);
    // Allocates a curve with src's sizes and copies src into it.
    bool copy_of(const bspline_curve *src, bs_long *rc, bs_long code = RC_OK);
};

// Poles of curve `c` with z set to 0 (a flattened copy in the XY plane).
void flatten_z(bspline_curve *c);
// ---- 3-vectors of the plane, box and extension routines --------------------
struct P3 {
    double x[3];
    double &operator[](int i) { return x[i]; }
    double operator[](int i) const { return x[i]; }
    double *data() { return x; }
    const double *data() const { return x; }
};
inline P3 p3(const double *p) { return P3{{p[0], p[1], p[2]}}; }
inline P3 operator+(const P3 &a, const P3 &b) { return P3{{a[0] + b[0], a[1] + b[1], a[2] + b[2]}}; }
inline P3 operator-(const P3 &a, const P3 &b) { return P3{{a[0] - b[0], a[1] - b[1], a[2] - b[2]}}; }
inline P3 operator*(double s, const P3 &a) { return P3{{s * a[0], s * a[1], s * a[2]}}; }
inline double dot3(const P3 &a, const P3 &b) { return dot3(a.data(), b.data()); }
inline P3 cross3(const P3 &a, const P3 &b) {
    P3 c;
    cross3(a.data(), b.data(), c.data());
    return c;
}
inline double len3(const P3 &a) { return norm3(a.data()); }
inline void put3(const P3 &a, double *out) { out[0] = a[0], out[1] = a[1], out[2] = a[2]; }

// Pole i of a curve divided by its weight when the curve is rational.
inline P3 curve_pole(const bspline_curve *c, bs_long i) {
    P3 p = p3(c->poles + 3 * i);
    if (c->rational && c->weights) p = (1.0 / c->weights[i]) * p;
    return p;
}

// The record rule of this directory: arrays present and counts consistent
// (num_knots == num_poles + order, weights when rational), any order, knot
// values not read.
inline bool curve_ok(const bspline_curve *c) {
    return curve_record_ok(c, kNoOrderLimit, KnotCheck::none);
}
inline bool surface_ok(const bspline_surface *s) {
    return surface_record_ok(s, kNoOrderLimit, KnotCheck::none);
}

// ---- splitting surfaces (dir 0 u, 1 v) -----------------------------------
// The pieces between the interior multiple knots of one direction.
bs_short break_surface(bs_long *rc, bspline_surface *sf, bs_long *count,
                       bspline_surface ***pieces, int dir);
// One side of a, or for a closed direction the part between a and b.
void split_between(bspline_surface *sf, double a, double b, bspline_surface *out, bs_short side,
                   int dir, bs_long *rc);

// ---- partition-line cells -------------------------------------------------
// One end of a partition line in a cell: parameters and surface point.
struct CellEnd {
    double u, v;
    double p[3];
};

enum CellEdge { kEdgeLeft, kEdgeRight, kEdgeBottom, kEdgeTop };

// What every cell case works with: the cell, its search starts and the
// caller's table with its cursor.
struct PartitionCell {
    const bspline_surface *surface;
    const double *view;
    const double *u_fractions; // bottom, top
    const double *v_fractions; // left, right
    double ua, ub, va, vb;
    bs_long nu_sub, nv_sub, mode;
    bs_long *block_index, *entry_index, *slot_count;
    partition_table *table;
    CellEnd corner[4]; // c1 .. c4 (filled when corner points are given)
};

// Checks the common arguments and fills the cell (corners from 12 doubles
// when given); RC_INVALID otherwise.
bool partition_cell_init(PartitionCell &cell, const bspline_surface *surface, const double *view,
                         const double *u_fractions, const double *v_fractions,
                         const double *u_range, const double *v_range, const double *corners,
                         const bs_long *sub_counts, bs_long mode, bs_short *done,
                         bs_long *block_index, bs_long *entry_index, bs_long *slot_count,
                         partition_table *table, bs_long *rc);

// Searches one edge for the point where the normal is perpendicular to the
// line of sight; true with *end when found.  A search status -1 counts as
// not found; any other code is left in *rc (false).
bool partition_edge_search(const PartitionCell &cell, CellEdge edge, CellEnd *end, bs_long *rc);

// The line from e1 to e2: skipped when already stored, else traced at the
// cursor and committed.  Codes of the callees in *rc.
void partition_line_step(const PartitionCell &cell, const CellEnd &e1, const CellEnd &e2,
                         bs_long *rc);
// partition_line_step that tells whether *rc is still RC_OK.
inline bool partition_join(const PartitionCell &cell, const CellEnd &e1, const CellEnd &e2,
                           bs_long *rc) {
    partition_line_step(cell, e1, e2, rc);
    return *rc == RC_OK;
}

// The common start of the cells with zero corners (BSbxpartmd2 .. 5): the
// zero flags and the corner points must be given, then partition_cell_init;
// *done is cleared.  False with *rc set (RC_INVALID unless the set-up gave
// another code).
bool partition_corner_cell_init(PartitionCell &cell, const bspline_surface *surface,
                                const double *view, const double *u_fractions,
                                const double *v_fractions, const bs_short *zero_flags,
                                const double *u_range, const double *v_range,
                                const double *corners, const bs_long *sub_counts, bs_long mode,
                                bs_short *done, bs_long *block_index, bs_long *entry_index,
                                bs_long *slot_count, partition_table *table, bs_long *rc);

// ---- extensions of curves ------------------------------------------------
// The end of the curve to extend: the start when the first foot of the pick
// point lies below the middle parameter, else the end; *te its parameter.
// False with RC_NO_PERPENDICULAR when the pick point has no foot.
bool extension_end(const bspline_curve *curve, const double *pick, bool *at_start, double *te,
                   bs_long *rc);
// Index of the hit (n points) nearest to the surface point nearest ref;
// the first on a tie.
bool nearest_surface_hit(const bspline_surface *surface, const double *ref, bs_long n,
                         const double *points, bs_long *index, bs_long *rc);
// The full circle that continues the curve's curvature at te, starting at
// the end point P (written) and leaving it away from the curve.
bool curvature_circle(const bspline_curve *curve, bool at_start, double te, bspline_curve *circle,
                      double *P, bs_long *rc);
// Joins extension and curve (extension first at the start) into out and
// makes the weight at the extended end 1 for a rational result.
bool join_extension(const bspline_curve *extension, const bspline_curve *curve, bool at_start,
                    bspline_curve *out, bs_long *rc);

} // namespace bs


#endif
