// Helpers shared by the routines of this directory.
#include "quellan/textform/internal.hpp"

namespace bs {

} // namespace bs
