// B-spline surface record to a standalone kind-800 entry: the poles become
// coordinate rows (three, or two plane coordinates in the surface's own
// plane when it is planar and mode 2 allows it), the weights a last row;
// knot vectors are kept only for non-uniform directions.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_lines.h"
#include "tobrin/bases/structured_entries.h"

// Turns interleaved xyz poles into separate coordinate rows of a new entry. The record is checked
// first, then the plane test settles whether two or three coordinates are stored, and only then is
// the entry allocated, because its size depends on that choice. The frame is written only when
// ndim_out becomes 2, as origin, first axis and second axis, and BSstrstrsf5 needs it to rebuild
// the poles.
extern "C" void BSstrstrsf1(const bspline_surface *sf, double tol, bs_long mode, bs_long *ndim_out,
                            double frame[9], entry_head **entry_out, bs_long *rc) {
    (void)tol; // accepted, not used
    *rc = RC_OK;
    if (!sf || !ndim_out || !entry_out || !sf->poles || !sf->u_knots || !sf->v_knots ||
        (sf->rational && !sf->weights)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSstrstrsf1");
    }
    if (sf->u_periodic || sf->v_periodic) {
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BSstrstrsf1");
    }
    if ((mode != 1 && mode != 2) || sf->u_num_knots != sf->u_order + sf->u_num_poles ||
        sf->v_num_knots != sf->v_order + sf->v_num_poles || (mode == 2 && !frame)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSstrstrsf1");
    }
    const bs_long code = sf->rational ? RATALL : RAT0;
    // The record stores a non-uniform flag and the entry a uniform one, so the sense is inverted.
    const bs_short uniform[2] = {(bs_short)(sf->u_non_uniform == 0 ? 1 : 0),
                                 (bs_short)(sf->v_non_uniform == 0 ? 1 : 0)};
    const bs_long n = sf->u_num_poles * sf->v_num_poles;
    const double *w = sf->rational ? sf->weights : nullptr;
    bs_long ndim = 3;
    double origin[3] = {0, 0, 0}, axis1[3] = {0, 0, 0}, axis2[3] = {0, 0, 0};
    if (sf->planar && mode == 2) {
        // The planar mark alone is not enough: the poles must also pass the plane test, or the
        // surface keeps three coordinates.
        bs_short flag = 0;
        double normal[3] = {0, 0, 1};
        BStst_plan(n, sf->poles, w, &flag, normal, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSstrstrsf1");
        if (flag) {
            double unit[3];
            BSbasisvect(rc, normal, unit, axis1, axis2);
            if (*rc != RC_OK) return bs::trace(rc, "BSstrstrsf1");
            // Rational poles are stored multiplied by their weight, so the division recovers the
            // point: (4, 2, 6) with weight 2 gives origin (2, 1, 3).
            for (int a = 0; a < 3; ++a) origin[a] = w ? sf->poles[a] / w[0] : sf->poles[a];
            for (int a = 0; a < 3; ++a) {
                frame[a] = origin[a];
                frame[3 + a] = axis1[a];
                frame[6 + a] = axis2[a];
            }
            ndim = 2;
        }
    }
    *ndim_out = ndim;
    const bs_long order[2] = {sf->u_order, sf->v_order};
    const bs_long np[2] = {sf->u_num_poles, sf->v_num_poles};
    double *rows = nullptr, *ku = nullptr, *kv = nullptr;
    BSallstrsf5(BSPLIN, ndim, order, np, code, uniform, 0, entry_out, &rows, &ku, &kv, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSstrstrsf1");
    for (bs_long p = 0; p < n; ++p) {
        const double *pole = sf->poles + 3 * p;
        if (ndim == 3) {
            for (int a = 0; a < 3; ++a) rows[a * n + p] = pole[a];
        } else {
            // The origin is scaled by the pole's weight before the subtraction, so the plane
            // coordinates stay weighted. With origin (1, 0, 0), weight 2, pole (6, 0, 0) and axis1
            // along x, the stored value is 6 - 2 = 4.
            const double scale = w ? w[p] : 1.0;
            const double d[3] = {pole[0] - origin[0] * scale, pole[1] - origin[1] * scale,
                                 pole[2] - origin[2] * scale};
            rows[p] = d[0] * axis1[0] + d[1] * axis1[1] + d[2] * axis1[2];
            rows[n + p] = d[0] * axis2[0] + d[1] * axis2[1] + d[2] * axis2[2];
        }
        // The weights follow the last coordinate row, starting at 2n for a plane entry and 3n
        // otherwise.
        if (w) rows[ndim * n + p] = w[p];
    }
    // A uniform direction passes on only its flag; BSstrstrsf5 later generates a vector on [0, 1],
    // so the original knot values are not kept.
    if (!uniform[0])
        for (bs_long i = 0; i < sf->u_num_knots; ++i) ku[i] = sf->u_knots[i];
    if (!uniform[1])
        for (bs_long i = 0; i < sf->v_num_knots; ++i) kv[i] = sf->v_knots[i];
}
