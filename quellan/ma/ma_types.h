/* The MA records and codes cross the line between quellan and the outside
 * library hulvane, so they live in common/ma_types.h; this header keeps the
 * include path of quellan's MA interface. */
#ifndef QUELLAN_MA_TYPES_H
#define QUELLAN_MA_TYPES_H

#include "common/ma_types.h"

#endif
