/* Offsets of curves: a plane curve in space with the offset distance law
 * (and loop removal for closed curves), the constant-distance entry, and
 * variable-distance offsets.  The law's seven values and the fourteen words
 * of the variable-distance offset are those of the outside offset functions
 * (outside/varsell/vs_offset.h), passed on unchanged. */
#ifndef QUELLAN_OPERATIONS_CURVE_OFFSETS_H
#define QUELLAN_OPERATIONS_CURVE_OFFSETS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Offsets a plane curve in its plane with the distance law.  The curve is
 * copied and clamped; with plane_flag set it must be planar (its planar
 * field) or a line, and without normal_given its normal is found from it
 * (BSofnorm) and the side and frame chosen (BSfndoffdir), else normal,
 * *side (+1 or -1) and frame (the 3 x 3 rotation of BStrans2) are inputs;
 * without plane_flag the normal must be given.  The curve is offset in the
 * frame whose XY plane is its plane and mapped back.  With loop_mode 1 or 2
 * and an offset that is not a point, its loops are removed (a closed curve
 * offset by more than dist_tol first has its seam moved off a loop) and the
 * *num_curves remaining curves fill result[0 ..]; option_word is the room of
 * result in curves (RC_NO_MEMORY when more remain).  Otherwise result[0] is
 * the offset and *num_curves 0.  The planar field of result[0] is set.
 * RC_INVALID for a curve that is neither planar nor a line with plane_flag
 * set, or no plane_flag and no normal. */
QUELLAN_API void BScvoff3dwl(bspline_curve *curve, double distance, double law_d1, bs_long law_k1,
                             bs_long law_k2, double law_d2, double law_d3, bs_short law_flag,
                             bs_short loop_mode, bs_short plane_flag, bs_long plane_option,
                             double *normal, bs_short normal_given, bs_long *side, double *frame,
                             bspline_curve **result, bs_long *num_curves, bs_long option_word,
                             bs_long *rc);

/* BScvoff3dwl for callers that give the side as a flag (nonzero = +1) and
 * the normal as a vector: law_flag is 1 exactly when law_flag_source is 1;
 * with normal_given the frame is made from the normal, otherwise the side
 * that was used is reported through *side_flag (1 for +1, else 0). */
QUELLAN_API void BScvoffdwl(bspline_curve *curve, double distance, double law_d1, bs_long law_k1,
                            bs_long law_k2, double law_d2, double law_d3, bs_long plane_option,
                            bs_short normal_given, bs_long law_flag_source, bs_short loop_mode,
                            bs_short *side_flag, double *normal, bs_short plane_flag,
                            bspline_curve **result, bs_long *num_curves, bs_long option_word,
                            bs_long *rc);

/* Constant-distance offset of a planar curve in its plane (BScvoff3d): side
 * 1 is passed as 1, anything else as 0; *flag as the flag.  out1 receives
 * the new offset curve, out2 (3 doubles) the normal used, out3 the side
 * used.  TRUE, or FALSE with the status set. */
QUELLAN_API bs_short BScvoffset(bs_long *rc, bspline_curve *curve, double *distance,
                                bs_long option_word, bs_long *side, bs_long *flag,
                                bspline_curve **out1, double *out2, bs_long *out3);

/* Variable-distance offset (BSvrcvofntp with the curve's parameter range);
 * the new curve goes to *result.  The outside code is returned unchanged. */
QUELLAN_API void BSvrcvoffnt(bspline_curve *curve, const void *w1, const void *w2, const void *w3,
                             const void *w4, const void *w5, const void *w6, const void *w7,
                             const void *w8, const void *w9, const void *w10, const void *w11,
                             const void *w12, const void *w13, const void *w14,
                             bspline_curve **result, bs_long *rc);

/* Variable-distance offset (BSvrcvofwtp with the curve's parameter range;
 * x1 .. x3 carry its results).  Any failure is RC_FAILED. */
