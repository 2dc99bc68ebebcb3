// Helpers shared by the routines of this directory.
#include "quellan/ma/internal.hpp"

namespace bs {

} // namespace bs
