// Trace of one partition line across a grid cell: interior samples evenly
// spaced in (u, v) between the two known ends, each pulled onto the line by
// a perpendicular search along the parameter of the line's minor
// direction; the found samples and the ends make the line.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/gostrin/gs_partition.h"
#include "quellan/operations/partition_lines.h"

namespace {

constexpr bs_long kLocalSamples = 10;
constexpr bs_long kCentralView = 3;

} // namespace

extern "C" {

void BSpartlntrc(const bspline_surface *surface, const double *vector, const double *u_pair,
                 const double *v_pair, const double *end_points, double u_min, double u_max,
                 double v_min, double v_max, bs_long nu_sub, bs_long nv_sub, bs_long mode,
                 partition_line *line, bs_short *stored, bs_long *rc) {
    *rc = RC_OK;
    if (stored) *stored = TRUE;
    if (!surface || !vector || !u_pair || !v_pair || !end_points || !line || !stored ||
        !(u_max > u_min) || !(v_max > v_min) || !std::isfinite(u_max - u_min) ||
        !std::isfinite(v_max - v_min)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSpartlntrc");
    }
    const double du = u_pair[1] - u_pair[0], dv = v_pair[1] - v_pair[0];
    const double ru = std::fabs(du) / (u_max - u_min), rv = std::fabs(dv) / (v_max - v_min);
    const double su = (double)nu_sub * ru, sv = (double)nv_sub * rv;
    double nd = std::sqrt(su * su + sv * sv);
    bs_long n = std::isfinite(nd) && nd < 1e6 ? (bs_long)nd : 0;
    if (BSdistptpts(rc, end_points, end_points + 3) < BSparameters[BSTOLPAR_dist_sq_tol]) n = 0;
    if (*rc != RC_OK) return bs::trace(rc, "BSpartlntrc");
    if (n < 0) n = 0;

    // Sample arrays: on the stack for a few samples, scratch beyond.
    double local_t[kLocalSamples], local_u[kLocalSamples], local_v[kLocalSamples];
    double local_p[3 * kLocalSamples];
    bs_short local_f[kLocalSamples];
    const bool big = n > kLocalSamples;
    bs::ScratchArray<double> big_t(big ? n : 0, rc), big_u(big ? n : 0, rc), big_v(big ? n : 0, rc),
        big_p(big ? 3 * n : 0, rc);
    bs::ScratchArray<bs_short> big_f(big ? n : 0, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSpartlntrc");
    double *ts = big ? big_t.data() : local_t, *us = big ? big_u.data() : local_u;
    double *vs = big ? big_v.data() : local_v, *ps = big ? big_p.data() : local_p;
    bs_short *fs = big ? big_f.data() : local_f;

    // The line runs mainly in u: v is solved with u held, and conversely.
    const bs_short flag = rv <= ru ? 1 : 0;
    const double lower = flag ? v_min : u_min, upper = flag ? v_max : u_max;
    bs_long found = 0;
    for (bs_long k = 0; k < n; ++k) {
        const double f = (double)(k + 1) / (double)(n + 1);
        us[k] = u_pair[0] + du * f;
        vs[k] = v_pair[0] + dv * f;
        fs[k] = 0;
        if (mode == kCentralView)
            BSsfnrperv1(surface, flag, us[k], vs[k], lower, upper, 1, &fs[k], ps + 3 * k, &ts[k],
                        rc);
        else
            BSsfnrpervc(surface, vector, flag, us[k], vs[k], lower, upper, 1, &fs[k], ps + 3 * k,
                        &ts[k], rc);
        // A sample whose search fails is dropped; the line goes on.
        if (*rc == RC_FAILED) *rc = RC_OK, fs[k] = 0;
        if (*rc != RC_OK) return bs::trace(rc, "BSpartlntrc");
        if (fs[k]) ++found;
    }

    const bs_long m = found + 2;
    double *pts = static_cast<double *>(BSdbgalloc(sizeof(double) * 3 * (size_t)m));
    double *uvs = pts ? static_cast<double *>(BSdbgalloc(sizeof(double) * 2 * (size_t)m)) : nullptr;
    if (!pts || !uvs) {
        BSdbgfree(pts);
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSpartlntrc");
    }
    for (int c = 0; c < 3; ++c) pts[c] = end_points[c];
    uvs[0] = u_pair[0], uvs[1] = v_pair[0];
    bs_long at = 1;
    for (bs_long k = 0; k < n; ++k) {
        if (!fs[k]) continue;
        for (int c = 0; c < 3; ++c) pts[3 * at + c] = ps[3 * k + c];
        uvs[2 * at] = flag ? us[k] : ts[k];
        uvs[2 * at + 1] = flag ? ts[k] : vs[k];
        ++at;
    }
    for (int c = 0; c < 3; ++c) pts[3 * at + c] = end_points[3 + c];
    uvs[2 * at] = u_pair[1], uvs[2 * at + 1] = v_pair[1];
    line->num_points = m;
    line->points = pts;
    line->uv_points = uvs;
    line->line_tag = 0;
    line->line_flag = 0;
}

} // extern "C"
