// Helpers shared by the plane intersection and the silhouettes of a Bezier
// patch.
#include "tobrin/implicit/branch_images.hpp"

#include <algorithm>

#include "outside/varsell/vs_core.h"
#include "tobrin/bases/power_bezier_legendre.h"
#include "tobrin/implicit/internal.hpp"

namespace bs {

void free_branch_set(uv_branch_set *set) {
    if (!set) return;
    // The arrays go first because their addresses are read from the record, which is released
    // last.
    BSdbgfree(set->degrees);
    BSdbgfree(set->rationals);
    BSdbgfree(set->coef_pool);
    BSdbgfree(set->kinds);
    BSdbgfree(set->starts);
    BSdbgfree(set->ends);
    BSdbgfree(set);
}

void create_uv_set(const uv_branch_set *set, work_curve_set **uv, bs_long *rc) {
    // A count of zero passes this test, so an empty result still gets a set.
    if (set->num_branches < 0) {
        *rc = RC_NEGATIVE_COUNT;
        return;
    }
    BSiniwrkcv2(set->num_branches, KIND_POLY_CURVE, 2, 65, 65, 32, uv, rc);
}

void power_rows_to_bezier(bs_long d, bs_long nrows, double *rows, bs_long *rc) {
    for (bs_long r = 0; r < nrows; ++r) {
        double *row = rows + r * (d + 1);
        // For d = 1 the row 3 + 2t becomes the poles 3, 5 over [0, 1], and the second step turns
        // them into 1, 5 over [-1, 1]. A failure here leaves the earlier rows converted and the
        // later ones still in power form.
        BScantbez(d, row, row, rc);
        if (*rc != RC_OK) return;
        BScastibez(d, row, row);
    }
}

void append_uv_branches(const uv_branch_set *set, work_curve_set **uv, bs_long *rc) {
    bs_long place = 0;
    for (bs_long b = 0; b < set->num_branches; ++b) {
        const bs_long k = set->degrees[b], code = set->rationals[b];
        bs_long index = 0;
        entry_head *entry = nullptr;
        BSwriwrkcv2(uv, LEGEND, 2, k, code, set->coef_pool + place, &index, &entry, rc);
        if (*rc != RC_OK) return;
        // The entry address is valid until the next write into the set.
        entry->tag = set->kinds[b];
        double *extra = static_cast<double *>(entry->extra);
        extra[0] = set->starts[2 * b], extra[1] = set->starts[2 * b + 1];
        extra[2] = set->ends[2 * b], extra[3] = set->ends[2 * b + 1];
        // Blocks lie back to back in coef_pool with no stored offsets, so each length follows from
        // code and degree: 3 rows of degree 4 advance place by 15.
        place += uv_block_rows(code) * (k + 1);
    }
}

BranchImages::BranchImages(bs_long n, bs_long *rc) : n_(n), sizes_(3 * static_cast<size_t>(n), rc) {
    if (*rc != RC_OK) return;
    // The three tables are consecutive runs of n entries in one scratch array, which lets a single
    // fill of 3n clear them.
    degree = sizes_.data(), count = degree + n, rational = count + n;
    poles = static_cast<double **>(BSdbgalloc(static_cast<size_t>(n) * sizeof(double *)));
    if (!poles) {
        *rc = RC_NO_MEMORY;
        return;
    }
    // The destructor frees every slot, so unfilled ones must be null.
    std::fill(poles, poles + n, nullptr);
    std::fill(degree, degree + 3 * n, 0);
}

BranchImages::~BranchImages() {
    // A null table means the constructor failed before any slot existed.
    if (!poles) return;
    for (bs_long b = 0; b < n_; ++b) BSdbgfree(poles[b]);
    BSdbgfree(poles);
}

void BranchImages::write_space_set(work_curve_set **space, bs_long *rc) const {
    // Starting at 1 keeps both bounds positive when there are no branches.
    bs_long max_order = 1, max_count = 1;
    for (bs_long b = 0; b < n_; ++b) {
        max_order = std::max(max_order, degree[b] + 1);
        max_count = std::max(max_count, count[b]);
    }
    BSiniwrkcv1(n_, KIND_BSPLINE_CURVE, 3, max_order, max_count, space, rc);
    for (bs_long b = 0; b < n_ && *rc == RC_OK; ++b) {
        bs_long index = 0;
        entry_head *entry = nullptr;
        BSwriwrkcv6(space, BSPLIN, 3, degree[b] + 1, count[b], rational[b], 1, poles[b], nullptr,
                    &index, &entry, rc);
    }
}

} // namespace bs
