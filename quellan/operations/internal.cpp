// Helpers shared by the routines of this directory.
#include "quellan/operations/internal.hpp"

namespace bs {

} // namespace bs
