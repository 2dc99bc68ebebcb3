// Allocation, copy and release of the B-spline curve and surface records,
// and the scratch arrays that callers attach to their own headers.
#include <cstring>

#include "common/bs_layout_check.h"
#include "outside/varsell/vs_core.h"

namespace {

// Manages two kinds of storage for curve and surface records. Owned records come from BSdbgalloc,
// header and arrays together, and are released whole by the matching free call. Scratch arrays
// come from BSdbgsalloc and hang on a header that belongs to the caller, so their release leaves
// the header itself alone. The two must not be mixed, since each kind goes back through its own
// release function. Copies fill arrays the destination already has and never exchange array
// pointers between records.
constexpr bs_short kMaxOrder = 64;

template <class T>
T *owned_array(size_t n) {
    return static_cast<T *>(BSdbgalloc(n * sizeof(T)));
}

// Bounds the counts before any size is computed from them. At most 33554431 poles pass, so poles
// plus order still fits in 32 bits.
bool valid_counts(bs_short order, bs_long num_poles, bs_short num_boundaries) {
    return order >= 1 && order <= kMaxOrder && num_poles >= 1 && num_boundaries >= 0 &&
           num_poles <= 0x7fffffff / 64;
}

// Also called on half-built records, so any pointer here may be null; a curve that is not rational
// has no weights in any case.
void free_curve_arrays(bspline_curve *cv) {
    BSdbgfree(cv->poles);
    BSdbgfree(cv->knots);
    BSdbgfree(cv->weights);
    BSdbgfree(cv->boundaries);
}

void free_surface_arrays(bspline_surface *sf) {
    BSdbgfree(sf->poles);
    BSdbgfree(sf->u_knots);
    BSdbgfree(sf->v_knots);
    BSdbgfree(sf->weights);
    // Each boundary owns its point array, so these go before the array that holds their pointers.
    // num_boundaries must match the entries really present, as it alone limits the loop.
    if (sf->boundaries) {
        for (bs_short i = 0; i < sf->num_boundaries; ++i) BSdbgfree(sf->boundaries[i].points);
        BSdbgfree(sf->boundaries);
    }
}

} // namespace

