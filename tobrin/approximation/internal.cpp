// Helpers shared by the routines of this directory.
#include "tobrin/approximation/internal.hpp"

namespace bs {

} // namespace bs
