// Release of a blocked entry list: the two owned pointers of every entry
// (second, then first), each block, then the block table.
#include "outside/varsell/vs_guard.hpp"
#include "quellan/textform/point_utilities.h"

namespace {

void free_block(block_list_entry *block, bs_long entries) {
    if (!block) return;
    for (bs_long e = 0; e < entries; ++e) {
        if (block[e].second) BSdbgfree(block[e].second);
        if (block[e].first) BSdbgfree(block[e].first);
    }
    BSdbgfree(block);
}

} // namespace

extern "C" {

void BSfreecvlp(bs_long full_blocks, bs_long last_count, block_list_entry **table, bs_long *rc) {
    *rc = RC_OK;
    if (!table) return;
    if (full_blocks < 0) full_blocks = 0;
    if (last_count < 0) last_count = 0;
    for (bs_long b = 0; b < full_blocks; ++b) free_block(table[b], BLOCK_LIST_ENTRIES);
    free_block(table[full_blocks], last_count);
    BSdbgfree(table);
}

} // extern "C"
