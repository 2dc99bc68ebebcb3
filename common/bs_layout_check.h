/* Compile-time check that, on the 32-bit build, the shared records have the
 * layout the outside libraries and callers expect: fields in order, each on
 * a boundary of its own size, 32-bit pointers. */
#ifndef BS_LAYOUT_CHECK_H
#define BS_LAYOUT_CHECK_H

#include <stddef.h>
#include <stdint.h>

#include "common/bs_types.h"

#if defined(__cplusplus)
#define BS_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define BS_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#else
/* Before C11 a false condition gives the array type a size of -1, which the compiler must reject;
   a true one gives size 1. msg is dropped in this form. */
#define BS_STATIC_ASSERT(cond, msg) typedef char bs_static_assert_##__LINE__[(cond) ? 1 : -1]
#endif

#if UINTPTR_MAX == 0xffffffffu
/* Defined for 4-byte pointers only, since wider pointers move every field that follows one. The
   failure text is joined from the names, as in "bspline_curve.order". */
#define BS_AT(type, field, off) BS_STATIC_ASSERT(offsetof(type, field) == (off), #type "." #field)

BS_AT(bspline_curve, order, 0);
BS_AT(bspline_curve, periodic, 2);
BS_AT(bspline_curve, non_uniform, 4);
/* Three 2-byte fields end at 6, so two bytes of padding bring this 4-byte count to 8. */
BS_AT(bspline_curve, num_poles, 8);
BS_AT(bspline_curve, poles, 12);
BS_AT(bspline_curve, num_knots, 16);
BS_AT(bspline_curve, knots, 20);
BS_AT(bspline_curve, rational, 24);
BS_AT(bspline_curve, weights, 28);
BS_AT(bspline_curve, planar, 32);
BS_AT(bspline_curve, phy_closed, 34);
BS_AT(bspline_curve, num_boundaries, 36);
BS_AT(bspline_curve, boundaries, 40);
/* The last pointer starts at 40 and takes 4 bytes; the size check also catches a field appended
   after it, which no offset check would notice. */
BS_STATIC_ASSERT(sizeof(bspline_curve) == 44, "bspline_curve size");

BS_AT(surface_boundary, num_points, 0);
BS_AT(surface_boundary, points, 4);
BS_STATIC_ASSERT(sizeof(surface_boundary) == 8, "surface_boundary size");

BS_AT(bspline_surface, u_order, 0);
BS_AT(bspline_surface, v_order, 2);
BS_AT(bspline_surface, u_periodic, 4);
BS_AT(bspline_surface, v_periodic, 6);
BS_AT(bspline_surface, u_non_uniform, 8);
BS_AT(bspline_surface, v_non_uniform, 10);
/* Six 2-byte fields fill 0 to 11 exactly, so no padding comes before this count. */
BS_AT(bspline_surface, u_num_poles, 12);
BS_AT(bspline_surface, v_num_poles, 16);
BS_AT(bspline_surface, poles, 20);
BS_AT(bspline_surface, u_num_knots, 24);
BS_AT(bspline_surface, u_knots, 28);
BS_AT(bspline_surface, v_num_knots, 32);
BS_AT(bspline_surface, v_knots, 36);
BS_AT(bspline_surface, rational, 40);
BS_AT(bspline_surface, weights, 44);
BS_AT(bspline_surface, planar, 48);
BS_AT(bspline_surface, u_phy_closed, 50);
BS_AT(bspline_surface, v_phy_closed, 52);
BS_AT(bspline_surface, pos_orient, 54);
BS_AT(bspline_surface, on_off, 56);
BS_AT(bspline_surface, num_boundaries, 58);
BS_AT(bspline_surface, boundaries, 60);
BS_STATIC_ASSERT(sizeof(bspline_surface) == 64, "bspline_surface size");

BS_AT(newton_problem, lower_bounds, 0);
BS_AT(newton_problem, upper_bounds, 4);
/* Two 4-byte pointers precede this double, so it falls on a multiple of 8 without padding. */
BS_AT(newton_problem, value_tol, 8);
BS_AT(newton_problem, param_tol, 16);
BS_AT(newton_problem, num_vars, 24);
BS_AT(newton_problem, max_iterations, 28);
BS_AT(newton_problem, use_closed, 32);
BS_AT(newton_problem, closed_flags, 36);
BS_AT(newton_problem, user_data, 40);
BS_AT(newton_problem, start_values, 44);
BS_AT(newton_problem, iterations_used, 48);
BS_AT(newton_problem, solution, 52);
BS_STATIC_ASSERT(sizeof(newton_problem) == 56, "newton_problem size");

BS_AT(ma_arc, a, 0);
BS_AT(ma_arc, b, 8);
BS_AT(ma_arc, origin, 16);
BS_AT(ma_arc, frame, 40);
/* The 16 doubles of frame take 128 bytes: 40 + 128 = 168. */
BS_AT(ma_arc, start, 168);
BS_AT(ma_arc, sweep, 176);
BS_STATIC_ASSERT(sizeof(ma_arc) == 184, "ma_arc size");

#undef BS_AT
#endif

/* Stands outside the pointer-width condition, so 64-bit builds check the integer widths too. */
BS_STATIC_ASSERT(sizeof(bs_long) == 4 && sizeof(bs_short) == 2, "platform widths");

#endif
