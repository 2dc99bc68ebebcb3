// Helpers shared by the routines of this directory.
#include "tobrin/implicit/internal.hpp"

namespace bs {

} // namespace bs
