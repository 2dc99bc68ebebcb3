// One parametrisation of a closed loop of F = 0 inside the window spanned
// by its vertical and horizontal tangent points: a rational genus-1 loop
// (degrees 2 x 2), a loop of a curve quadratic in v through an elliptic
// integral, or else the ellipse of the quadratic part pulled onto F = 0.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/legendre_restriction.h"
#include "tobrin/bases/polynomial_arithmetic.h"
#include "tobrin/bases/power_bezier_legendre.h"
#include "tobrin/implicit/conic_genus_branches.h"
#include "tobrin/implicit/implicit_records.h"
#include "tobrin/implicit/internal.hpp"

namespace {

// Copy of the first count doubles of a callee's block into a new owned one.
double *copy_block(double *src, size_t count) {
    // The source block is freed on both outcomes, so the caller must drop its old pointer; a null
    // return means the allocation failed and the data is gone.
    double *out = static_cast<double *>(BSdbgalloc(count * sizeof(double)));
    if (out) std::memcpy(out, src, count * sizeof(double));
    BSdbgfree(src);
    return out;
}

} // namespace

// On success ownership of *block passes to the caller: four rows of degree + 1 doubles with
// *rational_code 3, otherwise two rows with code 0. *degree and *block are written only on the
// success paths, so they hold nothing usable after an error.
extern "C" void BSeuvloop(bs_long du, bs_long dv, bs_long piece_count, const uv_rect *pieces,
                          const struct derivative_table *table,
                          const struct crossing_lists *crossings, double tol, bs_long *degree,
                          bs_long *rational_code, double **block, bs_long *rc) {
    if (!rc) return;
    *rc = RC_OK;
    if (du < 0 || dv < 0 || piece_count < 0 || (piece_count > 0 && !pieces) || !table ||
        !table->F || !crossings || !degree || !rational_code || !block || !(tol > 0.0) ||
        (crossings->n1 > 0 && !crossings->pts1) || (crossings->n2 > 0 && !crossings->pts2)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSeuvloop");
    }
    *rational_code = 0;
    const double *F = table->F;
    const size_t nf = (size_t)(du + 1) * (dv + 1);
    bs::ScratchArray<double> work(3 * nf + (du + 1) + (2 * du + 1), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSeuvloop");
    double *Fr = work.data(), *Ft = Fr + nf, *Fc = Ft + nf, *q = Fc + nf, *s = q + du + 1;

    double S = 0.0;
    // Since |P_k| <= 1 on the square, S bounds |F| there, and tol / S is the tolerance relative to
    // the size of F.
    for (size_t i = 0; i < nf; ++i) S += std::fabs(F[i]);
    double t_fit = tol / S;

    // Window of the loop.
    double umin = 1, umax = -1, vmin = 1, vmax = -1;
    auto in_piece = [&](double u, double v) {
        for (bs_long p = 0; p < piece_count; ++p)
            if (pieces[p].u0 <= u && u <= pieces[p].u1 && pieces[p].v0 <= v && v <= pieces[p].v1)
                return true;
        return false;
    };
    // At pts1 the tangent is horizontal, so these points give the v range; pts2 below gives the u
    // range. The reversed start values 1 and -1 let the first accepted point set both ends.
    for (bs_long i = 0; i < crossings->n1; ++i) {
        const double u = crossings->pts1[2 * i], v = crossings->pts1[2 * i + 1];
        if (in_piece(u, v)) vmin = std::min(vmin, v), vmax = std::max(vmax, v);
    }
    for (bs_long i = 0; i < crossings->n2; ++i) {
        const double u = crossings->pts2[2 * i], v = crossings->pts2[2 * i + 1];
        if (in_piece(u, v)) umin = std::min(umin, u), umax = std::max(umax, u);
    }
    // Fr and Ft describe F in window coordinates, where the window is again [-1, 1] x [-1, 1]. Fc
    // below stays in coordinates of the full square, so the loop builders that use it also receive
    // the window limits.
    BSlimlgd2(du, dv, F, umin, umax, vmin, vmax, Fr, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSeuvloop");
    bs_long tdu = 0, tdv = 0;
    BStrunuvlgd(du, dv, Fr, tol / 32.0, &tdu, &tdv, Ft);
    if (tdu < 2 || tdv < 2) {
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BSeuvloop");
    }
    const size_t nt = (size_t)(tdu + 1) * (tdv + 1);
    double St = 0.0;
    for (size_t i = 0; i < nt; ++i) St += std::fabs(Ft[i]);
    // The walk tolerance follows the size of the truncated restriction: with S = 8, St = 2 and tol
    // = 1e-6 it is 2.5e-7.
    const double t_walk = tol * St / S;
    BSlgdtcan2(du, dv, F, Fc, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSeuvloop");

    bs_long genus = 0, fd = 0, r = 0, n = 0;
    double *blk = nullptr;
    if (du == 2 && dv == 2) {
        // t_fit is narrowed in place: a (2, 2) curve that falls through to the dv == 2 case is
        // divided by 32 again, and the ellipse fit at the end receives the narrowed value too.
        t_fit /= 32.0;
        bs_long grc = RC_OK;
        BSgenusalg2(2, Fc, Fc + 3, Fc + 6, t_fit, &genus, &fd, q, &r, s, &grc);
        if (grc == RC_OK && genus == 1 && fd == 0) {
            BSloopgenu1(Fc, umin, umax, vmin, vmax, t_fit, &n, &blk, &grc);
            if (blk) {
                // The copy is made before grc is looked at, so a block that came with an error is
                // also owned here and is freed below. Only lack of memory ends the call; other
                // failures stay in grc and lead to the next method.
                blk = copy_block(blk, 4 * (size_t)(n + 1));
                if (!blk) {
                    *rc = RC_NO_MEMORY;
                    return bs::trace(rc, "BSeuvloop");
                }
                if (grc == RC_OK) {
                    *degree = n;
                    *rational_code = 3;
                    *block = blk;
                    return;
                }
                BSdbgfree(blk);
                blk = nullptr;
            }
        }
    }
    if (dv == 2) {
        t_fit /= 32.0;
        bs_long grc = RC_OK;
        BSgenusalg2(du, Fc, Fc + du + 1, Fc + 2 * (du + 1), t_fit, &genus, &fd, q, &r, s, &grc);
        // With fd == 0 and a positive genus, s still holds the whole discriminant of degree 2 du,
        // as no squared factor was divided out of it.
        if (grc == RC_OK && fd == 0) {
            bs_long code = 0;
            BSloophyper(du, Fc, s, umin, umax, t_fit, &n, &code, &blk, &grc);
            if (blk) {
                blk = copy_block(blk, 2 * (size_t)(n + 1));
                if (!blk) {
                    *rc = RC_NO_MEMORY;
                    return bs::trace(rc, "BSeuvloop");
                }
                if (grc == RC_OK) {
                    *degree = n;
                    *block = blk;
                    return;
                }
                BSdbgfree(blk);
                blk = nullptr;
            }
        }
    }

    // The ellipse of the quadratic part of the restricted, truncated F.
    bs::ScratchArray<double> pw(3 * nt + 2, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSeuvloop");
    double *Ftc = pw.data(), *Fu = Ftc + nt, *Fv = Fu + nt;
    BSlgdtcan2(tdu, tdv, Ft, Ftc, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSeuvloop");
    BSdercan2x(tdu, tdv, Ftc, Fu);
    BSdercan2y(tdu, tdv, Ftc, Fv);
    bs_long kind = 0;
    double C[2], A[2], B[2];
    bs::quadratic_part_conic(tdu, Ft, tol, &kind, C, A, B, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSeuvloop");
    if (kind != CONIC_ELLIPSE) {
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BSeuvloop");
    }
    // The parameter range from -pi to pi is one full turn of the ellipse, which closes the loop.
    BSelcvlgd(C, A, B, -bs::kPi, bs::kPi, tdu, tdv, Ftc, Fu, Fv, t_walk, t_fit, &n, &blk, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSeuvloop");
    const double hu = 0.5 * (umax - umin), hv = 0.5 * (vmax - vmin);
    // Half the width scales the whole row, while the centre goes only into the constant term
    // because P_0 = 1. A window from 0.2 to 0.6 has hu = 0.2 and centre 0.4, so the value 1 maps
    // to 0.6.
    for (bs_long i = 0; i <= n; ++i) {
        blk[i] *= hu;
        blk[n + 1 + i] *= hv;
    }
    blk[0] += 0.5 * (umax + umin);
    blk[n + 1] += 0.5 * (vmax + vmin);
    *degree = n;
    *block = blk;
}
