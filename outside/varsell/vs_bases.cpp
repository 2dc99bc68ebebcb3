// Basis-change tables and kernels.  The tables are computed at compile time
// with exact integer arithmetic: 2^n P_n has the integer coefficients
// (-1)^k C(n, k) C(2n - 2k, n) (Rodrigues' formula), which reach 137 bits at
// n = 63, so they are formed in three 64-bit limbs and rounded to a double
// once; the division by 2^n is exact.  Reciprocal binomials are rounded once
// from an exact integer quotient.
#include <cstdint>

#include "outside/varsell/vs_bases.h"

namespace {

using u64 = std::uint64_t;
using u32 = std::uint32_t;

// A 128-bit unsigned integer in two 64-bit halves (portable to targets
// without a native 128-bit type).
struct U128 {
    u64 hi, lo;
};

// x * m for a small m, the product known to fit 128 bits.
constexpr U128 mul_small(U128 x, u32 m) {
    const u64 l0 = (x.lo & 0xffffffffu) * m, l1 = (x.lo >> 32) * m;
    const u64 lo = l0 + (l1 << 32);
    const u64 carry = (l1 >> 32) + (lo < l0 ? 1 : 0);
    return {x.hi * m + carry, lo};
}

// x / m and x % m for a small m, by 32-bit digits.
constexpr U128 div_small(U128 x, u32 m, u32 *rem) {
    const u32 digit[4] = {(u32)(x.hi >> 32), (u32)x.hi, (u32)(x.lo >> 32), (u32)x.lo};
    u32 q[4] = {0, 0, 0, 0};
    u64 r = 0;
    for (int i = 0; i < 4; ++i) {
        const u64 cur = (r << 32) | digit[i];
        q[i] = (u32)(cur / m);
        r = cur % m;
    }
    if (rem) *rem = (u32)r;
    return {((u64)q[0] << 32) | q[1], ((u64)q[2] << 32) | q[3]};
}

constexpr u32 gcd32(u32 a, u32 b) {
    while (b != 0) {
        const u32 t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// C(m, i) exactly for m <= 126 (below 2^122): with g = gcd(c, k),
// C(m, k) = (c / g) ((m - k + 1) / (k / g)), both divisions exact, so every
// intermediate stays below the result.
constexpr U128 binom(int m, int i) {
    if (i < 0 || i > m) return {0, 0};
    if (i > m - i) i = m - i;
    U128 c{0, 1};
    for (int k = 1; k <= i; ++k) {
        u32 r = 0;
        div_small(c, (u32)k, &r);
        const u32 g = gcd32((u32)k, r);
        c = mul_small(div_small(c, g, nullptr), (u32)(m - k + 1) / ((u32)k / g));
    }
    return c;
}

constexpr double pow2(int e) {
    double r = 1.0;
    for (; e > 0; --e) r *= 2.0;
    for (; e < 0; ++e) r *= 0.5;
    return r;
}

// A 192-bit unsigned integer, limb 0 lowest.
struct U192 {
    u64 limb[3];
};

// 64 x 64 -> 128 bits by 32-bit halves.
constexpr U128 mul64(u64 a, u64 b) {
    const u64 a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
    const u64 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const u64 mid = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32), (mid << 32) | (p00 & 0xffffffffu)};
}

constexpr U192 mul(u64 a, U128 b) {
    const U128 p0 = mul64(a, b.lo), p1 = mul64(a, b.hi);
    U192 r{};
    r.limb[0] = p0.lo;
    const u64 mid = p0.hi + p1.lo;
    r.limb[1] = mid;
    r.limb[2] = p1.hi + (mid < p0.hi ? 1 : 0);
    return r;
}

constexpr int bit_length(u64 x) {
    int n = 0;
    while (x) ++n, x >>= 1;
    return n;
}

// Nearest double to x (ties to even): the top 64 bits with a sticky bit for
// everything below, converted once.
constexpr double to_double(const U192 &x) {
    int top = 2;
    while (top > 0 && x.limb[top] == 0) --top;
    const int len = 64 * top + bit_length(x.limb[top]);
    if (len <= 64) return (double)x.limb[0];
    const int shift = len - 64;
    // bits [shift, shift + 64) of x
    u64 hi = 0;
    bool sticky = false;
    for (int b = 0; b < 64; ++b) {
        const int pos = shift + b;
        if ((x.limb[pos / 64] >> (pos % 64)) & 1u) hi |= (u64)1 << b;
    }
    for (int pos = 0; pos < shift; ++pos)
        if ((x.limb[pos / 64] >> (pos % 64)) & 1u) sticky = true;
    // bit 0 of hi lies 11 places below the last kept bit of a double, so
    // setting it records the sticky part without creating a false tie
    if (sticky) hi |= 1u;
    return (double)hi * pow2(shift);
}

// The coefficient of t^m in P_n (m = n - 2k).
constexpr double legendre_coefficient(int n, int m) {
    const int k = (n - m) / 2;
    const U192 magnitude = mul(binom(n, k).lo, binom(2 * n - 2 * k, n));
    const double v = to_double(magnitude) * pow2(-n);
    return (k % 2) ? -v : v;
}

constexpr int row_start(int i) { return 32 * i - i * (i - 1) / 2; }

constexpr double lgd_entry(int index) {
    const bool odd = index >= 528;
    const int r = odd ? index - 528 : index;
    int i = 0;
    while (i < 31 && row_start(i + 1) <= r) ++i;
    const int j = i + (r - row_start(i));
    return odd ? legendre_coefficient(2 * j + 1, 2 * i + 1) : legendre_coefficient(2 * j, 2 * i);
}

constexpr double cnp_entry(int index) {
    const int i = index / 16, n = index % 16;
    return i <= n ? (double)binom(n, i).lo : 0.0;
}

constexpr int kN = BS1CNP_MAX_DEGREE;
constexpr int kData = kN + 2; // first reciprocal entry

constexpr int offset_of(int n) { return n < 2 ? kData - 1 : kData + (n - 2) * (n - 1) / 2 - 1; }

// 1 / c correctly rounded, 1 <= c < 2^63: q = round(2^(L + 52) / c) has 53
// or 54 bits and 1/c = q 2^-(L + 52).  Long division bit by bit (the
// remainder stays below c, so twice it fits 64 bits).
constexpr double reciprocal(u64 c) {
    const int e = bit_length(c) + 52;
    u64 q = 0, r = 0;
    for (int bit = e; bit >= 0; --bit) {
        r = 2 * r + (bit == e ? 1 : 0);
        q <<= 1;
        if (r >= c) {
            r -= c;
            q |= 1;
        }
    }
    if (2 * r > c || (2 * r == c && (q & 1))) ++q;
    return (double)q * pow2(-e);
}

constexpr double bs1cnp_entry(int index) {
    if (index == 0) return (double)kN;
    if (index <= kN + 1) return (double)offset_of(index - 1);
    int n = 2;
    while (n < kN && offset_of(n + 1) + 1 <= index) ++n;
    const int k = index - offset_of(n);
    return reciprocal(binom(n, k).lo);
}

// Power to Legendre: the same triangles as BSlgd_to_can with the roles
// exchanged, entry R(i) + j - i of the even triangle the coefficient of
// P_(2i) in t^(2j), of the odd one that of P_(2i+1) in t^(2j+1).  Built from
// t^m = t t^(m-1) with t P_l = ((l + 1) P_(l+1) + l P_(l-1)) / (2l + 1) in
// long double; every term is positive, so each entry is within an ulp.
struct CanToLgd {
    double v[1056];
};

constexpr CanToLgd make_can_to_lgd() {
    CanToLgd t{};
    long double c[64] = {}; // Legendre coefficients of t^m
    c[0] = 1.0L;
    for (int m = 0; m < 64; ++m) {
        if (m > 0) {
            long double next[64] = {};
            for (int l = 0; l < m; ++l) {
                if (c[l] == 0.0L) continue;
                next[l + 1] += c[l] * (l + 1) / (2 * l + 1);
                if (l > 0) next[l - 1] += c[l] * l / (2 * l + 1);
            }
            for (int l = 0; l < 64; ++l) c[l] = next[l];
        }
        const int j = m / 2, base = (m % 2) ? 528 : 0;
        for (int i = 0; i <= j; ++i) t.v[base + row_start(i) + j - i] = (double)c[2 * i + m % 2];
    }
    return t;
}

constexpr CanToLgd kCanToLgd = make_can_to_lgd();

} // namespace

