// The geometry layout (internal): the slots of each curve and surface type
// and the printers of vectors and surfaces.
#ifndef QUELLAN_TEXTFORM_GEOM_LAYOUT_HPP
#define QUELLAN_TEXTFORM_GEOM_LAYOUT_HPP

#include <cstdint>
#include <cstdio>

#include "common/bs_types.h"
#include "quellan/textform/geom_records.h"

namespace bs {

// Slots of a geometry type: bit k of vectors / scalars set when slot k
// exists, written in increasing k.
struct GeomSlots {
    uint16_t vectors;
    uint8_t scalars;
    bool points;            // curve types 10 and 11: num_points and points
    bool cone_flag;         // surface types 3 and 5
    bool generator;         // surface types 97 and 98
    const char *class_name; // empty when the type has none
};
GeomSlots geom_curve_slots(bs_short type);
GeomSlots geom_surface_slots(bs_short type);

// One vector slot of the geometry layout: three "%lf   " items and "\n".
void geom_put_vector(FILE *s, const double *v);
// Writes a surface exactly as BSprgeomsf does; RC_OK or the code of the
// B-spline printers.
bs_long geom_print_surface(FILE *s, const geom_surface *sf);

} // namespace bs

#endif
