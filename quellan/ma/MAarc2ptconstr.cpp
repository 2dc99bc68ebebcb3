// The two complementary arcs about a centre from P1 to P2: the frame of the
// three points (x towards P1, P2 at positive angles), sweeps w and 2 pi - w
// with w the angle P1 C P2, the second arc in the mirrored frame; each
// converted to a rational B-spline by hulvane.
#include <cmath>

#include "outside/hulvane/hv_arcs.h"
#include "outside/hulvane/hv_matrices.h"
#include "outside/hulvane/hv_vectors.h"
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_constructions.h"

using namespace bs;

namespace {
// The trace string is the routine's name cut to nine characters on purpose:
// that is the name these MA routines have always traced under.
constexpr char kTraceName[] = "MAarc2ptc";
} // namespace

bs_short MAarc2ptconstr(bs_long *rc, const double *centre, const double *points,
                        bspline_curve *curves) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!centre || !points || !curves || !ma_finite3(centre) || !ma_finite3(points) ||
        !ma_finite3(points + 3)) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, kTraceName, FALSE);
    }
    const double *p1 = points, *p2 = points + 3;
    const double dist_tol = BSparameters[BSTOLPAR_dist_tol];
    bs_long local = MA_SUCCESS;
    double r = 0.0, r2 = 0.0;
    MA2ptdis(&local, p1, centre, &r);
    MA2ptdis(&local, p2, centre, &r2);
    // The arcs must end at P2: it has to lie on the circle through P1.
    if (!(r > dist_tol) || std::fabs(r2 - r) > dist_tol) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, kTraceName, FALSE);
    }
    ma_arc arc[2];
    for (ma_arc &a : arc) {
        a.a = a.b = r;
        for (int k = 0; k < 3; ++k) a.origin[k] = centre[k];
        a.start = 0.0;
    }
    double *frame = arc[0].frame;
    if (!MA3protmx(rc, centre, p1, p2, frame) && *rc == MA_COLLINEAR) {
        *rc = MA_NOT_REACHED;
        double v[3];
        MAsubvc(&local, p1, centre, v);
        MAxrotmx(&local, v, frame);
        double d2 = 0.0;
        MA2pt2dis(&local, p1, p2, &d2);
        arc[0].sweep = arc[1].sweep = (d2 == 0.0) ? MA_TWO_PI : MA_PI;
    } else {
        double u[3], v[3], w = 0.0;
        MAsubvc(&local, p1, centre, u);
        MAsubvc(&local, p2, centre, v);
        MAang2vc(&local, u, v, &w);
        arc[0].sweep = (w <= MA_PI) ? w : MA_TWO_PI - w;
        arc[1].sweep = MA_TWO_PI - arc[0].sweep;
    }
    const bs_short four = 4;
    MAtrnmx(&local, &four, frame, frame); // columns are the axes now
    for (int i = 0; i < 16; ++i) arc[1].frame[i] = frame[i];
    for (int row = 0; row < 3; ++row) {
        arc[1].frame[row * 4 + 1] = -frame[row * 4 + 1];
        arc[1].frame[row * 4 + 2] = -frame[row * 4 + 2];
    }
    for (int i = 0; i < 2; ++i) {
        local = MA_SUCCESS;
        if (!MAartobc(&local, &arc[i], &curves[i])) { // no curve: no result
            *rc = MA_FAILURE;
            break;
        }
    }
    return ma_exit(rc, kTraceName, ma_ok(*rc) ? TRUE : FALSE);
}
