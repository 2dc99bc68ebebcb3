// Helpers shared by the routines of this directory (internal, never exported).
#ifndef QUELLAN_TEXTFORM_INTERNAL_HPP
#define QUELLAN_TEXTFORM_INTERNAL_HPP

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "common/bs_math.hpp"
#include "common/bs_text.hpp"
#include "common/bs_types.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_knots.h"
#include "quellan/textform/geom_records.h"

namespace bs {

// ---- limits of the text readers -------------------------------------------
constexpr bs_short kTextMinOrder = 2;
constexpr bs_short kTextMaxOrder = 16;
constexpr bs_long kTextMaxCurvePoles = 10000;
constexpr int64_t kTextMaxSurfacePoles = 1000000;
constexpr double kTextMinWeight = 0.001;
// Largest count of a list read from text (points of a line string, segments
// of a link, points of one surface boundary).
constexpr bs_long kTextMaxListCount = 1000000;

// ---- stream primitives ------------------------------------------------------
// Each reads after optional white space and leaves the character that ends
// its item unread, as the C input conversions do.

// text_read_integer, text_read_short, text_read_long, text_match and
// text_skip_space: common/bs_text.hpp.

// One decimal double ("%lf" of the geometry layout); finite values only.
bool text_read_double(FILE *s, double *out);
// n doubles in a number mode of the keyword form.
bool text_read_doubles(FILE *s, bs_short mode, double *out, size_t n);
// Reads and drops n doubles in a number mode.
bool text_skip_doubles(FILE *s, bs_short mode, size_t n);
// Consumes the rest of the current line, then matches keyword at the start
// of the next one.
bool text_keyword_line(FILE *s, const char *keyword);
// Next non-blank character, left unread; EOF at the end.
int text_peek(FILE *s);
// True when the next non-blank text starts a number (or the input ends):
// the start of a following record rather than a B-spline part.
bool text_number_or_end_follows(FILE *s);

// ---- keyword form of the B-spline records -----------------------------------

// Number mode chosen from the two words in front of the first keyword.
struct NumberMode {
    bs_short mode = 0;     // BSreadhexd mode
    bool weighted = false; // poles are read already multiplied by their weights
};

// Reads words (at most 511 characters each) until one equals keyword; the
// two words before it choose the number mode.  False when the input ends.
bool text_skip_to_keyword(FILE *s, const char *keyword, NumberMode *mode);

// Owned array of n elements from BSdbgalloc; null for n == 0 or failure
// (ok tells them apart).
double *text_owned_doubles(size_t n, bool *ok);

// Items from the poles to the weights: n poles (3n numbers), then either
// "unweighted" with the discarded Cartesian copy and the line "rational",
// or the word "rational"; then the weights when rational, checked against
// the minimum weight and multiplied into the poles unless already weighted.
// Arrays are attached to *poles / *weights as soon as they exist.
bs_long text_read_pole_block(FILE *s, const NumberMode &mode, size_t n, double **poles,
                             bs_short *rational, double **weights);

// A knot block: keyword line with the count (must equal expected), then the
// knots, non-decreasing.  *knots is attached as soon as it exists.
bs_long text_read_knot_block(FILE *s, const NumberMode &mode, const char *keyword,
                             bs_long expected, bs_long *num_knots, double **knots);

// ---- geometry layout ----------------------------------------------------------

// Slots of a geometry type: bit k of vectors / scalars set when slot k
// exists, written in increasing k.
struct GeomSlots {
    uint16_t vectors;
    uint8_t scalars;
    bool points;    // curve types 10 and 11: num_points and points
    bool cone_flag; // surface types 3 and 5
    bool generator; // surface types 97 and 98
    const char *class_name; // empty when the type has none
};
GeomSlots geom_curve_slots(bs_short type);
GeomSlots geom_surface_slots(bs_short type);

// One vector slot of the geometry layout: three "%lf   " items and "\n".
void geom_put_vector(FILE *s, const double *v);
// Writes a surface exactly as BSprgeomsf does; RC_OK or the code of the
// B-spline printers.
bs_long geom_print_surface(FILE *s, const geom_surface *sf);

// ---- 3-vector arithmetic of the arc, conic and line constructions ------
struct Vec3 {
    double x[3];
    double &operator[](int i) { return x[i]; }
    double operator[](int i) const { return x[i]; }
    double *data() { return x; }
    const double *data() const { return x; }
};
inline Vec3 vec3(const double *p) { return Vec3{{p[0], p[1], p[2]}}; }
inline Vec3 operator+(const Vec3 &a, const Vec3 &b) { return Vec3{{a[0] + b[0], a[1] + b[1], a[2] + b[2]}}; }
inline Vec3 operator-(const Vec3 &a, const Vec3 &b) { return Vec3{{a[0] - b[0], a[1] - b[1], a[2] - b[2]}}; }
inline Vec3 operator*(double s, const Vec3 &a) { return Vec3{{s * a[0], s * a[1], s * a[2]}}; }
inline double dot(const Vec3 &a, const Vec3 &b) { return dot3(a.data(), b.data()); }
inline Vec3 cross(const Vec3 &a, const Vec3 &b) {
    Vec3 c;
    cross3(a.data(), b.data(), c.data());
    return c;
}
double norm(const Vec3 &a);
inline void store(const Vec3 &a, double *out) { out[0] = a[0], out[1] = a[1], out[2] = a[2]; }

// ---- measures of cylinder and cone surfaces --------------------------------
// The surfaces have one direction of order 3 (rational quadratic arcs, the
// conic or circular direction) and one straight direction.

// The conic direction: 0 for u (u_order 3), 1 for v (v_order 3), -1 when
// neither has order 3.
int conic_direction(const bspline_surface *sf);

// What the section-based measures share: the section at the start of the
// straight direction, its first poles, the height and the conic found by
// BScncprop, with the characteristic points made relative to the centre
// (for a circle the six points are built from the section).
struct CylinderSection {
    Vec3 p0{}, p1{}, plast{}; // unweighted section poles 0, 1 and the last
    Vec3 centre{}, dir{};     // section centre, unit axis direction
    double height = 0, semi1 = 0, semi2 = 0, area = 0;
    double pts[18] = {};
};
// Extracts the section into `section` (caller's arrays for the conic
// direction's counts), writes *height_out as soon as the height is known,
// examines the conic (RC_INVALID for a kind other than ellipse or circle),
// writes the axis line from the centre to centre + height dir and computes
// the lateral area.  surface_weights: for the conic direction u the
// routine may take the first three weights from the surface (non-null),
// else from the section.  False with *rc set on failure.
bool measure_cylinder_section(const bspline_surface *sf, int conic_dir, bool surface_weights,
                              bspline_curve *section, bspline_curve *axis, double *height_out,
                              CylinderSection *out, bs_long *rc);

// Point of the surface at the circular parameter c and the straight
// parameter s (conic direction conic_dir); RC_FAILED when it fails.
bool circular_surface_point(const bspline_surface *sf, int conic_dir, double c, double s,
                            Vec3 *out, bs_long *rc);

// The six samples of the cylinder and cone measures: in the conic direction
// dir, whose range is [c0, c_end], the points P[k][i] at c0, c0 + L / 3 and
// c0 + 2 L / 3 (L = c_end - c0) on the first (k = 0) and last (k = 1)
// parameter ends[k] of the straight direction.  False with RC_INVALID when
// the surface has no conic direction, else with the code of
// circular_surface_point.
struct CircularSamples {
    int dir;
    double c_end;
    double ends[2];
    Vec3 P[2][3];
};
bool circular_samples(const bspline_surface *sf, CircularSamples *out, bs_long *rc);

// Radius vectors and sweep of the end k of sampled circles about their centre
// C: start = P[k][0] - C, end = E - C with E the point at c_end, swapped when
// the samples turn negatively about along; *angle the positive angle from
// start to end about along, 2 pi when E meets P[k][0] within tol (a closed
// surface).  False with the code of circular_surface_point.
bool circular_sweep(const bspline_surface *sf, const CircularSamples &samples, int k,
                    const Vec3 &C, const Vec3 &along, double tol, Vec3 *start, Vec3 *end,
                    double *angle, bs_long *rc);

// Centre of the circle through a, b, c in the plane of the unit normal n:
// the meeting point (BSxln) of the perpendicular bisectors of ab and bc.
// Failures keep the codes of the vector functions and of BSxln.
bool circle_centre(const Vec3 &a, const Vec3 &b, const Vec3 &c, const Vec3 &n, Vec3 *centre,
                   bs_long *rc);

// Angle in [0, 2 pi) from `from` to `to` turning positively about axis.
double positive_angle(const Vec3 &from, const Vec3 &to, const Vec3 &axis);


// ---- knot re-spacing ----------------------------------------------------------

// Junction re-spacing of a Bezier-segment knot vector W (order k, num_poles
// poles, n junctions): the parameter ratio at each junction becomes the
// ratio of the legs that meet there.  leg(c, side, rc) gives the length of
// the leg from junction pole c to its neighbour before (side -1) or after
// (+1).  W is normalised to [0, 1].  RC_DEGENERATE_LEG for a leg shorter
// than zero_tol; W is not usable after a failure.
template <class Leg>
void respace_junctions(bs_long k, bs_long num_poles, bs_long n, double *W, Leg leg, bs_long *rc) {
    const bs_long q = k - 1;
    const double ztol = BSparameters[BSTOLPAR_zero_tol];
    const double start = W[k - 1]; // lengths are laid off from the range start
    bs_long s = k, c = q;
    for (bs_long i = 0; i < n; ++i, c += q) {
        const double a = leg(c, -1, rc), b = leg(c, +1, rc);
        if (*rc != RC_OK) return;
        if (a < ztol || b < ztol) {
            *rc = RC_DEGENERATE_LEG;
            return;
        }
        if (i == 0) {
            for (bs_long j = 0; j < q; ++j) W[s + j] = start + a;
            for (bs_long j = 0; j < q; ++j) W[s + q + j] = start + a + b;
            s += 2 * q;
        } else {
            W[s] = W[s - 1] + (W[s - 1] - W[s - q - 1]) / (a / b);
            for (bs_long j = 1; j < q; ++j) W[s + j] = W[s];
            s += q;
        }
    }
    W[num_poles + k - 1] = W[num_poles];
    const bs_short order = (bs_short)k;
    BSnorkts(rc, &order, &num_poles, W);
}

} // namespace bs

#endif