#define BS_T2(f, i) f(i), f((i) + 1)
#define BS_T4(f, i) BS_T2(f, i), BS_T2(f, (i) + 2)
#define BS_T8(f, i) BS_T4(f, i), BS_T4(f, (i) + 4)
#define BS_T16(f, i) BS_T8(f, i), BS_T8(f, (i) + 8)
#define BS_T32(f, i) BS_T16(f, i), BS_T16(f, (i) + 16)
#define BS_T64(f, i) BS_T32(f, i), BS_T32(f, (i) + 32)
#define BS_T128(f, i) BS_T64(f, i), BS_T64(f, (i) + 64)
#define BS_T256(f, i) BS_T128(f, i), BS_T128(f, (i) + 128)
#define BS_T512(f, i) BS_T256(f, i), BS_T256(f, (i) + 256)
#define BS_T1024(f, i) BS_T512(f, i), BS_T512(f, (i) + 512)

static_assert(BS1CNP_SIZE == 1024 + 512 + 256 + 128 + 64 + 32 + 2, "BS1cnp initialiser length");

extern "C" {

const double BScnp[256] = {BS_T256(cnp_entry, 0)};

const double BSlgd_to_can[1056] = {BS_T1024(lgd_entry, 0), BS_T32(lgd_entry, 1024)};

double BS1cnp[BS1CNP_SIZE] = {BS_T1024(bs1cnp_entry, 0),   BS_T512(bs1cnp_entry, 1024),
                              BS_T256(bs1cnp_entry, 1536), BS_T128(bs1cnp_entry, 1792),
                              BS_T64(bs1cnp_entry, 1920),  BS_T32(bs1cnp_entry, 1984),
                              BS_T2(bs1cnp_entry, 2016)};

void BSinibkdata(bs_long table, bs_long *rc) {
    if (table != 1) {
        *rc = RC_INVALID;
        return;
    }
    if (BS1cnp[0] > 1.0) return;
    for (int i = 0; i < BS1CNP_SIZE; ++i) BS1cnp[i] = bs1cnp_entry(i);
}

void BScastdbez(bs_long d, const double *in, double *out) {
    if (d < 0 || !in || !out) return;
    if (in != out)
        for (bs_long k = 0; k <= d; ++k) out[k] = in[k];
    // after level L, out[j] for j <= d - L is the j-th point of level L, and
    // out[d - L] is final: the right half of the subdivision at the middle
    for (bs_long level = 1; level <= d; ++level)
        for (bs_long j = 0; j <= d - level; ++j) out[j] = 0.5 * (out[j] + out[j + 1]);
}

void BSbeztocan(bs_long d, const double *bez, double *can) {
    if (d < 0 || !bez || !can) return;
    if (bez != can)
        for (bs_long k = 0; k <= d; ++k) can[k] = bez[k];
    for (bs_long j = 1; j <= d; ++j)
        for (bs_long k = d; k >= j; --k) can[k] -= can[k - 1];
    double c = 1.0; // C(d, j)
    for (bs_long j = 1; j <= d; ++j) {
        c = c * (double)(d - j + 1) / (double)j;
        can[j] *= c;
    }
}

void BScantlgdp(bs_long d, const double *can_split, double *lgd_split) {
    if (d < 0 || d > 63 || !can_split || !lgd_split) return;
    const bs_long top_even = d / 2, top_odd = (d - 1) / 2;
    const double *e = can_split, *o = can_split + top_even + 1;
    double out[64];
    for (bs_long i = 0; i <= top_even; ++i) {
        double s = 0.0;
        for (bs_long j = i; j <= top_even; ++j) s += kCanToLgd.v[row_start(i) + j - i] * e[j];
        out[i] = s;
    }
    for (bs_long i = 0; i <= top_odd; ++i) {
        double s = 0.0;
        for (bs_long j = i; j <= top_odd; ++j) s += kCanToLgd.v[528 + row_start(i) + j - i] * o[j];
        out[top_even + 1 + i] = s;
    }
    for (bs_long k = 0; k <= d; ++k) lgd_split[k] = out[k];
}

} // extern "C"
