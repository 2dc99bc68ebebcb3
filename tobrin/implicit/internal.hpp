// Helpers shared by the routines of this directory (internal, never exported).
#ifndef TOBRIN_IMPLICIT_INTERNAL_HPP
#define TOBRIN_IMPLICIT_INTERNAL_HPP

#include "common/bs_types.h"

namespace bs {

} // namespace bs

#endif
