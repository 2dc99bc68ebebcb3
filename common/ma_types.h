/* Records, status codes and callback types of the MA analytic routines,
 * shared with the outside library hulvane.
 *
 * Status convention: every MA routine takes the MA status word first (a
 * pointer to bs_long), sets it to MA_SUCCESS on entry unless its header says
 * otherwise, and returns a bs_short TRUE/FALSE.  A status word whose lowest
 * bit is 1 is of the success class, one whose lowest bit is 0 of the failure
 * class (MA_STATUS_OK).  A failing exported routine traces once through
 * BSdbgrc with its trace string.  Every other argument is passed by pointer,
 * scalars included. */
#ifndef BS_MA_TYPES_H
#define BS_MA_TYPES_H

#include "common/bs_types.h"

/* ---- MA status codes ------------------------------------------------- */
enum {
    /* success class (low bit 1) */
    MA_SUCCESS = 0x8008009,
    MA_COINCIDENT = 0x8018363, /* coincident or overlapping elements */
    MA_LIMITED = 0x801836b,    /* usable but limited result */
    MA_ONE_CENTRE = 0x801838b, /* parallel lines 2 r apart: one centre */
    /* failure class (low bit 0) */
    MA_FAILURE = 0x8008012,
    MA_OUT_OF_RANGE = 0x800801a,
    MA_ROOT_REPEATED = 0x8018332,
    MA_NOT_REACHED = 0x801833a,
    MA_COLLINEAR = 0x8018344,
    MA_NOT_COPLANAR = 0x8018372,
    MA_NO_SOLUTION = 0x801837c,
    MA_DEGENERATE = 0x8018382,
    MA_NO_MEMORY = 0x8018394,
    MA_PROJECTION_FAILED = 0x801839a
};

/* Nonzero when an MA status word is of the success class. */
#define MA_STATUS_OK(status) (((status)&1) != 0)

/* pi and 2 pi as the MA routines use them. */
#define MA_PI 3.141592653589793
#define MA_TWO_PI 6.283185307179586

/* ---- records --------------------------------------------------------- */

/* A line, or a segment where a routine treats it so: X = p0 + t (p1 - p0),
 * t = 0 at p0 and 1 at p1, a segment being 0 <= t <= 1.  The record does not
 * own its points; a routine that returns a line fills the two points the
 * caller's record points to. */
typedef struct ma_line {
    double *p0;
    double *p1;
} ma_line;

/* count points of three doubles one after the other; segment k (from 1)
 * runs from point k-1 to point k.  An output polyline's points are sized by
 * the caller; the routine writes them and sets count. */
typedef struct ma_polyline {
    bs_long count;
    double *points;
} ma_polyline;

/* Ellipse x^2/a^2 + y^2/b^2 = 1 in the local plane z = 0.  frame is a 4 x 4
 * row-major matrix whose columns 0..2 are the local x, y, z axes in world
 * coordinates (z the normal) and whose last row and column are those of the
 * identity; a world point X has the local coordinates
 * transpose(frame) (X - origin).  A circle has a = b.  The layout is the
 * first part of ma_arc (common/bs_types.h), which adds start and sweep. */
typedef struct ma_ellipse {
    double a;
    double b;
    double origin[3];
    double frame[16];
} ma_ellipse;

/* Truncated, possibly oblique, circular cone: end circles of radius r0
 * about centre0 and r1 about centre1, both in planes normal to frame
 * column 2. */
typedef struct ma_cone {
    double r0;
    double centre0[3];
    double r1;
    double centre1[3];
    double frame[16];
} ma_cone;

/* Plane through point with the given normal (the record owns neither). */
typedef struct ma_plane {
    double *point;
    double *normal;
} ma_plane;

/* One cubic span: coordinate k (x, y, z) at parameter t is
 * ((coef[k][0] t + coef[k][1]) t + coef[k][2]) t + coef[k][3].  The
 * parameter runs from 0 at the span's start point to the chord length of the
 * span at its end point. */
typedef struct ma_cubic_segment {
    double coef[3][4];
} ma_cubic_segment;

/* Integrand callback: writes the integrand's value at *t into *value_out and
 * returns TRUE, or returns FALSE when it cannot. */
typedef bs_short (*ma_integrand_fn)(void *user_data, double *t, double *value_out);

#endif
