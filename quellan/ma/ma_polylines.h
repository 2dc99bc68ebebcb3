/* MA polylines: crossings of lines and segments with segments and
 * polylines, offsets of open polylines and closed polygons in their plane,
 * arc length along a polyline and its inverse, points at a distance along a
 * polyline, and the polyline of an ellipse.  A position on a polyline is a
 * segment number k (from 1) and a fraction within it.  MA status word first
 * (quellan/ma/ma_types.h); output polylines are sized by the caller for as
 * many points as the input. */
#ifndef QUELLAN_MA_POLYLINES_H
#define QUELLAN_MA_POLYLINES_H

#include "quellan/ma/ma_types.h"

BS_EXTERN_C_BEGIN

/* Closest points of a line and a segment; TRUE when they are within *tol:
 * point (on the line) and both parameters.  MA_FAILURE otherwise. */
QUELLAN_API bs_short MAlnlsisect(bs_long *rc, const ma_line *line, const ma_line *segment,
                                 const double *tol, double *point, double *line_param,
                                 double *segment_param);
/* Every crossing of the line with the polyline's segments, in order (arrays
 * sized for count - 1 crossings); TRUE only when every segment was crossed
 * (MA_NOT_REACHED otherwise, MA_FAILURE when none). */
QUELLAN_API bs_short MAlnpyaisect(bs_long *rc, const ma_line *line, const ma_polyline *polyline,
                                  const double *tol, double *points, double *line_params,
                                  double *segment_params, bs_long *segment_numbers, bs_long *count);
/* The first crossing of the line with the polyline; MA_FAILURE when none. */
QUELLAN_API bs_short MAlnpyisect(bs_long *rc, const ma_line *line, const ma_polyline *polyline,
                                 const double *tol, double *point, double *line_param,
                                 double *segment_param, bs_long *segment_number);
/* The first crossing of the segment with the polyline (a one-point polyline:
 * that point when it lies within *tol of the segment, segment number 0);
 * MA_FAILURE when none. */
QUELLAN_API bs_short MAlspyisect(bs_long *rc, const ma_line *segment, const ma_polyline *polyline,
                                 const double *tol, double *point, double *segment_param,
                                 double *polyline_segment_param, bs_long *segment_number);
/* Offset of an open polyline by *distance in the plane of normal, on the
 * side unit(normal x segment direction) for a positive distance: offset
 * segments joined at the intersections of neighbouring offset lines (joint
 * tolerance 1e-5 sqrt(|distance|)), zero-length segments skipped (their two
 * ends share one output point).  TRUE for MA_SUCCESS and for MA_NOT_REACHED
 * (nothing could be offset; count 0); MA_COLLINEAR for fewer than 2 points,
 * MA_NO_SOLUTION when neighbouring offsets neither meet nor coincide (count
 * = points written). */
QUELLAN_API bs_short MApyoffset(bs_long *rc, const ma_polyline *polyline, const double *distance,
                                const double *normal, ma_polyline *out_polyline);
/* Offset of a closed polygon (last point = first): the polyline offset with
 * the first and last offset edges joined at their intersection.  TRUE when
 * the status is MA_SUCCESS. */
QUELLAN_API bs_short MApgoffset(bs_long *rc, const ma_polyline *polygon, const double *distance,
                                const double *normal, ma_polyline *out_polygon);
/* *length = arc length from the start to fraction *fraction of segment
 * *segment.  MA_OUT_OF_RANGE for a segment outside 1 .. count - 1. */
QUELLAN_API bs_short MApyarclen(bs_long *rc, const ma_polyline *polyline, const double *fraction,
                                const bs_long *segment, double *length);
/* Position (segment, fraction) at arc length *length; outside the polyline
 * the clamped position with MA_OUT_OF_RANGE (FALSE). */
QUELLAN_API bs_short MApyparatlen(bs_long *rc, const ma_polyline *polyline, const double *length,
                                  double *fraction, bs_long *segment);
/* The point at *direction x *distance along the polyline from the
 * projection of point (clamped to the polyline's ends).  MA_PROJECTION_FAILED
 * when the point cannot be projected. */
QUELLAN_API bs_short MAptalpy(bs_long *rc, const ma_polyline *polyline, const double *point,
                              const bs_short *direction, const double *distance, double *point_out);
/* Polyline of the full ellipse; sampling is handed to hulvane's MApyfrar (a
 * pointer to a bs_long point count >= 2).  The result of MApyfrar. */
QUELLAN_API bs_short MApyfrel(bs_long *rc, const ma_ellipse *ellipse, const void *sampling,
                              ma_polyline *out_polyline);

BS_EXTERN_C_END

#endif
