// Reads one B-spline curve in the keyword text form: skips leading text up
// to the word "order", then reads the keyword lines in their fixed order,
// checking order, pole count, weights and knot count before any array is
// sized from them.
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_core.h"
#include "quellan/textform/geom_text.h"
#include "quellan/textform/keyword_form.hpp"
#include "quellan/textform/text_streams.hpp"

namespace {

bs_long read_curve(FILE *s, bspline_curve *cv) {
    using namespace bs;
    NumberMode mode;
    if (!text_skip_to_keyword(s, "order", &mode)) return RC_FAILED;
    int64_t order;
    if (!text_read_integer(s, &order)) return RC_FAILED;
    if (order < kTextMinOrder || order > kTextMaxOrder) return RC_BAD_ORDER;
    cv->order = (bs_short)order;

    if (!text_keyword_line(s, "periodic") || !text_read_short(s, &cv->periodic)) return RC_FAILED;
    if (!text_keyword_line(s, "non_uniform") || !text_read_short(s, &cv->non_uniform))
        return RC_FAILED;
    int64_t poles;
    if (!text_keyword_line(s, "num_poles") || !text_read_integer(s, &poles)) return RC_FAILED;
    if (poles < order) return RC_FAILED;
    if (poles > kTextMaxCurvePoles) return RC_TOO_MANY_POLES;
    cv->num_poles = (bs_long)poles;

    bs_long rc =
        text_read_pole_block(s, mode, (size_t)poles, &cv->poles, &cv->rational, &cv->weights);
    if (rc != RC_OK) return rc;
    rc = text_read_knot_block(s, mode, "num_knots", cv->order + cv->num_poles, &cv->num_knots,
                              &cv->knots);
    if (rc != RC_OK) return rc;

    if (!text_keyword_line(s, "planar") || !text_read_short(s, &cv->planar)) return RC_FAILED;
    if (!text_keyword_line(s, "phy_closed") || !text_read_short(s, &cv->phy_closed))
        return RC_FAILED;
    bs_short nb;
    if (!text_keyword_line(s, "num_boundaries") || !text_read_short(s, &nb)) return RC_FAILED;
    if (nb > 0) {
        // The parameter pairs are kept, so a printed curve reads back whole.
        bool ok;
        double *pairs = text_owned_doubles(2 * (size_t)nb, &ok);
        if (!ok) return RC_NO_MEMORY;
        cv->boundaries = pairs;
        cv->num_boundaries = nb;
        if (!text_read_doubles(s, mode.mode, pairs, 2 * (size_t)nb)) return RC_FAILED;
    }
    BSreadln(s);
    return RC_OK;
}

} // namespace

extern "C" {

void BSreadcv(FILE *stream, bspline_curve **curve, bs_long *rc) {
    *rc = RC_OK;
    if (curve) *curve = nullptr;
    if (!stream || !curve) {
        *rc = RC_INVALID;
    } else if (auto *cv = static_cast<bspline_curve *>(BSdbgalloc(sizeof(bspline_curve)))) {
        std::memset(cv, 0, sizeof *cv);
        *curve = cv;
        *rc = read_curve(stream, cv);
    } else {
        *rc = RC_NO_MEMORY;
    }
    bs::trace(rc, "BSreadcv");
}

} // extern "C"
