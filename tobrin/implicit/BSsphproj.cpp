// Quadric matrix of a sphere: A = I, b = -centre, c = |centre|^2 - r^2.
#include "tobrin/implicit/internal.hpp"
#include "tobrin/implicit/quadric_frames.h"

extern "C" void BSsphproj(double radius, const double *centre, double *matrix) {
    if (!centre || !matrix) return;
    const double A[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double cc = centre[0] * centre[0] + centre[1] * centre[1] + centre[2] * centre[2];
    bs::quadric_from_parts(A, centre, cc - radius * radius, matrix);
}
