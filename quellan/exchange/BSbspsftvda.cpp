// B-spline surface to a VDA-FS grid: each pair of knot spans longer than
// the knot tolerance is taken out as a Bezier patch, whose poles become
// power coefficients on the unit square by the Bernstein-to-power matrix
// applied along v and then along u.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_bezierform.h"
#include "outside/varsell/vs_knots.h"
#include "quellan/exchange/internal.hpp"
#include "quellan/textform/basis_spans.h"

// Walks the knot spans with v as the outer and u as the inner loop and writes one polynomial patch
// for each pair of non-empty spans, so patch (i, j) lands at j * num_u + i. The caller supplies
// the patch records, their coefficient arrays and the parameter arrays, which must be large enough
// because no capacity is passed in. The two counts also serve as write positions while the loops
// run. A failure inside a row stops the work before that row is counted.
extern "C" void BSbspsftvda(const bspline_surface *surface, bs_long *num_u_patches,
                            bs_long *num_v_patches, double *u_params, double *v_params,
                            poly_patch *const *patches, bs_long *rc) {
    *rc = RC_OK;
    if (num_u_patches) *num_u_patches = 0;
    if (num_v_patches) *num_v_patches = 0;
    const bspline_surface *sf = surface;
    if (!sf || !num_u_patches || !num_v_patches || !u_params || !v_params || !patches ||
        !sf->poles || !sf->u_knots || !sf->v_knots || (sf->rational && !sf->weights) ||
        sf->u_num_poles < sf->u_order || sf->v_num_poles < sf->v_order ||
        sf->u_num_knots != sf->u_num_poles + sf->u_order ||
        sf->v_num_knots != sf->v_num_poles + sf->v_order) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSbspsftvda");
    }
    // This test must precede the matrix and pole work below, which uses stack arrays sized for the
    // largest accepted order.
    if (!bs::piece_order_ok(sf->u_order) || !bs::piece_order_ok(sf->v_order)) {
        *rc = RC_BAD_ORDER;
        return bs::trace(rc, "BSbspsftvda");
    }
    const bs_long ku = sf->u_order, kv = sf->v_order;
    const double *tu = sf->u_knots, *tv = sf->v_knots;
    double tol = 0.0;
    BSsfkttol2(sf->u_order, sf->v_order, tu, tv, sf->u_num_poles, sf->v_num_poles, sf->poles,
               sf->rational ? sf->weights : nullptr, &tol, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSbspsftvda");
    double Mu[bs::kPieceBlock], Mv[bs::kPieceBlock];
    // The two matrices are read in transposed layouts: Mu by pole and then power, Mv by power and
    // then pole. For order 3, poles 0, 1, 4 give the coefficients 0, 2 * 1 - 2 * 0 = 2 and 0 - 2 *
    // 1 + 4 = 2.
    BSbincof(ku, 0, Mu, rc);
    if (*rc == RC_OK) BSbincof(kv, 1, Mv, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSbspsftvda");
    double poles[3 * bs::kPieceBlock], weights[bs::kPieceBlock];
    double uk[2 * bs::kPieceMaxOrder], vk[2 * bs::kPieceMaxOrder];
    bspline_surface patch{};
    const bs_short one = 1;
    u_params[0] = tu[ku - 1];
    v_params[0] = tv[kv - 1];
    bs_long produced = 0;
    const int dims = sf->rational ? 4 : 3;
    for (bs_long j = kv - 1; j < sf->v_num_poles && *rc == RC_OK; ++j) {
        // Repeated knots form empty spans that carry no patch. For order 3 and knots 0 0 0 1 1 2 2
        // 2, j takes 2, 3 and 4, and j = 3 is skipped. The negated comparison also skips a span
        // whose length is not a number.
        if (!(std::fabs(tv[j + 1] - tv[j]) > tol)) continue;
        // Entry 0 holds the start of the domain, so the end of a span goes one place after the
        // number of finished rows.
        v_params[*num_v_patches + 1] = tv[j + 1];
        for (bs_long i = ku - 1; i < sf->u_num_poles; ++i) {
            if (!(std::fabs(tu[i + 1] - tu[i]) > tol)) continue;
            poly_patch *out = patches[produced];
            if (!out || !out->coef_x || !out->coef_y || !out->coef_z ||
                (sf->rational && !out->coef_w)) {
                *rc = RC_INVALID;
                break;
            }
            // The patch header merely points at the stack buffers, which are reused for each patch
            // and need no release.
            patch.poles = poles;
            patch.u_knots = uk;
            patch.v_knots = vk;
            patch.weights = sf->rational ? weights : nullptr;
            if (!BSextrsfpch(rc, &i, &j, sf, &patch, &one, &one) || *rc != RC_OK) break;
            if (!BSscnvtomkt(rc, &patch) || *rc != RC_OK) break;
            out->u_order = sf->u_order;
            out->v_order = sf->v_order;
            out->rational = sf->rational;
            double *dst[4] = {out->coef_x, out->coef_y, out->coef_z, out->coef_w};
            double T[bs::kPieceBlock];
            for (int c = 0; c < dims; ++c) {
                // Poles are stored with u running fastest. The weight is read as a fourth
                // coordinate, so it goes through the same two passes as x, y and z.
                auto value = [&](bs_long a, bs_long b) {
                    const bs_long q = b * ku + a;
                    return c < 3 ? poles[3 * q + c] : weights[q];
                };
                // The first pass turns v poles into v powers while a still counts u poles; the
                // second pass needs the whole of T and does the same along u. The coefficient of
                // s^a2 t^b ends up at ku * b + a2.
                for (bs_long b = 0; b < kv; ++b)
                    for (bs_long a = 0; a < ku; ++a) {
                        double s = 0.0;
                        for (bs_long e = 0; e < kv; ++e) s += Mv[kv * b + e] * value(a, e);
                        T[ku * b + a] = s;
                    }
                for (bs_long b = 0; b < kv; ++b)
                    for (bs_long a2 = 0; a2 < ku; ++a2) {
                        double s = 0.0;
                        for (bs_long a = 0; a < ku; ++a) s += Mu[ku * a + a2] * T[ku * b + a];
                        dst[c][ku * b + a2] = s;
                    }
            }
            ++produced;
            // The u spans repeat in each row, so their bounds and count are taken during the first
            // row, while the v count is still 0.
            if (*num_v_patches == 0) {
                u_params[*num_u_patches + 1] = tu[i + 1];
                ++*num_u_patches;
            }
        }
        // The breaks above leave just the u loop; this one keeps a failed row out of the v count.
        if (*rc != RC_OK) break;
        ++*num_v_patches;
    }
    bs::trace(rc, "BSbspsftvda");
}
