// Boundary arrays of surfaces: counted allocation and release.
#include "quellan/operations/boundary_arrays.hpp"

#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_core.h"

namespace bs {

namespace {
// The hidden entry's points field holds this address as its mark.
double boundary_array_mark = 0.0;
} // namespace

surface_boundary *boundary_array_alloc(bs_short count) {
    auto *block = static_cast<surface_boundary *>(
        BSdbgsalloc(sizeof(surface_boundary) * ((size_t)count + 1)));
    if (!block) return nullptr;
    std::memset(block, 0, sizeof(surface_boundary) * ((size_t)count + 1));
    block[0].num_points = count;
    block[0].points = &boundary_array_mark;
    return block + 1;
}

bool boundary_array_free(surface_boundary *entries) {
    surface_boundary *block = entries - 1;
    if (block->points != &boundary_array_mark) return false;
    for (bs_long i = block->num_points - 1; i >= 0; --i) {
        BSdbgsfree(entries[i].points);
        entries[i].points = nullptr;
    }
    BSdbgsfree(block);
    return true;
}

} // namespace bs
