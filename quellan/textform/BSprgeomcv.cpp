// Writes a geometry curve record in the plain-text layout: its three flags,
// the analytic slots of its type in table order, then the class-name line
// and the keyword form of the B-spline curve when one is present.
#include <cstdio>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_textform.h"
#include "quellan/textform/geom_text.h"
#include "quellan/textform/geom_layout.hpp"

extern "C" {

void BSprgeomcv(FILE *stream, const geom_curve *cv, bs_long *rc) {
    *rc = RC_OK;
    if (!stream || !cv) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSprgeomcv");
    }
    const bs::GeomSlots slots = bs::geom_curve_slots(cv->type);
    // The flag states what follows: a B-spline curve is written exactly
    // when one is attached, so the reader never loses step with the text.
    const bs_short has_bspline = cv->bspline ? 1 : 0;
    std::fprintf(stream, "%hd \n%hd \n%hd \n", cv->has_analytic, has_bspline, cv->type);
    if (cv->has_analytic) {
        for (int k = 0; k < 10; ++k)
            if (slots.vectors & (1u << k)) bs::geom_put_vector(stream, cv->vectors[k]);
        for (int k = 0; k < 4; ++k)
            if (slots.scalars & (1u << k)) std::fprintf(stream, "%lf  \n", cv->scalars[k]);
        if (slots.points) {
            // Without a point array no point lines follow, so the count
            // written is 0: the reader then takes no numbers for points.
            const bs_long n = cv->points && cv->num_points > 0 ? cv->num_points : 0;
            std::fprintf(stream, "%d   \n", (int)n);
            for (bs_long i = 0; i < n; ++i) bs::geom_put_vector(stream, cv->points + 3 * i);
        }
    }
    if (cv->bspline) {
        std::fprintf(stream, "%s\n", slots.class_name);
        bs_long local = RC_OK;
        BSprintbspc(stream, &local, cv->bspline, 0);
        if (local != RC_OK) *rc = local;
    }
    bs::trace(rc, "BSprgeomcv");
}

} // extern "C"
