// Slots of the geometry layout and the vector printer.
#include "quellan/textform/geom_layout.hpp"

#include <initializer_list>

namespace bs {

namespace {

// Builds a slot mask from a list of slot numbers, each below 16: {0, 1, 5} gives 1 + 2 + 32 = 35.
// A slot listed twice sets its bit once.
constexpr uint16_t vbits(std::initializer_list<int> idx) {
    uint16_t m = 0;
    for (int i : idx) m |= (uint16_t)(1u << i);
    return m;
}
// Mask of the n lowest slots, for n from 0 to 8: first_n(3) is 8 - 1 = 7, which is slots 0, 1 and
// 2.
constexpr uint8_t first_n(int n) { return (uint8_t)((1u << n) - 1u); }

} // namespace

// The initialisers are positional, in the member order of GeomSlots: vectors, scalars, points,
// cone_flag, generator, class_name. A change to that struct must be carried into each row here and
// in geom_surface_slots.
GeomSlots geom_curve_slots(bs_short type) {
    switch (type) {
    case GEOM_CV_POINT: return {vbits({0}), 0, false, false, false, "QJ3dpoint"};
    case GEOM_CV_LINESEG: return {vbits({0, 1, 5}), first_n(1), false, false, false, "QJ3dlineseg"};
    case GEOM_CV_CIRCLE:
        return {vbits({0, 1, 5, 6}), first_n(1), false, false, false, "QJ3dcircle"};
    case GEOM_CV_ELLIPSE:
        return {vbits({0, 1, 2, 3, 5, 6, 7, 8}), first_n(3), false, false, false, "QJ3dellipse"};
    case GEOM_CV_TYPE4: return {vbits({0, 1, 2, 5, 6, 7}), 0, false, false, false, ""};
    case GEOM_CV_TYPE5: return {vbits({0, 1, 2, 3, 5, 6, 7, 8, 9}), 0, false, false, false, ""};
    case GEOM_CV_CIRARC:
        return {vbits({0, 1, 2, 5, 6, 7}), first_n(2), false, false, false, "QJ3dcirarc"};
    case GEOM_CV_ELLARC:
        return {
            vbits({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), first_n(4), false, false, false, "QJ3dellarc"};
    // No slots at all: only the class name is given for this type.
    case GEOM_CV_BSPLINE: return {0, 0, false, false, false, "QJ3bcsubbc"};
    case GEOM_CV_TYPE9: return {vbits({0, 5}), 0, false, false, false, ""};
    // The point list has no fixed length, so it is announced by the points flag instead of by slot
    // bits.
    case GEOM_CV_LINESTR: return {0, 0, true, false, false, "QJ3dlinestr"};
    case GEOM_CV_TYPE11: return {0, 0, true, false, false, ""};
    default: return {0, 0, false, false, false, ""};
    }
}

GeomSlots geom_surface_slots(bs_short type) {
    switch (type) {
    // This type still has vector slots 0 and 7, unlike an unknown type, which falls to the default
    // row and has none.
    case GEOM_SF_NONE: return {vbits({0, 7}), 0, false, false, false, ""};
    case GEOM_SF_PLANE:
        return {vbits({0, 1, 2, 3, 7, 8, 9}), first_n(2), false, false, false, "OKVplane"};
    case GEOM_SF_SPHERE:
        return {vbits({0, 1, 2, 3, 7, 8, 9}), first_n(1), false, false, false, "OKVsphere"};
    case GEOM_SF_CYLINDER:
        return {vbits({0, 1, 2, 7, 8}), first_n(2), false, false, false, "OKVcylindr"};
    case GEOM_SF_CONE:
        return {vbits({0, 1, 2, 3, 4, 7, 8}), first_n(5), false, true, false, "OKVcone"};
    case GEOM_SF_PCYLINDER:
        return {vbits({0, 1, 2, 3, 7, 8, 9}), first_n(3), false, false, false, "OKVpcylindr"};
    case GEOM_SF_PCONE:
        return {vbits({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), first_n(6), false, true, false, "OKVpcone"};
    case GEOM_SF_TORUS:
        return {vbits({0, 1, 2, 7, 8, 9, 10}), first_n(2), false, false, false, "OKVtorus"};
    case GEOM_SF_TYPE7:
        return {vbits({0, 1, 2, 3, 7, 8, 9, 10, 11}), first_n(4), false, false, false, ""};
    case GEOM_SF_TYPE8:
        return {vbits({0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11}), first_n(3), false, false, false, ""};
    // The third flag marks the two types that carry a generator besides their vectors and one
    // scalar.
    case GEOM_SF_PROJECT: return {vbits({0, 7}), first_n(1), false, false, true, "OKVproject"};
    case GEOM_SF_REVOL: return {vbits({0, 7}), first_n(1), false, false, true, "OKVrevol"};
    case GEOM_SF_GENBS: return {0, 0, false, false, false, "OKVgenbs"};
    default: return {0, 0, false, false, false, ""};
    }
}

void geom_put_vector(FILE *s, const double *v) {
    // %lf prints six decimals, so finer digits are lost in the text: 0.0000004 comes out as
    // 0.000000. The three blanks after the last number are part of the layout.
    std::fprintf(s, "%lf   %lf   %lf   \n", v[0], v[1], v[2]);
}

} // namespace bs
