// Keyword text form of B-spline records: printers in round-trip decimal and
// the number reader of the decimal and two hexadecimal modes.  Numbers are
// parsed from one bounded word each, so no input can overrun a buffer.
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_textform.h"

#include "common/bs_records.hpp"

namespace {

// Longest word of one number: the widest fixed-point form of a double
// ("%lf" of -DBL_MAX is a sign, 309 digits, the point and six decimals) fits
// with room to spare, so whatever the printers of either layout write reads
// back.
constexpr int kMaxWord = 511;

// Character reads without the per-call stream lock; BSreadhexd holds the
// lock of its stream for the whole call.
#if defined(_WIN32)
inline int next_char(FILE *s) { return std::getc(s); }
inline void lock_stream(FILE *) {}
inline void unlock_stream(FILE *) {}
#else
inline int next_char(FILE *s) { return getc_unlocked(s); }
inline void lock_stream(FILE *s) { flockfile(s); }
inline void unlock_stream(FILE *s) { funlockfile(s); }
#endif

// White space of the "C" locale, as the C input conversions skip it.
inline bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// Orders the keyword form carries (those its readers accept).
constexpr bs_long kPrintMinOrder = 2;
constexpr bs_long kPrintMaxOrder = 16;

// Reads one white-space delimited word of at most kMaxWord characters into
// buf; the delimiter after it is pushed back.  False at the end of the input
// or when the word is longer than the bound.  *len is the word's length.
bool read_word(FILE *s, char (&buf)[kMaxWord + 1], size_t *len) {
    int c;
    do {
        c = next_char(s);
    } while (is_space(c));
    if (c == EOF) return false;
    int n = 0;
    while (c != EOF && !is_space(c)) {
        if (n == kMaxWord) return false;
        buf[n++] = (char)c;
        c = next_char(s);
    }
    if (c != EOF) std::ungetc(c, s);
    buf[n] = '\0';
    *len = (size_t)n;
    return true;
}

// The next word: *w points at its len characters.  Where the C library is
// glibc and the word lies wholly in the stream's read buffer, it is scanned
// and left there (the read pointer moved past it, as getc would): no copy
// and no call per character.  Otherwise, or when the buffer ends inside
// the word, read_word copies it into buf.
bool next_word(FILE *s, char (&buf)[kMaxWord + 1], const char **w, size_t *len) {
#if defined(__GLIBC__)
    if (s->_mode <= 0) { // byte-oriented
        char *p = s->_IO_read_ptr, *end = s->_IO_read_end;
        while (p < end && is_space((unsigned char)*p)) ++p;
        char *first = p;
        while (p < end && !is_space((unsigned char)*p)) ++p;
        s->_IO_read_ptr = first; // the space before the word is consumed
        if (p < end && p > first && p - first <= kMaxWord) {
            s->_IO_read_ptr = p;
            *w = first;
            *len = (size_t)(p - first);
            return true;
        }
    }
#endif
    if (!read_word(s, buf, len)) return false;
    *w = buf;
    return true;
}

bool parse_decimal(const char *w, size_t len, double *out) {
    // std::from_chars (exact, independent of the locale) checks the grammar
    // and must consume the whole word; the words it takes beyond the decimal
    // notation ("inf", "nan", ...) give non-finite values, which the caller
    // refuses.
    const char *first = w + (len > 0 && w[0] == '+' && (len == 1 || w[1] != '-') ? 1 : 0);
    const char *last = w + len;
    double v = 0.0;
    const auto res = std::from_chars(first, last, v);
    if (res.ec != std::errc() || res.ptr != last) return false;
    *out = v;
    return true;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool parse_hex_bits(const char *w, double *out) {
    const size_t n = std::strlen(w);
    if (n == 0 || n > 16) return false;
    uint64_t bits = 0;
    for (size_t i = 0; i < n; ++i) {
        int d = hex_digit(w[i]);
        if (d < 0) return false;
        bits = (bits << 4) | (uint64_t)d;
    }
    std::memcpy(out, &bits, sizeof bits);
    return true;
}

// [sign] 0x h[.h] [p [sign] digits]: mantissa digits are accumulated in a
// 64-bit integer (digits beyond 15 only shift the exponent once the
// mantissa is full, which keeps 53 significant bits), then scaled by ldexp.
bool parse_hex_float(const char *w, double *out) {
    const char *p = w;
    bool neg = false;
    if (*p == '+' || *p == '-') neg = (*p++ == '-');
    if (p[0] != '0' || (p[1] != 'x' && p[1] != 'X')) return false;
    p += 2;
    uint64_t mant = 0;
    long exp2 = 0;
    int digits = 0;
    bool dot = false, sticky = false;
    for (;; ++p) {
        if (*p == '.' && !dot) {
            dot = true;
            continue;
        }
        int d = hex_digit(*p);
        if (d < 0) break;
        ++digits;
        if (mant >> 56) { // full: the digit only scales (or is dropped)
            if (!dot) exp2 += 4;
            if (d) sticky = true;
        } else {
            mant = (mant << 4) | (uint64_t)d;
            if (dot) exp2 -= 4;
        }
    }
    if (digits == 0) return false;
    if (*p == 'p' || *p == 'P') {
        ++p;
        bool eneg = false;
        if (*p == '+' || *p == '-') eneg = (*p++ == '-');
        if (!std::isdigit((unsigned char)*p)) return false;
        long e = 0;
        while (std::isdigit((unsigned char)*p)) {
            if (e < 100000) e = e * 10 + (*p - '0');
            ++p;
        }
        exp2 += eneg ? -e : e;
    }
    if (*p != '\0') return false;
    if (sticky) mant |= 1; // keeps the rounding of the dropped digits honest
    double v = std::ldexp((double)mant, (int)(exp2 < -100000  ? -100000
                                              : exp2 > 100000 ? 100000
                                                              : exp2));
    *out = neg ? -v : v;
    return true;
}

bool all_finite(const double *v, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// Rows of per_row numbers, one row a line, each number in the shortest
// decimal form that reads back to the same double (std::to_chars).
void put_numbers(FILE *s, const double *v, size_t rows, size_t per_row) {
    char line[4 * 32];
    for (size_t r = 0; r < rows; ++r) {
        char *p = line;
        for (size_t k = 0; k < per_row; ++k) {
            p = std::to_chars(p, line + sizeof line - 1, v[r * per_row + k]).ptr;
            *p++ = k + 1 < per_row ? ' ' : '\n';
        }
        std::fwrite(line, 1, (size_t)(p - line), s);
    }
}

// Poles as stored; for a rational record the Cartesian copy follows under
// the word "unweighted", so the reader keeps the stored (weighted) poles
// bit for bit and a person reading the text sees the geometric points.
void put_poles(FILE *s, const double *poles, const double *weights, size_t n) {
    put_numbers(s, poles, n, 3);
    if (!weights) return;
    std::fprintf(s, "unweighted poles\n");
    for (size_t i = 0; i < n; ++i) {
        const double w = weights[i];
        const double *p = poles + 3 * i;
        double q[3] = {p[0], p[1], p[2]};
        if (w != 0.0)
            for (double &x : q) x /= w;
        if (!all_finite(q, 3)) q[0] = p[0], q[1] = p[1], q[2] = p[2];
        put_numbers(s, q, 1, 3);
    }
}

// The record invariants the keyword form keeps (and its readers check):
// an order of 2 to 16, at least order poles, order + poles knots that never
// decrease.
bool counts_kept(bs_long order, bs_long poles, bs_long num_knots, const double *knots) {
    if (order < kPrintMinOrder ||
        !bs::knot_vector_ok(order, poles, num_knots, knots, kPrintMaxOrder, bs::KnotCheck::none) ||
        !all_finite(knots, (size_t)num_knots))
        return false;
    for (bs_long i = 1; i < num_knots; ++i)
        if (knots[i] < knots[i - 1]) return false;
    return true;
}

bool curve_printable(const bspline_curve *cv) {
    if (!counts_kept(cv->order, cv->num_poles, cv->num_knots, cv->knots) || cv->num_boundaries < 0)
        return false;
    const size_t n = (size_t)cv->num_poles;
    if (!cv->poles || !all_finite(cv->poles, 3 * n)) return false;
    if (cv->rational && (!cv->weights || !all_finite(cv->weights, n))) return false;
    if (cv->num_boundaries > 0 &&
        (!cv->boundaries || !all_finite(cv->boundaries, 2 * (size_t)cv->num_boundaries)))
        return false;
    return true;
}

bool surface_printable(const bspline_surface *sf) {
    if (!counts_kept(sf->u_order, sf->u_num_poles, sf->u_num_knots, sf->u_knots) ||
        !counts_kept(sf->v_order, sf->v_num_poles, sf->v_num_knots, sf->v_knots) ||
        sf->num_boundaries < 0)
        return false;
    const size_t n = (size_t)sf->u_num_poles * (size_t)sf->v_num_poles;
    if (!sf->poles || !all_finite(sf->poles, 3 * n)) return false;
    if (sf->rational && (!sf->weights || !all_finite(sf->weights, n))) return false;
    if (sf->num_boundaries > 0) {
        if (!sf->boundaries) return false;
        for (bs_short b = 0; b < sf->num_boundaries; ++b) {
            const surface_boundary &bd = sf->boundaries[b];
            if (bd.num_points > 0 &&
                (!bd.points || !all_finite(bd.points, 2 * (size_t)bd.num_points)))
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" {

bs_long BSreadhexd(FILE *stream, bs_short mode, bs_long count, double *out) {
    if (!stream || !out || count < 1) return 0;
    char word[kMaxWord + 1];
    bs_long done = 0;
    lock_stream(stream);
    for (; done < count; ++done) {
        size_t len = 0;
        const char *w = nullptr;
        if (!next_word(stream, word, &w, &len)) break;
        if (mode != VS_NUM_DECIMAL && w != word) { // the hexadecimal parsers read a C string
            std::memcpy(word, w, len);
            word[len] = '\0';
            w = word;
        }
        double v = 0.0;
        bool ok = mode == VS_NUM_DECIMAL     ? parse_decimal(w, len, &v)
                  : mode == VS_NUM_HEX_BITS  ? parse_hex_bits(w, &v)
                  : mode == VS_NUM_HEX_FLOAT ? parse_hex_float(w, &v)
                                             : false;
        if (!ok || !std::isfinite(v)) break;
        out[done] = v;
    }
    unlock_stream(stream);
    return done;
}

void BSprintbspc(FILE *stream, bs_long *rc, const bspline_curve *cv, bs_short flag) {
    (void)flag;
    if (!stream || !cv || !curve_printable(cv)) {
        *rc = RC_INVALID;
        return;
    }
    const size_t n = (size_t)cv->num_poles;
    std::fprintf(stream, "order %d\nperiodic %d\nnon_uniform %d\nnum_poles %d\n", (int)cv->order,
                 (int)cv->periodic, (int)cv->non_uniform, (int)cv->num_poles);
    put_poles(stream, cv->poles, cv->rational ? cv->weights : nullptr, n);
    std::fprintf(stream, "rational %d\n", (int)cv->rational);
    if (cv->rational) put_numbers(stream, cv->weights, n, 1);
    std::fprintf(stream, "num_knots %d\n", (int)cv->num_knots);
    put_numbers(stream, cv->knots, (size_t)cv->num_knots, 1);
    std::fprintf(stream, "planar %d\nphy_closed %d\nnum_boundaries %d\n", (int)cv->planar,
                 (int)cv->phy_closed, (int)cv->num_boundaries);
    if (cv->num_boundaries > 0) put_numbers(stream, cv->boundaries, (size_t)cv->num_boundaries, 2);
}

void BSprintbsps(FILE *stream, bs_long *rc, const bspline_surface *sf, bs_short flag) {
    (void)flag;
    if (!stream || !sf || !surface_printable(sf)) {
        *rc = RC_INVALID;
        return;
    }
    const size_t n = (size_t)sf->u_num_poles * (size_t)sf->v_num_poles;
    std::fprintf(stream,
                 "u_order %d\nv_order %d\nu_periodic %d\nv_periodic %d\nu_non_uniform %d\n"
                 "v_non_uniform %d\nu_num_poles %d\nv_num_poles %d\n",
                 (int)sf->u_order, (int)sf->v_order, (int)sf->u_periodic, (int)sf->v_periodic,
                 (int)sf->u_non_uniform, (int)sf->v_non_uniform, (int)sf->u_num_poles,
                 (int)sf->v_num_poles);
    put_poles(stream, sf->poles, sf->rational ? sf->weights : nullptr, n);
    std::fprintf(stream, "rational %d\n", (int)sf->rational);
    if (sf->rational) put_numbers(stream, sf->weights, n, 1);
    std::fprintf(stream, "u_num_knots %d\n", (int)sf->u_num_knots);
    put_numbers(stream, sf->u_knots, (size_t)sf->u_num_knots, 1);
    std::fprintf(stream, "v_num_knots %d\n", (int)sf->v_num_knots);
    put_numbers(stream, sf->v_knots, (size_t)sf->v_num_knots, 1);
    std::fprintf(stream,
                 "planar %d\nu_phy_closed %d\nv_phy_closed %d\npos_orient %d\non_off %d\n"
                 "num_boundaries %d\n",
                 (int)sf->planar, (int)sf->u_phy_closed, (int)sf->v_phy_closed, (int)sf->pos_orient,
                 (int)sf->on_off, (int)sf->num_boundaries);
    for (bs_short b = 0; b < sf->num_boundaries; ++b) {
        const surface_boundary &bd = sf->boundaries[b];
        std::fprintf(stream, "boundary %d num_points %d\n", (int)b, (int)bd.num_points);
        if (bd.num_points > 0) put_numbers(stream, bd.points, (size_t)bd.num_points, 2);
    }
}

} // extern "C"
