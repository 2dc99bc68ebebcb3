// Tolerance-band polyline of a curve with cusps: the cusps are the knots of
// multiplicity order - 1 or more where the one-sided unit tangents differ;
// the pieces between them are stroked one by one and their polylines joined.
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_knots.h"
#include "outside/varsell/vs_pieces.h"
#include "quellan/fitting/band_polylines.hpp"
#include "quellan/fitting/internal.hpp"
#include "quellan/fitting/polylines.h"

namespace {

// Interior cusp parameters of the curve, at least knot_tol from the ends.
bs_long find_cusps(const bspline_curve *cv, double *cusps, bs_long *rc) {
    const bs_long k = cv->order, np = cv->num_poles;
    const double lo = cv->knots[k - 1], hi = cv->knots[np];
    double ktol = 0.0;
    BScvkttol2(cv->order, cv->knots, np, cv->poles, cv->weights, &ktol, rc);
    const double sin_tol = BSparameters[BSTOLPAR_sin_tol];
    bs_long c = 0;
    // Knots are walked in runs of equal value, and j - i is the multiplicity. For order 4 and
    // knots 0,0,0,0,1,1,1,2,2,2,2, np is 7, so the run at 1 spans i = 4 to j = 7 and its
    // multiplicity 3 qualifies.
    for (bs_long i = k; i < np;) {
        bs_long j = i + 1;
        while (j < np && cv->knots[j] == cv->knots[i]) ++j;
        const double t = cv->knots[i];
        if (j - i >= k - 1 && t > lo + ktol && t < hi - ktol) {
            double l[6], r[6];
            const bs_long nder = 1;
            const bs_short unit = 1;
            if (!BScveval_b(rc, cv, &t, &nder, &unit, l, r)) return c;
            // The tangents are unit vectors, so the length of their cross product is the sine of
            // the angle between them. A full reversal also has sine zero, which is why a dot
            // product of zero or less counts as a cusp too.
            const double x[3] = {l[4] * r[5] - l[5] * r[4], l[5] * r[3] - l[3] * r[5],
                                 l[3] * r[4] - l[4] * r[3]};
            const double dot = l[3] * r[3] + l[4] * r[4] + l[5] * r[5];
            if (std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]) > sin_tol || dot <= 0.0)
                cusps[c++] = t;
        }
        i = j;
    }
    return c;
}

} // namespace

extern "C" void BSiotstrkcv(const bspline_curve *curve, double a, double b, const double *ref_point,
                            bs_long *count, double **points, bs_long *rc) {
    *rc = RC_OK;
    // The outputs are cleared before validation, so a rejected call leaves a zero count and a null
    // pointer.
    if (count) *count = 0;
    if (points) *points = nullptr;
    if (!bs::fit::curve_ok(curve) || !ref_point || !count || !points || !std::isfinite(a) ||
        !std::isfinite(b) || a < 0.0 || b < 0.0 || !bs::finite3(ref_point)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSiotstrkcv");
    }
    const double ztol = BSparameters[BSTOLPAR_zero_tol];
    // One side of the band may have zero width, but not both.
    if (a < ztol && b < ztol) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSiotstrkcv");
    }
    if (bs::fit::trivial_polyline(curve, count, points, rc)) return bs::trace(rc, "BSiotstrkcv");
    if (!curve->planar) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSiotstrkcv");
    }
    const bs_long k = curve->order, np = curve->num_poles;
    // Room for the cusps plus the two curve ends. The cusps are written from index 1, so that
    // list[g] and list[g + 1] bound piece g once the ends are filled in.
    bs::ScratchArray<double> list((size_t)(np - k + 3), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSiotstrkcv");
    const bs_long c = find_cusps(curve, list.data() + 1, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSiotstrkcv");
    if (c == 0) {
        BSiotlstrcv(curve, a, b, ref_point, count, points, rc);
        return bs::trace(rc, "BSiotstrkcv");
    }
    list[0] = curve->knots[k - 1];
    list[c + 1] = curve->knots[np];
    const bs_long pieces = c + 1;
    double N[3];
    bs::fit::oriented_normal(curve, ref_point, N, rc);
    bspline_curve piece;
    // The piece is allocated at the size of the whole curve, and this one storage is reused for
    // each split.
    BSstallcvfl(np, curve->rational, curve->num_knots, &piece, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSiotstrkcv");
    bs::ScratchArray<bs_long> counts((size_t)pieces, rc);
    bs::ScratchArray<double *> arrays((size_t)pieces, rc);
    struct Release {
        bspline_curve *p;
        bs::ScratchArray<double *> &arr;
        bs_long n;
        ~Release() {
            // Cleanup uses its own status, so it cannot overwrite the error being returned through
            // rc.
            bs_long local = RC_OK;
            BSstfrecvfl(&local, p);
            if (arr.data())
                for (bs_long i = 0; i < n; ++i) BSdbgfree(arr[i]);
        }
    } release{&piece, arrays, arrays.data() ? pieces : 0};
    if (*rc != RC_OK) return bs::trace(rc, "BSiotstrkcv");
    // Null entries let Release run after an early return, when later pieces have no polyline yet.
    for (bs_long g = 0; g < pieces; ++g) arrays[g] = nullptr, counts[g] = 0;
    bs_long total = 0;
    const bs_short option = 1;
    for (bs_long g = 0; g < pieces; ++g) {
        if (!BSactivsplt(rc, curve, &list[g], &list[g + 1], &piece, &option))
            return bs::trace(rc, "BSiotstrkcv");
        // BSiotlstrcv refuses a nontrivial curve whose planar flag is unset, so the piece takes
        // the flag of the curve.
        piece.planar = curve->planar;
        double d[6];
        if (!BScveval(&piece, list[g], 1, d, rc)) return bs::trace(rc, "BSiotstrkcv");
        // This is the tangent crossed with N, the same side direction BSiotlstrcv uses. A tangent
        // (1,0,0) with N = (0,0,1) gives (0,-1,0). Stepping one unit that way from the start of
        // the piece gives a reference point on the side chosen for the whole curve, whereas
        // ref_point itself may lie across the tangent of a later piece.
        double s[3] = {d[4] * N[2] - d[5] * N[1], d[5] * N[0] - d[3] * N[2],
                       d[3] * N[1] - d[4] * N[0]};
        if (!BSnorvec(rc, s)) return bs::trace(rc, "BSiotstrkcv");
        const double ref[3] = {d[0] + s[0], d[1] + s[1], d[2] + s[2]};
        BSiotlstrcv(&piece, a, b, ref, &counts[g], &arrays[g], rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSiotstrkcv");
        // Neighbouring pieces share their cusp point, so each piece after the first adds one point
        // less. Counts of 4, 3 and 5 give 4 + 2 + 4 = 10.
        total += g == 0 ? counts[g] : counts[g] - 1;
    }
    double *out = static_cast<double *>(BSdbgalloc(sizeof(double) * 3 * (size_t)total));
    if (!out) {
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSiotstrkcv");
    }
    bs_long w = 0;
    for (bs_long g = 0; g < pieces; ++g) {
        // Skips the shared point in step with the sum above, so w ends equal to total. The joined
        // array passes to the caller, while Release frees the polylines of the pieces.
        const bs_long from = g == 0 ? 0 : 1;
        std::memcpy(out + 3 * w, arrays[g] + 3 * from,
                    sizeof(double) * 3 * (size_t)(counts[g] - from));
        w += counts[g] - from;
    }
    *count = w;
    *points = out;
}
