/* Geometry records kept by host programs beside the B-spline form: an
 * analytic description (type code plus positional vector and scalar slots,
 * moved by position and never interpreted), the B-spline curve or surface,
 * and the intersection link between two surfaces. */
#ifndef BS_GEOM_RECORDS_H
#define BS_GEOM_RECORDS_H

#include "common/bs_types.h"

/* ---- geometry curve type codes (slots that exist for each) ------------ */
enum {
    GEOM_CV_POINT = 0,    /* vectors[0] */
    GEOM_CV_LINESEG = 1,  /* vectors[0], [1], [5]; scalars[0] */
    GEOM_CV_CIRCLE = 2,   /* vectors[0], [1], [5], [6]; scalars[0] */
    GEOM_CV_ELLIPSE = 3,  /* vectors[0..3], [5..8]; scalars[0..2] */
    GEOM_CV_TYPE4 = 4,    /* vectors[0..2], [5..7] */
    GEOM_CV_TYPE5 = 5,    /* vectors[0..3], [5..9] */
    GEOM_CV_CIRARC = 6,   /* vectors[0..2], [5..7]; scalars[0], [1] */
    GEOM_CV_ELLARC = 7,   /* vectors[0..9]; scalars[0..3] */
    GEOM_CV_BSPLINE = 8,  /* no slots */
    GEOM_CV_TYPE9 = 9,    /* vectors[0], [5] */
    GEOM_CV_LINESTR = 10, /* num_points and points */
    GEOM_CV_TYPE11 = 11   /* num_points and points */
};

/* ---- geometry surface type codes -------------------------------------- */
enum {
    GEOM_SF_NONE = -1,     /* vectors[0], [7]; never a B-spline surface */
    GEOM_SF_PLANE = 0,     /* vectors[0..3], [7..9]; scalars[0], [1] */
    GEOM_SF_SPHERE = 1,    /* vectors[0..3], [7..9]; scalars[0] */
    GEOM_SF_CYLINDER = 2,  /* vectors[0..2], [7], [8]; scalars[0], [1] */
    GEOM_SF_CONE = 3,      /* vectors[0..4], [7], [8]; scalars[0..4]; cone_flag */
    GEOM_SF_PCYLINDER = 4, /* vectors[0..3], [7..9]; scalars[0..2] */
    GEOM_SF_PCONE = 5,     /* vectors[0..9]; scalars[0..5]; cone_flag */
    GEOM_SF_TORUS = 6,     /* vectors[0..2], [7..10]; scalars[0], [1] */
    GEOM_SF_TYPE7 = 7,     /* vectors[0..3], [7..11]; scalars[0..3] */
    GEOM_SF_TYPE8 = 8,     /* vectors[0..5], [7..11]; scalars[0..2] */
    GEOM_SF_PROJECT = 97,  /* vectors[0], [7]; scalars[0]; generator */
    GEOM_SF_REVOL = 98,    /* vectors[0], [7]; scalars[0]; generator */
    GEOM_SF_GENBS = 99     /* no slots */
};

/* ---- intersection link kinds ------------------------------------------- */
enum {
    LINK_XYZ = 0, /* model-space segments only */
    LINK_UV = 1,  /* parameter-space segments only */
    LINK_BOTH = 2 /* both */
};

/* A curve in analytic and B-spline form.  has_bspline is 1 exactly when
 * bspline is non-null; points holds num_points x 3 doubles (types 10, 11). */
typedef struct geom_curve {
    bs_short has_analytic;
    bs_short has_bspline;
    bs_short type;
    double vectors[10][3];
    double scalars[4];
    bs_long num_points;
    double *points;
    bspline_curve *bspline;
} geom_curve;

/* A surface in analytic and B-spline form.  aux_flags are carried, never
 * interpreted; cone_flag exists for types 3 and 5; generator is the
 * generating curve of types 97 and 98. */
typedef struct geom_surface {
    bs_short has_analytic;
    bs_short type;
    bs_short has_ranges;
    double ranges[4];
    bs_short aux_flags[2];
    double vectors[12][3];
    double scalars[6];
    bs_short cone_flag;
    bspline_surface *bspline;
    bspline_curve *generator;
} geom_surface;

/* An intersection link of n = num_segments segments: model-space segments
 * (n x 6: start xyz, end xyz), parameter-space segments on one or two
 * surfaces (n x 4: start uv, end uv), 2n end codes, and values and limits
 * carried without interpretation. */
typedef struct isect_link {
    bs_short kind;
    bs_long num_segments;
    double *xyz_segments;
    bs_short num_uv_sets;
    double *uv_segments_1;
    double *uv_segments_2;
    bs_short *end_codes;
    double uv_value_1;
    double uv_value_2;
    double xyz_value;
    double uv_limits_1[4];
    double uv_limits_2[4];
} isect_link;

#endif
