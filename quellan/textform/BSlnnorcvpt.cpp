// Line from a curve point along its principal normal, ending at the foot of
// the given point on that normal line.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_curvepts.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_lines.h"
#include "quellan/textform/lines_frames.h"

// Gets the principal normal n and the curve point s at *t, spans a helper line with them, projects
// the point onto that line and passes s and the foot to BSlngen, which builds the result. A failed
// step leaves its code in rc, is traced and returns FALSE before BSlngen can run.
extern "C" bs_short BSlnnorcvpt(bs_long *rc, const bspline_curve *curve, const double *t,
                                const double *point, bspline_curve *line) {
    *rc = RC_OK;
    if (!curve || !t || !point || !line || !bs::finite3(point)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSlnnorcvpt"), FALSE;
    }
    double n[3], b[3], s[3];
    bs_short straight = 0;
    if (!BSprncp_nor(rc, curve, t, n, b, &straight)) return bs::trace(rc, "BSlnnorcvpt"), FALSE;
    // A straight curve has no principal normal, so n cannot be used.
    if (straight) {
        *rc = RC_FAILED;
        return bs::trace(rc, "BSlnnorcvpt"), FALSE;
    }
    if (!BScveval(curve, *t, 0, s, rc)) return bs::trace(rc, "BSlnnorcvpt"), FALSE;
    // A point this close to s would project back to about s, leaving the line without length.
    if (BSdistptpt(rc, point, s) < BSparameters[BSTOLPAR_dist_tol]) {
        *rc = RC_FAILED;
        return bs::trace(rc, "BSlnnorcvpt"), FALSE;
    }
    double ln[6], foot[3];
    for (int k = 0; k < 3; ++k) ln[k] = s[k], ln[3 + k] = s[k] + n[k];
    if (!BSproj0(rc, point, ln, foot)) return bs::trace(rc, "BSlnnorcvpt"), FALSE;
    bs_long kind = 0;
    if (!BSlngen(rc, s, foot, line, &kind)) return bs::trace(rc, "BSlnnorcvpt"), FALSE;
    return TRUE;
}
