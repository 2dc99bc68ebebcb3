/* Point-chain form of curves and surfaces.
 *
 * A point chain of n parabolic segments (n >= 1) is 2n + 1 points of three
 * doubles: point 2i starts segment i, point 2i + 1 is its point at the
 * middle parameter, point 2n ends the chain.  Segment i is the parabola
 * with quadratic Bezier poles S = point 2i, P = 2 M - (S + E) / 2,
 * E = point 2i + 2 (M = point 2i + 1).  Joint flags: n - 1 shorts, flag
 * i - 1 for the joint at point 2i, 1 when the chain is tangent-continuous
 * there.
 *
 * A point-chain surface (stf_surface) is either two chains between which
 * it is ruled (STF_RULED) or a network of chains in u and v crossing at
 * their even points (STF_NET, STF_BLEND_NET). */
#ifndef QUELLAN_EXCHANGE_POINT_CHAINS_H
#define QUELLAN_EXCHANGE_POINT_CHAINS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

enum { STF_RULED = 1, STF_NET = 2, STF_BLEND_NET = 3 };

/* Largest pole count of a surface piece in each direction (52 quadratic
 * segments). */
enum { STF_MAX_PIECE_POLES = 105 };

typedef struct stf_surface {
    bs_long type;         /* STF_RULED, STF_NET or STF_BLEND_NET */
    bs_long num_u_chains; /* chains running in u */
    bs_long num_v_chains; /* chains running in v */
    bs_long blend;        /* option of the blended network construction */
    bs_short reverse;     /* 1: the source surface's pos_orient was 0 */
    bs_short u_closed;
    bs_short v_closed;
    bs_long degenerate;     /* 2 when the first u (else v) chain is one point, else 1 */
    bs_long u_chain_len;    /* points per u chain (odd) */
    bs_long v_chain_len;    /* points per v chain (odd) */
    double *u_chains;       /* num_u_chains chains of u_chain_len points */
    double *v_chains;       /* num_v_chains chains of v_chain_len points */
    bs_long num_cross_in_u; /* entries of cross_in_u (= num_v_chains) */
    bs_long num_cross_in_v; /* entries of cross_in_v (= num_u_chains) */
    bs_long *cross_in_u;    /* for v chain j: its crossing point index in every u chain */
    bs_long *cross_in_v;    /* for u chain k: its crossing point index in every v chain */
} stf_surface;

/* ---- curves ------------------------------------------------------------ */
/* The curve refitted as a non-rational quadratic and written as a point
 * chain with its joint flags (|1 - cos| < tangent_tol between the unit
 * control legs at a joint).  With 2n + 1 <= point_capacity the results go
 * into the caller's arrays (2n + 1 points, n - 1 flags) and *points_owned
 * is 0; otherwise into new arrays (BSdbgalloc; free with BSdbgfree) in
 * *owned_points and *owned_flags and *points_owned is 1. */
QUELLAN_API void BSbsptccypb(const bspline_curve *curve, bs_long point_capacity, double tangent_tol,
                             bs_long *num_segments, double *points, bs_short *points_owned,
                             double **owned_points, bs_short *joint_flags, bs_short **owned_flags,
                             bs_long *rc);
/* The quadratic B-spline curve of a chain of num_segments >= 1 segments,
 * each spanning 1/n of [0, 1]; the caller's curve has room for 2n + 1
 * poles and 2n + 4 knots. */
QUELLAN_API void BSccypbtbsp(bs_long num_segments, const double *points, bspline_curve *curve,
                             bs_long *rc);

/* ---- surfaces ------------------------------------------------------------ */
/* Prepares a surface for the point-chain form: refit as non-rational of
 * order 3 in u and 3 (stf_type 2) or 2 (stf_type 1, a surface linear in v,
 * or in u after exchanging the directions) in v, exact data reduction,
 * orders raised to 3, split into Bezier patches and, beyond
 * STF_MAX_PIECE_POLES poles in a direction, into pieces.  Hands out the
 * piece array (BSdbgalloc; pieces freed with BSfreesf) in VDA-FS order and
 * the piece boundaries (BSdbgalloc).  chord_height_tol is halved for the
 * run and restored on every return. */
QUELLAN_API void BSbspsftstf(const bspline_surface *surface, bspline_surface ***surfaces,
                             bs_long *num_u_pieces, bs_long *num_v_pieces, double **u_params,
                             double **v_params, bs_short *stf_type, bs_long *rc);
/* One piece (order 3 x 3, non-rational, odd pole counts nu x nv, patch
 * boundaries at the even pole indices) written as a network: u chain i
 * along pole row 2i, v chain i along pole column 2i, crossings at the even
 * points.  type 1 gives STF_RULED, any other STF_NET (also in blend).  The
 * caller's record has arrays for (nv - 1)/2 + 1 chains of nu points in u,
 * (nu - 1)/2 + 1 chains of nv points in v and one crossing index per
 * chain. */
QUELLAN_API void BScnvsftstf(bs_long type, const bspline_surface *surface, stf_surface *stf,
                             bs_long *rc);
/* One B-spline surface per record into a new array of num_stf pointers
 * (BSdbgalloc; free it with BSdbgfree and each surface with BSfreesf):
 * STF_RULED the surface ruled between the first two u chains (from the
 * second to the first when reverse is set), STF_NET the surface of the
 * network of chain curves.  A record that is malformed or cannot be
 * converted leaves its slot null; the others are converted and the status
 * is the first failure's code. */
QUELLAN_API void BSstfsftbsp(bs_long num_stf, stf_surface *const *stf_surfaces,
                             bspline_surface ***surfaces, bs_long *rc);

BS_EXTERN_C_END

#endif