extern "C" {

// Builds an owned curve with its counts set; the caller fills in poles, knots and the remaining
// flags. *out is cleared before the checks, so it is null after every failure and is set only once
// all arrays exist.
void BSalloccv(bs_short order, bs_long num_poles, bs_short rational, bs_short num_boundaries,
               bspline_curve **out, bs_long *rc) {
    if (!out) {
        *rc = RC_INVALID;
        return;
    }
    *out = nullptr;
    if (!valid_counts(order, num_poles, num_boundaries)) {
        *rc = RC_INVALID;
        return;
    }
    auto *cv = static_cast<bspline_curve *>(BSdbgalloc(sizeof(bspline_curve)));
    if (!cv) {
        *rc = RC_NO_MEMORY;
        return;
    }
    // Clearing first makes every array pointer null, which lets the failure path below release the
    // record whichever allocation failed.
    std::memset(cv, 0, sizeof *cv);
    cv->order = order;
    cv->num_poles = num_poles;
    // A knot vector has poles plus order entries: 7 poles of order 4 need 11 knots.
    cv->num_knots = num_poles + order;
    cv->rational = rational ? 1 : 0;
    cv->num_boundaries = num_boundaries;
    cv->poles = owned_array<double>(3 * (size_t)num_poles);
    cv->knots = owned_array<double>((size_t)cv->num_knots);
    if (rational) cv->weights = owned_array<double>((size_t)num_poles);
    if (num_boundaries > 0) cv->boundaries = owned_array<double>(2 * (size_t)num_boundaries);
    if (!cv->poles || !cv->knots || (rational && !cv->weights) ||
        (num_boundaries > 0 && !cv->boundaries)) {
        free_curve_arrays(cv);
        BSdbgfree(cv);
        *rc = RC_NO_MEMORY;
        return;
    }
    *out = cv;
}

// Builds an owned surface in the same way as BSalloccv, with the poles of both directions in one
// array. Boundary entries start without points.
void BSallocsf(bs_short u_order, bs_short v_order, bs_long u_num_poles, bs_long v_num_poles,
               bs_short rational, bs_short num_boundaries, bspline_surface **out, bs_long *rc) {
    if (!out) {
        *rc = RC_INVALID;
        return;
    }
    *out = nullptr;
    // The boundary count is checked once, with the u direction, hence the 0 for v. The product is
    // taken in 64 bits because two counts that pass singly can overflow together: 100000 by 100000
    // is 10^10, which is rejected.
    if (!valid_counts(u_order, u_num_poles, num_boundaries) ||
        !valid_counts(v_order, v_num_poles, 0) ||
        (int64_t)u_num_poles * v_num_poles > 0x7fffffff / 64) {
        *rc = RC_INVALID;
        return;
    }
    auto *sf = static_cast<bspline_surface *>(BSdbgalloc(sizeof(bspline_surface)));
    if (!sf) {
        *rc = RC_NO_MEMORY;
        return;
    }
    std::memset(sf, 0, sizeof *sf);
    const size_t n = (size_t)u_num_poles * (size_t)v_num_poles;
    sf->u_order = u_order;
    sf->v_order = v_order;
    sf->u_num_poles = u_num_poles;
    sf->v_num_poles = v_num_poles;
    sf->u_num_knots = u_num_poles + u_order;
    sf->v_num_knots = v_num_poles + v_order;
    sf->rational = rational ? 1 : 0;
    sf->poles = owned_array<double>(3 * n);
    sf->u_knots = owned_array<double>((size_t)sf->u_num_knots);
    sf->v_knots = owned_array<double>((size_t)sf->v_num_knots);
    if (rational) sf->weights = owned_array<double>(n);
    bool ok = sf->poles && sf->u_knots && sf->v_knots && (!rational || sf->weights);
    if (ok && num_boundaries > 0) {
        sf->boundaries = owned_array<surface_boundary>((size_t)num_boundaries);
        ok = sf->boundaries != nullptr;
        if (ok) {
            // The entries are cleared and counted only after their array exists, because
            // free_surface_arrays walks num_boundaries entries and frees the points of each.
            std::memset(sf->boundaries, 0, sizeof(surface_boundary) * (size_t)num_boundaries);
            sf->num_boundaries = num_boundaries;
        }
    }
    if (!ok) {
        free_surface_arrays(sf);
        BSdbgfree(sf);
        *rc = RC_NO_MEMORY;
        return;
    }
    *out = sf;
}

// Copies values into the arrays of dst and keeps its pointers, so each record still owns its own
// storage. dst must have room for the counts of src; only the presence of the arrays is checked
// here. Weights of dst stay untouched when src is not rational.
bs_short BScv_copy(bs_long *rc, const bspline_curve *src, bspline_curve *dst) {
    if (!src || !dst || !dst->poles || !dst->knots || (src->rational && !dst->weights)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    if (src == dst) return TRUE;
    dst->order = src->order;
    dst->periodic = src->periodic;
    dst->non_uniform = src->non_uniform;
    dst->num_poles = src->num_poles;
    dst->num_knots = src->num_knots;
    dst->rational = src->rational;
    dst->planar = src->planar;
    dst->phy_closed = src->phy_closed;
    std::memmove(dst->poles, src->poles, sizeof(double) * 3 * (size_t)src->num_poles);
    std::memmove(dst->knots, src->knots, sizeof(double) * (size_t)src->num_knots);
    if (src->rational)
        std::memmove(dst->weights, src->weights, sizeof(double) * (size_t)src->num_poles);
    // Without a boundary array on both sides the count becomes 0, so dst never announces
    // boundaries it cannot hold.
    if (src->num_boundaries > 0 && src->boundaries && dst->boundaries) {
        std::memmove(dst->boundaries, src->boundaries,
                     sizeof(double) * 2 * (size_t)src->num_boundaries);
        dst->num_boundaries = src->num_boundaries;
    } else {
        dst->num_boundaries = 0;
    }
    return TRUE;
}

// As BScv_copy, with dst needing room for all poles and knots of src. Boundary point arrays are
// the exception: they are resized here, so dst->boundaries must hold pointers that BSdbgralloc can
// take.
bs_short BSsf_copy(bs_long *rc, const bspline_surface *src, bspline_surface *dst) {
    if (!src || !dst || !dst->poles || !dst->u_knots || !dst->v_knots ||
        (src->rational && !dst->weights)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    if (src == dst) return TRUE;
    const size_t n = (size_t)src->u_num_poles * (size_t)src->v_num_poles;
    dst->u_order = src->u_order;
    dst->v_order = src->v_order;
    dst->u_periodic = src->u_periodic;
    dst->v_periodic = src->v_periodic;
    dst->u_non_uniform = src->u_non_uniform;
    dst->v_non_uniform = src->v_non_uniform;
    dst->u_num_poles = src->u_num_poles;
    dst->v_num_poles = src->v_num_poles;
    dst->u_num_knots = src->u_num_knots;
    dst->v_num_knots = src->v_num_knots;
    dst->rational = src->rational;
    dst->planar = src->planar;
    dst->u_phy_closed = src->u_phy_closed;
    dst->v_phy_closed = src->v_phy_closed;
    dst->pos_orient = src->pos_orient;
    dst->on_off = src->on_off;
    std::memmove(dst->poles, src->poles, sizeof(double) * 3 * n);
    std::memmove(dst->u_knots, src->u_knots, sizeof(double) * (size_t)src->u_num_knots);
    std::memmove(dst->v_knots, src->v_knots, sizeof(double) * (size_t)src->v_num_knots);
    if (src->rational) std::memmove(dst->weights, src->weights, sizeof(double) * n);
    // Boundaries travel with the record: copy what fits in the room the
    // destination has, entry by entry.
    if (src->num_boundaries > 0 && src->boundaries && dst->boundaries) {
        // On entry dst->num_boundaries is read as the room available, so it must not be
        // overwritten with the other counts above. With 3 boundaries in src and room for 2, the
        // first 2 are copied.
        bs_short nb =
            src->num_boundaries < dst->num_boundaries ? src->num_boundaries : dst->num_boundaries;
        for (bs_short i = 0; i < nb; ++i) {
            const surface_boundary &s = src->boundaries[i];
            surface_boundary &d = dst->boundaries[i];
            if (s.num_points > 0 && s.points) {
                // The result is held in pts until it is known to be good, so a failure does not
                // replace d.points with null. The shape, poles and knots of dst have already been
                // overwritten by then, while its boundary count is still the old one.
                auto *pts = static_cast<double *>(
                    BSdbgralloc(d.points, sizeof(double) * 2 * (size_t)s.num_points));
                if (!pts) {
                    *rc = RC_NO_MEMORY;
                    return FALSE;
                }
                std::memmove(pts, s.points, sizeof(double) * 2 * (size_t)s.num_points);
                d.points = pts;
            }
            d.num_points = s.num_points;
        }
        dst->num_boundaries = nb;
    } else if (!dst->boundaries) {
        dst->num_boundaries = 0;
    }
    return TRUE;
}

// Takes only records whose header and arrays all came from BSdbgalloc, as BSalloccv makes them. A
// null record counts as success.
bs_short BSfreecv(bs_long *rc, bspline_curve *cv) {
    (void)rc;
    if (!cv) return TRUE;
    free_curve_arrays(cv);
    BSdbgfree(cv);
    return TRUE;
}

// Releases the boundary points along with the other arrays, then the header, which must itself be
// owned storage.
bs_short BSfreesf(bs_long *rc, bspline_surface *sf) {
    (void)rc;
    if (!sf) return TRUE;
    free_surface_arrays(sf);
    BSdbgfree(sf);
    return TRUE;
}

// Attaches scratch arrays to the caller's header. Order and counts remain 0 for the caller to set,
// and num_knots is taken as given, not derived from an order.
void BSstallcvfl(bs_long num_poles, bs_short rational, bs_long num_knots, bspline_curve *hdr,
                 bs_long *rc) {
    if (!hdr || num_poles < 1 || num_knots < 1) {
        *rc = RC_INVALID;
        return;
    }
    // Any array pointers already in the header are lost here, so release them before attaching new
    // ones.
    std::memset(hdr, 0, sizeof *hdr);
    hdr->poles = static_cast<double *>(BSdbgsalloc(sizeof(double) * 3 * (size_t)num_poles));
    hdr->knots = static_cast<double *>(BSdbgsalloc(sizeof(double) * (size_t)num_knots));
    if (rational)
        hdr->weights = static_cast<double *>(BSdbgsalloc(sizeof(double) * (size_t)num_poles));
    hdr->rational = rational ? 1 : 0;
    if (!hdr->poles || !hdr->knots || (rational && !hdr->weights)) {
        BSdbgsfree(hdr->poles);
        BSdbgsfree(hdr->knots);
        BSdbgsfree(hdr->weights);
        // Leaves no dangling pointers after a failure, so BSstfrecvfl on this header finds only
        // nulls.
        std::memset(hdr, 0, sizeof *hdr);
        *rc = RC_NO_SCRATCH;
    }
}

void BSstfrecvfl(bs_long *rc, bspline_curve *hdr) {
    (void)rc;
    if (!hdr) return;
    BSdbgsfree(hdr->poles);
    BSdbgsfree(hdr->knots);
    BSdbgsfree(hdr->weights);
    // Cleared so that a second release does not free the same arrays again; counts and flags keep
    // their values.
    hdr->poles = hdr->knots = hdr->weights = nullptr;
}

// The surface form of BSstallcvfl, with the same duties for the caller. No boundary array is
// attached, and BSstfresffl releases none.
void BSstallsffl(bs_long u_num_poles, bs_long v_num_poles, bs_short rational, bs_long u_num_knots,
                 bs_long v_num_knots, bspline_surface *hdr, bs_long *rc) {
    if (!hdr || u_num_poles < 1 || v_num_poles < 1 || u_num_knots < 1 || v_num_knots < 1) {
        *rc = RC_INVALID;
        return;
    }
    std::memset(hdr, 0, sizeof *hdr);
    // Widened before multiplying, so the pole count is not formed in the narrower bs_long.
    const size_t n = (size_t)u_num_poles * (size_t)v_num_poles;
    hdr->poles = static_cast<double *>(BSdbgsalloc(sizeof(double) * 3 * n));
    hdr->u_knots = static_cast<double *>(BSdbgsalloc(sizeof(double) * (size_t)u_num_knots));
    hdr->v_knots = static_cast<double *>(BSdbgsalloc(sizeof(double) * (size_t)v_num_knots));
    if (rational) hdr->weights = static_cast<double *>(BSdbgsalloc(sizeof(double) * n));
    hdr->rational = rational ? 1 : 0;
    if (!hdr->poles || !hdr->u_knots || !hdr->v_knots || (rational && !hdr->weights)) {
        BSdbgsfree(hdr->poles);
        BSdbgsfree(hdr->u_knots);
        BSdbgsfree(hdr->v_knots);
        BSdbgsfree(hdr->weights);
        std::memset(hdr, 0, sizeof *hdr);
        *rc = RC_NO_SCRATCH;
    }
}

// Must be given arrays from BSdbgsalloc, not those of an owned surface; the header stays with the
// caller and can be filled again by BSstallsffl.
void BSstfresffl(bs_long *rc, bspline_surface *hdr) {
    (void)rc;
    if (!hdr) return;
    BSdbgsfree(hdr->poles);
    BSdbgsfree(hdr->u_knots);
    BSdbgsfree(hdr->v_knots);
    BSdbgsfree(hdr->weights);
    hdr->poles = hdr->u_knots = hdr->v_knots = hdr->weights = nullptr;
}

} // extern "C"
