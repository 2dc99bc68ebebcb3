// Helpers shared by the routines of this directory.
#include "quellan/exchange/internal.hpp"

namespace bs {

} // namespace bs
