// Legendre patch to a B-spline surface: tensor control data from
// BSlgdbsplsf, uniform clamped knots on [0, 1] in both directions, weights
// from the weight component, planarity and closure flags.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_lines.h"
#include "tobrin/bases/work_sets.hpp"
#include "tobrin/bases/legendre_bspline.h"

namespace {

// Distance of the Cartesian poles a and b of the surface.
double pole_distance(const bspline_surface *sf, bs_long a, bs_long b, bs_long *rc) {
    double p[3], q[3];
    // Stored poles are premultiplied by their weights, so they are divided out before measuring.
    const double wa = sf->rational ? sf->weights[a] : 1.0;
    const double wb = sf->rational ? sf->weights[b] : 1.0;
    for (int c = 0; c < 3; ++c) {
        p[c] = sf->poles[3 * a + c] / wa;
        q[c] = sf->poles[3 * b + c] / wb;
    }
    return BSdistptpt(rc, p, q);
}

} // namespace

// Checks only ndim, rational and surface itself; the degrees and lgd are left to BSlgdbsplsf,
// which rejects negative degrees and a null lgd before any allocation here.
extern "C" void BSlgdbspsts(bs_long du, bs_long dv, bs_long ndim, bs_long rational,
                            const double *lgd, bs_long order_u, bs_long order_v, double tol,
                            bspline_surface **surface, bs_long *rc) {
    *rc = RC_OK;
    if (ndim < 1 || ndim > 3 || (rational != 0 && rational != 1) || !surface) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSlgdbspsts");
    }
    bs_long nu = 0, nv = 0;
    double *data = nullptr;
    // The weight travels as one more component after the coordinates, so it is fitted with the
    // same tol.
    BSlgdbsplsf(du, dv, ndim + rational, lgd, order_u, order_v, tol, &nu, &nv, &data, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlgdbspsts");
    // Each order is capped by its pole count, as a fit may return fewer poles than the requested
    // order.
    const bs_long ku = std::min(order_u, nu), kv = std::min(order_v, nv);
    BSallocsf((bs_short)ku, (bs_short)kv, nu, nv, (bs_short)rational, 0, surface, rc);
    if (*rc == RC_OK) {
        bspline_surface *sf = *surface;
        sf->u_order = (bs_short)ku;
        sf->v_order = (bs_short)kv;
        sf->u_periodic = sf->v_periodic = 0;
        sf->u_non_uniform = sf->v_non_uniform = 1;
        sf->u_num_poles = nu;
        sf->v_num_poles = nv;
        sf->rational = (bs_short)rational;
        std::memset(sf->poles, 0, sizeof(double) * 3 * (size_t)nu * (size_t)nv);
        for (bs_long l = 0; l < nv; ++l)
            for (bs_long j = 0; j < nu; ++j) {
                // The surface runs fastest in u, but data runs fastest in v because its last
                // conversion was along v. With nu = 4, nv = 3, j = 2, l = 1, c = 2, at is 6 and
                // poles[20] takes data[31].
                const bs_long at = l * nu + j;
                for (bs_long c = 0; c < ndim; ++c)
                    sf->poles[3 * at + c] = data[(c * nu + j) * nv + l];
                if (rational) sf->weights[at] = data[(ndim * nu + j) * nv + l];
            }
        sf->u_num_knots = ku + nu;
        sf->v_num_knots = kv + nv;
        bs::uniform_knots(ku, nu, sf->u_knots);
        bs::uniform_knots(kv, nv, sf->v_knots);
        double normal[3];
        BStst_plan(nu * nv, sf->poles, rational ? sf->weights : nullptr, &sf->planar, normal, rc);
        if (*rc == RC_OK) {
            // Closed until one row disproves it: the first and last pole of each v row must agree
            // within tol. With nu = 4, row 1 compares poles 4 and 7.
            sf->u_phy_closed = 1;
            for (bs_long l = 0; l < nv; ++l)
                if (pole_distance(sf, l * nu, l * nu + nu - 1, rc) > tol) {
                    sf->u_phy_closed = 0;
                    break;
                }
            sf->v_phy_closed = 1;
            // The same test between the first and last v rows: with nu = 4 and nv = 3, column 1
            // compares poles 1 and 9.
            for (bs_long j = 0; j < nu; ++j)
                if (pole_distance(sf, j, (nv - 1) * nu + j, rc) > tol) {
                    sf->v_phy_closed = 0;
                    break;
                }
            sf->pos_orient = 1;
            sf->on_off = 1;
            sf->num_boundaries = 0;
            sf->boundaries = nullptr;
        }
    }
    // Reached also when the allocation or the planarity test fails, so the temporary control data
    // is released either way.
    BSdbgfree(data);
    bs::trace(rc, "BSlgdbspsts");
}
