// Polar sort: a Shell sort of the points relative to the centre by their
// polar angle in a coordinate plane (BScompare), dropping points at the
// centre and the nearer of two points on one ray, then a closed ring of
// nodes in angle order.
#include <cmath>
#include <cstddef>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_pointsets.h"
#include "quellan/textform/point_utilities.h"

namespace {

void swap_points(double *r, bool *keep, bs_long i, bs_long j) {
    for (int c = 0; c < 3; ++c) {
        const double t = r[3 * i + c];
        r[3 * i + c] = r[3 * j + c];
        r[3 * j + c] = t;
    }
    const bool k = keep[i];
    keep[i] = keep[j];
    keep[j] = k;
}

// Shell sort with halving gaps; each gap is passed over until no exchange.
// The pass count per gap is bounded by n so that no comparison pattern can
// keep it going forever.
void shell_sort(bs_long n, double *r, bool *keep, const bs_long *axis1, const bs_long *axis2,
                bs_long *rc) {
    bs_long gap = n;
    while (gap > 1) {
        gap /= 2;
        bool exchanged = true;
        for (bs_long pass = 0; exchanged && pass <= n; ++pass) {
            exchanged = false;
            for (bs_long i = 0; i + gap < n; ++i) {
                const bs_long j = i + gap;
                bs_long order = 0;
                BScompare(rc, r + 3 * i, r + 3 * j, axis1, axis2, &order);
                if (*rc != RC_OK) return;
                if (order == 1) {
                    swap_points(r, keep, i, j);
                    exchanged = true;
                } else if (order == 0) {
                    if (BSlenvec(rc, r + 3 * j) < BSlenvec(rc, r + 3 * i)) {
                        swap_points(r, keep, i, j);
                        exchanged = true;
                    }
                    keep[i] = false; // the nearer of the two
                }
            }
        }
    }
}

void free_nodes(polar_node *first) {
    while (first) {
        polar_node *next = first->next;
        BSdbgfree(first);
        first = next;
    }
}

} // namespace

extern "C" {

bs_short BSpolarsort(bs_long *rc, const bs_long *axis1, const bs_long *axis2, const bs_long *n,
                     const double *points, const double *centre, bs_long *count_out,
                     polar_node **head_out) {
    *rc = RC_OK;
    if (!axis1 || !axis2 || !n || !centre || !count_out || !head_out || *n < 0 ||
        (*n > 0 && !points) || *axis1 < 0 || *axis1 > 2 || *axis2 < 0 || *axis2 > 2 ||
        *axis1 == *axis2) {
        *rc = RC_INVALID;
        bs::trace(rc, "BSpolarsort");
        return FALSE;
    }
    const bs_long count = *n;
    const bs_long a1 = *axis1, a2 = *axis2;
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    bs::ScratchArray<double> rel(3 * (size_t)count, rc);
    bs::ScratchArray<bool> keep(count, rc);
    if (*rc != RC_OK) {
        bs::trace(rc, "BSpolarsort");
        return FALSE;
    }
    for (bs_long k = 0; k < count; ++k) {
        for (int c = 0; c < 3; ++c) rel[3 * k + c] = points[3 * k + c] - centre[c];
        keep[k] = std::fabs(rel[3 * k + a1]) >= tol || std::fabs(rel[3 * k + a2]) >= tol;
    }
    shell_sort(count, rel.data(), keep.data(), axis1, axis2, rc);
    if (*rc != RC_OK) {
        bs::trace(rc, "BSpolarsort");
        return FALSE;
    }

    bs_long kept = 0;
    for (bs_long k = 0; k < count; ++k) kept += keep[k] ? 1 : 0;
    *count_out = 0;
    if (kept >= 2) {
        polar_node *first = nullptr, *last = nullptr;
        for (bs_long k = 0; k < count; ++k) {
            if (!keep[k]) continue;
            polar_node *node = static_cast<polar_node *>(BSdbgalloc(sizeof(polar_node)));
            if (!node) {
                if (last) last->next = nullptr;
                free_nodes(first);
                *rc = RC_NO_MEMORY;
                bs::trace(rc, "BSpolarsort");
                return FALSE;
            }
            node->x = rel[3 * k] + centre[0];
            node->y = rel[3 * k + 1] + centre[1];
            node->z = rel[3 * k + 2] + centre[2];
            node->next = nullptr;
            node->prev = last;
            if (last)
                last->next = node;
            else
                first = node;
            last = node;
        }
        last->next = first;
        first->prev = last;
        *head_out = first;
        *count_out = kept;
    }
    if (kept < 3) {
        *rc = RC_FAILED;
        bs::trace(rc, "BSpolarsort");
        return FALSE;
    }
    return TRUE;
}

} // extern "C"
