// Line and truncated oblique cone.  In the cone's local frame a point
// P + t d lies on the lateral surface when
//   (h x - ax z)^2 + (h y - ay z)^2 = (h r0 - (r0 - r1) z)^2,
// a quadratic in t whose roots between the end planes are the lateral
// crossings; the end discs are crossed as filled circles.  A flat cone is
// intersected in its plane: its end circles and their outer common tangents.
#include <cmath>

#include "outside/hulvane/hv_lines.h"
#include "outside/hulvane/hv_matrices.h"
#include "outside/hulvane/hv_roots.h"
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_constructions.h"
#include "quellan/ma/ma_intersections.h"
#include "quellan/ma/ma_pointtests.h"
#include "quellan/ma/ma_polylines.h"

using namespace bs;

namespace {
// The trace string is the routine's name cut to nine characters on purpose:
// that is the name these MA routines have always traced under.
constexpr char kTraceName[] = "MAlncnais";
} // namespace

namespace {

// Relative bound for treating the lateral quadratic as zero; it is scaled by the sizes of cone and
// line, so the verdict does not change with the unit of length.
constexpr double kVanishRel = 1e-13;

void set3(double *p, double x, double y, double z) {
    p[0] = x;
    p[1] = y;
    p[2] = z;
}

// The line in the plane of a flat cone (world coordinates); writes *rc.
void zero_height_cone_isect(bs_long *rc, const ma_line *line, const ma_cone *cone,
                            const double *tol, const bs_short *caps, double *points, double *params,
                            bs_short *count) {
    *rc = MA_SUCCESS;
    double centre[3] = {cone->centre0[0], cone->centre0[1], cone->centre0[2]};
    // The third column of the frame, which is the local z axis in world coordinates.
    double normal[3] = {cone->frame[2], cone->frame[6], cone->frame[10]};
    const ma_plane plane = {centre, normal};
    bs_long local = MA_SUCCESS;
    double x[3], t = 0.0;
    // Three outcomes are told apart by result and status together: parallel and apart, one
    // crossing point, or the line lying in the plane.
    const bs_short crossed = MAlnplisect(&local, line, &plane, tol, x, &t);
    if (!crossed && local == MA_NO_SOLUTION) {
        // parallel to the plane and apart from it: nothing
    } else if (crossed && local == MA_SUCCESS) {
        bs_short on = 0;
        bs_long l2 = MA_SUCCESS;
        // A single crossing of the plane counts only if the point belongs to the flat cone, and
        // caps is passed on since it bears on that test.
        if (MAptincn(&l2, x, cone, tol, caps, &on) && on) {
            for (int k = 0; k < 3; ++k) points[k] = x[k];
            params[0] = t;
            *count = 1;
        }
    } else if (crossed && local == MA_COINCIDENT) {
        // From here each step appends at *count: up to two points per circle and one per tangent,
        // so points must hold six entries and params six values. Points found twice are not
        // merged.
        const ma_ellipse c0 = ma_circle(cone->r0, cone->centre0, cone->frame);
        const ma_ellipse c1 = ma_circle(cone->r1, cone->centre1, cone->frame);
        bs_short n = 0;
        bs_long l2 = MA_SUCCESS;
        if (MAlnelisect(&l2, line, &c0, tol, points, params, &n)) {
            *count = n;
            // Two crossings of one circle are a chord; with caps the disc is filled, so the line
            // shares that whole chord with it.
            if (n == 2 && *caps) *rc = MA_COINCIDENT;
        }
        n = 0;
        if (MAlnelisect(&l2, line, &c1, tol, points + 3 * *count, params + *count, &n)) {
            *count += n;
            if (n == 2 && *caps) *rc = MA_COINCIDENT;
        }
        // With both radii 0 the flat cone is just the segment between its centres, and hitting
        // both centres means the line runs along it. If neither was hit, the other branch still
        // looks for a crossing in between.
        if (cone->r0 == 0.0 && cone->r1 == 0.0 && *count > 0) {
            if (*count == 2) *rc = MA_COINCIDENT;
        } else {
            double a[3], b[3], c[3], d[3];
            ma_line t1 = {a, b}, t2 = {c, d};
            bs_short nt = 0;
            MAltto2cr(&l2, &c0, &c1, &t1, &t2, &nt);
            bool first = false;
            if (nt >= 1) {
                double sp = 0.0;
                bs_long l3 = MA_SUCCESS;
                // A status of its own keeps a missed tangent from disturbing *rc, and the slot is
                // reused because *count has not moved.
                if (MAlnlsisect(&l3, line, &t1, tol, points + 3 * *count, params + *count, &sp)) {
                    ++*count;
                    first = true;
                    if (l3 == MA_COINCIDENT) *rc = MA_COINCIDENT;
                }
            }
            if (nt == 2) {
                double sp = 0.0;
                bs_long l3 = MA_SUCCESS;
                if (MAlnlsisect(&l3, line, &t2, tol, points + 3 * *count, params + *count, &sp)) {
                    ++*count;
                    // Crossing both tangents means passing through the area between them, which is
                    // shared only when caps fills it.
                    if (l3 == MA_COINCIDENT || (first && *caps)) *rc = MA_COINCIDENT;
                }
            }
        }
    } else {
        *rc = MA_FAILURE;
    }
    // A failure status is kept; only a clean run without points becomes MA_NO_SOLUTION.
    if (*count == 0 && *rc == MA_SUCCESS) *rc = MA_NO_SOLUTION;
}

} // namespace

