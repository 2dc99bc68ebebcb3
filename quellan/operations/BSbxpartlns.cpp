// Partition lines over a grid of cells: each cell is classified by the
// signs of the view values at its corners (normal . point for a view from
// the origin, the normal's third component for a parallel view), given
// subdivision counts from how far its edges turn (the circular arc over
// each chord that leaves it along the edge tangent, sampled within the
// chord height), and handed to the cell cases until one takes it.
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "quellan/operations/partition_lines.h"

namespace {

// Walks a grid of surface samples cell by cell and collects the lines along which the view value
// is zero. For each cell BSbxpartlns derives corner signs, crossing flags, starting fractions and
// subdivision counts, the last through edge_count. It then offers the cell to BSbxpartmd1 and on
// to BSbxpartmd5, in that order, until one sets done. All of them add to one shared partition
// table through the same block and entry counters, so an error in a cell ends the whole walk.
constexpr bs_long kCentralView = 3;
constexpr double kCountFactor = 1.1;

// Subdivision count of one edge from its chord and its tangent at the
// first corner.
bs_long edge_count(const double *p, const double *q, const double *tangent, bs_long *rc) {
    double t[3] = {tangent[0], tangent[1], tangent[2]};
    double chord[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    // A tangent that cannot be normalised is not treated as an error: rc is cleared afterwards,
    // and likewise after the chord is normalised.
    BSnorvec(rc, t);
    *rc = RC_OK;
    const double len = BSlenvec(rc, chord);
    if (*rc != RC_OK) return 0;
    BSnorvec(rc, chord);
    *rc = RC_OK;
    const double d = BSdotp(rc, chord, t);
    const double cos_tol = BSparameters[BSTOLPAR_cos_tol];
    // An edge that is almost straight, or that leaves its chord at nearly a right angle or more,
    // gets no subdivision. This also keeps sin(theta) away from zero below.
    if (d > 1.0 - cos_tol || d < cos_tol) return 0;
    const double theta = std::acos(d);
    // A chord that meets the tangent at theta spans an arc of 2 theta, so its length is 2 R
    // sin(theta).
    const double radius = len / (2.0 * std::sin(theta));
    const double cht = BSparameters[BSTOLPAR_chord_height_tol];
    // Keeps the acos argument below between 0 and 1.
    if (radius < cht) return 0;
    // Each step may turn by 2 acos(1 - cht / R). A chord of 1.732 at 60 degrees has R = 1; with
    // cht = 0.01 that gives 1.0472 / 0.1415 = 7.4, then (7.4 + 1) * 1.1 = 9.2, cut to 9.
    const double n = (theta / std::acos(1.0 - cht / radius) + 1.0) * kCountFactor;
    // A non-finite or huge count falls back to 0 rather than to a limit.
    return std::isfinite(n) && n < 1e6 ? (bs_long)n : 0;
}

} // namespace

extern "C" {

// With table_exists zero a new table is made and returned through table; otherwise the caller's
// table is extended. block_index and entry_index are not reset here, so the caller supplies their
// starting values.
void BSbxpartlns(const bspline_surface *surface, const double *view, bs_long nu,
                 const double *u_values, bs_long nv, const double *v_values, bs_short table_exists,
                 bs_long mode, const double *points, const double *normals, const double *u_derivs,
                 const double *v_derivs, bs_long *block_index, bs_long *entry_index,
                 bs_long *slot_count, partition_table *table, bs_long *rc) {
    *rc = RC_OK;
    const bool cells = nu >= 2 && nv >= 2;
    if (!surface || !view || !block_index || !entry_index || !slot_count || !table ||
        (cells && (!u_values || !v_values || !points || !normals || !u_derivs || !v_derivs))) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSbxpartlns");
    }
    if (!table_exists) {
        *slot_count = PARTITION_TABLE_SLOTS;
        auto *t = static_cast<partition_line **>(
            BSdbgalloc(sizeof(partition_line *) * PARTITION_TABLE_SLOTS));
        if (!t) {
            *rc = RC_NO_MEMORY;
            return bs::trace(rc, "BSbxpartlns");
        }
        // Slots stay null until a block is needed; only the first block is allocated now. The
        // caller's pointer is set after both allocations succeed.
        for (int k = 0; k < PARTITION_TABLE_SLOTS; ++k) t[k] = nullptr;
        t[0] = static_cast<partition_line *>(
            BSdbgalloc(sizeof(partition_line) * PARTITION_BLOCK_SIZE));
        if (!t[0]) {
            BSdbgfree(t);
            *rc = RC_NO_MEMORY;
            return bs::trace(rc, "BSbxpartlns");
        }
        std::memset(t[0], 0, sizeof(partition_line) * PARTITION_BLOCK_SIZE);
        *table = t;
    } else if (!*table) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSbxpartlns");
    }
    // A grid without cells is valid and still yields a new table if one was asked for.
    if (!cells) return;
    const double dist_tol = BSparameters[BSTOLPAR_dist_tol];
    const double zero_tol = BSparameters[BSTOLPAR_zero_tol];
    for (bs_long j = 0; j + 1 < nv; ++j) {
        for (bs_long i = 0; i + 1 < nu; ++i) {
            // Samples run fastest in u. With nu = 5, i = 2 and j = 1 the corners are nodes 7, 8,
            // 12 and 13: lower left, lower right, upper left, upper right.
            const bs_long node[4] = {j * nu + i, j * nu + i + 1, (j + 1) * nu + i,
                                     (j + 1) * nu + i + 1};
            double corners[12], w[4];
            bs_short zero[4];
            for (int k = 0; k < 4; ++k) {
                const double *p = points + 3 * node[k], *n = normals + 3 * node[k];
                for (int c = 0; c < 3; ++c) corners[3 * k + c] = p[c];
                w[k] = mode == kCentralView ? BSdotp(rc, p, n) : n[2];
                // Values within dist_tol are snapped to exactly zero, so the strict sign tests
                // below never report a crossing on an edge that ends in a zero corner.
                zero[k] = std::fabs(w[k]) < dist_tol ? 1 : 0;
                if (zero[k]) w[k] = 0.0;
            }
            double uf[2] = {0.5, 0.5}, vf[2] = {0.5, 0.5};
            if (mode != kCentralView) {
                const double a1 = std::fabs(w[0]), a2 = std::fabs(w[1]), a3 = std::fabs(w[2]),
                             a4 = std::fabs(w[3]);
                // Linear estimate of where the value vanishes along the bottom, left, top and
                // right edges. Corner values 1 and -3 give 1 / (1 + 3) = 0.25. A central view
                // keeps the midpoint.
                uf[0] = a1 > zero_tol ? a1 / (a1 + a2) : 0.0;
                vf[0] = a1 > zero_tol ? a1 / (a1 + a3) : 0.0;
                uf[1] = a3 > zero_tol ? a3 / (a3 + a4) : 0.0;
                vf[1] = a2 > zero_tol ? a2 / (a2 + a4) : 0.0;
            }
            const bs_short left = w[2] * w[0] < 0, bottom = w[1] * w[0] < 0,
                           right = w[3] * w[1] < 0, top = w[3] * w[2] < 0;
            const int zeros = zero[0] + zero[1] + zero[2] + zero[3];
            const bool crossing = left || right || bottom || top;
            if (!crossing && zeros == 0) continue;
            if (zeros == 4) continue;
            if (zeros == 1) {
                // A lone zero corner matters only if one of the two edges not touching it crosses;
                // otherwise the zero is confined to that corner.
                const bool idle = (zero[0] && !top && !right) || (zero[1] && !left && !top) ||
                                  (zero[2] && !bottom && !right) || (zero[3] && !left && !bottom);
                if (idle) continue;
            }
            const double *P1 = corners, *P2 = corners + 3, *P3 = corners + 6, *P4 = corners + 9;
            const bs_long cb = edge_count(P1, P2, u_derivs + 3 * node[0], rc);
            if (*rc != RC_OK) return bs::trace(rc, "BSbxpartlns");
            const bs_long ct = edge_count(P3, P4, u_derivs + 3 * node[2], rc);
            if (*rc != RC_OK) return bs::trace(rc, "BSbxpartlns");
            const bs_long cl = edge_count(P1, P3, v_derivs + 3 * node[0], rc);
            if (*rc != RC_OK) return bs::trace(rc, "BSbxpartlns");
            const bs_long cr = edge_count(P2, P4, v_derivs + 3 * node[1], rc);
            if (*rc != RC_OK) return bs::trace(rc, "BSbxpartlns");
            // Opposite edges share one count per direction, so the edge needing more steps
            // decides.
            const bs_long counts[2] = {cb > ct ? cb : ct, cl > cr ? cl : cr};
            const double ur[2] = {u_values[i], u_values[i + 1]};
            const double vr[2] = {v_values[j], v_values[j + 1]};
            bs_short done = 0;
            BSbxpartmd1(surface, view, uf, vf, left, right, bottom, top, ur, vr, counts, mode,
                        &done, block_index, entry_index, slot_count, table, rc);
            using CellCase =
                void (*)(const bspline_surface *, const double *, const double *, const double *,
                         bs_short, bs_short, bs_short, bs_short, const bs_short *, const double *,
                         const double *, const double *, const bs_long *, bs_long, bs_short *,
                         bs_long *, bs_long *, bs_long *, partition_table *, bs_long *);
            // The order matters. BSbxpartmd5 would accept a cell with four crossings, or a zero
            // corner with two, but draw just one line, so the more specific cases come first.
            const CellCase cases[] = {BSbxpartmd2, BSbxpartmd3, BSbxpartmd4, BSbxpartmd5};
            for (CellCase f : cases) {
                if (*rc != RC_OK || done) break;
                f(surface, view, uf, vf, left, right, bottom, top, zero, ur, vr, corners, counts,
                  mode, &done, block_index, entry_index, slot_count, table, rc);
            }
            if (*rc != RC_OK) return bs::trace(rc, "BSbxpartlns");
        }
    }
}

} // extern "C"
