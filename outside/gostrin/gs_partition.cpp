// Perpendicular search of a central view (Newton on N . S = 0 along one
// parameter line) and the block store of partition lines.
#include <cmath>
#include <cstring>

#include "outside/gostrin/gs_partition.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_newton.h"
#include "outside/varsell/vs_sfpoints.h"

namespace {

// Finds the parameter at which a surface normal is at right angles to the ray from the origin, and
// keeps traced lines in a table of fixed-size blocks. The search puts its fixed inputs into a
// local record that reaches the residual function through the solver's user data. In the store a
// cursor of block and entry marks the line being filled: the duplicate test looks only at entries
// before it, and the allocator moves it on once that line is complete.
constexpr bs_long kMaxIterations = 25;

struct CentralSearch {
    const bspline_surface *surface;
    bs_short dir_flag;
    double u, v;
    double point[3];
    bs_long option;
};

// The single unknown x[0] is v when dir_flag is set and u otherwise. Seen from the origin, the
// surface point is itself the sight vector, so N = (0, 0, 1) and S = (3, 4, 2) give a residual of
// 2.
bs_short central_residual(bs_long *rc, const double *x, double *res, void **ctx) {
    auto *s = static_cast<CentralSearch *>(*ctx);
    const double u = s->dir_flag ? s->u : x[0], v = s->dir_flag ? x[0] : s->v;
    double n[3];
    if (!BSsfevaln(s->surface, u, v, s->option, nullptr, s->point, n, rc)) return FALSE;
    res[0] = n[0] * s->point[0] + n[1] * s->point[1] + n[2] * s->point[2];
    return TRUE;
}

double dist2(const double *a, const double *b) {
    const double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
    return x * x + y * y + z * z;
}

} // namespace

extern "C" {

void BSsfnrperv1(const bspline_surface *surface, bs_short dir_flag, double u, double v,
                 double lower, double upper, bs_long option, bs_short *found, double *point,
                 double *param, bs_long *rc) {
    if (!surface || !found || !point || !param) {
        *rc = RC_INVALID;
        return;
    }
    *found = 0;
    CentralSearch s{surface, dir_flag, u, v, {0, 0, 0}, option};
    double lo = lower, hi = upper, start = dir_flag ? v : u, sol = start;
    bs_short closed = 0;
    newton_problem p{};
    p.lower_bounds = &lo, p.upper_bounds = &hi;
    p.value_tol = BSparameters[BSTOLPAR_cos_tol];
    p.param_tol = BSparameters[BSTOLPAR_knot_tol];
    p.num_vars = 1;
    p.max_iterations = kMaxIterations;
    p.use_closed = 0;
    p.closed_flags = &closed;
    p.user_data = &s;
    p.start_values = &start;
    p.solution = &sol;
    // The residual has the dimension of a length: scale the tolerance.
    double scale = 1.0;
    {
        double pt[3], n[3];
        bs_long local = RC_OK;
        // N has unit length, so the residual grows with the distance of S: a start point (3, 4, 0)
        // makes the tolerance 5 times larger. A failure here goes to a local status and leaves the
        // factor at 1.
        if (BSsfevaln(surface, u, v, option, nullptr, pt, n, &local))
            scale = std::fmax(1.0, std::sqrt(pt[0] * pt[0] + pt[1] * pt[1] + pt[2] * pt[2]));
    }
    p.value_tol *= scale;
    const bs_short ok = BSqnwt(rc, &p, central_residual);
    // This reads the caller's status word, which must therefore be RC_OK on entry.
    if (*rc != RC_OK) return;
    // A solve that has used all its iterations counts as not found, even when the solver reports
    // success.
    if (!ok || p.iterations_used >= kMaxIterations) {
        *rc = RC_FAILED;
        return;
    }
    // The point stored belongs to the last trial; evaluate at the solution.
    double n[3];
    if (!BSsfevaln(surface, dir_flag ? u : sol, dir_flag ? sol : v, option, nullptr, point, n, rc))
        return;
    *param = sol;
    *found = 1;
}

bs_short BSbxptredun(const double *p1, const double *p2, bs_long block_index, bs_long entry_index,
                     const partition_table *table, double sq_tol, bs_long *rc) {
    if (!p1 || !p2 || block_index < 0 || entry_index < 0) {
        *rc = RC_INVALID;
        return FALSE;
    }
    if (!table || !*table) return FALSE;
    for (bs_long b = 0; b <= block_index; ++b) {
        const partition_line *blk = (*table)[b];
        if (!blk) break;
        // Earlier blocks count as full. In the cursor's own block the entry under the cursor is
        // left out, so a line being stored is not matched with itself.
        const bs_long n = b < block_index ? PARTITION_BLOCK_SIZE : entry_index;
        for (bs_long e = 0; e < n; ++e) {
            const partition_line &ln = blk[e];
            if (ln.num_points < 1 || !ln.points) continue;
            const double *a = ln.points, *z = ln.points + 3 * (ln.num_points - 1);
            // The same line may have been traced from either end, so both orientations are
            // compared. The tolerance is squared: for a distance of 0.01 pass 0.0001.
            if ((dist2(a, p1) <= sq_tol && dist2(z, p2) <= sq_tol) ||
                (dist2(a, p2) <= sq_tol && dist2(z, p1) <= sq_tol))
                return TRUE;
        }
    }
    return FALSE;
}

void BSbxptalloc(bs_long *block_index, bs_long *entry_index, bs_long *slot_count,
                 partition_table *table, bs_long *rc) {
    if (!block_index || !entry_index || !slot_count || !table || !*table || *block_index < 0 ||
        *block_index >= *slot_count || *entry_index < 0 || *entry_index >= PARTITION_BLOCK_SIZE ||
        !(*table)[*block_index]) {
        *rc = RC_INVALID;
        return;
    }
    if (*entry_index + 1 < PARTITION_BLOCK_SIZE) {
        ++*entry_index;
        return;
    }
    // The block is full: open the next one, growing the table when needed.
    const bs_long next = *block_index + 1;
    auto drop_entry = [&] {
        partition_line &ln = (*table)[*block_index][*entry_index];
        BSdbgfree(ln.points);
        BSdbgfree(ln.uv_points);
        std::memset(&ln, 0, sizeof ln);
        *rc = RC_NO_MEMORY;
    };
    if (next >= *slot_count) {
        // With 4 slots and the cursor in block 3, next is 4, so the table grows to 8 and slots 4
        // to 7 are nulled; the test below relies on null meaning no block yet.
        const bs_long grown = 2 * *slot_count;
        auto *t = static_cast<partition_line **>(
            BSdbgralloc(*table, sizeof(partition_line *) * (size_t)grown));
        if (!t) return drop_entry();
        for (bs_long k = *slot_count; k < grown; ++k) t[k] = nullptr;
        *table = t;
        *slot_count = grown;
    }
    if (!(*table)[next]) {
        auto *blk = static_cast<partition_line *>(
            BSdbgalloc(sizeof(partition_line) * PARTITION_BLOCK_SIZE));
        if (!blk) return drop_entry();
        // Zeroed entries have no points, which is how the duplicate test recognises and skips
        // them.
        std::memset(blk, 0, sizeof(partition_line) * PARTITION_BLOCK_SIZE);
        (*table)[next] = blk;
    }
    *block_index = next;
    *entry_index = 0;
}

} // extern "C"
