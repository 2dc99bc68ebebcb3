// Boundary arrays of surfaces (internal): a counted scratch array of
// surface_boundary entries and its release.
#ifndef QUELLAN_OPERATIONS_BOUNDARY_ARRAYS_HPP
#define QUELLAN_OPERATIONS_BOUNDARY_ARRAYS_HPP

#include "common/bs_types.h"

namespace bs {

// A scratch array of count cleared entries preceded by a hidden entry that
// records the count; null when refused.
surface_boundary *boundary_array_alloc(bs_short count);
// Frees the buffers of every allocated entry and the array itself; false
// (nothing freed) when entries does not carry the mark of
// boundary_array_alloc.
bool boundary_array_free(surface_boundary *entries);

} // namespace bs

#endif
