// Reads a geometry curve record written by BSprgeomcv: the three flags, the
// slots of the type in table order, then the B-spline curve through
// BSreadcv when the flag says one follows.  Every conversion and count is
// checked before it is used.
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_core.h"
#include "quellan/textform/geom_text.h"
#include "quellan/textform/geom_layout.hpp"
#include "quellan/textform/keyword_form.hpp"
#include "quellan/textform/text_streams.hpp"

namespace {

bs_long read_curve(FILE *s, geom_curve *cv) {
    using namespace bs;
    if (!text_read_short(s, &cv->has_analytic) || !text_read_short(s, &cv->has_bspline) ||
        !text_read_short(s, &cv->type))
        return RC_FAILED;
    if (cv->has_analytic) {
        const GeomSlots slots = geom_curve_slots(cv->type);
        for (int k = 0; k < 10; ++k)
            if ((slots.vectors & (1u << k)) && !text_read_doubles(s, 0, cv->vectors[k], 3))
                return RC_FAILED;
        for (int k = 0; k < 4; ++k)
            if ((slots.scalars & (1u << k)) && !text_read_double(s, &cv->scalars[k]))
                return RC_FAILED;
        if (slots.points) {
            int64_t n;
            if (!text_read_integer(s, &n) || n < 0) return RC_FAILED;
            if (n > kTextMaxListCount) return RC_TOO_MANY_POLES;
            bool ok;
            cv->points = text_owned_doubles(3 * (size_t)n, &ok);
            if (!ok) return RC_NO_MEMORY;
            cv->num_points = (bs_long)n;
            if (!text_read_doubles(s, 0, cv->points, 3 * (size_t)n)) return RC_FAILED;
        }
    }
    if (cv->has_bspline) {
        bs_long rc = RC_OK;
        BSreadcv(s, &cv->bspline, &rc);
        return rc;
    }
    return RC_OK;
}

} // namespace

extern "C" {

void BSrdgeomcv(FILE *stream, geom_curve **curve, bs_long *rc) {
    *rc = RC_OK;
    if (curve) *curve = nullptr;
    if (!stream || !curve) {
        *rc = RC_INVALID;
    } else if (auto *cv = static_cast<geom_curve *>(BSdbgalloc(sizeof(geom_curve)))) {
        std::memset(cv, 0, sizeof *cv); // unread fields stay 0 / null
        cv->points = nullptr;
        cv->bspline = nullptr;
        *curve = cv;
        *rc = read_curve(stream, cv);
    } else {
        *rc = RC_NO_MEMORY;
    }
    bs::trace(rc, "BSrdgeomcv");
}

} // extern "C"
