// Helpers shared by the routines of this directory (internal, never exported).
#ifndef QUELLAN_MA_INTERNAL_HPP
#define QUELLAN_MA_INTERNAL_HPP

#include "common/bs_types.h"

namespace bs {

} // namespace bs

#endif
