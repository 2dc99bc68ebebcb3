/* The geometry records cross the line between quellan and the outside
 * library varsell, so they live in common/geom_records.h; this header keeps
 * the include path of quellan's text-form interface. */
#ifndef QUELLAN_TEXTFORM_GEOM_RECORDS_H
#define QUELLAN_TEXTFORM_GEOM_RECORDS_H

#include "common/geom_records.h"

#endif
