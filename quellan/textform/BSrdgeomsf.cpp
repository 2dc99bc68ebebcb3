// Reads a geometry surface record written by BSprgeomsf: flags, ranges,
// auxiliary flags and slots of the type (with the generating curve of types
// 97 and 98), then the B-spline surface through BSreadsf.  A B-spline part
// the printer left out (none attached) is recognised by what follows: the
// end of the input or the number that starts the next record.
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_core.h"
#include "quellan/textform/geom_text.h"
#include "quellan/textform/geom_layout.hpp"
#include "quellan/textform/text_streams.hpp"

namespace {

// The generator is absent when the input ends, a number follows, or the
// surface's own class-name line ("OKV...") or keyword ("u_order") follows.
bool generator_follows(FILE *s) {
    if (bs::text_number_or_end_follows(s)) return false;
    const int c = bs::text_peek(s);
    return c != 'O' && c != 'u';
}

bs_long read_surface(FILE *s, geom_surface *sf) {
    using namespace bs;
    if (!text_read_short(s, &sf->has_analytic) || !text_read_short(s, &sf->type) ||
        !text_read_short(s, &sf->has_ranges))
        return RC_FAILED;
    if (sf->has_ranges && !text_read_doubles(s, 0, sf->ranges, 4)) return RC_FAILED;
    if (sf->has_analytic && sf->type != GEOM_SF_NONE &&
        (!text_read_short(s, &sf->aux_flags[0]) || !text_read_short(s, &sf->aux_flags[1])))
        return RC_FAILED;
    if (sf->has_analytic) {
        const GeomSlots slots = geom_surface_slots(sf->type);
        for (int k = 0; k < 12; ++k)
            if ((slots.vectors & (1u << k)) && !text_read_doubles(s, 0, sf->vectors[k], 3))
                return RC_FAILED;
        for (int k = 0; k < 6; ++k) {
            if (!(slots.scalars & (1u << k))) continue;
            if (!text_read_double(s, &sf->scalars[k])) return RC_FAILED;
            if (k == 0 && slots.generator && generator_follows(s)) {
                bs_long rc = RC_OK;
                BSreadcv(s, &sf->generator, &rc);
                if (rc != RC_OK) return rc;
            }
        }
        if (slots.cone_flag && !text_read_short(s, &sf->cone_flag)) return RC_FAILED;
    }
    if (sf->type != GEOM_SF_NONE && !text_number_or_end_follows(s)) {
        bs_long rc = RC_OK;
        BSreadsf(s, &sf->bspline, &rc);
        return rc;
    }
    return RC_OK;
}

} // namespace

extern "C" {

void BSrdgeomsf(FILE *stream, geom_surface **surface, bs_long *rc) {
    *rc = RC_OK;
    if (surface) *surface = nullptr;
    if (!stream || !surface) {
        *rc = RC_INVALID;
    } else if (auto *sf = static_cast<geom_surface *>(BSdbgalloc(sizeof(geom_surface)))) {
        std::memset(sf, 0, sizeof *sf);
        sf->bspline = nullptr;
        sf->generator = nullptr;
        *surface = sf;
        *rc = read_surface(stream, sf);
    } else {
        *rc = RC_NO_MEMORY;
    }
    bs::trace(rc, "BSrdgeomsf");
}

} // extern "C"