QUELLAN_API void BSvrcvoffwt(bspline_curve *curve, const void *w1, const void *w2, const void *w3,
                             const void *w4, const void *w5, const void *w6, const void *w7,
                             const void *w8, const void *w9, const void *w10, const void *w11,
                             const void *w12, const void *w13, const void *w14, void *x1, void *x2,
                             void *x3, bs_long *rc);

/* BSvrcvoffnt, then the result's first and last legs (more than 3 poles)
 * are turned, in the XY plane, to the directions of the input's first and
 * last legs, keeping their XY lengths and the z of the moved poles.  Any
 * failure is RC_FAILED; a result already made stays with the caller. */
QUELLAN_API void BSvarcvoff(bspline_curve *curve, const void *w1, const void *w2, const void *w3,
                            const void *w4, const void *w5, const void *w6, const void *w7,
                            const void *w8, const void *w9, const void *w10, const void *w11,
                            const void *w12, const void *w13, const void *w14,
                            bspline_curve **result, bs_long *rc);

/* Offsets a chain of n component curves lying in the XY plane (each with
 * its component index; joint_params the n + 1 chain parameters of the
 * joints, joint_law_values the law's value at each) and joins the offset
 * pieces into a chain again: each component is offset with the law over its
 * share of the chain parameter (BSxycvoffwl) keeping its own parameter
 * range; every joint is classified by the chain's turn (BSzigzag) and
 * resolved by merging, cutting at the crossing or joining by an arc; a
 * closed chain gets a closing joint.  pieces (room for 2 n curves, null on
 * entry) receive the *num_pieces new curves with their component indexes.
 * Pieces already made stay with the caller after a failure. */
QUELLAN_API void BScmpcvofl1(bs_long n, bspline_curve **components, bs_long *component_index,
                             bs_long side, double *normal, bs_short law_flag, bs_short closed_flag,
                             double distance, double law_d1, double law_d2, double law_d3,
                             double *joint_law_values, bs_long law_k1, bs_long law_k2,
                             double *joint_params, bs_long *num_pieces, bspline_curve **pieces,
                             bs_long *piece_index, bs_long *rc);

/* Offset of a composite curve: n >= 2 components in one plane (normal, any
 * length) following each other end to start, offset to side +1 (side_flag
 * nonzero; the left about the normal) or -1 with the distance law
 * (distance, law_d1, law_k1, law_k2, law_d2, law_d3, law_flag) read at each
 * joint's share of the chain's arc length, in the frame whose XY plane is
 * the curve's plane (BScmpcvofl1 there), the pieces returned in the
 * caller's frame.  Components that collapse to a point in their plane are
 * left out.  mode 1 and 2 merge the pieces, move the seam of a closed chain
 * out of a loop and cut out the loops where the offset crosses itself;
 * mode 1 also returns the loops: *num_loops loops, loop_counts[k] curves of
 * loop k in loop_curves (loop after loop) with the component index of each
 * in loop_index.  Any other mode returns the pieces of BScmpcvofl1.
 * *num_pieces result pieces (new curves, BSfreecv) with their component
 * indexes go to pieces and piece_index.  The caller gives room for 4 n + 1
 * result pieces (and indexes), 2 n loops and 4 n + 1 loop curves (and
 * indexes); an offset whose loop removal needs more stops with
 * RC_NO_MEMORY, nothing written past that room.  RC_INVALID for n < 2,
 * null or inconsistent input, or no component left; RC_NOT_CONNECTED when
 * the returned pieces do not follow each other (they stay in the outputs);
 * the codes of the outside calls.  Curves already written to the outputs
 * stay with the caller after a failure.  The caller's curves are not
 * written. */
QUELLAN_API void BScmpcvofl(bs_long n, bspline_curve **components, bs_short side_flag,
                            double *normal, bs_short law_flag, bs_short mode, bs_short closed_flag,
                            double distance, double law_d1, double law_d2, double law_d3,
                            bs_long law_k1, bs_long law_k2, bs_long *num_pieces,
                            bspline_curve **pieces, bs_long *piece_index, bs_long *num_loops,
                            bs_long *loop_counts, bspline_curve **loop_curves, bs_long *loop_index,
                            bs_long *rc);

BS_EXTERN_C_END

#endif
