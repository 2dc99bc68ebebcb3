/* Every exported function of tobrin. */
#ifndef TOBRIN_H
#define TOBRIN_H

#include "common/bs_types.h"
#include "tobrin/bases/linear_algebra.h"
#include "tobrin/bases/evaluation.h"
#include "tobrin/bases/legendre_bspline.h"
#include "tobrin/bases/legendre_restriction.h"
#include "tobrin/bases/structured_entries.h"
#include "tobrin/bases/quadrature.h"
#include "tobrin/bases/power_bezier_legendre.h"
#include "tobrin/bases/knot_insertion_joining.h"
#include "tobrin/bases/polynomial_arithmetic.h"
#include "tobrin/bases/root_near_estimate.h"
#include "tobrin/approximation/surface_approximation.h"
#include "tobrin/approximation/legendre_fitting.h"
#include "tobrin/approximation/patch_composition.h"
#include "tobrin/approximation/curve_reapproximation.h"
#include "tobrin/approximation/rational_implicit_fits.h"
#include "tobrin/bases/leaf_solvers.h"
#include "tobrin/bases/common_roots.h"
#include "tobrin/bases/chebyshev_conversions.h"
#include "tobrin/bases/polynomial_gcd.h"
#include "tobrin/bases/elliptic.h"
#include "tobrin/implicit/conic_genus_branches.h"

#include "tobrin/implicit/implicit_records.h"
#include "tobrin/implicit/implicit_resolution.h"
#include "tobrin/implicit/quadric_frames.h"
#include "tobrin/implicit/silhouette_spans.h"
#include "tobrin/implicit/silhouette_equations.h"
#include "tobrin/implicit/quadric_intersections.h"
#include "tobrin/implicit/plane_intersection.h"
#include "tobrin/implicit/patch_silhouettes.h"

#endif
