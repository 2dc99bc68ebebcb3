// Reads one B-spline surface in the keyword text form: skips leading text up
// to the word "u_order", then reads the keyword lines in their fixed order;
// orders, pole counts (their product without overflow), weights, knot counts
// and boundary counts are checked before any array is sized from them.
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_core.h"
#include "quellan/textform/geom_text.h"
#include "quellan/textform/keyword_form.hpp"
#include "quellan/textform/text_streams.hpp"

namespace {

// Expects the keyword to be consumed already. The value is range-checked as a 64-bit integer
// before it is narrowed to bs_short, so a huge number in the text cannot wrap into a valid order.
bs_long read_order(FILE *s, bs_short *order) {
    int64_t v;
    if (!bs::text_read_integer(s, &v)) return RC_FAILED;
    if (v < bs::kTextMinOrder || v > bs::kTextMaxOrder) return RC_BAD_ORDER;
    *order = (bs_short)v;
    return RC_OK;
}

// The order must have been read first, since it is the lower limit: with order 4, a count of 3
// gives RC_BAD_ORDER and 4 passes. The upper limit is left to read_surface.
bs_long read_pole_count(FILE *s, const char *keyword, bs_short order, int64_t *count) {
    if (!bs::text_keyword_line(s, keyword) || !bs::text_read_integer(s, count)) return RC_FAILED;
    return *count < order ? RC_BAD_ORDER : RC_OK;
}

// Accepts whatever short value follows the keyword, not just 0 or 1; read_surface relies on this
// to read num_boundaries as well.
bs_long read_flag(FILE *s, const char *keyword, bs_short *flag) {
    return bs::text_keyword_line(s, keyword) && bs::text_read_short(s, flag) ? RC_OK : RC_FAILED;
}

// "boundary b num_points n" lines, each followed by its 2n numbers.
bs_long read_boundaries(FILE *s, const bs::NumberMode &mode, bs_short nb, bspline_surface *sf) {
    auto *bd = static_cast<surface_boundary *>(BSdbgalloc(sizeof(surface_boundary) * (size_t)nb));
    if (!bd) return RC_NO_MEMORY;
    std::memset(bd, 0, sizeof(surface_boundary) * (size_t)nb);
    // The zeroed array is attached before any entry is read, so after a failure part way the
    // surface still reaches every point array allocated so far, and unread entries hold null and
    // 0.
    sf->boundaries = bd;
    sf->num_boundaries = nb;
    for (bs_short b = 0; b < nb; ++b) {
        bs_short number;
        int64_t points;
        if (!bs::text_keyword_line(s, "boundary") || !bs::text_read_short(s, &number))
            return RC_FAILED;
        bs::text_skip_space(s);
        // Boundaries must be numbered consecutively from 0; a gap, repeat or swap ends the read
        // with RC_FAILED.
        if (!bs::text_match(s, "num_points") || !bs::text_read_integer(s, &points) || number != b)
            return RC_FAILED;
        if (points > bs::kTextMaxListCount) return RC_TOO_MANY_POLES;
        // An empty boundary keeps its zeroed entry, and no coordinates are read for it.
        if (points <= 0) continue;
        bool ok;
        bd[b].points = bs::text_owned_doubles(2 * (size_t)points, &ok);
        if (!ok) return RC_NO_MEMORY;
        // Set only once the array exists, so a nonzero count never accompanies a failed
        // allocation.
        bd[b].num_points = (bs_long)points;
        if (!bs::text_read_doubles(s, mode.mode, bd[b].points, 2 * (size_t)points))
            return RC_FAILED;
    }
    return RC_OK;
}

bs_long read_surface(FILE *s, bspline_surface *sf) {
    using namespace bs;
    NumberMode mode;
    // This call also receives mode, which the later pole, knot and boundary reads depend on, so it
    // has to come first.
    if (!text_skip_to_keyword(s, "u_order", &mode)) return RC_FAILED;
    bs_long rc = read_order(s, &sf->u_order);
    if (rc != RC_OK) return rc;
    if (!text_keyword_line(s, "v_order")) return RC_FAILED;
    if ((rc = read_order(s, &sf->v_order)) != RC_OK) return rc;
    if ((rc = read_flag(s, "u_periodic", &sf->u_periodic)) != RC_OK ||
        (rc = read_flag(s, "v_periodic", &sf->v_periodic)) != RC_OK ||
        (rc = read_flag(s, "u_non_uniform", &sf->u_non_uniform)) != RC_OK ||
        (rc = read_flag(s, "v_non_uniform", &sf->v_non_uniform)) != RC_OK)
        return rc;
    int64_t nu, nv;
    if ((rc = read_pole_count(s, "u_num_poles", sf->u_order, &nu)) != RC_OK) return rc;
    if ((rc = read_pole_count(s, "v_num_poles", sf->v_order, &nv)) != RC_OK) return rc;
    // Both counts are at most 2^40 here; compare each first so the product
    // cannot overflow.
    if (nu > kTextMaxSurfacePoles || nv > kTextMaxSurfacePoles || nu * nv > kTextMaxSurfacePoles)
        return RC_TOO_MANY_POLES;
    sf->u_num_poles = (bs_long)nu;
    sf->v_num_poles = (bs_long)nv;

    rc = text_read_pole_block(s, mode, (size_t)(nu * nv), &sf->poles, &sf->rational, &sf->weights);
    if (rc != RC_OK) return rc;
    // The knot count follows from the order and pole count: order 4 with 7 poles gives 11.
    rc = text_read_knot_block(s, mode, "u_num_knots", sf->u_order + sf->u_num_poles,
                              &sf->u_num_knots, &sf->u_knots);
    if (rc != RC_OK) return rc;
    rc = text_read_knot_block(s, mode, "v_num_knots", sf->v_order + sf->v_num_poles,
                              &sf->v_num_knots, &sf->v_knots);
    if (rc != RC_OK) return rc;

    if ((rc = read_flag(s, "planar", &sf->planar)) != RC_OK ||
        (rc = read_flag(s, "u_phy_closed", &sf->u_phy_closed)) != RC_OK ||
        (rc = read_flag(s, "v_phy_closed", &sf->v_phy_closed)) != RC_OK ||
        (rc = read_flag(s, "pos_orient", &sf->pos_orient)) != RC_OK ||
        (rc = read_flag(s, "on_off", &sf->on_off)) != RC_OK)
        return rc;
    bs_short nb;
    if ((rc = read_flag(s, "num_boundaries", &nb)) != RC_OK) return rc;
    // A zero or negative count skips the block, leaving the null pointer and zero count from the
    // initial clearing.
    if (nb > 0 && (rc = read_boundaries(s, mode, nb, sf)) != RC_OK) return rc;
    // Reached only on success; a failed read leaves the stream where parsing stopped.
    BSreadln(s);
    return RC_OK;
}

} // namespace

extern "C" {

// The surface is handed to the caller before it is filled, and is not released here when reading
// fails: *surface may then be a partly filled record alongside an error code. It is null only for
// invalid arguments or when the record itself cannot be allocated.
void BSreadsf(FILE *stream, bspline_surface **surface, bs_long *rc) {
    *rc = RC_OK;
    if (surface) *surface = nullptr;
    if (!stream || !surface) {
        *rc = RC_INVALID;
    } else if (auto *sf = static_cast<bspline_surface *>(BSdbgalloc(sizeof(bspline_surface)))) {
        // Clearing the record makes every field not yet read a null pointer or zero if reading
        // stops early.
        std::memset(sf, 0, sizeof *sf);
        *surface = sf;
        *rc = read_surface(stream, sf);
    } else {
        *rc = RC_NO_MEMORY;
    }
    bs::trace(rc, "BSreadsf");
}

} // extern "C"