// Moves the line into the cone's frame, collects at most two points there and converts them back
// at the end; a flat cone is handed to zero_height_cone_isect, which works in world coordinates
// throughout. Lateral crossings come first and the caps fill what room is left, so the points are
// not sorted by parameter.
bs_short MAlncnaisect(bs_long *rc, const ma_line *line, const ma_cone *cone, const double *tol,
                      const bs_short *caps, double *points, double *params, bs_short *count) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!ma_line_valid(line) || !ma_cone_valid(cone) || !tol || !(*tol >= 0.0) ||
        !ma_finite(*tol) || !caps || !points || !params || !count) {
        *rc = MA_OUT_OF_RANGE;
        if (count) *count = 0;
        return ma_exit(rc, kTraceName, FALSE);
    }
    *count = 0;
    double axis[3];
    // The first centre becomes the origin, so this is the axis vector: ax and ay measure the slant
    // and h is the signed height, which may be negative.
    ma_to_local(cone->frame, cone->centre0, cone->centre1, axis);
    const double ax = axis[0], ay = axis[1], h = axis[2];
    const double r0 = cone->r0, dr = cone->r0 - cone->r1;
    bs_long local = MA_SUCCESS;
    if (h == 0.0) {
        if (cone->r0 == 0.0 && cone->r1 == 0.0 && ax == 0.0 && ay == 0.0) {
            // A point cone: a squared distance against the squared tolerance.
            double d2 = 0.0, foot[3], t = 0.0;
            MAptln2dis(&local, cone->centre0, line, &d2);
            if (d2 <= (*tol) * (*tol)) {
                // The cone's own point is reported, while the parameter is that of its foot on the
                // line.
                for (int k = 0; k < 3; ++k) points[k] = cone->centre0[k];
                MAptlnproj(&local, cone->centre0, line, foot, &t);
                params[0] = t;
                *count = 1;
            }
        } else {
            zero_height_cone_isect(rc, line, cone, tol, caps, points, params, count);
        }
    } else {
        double P[3], Q[3];
        ma_to_local(cone->frame, cone->centre0, line->p0, P);
        ma_to_local(cone->frame, cone->centre0, line->p1, Q);
        const double dx = Q[0] - P[0], dy = Q[1] - P[1], dz = Q[2] - P[2];
        // Factor of z^2 once the surface equation is multiplied out. A right cone with r0 = 2, r1
        // = 1 has dr = 1 and k2 = -1.
        const double k2 = ax * ax + ay * ay - dr * dr;
        // The end planes z = 0 and z = h, whichever way the frame's z points.
        const double lo = std::fmin(0.0, h), hi = std::fmax(0.0, h);
        if (dx == 0.0 && dy == 0.0 && dz == 0.0) {
            bs_short on = 0;
            bs_long l2 = MA_SUCCESS;
            // A line of zero length is tested as a point. MAptincn takes it in world coordinates,
            // but the local P is stored because the loop at the end converts every entry.
            if (P[2] >= lo && P[2] <= hi) {
                MAptincn(&l2, line->p0, cone, tol, caps, &on);
                if (on) {
                    set3(points, P[0], P[1], P[2]);
                    params[0] = 0.0;
                    *count = 1;
                }
            }
        } else {
            // Quadratic, linear and constant terms in t. For a right cone with r0 = 2, r1 = 1, h =
            // 4 and the line (0, 0, 2) + t (1, 0, 0) they are 16, 0 and -36, so t = ±1.5, the
            // radius at half height.
            const double c[3] = {
                k2 * dz * dz + (dx * dx + dy * dy) * h * h - 2.0 * (ax * dx + ay * dy) * dz * h,
                2.0 *
                    ((P[0] * dx + P[1] * dy) * h * h + k2 * P[2] * dz +
                     (r0 * dr * dz - ax * (P[2] * dx + P[0] * dz) - ay * (P[2] * dy + P[1] * dz)) *
                         h),
                k2 * P[2] * P[2] + (P[0] * P[0] + P[1] * P[1] - r0 * r0) * h * h +
                    2.0 * (r0 * dr - P[0] * ax - P[1] * ay) * P[2] * h};
            // The coefficients are of degree 2 in the cone's and in the
            // line's lengths; below rounding of that size they vanish.
            const double cone_size =
                std::fabs(ax) + std::fabs(ay) + std::fabs(h) + cone->r0 + cone->r1;
            const double line_size = std::fabs(P[0]) + std::fabs(P[1]) + std::fabs(P[2]) +
                                     std::fabs(dx) + std::fabs(dy) + std::fabs(dz);
            const double vanish = kVanishRel * cone_size * cone_size * line_size * line_size;
            const bool degenerate =
                std::fabs(c[0]) <= vanish && std::fabs(c[1]) <= vanish && std::fabs(c[2]) <= vanish;
            const bs_short degree = 2;
            bs_short nr = 0;
            double roots[2];
            // MArpoly is skipped for a vanishing quadratic, so the status is set by hand to reach
            // the branch for a line on the surface.
            if (degenerate) local = MA_DEGENERATE;
            if (!degenerate && MArpoly(&local, &degree, c, &nr, roots)) {
                for (int i = 0; i < nr && *count < 2; ++i) {
                    const double t = roots[i], z = P[2] + t * dz;
                    // The quadratic describes the unbounded double cone, so roots beyond the end
                    // planes, the mirrored half included, are dropped.
                    if (z < lo || z > hi) continue;
                    set3(points + 3 * *count, P[0] + t * dx, P[1] + t * dy, z);
                    params[*count] = t;
                    ++*count;
                }
                if (*count == 2 && *caps) {
                    const double z0 = points[2], z1 = points[5];
                    // Both crossings in the same end plane mean that the line runs across that
                    // disc, which is a shared chord when the caps are filled.
                    if ((std::fabs(z0) <= *tol && std::fabs(z1) <= *tol) ||
                        (std::fabs(z0 - h) <= *tol && std::fabs(z1 - h) <= *tol))
                        *rc = MA_COINCIDENT;
                }
            } else if (local == MA_DEGENERATE && dz != 0.0) {
                // The line lies on the lateral surface: its points in the end
                // planes.
                const double t1 = (h - P[2]) / dz, t2 = -P[2] / dz;
                // The point in the plane z = h comes first. With P[2] = 1, dz = 2 and h = 5 the
                // parameters are 2 and -0.5; the test dz != 0 guards both divisions.
                set3(points, P[0] + t1 * dx, P[1] + t1 * dy, h);
                set3(points + 3, P[0] + t2 * dx, P[1] + t2 * dy, 0.0);
                params[0] = t1;
                params[1] = t2;
                *count = 2;
                *rc = MA_COINCIDENT;
            }
            if (*caps && *count < 2) {
                double id[16];
                // P and Q are already local, so the discs are given an identity frame; using the
                // cone's frame would turn them twice.
                MAidmx(&local, id);
                const ma_line local_line = {P, Q};
                const double zero[3] = {0.0, 0.0, 0.0};
                const ma_ellipse discs[2] = {ma_circle(cone->r1, axis, id),
                                             ma_circle(cone->r0, zero, id)};
                for (const ma_ellipse &disc : discs) {
                    if (*count >= 2) break;
                    double pts[6], prm[2];
                    bs_short n = 0, rim = 0;
                    bs_long l2 = MA_SUCCESS;
                    // Hits on the rim are skipped because the rim also belongs to the lateral
                    // surface and the point would be listed twice. For the cone with r0 = 2, r1 =
                    // 1, h = 4 and a line up its axis from z = -1 with dz = 1, the lateral root t
                    // = 9 is out of range and the discs give t = 5, then t = 1.
                    if (MAlnesisect(&l2, &local_line, &disc, tol, pts, prm, &n, &rim) && !rim) {
                        for (int i = 0; i < n && *count < 2; ++i) {
                            set3(points + 3 * *count, pts[3 * i], pts[3 * i + 1], pts[3 * i + 2]);
                            params[*count] = prm[i];
                            ++*count;
                        }
                    }
                }
            }
        }
        // Only the points are converted: a parameter along the line is the same in both frames.
        for (int i = 0; i < *count; ++i)
            ma_to_world(cone->frame, cone->centre0, points + 3 * i, points + 3 * i);
        if (*count == 0) *rc = MA_NO_SOLUTION;
    }
    // Needed for the point cone, whose miss has set no status; a sloping or upright cone was
    // settled just above.
    if (h == 0.0 && *count == 0 && *rc == MA_SUCCESS) *rc = MA_NO_SOLUTION;
    const bs_short result = (*rc == MA_SUCCESS || *rc == MA_COINCIDENT) ? TRUE : FALSE;
    return ma_exit(rc, kTraceName, result);
}
