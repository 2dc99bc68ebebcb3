// Validation of B-spline curve and surface records, one rule for every
// library (C++ inside the libraries, never across the C boundary).
#ifndef BS_RECORDS_HPP
#define BS_RECORDS_HPP

#include <cmath>

#include "common/bs_types.h"

namespace bs {

// The order limit of a routine that keeps no order-sized tables.
constexpr bs_long kNoOrderLimit = 0x7fff;

// How much of a knot vector the check reads.
enum class KnotCheck {
    none,  // no knot value is read
    range, // the parameter range knots[order - 1] .. knots[num_poles] is finite and non-empty
    full   // every knot finite, the vector non-decreasing, the range non-empty
};

// One direction of a record: knots non-null, 1 <= order <= max_order,
// num_poles >= order, num_knots == num_poles + order, then the knot values
// as check asks.  NaN knots fail every comparison, so they fail range and full.
inline bool knot_vector_ok(bs_long order, bs_long num_poles, bs_long num_knots, const double *knots,
                           bs_long max_order, KnotCheck check) {
    if (!knots || order < 1 || order > max_order || num_poles < order ||
        num_knots != num_poles + order)
        return false;
    if (check == KnotCheck::full)
        for (bs_long i = 0; i < num_knots; ++i)
            if (!std::isfinite(knots[i]) || (i > 0 && knots[i] < knots[i - 1])) return false;
    if (check != KnotCheck::none) {
        const double a = knots[order - 1], b = knots[num_poles];
        return std::isfinite(a) && std::isfinite(b) && a < b;
    }
    return true;
}

// A curve record a routine may read: non-null with poles, weights when
// rational, and its knot vector as knot_vector_ok states.
inline bool curve_record_ok(const bspline_curve *c, bs_long max_order, KnotCheck check) {
    return c && c->poles && (!c->rational || c->weights) &&
           knot_vector_ok(c->order, c->num_poles, c->num_knots, c->knots, max_order, check);
}

// A surface record a routine may read: as curve_record_ok in each direction
// (one order limit for both).
inline bool surface_record_ok(const bspline_surface *s, bs_long max_order, KnotCheck check) {
    return s && s->poles && (!s->rational || s->weights) &&
           knot_vector_ok(s->u_order, s->u_num_poles, s->u_num_knots, s->u_knots, max_order,
                          check) &&
           knot_vector_ok(s->v_order, s->v_num_poles, s->v_num_knots, s->v_knots, max_order, check);
}

// The flags of a curve record a routine has just built: not periodic, no
// boundaries counted (the boundary array pointer is left as it is), and the
// given non_uniform, planar and phy_closed flags.
inline void set_curve_flags(bspline_curve *c, bs_short non_uniform, bs_short planar,
                            bs_short phy_closed) {
    c->periodic = 0;
    c->non_uniform = non_uniform;
    c->planar = planar;
    c->phy_closed = phy_closed;
    c->num_boundaries = 0;
}

} // namespace bs

#endif
