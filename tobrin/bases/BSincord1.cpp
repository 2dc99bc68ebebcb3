// Order raised by one as the mean of k copies of the function: copy j
// doubles every knot index and pole index congruent to j mod k, and knot
// insertion (Boehm) brings every copy onto the common raised knot vector.
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/internal.hpp"
#include "tobrin/bases/knot_insertion_joining.h"

namespace {
constexpr bs_long kMaxOsloOrder = 16; // the fixed tables of BSinsertmkt
}

extern "C" {

void BSincord1(bs_long k, bs_long rows, bs_long n, const double poles[], const double knots[],
               bs_long *n_out, double out_poles[], double out_knots[], bs_long *status) {
    *status = RC_OK;
    if (!poles || !knots || !n_out || !out_poles || !out_knots || k < 1 || rows < 0 || n < k) {
        *status = RC_INVALID;
        return bs::trace(status, "BSincord1");
    }
    const bs_long nk = n + k;
    for (bs_long i = 1; i < nk; ++i)
        if (!(knots[i] >= knots[i - 1])) {
            *status = RC_INVALID;
            return bs::trace(status, "BSincord1");
        }
    // Distinct values, multiplicities, value index of every knot.
    bs::SmallArray<double> u(nk, status);
    bs::SmallArray<bs_long> mult(nk, status), owner(nk, status), cm(nk, status);
    if (*status != RC_OK) return bs::trace(status, "BSincord1");
    bs_long d = 0;
    for (bs_long i = 0; i < nk; ++i) {
        if (d == 0 || knots[i] != u[d - 1]) {
            u[d] = knots[i];
            mult[d] = 0;
            ++d;
        }
        ++mult[d - 1];
        owner[i] = d - 1;
    }
    if (mult[0] != k || mult[d - 1] != k || d < 2) {
        *status = RC_INVALID;
        return bs::trace(status, "BSincord1");
    }
    const bs_long n2 = n + d - 1, K1 = k + 1;
    const size_t rowcap = (size_t)n2 + 1;
    bs::SmallArray<double> a((size_t)rows * rowcap, status), b((size_t)rows * rowcap, status);
    bs::SmallArray<double> kv(rowcap + K1 + 1, status), kv2(rowcap + K1 + 1, status);
    bs::SmallArray<double> a2((size_t)rows * rowcap, status), ins((size_t)d, status);
    if (*status != RC_OK) return bs::trace(status, "BSincord1");
    std::memset(out_poles, 0, sizeof(double) * (size_t)rows * n2);
    for (bs_long j = 0; j < k; ++j) {
        // Multiplicities of the copy.
        for (bs_long f = 0; f < d; ++f) cm[f] = mult[f];
        for (bs_long i = j; i < nk; i += k) cm[owner[i]] = mult[owner[i]] + 1;
        // Poles of the copy.
        bs_long nc = 0;
        for (bs_long i = 0; i < n; ++i) {
            const int times = i % k == j ? 2 : 1;
            for (int tms = 0; tms < times; ++tms, ++nc)
                for (bs_long r = 0; r < rows; ++r)
                    a[(size_t)r * rowcap + nc] = poles[(size_t)r * n + i];
        }
        // Knots of the copy.
        bs_long c = 0;
        for (bs_long f = 0; f < d; ++f)
            for (bs_long q = 0; q < cm[f]; ++q) kv[c++] = u[f];
        // Bring every interior value to multiplicity m_f + 1: all at once by
        // the Oslo recurrence (linear in the pole count) up to order 16,
        // else one knot at a time by Boehm's rule.
        bs_long add = 0;
        for (bs_long f = 1; f <= d - 2; ++f)
            if (cm[f] == mult[f]) ins[add++] = u[f];
        if (add > 0 && K1 <= kMaxOsloOrder) {
            for (bs_long r = 0; r < rows; ++r)
                std::memcpy(&b[(size_t)r * nc], &a[(size_t)r * rowcap], sizeof(double) * nc);
            BSinsertmkt(K1, rows, nc, b.data(), kv.data(), add, ins.data(), a2.data(), kv2.data(),
                        status);
            if (*status != RC_OK) return bs::trace(status, "BSincord1");
            for (bs_long r = 0; r < rows; ++r)
                std::memcpy(&a[(size_t)r * rowcap], &a2[(size_t)r * (nc + add)],
                            sizeof(double) * (nc + add));
            nc += add;
        } else {
            for (bs_long f = 1; f <= d - 2; ++f) {
                if (cm[f] != mult[f]) continue;
                bs_long mu = -1;
                for (bs_long g = 0; g < f; ++g) mu += cm[g];
                for (bs_long r = 0; r < rows; ++r)
                    BSinsertkt(K1, 1, nc, &a[(size_t)r * rowcap], kv.data(), mu, u[f],
                               &b[(size_t)r * rowcap]);
                for (bs_long r = 0; r < rows; ++r)
                    std::memcpy(&a[(size_t)r * rowcap], &b[(size_t)r * rowcap],
                                sizeof(double) * (nc + 1));
                ++nc;
                ++cm[f];
                for (bs_long q = c; q > mu + 1; --q) kv[q] = kv[q - 1];
                kv[mu + 1] = u[f];
                ++c;
            }
        }
        for (bs_long r = 0; r < rows; ++r)
            for (bs_long i = 0; i < n2; ++i)
                out_poles[(size_t)r * n2 + i] += a[(size_t)r * rowcap + i];
    }
    for (bs_long i = 0; i < rows * n2; ++i) out_poles[i] /= (double)k;
    bs_long c = 0;
    for (bs_long f = 0; f < d; ++f)
        for (bs_long q = 0; q <= mult[f]; ++q) out_knots[c++] = u[f];
    *n_out = n2;
}

} // extern "C"
