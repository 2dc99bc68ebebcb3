// Curves of mixed orders joined: each gets its uniform knot vector on
// [0, 1], lower orders are raised to the highest (BSincord), and the set is
// concatenated by BSmergncvs.
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/work_sets.hpp"
#include "tobrin/bases/knot_insertion_joining.h"

extern "C" {

// Gives every curve its own knot vector in knot_work, then either passes the caller's poles
// straight to BSmergncvs, when all orders agree, or first builds temporary poles and knots of the
// common order in np and nk. Orders 2, 4, 3 give k = 4: the first and third curves go through
// BSincord, the second is copied. Both paths end in one cleanup loop. knot_work needs room for n
// pointers and holds only nulls afterwards. rational is also an output, since BSmergncvs sets all
// its flags to 1 once any curve is rational.
void BSmergncvdo(bs_long n, bs_long ndim, const bs_long orders[], const bs_long num_poles[],
                 bs_long rational[], double *poles[], double *knot_work[], bs_long spare,
                 bs_long *order_out, bs_long *num_poles_out, bs_short *rational_out,
                 double **poles_out, double **knots_out, bs_long *status) {
    *status = RC_OK;
    if (!orders || !num_poles || !rational || !poles || !knot_work || !order_out || n < 1 ||
        ndim < 1) {
        *status = RC_INVALID;
        return bs::trace(status, "BSmergncvdo");
    }
    bs_long k = 0;
    for (bs_long i = 0; i < n; ++i) {
        if (orders[i] < 1 || orders[i] > 64 || num_poles[i] < orders[i] || !poles[i]) {
            *status = RC_INVALID;
            return bs::trace(status, "BSmergncvdo");
        }
        if (orders[i] > k) k = orders[i];
    }
    *order_out = k;
    // Cleared before the first allocation that can fail, so an early return leaves no stale
    // pointers with the caller and the cleanup loop meets only nulls or blocks made here.
    for (bs_long i = 0; i < n; ++i) knot_work[i] = nullptr;
    bs::ScratchArray<bs_long> counts((size_t)n, status);
    bs::ScratchArray<double *> np((size_t)n, status), nk((size_t)n, status);
    if (*status != RC_OK) return bs::trace(status, "BSmergncvdo");
    for (bs_long i = 0; i < n; ++i) np[i] = nk[i] = nullptr;
    bool same = true;
    for (bs_long i = 0; i < n && *status == RC_OK; ++i) {
        // A curve of order k with n poles has n + k knots, so order 3 with 5 poles takes 8.
        knot_work[i] =
            static_cast<double *>(BSdbgsalloc(sizeof(double) * (size_t)(num_poles[i] + orders[i])));
        if (!knot_work[i])
            *status = RC_NO_SCRATCH;
        else
            bs::uniform_knots(orders[i], num_poles[i], knot_work[i]);
        same = same && orders[i] == k;
    }
    if (*status == RC_OK && same) {
        BSmergncvs(n, ndim, k, num_poles, rational, poles, knot_work, spare, num_poles_out,
                   rational_out, poles_out, knots_out, status);
    } else if (*status == RC_OK) {
        for (bs_long i = 0; i < n && *status == RC_OK; ++i) {
            const bs_long rows = ndim + (rational[i] ? 1 : 0);
            // A curve already of order k is copied rather than borrowed, because the cleanup frees
            // every np[i] and must not release the caller's poles.
            if (orders[i] == k) {
                counts[i] = num_poles[i];
                np[i] =
                    static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)rows * counts[i]));
                nk[i] = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)(counts[i] + k)));
                if (!np[i] || !nk[i]) {
                    *status = RC_NO_MEMORY;
                } else {
                    std::memcpy(np[i], poles[i], sizeof(double) * (size_t)rows * counts[i]);
                    std::memcpy(nk[i], knot_work[i], sizeof(double) * (size_t)(counts[i] + k));
                }
            } else {
                BSincord(orders[i], rows, num_poles[i], poles[i], knot_work[i], k, &counts[i],
                         &np[i], &nk[i], status);
            }
        }
        if (*status == RC_OK)
            BSmergncvs(n, ndim, k, counts.data(), rational, np.data(), nk.data(), spare,
                       num_poles_out, rational_out, poles_out, knots_out, status);
    }
    // Reached on success and on failure alike. On the equal-order path np and nk are still null,
    // and the joined result is in separate blocks made by BSmergncvs.
    for (bs_long i = 0; i < n; ++i) {
        BSdbgfree(np[i]);
        BSdbgfree(nk[i]);
        BSdbgsfree(knot_work[i]);
        knot_work[i] = nullptr;
    }
    bs::trace(status, "BSmergncvdo");
}

} // extern "C"
