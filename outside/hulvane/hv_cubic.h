/* hulvane: the window protocol of the local cubic splines of the MA family.
 *
 * A window is six consecutive points Q0 .. Q5 of a point list; its current
 * span runs from Q2 to Q3.  The span is the cubic Hermite curve C(t),
 * t in [0, L], L = |Q3 - Q2| (chord length), with C(0) = Q2, C(L) = Q3 and
 * C'(0) = T2, C'(L) = T3, the unit tangents at Q2 and Q3 from the
 * six-point Akima rule: with m_j the unit direction of window segment j
 * (Q_j to Q_j+1, zero for a zero-length segment), the tangent at Q_i is
 * unit(w1 m_{i-1} + w2 m_i), w1 = |m_{i+1} - m_i|, w2 = |m_{i-1} - m_{i-2}|
 * (equal weights when both vanish; the current chord when the sum is
 * zero).  Collinear points give straight spans with unit speed.
 *
 * State arrays (owned by the caller):
 *   state0: 5 doubles, the chord lengths of window segments 0 .. 4 (index 2 is
 *           L, the parameter length of the current span);
 *   state1: 9 doubles, T2, T3 and the chord vector Q3 - Q2;
 *   state2: 18 doubles, the six window points.
 * Status word first, MA_SUCCESS on entry (see hv_vectors.h). */
#ifndef HV_CUBIC_H
#define HV_CUBIC_H

#include "common/ma_types.h"

BS_EXTERN_C_BEGIN

/* Sets up the window on the six consecutive points at first (18 doubles).
 * FALSE with MA_OUT_OF_RANGE for a non-finite point. */
HULVANE_API bs_short MAcsgenhist(bs_long *rc, const double *first, double *state0, double *state1,
                                 double *state2);
/* Slides the window by one point: points holds two consecutive points (six
 * doubles), the new window's Q4 and Q5 (Q4 normally the old Q5).  FALSE with
 * MA_OUT_OF_RANGE for a non-finite point. */
HULVANE_API bs_short MAcsupdhist(bs_long *rc, const double *points, double *state0, double *state1,
                                 double *state2);
/* Writes the current span's coefficients (ma_cubic_segment) from its start
 * point Q2 and state0, state1.  A span of zero length is the constant Q2. */
HULVANE_API bs_short MAcspoly(bs_long *rc, const double *start, const double *state0,
                              const double *state1, ma_cubic_segment *segment);

BS_EXTERN_C_END

#endif
