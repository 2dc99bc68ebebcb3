// Chains of the curve pieces held by boxes: each piece gets its end points
// from its box's crossings, the pieces are linked by coincident ends, free
// ends are checked to lie on the square's border and the links are
// ordered into chains.  Closed-loop boxes (no crossing, no corner) carry
// no end points and become closed chains of their own.
#include <algorithm>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/implicit/implicit_resolution.h"
#include "tobrin/implicit/internal.hpp"

namespace {

bool is_loop_box(const cell_box *b) {
    for (int s = 0; s < 4; ++s)
        if (b->root_count[s] != 0 || b->corner_flag[s] != 0) return false;
    return true;
}

// Start and end of the piece in a box with crossings (see the chain table).
void piece_ends(const cell_box *b, double *s, double *e) {
    double pts[3][2];
    int np = 0;
    for (int side = 0; side < 4 && np < 2; ++side) {
        for (bs_long k = 0; k < b->root_count[side] && np < 2; ++k) {
            const double r = b->roots[side][k];
            switch (side) {
            case 0: pts[np][0] = b->u0, pts[np][1] = r; break;
            case 1: pts[np][0] = b->u1, pts[np][1] = r; break;
            case 2: pts[np][0] = r, pts[np][1] = b->v0; break;
            default: pts[np][0] = r, pts[np][1] = b->v1; break;
            }
            ++np;
        }
    }
    if (np < 2) { // one crossing and the flagged corner
        const double cu[4] = {b->u0, b->u1, b->u0, b->u1}, cv[4] = {b->v0, b->v0, b->v1, b->v1};
        int c = 0;
        while (c < 3 && !b->corner_flag[c]) ++c;
        pts[np][0] = cu[c], pts[np][1] = cv[c];
        if (np == 0) pts[1][0] = cu[c], pts[1][1] = cv[c];
    }
    s[0] = pts[0][0], s[1] = pts[0][1], e[0] = pts[1][0], e[1] = pts[1][1];
}

uv_rect rect_of(const cell_box *b) { return uv_rect{b->u0, b->u1, b->v0, b->v1}; }

} // namespace

extern "C" void BSlnkcvbox(bs_long n, cell_box **boxes, bs_long *num_chains, bs_long *chain_length,
                           uv_rect **rects, bs_short *closed, double *start_u, double *start_v,
                           double *end_u, double *end_v, bs_long *rc) {
    *rc = RC_OK;
    if (n < 1 || !boxes || !num_chains || !chain_length || !rects || !rects[0] || !closed ||
        !start_u || !start_v || !end_u || !end_v) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSlnkcvbox");
    }
    *num_chains = 0;
    for (bs_long i = 0; i < n; ++i)
        if (!boxes[i]) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSlnkcvbox");
        }
    const size_t N = (size_t)n;
    bs::ScratchArray<bs_long> links(4 * N + 2 * N + N, rc);
    bs::ScratchArray<bs_short> rev(2 * N, rc);
    bs::ScratchArray<double> ends(4 * N, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlnkcvbox");
    bs_long *ls = links.data(), *le = ls + N, *ss = le + N, *se = ss + N;
    bs_long *order = se + N, *piece = order + 2 * N; // piece: linked index -> box index
    double *st = ends.data(), *en = st + 2 * N;

    // pieces with end points; loop boxes are kept apart
    bs_long m = 0;
    for (bs_long i = 0; i < n; ++i) {
        if (is_loop_box(boxes[i])) continue;
        piece_ends(boxes[i], st + 2 * m, en + 2 * m);
        piece[m++] = i;
    }
    bs_long nchains = 0;
    uv_rect *next_rect = rects[0];
    auto begin_chain = [&](bs_long len, bs_short is_closed) {
        rects[nchains] = next_rect;
        chain_length[nchains] = len;
        closed[nchains] = is_closed;
        next_rect += len;
    };
    if (m > 0) {
        BSlnkcvgrph(2, m, st, en, bs::kUvCoincide, ls, le, ss, se, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSlnkcvbox");
        const double range[2] = {-1.0, 1.0};
        BSchkconti(m, ls, le, st, en, range, range, rc);
        if (*rc == RC_END_OFF_SIDE) *rc = RC_FAILED;
        if (*rc != RC_OK) return bs::trace(rc, "BSlnkcvbox");
        bs_long ng = 0;
        BSgraphsort(m, ls, le, ss, se, &ng, chain_length, order, rev.data(), rc);
        if (*rc == RC_OK && ng > m) *rc = RC_NO_MEMORY;
        if (*rc != RC_OK) return bs::trace(rc, "BSlnkcvbox");
        // chain_length holds the graph lengths; rewrite chain by chain
        bs::ScratchArray<bs_long> lens((size_t)ng, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSlnkcvbox");
        std::copy(chain_length, chain_length + ng, lens.data());
        bs_long p = 0;
        for (bs_long c = 0; c < ng; ++c) {
            const bs_long len = lens[(size_t)c];
            const bs_long first = order[p], last = order[p + len - 1];
            if (len == 2 && first == last) { // a piece closed on itself
                begin_chain(1, 1);
                rects[nchains][0] = rect_of(boxes[piece[first]]);
                start_u[nchains] = start_v[nchains] = end_u[nchains] = end_v[nchains] = 0.0;
                ++nchains;
                p += 2;
                continue;
            }
            const bs_short is_closed = (len >= 2 && last == first) ? 1 : 0;
            begin_chain(len, is_closed);
            for (bs_long k = 0; k < len; ++k)
                rects[nchains][k] = rect_of(boxes[piece[order[p + k]]]);
            if (is_closed) {
                start_u[nchains] = start_v[nchains] = end_u[nchains] = end_v[nchains] = 0.0;
            } else {
                const double *a = rev[(size_t)p] ? en + 2 * first : st + 2 * first;
                const double *b = rev[(size_t)(p + len - 1)] ? st + 2 * last : en + 2 * last;
                start_u[nchains] = a[0], start_v[nchains] = a[1];
                end_u[nchains] = b[0], end_v[nchains] = b[1];
            }
            ++nchains;
            p += len;
        }
    }
    // every closed-loop box is a closed chain of its own
    for (bs_long i = 0; i < n; ++i) {
        if (!is_loop_box(boxes[i])) continue;
        if (nchains >= n) {
            *rc = RC_NO_MEMORY;
            return bs::trace(rc, "BSlnkcvbox");
        }
        begin_chain(1, 1);
        rects[nchains][0] = rect_of(boxes[i]);
        start_u[nchains] = start_v[nchains] = end_u[nchains] = end_v[nchains] = 0.0;
        ++nchains;
    }
    *num_chains = nchains;
}
