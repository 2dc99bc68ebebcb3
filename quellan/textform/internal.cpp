// Helpers shared by the routines of this directory.
#include "quellan/textform/internal.hpp"
#include "common/bs_math.hpp"

#include <array>
#include <cctype>
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_approx.h"
#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_isocurve.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_textform.h"

namespace bs {

// ---- stream primitives --------------------------------------------------------

int text_peek(FILE *s) {
    // White space is consumed for good, line ends included; only the character after it stays in
    // the stream.
    text_skip_space(s);
    int c = std::getc(s);
    // Pushed back so that the next read still sees it. EOF is not a character and cannot be pushed
    // back.
    if (c != EOF) std::ungetc(c, s);
    return c;
}

// Judges by one character only, so a lone sign or point also counts as a number. The end of the
// stream answers true as well.
bool text_number_or_end_follows(FILE *s) {
    int c = text_peek(s);
    return c == EOF || std::isdigit(c) || c == '+' || c == '-' || c == '.';
}

// BSreadhexd returns how many numbers it read, so anything but 1 is a failure.
bool text_read_double(FILE *s, double *out) { return BSreadhexd(s, VS_NUM_DECIMAL, 1, out) == 1; }

bool text_read_doubles(FILE *s, bs_short mode, double *out, size_t n) {
    // In blocks, so the reader takes the stream lock once per block.
    constexpr size_t kBlock = size_t(1) << 20;
    // For n = 2,500,000 the blocks are 1,048,576, 1,048,576 and 402,848. A short block ends the
    // loop with false and leaves the values read so far in out; n = 0 succeeds without touching
    // the stream.
    while (n > 0) {
        const size_t m = n < kBlock ? n : kBlock;
        if ((size_t)BSreadhexd(s, mode, (bs_long)m, out) != m) return false;
        out += m;
        n -= m;
    }
    return true;
}

// The numbers are parsed in the given mode and dropped, so malformed or missing ones still count
// as a failure. 600 numbers go through scratch as 256, 256 and 88.
bool text_skip_doubles(FILE *s, bs_short mode, size_t n) {
    double scratch[256];
    while (n > 0) {
        const size_t m = n < 256 ? n : 256;
        if ((size_t)BSreadhexd(s, mode, (bs_long)m, scratch) != m) return false;
        n -= m;
    }
    return true;
}

// The rest of the current line is consumed first, so the keyword is looked for on the following
// line. The stream must therefore still stand on the line before the keyword.
bool text_keyword_line(FILE *s, const char *keyword) {
    BSreadln(s);
    return text_match(s, keyword);
}

// ---- keyword form -----------------------------------------------------------------

namespace {

constexpr size_t kWordBuffer = 512; // a word is cut after 511 characters
using Word = std::array<char, kWordBuffer>;

// Reads one word up to white space or the buffer's limit; false only when the stream ends before
// any character.
bool read_bounded_word(FILE *s, Word &w) {
    text_skip_space(s);
    size_t n = 0;
    int c;
    // The room test comes before getc, so a full buffer consumes nothing more and the rest of an
    // overlong word is returned by the next call as a word of its own.
    while (n + 1 < kWordBuffer && (c = std::getc(s)) != EOF) {
        if (std::isspace(c)) {
            // The separator must stay in the stream: if it is a line end and were consumed here, a
            // following BSreadln would swallow the next line of data.
            std::ungetc(c, s);
            break;
        }
        w[n++] = (char)c;
    }
    w[n] = '\0';
    return n > 0;
}

} // namespace

// Reads words until the keyword and then decides the number format from the two words before it.
// The three buffers are used in a ring and start out empty, so a keyword that comes first simply
// finds two empty words before it.
bool text_skip_to_keyword(FILE *s, const char *keyword, NumberMode *mode) {
    std::array<Word, 3> words{};
    size_t cur = 0; // words[cur] is read; the two before it are kept
    for (;;) {
        if (!read_bounded_word(s, words[cur])) return false;
        if (std::strcmp(words[cur].data(), keyword) == 0) break;
        cur = (cur + 1) % 3;
    }
    // Adding 2 modulo 3 steps back by one without going below zero. For "HEX nt" and then the
    // keyword, cur is 2, before is words[1] = "nt" and two_before is words[0] = "HEX".
    const char *before = words[(cur + 2) % 3].data();
    const char *two_before = words[(cur + 1) % 3].data();
    *mode = NumberMode{};
    if (std::strcmp(two_before, "HEX") == 0) {
        const bool native = std::strcmp(before, "nt") == 0;
        mode->mode = native ? VS_NUM_HEX_BITS : VS_NUM_HEX_FLOAT;
        // In the "nt" form the poles in the text are already multiplied by their weights, so
        // text_read_pole_block must not multiply them again.
        mode->weighted = native;
    }
    return true;
}

// A null result alone does not mean failure: n = 0 gives null with *ok true, so callers have to
// test ok.
double *text_owned_doubles(size_t n, bool *ok) {
    *ok = true;
    if (n == 0) return nullptr;
    auto *p = static_cast<double *>(BSdbgalloc(n * sizeof(double)));
    if (!p) *ok = false;
    return p;
}

// Reads 3 n pole coordinates, an optional second set, the rational flag and then the weights.
// Whatever the text holds, the poles end up multiplied by their weights. Each array is stored in
// its out pointer as soon as it is allocated, so the caller can free it after a failure too.
bs_long text_read_pole_block(FILE *s, const NumberMode &mode, size_t n, double **poles,
                             bs_short *rational, double **weights) {
    bool ok;
    *poles = text_owned_doubles(3 * n, &ok);
    if (!ok) return RC_NO_MEMORY;
    if (!text_read_doubles(s, mode.mode, *poles, 3 * n)) return RC_FAILED;

    bool weighted = mode.weighted;
    Word w;
    if (!read_bounded_word(s, w)) return RC_FAILED;
    // An "unweighted" block means that the poles just read were the weighted ones. The second set
    // repeats them without weights, so it is read past, and the keyword "rational" must follow on
    // the next line.
    if (std::strcmp(w.data(), "unweighted") == 0) {
        BSreadln(s);
        weighted = true;
        if (!text_skip_doubles(s, mode.mode, 3 * n)) return RC_FAILED;
        if (!text_keyword_line(s, "rational")) return RC_FAILED;
    } else if (std::strcmp(w.data(), "rational") != 0) {
        return RC_FAILED;
    }
    if (!text_read_short(s, rational)) return RC_FAILED;
    // A polynomial form ends here, and *weights is left as the caller set it.
    if (!*rational) return RC_OK;

    *weights = text_owned_doubles(n, &ok);
    if (!ok) return RC_NO_MEMORY;
    double *p = *poles;
    for (size_t i = 0; i < n; ++i) {
        double wt;
        if (BSreadhexd(s, mode.mode, 1, &wt) != 1) return RC_FAILED;
        if (wt < kTextMinWeight) return RC_WEIGHT_TOO_SMALL;
        (*weights)[i] = wt;
        // Brings plain poles to the stored form: (2, 4, 0) with weight 0.5 becomes (1, 2, 0). A
        // failure at a later weight leaves the earlier poles already multiplied.
        if (!weighted) p[3 * i] *= wt, p[3 * i + 1] *= wt, p[3 * i + 2] *= wt;
    }
    return RC_OK;
}

// Reads the knot block that follows a pole or knot block, starting by finishing the line on which
// that one ended.
bs_long text_read_knot_block(FILE *s, const NumberMode &mode, const char *keyword,
                             bs_long expected, bs_long *num_knots, double **knots) {
    BSreadln(s);
    int64_t count;
    // The count in the text must equal the one the caller derived, so the array size never depends
    // on the text alone.
    if (!text_match(s, keyword) || !text_read_integer(s, &count) || count != expected)
        return RC_FAILED;
    *num_knots = expected;
    bool ok;
    *knots = text_owned_doubles((size_t)expected, &ok);
    if (!ok) return RC_NO_MEMORY;
    if (!text_read_doubles(s, mode.mode, *knots, (size_t)expected)) return RC_FAILED;
    // Equal neighbours are allowed, as multiple knots need them: 0 0 0 1 1 1 passes, while 0 1 0.5
    // fails at the third knot.
    for (bs_long k = 1; k < expected; ++k)
        if ((*knots)[k] < (*knots)[k - 1]) return RC_FAILED; // a knot vector never decreases
    return RC_OK;
}

// ---- geometry layout --------------------------------------------------------------

namespace {

// Bit k stands for slot k, so the order of the list does not matter: {0, 7} gives 1 + 128 = 129.
constexpr uint16_t vbits(std::initializer_list<int> idx) {
    uint16_t m = 0;
    for (int i : idx) m |= (uint16_t)(1u << i);
    return m;
}
// Scalar slots are filled from 0 without gaps, so a count is enough: first_n(2) is 3, and
// first_n(6) is 63.
constexpr uint8_t first_n(int n) { return (uint8_t)((1u << n) - 1u); }

} // namespace

// Vector slots may leave gaps: the line segment uses 0, 1 and 5 and skips 2 to 4. Code walking the
// mask must therefore test each bit and not stop at the first clear one.
GeomSlots geom_curve_slots(bs_short type) {
    switch (type) {
    case GEOM_CV_POINT: return {vbits({0}), 0, false, false, false, "QJ3dpoint"};
    case GEOM_CV_LINESEG: return {vbits({0, 1, 5}), first_n(1), false, false, false, "QJ3dlineseg"};
    case GEOM_CV_CIRCLE: return {vbits({0, 1, 5, 6}), first_n(1), false, false, false, "QJ3dcircle"};
    case GEOM_CV_ELLIPSE:
        return {vbits({0, 1, 2, 3, 5, 6, 7, 8}), first_n(3), false, false, false, "QJ3dellipse"};
    case GEOM_CV_TYPE4: return {vbits({0, 1, 2, 5, 6, 7}), 0, false, false, false, ""};
    case GEOM_CV_TYPE5: return {vbits({0, 1, 2, 3, 5, 6, 7, 8, 9}), 0, false, false, false, ""};
    case GEOM_CV_CIRARC:
        return {vbits({0, 1, 2, 5, 6, 7}), first_n(2), false, false, false, "QJ3dcirarc"};
    case GEOM_CV_ELLARC:
        return {vbits({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), first_n(4), false, false, false, "QJ3dellarc"};
    case GEOM_CV_BSPLINE: return {0, 0, false, false, false, "QJ3bcsubbc"};
    case GEOM_CV_TYPE9: return {vbits({0, 5}), 0, false, false, false, ""};
    case GEOM_CV_LINESTR: return {0, 0, true, false, false, "QJ3dlinestr"};
    case GEOM_CV_TYPE11: return {0, 0, true, false, false, ""};
    // An unknown type yields an empty description, not an error, so callers cannot tell it from a
    // type without slots by the masks alone.
    default: return {0, 0, false, false, false, ""};
    }
}

// Types with an empty class name may still have slots, so the name is no test for whether a type
// is known.
GeomSlots geom_surface_slots(bs_short type) {
    switch (type) {
    case GEOM_SF_NONE: return {vbits({0, 7}), 0, false, false, false, ""};
    case GEOM_SF_PLANE:
        return {vbits({0, 1, 2, 3, 7, 8, 9}), first_n(2), false, false, false, "OKVplane"};
    case GEOM_SF_SPHERE:
        return {vbits({0, 1, 2, 3, 7, 8, 9}), first_n(1), false, false, false, "OKVsphere"};
    case GEOM_SF_CYLINDER:
        return {vbits({0, 1, 2, 7, 8}), first_n(2), false, false, false, "OKVcylindr"};
    case GEOM_SF_CONE:
        return {vbits({0, 1, 2, 3, 4, 7, 8}), first_n(5), false, true, false, "OKVcone"};
    case GEOM_SF_PCYLINDER:
        return {vbits({0, 1, 2, 3, 7, 8, 9}), first_n(3), false, false, false, "OKVpcylindr"};
    case GEOM_SF_PCONE:
        return {vbits({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), first_n(6), false, true, false, "OKVpcone"};
    case GEOM_SF_TORUS:
        return {vbits({0, 1, 2, 7, 8, 9, 10}), first_n(2), false, false, false, "OKVtorus"};
    case GEOM_SF_TYPE7:
        return {vbits({0, 1, 2, 3, 7, 8, 9, 10, 11}), first_n(4), false, false, false, ""};
    case GEOM_SF_TYPE8:
        return {vbits({0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11}), first_n(3), false, false, false, ""};
    case GEOM_SF_PROJECT: return {vbits({0, 7}), first_n(1), false, false, true, "OKVproject"};
    case GEOM_SF_REVOL: return {vbits({0, 7}), first_n(1), false, false, true, "OKVrevol"};
    case GEOM_SF_GENBS: return {0, 0, false, false, false, "OKVgenbs"};
    default: return {0, 0, false, false, false, ""};
    }
}

} // namespace bs

namespace bs {

// Values 1, 0.5 and -2 give "1.000000   0.500000   -2.000000   " and a line end.
void geom_put_vector(FILE *s, const double *v) {
    std::fprintf(s, "%lf   %lf   %lf   \n", v[0], v[1], v[2]);
}

} // namespace bs

namespace bs {

// ---- 3-vector arithmetic of the arc, conic and line constructions ------
double norm(const Vec3 &a) { return norm3(a.data()); }

// ---- measures of cylinder and cone surfaces --------------------------------
int conic_direction(const bspline_surface *sf) {
    // Order 3 alone decides; whether the poles really form arcs is not tested here.
    // measure_cylinder_section finds that out through BScncprop.
    return sf->u_order == 3 ? 0 : (sf->v_order == 3 ? 1 : -1);
}

bool measure_cylinder_section(const bspline_surface *sf, int conic_dir, bool surface_weights,
                              bspline_curve *section, bspline_curve *axis, double *height_out,
                              CylinderSection *out, bs_long *rc) {
    // A section along u is taken at a fixed v, so its start parameter comes from the v knots, and
    // the other way round.
    const bool conic_u = conic_dir == 0;
    // The section at the start of the straight direction's range.
    const double start = conic_u ? sf->v_knots[sf->v_order - 1] : sf->u_knots[sf->u_order - 1];
    if (!BSconstprcv(rc, sf, conic_u ? 2 : 1, &start, 0, section)) return false;
    const double *sp = section->poles, *sw = section->weights;
    const double *w = conic_u && surface_weights ? sf->weights : sw;
    double w0 = w[0], w1 = w[1], w2 = w[2];
    out->p0 = (1.0 / sw[0]) * vec3(sp);
    out->p1 = (1.0 / sw[1]) * vec3(sp + 3);
    const Vec3 p2 = (1.0 / sw[2]) * vec3(sp + 6);
    const bs_long last = section->num_poles - 1;
    out->plast = (1.0 / sw[last]) * vec3(sp + 3 * last);
    // Top: the pole at the start of the conic direction and the end of the
    // straight one.
    const bs_long top = conic_u ? (sf->v_num_poles - 1) * sf->u_num_poles : sf->u_num_poles - 1;
    // With 7 poles in u and 2 in v, a conic in u gives index (2 - 1) * 7 = 7, the first pole of
    // the second row; a conic in v with 2 poles in u gives index 1. The surface must carry
    // weights.
    const double tw = sf->weights[top];
    const Vec3 t = (1.0 / tw) * vec3(sf->poles + 3 * top);
    out->dir = t - out->p0;
    out->height = norm(out->dir);
    *height_out = out->height;
    if (!BSnorvec(rc, out->dir.data())) return false;

    bs_long kind = 0;
    double centre[3];
    if (!BScncprop(rc, out->dir.data(), out->p0.data(), out->p1.data(), p2.data(), &w0, &w1,
                   &w2, &kind, centre, &out->semi1, &out->semi2, out->pts))
        return false;
    // A partial arc of a parabola or hyperbola has no closed section to measure, so it is refused
    // here, after the height has been handed out.
    if (kind != CONIC_ELLIPSE && kind != CONIC_CIRCLE) {
        *rc = RC_INVALID;
        return false;
    }
    out->centre = vec3(centre);
    if (kind == CONIC_ELLIPSE) {
        for (int k = 0; k < 6; ++k) store(vec3(out->pts + 3 * k) - out->centre, out->pts + 3 * k);
    } else {
        // For a circle the points are built as opposite pairs: the section's start and its mirror
        // image, then the point a quarter of the way along the parameter range and its mirror
        // image. That is a quarter in parameter, not in angle.
        out->semi2 = out->semi1;
        double q[3];
        const double t0 = section->knots[section->order - 1];
        const double t1 = section->knots[section->num_poles];
        if (!BScveval(section, t0 + 0.25 * (t1 - t0), 0, q, rc)) return false;
        const Vec3 r5 = vec3(q) - out->centre, r3 = out->p0 - out->centre;
        for (int k = 0; k < 6; ++k) out->pts[k] = 0.0;
        store(r3, out->pts + 6);
        store(-1.0 * r3, out->pts + 9);
        store(r5, out->pts + 12);
        store(-1.0 * r5, out->pts + 15);
    }
    const Vec3 top_centre = out->centre + out->height * out->dir;
    bs_long line_kind = 0;
    if (!BSlngen(rc, out->centre.data(), top_centre.data(), axis, &line_kind)) return false;
    // A curve's valid range runs from knot order - 1 to knot num_poles: for order 3 and 7 poles,
    // from knots[2] to knots[7] of 10.
    const double a0 = section->knots[section->order - 1], a1 = section->knots[section->num_poles];
    double length = 0;
    if (!BSarclength(rc, section, &a0, &a1, &length)) return false;
    out->area = out->height * length;
    return true;
}

bool circular_surface_point(const bspline_surface *sf, int conic_dir, double c, double s,
                            Vec3 *out, bs_long *rc) {
    // The evaluator's own status is kept local, so the caller sees RC_FAILED whatever went wrong,
    // and *rc stays untouched on success.
    bs_long local = RC_OK;
    const bool ok = conic_dir == 0 ? BSsfeval(sf, c, s, 0, out->data(), &local)
                                   : BSsfeval(sf, s, c, 0, out->data(), &local);
    if (!ok || local != RC_OK) {
        *rc = RC_FAILED;
        return false;
    }
    return true;
}

bool circular_samples(const bspline_surface *sf, CircularSamples *out, bs_long *rc) {
    const int dir = conic_direction(sf);
    if (dir < 0) {
        *rc = RC_INVALID;
        return false;
    }
    const double *ck = dir == 0 ? sf->u_knots : sf->v_knots;
    const double *sk = dir == 0 ? sf->v_knots : sf->u_knots;
    const bs_long cn = dir == 0 ? sf->u_num_poles : sf->v_num_poles;
    const bs_long sn = dir == 0 ? sf->v_num_poles : sf->u_num_poles;
    const bs_short co = dir == 0 ? sf->u_order : sf->v_order;
    const bs_short so = dir == 0 ? sf->v_order : sf->u_order;
    const double c0 = ck[co - 1], c1 = ck[cn], L = c1 - c0;
    const double cs[3] = {c0, c0 + L / 3.0, c0 + 2.0 * L / 3.0};
    out->dir = dir;
    out->c_end = c1;
    out->ends[0] = sk[so - 1];
    out->ends[1] = sk[sn];
    // k picks the end of the straight direction and i the place around it, so P[0] and P[1] hold
    // matching points of the two end circles.
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 3; ++i)
            if (!circular_surface_point(sf, dir, cs[i], out->ends[k], &out->P[k][i], rc))
                return false;
    return true;
}

bool circular_sweep(const bspline_surface *sf, const CircularSamples &samples, int k,
                    const Vec3 &C, const Vec3 &along, double tol, Vec3 *start, Vec3 *end,
                    double *angle, bs_long *rc) {
    const Vec3 *P = samples.P[k];
    Vec3 E;
    // The end point is evaluated here because circular_samples stops at two thirds of the range.
    if (!circular_surface_point(sf, samples.dir, samples.c_end, samples.ends[k], &E, rc))
        return false;
    *start = P[0] - C;
    *end = E - C;
    // A negative product means that the samples run against along. Swapping the two radius vectors
    // makes the same arc run positively from start to end.
    if (dot(cross(*start, P[1] - C), along) < 0.0) {
        const Vec3 t = *start;
        *start = *end;
        *end = t;
    }
    // The sweep turns positively about the axis from start to end, so it is
    // found in (0, 2 pi) whatever its size; a closed surface sweeps 2 pi.
    *angle = norm(E - P[0]) < tol ? kTwoPi : positive_angle(*start, *end, along);
    return true;
}

bool circle_centre(const Vec3 &a, const Vec3 &b, const Vec3 &c, const Vec3 &n, Vec3 *centre,
                   bs_long *rc) {
    const Vec3 m1 = 0.5 * (a + b), m2 = 0.5 * (b + c);
    Vec3 d1 = a - b, d2 = c - b;
    if (!BSnorvec(rc, d1.data()) || !BSnorvec(rc, d2.data())) return false;
    // For a = (1, 0, 0), b = (0, 1, 0), c = (-1, 0, 0) and n = (0, 0, 1), the bisectors start at
    // (0.5, 0.5, 0) and (-0.5, 0.5, 0) and meet at the origin.
    const Vec3 e1 = m1 + cross(d1, n), e2 = m2 + cross(d2, n);
    return BSxln(rc, m1.data(), e1.data(), m2.data(), e2.data(), centre->data()) != FALSE;
}

double positive_angle(const Vec3 &from, const Vec3 &to, const Vec3 &axis) {
    const double len = norm(axis);
    const double s = dot(cross(from, to), axis) / len, c = dot(from, to);
    double angle = std::atan2(s, c);
    // atan2 answers between -pi and pi, so negative results are moved up by a full turn. From (1,
    // 0, 0) to (0, -1, 0) about (0, 0, 2), s is -1 and c is 0, and -pi/2 becomes 3 pi/2.
    if (angle < 0.0) angle += kTwoPi;
    return angle;
}

} // namespace bs
