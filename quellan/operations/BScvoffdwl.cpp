// Offset with a distance law for callers that give the side as a flag and
// the normal as a vector: the frame is made from the normal, the work done
// by BScvoff3dwl.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_bezierform.h"
#include "outside/varsell/vs_frames.h"
#include "quellan/operations/curve_offsets.h"
#include "quellan/operations/temp_curve.hpp"

// Works on a copy of the curve, turns the caller's flags into the forms BScvoff3dwl takes, and
// turns the side it returns back into a flag. With a given normal, side and matrix go in as
// inputs; without one they start as 1 and the identity and BScvoff3dwl sets them.
extern "C" void BScvoffdwl(bspline_curve *curve, double distance, double law_d1, bs_long law_k1,
                           bs_long law_k2, double law_d2, double law_d3, bs_long plane_option,
                           bs_short normal_given, bs_long law_flag_source, bs_short loop_mode,
                           bs_short *side_flag, double *normal, bs_short plane_flag,
                           bspline_curve **result, bs_long *num_curves, bs_long option_word,
                           bs_long *rc) {
    *rc = RC_OK;
    if (num_curves) *num_curves = 0;
    if (!curve || !side_flag || !normal || !result || !num_curves) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScvoffdwl");
    }
    {
        bs::TempCurve copy(rc);
        if (!copy.copy_of(curve, rc) || !BScnvtomkt(rc, copy.get()))
            return bs::trace(rc, "BScvoffdwl");
        double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        bs_long side = 1;
        if (normal_given) {
            if (!BStrans2(normal, 1, matrix, rc)) return bs::trace(rc, "BScvoffdwl");
            // A nonzero flag becomes 1 and zero becomes -1.
            side = *side_flag ? 1 : -1;
        }
        BScvoff3dwl(copy.get(), distance, law_d1, law_k1, law_k2, law_d2, law_d3,
                    law_flag_source == 1 ? 1 : 0, loop_mode, plane_flag, plane_option, normal,
                    normal_given, &side, matrix, result, num_curves, option_word, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BScvoffdwl");
        // The flag is written only after success and only when the side was worked out by the
        // call, so a caller's own choice is left alone.
        if (!normal_given) *side_flag = side == 1 ? 1 : 0;
    }
    bs::trace(rc, "BScvoffdwl");
}
