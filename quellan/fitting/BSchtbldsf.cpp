// Surface through a curve network by blended strips: every cell between two
// neighbouring u-curves and v-curves is filled with blended cross curves
// (BSchtbldcvs), the cross curves of a row of cells are joined into sections
// running the length of the v-curves, a surface is skinned through the
// v-curves and the sections at the node parameters of the u-curves, poles at
// shared multiple knots are placed for tangent continuity (the poles of the
// network's curves stay), and the pole rows at the u-curves are made the
// u-curves' own poles.  Crossings are first made knots of multiplicity
// order - 1 by knot insertion, so every curve is a pole row or column.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "outside/gostrin/gs_network.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_interp.h"
#include "outside/varsell/vs_knots.h"
#include "outside/varsell/vs_pieces.h"
#include "outside/varsell/vs_sfcomb.h"
#include "quellan/fitting/internal.hpp"
#include "quellan/fitting/networks.h"

namespace {

constexpr size_t kLocal = 100;

// An array of owned curve records (the slots and the records), released
// with every non-null record.
class CurveSet {
public:
    CurveSet(bs_long n, bs_long *rc) : n_(n), rc_(rc) {
        slots_ = static_cast<bspline_curve **>(BSdbgalloc(sizeof(bspline_curve *) * (size_t)n));
        if (!slots_)
            *rc = RC_NO_MEMORY;
        else
            std::fill(slots_, slots_ + n, nullptr);
    }
    ~CurveSet() { release(); }
    void release() {
        if (!slots_) return;
        for (bs_long i = n_ - 1; i >= 0; --i) bs::fit::free_curve(slots_[i], rc_);
        BSdbgfree(slots_);
        slots_ = nullptr;
    }
    bspline_curve **data() const { return slots_; }
    bspline_curve *&operator[](bs_long i) const { return slots_[i]; }
    // Allocates every slot with the given shape.
    void allocate(bs_short order, bs_long poles, bs_short rational, bs_long *rc) {
        for (bs_long i = 0; i < n_ && *rc == RC_OK; ++i)
            BSalloccv(order, poles, rational, 0, &slots_[i], rc);
    }

private:
    bs_long n_;
    bs_long *rc_;
    bspline_curve **slots_ = nullptr;
};

// A scratch curve header with room for `poles` poles and poles + order knots.
class ScratchCurve {
public:
    ScratchCurve(bs_long poles, bs_short order, bs_short rational, bs_long *rc) {
        std::memset(&cv_, 0, sizeof cv_);
        BSstallcvfl(poles, rational, poles + order, &cv_, rc);
    }
    ~ScratchCurve() {
        bs_long local = RC_OK;
        BSstfrecvfl(&local, &cv_);
    }
    bspline_curve *get() { return &cv_; }

private:
    bspline_curve cv_;
};

bool family_ok(bs_long n, bspline_curve **cv) {
    if (n < 2 || !cv || !bs::fit::curve_ok(cv[0])) return false;
    for (bs_long i = 1; i < n; ++i)
        if (!bs::fit::curve_ok(cv[i])) return false;
    return true;
}

bool family_compatible(bs_long n, bspline_curve **cv) {
    for (bs_long i = 1; i < n; ++i)
        if (cv[i]->order != cv[0]->order || cv[i]->num_poles != cv[0]->num_poles ||
            cv[i]->num_knots != cv[0]->num_knots ||
            (cv[i]->rational != 0) != (cv[0]->rational != 0))
            return false;
    return true;
}

// Copies of a compatible family into owned records shaped like the first.
void copy_family(bs_long n, bspline_curve **src, CurveSet &dst, bs_long *rc) {
    for (bs_long i = 0; i < n && *rc == RC_OK; ++i) {
        BSalloccv(src[0]->order, src[0]->num_poles, src[0]->rational, 0, &dst[i], rc);
        if (*rc == RC_OK) BScv_copy(rc, src[i], dst[i]);
    }
}

// Parameters on `onto` of the first (or, with use_end, last) poles of the
// n curves.
void crossing_params(bs_long n, bspline_curve **curves, bool use_end, const bspline_curve *onto,
                     double *params, bs_long *rc) {
    for (bs_long i = 0; i < n && *rc == RC_OK; ++i) {
        double p[3];
        bs::fit::cartesian_pole(curves[i], use_end ? curves[i]->num_poles - 1 : 0, p);
        bs_short on = 0;
        BSprptoncv(rc, onto, p, &params[i], &on);
    }
}

// Piece of cv between t0 and t1 into piece, knots normalised to [0, 1].
void cut_piece(const bspline_curve *cv, double t0, double t1, bspline_curve *piece, bs_long *rc) {
    const bs_short option = 0;
    if (!BSactivsplt(rc, cv, &t0, &t1, piece, &option)) return;
    BSnorkts(rc, &piece->order, &piece->num_poles, piece->knots);
}

// Inserts each interior crossing parameter params[1 .. count-2] into every
// curve of the family up to multiplicity order - 1 and replaces it by the
// knot value used (a knot within knot_tol stands for it).
void refine_at_crossings(bs_long n, CurveSet &cv, bs_long count, double *params, bs_long *rc) {
    const bs_long add = cv[0]->order - 1;
    for (bs_long j = 1; j + 1 < count && *rc == RC_OK; ++j) {
        for (bs_long i = 0; i < n && *rc == RC_OK; ++i) BSadd_kt2(rc, cv[i], &params[j], &add);
        if (*rc != RC_OK) return;
        const bspline_curve *c = cv[0];
        double best = c->knots[0];
        for (bs_long k = 1; k < c->num_knots; ++k)
            if (std::fabs(c->knots[k] - params[j]) < std::fabs(best - params[j]))
                best = c->knots[k];
        if (std::fabs(best - params[j]) < BSparameters[BSTOLPAR_knot_tol]) params[j] = best;
    }
}

} // namespace

