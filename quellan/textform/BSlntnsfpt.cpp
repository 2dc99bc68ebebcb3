// Line in the tangent plane of a surface point toward the shadow of a
// point: the point is projected onto the plane through S with normal
// unit(Su x Sv); at degenerate points the normals of the nearby derivative
// sets must agree with it.
#include <cmath>
#include <initializer_list>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_curvepts.h"
#include "outside/varsell/vs_lines.h"
#include "quellan/textform/vec3.hpp"
#include "quellan/textform/lines_frames.h"

namespace {

// |unit(a) x unit(b)| below sin_tol (false for a zero vector).
bool parallel(const bs::Vec3 &a, const bs::Vec3 &b) {
    const double la = bs::norm(a), lb = bs::norm(b);
    if (!(la > 0) || !(lb > 0)) return false;
    return bs::norm(bs::cross((1 / la) * a, (1 / lb) * b)) < BSparameters[BSTOLPAR_sin_tol];
}

} // namespace

extern "C" bs_short BSlntnsfpt(bs_long *rc, const bspline_surface *surface, const double *u,
                               const double *v, const double *point, bspline_curve *line) {
    *rc = RC_OK;
    if (!surface || !u || !v || !point || !line || !bs::finite3(point)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSlntnsfpt"), FALSE;
    }
    constexpr size_t kSet = 12 * sizeof(double);
    bs::ScratchBlock b0(kSet, rc), b1(kSet, rc), b2(kSet, rc), b3(kSet, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlntnsfpt"), FALSE;
    double *set0 = b0.as(), *set1 = b1.as(), *set2 = b2.as(), *set3 = b3.as();
    const bs_long nder = 1;
    bs_short uf = 0, vf = 0;
    if (!BSsfeval_b(rc, surface, u, v, &nder, &uf, &vf, set0, set1, set2, set3))
        return bs::trace(rc, "BSlntnsfpt"), FALSE;
    const bs::Vec3 S = bs::vec3(set0), Su = bs::vec3(set0 + 3), Sv = bs::vec3(set0 + 6);
    bs::Vec3 N = bs::cross(Su, Sv);
    if (!BSnorvec(rc, N.data())) return bs::trace(rc, "BSlntnsfpt"), FALSE;
    bool consistent = true;
    if (uf && !vf) {
        consistent = parallel(Su, bs::vec3(set1 + 3));
    } else if (vf && !uf) {
        consistent = parallel(Sv, bs::vec3(set2 + 6));
    } else if (uf && vf) {
        for (const double *set : {set1, set2, set3})
            consistent = consistent && parallel(bs::cross(bs::vec3(set + 3), bs::vec3(set + 6)), N);
    }
    if (!consistent) {
        *rc = RC_FAILED;
        return bs::trace(rc, "BSlntnsfpt"), FALSE;
    }
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    if (BSdistptpt(rc, point, S.data()) < tol) {
        *rc = RC_FAILED;
        return bs::trace(rc, "BSlntnsfpt"), FALSE;
    }
    double foot[3];
    if (!BSproj1(rc, point, N.data(), S.data(), foot)) return bs::trace(rc, "BSlntnsfpt"), FALSE;
    if (BSdistptpt(rc, point, foot) < tol) {
        *rc = RC_FAILED;
        return bs::trace(rc, "BSlntnsfpt"), FALSE;
    }
    bs_long kind = 0;
    if (!BSlngen(rc, S.data(), foot, line, &kind)) return bs::trace(rc, "BSlntnsfpt"), FALSE;
    return TRUE;
}
