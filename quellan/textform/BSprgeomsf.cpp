// Writes a geometry surface record in the plain-text layout: flags, ranges,
// the auxiliary flags and analytic slots of its type (the generating curve of
// types 97 and 98 among them), then the class-name line and the B-spline
// surface.
#include <cstdio>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_textform.h"
#include "quellan/textform/geom_text.h"
#include "quellan/textform/geom_layout.hpp"

namespace bs {

bs_long geom_print_surface(FILE *s, const geom_surface *sf) {
    bs_long rc = RC_OK;
    const GeomSlots slots = geom_surface_slots(sf->type);
    std::fprintf(s, "%hd \n%hd \n%hd \n", sf->has_analytic, sf->type, sf->has_ranges);
    if (sf->has_ranges) {
        std::fprintf(s, "%lf     %lf \n", sf->ranges[0], sf->ranges[1]);
        std::fprintf(s, "%lf     %lf \n", sf->ranges[2], sf->ranges[3]);
    }
    if (sf->has_analytic && sf->type != GEOM_SF_NONE)
        std::fprintf(s, "%hd \n%hd \n", sf->aux_flags[0], sf->aux_flags[1]);
    if (sf->has_analytic) {
        for (int k = 0; k < 12; ++k)
            if (slots.vectors & (1u << k)) geom_put_vector(s, sf->vectors[k]);
        for (int k = 0; k < 6; ++k) {
            if (!(slots.scalars & (1u << k))) continue;
            std::fprintf(s, "%lf \n", sf->scalars[k]);
            if (k == 0 && slots.generator && sf->generator) {
                bs_long local = RC_OK;
                BSprintbspc(s, &local, sf->generator, 0);
                if (local != RC_OK) rc = local;
            }
        }
        if (slots.cone_flag) std::fprintf(s, "%hd \n", sf->cone_flag);
    }
    if (sf->type != GEOM_SF_NONE && sf->bspline) {
        std::fprintf(s, "%s\n", slots.class_name);
        bs_long local = RC_OK;
        BSprintbsps(s, &local, sf->bspline, 0);
        if (local != RC_OK) rc = local;
    }
    return rc;
}

} // namespace bs

extern "C" {

void BSprgeomsf(FILE *stream, const geom_surface *sf, bs_long *rc) {
    *rc = RC_OK;
    if (!stream || !sf)
        *rc = RC_INVALID;
    else
        *rc = bs::geom_print_surface(stream, sf);
    bs::trace(rc, "BSprgeomsf");
}

} // extern "C"
