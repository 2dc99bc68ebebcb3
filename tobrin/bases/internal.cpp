// Helpers shared by the routines of this directory.
#include "tobrin/bases/internal.hpp"

namespace bs {

} // namespace bs
