// Reads an intersection link written by BSprinlnk: kind and segment count
// (checked before any array is sized), the segment arrays the kind carries,
// the end codes, values and limits; fields the kind does not carry come back
// as 0 or null.
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_core.h"
#include "quellan/textform/geom_text.h"
#include "quellan/textform/keyword_form.hpp"
#include "quellan/textform/text_streams.hpp"

namespace {

bs_long read_array(FILE *s, size_t count, double **out) {
    bool ok;
    *out = bs::text_owned_doubles(count, &ok);
    if (!ok) return RC_NO_MEMORY;
    return bs::text_read_doubles(s, 0, *out, count) ? RC_OK : RC_FAILED;
}

bs_long read_link(FILE *s, isect_link *l) {
    using namespace bs;
    int64_t count;
    if (!text_read_short(s, &l->kind) || !text_read_integer(s, &count) || count < 0)
        return RC_FAILED;
    if (count > kTextMaxListCount) return RC_TOO_MANY_POLES;
    const bs_long n = (bs_long)count;
    l->num_segments = n;
    const bool xyz = l->kind == LINK_XYZ || l->kind == LINK_BOTH;
    const bool uv = l->kind == LINK_UV || l->kind == LINK_BOTH;
    bs_long rc;
    if (xyz && (rc = read_array(s, 6 * (size_t)n, &l->xyz_segments)) != RC_OK) return rc;
    if (!text_read_short(s, &l->num_uv_sets)) return RC_FAILED;
    const bool uv1 = uv && (l->num_uv_sets == 1 || l->num_uv_sets == 2);
    const bool uv2 = uv && l->num_uv_sets == 2;
    if (uv1 && (rc = read_array(s, 4 * (size_t)n, &l->uv_segments_1)) != RC_OK) return rc;
    if (uv2 && (rc = read_array(s, 4 * (size_t)n, &l->uv_segments_2)) != RC_OK) return rc;
    if (n > 0) {
        l->end_codes = static_cast<bs_short *>(BSdbgalloc(2 * (size_t)n * sizeof(bs_short)));
        if (!l->end_codes) return RC_NO_MEMORY;
        for (bs_long i = 0; i < 2 * n; ++i)
            if (!text_read_short(s, &l->end_codes[i])) return RC_FAILED;
    }
    if (uv && !text_read_double(s, &l->uv_value_1)) return RC_FAILED;
    if (uv2 && !text_read_double(s, &l->uv_value_2)) return RC_FAILED;
    if (xyz && !text_read_double(s, &l->xyz_value)) return RC_FAILED;
    if (uv && !text_read_doubles(s, 0, l->uv_limits_1, 4)) return RC_FAILED;
    if (uv2 && !text_read_doubles(s, 0, l->uv_limits_2, 4)) return RC_FAILED;
    return RC_OK;
}

} // namespace

extern "C" {

void BSrdinlnk(FILE *stream, isect_link **link, bs_long *rc) {
    *rc = RC_OK;
    if (link) *link = nullptr;
    if (!stream || !link) {
        *rc = RC_INVALID;
    } else if (auto *l = static_cast<isect_link *>(BSdbgalloc(sizeof(isect_link)))) {
        std::memset(l, 0, sizeof *l); // every field the kind does not carry is 0 / null
        l->xyz_segments = l->uv_segments_1 = l->uv_segments_2 = nullptr;
        l->end_codes = nullptr;
        *link = l;
        *rc = read_link(stream, l);
    } else {
        *rc = RC_NO_MEMORY;
    }
    bs::trace(rc, "BSrdinlnk");
}

} // extern "C"
