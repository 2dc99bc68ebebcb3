// Orders linked pieces into chains: open chains started at free ends, then
// open chains started at branch ends, then closed chains (first piece
// repeated at the end); each search restarts at piece 0.
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/implicit/implicit_resolution.h"

// Fills caller-owned arrays by greedy walks over the link tables. Three passes pick the lowest
// untaken piece that qualifies, and walk follows its links, marking pieces in taken and appending
// at the shared pos. Chains lie back to back in chain_order and chain_reversed, so chain_length is
// what separates them. With n = 0 the arrays may be null and zero chains result.
extern "C" void BSgraphsort(bs_long n, const bs_long *link_start, const bs_long *link_end,
                            const bs_long *side_start, const bs_long *side_end, bs_long *num_chains,
                            bs_long *chain_length, bs_long *chain_order, bs_short *chain_reversed,
                            bs_long *rc) {
    *rc = RC_OK;
    if (!num_chains || n < 0 ||
        (n > 0 && (!link_start || !link_end || !side_start || !side_end || !chain_length ||
                   !chain_order || !chain_reversed))) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSgraphsort");
    }
    *num_chains = 0;
    bs::ScratchArray<char> taken((size_t)n, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSgraphsort");
    for (bs_long i = 0; i < n; ++i) taken[(size_t)i] = 0;
    bs_long pos = 0;
    // Each piece is written once and each closed chain adds one repeat, so 2n entries suffice;
    // chain_order and chain_reversed must hold that many.
    const bs_long room = 2 * n;
    auto real = [&](bs_long m) { return m >= 0 && m < n; };
    // Walks from piece first (reversed or not); stop_free: stop at free ends too.
    auto walk = [&](bs_long first, bool rev, bool closed) -> bool {
        const bs_long begin = pos;
        bs_long cur = first;
        for (;;) {
            if (pos >= room) return false;
            chain_order[pos] = cur;
            chain_reversed[pos] = rev ? 1 : 0;
            ++pos;
            taken[(size_t)cur] = 1;
            const bs_long next = rev ? link_start[cur] : link_end[cur];
            const bs_long side = rev ? side_start[cur] : side_end[cur];
            if (!real(next)) break; // free or branch end
            // Three pieces linked 0, 1, 2 and back to 0 give order 0 1 2 0 and length 4. The
            // repeat is marked forward because closed walks start with rev false.
            if (closed && next == first) {
                if (pos >= room) return false;
                chain_order[pos] = first;
                chain_reversed[pos] = 0;
                ++pos;
                break;
            }
            if (taken[(size_t)next]) break; // malformed links: never loop
            cur = next;
            // Side 1 means the next piece is entered at its end, so it is traversed backwards and
            // left through link_start.
            rev = side == 1;
        }
        chain_length[(*num_chains)++] = pos - begin;
        return true;
    };
    for (int pass = 0; pass < 3; ++pass) {
        for (;;) {
            bs_long found = -1;
            bool rev = false;
            for (bs_long i = 0; i < n && found < 0; ++i) {
                if (taken[(size_t)i]) continue;
                // A piece free only at its end starts reversed, so the walk leads away from the
                // free end.
                if (pass == 0 && (link_start[i] == LINK_FREE || link_end[i] == LINK_FREE))
                    found = i, rev = link_start[i] != LINK_FREE;
                else if (pass == 1 && (link_start[i] == LINK_BRANCH || link_end[i] == LINK_BRANCH))
                    found = i, rev = link_start[i] != LINK_BRANCH;
                else if (pass == 2)
                    found = i;
            }
            if (found < 0) break;
            if (*num_chains >= n || !walk(found, rev, pass == 2)) {
                *rc = RC_NO_MEMORY;
                return bs::trace(rc, "BSgraphsort");
            }
        }
    }
}
