/* Records, status codes and tolerance entry numbers shared by every library
 * of the system.  Widths are those of the original 32-bit platform: every
 * 32-bit quantity (status words, counts, former C "long") is bs_long, every
 * 16-bit quantity and flag is bs_short; pointers are native. */
#ifndef BS_TYPES_H
#define BS_TYPES_H

#include <stdint.h>

#include "common/bs_export.h"

typedef int32_t bs_long;  /* the platform's 32-bit "long" */
typedef int16_t bs_short; /* the platform's 16-bit "short" and every flag */

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

/* ---- status codes ---------------------------------------------------- */
enum {
    RC_OK = 0,
    RC_FAILED = -1,
    RC_INVALID = -2,
    RC_OUT_OF_DOMAIN = -3,
    RC_SINGULAR = -5,
    RC_ZERO_LENGTH = -6,
    RC_NO_PLANE = -7,
    RC_NO_CANDIDATE = -8,
    RC_NO_SOLUTION = -12,
    RC_NO_MEMORY = -13,
    RC_CENTRES_COINCIDE = -15,
    RC_AMBIGUOUS_LINK = -16,
    RC_BAD_ORDER = 2,
    RC_NULL_SURFACE = 3,
    RC_INCOMPLETE = 5,
    RC_TOO_MANY_POLES = 6,
    RC_END_OFF_SIDE = 7,
    RC_NO_PERPENDICULAR = 17,
    RC_TYPE_DIFFERS = 18,
    RC_NO_SCRATCH = 33,
    RC_IMPRECISE = 35,
    RC_OUT_OF_UNIT_RANGE = 36,
    RC_BAD_RECORD_TYPE = 37,
    RC_INCOMPATIBLE = 38,
    RC_CURVE_CLOSED = 40,
    RC_BEHIND_END = 41,
    RC_NO_HIT = 43,
    RC_NEGATIVE_COUNT = 46,
    RC_NOT_CONNECTED = 47,
    RC_WEIGHT_TOO_SMALL = 49,
    RC_UNSUPPORTED = 50,
    RC_DEGENERATE_LEG = 51
};

/* ---- entry numbers of the tolerance record BSparameters --------------- */
enum {
    BSTOLPAR_rel_tol = 0,
    BSTOLPAR_dist_tol = 1,
    BSTOLPAR_dist_sq_tol = 2,
    BSTOLPAR_cos_tol = 3,
    BSTOLPAR_sin_tol = 4,
    BSTOLPAR_sin_sq_tol = 5,
    BSTOLPAR_param_space_tol = 6,
    BSTOLPAR_knot_tol = 8,
    BSTOLPAR_chord_height_tol = 10,
    BSTOLPAR_base_tol = 12,
    BSTOLPAR_arclen_tol = 15,
    BSTOLPAR_zero_tol = 16,
    BSTOLPAR_conic_rho = 17,
    BSTOLPAR_par_18 = 18,
    BSTOLPAR_COUNT = 20 /* length of the BSparameters array */
};

/* ---- B-spline records --------------------------------------------------- */

/* One B-spline curve.  num_knots == num_poles + order; rational poles are
 * stored multiplied by their weights; the parameter range is
 * knots[order - 1] .. knots[num_poles]. */
typedef struct bspline_curve {
    bs_short order;
    bs_short periodic;
    bs_short non_uniform;
    bs_long num_poles;
    double *poles;
    bs_long num_knots;
    double *knots;
    bs_short rational;
    double *weights;
    bs_short planar;
    bs_short phy_closed;
    bs_short num_boundaries;
    double *boundaries;
} bspline_curve;

/* One entry of a surface's boundary array: (u, v) pairs. */
typedef struct surface_boundary {
    bs_long num_points;
    double *points;
} surface_boundary;

/* One tensor-product B-spline surface; pole (i, j) starts at
 * poles[3 * (j * u_num_poles + i)]. */
typedef struct bspline_surface {
    bs_short u_order;
    bs_short v_order;
    bs_short u_periodic;
    bs_short v_periodic;
    bs_short u_non_uniform;
    bs_short v_non_uniform;
    bs_long u_num_poles;
    bs_long v_num_poles;
    double *poles;
    bs_long u_num_knots;
    double *u_knots;
    bs_long v_num_knots;
    double *v_knots;
    bs_short rational;
    double *weights;
    bs_short planar;
    bs_short u_phy_closed;
    bs_short v_phy_closed;
    bs_short pos_orient;
    bs_short on_off;
    bs_short num_boundaries;
    surface_boundary *boundaries;
} bspline_surface;

/* ---- Newton solver block ------------------------------------------------ */

/* Residual callback: fills n residual values at the variables x; returns
 * TRUE, or FALSE with a nonzero code in *rc.  ctx is the address of a
 * pointer holding the caller's context. */
typedef bs_short (*newton_residual_fn)(bs_long *rc, const double *x, double *residuals, void **ctx);

typedef struct newton_problem {
    double *lower_bounds;
    double *upper_bounds;
    double value_tol;
    double param_tol;
    bs_long num_vars;
    bs_long max_iterations;
    bs_long use_closed;
    bs_short *closed_flags;
    void *user_data;
    double *start_values;
    bs_long iterations_used;
    double *solution;
} newton_problem;

/* ---- surface evaluator callback ----------------------------------------- */

/* Fills nu x nv points of three doubles, the point at (u[i], v[j]) at
 * xyz[3 * (j * nu + i)], and sets *rc (RC_OK on success, otherwise the code
 * its caller returns unchanged).  ctx is the caller's context, passed through
 * untouched.  The return value is never used. */
typedef bs_short (*surface_eval_fn)(bs_long *rc, void *ctx, bs_long nu, const double *u, bs_long nv,
                                    const double *v, double *xyz);

/* ---- elliptic or circular arc of the analytic routines ------------------ */

/* Semi-axes a (local x) and b (local y) about origin; frame is a 4 x 4
 * row-major matrix whose columns 0..2 are the local axes; angles in radians. */
typedef struct ma_arc {
    double a;
    double b;
    double origin[3];
    double frame[16];
    double start;
    double sweep;
} ma_arc;

#endif
