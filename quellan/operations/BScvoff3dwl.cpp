// Offset of a plane curve in space with a distance law: the curve is taken
// into a frame whose XY plane is its plane, offset there, mapped back, and
// the loops of the offset of a closed curve removed after the seam has been
// moved off a loop (to the mean of the two smallest self-intersection
// parameters) when the line from the base start to the offset start meets
// the offset elsewhere.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "common/bs_records.hpp"
#include "outside/varsell/vs_bezierform.h"
#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_frames.h"
#include "outside/varsell/vs_intersect.h"
#include "outside/varsell/vs_knots.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_offset.h"
#include "quellan/operations/curve_offsets.h"
#include "quellan/operations/temp_curve.hpp"

namespace {

// Builds the offset through a chain of temporary curves: a private copy of the input, the base
// chosen from it or made by the normal search, that base in plane coordinates, its offset there,
// and the offset back in space. The last one, or a copy of it with a moved seam, goes on to loop
// removal; it is handed out as it is when the loop mode does not ask for removal or the offset is
// degenerate. Status runs through rc, which has to be tested before the next step uses a result.
constexpr bs_long kLocalSorted = 100;

bool consistent(const bspline_curve *c) {
    return bs::curve_record_ok(c, bs::kNoOrderLimit, bs::KnotCheck::range) && c->order >= 2;
}

// Owns up to six arrays handed back by the intersection routines and frees them on every way out.
// Entries start as null, so the destructor finds defined pointers even when nothing was allocated.
struct HitArrays {
    double *a[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    ~HitArrays() {
        for (double *p : a) BSdbgfree(p);
    }
};

// True when the line from the base's start to the offset's start meets the
// offset only at its start (and, closed, its end): the seam is on no loop.
bool seam_is_clear(const bspline_curve *base, const bspline_curve *off, bs_long *rc) {
    double p0[3], p1[3];
    // Both starts are taken at knot order - 1, where the active range begins. A false result can
    // also mean a failure, so the caller tests rc before it takes the seam to be on a loop.
    if (!BScveval(base, base->knots[base->order - 1], 0, p0, rc) ||
        !BScveval(off, off->knots[off->order - 1], 0, p1, rc))
        return false;
    bs::TempCurve line(rc);
    if (!line.alloc(2, 2, 0, rc)) return false;
    bs_long kind = 0;
    if (!BSlngen(rc, p0, p1, line.get(), &kind)) return false;
    // The two starts coincide, so there is no line that could meet the offset elsewhere.
    if (kind == CURVE_POINT) return true;
    // Local room for 10 hits and 10 overlaps of two ends each: 10 * 3 = 30 coordinates for the
    // hits and 10 * 2 * 3 = 60 for the overlaps.
    double pts[30], par1[10], par2[10], opts[60], opar1[20], opar2[20];
    bs_long n = 0, m = 0;
    bs_short fa = 0, fo = 0;
    HitArrays h;
    BScvcvint(line.get(), off, 0, 10, 10, pts, par1, par2, opts, opar1, opar2, &n, &m, &fa, &fo,
              &h.a[0], &h.a[1], &h.a[2], &h.a[3], &h.a[4], &h.a[5], rc);
    if (*rc != RC_OK) return false;
    // The flags fa and fo select the allocated arrays over the local ones. Slots 2 and 5 stand for
    // par2 and opar2, in the order of the arguments above.
    const double *t2 = fa ? h.a[2] : par2;
    const double *o2 = fo ? h.a[5] : opar2;
    double tol = 0;
    BScvkttol2(off->order, off->knots, off->num_poles, nullptr, nullptr, &tol, rc);
    const double lo = off->knots[off->order - 1], hi = off->knots[off->num_poles];
    auto at_end = [&](double t) { return std::fabs(t - lo) < tol || std::fabs(t - hi) < tol; };
    if (m > 0) {
        // Compare the overlaps' ends instead of the hits.
        for (bs_long i = 0; i < 2 * m; ++i)
            if (!at_end(o2[i])) return false;
        return n == 0;
    }
    // A single hit is taken as the offset's own start. Two are accepted only at the ends of the
    // range: on 0 to 1, hits at 0 and 1 are the joint of a closed curve, while 0 and 0.4 mean the
    // line meets it elsewhere.
    if (n <= 1) return true;
    return n == 2 && at_end(t2[0]) && at_end(t2[1]);
}

} // namespace

// With normal_given set, normal, side and frame are inputs; otherwise they are worked out here and
// returned. With plane_flag zero no plane is searched for, so the normal has to be given.
extern "C" void BScvoff3dwl(bspline_curve *curve, double distance, double law_d1, bs_long law_k1,
                            bs_long law_k2, double law_d2, double law_d3, bs_short law_flag,
                            bs_short loop_mode, bs_short plane_flag, bs_long plane_option,
                            double *normal, bs_short normal_given, bs_long *side, double *frame,
                            bspline_curve **result, bs_long *num_curves, bs_long option_word,
                            bs_long *rc) {
    *rc = RC_OK;
    if (num_curves) *num_curves = 0;
    if (!consistent(curve) || !normal || !side || !frame || !result || !num_curves ||
        !std::isfinite(distance)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScvoff3dwl");
    }
    {
        // This block closes before the final test of rc, so the temporaries, which were given rc,
        // are gone by then.
        bs::TempCurve copy(rc), owned_base(rc), local(rc), off_local(rc), off(rc), work(rc);
        if (!copy.copy_of(curve, rc) || !BScnvtomkt(rc, copy.get()))
            return bs::trace(rc, "BScvoff3dwl");
        // A straight line is accepted below even without the planar flag, since some plane
        // contains it whichever way it runs.
        bs_short is_line = 0;
        BSofchkln(copy.get(), &is_line, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BScvoff3dwl");
        const bspline_curve *base = copy.get();
        if (!plane_flag) {
            if (!normal_given) *rc = RC_INVALID;
        } else if (!copy->planar && !is_line) {
            *rc = RC_INVALID;
        } else if (!normal_given) {
            bspline_curve *b = nullptr;
            double plane[4];
            BSofnorm(copy.get(), plane_option, normal_given, nullptr, plane, &b, normal, rc);
            if (*rc == RC_OK) {
                // Keep the new base for release on every exit.
                owned_base.alloc(b->order, b->num_poles, b->rational, rc);
                if (*rc == RC_OK) BScv_copy(rc, b, owned_base.get());
                // The release has its own status so that it cannot hide a failed copy. After such
                // a failure base must not be used, and the test of rc below returns first.
                bs_long r2 = RC_OK;
                BSfreecv(&r2, b);
                base = owned_base.get();
            }
        }
        if (*rc != RC_OK) return bs::trace(rc, "BScvoff3dwl");
        if (!normal_given) {
            BSfndoffdir(base, plane_option, normal, side, frame, rc);
            if (*rc != RC_OK) return bs::trace(rc, "BScvoff3dwl");
        }

        // Offset in the frame of the plane and back.
        const double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1}, scale = 1.0;
        // Origin, frame and scale have to be the same here and in BScvntoo below, or the offset
        // would not come back to its place beside the base.
        if (!local.copy_of(base, rc) || !BScvoton(rc, origin, frame, &scale, base, local.get()))
            return bs::trace(rc, "BScvoff3dwl");
        bspline_curve *o = nullptr;
        BSxycvoffwl(local.get(), distance, law_d1, law_k1, law_k2, law_d2, law_d3, law_flag, z,
                    *side, &o, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BScvoff3dwl");
        if (!off_local.alloc(o->order, o->num_poles, o->rational, rc) ||
            !BScv_copy(rc, o, off_local.get())) {
            bs_long r2 = RC_OK;
            BSfreecv(&r2, o);
            return bs::trace(rc, "BScvoff3dwl");
        }
        {
            bs_long r2 = RC_OK;
            BSfreecv(&r2, o);
        }
        if (!off.copy_of(off_local.get(), rc) ||
            !BScvntoo(rc, origin, frame, &scale, off_local.get(), off.get()))
            return bs::trace(rc, "BScvoff3dwl");

        bs_short degenerate = 0;
        BStstcvdegn(off.get(), &degenerate, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BScvoff3dwl");
        if ((loop_mode == 1 || loop_mode == 2) && !degenerate) {
            // W is the curve given to loop removal: the offset itself, or its copy with the moved
            // seam.
            const bspline_curve *W = off.get();
            // A negative distance (if the law allows one) is as far as a positive.
            const bool move_seam = base->phy_closed &&
                                   std::fabs(distance) > BSparameters[BSTOLPAR_dist_tol] &&
                                   !seam_is_clear(base, off.get(), rc);
            if (*rc != RC_OK) return bs::trace(rc, "BScvoff3dwl");
            if (move_seam) {
                bs_long count = 0, oc = 0;
                HitArrays s;
                double *o1, *o2, *o3, *o4;
                if (!BScv_slfint(rc, off.get(), &count, &s.a[0], &s.a[1], &oc, &o1, &o2, &o3, &o4))
                    return bs::trace(rc, "BScvoff3dwl");
                // The overlap arrays go into s only to be released with it; just the hit
                // parameters are used.
                s.a[2] = o1, s.a[3] = o2, s.a[4] = o3, s.a[5] = o4;
                if (count > 0) {
                    // Each self-intersection gives two parameters, so up to 50 of them fit the
                    // local arrays.
                    const bs_long m = 2 * count;
                    double keys_local[kLocalSorted];
                    bs_long tags_local[kLocalSorted];
                    bs::ScratchArray<double> keys_big(m > kLocalSorted ? (size_t)m : 0, rc);
                    bs::ScratchArray<bs_long> tags_big(m > kLocalSorted ? (size_t)m : 0, rc);
                    if (*rc != RC_OK) return bs::trace(rc, "BScvoff3dwl");
                    double *keys = m > kLocalSorted ? keys_big.data() : keys_local;
                    bs_long *tags = m > kLocalSorted ? tags_big.data() : tags_local;
                    for (bs_long i = 0; i < count; ++i)
                        keys[2 * i] = s.a[0][i], keys[2 * i + 1] = s.a[1][i];
                    if (!BStagsort(rc, &m, keys, tags)) return bs::trace(rc, "BScvoff3dwl");
                    // The keys stay in place and tags holds their order. Pairs (0.2, 0.8) and
                    // (0.3, 0.5) give keys 0.2, 0.8, 0.3, 0.5 and tags 0, 2, 3, 1, so u = 0.25,
                    // between two neighbouring crossings.
                    const double u = 0.5 * (keys[tags[0]] + keys[tags[1]]);
                    const bs_short flag = 1;
                    if (!work.alloc(off->order, 2 * off->num_poles - 1, off->rational, rc) ||
                        !BSclcvshffl(rc, off.get(), &u, &flag, work.get()))
                        return bs::trace(rc, "BScvoff3dwl");
                    W = work.get();
                }
            }
            BSofrmlp3(W, loop_mode, num_curves, option_word, result, rc);
            if (*rc != RC_OK) return bs::trace(rc, "BScvoff3dwl");
        } else {
            // Ownership passes to the caller. The count stays 0 on this path although result[0]
            // holds a curve.
            result[0] = off.release();
            *num_curves = 0;
        }
        bspline_curve *r0 = result[0];
        if (r0) {
            // Two poles give only a segment, which fixes no plane, so the flag is cleared without
            // a test.
            if (r0->num_poles == 2) {
                r0->planar = 0;
            } else if (!BStst_plan(r0->num_poles, r0->poles, r0->rational ? r0->weights : nullptr,
                                   &r0->planar, nullptr, rc)) {
                return bs::trace(rc, "BScvoff3dwl");
            }
        }
    }
    if (*rc != RC_OK) *rc = RC_FAILED; // a release failed after a successful run
    bs::trace(rc, "BScvoff3dwl");
}
