// Helpers shared by the routines of this directory.
#include "quellan/fitting/internal.hpp"

namespace bs {

} // namespace bs
