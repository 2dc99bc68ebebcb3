// Helpers shared by the plane intersection and the silhouettes of a Bezier
// patch: the branch set of the resolution, the per-branch space images, the
// two work curve sets they are handed back in, and power rows to Bezier
// poles over [-1, 1].
#ifndef TOBRIN_IMPLICIT_BRANCH_IMAGES_HPP
#define TOBRIN_IMPLICIT_BRANCH_IMAGES_HPP

#include "outside/varsell/vs_guard.hpp"
#include "common/bs_types.h"
#include "outside/varsell/vs_entries.h"
#include "tobrin/implicit/implicit_records.h"

namespace bs {

// Frees the six arrays of a branch set of the resolution, then the record
// (null is fine).
void free_branch_set(uv_branch_set *set);

// Holds the branch set of one resolution and frees it on every return.
struct BranchSetHolder {
    uv_branch_set *set = nullptr;
    BranchSetHolder() = default;
    ~BranchSetHolder() { free_branch_set(set); }
    BranchSetHolder(const BranchSetHolder &) = delete;
    BranchSetHolder &operator=(const BranchSetHolder &) = delete;
};

// After a resolution: RC_NEGATIVE_COUNT when the equation vanished
// identically (a negative branch count), else a new uv set of kind 600
// (capacity the branch count, ndim 2, bounds 65 and 65, 32 extra doubles).
void create_uv_set(const uv_branch_set *set, work_curve_set **uv, bs_long *rc);

// Power coefficients in t of nrows rows of degree d (stride d + 1) to their
// Bezier poles over t in [-1, 1], in place: poles over [0, 1], then the
// doubling to [-1, 1].
void power_rows_to_bezier(bs_long d, bs_long nrows, double *rows, bs_long *rc);

// Appends every branch of set, in order, to the uv set of kind 600: LEGEND,
// ndim 2, the branch's degree, code and block; tag the branch kind, extra
// doubles 0..3 start u, start v, end u, end v.
void append_uv_branches(const uv_branch_set *set, work_curve_set **uv, bs_long *rc);

// The space images of n branches: degree, pole count and rational code per
// branch (scratch) and a table of owned pole arrays (all null at first).
// Every pole array still in the table and the table are freed on
// destruction.
class BranchImages {
public:
    BranchImages(bs_long n, bs_long *rc);
    ~BranchImages();
    BranchImages(const BranchImages &) = delete;
    BranchImages &operator=(const BranchImages &) = delete;

    bs_long *degree = nullptr;
    bs_long *count = nullptr;
    bs_long *rational = nullptr;
    double **poles = nullptr;

    // Creates the space set of kind 500 (capacity n, ndim 3, bounds the
    // largest order and the largest pole count) and appends every image in
    // branch order: BSPLIN, order degree + 1, uniform, no knots.
    void write_space_set(work_curve_set **space, bs_long *rc) const;

private:
    bs_long n_ = 0;
    ScratchArray<bs_long> sizes_;
};

} // namespace bs

#endif
