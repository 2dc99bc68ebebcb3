// Unit tangent of a local cubic spline at the projection of a point: the
// normalised first derivative of the span found, at the foot's parameter.
#include "outside/hulvane/hv_vectors.h"
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_cubic.h"
#include "quellan/ma/ma_splines.h"

using namespace bs;

namespace {

constexpr double kProjectionTol = 1e-5;

} // namespace

bs_short MAuvctncs(bs_long *rc, const ma_polyline *spline, const double *point, double *tangent) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!tangent) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, "MAuvctncs", FALSE);
    }
    bs_long local = MA_SUCCESS, span = 0;
    double projection[3], t = 0.0;
    const double tol = kProjectionTol;
    MaSplineWindow window;
    ma_cubic_segment segment;
    double chord = 0.0;
    if (!MAptcsproj(&local, point, spline, &tol, projection, &t, &span) ||
        !ma_span_coefficients(spline, span, &window, &segment, &chord)) {
        *rc = MA_FAILURE;
    } else {
        double d[3];
        MAcs1derivative(&local, &segment, &t, d);
        MAunitvc(rc, d, tangent);
    }
    return ma_exit(rc, "MAuvctncs", *rc == MA_SUCCESS ? TRUE : FALSE);
}