extern "C" void BSchtbldsf(bs_long nu, bspline_curve **u_curves, bs_long nv,
                           bspline_curve **v_curves, bs_long option, bs_short flag,
                           bspline_surface **out, bs_long *rc) {
    *rc = RC_OK;
    if (out) *out = nullptr;
    if (!out || !family_ok(nu, u_curves) || !family_ok(nv, v_curves)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSchtbldsf");
    }
    bs::fit::LocalOrScratch<double, kLocal> U_par((size_t)nv, rc);
    bs::fit::LocalOrScratch<double, kLocal> V_par((size_t)nu, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSchtbldsf");
    CurveSet ucv(nu, rc), vcv(nv, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSchtbldsf");

    // Crossings and working copies.
    if (flag == 0) {
        bs::fit::LocalOrScratch<double, kLocal> xpts((size_t)3 * nu * nv, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSchtbldsf");
        BSnetcvsmkt(nu, u_curves, nv, v_curves, U_par.data(), V_par.data(), ucv.data(), vcv.data(),
                    xpts.data(), rc);
    } else {
        if (!family_compatible(nu, u_curves) || !family_compatible(nv, v_curves)) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSchtbldsf");
        }
        copy_family(nu, u_curves, ucv, rc);
        copy_family(nv, v_curves, vcv, rc);
        bs_short degenerate = 0;
        if (*rc == RC_OK) BStstcvdegn(vcv[0], &degenerate, rc);
        if (*rc == RC_OK)
            crossing_params(nu, ucv.data(), degenerate != 0, degenerate ? vcv[nv - 1] : vcv[0],
                            V_par.data(), rc);
        if (*rc == RC_OK) BStstcvdegn(ucv[0], &degenerate, rc);
        if (*rc == RC_OK)
            crossing_params(nv, vcv.data(), degenerate != 0, degenerate ? ucv[nu - 1] : ucv[0],
                            U_par.data(), rc);
    }
    if (*rc != RC_OK) return bs::trace(rc, "BSchtbldsf");
    // Crossings become knots of multiplicity order - 1 on every copy (exact
    // knot insertion, the same in the whole family, so the families stay
    // compatible), so that each curve's pieces share their end poles.
    refine_at_crossings(nu, ucv, nv, U_par.data(), rc);
    refine_at_crossings(nv, vcv, nu, V_par.data(), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSchtbldsf");
    for (bs_long j = 0; j + 1 < nv; ++j)
        if (!(U_par[j] < U_par[j + 1])) *rc = RC_INVALID;
    for (bs_long i = 0; i + 1 < nu; ++i)
        if (!(V_par[i] < V_par[i + 1])) *rc = RC_INVALID;
    if (*rc != RC_OK) return bs::trace(rc, "BSchtbldsf");

    const bspline_curve *u0 = ucv[0], *v0 = vcv[0];
    const bs_long np_u = u0->num_poles, np_v = v0->num_poles;
    const bs_short rational = (u0->rational || v0->rational) ? 1 : 0;

    // Sections and the working surface (sized by the curves' orders).
    CurveSet sect(np_u, rc);
    if (*rc == RC_OK) sect.allocate(v0->order, np_v, v0->rational, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSchtbldsf");
    bspline_surface *work = nullptr;
    struct SurfaceRelease {
        bspline_surface *&s;
        bs_long *rc;
        ~SurfaceRelease() { bs::fit::free_surface(s, rc); }
    } work_release{work, rc};
    BSallocsf(v0->order, u0->order, np_v, np_u, rational, 0, &work, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSchtbldsf");
    std::memcpy(work->u_knots, v0->knots, sizeof(double) * (size_t)v0->num_knots);
    std::memcpy(work->v_knots, u0->knots, sizeof(double) * (size_t)u0->num_knots);
    work->v_order = u0->order;
    work->v_periodic = u0->periodic;

    ScratchCurve A(np_u, u0->order, u0->rational, rc), B(np_u, u0->order, u0->rational, rc);
    ScratchCurve C(np_v, v0->order, v0->rational, rc), D(np_v, v0->order, v0->rational, rc);
    ScratchCurve joined(np_v, v0->order, v0->rational, rc);
    bs::fit::LocalOrScratch<bs_long, kLocal> U_off((size_t)nv, rc), V_off((size_t)nu, rc);
    bs::fit::LocalOrScratch<bs_long, kLocal> u_counts((size_t)nu, rc), v_counts((size_t)nv, rc);
    bs::fit::LocalOrScratch<bs_long, kLocal> u_idx((size_t)u0->num_knots * nu, rc);
    bs::fit::LocalOrScratch<bs_long, kLocal> v_idx((size_t)v0->num_knots * nv, rc);
    bs::fit::LocalOrScratch<double, kLocal> kvals((size_t)std::max(u0->num_knots, v0->num_knots),
                                                  rc);
    bs::fit::LocalOrScratch<double, kLocal> u_nodes((size_t)np_u, rc), v_nodes((size_t)np_v, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSchtbldsf");

    // Strips of cells.
    if (!BScv_copy(rc, vcv[0], sect[0])) return bs::trace(rc, "BSchtbldsf");
    U_off[0] = V_off[0] = 0;
    bs_long pos = 0;
    for (bs_long jj = 0; jj + 1 < nv; ++jj) {
        bs_long npA = 0;
        for (bs_long ii = 0; ii + 1 < nu; ++ii) {
            cut_piece(ucv[ii], U_par[jj], U_par[jj + 1], A.get(), rc);
            if (*rc == RC_OK) cut_piece(ucv[ii + 1], U_par[jj], U_par[jj + 1], B.get(), rc);
            if (*rc == RC_OK) cut_piece(vcv[jj], V_par[ii], V_par[ii + 1], C.get(), rc);
            if (*rc == RC_OK) cut_piece(vcv[jj + 1], V_par[ii], V_par[ii + 1], D.get(), rc);
            if (*rc != RC_OK) return bs::trace(rc, "BSchtbldsf");
            npA = A.get()->num_poles;
            const bs_long npC = C.get()->num_poles;
            // crossings that are not knots of multiplicity order - 1 give
            // pieces whose pole counts do not add up to the curves'
            if (A.get()->num_poles != B.get()->num_poles || npC != D.get()->num_poles ||
                pos + npA - 1 > np_u - 1 ||
                (ii > 0 && npA > 2 && sect[pos + 1]->num_poles + npC - 1 > np_v)) {
                *rc = RC_INVALID;
                return bs::trace(rc, "BSchtbldsf");
            }
            CurveSet cross(npA, rc);
            if (*rc == RC_OK) cross.allocate(C.get()->order, npC, C.get()->rational, rc);
            if (*rc == RC_OK)
                BSchtbldcvs(A.get(), B.get(), C.get(), D.get(), option, 0, cross.data(), rc);
            if (*rc != RC_OK) return bs::trace(rc, "BSchtbldsf");
            for (bs_long k = 1; k + 1 < npA && *rc == RC_OK; ++k) {
                BSofrparcv(cross[k], V_par[ii], V_par[ii + 1], rc);
                if (*rc != RC_OK) break;
                if (ii == 0) {
                    BScv_copy(rc, cross[k], sect[pos + k]);
                } else {
                    BS2cvsto1(rc, sect[pos + k], cross[k], joined.get());
                    if (*rc == RC_OK) BScv_copy(rc, joined.get(), sect[pos + k]);
                }
            }
            if (*rc != RC_OK) return bs::trace(rc, "BSchtbldsf");
            if (jj == 0) V_off[ii + 1] = V_off[ii] + npC - 1;
        }
        pos += npA - 1;
        if (!BScv_copy(rc, vcv[jj + 1], sect[pos])) return bs::trace(rc, "BSchtbldsf");
        U_off[jj + 1] = pos;
    }
    if (pos != np_u - 1 || V_off[nu - 1] != np_v - 1) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSchtbldsf");
    }
    for (bs_long k = 0; k < np_u; ++k)
        if (sect[k]->num_poles != np_v) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSchtbldsf");
        }

    // Node values and skinning.
    bs_long count = 0;
    BSnodevals(u0->order, u0->num_knots, u0->knots, 0, &count, u_nodes.data(), rc);
    if (*rc == RC_OK)
        BSnodevals(v0->order, v0->num_knots, v0->knots, 0, &count, v_nodes.data(), rc);
    if (*rc == RC_OK) BSsf_thrcvs(np_u, sect.data(), u_nodes.data(), 1, 1, 1, work, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSchtbldsf");
    if (rational && !work->rational) {
        // the weights array stays attached to the working surface
        for (bs_long i = 0; i < np_u * np_v; ++i) work->weights[i] = 1.0;
        work->rational = 1;
    }

    // Exchange of the directions into the caller's surface.
    BSallocsf(work->v_order, work->u_order, work->v_num_poles, work->u_num_poles, rational, 0, out,
              rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSchtbldsf");
    bspline_surface *sf = *out;
    if (!BSexch_u_v(rc, work, sf)) return bs::trace(rc, "BSchtbldsf");

    // Multiple knots of neighbouring curves and the pole fix.
    for (bs_long i = 0; i + 1 < nu && *rc == RC_OK; ++i)
        BScvmktncsp(ucv[i], ucv[i + 1], &u_counts[i], kvals.data(),
                    u_idx.data() + (size_t)i * u0->num_knots, rc);
    for (bs_long j = 0; j + 1 < nv && *rc == RC_OK; ++j)
        BScvmktncsp(vcv[j], vcv[j + 1], &v_counts[j], kvals.data(),
                    v_idx.data() + (size_t)j * v0->num_knots, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSchtbldsf");
    const bs_long total = np_u * np_v;
    if (sf->rational)
        for (bs_long i = 0; i < total; ++i)
            for (int c = 0; c < 3; ++c) sf->poles[3 * i + c] /= sf->weights[i];
    BSfxpolmkts(nu, ucv.data(), nv, vcv.data(), u_nodes.data(), v_nodes.data(), u_counts.data(),
                u_idx.data(), v_counts.data(), v_idx.data(), U_off.data(), V_off.data(), sf->poles,
                rc);
    if (sf->rational)
        for (bs_long i = 0; i < total; ++i)
            for (int c = 0; c < 3; ++c) sf->poles[3 * i + c] *= sf->weights[i];
    if (*rc != RC_OK) return bs::trace(rc, "BSchtbldsf");

    // Rows at the u-curves carry the u-curves' own poles.
    for (bs_long i = 0; i < nu; ++i) {
        const bspline_curve *cv = ucv[i];
        for (bs_long k = 0; k < np_u; ++k) {
            const bs_long at = V_off[i] * np_u + k;
            const double w = cv->rational ? cv->weights[k] : 1.0;
            for (int c = 0; c < 3; ++c)
                sf->poles[3 * at + c] =
                    cv->rational || !sf->rational ? cv->poles[3 * k + c] : cv->poles[3 * k + c] * w;
            if (sf->rational) sf->weights[at] = w;
        }
    }
}
