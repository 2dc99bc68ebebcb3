// Writes an intersection link in the plain-text layout: kind and segment
// count, the model-space segments (kinds 0, 2), the parameter-space segments
// of one or two surfaces (kinds 1, 2), the end codes, values and limits.
#include <cstdio>

#include "outside/varsell/vs_guard.hpp"
#include "quellan/textform/geom_text.h"

namespace {

bool has_xyz(const isect_link &l) { return l.kind == LINK_XYZ || l.kind == LINK_BOTH; }
bool has_uv(const isect_link &l) { return l.kind == LINK_UV || l.kind == LINK_BOTH; }
bool has_uv1(const isect_link &l) {
    return has_uv(l) && (l.num_uv_sets == 1 || l.num_uv_sets == 2);
}
bool has_uv2(const isect_link &l) { return has_uv(l) && l.num_uv_sets == 2; }

// Every array the kind writes must be there for the count it claims;
// otherwise the text could not be read back.
bool printable(const isect_link &l) {
    if (l.num_segments < 0) return false;
    if (l.num_segments == 0) return true;
    return l.end_codes && (!has_xyz(l) || l.xyz_segments) && (!has_uv1(l) || l.uv_segments_1) &&
           (!has_uv2(l) || l.uv_segments_2);
}

void put_uv_segments(FILE *s, const double *seg, bs_long n) {
    for (bs_long i = 0; i < n; ++i, seg += 4) {
        std::fprintf(s, "%lf   %lf\n", seg[0], seg[1]);
        std::fprintf(s, "%lf   %lf\n\n", seg[2], seg[3]);
    }
}

void put_limits(FILE *s, const double *lim) {
    std::fprintf(s, "%lf\n%lf\n\n%lf\n%lf\n\n", lim[0], lim[1], lim[2], lim[3]);
}

} // namespace

extern "C" {

void BSprinlnk(FILE *stream, const isect_link *link, bs_long *rc) {
    *rc = RC_OK;
    if (!stream || !link || !printable(*link)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSprinlnk");
    }
    const isect_link &l = *link;
    const bs_long n = l.num_segments;
    std::fprintf(stream, "%hd\n%d\n\n", l.kind, (int)n);
    if (has_xyz(l)) {
        const double *seg = l.xyz_segments;
        for (bs_long i = 0; i < n; ++i, seg += 6) {
            std::fprintf(stream, "%lf   %lf   %lf\n", seg[0], seg[1], seg[2]);
            std::fprintf(stream, "%lf   %lf   %lf\n\n", seg[3], seg[4], seg[5]);
        }
        std::fputs("\n", stream);
    }
    std::fprintf(stream, "%hd\n", l.num_uv_sets);
    if (has_uv1(l)) {
        put_uv_segments(stream, l.uv_segments_1, n);
        std::fputs("\n", stream);
    }
    if (has_uv2(l)) {
        std::fputs("\n\n", stream);
        put_uv_segments(stream, l.uv_segments_2, n);
    }
    std::fputs("\n\n", stream);
    for (bs_long i = 0; i < 2 * n; ++i) std::fprintf(stream, "%hd\n", l.end_codes[i]);
    std::fputs("\n\n", stream);
    if (has_uv(l)) std::fprintf(stream, "%lf\n", l.uv_value_1);
    if (has_uv2(l)) std::fprintf(stream, "%lf\n", l.uv_value_2);
    if (has_xyz(l)) std::fprintf(stream, "%lf\n", l.xyz_value);
    std::fputs("\n\n", stream);
    if (has_uv(l)) put_limits(stream, l.uv_limits_1);
    if (has_uv2(l)) put_limits(stream, l.uv_limits_2);
}

} // extern "C"
