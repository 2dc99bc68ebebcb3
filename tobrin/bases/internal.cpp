// Helpers shared by the routines of this directory.
#include "tobrin/bases/internal.hpp"

#include "outside/varsell/vs_guard.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "tobrin/bases/structured_entries.h"
#include "tobrin/bases/polynomial_arithmetic.h"
#include "outside/varsell/vs_roots.h"
#include "tobrin/bases/elliptic.h"
#include "outside/varsell/vs_series.h"
#include "outside/varsell/vs_lgdroots.h"

namespace bs {

// ---- structured entries and work sets -------------------------------------

size_t surface_desc_bytes(bs_long kind) {
    return kind == KIND_POLY_SURFACE ? round_up8(sizeof(poly_surface_desc))
                                     : round_up8(sizeof(bspline_surface_desc));
}

namespace {

template <class Set> int64_t used_data(const Set *s) {
    return s->data_base ? s->data_next - s->data_base : 0;
}
template <class Set> int64_t free_data(const Set *s) {
    return s->data_base ? s->data_end - s->data_next : 0;
}
// Capacity of the replacing set: 2 count + 2, doubled while the pool would
// be too small for what must go into it.  0 when no capacity suffices.
template <class RoomFn> int64_t grown_capacity(bs_long count, RoomFn fits) {
    int64_t cap = 2 * (int64_t)count + 2;
    while (!fits(cap)) {
        cap *= 2;
        if (cap > 0x3fffffff) return 0;
    }
    return cap;
}

} // namespace

int64_t surface_set_room(bs_long kind, bs_long capacity, bs_long max_ndim, bs_long b1,
                         bs_long b2) {
    if (capacity < 0 || max_ndim < 0 || b1 < 0 || b2 < 0) return -1;
    int64_t slot;
    switch (kind) {
    case KIND_POLY_SURFACE: slot = 2 * (int64_t)b1 * max_ndim; break;
    case KIND_BSPLINE_SURFACE: slot = (int64_t)b1 + (int64_t)b2 * ((int64_t)max_ndim + 2); break;
    default: return -1;
    }
    // Bounds are 32-bit, so slot < 2^35 and the product fits in 64 bits.
    return slot * capacity;
}

void make_curve_room(work_curve_set **handle, int64_t need_data, int64_t need_desc, bs_long *rc) {
    work_curve_set *old = *handle;
    if (old->capacity >= old->count + 1 && need_data <= free_data(old) &&
        need_desc <= (old->desc_base ? static_cast<char *>(old->desc_end) -
                                           static_cast<char *>(old->desc_next)
                                     : 0))
        return;
    const int64_t data_total = used_data(old) + need_data;
    const int64_t desc_total =
        (old->desc_base ? static_cast<char *>(old->desc_next) - static_cast<char *>(old->desc_base)
                        : 0) +
        need_desc;
    // The pool sizes of a curve set are the outside library's: each candidate
    // capacity is created and measured, and doubled while it is too small.
    int64_t cap = 2 * (int64_t)old->count + 2;
    work_curve_set *grown = nullptr;
    bs_long local = RC_OK;
    for (;;) {
        BSiniwrkcv2((bs_long)cap, old->kind, old->max_ndim, old->size_bound1, old->size_bound2,
                    old->extra_per_entry, &grown, &local);
        if (local != RC_OK) break;
        const int64_t data_room = grown->data_base ? grown->data_end - grown->data_base : 0;
        const int64_t desc_room = grown->desc_base ? static_cast<char *>(grown->desc_end) -
                                                         static_cast<char *>(grown->desc_base)
                                                   : 0;
        if (data_room >= data_total && desc_room >= desc_total) break;
        bs_long ignored = RC_OK;
        BSendwrkcv1(grown, &ignored);
        grown = nullptr;
        cap *= 2;
        if (cap > 0x3fffffff) {
            local = RC_NO_MEMORY;
            break;
        }
    }
    if (local == RC_OK) BScpywrkwrk(old->kind, old, old->kind, grown, &local);
    if (local != RC_OK) {
        bs_long ignored = RC_OK;
        if (grown) BSendwrkcv1(grown, &ignored);
        *rc = RC_NO_MEMORY;
        return;
    }
    // The grown set is stored before the old one is released, so the
    // caller's handle never names freed memory.
    *handle = grown;
    bs_long ignored = RC_OK;
    BSendwrkcv1(old, &ignored);
}

void make_surface_room(work_surface_set **handle, bs_long ndim, bs_long b1, bs_long b2,
                       int64_t need, bs_long *rc) {
    work_surface_set *old = *handle;
    if (old->capacity >= old->count + 1 && need <= free_data(old)) return;
    const bs_long max_ndim = ndim > old->max_ndim ? ndim : old->max_ndim;
    const bs_long nb1 = b1 > old->size_bound1 ? b1 : old->size_bound1;
    const bs_long nb2 = b2 > old->size_bound2 ? b2 : old->size_bound2;
    const int64_t total = used_data(old) + need;
    const int64_t cap = grown_capacity(old->count, [&](int64_t c) {
        return surface_set_room(old->kind, (bs_long)c, max_ndim, nb1, nb2) >= total;
    });
    work_surface_set *grown = nullptr;
    bs_long local = cap > 0 ? RC_OK : RC_NO_MEMORY;
    if (local == RC_OK) BSiniwrksf1((bs_long)cap, old->kind, max_ndim, nb1, nb2, &grown, &local);
    if (local == RC_OK) BScpywrkwrk(old->kind, old, old->kind, grown, &local);
    if (local != RC_OK) {
        bs_long ignored = RC_OK;
        if (grown) BSendwrksf1(grown, &ignored);
        *rc = RC_NO_MEMORY;
        return;
    }
    // The grown set is stored before the old one is released, so the
    // caller's handle never names freed memory.
    *handle = grown;
    bs_long ignored = RC_OK;
    BSendwrksf1(old, &ignored);
}

namespace {

bool is_curve_kind(bs_long k) { return k == KIND_POLY_CURVE || k == KIND_BSPLINE_CURVE; }
bool is_surface_kind(bs_long k) { return k == KIND_POLY_SURFACE || k == KIND_BSPLINE_SURFACE; }

// One curve entry (head e of the current source) appended through handle;
// map translates chain pieces already copied in this call.
void copy_curve_entry(const entry_head *e, work_curve_set **handle, const bs_long *map,
                      bs_long map_size, bs_long *new_index, entry_head **ne, bs_long *rc) {
    bs_long type = 0, ndim = 0, rational = 0;
    switch (e->kind) {
    case KIND_POLY_CURVE: {
        bs_long degree = 0;
        double *coef = nullptr;
        BSredstrcv1(e, &type, &ndim, &degree, &rational, &coef, rc);
        if (*rc == RC_OK)
            BSwriwrkcv2(handle, type, ndim, degree, rational, coef, new_index, ne, rc);
        break;
    }
    case KIND_BSPLINE_CURVE: {
        bs_long order = 0, n = 0;
        bs_short uniform = 0;
        double *poles = nullptr, *knots = nullptr;
        BSredstrcv5(e, &type, &ndim, &order, &n, &rational, &uniform, &poles, &knots, rc);
        if (*rc == RC_OK)
            BSwriwrkcv6(handle, type, ndim, order, n, rational, uniform, poles, knots, new_index,
                        ne, rc);
        break;
    }
    case KIND_CHAIN_CURVE: {
        bs_long c = 0, *pieces = nullptr;
        double *breaks = nullptr;
        BSredstrcv9(e, &type, &c, &pieces, &breaks, rc);
        if (*rc != RC_OK) break;
        bool all_mapped = c > 0;
        for (bs_long i = 0; i < c && all_mapped; ++i)
            all_mapped = pieces[i] >= 0 && pieces[i] < map_size && map[pieces[i]] >= 0;
        ScratchArray<bs_long> mapped(all_mapped ? (size_t)c : 0, rc);
        if (*rc != RC_OK) break;
        if (all_mapped)
            for (bs_long i = 0; i < c; ++i) mapped[i] = map[pieces[i]];
        BSwriwrkcv9(handle, type, e->ndim, c, all_mapped ? mapped.data() : pieces, breaks,
                    new_index, ne, rc);
        break;
    }
    default: *rc = RC_INVALID; break;
    }
}

void copy_surface_entry(const entry_head *e, work_surface_set **handle, bs_long *new_index,
                        entry_head **ne, bs_long *rc) {
    bs_long type = 0, ndim = 0, rational = 0;
    if (e->kind == KIND_POLY_SURFACE) {
        bs_long du = 0, dv = 0;
        double *coef = nullptr;
        BSredstrsf1(e, &type, &ndim, &du, &dv, &rational, &coef, rc);
        if (*rc == RC_OK) BSwriwrksf2(handle, type, ndim, du, dv, rational, coef, new_index, ne, rc);
    } else {
        bs_long order[2] = {0, 0}, n[2] = {0, 0};
        bs_short uniform[2] = {0, 0};
        double *poles = nullptr, *ku = nullptr, *kv = nullptr;
        BSredstrsf5(e, &type, &ndim, &order[0], &order[1], &n[0], &n[1], &rational, &uniform[0],
                    &uniform[1], &poles, &ku, &kv, rc);
        if (*rc == RC_OK)
            BSwriwrksf6(handle, type, ndim, order, n, rational, uniform, poles, ku, kv, new_index,
                        ne, rc);
    }
}

} // namespace

void copy_set_entries(bs_long src_kind, const void *src, bs_long dst_kind, void **dst_handle,
                      bs_long count, const bs_long *indices, bool create, bs_long *rc) {
    if (src_kind != dst_kind) {
        *rc = RC_INVALID;
        return;
    }
    if (!is_curve_kind(src_kind) && !is_surface_kind(src_kind)) return;
    if (!src || !dst_handle || count < 0) {
        *rc = RC_INVALID;
        return;
    }
    const bool curves = is_curve_kind(src_kind);
    if (curves) {
        auto *s = static_cast<const work_curve_set *>(src);
        if (s->kind != src_kind) {
            *rc = RC_INVALID;
            return;
        }
        auto **handle = reinterpret_cast<work_curve_set **>(dst_handle);
        if (!*handle) {
            if (!create) {
                *rc = RC_INVALID;
                return;
            }
            BSiniwrkcv2(count, src_kind, s->max_ndim, s->size_bound1, s->size_bound2,
                        s->extra_per_entry, handle, rc);
            if (*rc != RC_OK) return;
        }
        if ((*handle)->kind != src_kind || (*handle)->extra_per_entry != s->extra_per_entry) {
            *rc = RC_INVALID;
            return;
        }
    } else {
        auto *s = static_cast<const work_surface_set *>(src);
        if (s->kind != src_kind) {
            *rc = RC_INVALID;
            return;
        }
        auto **handle = reinterpret_cast<work_surface_set **>(dst_handle);
        if (!*handle) {
            if (!create) {
                *rc = RC_INVALID;
                return;
            }
            BSiniwrksf1(count, src_kind, s->max_ndim, s->size_bound1, s->size_bound2, handle, rc);
            if (*rc != RC_OK) return;
        }
        if ((*handle)->kind != src_kind) {
            *rc = RC_INVALID;
            return;
        }
    }
    // Copying a set into itself: the source is whatever the handle holds
    // now, since a write may have replaced it.
    const bool self = src == *dst_handle;
    auto current = [&]() { return self ? static_cast<const void *>(*dst_handle) : src; };
    const bs_long src_count = curves ? static_cast<const work_curve_set *>(src)->count
                                     : static_cast<const work_surface_set *>(src)->count;
    ScratchArray<bs_long> map(curves ? (size_t)src_count : 0, rc);
    if (*rc != RC_OK) return;
    if (curves)
        for (bs_long i = 0; i < src_count; ++i) map[i] = -1;
    for (bs_long k = 0; k < count; ++k) {
        const bs_long idx = indices ? indices[k] : k;
        entry_head *e = nullptr, *ne = nullptr;
        bs_long new_index = 0;
        if (curves) {
            BSredwrkcv1(static_cast<const work_curve_set *>(current()), idx, &e, rc);
            if (*rc != RC_OK) return;
            auto **handle = reinterpret_cast<work_curve_set **>(dst_handle);
            copy_curve_entry(e, handle, map.data(), src_count, &new_index, &ne, rc);
            if (*rc != RC_OK) return;
            BSredwrkcv1(static_cast<const work_curve_set *>(current()), idx, &e, rc);
            if (*rc != RC_OK) return;
            ne->tag = e->tag;
            const bs_long extra = (*handle)->extra_per_entry;
            if (extra == 0) {
                ne->extra = e->extra;
            } else if (!ne->extra || !e->extra) {
                *rc = RC_INVALID;
                return;
            } else {
                BSblkmv((bs_long)(extra * sizeof(double)), e->extra, ne->extra);
            }
            if (idx < src_count) map[idx] = new_index;
        } else {
            BSredwrksf1(static_cast<const work_surface_set *>(current()), idx, &e, rc);
            if (*rc != RC_OK) return;
            auto **handle = reinterpret_cast<work_surface_set **>(dst_handle);
            copy_surface_entry(e, handle, &new_index, &ne, rc);
            if (*rc != RC_OK) return;
            BSredwrksf1(static_cast<const work_surface_set *>(current()), idx, &e, rc);
            if (*rc != RC_OK) return;
            ne->tag = e->tag;
            ne->extra = e->extra;
        }
    }
}

void uniform_knots(bs_long k, bs_long n, double *knots) {
    const double h = 1.0 / (double)(n - k + 1);
    for (bs_long i = 0; i < k; ++i) knots[i] = 0.0;
    for (bs_long i = k; i < n; ++i) knots[i] = (double)(i - k + 1) * h;
    for (bs_long i = n; i < n + k; ++i) knots[i] = 1.0;
}


// ---- power, Bezier and Legendre conversions ------------------------------

size_t patch_doubles(bs_long du, bs_long dv) {
    if (du < 0 || dv < 0) return 0;
    const long long n = (long long)(du + 1LL) * (long long)(dv + 1LL);
    return n > 0x7fffffffLL ? 0 : (size_t)n;
}

void pascal_prefix_sums(bs_long d, double *row) {
    for (bs_long i = 0; i < d; ++i)
        for (bs_long j = 1; j <= d - i; ++j) row[j] = row[j - 1] + row[j];
}

void parity_pass(bs_long d, bs_long n, const double *in, double *out_t, double *work,
                 parity_kernel kernel) {
    const bs_long even = d / 2 + 1;
    double *split = work, *out = work + 2 * even;
    for (bs_long r = 0; r <= n; ++r) {
        const double *row = in + (size_t)r * (d + 1);
        for (bs_long k = 0; k <= d; ++k) split[(k % 2) ? even + k / 2 : k / 2] = row[k];
        kernel(d, split, out);
        for (bs_long k = 0; k <= d; ++k)
            out_t[r + (size_t)k * (n + 1)] = out[(k % 2) ? even + k / 2 : k / 2];
    }
}

// ---- structured text form ---------------------------------------------------

namespace {
struct RationalName {
    bs_long code;
    const char *word;
};
constexpr RationalName kRationalNames[] = {{RAT0, "RAT0"},   {RAT1, "RAT1"},   {RAT2, "RAT2"},
                                           {RAT3, "RAT3"},   {RAT12, "RAT12"}, {RAT13, "RAT13"},
                                           {RAT23, "RAT23"}, {RAT123, "RAT123"}, {RATALL, "RATALL"}};
} // namespace

const char *rational_word(bs_long code) {
    for (const RationalName &r : kRationalNames)
        if (r.code == code) return r.word;
    return nullptr;
}

bs_long rational_code(const char *word) {
    for (const RationalName &r : kRationalNames)
        if (std::strcmp(r.word, word) == 0) return r.code;
    return 0;
}

const char *type_word(bs_long type) {
    switch (type) {
    case LEGEND: return "LEGEND";
    case BEZIER: return "BEZIER";
    case CANONI: return "CANONI";
    case BSPLIN: return "BSPLIN";
    default: return nullptr;
    }
}

void report_not_allowed(FILE *messages, const char *console_text) {
    std::fputs(console_text, stdout);
    std::fflush(stdout);
    if (messages) std::fputs("*** data not allowed *** \n", messages);
}

bool read_type(FILE *in, bs_long *type) {
    char word[512];
    for (;;) {
        if (std::fscanf(in, "%511s", word) != 1) return false;
        if (std::strcmp(word, "type") == 0) break;
    }
    char t[16];
    if (std::fscanf(in, "%15s", t) != 1) return false;
    *type = 0;
    for (bs_long code : {LEGEND, CANONI, BEZIER, BSPLIN})
        if (std::strcmp(t, type_word(code)) == 0) *type = code;
    return true;
}

namespace {
// The text of pattern up to its conversion, matched as the C input
// conversions match it; p is left at the '%'.
bool match_pattern_text(FILE *in, const char *&p) {
    for (; *p && *p != '%'; ++p) {
        if (std::isspace((unsigned char)*p))
            text_skip_space(in);
        else if (std::getc(in) != (unsigned char)*p)
            return false;
    }
    return *p == '%';
}
} // namespace

bool scan_keyword_int(FILE *in, const char *pattern, bs_long *out) {
    BSreadln(in);
    return match_pattern_text(in, pattern) && text_read_long(in, out);
}

bool scan_keyword_short(FILE *in, const char *pattern, bs_short *out) {
    BSreadln(in);
    return match_pattern_text(in, pattern) && text_read_short(in, out);
}

bool scan_rational(FILE *in, bs_long *code) {
    BSreadln(in);
    char word[12];
    if (std::fscanf(in, "rational %11s", word) != 1) return false;
    *code = rational_code(word);
    return true;
}

bs_long read_number(FILE *in, double *out) {
    double v = 0.0;
    if (std::fscanf(in, "%lf", &v) != 1) return RC_FAILED;
    if (!std::isfinite(v)) return RC_INVALID;
    *out = v;
    return RC_OK;
}

// ---- elliptic integrals and functions --------------------------------------

bool agm_settle(double b0, AgmSequence &s) {
    s.a[0] = 1.0;
    s.b[0] = b0;
    s.c[0] = 0.0;
    for (int n = 1; n < kAgmSize; ++n) {
        s.a[n] = (s.a[n - 1] + s.b[n - 1]) / 2.0;
        s.b[n] = std::sqrt(s.a[n - 1] * s.b[n - 1]);
        s.c[n] = (s.a[n - 1] - s.b[n - 1]) / 2.0;
        s.steps = n;
        if (s.a[n] == s.a[n - 1] && s.b[n] == s.b[n - 1]) return true;
    }
    return false;
}

double agm_amplitude(const AgmSequence &s, double psi_n, double *psi1) {
    double psi = psi_n, prev = psi_n;
    for (int i = s.steps; i >= 1; --i) {
        prev = psi;
        psi = (std::asin(s.c[i] / s.a[i] * std::sin(psi)) + psi) / 2.0;
    }
    if (psi1) *psi1 = s.steps >= 1 ? prev : psi;
    return psi;
}

namespace {

// AGM steps stop once |a - b| <= kAgmRatio a: the next mean then agrees with
// the limit to about kAgmRatio^2 / 16, below the double rounding.
constexpr double kAgmRatio = 1.0 / (1 << 26);
constexpr int kAgmSteps = 40;

// sn, cn, dn of u for the parameter 1 - mc (mc > 0) by the descending Gauss
// transformation in rational form (Bulirsch): with the AGM a[0] = 1,
// b[0] = sqrt(mc) to a[N] and the quarter period K = pi / (2 a[N]),
// c[N] = a[N] cot(a[N] u), then for n = N-1 .. 0
//   r = c[n+1]^2 / a[n+1],  d[n] = (b[n] + r) / (a[n] + r),  c[n] = c[n+1] d[n+1]
// (d[N] = 1) gives c[0] = cn / sn and d[0] = dn.  Near a zero of
// sin(a[N] u) the same recurrence runs on -tan(a[N] u), which is the cot
// form at u - K, and the quarter-period shift sn(v + K) = cn(v) / dn(v),
// cn(v + K) = -k' sn(v) / dn(v), dn(v + K) = k' / dn(v) brings it back;
// so c never overflows, and dn, a ratio of positive terms, keeps its
// relative accuracy as mc goes to 0.
bs_long jacobi_gauss(double mc, double u, double *cn, double *sn, double *dn) {
    double a[kAgmSteps + 1], b[kAgmSteps + 1], inv[kAgmSteps + 1];
    a[0] = 1.0;
    b[0] = std::sqrt(mc);
    int n = 0;
    for (;;) {
        const double gap = a[n] - b[n];
        a[n + 1] = 0.5 * (a[n] + b[n]);
        inv[n + 1] = 1.0 / a[n + 1]; // off the dependency chain of the recurrence
        if (std::fabs(gap) <= kAgmRatio * a[n]) break;
        b[n + 1] = std::sqrt(a[n] * b[n]);
        if (++n == kAgmSteps) return RC_FAILED;
    }
    const int top = n + 1;
    const double x = a[top] * u, s = std::sin(x), c = std::cos(x);
    const bool shifted = std::fabs(s) < std::fabs(c);
    double cv = a[top] * (shifted ? s / c : c / s), d = 1.0;
    for (int i = top - 1; i >= 0; --i) {
        const double r = cv * cv * inv[i + 1];
        cv *= d;
        d = (b[i] + r) / (a[i] + r);
    }
    // |cv| <= a[top] <= max(1, sqrt(mc)) (each d lies between b[i] / a[i] and
    // 1): the squares below neither overflow nor matter when they underflow.
    if (shifted) {
        // sn = cv / (d hypot(1, cv)), cn = k' / (d hypot(1, cv)), and d
        // hypot(1, cv) = hypot(cv, k') on the exact values: so sn and cn are
        // the direction of (cv, k'), which keeps sn^2 + cn^2 = 1 to rounding.
        const double h = std::copysign(std::sqrt(cv * cv + mc), c);
        *dn = b[0] / d;
        *sn = cv / h;
        *cn = b[0] / h;
    } else {
        const double h = std::copysign(std::sqrt(1.0 + cv * cv), s);
        *dn = d;
        *sn = 1.0 / h;
        *cn = cv / h;
    }
    return RC_OK;
}

// Carlson's RF(x, y, z) (x, y, z >= 0, at most one of them 0) by the
// duplication theorem, x_{n+1} = (x_n + l_n) / 4 with l_n = sqrt(x y) +
// sqrt(y z) + sqrt(z x), until the relative spread of the three about
// their mean A is below 0.005, then the series in the symmetric functions
// E2, E3 of the spreads through the terms of order 7 (truncation below
// 1e-17 relative).
double carlson_rf(double x, double y, double z) {
    constexpr double kSpread = 0.005;
    double A = (x + y + z) / 3.0, dx, dy, dz;
    for (int i = 0; i < 60; ++i) {
        const double inv = 1.0 / A;
        dx = 1.0 - x * inv;
        dy = 1.0 - y * inv;
        dz = 1.0 - z * inv;
        if (std::fmax(std::fabs(dx), std::fmax(std::fabs(dy), std::fabs(dz))) <= kSpread) break;
        const double sx = std::sqrt(x), sy = std::sqrt(y), sz = std::sqrt(z);
        const double l = sx * (sy + sz) + sy * sz;
        x = 0.25 * (x + l);
        y = 0.25 * (y + l);
        z = 0.25 * (z + l);
        A = 0.25 * (A + l);
    }
    const double e2 = dx * dy - dz * dz, e3 = dx * dy * dz;
    const double series = 1.0 - e2 / 10.0 + e3 / 14.0 + e2 * e2 / 24.0 - 3.0 * e2 * e3 / 44.0 -
                          5.0 * e2 * e2 * e2 / 208.0 + 3.0 * e3 * e3 / 104.0 +
                          e2 * e2 * e3 / 16.0;
    return series / std::sqrt(A);
}

// pi as a sum of two doubles, for the reduction of large amplitudes.
constexpr double kPiHigh = kPi;
constexpr double kPiLow = 1.2246467991473532e-16;

} // namespace

bs_long jacobi_real(double mc, double u, double *cn, double *sn, double *dn, double *amp) {
    if (mc == 0.0) {
        const double sech = 1.0 / std::cosh(u);
        *cn = sech;
        *sn = std::tanh(u);
        *dn = sech;
        if (amp) *amp = std::atan(std::sinh(u));
        return RC_OK;
    }
    if (!(mc > 0.0)) return RC_FAILED;
    if (mc == 1.0) { // m = 0: the circular functions
        *sn = std::sin(u);
        *cn = std::cos(u);
        *dn = 1.0;
        if (amp) *amp = u;
        return RC_OK;
    }
    if (!amp) return jacobi_gauss(mc, u, cn, sn, dn);
    AgmSequence s;
    if (!agm_settle(std::sqrt(mc), s)) return RC_FAILED;
    const double psi0 = agm_amplitude(s, std::ldexp(s.a[s.steps] * u, s.steps), nullptr);
    *sn = std::sin(psi0);
    *cn = std::cos(psi0);
    // dn = sqrt(cn^2 + mc sn^2), positive and free of cancellation for
    // m <= 1; the quotient cn / cos(psi[1] - psi[0]) carries the absolute
    // error of the large angles and is 0/0 at every zero of cn.
    *dn = std::sqrt(*cn * *cn + mc * *sn * *sn);
    *amp = psi0;
    return RC_OK;
}

bs_long elliptic_f(double mc, double phi, double *out) {
    if (mc == 0.0) {
        if (!(std::fabs(phi) < kEllHalfPi)) return RC_FAILED;
        *out = std::atanh(std::sin(phi));
        return RC_OK;
    }
    if (!(mc > 0.0)) return RC_FAILED;
    if (std::fabs(phi) == kEllHalfPi) { // K itself, as BSpi1km gives it
        AgmSequence s;
        if (!agm_settle(std::sqrt(mc), s)) return RC_FAILED;
        *out = std::copysign(kEllPi / (2.0 * s.a[s.steps]), phi);
        return RC_OK;
    }
    // F(phi) = sin phi RF(cos^2 phi, 1 - m sin^2 phi, 1) on |phi| <= pi/2,
    // with 1 - m sin^2 = cos^2 + mc sin^2 free of cancellation near m = 1;
    // beyond, F(j pi + r) = 2 j K + F(r), K = RF(0, mc, 1).
    const double j = std::nearbyint(phi / kEllPi);
    const double r = (phi - j * kPiHigh) - j * kPiLow;
    const double sr = std::sin(r), cr = std::cos(r);
    double f = sr * carlson_rf(cr * cr, cr * cr + mc * sr * sr, 1.0);
    if (j != 0.0) f += 2.0 * j * carlson_rf(0.0, mc, 1.0);
    *out = f;
    return RC_OK;
}

bs_long weighted_loop_fit(double period, const double *quad, bs_long n, bs_long wdeg,
                          const double *W, bs_long *fit_degree, double **fit,
                          bs_long *weight_degree, double **weight, double *values) {
    constexpr bs_long kFitDegree = 63;
    if (!fit || !weight) return RC_INVALID;
    *fit = nullptr;
    *weight = nullptr;
    if (!quad || !fit_degree || !weight_degree || !values || n < 2 || n % 2 != 0 ||
        !std::isfinite(period))
        return RC_INVALID;
    bs_long rc = RC_OK;
    ScratchArray<double> scratch((size_t)n, &rc);
    if (rc != RC_OK) return rc;
    BSbclellipc(2, quad, n, period, values, &rc);
    if (rc != RC_OK) return rc;
    const double p2 = period * period;
    double wr[4] = {0.0, 0.0, 0.0, 0.0}, even[7] = {0, 0, 0, 0, 0, 0, 0};
    BSlimcanab(wdeg, W, -p2, p2, wr);
    const bs_long ed = 2 * wdeg;
    for (bs_long k = 0; k <= wdeg; ++k) even[2 * k] = wr[k];
    *weight_degree = ed;
    *weight = static_cast<double *>(BSdbgalloc((size_t)(ed + 1) * sizeof(double)));
    if (!*weight) return RC_NO_MEMORY;
    BScantlgd(ed, even, *weight, &rc);
    if (rc != RC_OK) return rc;
    const double nu = 1.0 / (*weight)[0];
    (*weight)[0] = 1.0;
    for (bs_long k = 2; k <= ed; k += 2) (*weight)[k] *= nu;
    for (bs_long k = 0; k <= wdeg; ++k) wr[k] *= nu;
    const double *x = nullptr;
    BSextrtlgd(n, &x, &rc);
    if (rc != RC_OK) return rc;
    const bs_long h = n / 2;
    for (bs_long i = 0; i < h; ++i) {
        double c = 0.0;
        BShorncan(wdeg, wr, x[h + i] * x[h + i], &c);
        scratch[h + i] = values[h + i] * c;
        scratch[h - 1 - i] = values[h - 1 - i] * c;
    }
    *fit = static_cast<double *>(BSdbgalloc((kFitDegree + 1) * sizeof(double)));
    if (!*fit) return RC_NO_MEMORY;
    BShifit(n, kFitDegree, scratch.data(), *fit, &rc);
    if (rc != RC_OK) return rc;
    *fit_degree = kFitDegree;
    return RC_OK;
}

bs_long square_pencil(const double *e, const double *f, bool snap, SquarePencil *out) {
    const double d[3] = {e[1] * e[1] - 4.0 * e[0] * e[2],
                         2.0 * (e[1] * f[1] - 2.0 * e[0] * f[2] - 2.0 * e[2] * f[0]),
                         f[1] * f[1] - 4.0 * f[0] * f[2]};
    double re[2], im[2];
    BSrpoly2(d, re, im);
    if (!std::isfinite(re[0]) || !std::isfinite(re[1])) return RC_INVALID;
    SquarePencil sp{};
    sp.lmax = std::fmax(re[0], re[1]);
    sp.lmin = std::fmin(re[0], re[1]);
    double sigma[2];
    for (int i = 0; i < 2; ++i) {
        const double l = i == 0 ? sp.lmax : sp.lmin;
        const double A = e[0] + l * f[0], B = e[1] + l * f[1], C = e[2] + l * f[2];
        double p = 0.0, q = 0.0;
        bs_long rc = RC_OK;
        BSdbroot2(A, B, C, &p, &q, &rc);
        if (rc != RC_OK) return rc;
        if (snap) {
            if (1.0 - p < 1e-15) {
                p = 1.0;
                q = 0.0;
            } else if (1.0 - q < 1e-15) {
                p = 0.0;
                q = 1.0;
            }
        }
        (i == 0 ? sp.p1 : sp.p2) = p;
        (i == 0 ? sp.q1 : sp.q2) = q;
        sigma[i] = A + C;
    }
    const double D = sp.lmin - sp.lmax;
    sp.alpha = -sp.lmax * sigma[1] / D;
    sp.beta = sp.lmin * sigma[0] / D;
    sp.gamma = sigma[1] / D;
    sp.delta = -sigma[0] / D;
    *out = sp;
    return RC_OK;
}

void pencil_homography(const SquarePencil &sp, double s, double factor, double *h, double *k,
                       double *scale) {
    double g[4] = {s * sp.p1, -s * sp.q1, sp.p2, -sp.q2};
    const double S = std::sqrt(std::fabs(g[3] * g[0] - g[1] * g[2]));
    for (double &v : g) v /= S;
    *k = sp.delta * sp.alpha / (sp.gamma * sp.beta);
    *scale = factor * S * S;
    if (g[3] * g[0] < 0.0) {
        g[2] = -g[2];
        g[3] = -g[3];
    }
    for (int i = 0; i < 4; ++i) h[i] = g[i];
}

} // namespace bs
