// The pencil of two quadratic factors (internal): its perfect squares and
// the homography they give.
#ifndef TOBRIN_BASES_QUADRATIC_PENCIL_HPP
#define TOBRIN_BASES_QUADRATIC_PENCIL_HPP

#include "common/bs_types.h"

namespace bs {

// Perfect squares of the pencil Q1 + lambda Q2 of two quadratic factors
// (e, f: three coefficients each, lowest first): lambda_max and lambda_min
// (the real parts of the roots of the discriminant quadratic), the unit
// double-root directions (p, q) of BSdbroot2 and the weights alpha, beta,
// gamma, delta with which the squares rebuild Q1 and Q2.  snap sets a
// direction within 1e-15 of (1, 0) or (0, 1) to it.  Returns the status.
struct SquarePencil {
    double lmax, lmin, p1, q1, p2, q2, alpha, beta, gamma, delta;
};
bs_long square_pencil(const double *e, const double *f, bool snap, SquarePencil *out);
// The homography (s p1, -s q1, p2, -q2) normalised to |det| = 1 with
// h0 h3 >= 0, k = delta alpha / (gamma beta), *scale = factor times the
// squared normaliser.
void pencil_homography(const SquarePencil &sp, double s, double factor, double *h, double *k,
                       double *scale);

} // namespace bs

#endif
