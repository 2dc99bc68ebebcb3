// Helpers shared by the routines of this directory (internal, never exported).
#ifndef QUELLAN_EXCHANGE_INTERNAL_HPP
#define QUELLAN_EXCHANGE_INTERNAL_HPP

#include "common/bs_types.h"
#include "quellan/exchange/power_forms.h"

namespace bs {

// ---- pieces and their Bezier form ------------------------------------------
// Largest order of a segment or patch in one direction: the change-of-basis
// matrices and the Bezier blocks of one patch are fixed arrays of 256.
constexpr bs_long kPieceMaxOrder = 16;
constexpr bs_long kPieceBlock = kPieceMaxOrder * kPieceMaxOrder;

inline bool piece_order_ok(bs_long k) { return k >= 1 && k <= kPieceMaxOrder; }

// Checks a parameter list of count + 1 values: finite and strictly
// increasing.  RC_OK or RC_INVALID.
bs_long check_params(bs_long count, const double *params);
// Checks every segment before any is converted: a record and its arrays are
// present (RC_INVALID), its order lies in 1..16 (RC_BAD_ORDER) and its
// coefficients are finite (RC_INVALID).
bs_long check_segments(bs_long n, poly_segment *const *segments);
// The same for n patches.
bs_long check_patches(bs_long n, poly_patch *const *patches);

// Bezier poles of one segment on its interval: M is the power-to-Bernstein
// matrix of BSrevbincof (order, transpose 1); xyz receives order poles of
// three doubles, w (when not null) the Bezier coefficients of coef_w.
void segment_bezier(const poly_segment &seg, const double *M, double *xyz, double *w);

// Bezier poles of one patch: Mu = BSrevbincof (ku, 0), Mv = BSrevbincof
// (kv, 1); out[c][ku * v + u] is coordinate c (x, y, z, then the weight
// when rational) of Bezier pole (u, v).  Codes of BSmult_mats.
void patch_bezier(const poly_patch &patch, const double *Mu, const double *Mv,
                  double (*out)[kPieceBlock], bs_long *rc);

// Checks of the grid conversions: outputs present and cleared, counts at
// least 1 (RC_NEGATIVE_COUNT below 0, RC_INVALID for 0), parameters and
// patches as above.
bs_long check_grid(bs_long nu, bs_long nv, const double *U, const double *V,
                   poly_patch *const *patches, bs_long *num_surfaces, bspline_surface ***surfaces);

// ---- conversions to B-splines ----------------------------------------------
// Steps of the chain conversion on VDA-FS segments (no argument checks, no
// trace): grouping, one curve per group with averaged junction poles,
// planarity and closure flags, knot removal.
void chain_to_curves(bs_long num_segments, const double *seg_params, bool group,
                     poly_segment *const *segments, bs_long *num_curves, bspline_curve ***curves,
                     bs_long *rc);

// Steps of the grid conversion on VDA-FS patches (no argument checks, no
// trace): join, or banding by rows / columns, else one surface per patch;
// then knot removal.
void grid_to_surfaces(bs_long nu, bs_long nv, const double *u_params, const double *v_params,
                      bool join, poly_patch *const *patches, bs_long *num_surfaces,
                      bspline_surface ***surfaces, bs_long *rc);

} // namespace bs

#endif
