// Preparation of a surface for the point-chain form: non-rational refit at
// order 3 (2 in v for ruled surfaces), exact data reduction, orders raised
// to 3, every interior knot raised to multiplicity 2 (biquadratic Bezier
// patches) and subdivision into pieces of at most 105 poles a direction.
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/gostrin/gs_sfedit.h"
#include "outside/varsell/vs_sfcomb.h"
#include "outside/varsell/vs_sfsplit.h"
#include "quellan/exchange/point_chains.h"
#include "quellan/fitting/surface_refit.h"
#include "quellan/textform/knot_lists.h"

// The surface passes through a chain of working surfaces: an own copy, a refit, a reduced version
// and a version split at its knots, each step reading the result of the one before. A status other
// than RC_OK ends the chain at once, so a later step can rely on its input being complete. The
// pointer outputs are cleared before the work starts. What the caller receives is a freshly
// allocated array of pieces with the parameter bounds of those pieces in u and v, and stf_type,
// which is 1 for a ruled surface and 2 otherwise.
extern "C" void BSbspsftstf(const bspline_surface *surface, bspline_surface ***surfaces,
                            bs_long *num_u_pieces, bs_long *num_v_pieces, double **u_params,
                            double **v_params, bs_short *stf_type, bs_long *rc) {
    *rc = RC_OK;
    const bspline_surface *sf = surface;
    if (!sf || !surfaces || !num_u_pieces || !num_v_pieces || !u_params || !v_params || !stf_type ||
        !sf->poles || !sf->u_knots || !sf->v_knots || (sf->rational && !sf->weights) ||
        sf->u_order < 1 || sf->v_order < 1 || sf->u_num_poles < sf->u_order ||
        sf->v_num_poles < sf->v_order) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSbspsftstf");
    }
    *surfaces = nullptr;
    *u_params = *v_params = nullptr;
    *num_u_pieces = *num_v_pieces = 0;
    // The override is given half the current chord height tolerance and is declared ahead of the
    // refit, so it stays in scope for all the numerical steps below.
    bs::ToleranceOverride chord(BSTOLPAR_chord_height_tol,
                                BSparameters[BSTOLPAR_chord_height_tol] / 2.0, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSbspsftstf");
    bs::SurfaceOwner copy, fitted, reduced, split;
    // 1. The work copy, linear in v for a ruled surface.
    const bool linear_v = sf->v_order == 2 && sf->v_num_poles == 2;
    const bool linear_u = sf->u_order == 2 && sf->u_num_poles == 2;
    // A surface linear in both directions counts as linear in v and is not exchanged. With u of
    // order 2 and 2 poles and v of order 4 and 7 poles, the copy gets orders 4 by 2 and 7 by 2
    // poles, so the later steps find the rulings along v.
    if (!linear_v && linear_u) {
        BSallocsf(sf->v_order, sf->u_order, sf->v_num_poles, sf->u_num_poles, sf->rational, 0,
                  copy.out(), rc);
        if (*rc == RC_OK) BSexch_u_v(rc, sf, copy.get());
        // Exchanging the parameters turns the normal S_u x S_v round; reversing one parameter
        // turns it back. From here on u and v mean those of the copy, and so do the returned
        // bounds.
        if (*rc == RC_OK) BSrevsf_u(rc, copy.get());
        *stf_type = 1;
    } else {
        BSallocsf(sf->u_order, sf->v_order, sf->u_num_poles, sf->v_num_poles, sf->rational, 0,
                  copy.out(), rc);
        if (*rc == RC_OK) {
            // A shallow header copy lets the boundaries be hidden without touching the caller's
            // surface. The target was allocated for 0 boundaries, so the source must not present
            // more.
            bspline_surface src = *sf;
            src.num_boundaries = 0;
            src.boundaries = nullptr;
            BSsf_copy(rc, &src, copy.get());
        }
        *stf_type = linear_v ? 1 : 2;
    }
    if (*rc != RC_OK) return bs::trace(rc, "BSbspsftstf");
    // 2. Non-rational refit into a header of our own.
    fitted.reset(static_cast<bspline_surface *>(BSdbgalloc(sizeof(bspline_surface))));
    if (!fitted.get()) {
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSbspsftstf");
    }
    // Zeroing makes the array pointers in the header null, so a refit that fails early leaves no
    // stray addresses behind for the owner.
    std::memset(fitted.get(), 0, sizeof *fitted.get());
    // A ruled surface is fitted with order 2 in v, which keeps its rulings straight.
    BSftnrsftsf(copy.get(), 3, *stf_type == 1 ? 2 : 3, 1, fitted.get(), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSbspsftstf");
    // 3. Data reduction in the directions where the source was of high
    // order (or everywhere for a rational source).
    const bspline_surface *c = copy.get();
    const bool high_u = c->u_order >= 4, high_v = c->v_order >= 4;
    if (c->rational || high_u || high_v) {
        // The direction code is 0 for u, 1 for v and 2 for both. Orders 6 by 3 without weights
        // give 0, while the same orders with weights give 2.
        const bs_long direction = c->rational || (high_u && high_v) ? 2 : high_v ? 1 : 0;
        BSdta_rdusf(fitted.get(), direction, 1, 1, 1, 1, 0, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, reduced.out(), rc);
    } else {
        // Without reduction the fit is still copied into reduced, so the steps below have one
        // source whichever branch ran.
        const bspline_surface *f = fitted.get();
        BSallocsf(f->u_order, f->v_order, f->u_num_poles, f->v_num_poles, f->rational, 0,
                  reduced.out(), rc);
        if (*rc == RC_OK) BSsf_copy(rc, f, reduced.get());
    }
    if (*rc != RC_OK) return bs::trace(rc, "BSbspsftstf");
    // 4. Orders 3 in both directions.
    if (reduced->u_order == 2) BSsfincuord(3, reduced.get(), rc);
    // Ruled surfaces arrive here with order 2 in v; the degree raise keeps their shape and gives
    // the order 3 that quadratic patches need.
    if (*rc == RC_OK && reduced->v_order == 2) BSsfincvord(3, reduced.get(), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSbspsftstf");
    // 5. Bezier patches.
    const bspline_surface *r = reduced.get();
    // This is the pole count when all interior knots are simple and each is raised to multiplicity
    // order - 1. With order 3 and 10 poles there are 7 interior knots, so 7 * 2 + 3 = 17 poles,
    // which is 8 patches sharing their ends.
    const bs_long su = (r->u_num_poles - r->u_order) * (r->u_order - 1) + r->u_order;
    const bs_long sv = (r->v_num_poles - r->v_order) * (r->v_order - 1) + r->v_order;
    BSallocsf(r->u_order, r->v_order, su, sv, r->rational, 0, split.out(), rc);
    if (*rc == RC_OK) BSsfincktm(r, 2, split.get(), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSbspsftstf");
    // Orientation and closure are carried over by hand from the work copy, not from the source,
    // because the directions may have been exchanged.
    split->pos_orient = copy->pos_orient;
    split->u_phy_closed = copy->u_phy_closed;
    split->v_phy_closed = copy->v_phy_closed;
    // 6. One piece, or pieces of bounded size.
    const bspline_surface *s = split.get();
    // Both directions must fit for the single piece. A count of 105 poles stands for (105 - 1) / 2
    // = 52 patches.
    if (s->u_num_poles <= STF_MAX_PIECE_POLES && s->v_num_poles <= STF_MAX_PIECE_POLES) {
        auto **array = static_cast<bspline_surface **>(BSdbgalloc(sizeof(bspline_surface *)));
        auto *up = static_cast<double *>(BSdbgalloc(2 * sizeof(double)));
        auto *vp = static_cast<double *>(BSdbgalloc(2 * sizeof(double)));
        bspline_surface *piece = nullptr;
        if (array && up && vp) {
            // The piece is a copy of its own because split stays with its local owner, while the
            // piece goes to the caller.
            BSallocsf(s->u_order, s->v_order, s->u_num_poles, s->v_num_poles, s->rational, 0,
                      &piece, rc);
            if (*rc == RC_OK) BSsf_copy(rc, s, piece);
        } else {
            *rc = RC_NO_MEMORY;
        }
        // Nothing has been handed to the caller yet, so all four allocations are released here and
        // the outputs keep their cleared values. Whatever the cause, the status becomes
        // RC_NO_MEMORY.
        if (*rc != RC_OK) {
            bs_long local = RC_OK;
            BSfreesf(&local, piece);
            BSdbgfree(array);
            BSdbgfree(up);
            BSdbgfree(vp);
            if (*rc != RC_NO_MEMORY) *rc = RC_NO_MEMORY;
            return bs::trace(rc, "BSbspsftstf");
        }
        array[0] = piece;
        // The parameter domain runs from knot order - 1 to knot num_poles; with order 3 and 5
        // poles these are knots 2 and 5 of 8.
        up[0] = s->u_knots[s->u_order - 1];
        up[1] = s->u_knots[s->u_num_poles];
        vp[0] = s->v_knots[s->v_order - 1];
        vp[1] = s->v_knots[s->v_num_poles];
        *surfaces = array;
        *u_params = up;
        *v_params = vp;
        *num_u_pieces = *num_v_pieces = 1;
    } else {
        BSsubdivsf(s, STF_MAX_PIECE_POLES, STF_MAX_PIECE_POLES, num_u_pieces, num_v_pieces,
                   surfaces, u_params, v_params, rc);
    }
    bs::trace(rc, "BSbspsftstf");
}
