// Helpers shared by the routines of this directory (internal, never exported).
#ifndef TOBRIN_BASES_INTERNAL_HPP
#define TOBRIN_BASES_INTERNAL_HPP

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "outside/varsell/vs_guard.hpp"
#include "common/bs_math.hpp"
#include "common/bs_text.hpp"
#include "common/bs_types.h"
#include "outside/varsell/vs_entries.h"
#include "tobrin/bases/quadrature.h"
#include "outside/varsell/vs_gauss.h"

namespace bs {

// ---- structured entries and work sets -------------------------------------

// Largest pool a set may hold, in doubles (byte counts stay 32-bit).
constexpr int64_t kMaxSetDoubles = 0x7fffffff / (int64_t)sizeof(double);

inline size_t round_up8(size_t bytes) { return (bytes + 7) & ~(size_t)7; }

// Bytes one description of a surface kind takes in a set's pool.
size_t surface_desc_bytes(bs_long kind);

// True for a basis type of polynomial entries (LEGEND, BEZIER, CANONI).
inline bool is_poly_type(bs_long type) {
    return type == LEGEND || type == BEZIER || type == CANONI;
}
inline bool is_rational_code(bs_long code) { return code >= RAT0 && code <= RATALL; }

// Rows of an entry: ndim coordinate rows plus the denominator rows.
inline int64_t entry_rows(bs_long ndim, bs_long rational) {
    return (int64_t)ndim + BStypcvdim1(rational);
}

// rows x a x b doubles, or -1 when a count is negative or the product
// exceeds kMaxSetDoubles (checked without overflow).
inline int64_t block_size(bs_long ndim, bs_long rational, int64_t a, int64_t b) {
    if (ndim < 0 || a < 0 || b < 0 || !is_rational_code(rational)) return -1;
    if (a > kMaxSetDoubles || b > kMaxSetDoubles || (a && b > kMaxSetDoubles / a)) return -1;
    const int64_t ab = a * b;
    const int64_t rows = entry_rows(ndim, rational);
    if (ab && rows > kMaxSetDoubles / ab) return -1;
    return rows * ab;
}

// Doubles of data pool of a surface set of the kind (800 or 900) with the
// given capacity and size bounds: capacity slots of b1 + b2 (max_ndim + 2)
// doubles (kind 800) or 2 b1 max_ndim doubles (kind 900); -1 for another
// kind or a negative argument.
int64_t surface_set_room(bs_long kind, bs_long capacity, bs_long max_ndim, bs_long b1,
                         bs_long b2);

// Makes room in a curve set for one more entry of need_data doubles (its
// extra doubles included) and need_desc description bytes: a full set is
// replaced by a copy (outside BSiniwrkcv2 with the old max_ndim, bounds and
// extra doubles, then BScpywrkwrk) of capacity 2 count + 2, doubled further
// while the entries held and the new one would not fit.  On failure the
// caller's set stays and *rc is RC_NO_MEMORY.
void make_curve_room(work_curve_set **handle, int64_t need_data, int64_t need_desc, bs_long *rc);

// Makes room in a surface set for one entry of ndim coordinates whose sizes
// are b1, b2 (the set's size bounds for it) and need doubles: a full set is
// replaced by a copy of capacity 2 count + 2 (doubled further while the
// entries held and the new one would not fit), with max_ndim and bounds
// raised to the entry.  On failure the caller's set stays and *rc is
// RC_NO_MEMORY.
void make_surface_room(work_surface_set **handle, bs_long ndim, bs_long b1, bs_long b2,
                       int64_t need, bs_long *rc);

// True when p lies in the data pool of set s: data copied from there must be
// staged before a write, since growth frees that pool.
template <class Set> bool inside_pool(const void *p, const Set *s) {
    if (!s || !s->data_base || !p) return false;
    const auto a = reinterpret_cast<uintptr_t>(p);
    return a >= reinterpret_cast<uintptr_t>(s->data_base) &&
           a < reinterpret_cast<uintptr_t>(s->data_end);
}

// Copies entries of src to the end of *dst_handle: the count entries listed
// in indices, or entries 0..count-1 when indices is null.  A null
// destination is created when create is set (else RC_INVALID).  Heads keep
// their tags; curve entries their extra doubles.  A chain whose pieces were
// all copied before it in the same call names their new positions; other
// chains keep their indices, which the chain writer then checks.
void copy_set_entries(bs_long src_kind, const void *src, bs_long dst_kind, void **dst_handle,
                      bs_long count, const bs_long *indices, bool create, bs_long *rc);

// Clamped uniform knot vector of order k with n poles on [0, 1]: k zeros,
// (i - k + 1) / (n - k + 1) for i = k..n-1, k ones (n + k values).
void uniform_knots(bs_long k, bs_long n, double *knots);

// ---- power, Bezier and Legendre conversions ------------------------------

// Highest degree of the Legendre-to-power table.
constexpr bs_long kMaxLegendreDegree = 63;

// Doubles of a patch of degrees (du, dv), or 0 when a degree is negative or
// the count does not fit a 32-bit quantity.
size_t patch_doubles(bs_long du, bs_long dv);

// Doubles of work the one-direction Legendre passes need for degree d.
inline size_t legendre_pass_work(bs_long d) { return 2 * (size_t)(d / 2 + 1) + (size_t)d + 1; }

// In place: row[j] := sum over k <= j of C(d - k, j - k) row[k] (the
// repeated prefix sums of the power-to-Bezier change).
void pascal_prefix_sums(bs_long d, double *row);

// A kernel from one parity-split coefficient array of degree d to another.
using parity_kernel = void (*)(bs_long d, const double *in_split, double *out_split);

// One direction through a parity kernel: each of the n + 1 rows of d + 1
// coefficients is split by parity into work, converted into work + 2 (d/2 + 1)
// and merged back, coefficient k of row r stored at r + k (n + 1).  work as
// legendre_pass_work(d).
void parity_pass(bs_long d, bs_long n, const double *in, double *out_t, double *work,
                 parity_kernel kernel);

// ---- knot insertion and order raising ---------------------------------------

// Work array of n values: local storage up to Small values, scratch memory
// beyond (RC_NO_SCRATCH on refusal).
template <class T, size_t Small = 10> class SmallArray {
public:
    SmallArray(size_t n, bs_long *rc) : block_(n > Small ? n * sizeof(T) : 0, rc) {
        ptr_ = n > Small ? block_.as<T>() : local_;
    }
    T *data() const { return ptr_; }
    T &operator[](size_t i) const { return ptr_[i]; }

private:
    T local_[Small] = {};
    ScratchBlock block_;
    T *ptr_;
};

// ---- structured text form ---------------------------------------------------

// "RAT0".."RATALL" for the codes of the table, null for any other code.
const char *rational_word(bs_long code);
// Code of a rational word (exact match), 0 for any other word.
bs_long rational_code(const char *word);
// Type word "LEGEND", "BEZIER", "CANONI" or "BSPLIN", null otherwise.
const char *type_word(bs_long type);

// Limits on header values read from text: larger values are refused before
// anything is sized from them.
constexpr bs_long kTextMaxNdim = 64;
constexpr bs_long kTextMaxDegree = 4095;
constexpr bs_long kTextMaxOrder = 64;
constexpr bs_long kTextMaxPoles = 1 << 20;
constexpr int64_t kTextMaxEntryDoubles = int64_t(1) << 24;

// Console and message-stream report of data the reader does not accept.
void report_not_allowed(FILE *messages, const char *console_text);

// Reads the record header up to the word "type" and the type word: the
// basis type, 0 for an unknown word.  false at the end of the input.
bool read_type(FILE *in, bs_long *type);
// Consumes the rest of the line, then matches pattern: its text as the C
// input conversions match it (a blank matches any white space), then its one
// conversion ("%d" into out, "%hd" into a 16-bit out) read by the saturating
// readers of common/bs_text.hpp; false when it does not match or the value
// does not fit.
bool scan_keyword_int(FILE *in, const char *pattern, bs_long *out);
bool scan_keyword_short(FILE *in, const char *pattern, bs_short *out);
// The rational word after "rational"; false when it cannot be read.
bool scan_rational(FILE *in, bs_long *code);
// Reads one number; RC_FAILED when unreadable, RC_INVALID when not finite.
bs_long read_number(FILE *in, double *out);

// The record loop of the structured text readers (BSreadstrcv, BSreadstrsf).
// A record count comes first when max_count is not 1: count_text on the
// console and RC_INVALID unless it is a count in 0 .. max_count.  Then each
// record opens with its type word: an unknown type, a B-spline type for
// poly_kind or another type for spline_kind writes the "data not allowed"
// report and gives RC_INVALID; kind 0 takes the kind of the first record.
// read_record(kind, type, i, count) reads the rest of record i.  *count_out
// is set before the first record; the loop ends at the first failure.
template <class ReadRecord>
void read_structured_records(FILE *in, FILE *messages, bs_long kind, bs_long spline_kind,
                             bs_long poly_kind, bs_long max_count, const char *count_text,
                             bs_long *count_out, ReadRecord read_record, bs_long *rc) {
    bs_long count = 1;
    if (max_count != 1) {
        bs_long c = 0;
        if (!text_read_long(in, &c) || c < 0 || c > max_count) {
            report_not_allowed(messages, count_text);
            *rc = RC_INVALID;
            return;
        }
        count = c;
    }
    *count_out = count;
    for (bs_long i = 0; i < count && *rc == RC_OK; ++i) {
        bs_long type = 0;
        if (!read_type(in, &type)) {
            *rc = RC_FAILED;
            return;
        }
        const bool spline = type == BSPLIN;
        if (type == 0 || (spline && kind == poly_kind) || (!spline && kind == spline_kind)) {
            report_not_allowed(messages, " *** data not allowed here *** \n");
            *rc = RC_INVALID;
            return;
        }
        if (kind == 0) kind = spline ? spline_kind : poly_kind;
        read_record(kind, type, i, count);
    }
}

// ---- leaf solvers of common roots ------------------------------------------
// True when v lies in [-1 - e, 1 + e]; *out is v snapped to exactly +1 when
// |v - 1| < e, else to -1 when |v + 1| < e, else v.
inline bool snapped_unit_value(double v, double e, double *out) {
    if (!(v >= -1.0 - e && v <= 1.0 + e)) return false;
    if (v - 1.0 < e && 1.0 - v < e) *out = 1.0;
    else if (v + 1.0 < e && -1.0 - v < e) *out = -1.0;
    else *out = v;
    return true;
}

// ---- Chebyshev conversions ----------------------------------------------------
// out[2r] = sum_m table[R(r) + m] in[2r + 2m] and the odd outputs from the
// odd triangle (at M (M + 1) / 2), rows R(r) = M r - r (r - 1) / 2; output
// i is written after inputs i, i + 2, ... are read (in place allowed).
inline void parity_table_convert(bs_long d, const double *in, double *out, const double *table,
                                 bs_long M) {
    const bs_long odd = M * (M + 1) / 2;
    for (bs_long i = 0; i <= d; ++i) {
        const bs_long r = i / 2, base = (i % 2) ? odd : 0;
        const double *row = table + base + M * r - r * (r - 1) / 2;
        double s = 0.0;
        for (bs_long m = 0; i + 2 * m <= d; ++m) s += row[m] * in[i + 2 * m];
        out[i] = s;
    }
}

// Parity-split tables of the outside layer hold M = 32 rows per parity for
// the power basis (degrees up to 63) and M = 64 for the Legendre basis
// (degrees up to 127).
constexpr bs_long kPowerTableRows = 32;
constexpr bs_long kLegendreTableRows = 64;

// The closed forms of a conversion up to degree 3: out[0] = a0 + c02 a2,
// out[1] = a1 + c13 a3, out[2] = c22 a2, out[3] = c33 a3 (degree 0 and 1
// copy the input).
struct LowDegreeForms {
    double c02, c13, c22, c33;
};

// One conversion of the Chebyshev trio: RC_INVALID for d < 0 or a null
// array, RC_UNSUPPORTED above degree 2 M - 1 of the table; the closed forms
// up to degree 3, the table above (in place allowed either way).
inline void chebyshev_convert(bs_long d, const double *in, double *out,
                              const LowDegreeForms &forms, const double *table, bs_long M,
                              bs_long *rc) {
    *rc = RC_OK;
    const bs_long max_degree = 2 * M - 1;
    if (d < 0 || !in || !out || d > max_degree) {
        *rc = d > max_degree ? RC_UNSUPPORTED : RC_INVALID;
        return;
    }
    if (d > 3) return parity_table_convert(d, in, out, table, M);
    const double a0 = in[0], a1 = d >= 1 ? in[1] : 0.0, a2 = d >= 2 ? in[2] : 0.0,
                 a3 = d >= 3 ? in[3] : 0.0;
    if (d <= 1) {
        out[0] = a0;
        if (d == 1) out[1] = a1;
        return;
    }
    out[0] = a0 + forms.c02 * a2;
    out[1] = a1 + forms.c13 * a3;
    out[2] = forms.c22 * a2;
    if (d == 3) out[3] = forms.c33 * a3;
}

// ---- elliptic integrals and functions --------------------------------------

constexpr double kEllPi = kPi;
constexpr double kEllHalfPi = kHalfPi;
// Entries of the local AGM tables: index 0 and at most 100 steps.
constexpr int kAgmSize = 101;

// AGM sequence a[0] = 1, b[0] = b0; a[n] = (a[n-1] + b[n-1]) / 2,
// b[n] = sqrt(a[n-1] b[n-1]), c[n] = (a[n-1] - b[n-1]) / 2, n = 1..steps.
struct AgmSequence {
    double a[kAgmSize], b[kAgmSize], c[kAgmSize];
    int steps = 0;
};

// One step, then steps until a step leaves a and b exactly unchanged; false
// when 100 steps do not settle (b0 = 0, or NaN from a negative radicand).
bool agm_settle(double b0, AgmSequence &s);

// Descending recursion psi[i-1] = (asin(c[i]/a[i] sin psi[i]) + psi[i]) / 2
// from psi[N] = psi_n; returns psi[0] (the amplitude), *psi1 = psi[1]
// (psi[0] when N = 0).
double agm_amplitude(const AgmSequence &s, double psi_n, double *psi1);

// cn, sn, dn of u and its amplitude psi[0] for the parameter 1 - mc; mc = 0
// by the closed forms sech, tanh, sech.  RC_OK or RC_FAILED (AGM).
bs_long jacobi_real(double mc, double u, double *cn, double *sn, double *dn, double *amp);

// F(phi | 1 - mc) by the descending Landen transformation; mc = 0 gives
// atanh(sin phi) inside (-pi/2, pi/2).  RC_OK or RC_FAILED.
bs_long elliptic_f(double mc, double phi, double *out);

// n-node Gauss-Legendre value over [phi0, phi1] of f(phi) for a callable f;
// RC_INVALID for n <= 0, codes of the node table and of BSintegval.
template <class F> bs_long gauss_phi(double phi0, double phi1, bs_long n, F f, double *out) {
    if (n <= 0) return RC_INVALID;
    bs_long rc = RC_OK;
    ScratchArray<double> vals((size_t)n, &rc);
    if (rc != RC_OK) return rc;
    const double *x = nullptr;
    BSextrtlgd(n, &x, &rc);
    if (rc != RC_OK) return rc;
    const double half = (phi1 - phi0) / 2.0, mid = (phi1 + phi0) / 2.0;
    for (bs_long i = 0; i < n; ++i) vals[(size_t)i] = f(half * x[i] + mid);
    double sum = 0.0;
    BSintegval(n, vals.data(), &sum, &rc);
    if (rc == RC_OK) *out = sum * half;
    return rc;
}

// Weighted node values of a closed loop and their Legendre fit (the common
// work of BSbclellipn and BSbclellipp): values = BSbclellipc(2, quad, n,
// period); Wr = W (degree wdeg, power basis) restricted to [-period^2,
// period^2]; *weight = the Legendre series of Wr(t^2), normalised to a
// first coefficient 1 (Wr scaled alike); *fit = the degree-63 fit of the
// values times Wr(x^2) at the nodes.  Both arrays are owned (BSdbgalloc)
// and set to null first.  Returns the status.
bs_long weighted_loop_fit(double period, const double *quad, bs_long n, bs_long wdeg,
                          const double *W, bs_long *fit_degree, double **fit,
                          bs_long *weight_degree, double **weight, double *values);

// Perfect squares of the pencil Q1 + lambda Q2 of two quadratic factors
// (e, f: three coefficients each, lowest first): lambda_max and lambda_min
// (the real parts of the roots of the discriminant quadratic), the unit
// double-root directions (p, q) of BSdbroot2 and the weights alpha, beta,
// gamma, delta with which the squares rebuild Q1 and Q2.  snap sets a
// direction within 1e-15 of (1, 0) or (0, 1) to it.  Returns the status.
struct SquarePencil {
    double lmax, lmin, p1, q1, p2, q2, alpha, beta, gamma, delta;
};
bs_long square_pencil(const double *e, const double *f, bool snap, SquarePencil *out);
// The homography (s p1, -s q1, p2, -q2) normalised to |det| = 1 with
// h0 h3 >= 0, k = delta alpha / (gamma beta), *scale = factor times the
// squared normaliser.
void pencil_homography(const SquarePencil &sp, double s, double factor, double *h, double *k,
                       double *scale);

} // namespace bs

#endif
