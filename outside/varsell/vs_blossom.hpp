// Blossom kernels shared by the knot and span modules of varsell (internal).
#ifndef VS_BLOSSOM_HPP
#define VS_BLOSSOM_HPP

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

#include "common/bs_types.h"

namespace vs {

namespace {
// Allocator of a type local to each library, so that the vector
// instantiations stay hidden and are never exported.  Throws std::bad_alloc;
// every exported routine that uses Vec catches it (RC_NO_SCRATCH).
template <class T> struct LocalAlloc {
    using value_type = T;
    LocalAlloc() = default;
    template <class U> LocalAlloc(const LocalAlloc<U> &) {}
    T *allocate(std::size_t n) { return static_cast<T *>(::operator new(n * sizeof(T))); }
    void deallocate(T *p, std::size_t) { ::operator delete(p); }
    template <class U> bool operator==(const LocalAlloc<U> &) const { return true; }
    template <class U> bool operator!=(const LocalAlloc<U> &) const { return false; }
};
} // namespace

template <class T> using Vec = std::vector<T, LocalAlloc<T>>;

constexpr bs_long kMaxOrder = 64;

// Largest s in [order - 1, n - 1] with knots[s] <= t (right-continuous),
// used where t lies strictly inside a span.
inline bs_long span_right(bs_long order, bs_long n, const double *knots, double t) {
    bs_long lo = order - 1, hi = n - 1;
    if (t < knots[lo + 1]) return lo;
    if (t >= knots[hi]) return hi;
    while (hi - lo > 1) {
        const bs_long mid = (lo + hi) / 2;
        if (knots[mid] <= t)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

// Coefficients w[0..order-1] of the local poles P[s-order+1 .. s] in the
// blossom of the piece of span s at the order - 1 arguments args: the de
// Boor triangle run backwards from its apex.
inline void blossom_weights(bs_long order, const double *t, bs_long s, const double *args, double *w,
                     double *tmp) {
    const bs_long k = order;
    std::fill(w, w + k, 0.0);
    w[k - 1] = 1.0;
    for (bs_long r = k - 1; r >= 1; --r) {
        const double u = args[r - 1];
        std::fill(tmp, tmp + k, 0.0);
        for (bs_long i = r; i <= k - 1; ++i) {
            const bs_long g = s - k + 1 + i;
            const double alpha = (u - t[g]) / (t[g + k - r] - t[g]);
            tmp[i - 1] += (1.0 - alpha) * w[i];
            tmp[i] += alpha * w[i];
        }
        std::copy(tmp, tmp + k, w);
    }
}

} // namespace vs

#endif
