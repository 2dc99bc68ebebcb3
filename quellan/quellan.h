/* Every exported function of quellan. */
#ifndef QUELLAN_H
#define QUELLAN_H

#include "common/bs_types.h"
#include "quellan/textform/geom_records.h"
#include "quellan/textform/geom_text.h"
#include "quellan/ma/ma_types.h"
#include "quellan/ma/ma_numeric.h"
#include "quellan/ma/ma_polylines.h"
#include "quellan/ma/ma_constructions.h"
#include "quellan/ma/ma_cubic.h"
#include "quellan/ma/ma_pointtests.h"
#include "quellan/ma/ma_intersections.h"
#include "quellan/ma/ma_boundary.h"
#include "quellan/ma/ma_arclength.h"
#include "quellan/ma/ma_splines.h"
#include "quellan/textform/point_utilities.h"
#include "quellan/textform/cylinders_ellipsoids.h"
#include "quellan/textform/corner_blend.h"
#include "quellan/textform/arcs_circles.h"
#include "quellan/textform/conics.h"
#include "quellan/textform/lines_frames.h"
#include "quellan/textform/basis_spans.h"
#include "quellan/exchange/power_forms.h"
#include "quellan/exchange/point_chains.h"
#include "quellan/textform/knot_lists.h"
#include "quellan/operations/curve_edits.h"
#include "quellan/operations/surface_edits.h"
#include "quellan/fitting/surface_refit.h"
#include "quellan/operations/partition_lines.h"
#include "quellan/operations/surface_merge.h"

#endif
