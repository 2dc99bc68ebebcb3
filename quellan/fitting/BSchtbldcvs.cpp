// Cross curves of one network cell.  A surface S blended between the u
// pieces A and B by the interpolant g of the blend function f on C's knots
// is sampled at the nodes of A and C; the deviations of C and D from S,
// taken in the local frames (u tangent, binormal, normal) of S, are blended
// across the cell with f and added to S at the nodes of every interior cross
// curve.  The node parameters are measured relative to each piece's range.
#include <cmath>
#include <cstring>

#include "common/bs_math.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_interp.h"
#include "quellan/fitting/internal.hpp"
#include "quellan/fitting/networks.h"

namespace {

constexpr size_t kLocal = 100;

// Blend weight of the first side at t in [0, 1].
double blend(bs_long option, double t) {
    if (option == 1) return 1.0 - t;
    return (1.0 - t) * (1.0 - t) * (1.0 + 2.0 * t);
}

bool compatible(const bspline_curve *a, const bspline_curve *b) {
    if (!bs::fit::curve_ok(a) || !bs::fit::curve_ok(b) || a->order != b->order ||
        a->num_poles != b->num_poles || a->num_knots != b->num_knots)
        return false;
    return (a->rational != 0) == (b->rational != 0);
}

// Weight of pole i of b when a (compatible with b) is rational.
double weight_of(const bspline_curve *a, const bspline_curve *b, bs_long i) {
    return a->rational ? b->weights[i] : 1.0;
}

// Normalises v in place to a unit vector; false when it is (near) zero.
bool unit(double *v) {
    bs_long rc = RC_OK;
    return BSnorvec(&rc, v) != FALSE;
}

} // namespace

extern "C" void BSchtbldcvs(const bspline_curve *A, const bspline_curve *B, const bspline_curve *C,
                            const bspline_curve *D, bs_long option, bs_short flag,
                            bspline_curve **out, bs_long *rc) {
    *rc = RC_OK;
    if (!compatible(A, B) || !compatible(C, D) || !out) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSchtbldcvs");
    }
    const bs_long nA = A->num_poles, nC = C->num_poles;
    for (bs_long i = 0; i < nA; ++i)
        if (!out[i] || !out[i]->poles || !out[i]->knots || (C->rational && !out[i]->weights)) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSchtbldcvs");
        }
    bs::fit::LocalOrScratch<double, kLocal> tA((size_t)nA, rc);
    bs::fit::LocalOrScratch<double, kLocal> tC((size_t)nC, rc);
    bs::fit::LocalOrScratch<double, kLocal> g((size_t)nC, rc);
    bs::fit::LocalOrScratch<double, kLocal> dev((size_t)6 * nC, rc); // a1..a3, b1..b3
    bs::fit::LocalOrScratch<double, kLocal> data((size_t)3 * nC, rc);
    const size_t grid = (size_t)3 * nA * nC;
    bs::fit::LocalOrScratch<double, kLocal> P(grid, rc), Du(grid, rc), Dv(grid, rc);
    bs::fit::LocalOrScratch<double, kLocal> E1(grid, rc), E2(grid, rc), E3(grid, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSchtbldcvs");
    bs_long count = 0;
    BSnodevals(A->order, A->num_knots, A->knots, 0, &count, tA.data(), rc);
    if (*rc == RC_OK) BSnodevals(C->order, C->num_knots, C->knots, 0, &count, tC.data(), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSchtbldcvs");
    const double a0 = A->knots[A->order - 1], a1 = A->knots[nA];
    const double c0 = C->knots[C->order - 1], c1 = C->knots[nC];

    // Blend coefficients: the interpolant of f at C's nodes on C's knots.
    bspline_curve *gcv = nullptr;
    bspline_surface *S = nullptr;
    struct Release {
        bspline_curve *&g;
        bspline_surface *&s;
        bs_long *rc;
        ~Release() {
            bs::fit::free_surface(s, rc);
            bs::fit::free_curve(g, rc);
        }
    } release{gcv, S, rc};
    for (bs_long j = 0; j < nC; ++j) {
        data[3 * j] = tC[j];
        data[3 * j + 1] = blend(option, (tC[j] - c0) / (c1 - c0));
        data[3 * j + 2] = 0.0;
    }
    BSfitratcv(nC, data.data(), nullptr, tC.data(), nullptr, C->order, C->num_knots, C->knots, 0,
               &gcv, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSchtbldcvs");
    for (bs_long j = 0; j < nC; ++j) g[j] = gcv->poles[3 * j + 1];

    // Blend surface between A and B.
    BSallocsf(A->order, C->order, nA, nC, A->rational, 0, &S, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSchtbldcvs");
    S->u_periodic = A->periodic;
    S->u_non_uniform = A->non_uniform;
    S->u_phy_closed = A->phy_closed;
    S->v_non_uniform = C->non_uniform;
    std::memcpy(S->u_knots, A->knots, sizeof(double) * (size_t)A->num_knots);
    std::memcpy(S->v_knots, C->knots, sizeof(double) * (size_t)C->num_knots);
    for (bs_long j = 0; j < nC; ++j) {
        const double gj = g[j], hj = 1.0 - g[j];
        for (bs_long i = 0; i < nA; ++i) {
            double *p = S->poles + 3 * (j * nA + i);
            if (A->rational) {
                const double wa = A->weights[i], wb = weight_of(A, B, i);
                const double W = gj * wa + hj * wb;
                for (int c = 0; c < 3; ++c)
                    p[c] = (gj * A->poles[3 * i + c] / wa + hj * B->poles[3 * i + c] / wb) * W;
                S->weights[j * nA + i] = W;
            } else {
                for (int c = 0; c < 3; ++c)
                    p[c] = gj * A->poles[3 * i + c] + hj * B->poles[3 * i + c];
            }
        }
    }

    // Grid and frames at the nodes.
    BSsfarrev1(rc, S, nA, tA.data(), nC, tC.data(), P.data(), Du.data(), Dv.data());
    if (*rc != RC_OK) return bs::trace(rc, "BSchtbldcvs");
    for (bs_long j = 0; j < nC; ++j)
        for (bs_long i = 0; i < nA; ++i) {
            const size_t at = 3 * ((size_t)j * nA + i);
            double *du = Du.data() + at, *dv = Dv.data() + at;
            const bool uz = !unit(du), vz = !unit(dv);
            if (uz || vz) {
                double sub[9];
                BSsfeval1nz(rc, S, tA[i], tC[j], 0, 0, sub);
                if (*rc != RC_OK) return bs::trace(rc, "BSchtbldcvs");
                if (uz) {
                    std::memcpy(du, sub + 3, 3 * sizeof(double));
                    if (!unit(du)) *rc = RC_ZERO_LENGTH;
                }
                if (vz) {
                    std::memcpy(dv, sub + 6, 3 * sizeof(double));
                    if (!unit(dv)) *rc = RC_ZERO_LENGTH;
                }
                if (*rc != RC_OK) return bs::trace(rc, "BSchtbldcvs");
            }
            double *e1 = E1.data() + at, *e2 = E2.data() + at, *e3 = E3.data() + at;
            std::memcpy(e1, du, 3 * sizeof(double));
            bs::cross3(e1, dv, e3);
            if (!unit(e3)) {
                *rc = RC_ZERO_LENGTH;
                return bs::trace(rc, "BSchtbldcvs");
            }
            bs::cross3(e3, e1, e2);
        }

    // Deviations of C and D from the blend surface in the frames.
    for (bs_long j = 0; j < nC; ++j) {
        double cj[3], dj[3], rc_[3], rd[3];
        bs::fit::cartesian_pole(C, j, cj);
        const double wd = C->rational ? weight_of(C, D, j) : 1.0;
        for (int c = 0; c < 3; ++c) dj[c] = D->poles[3 * j + c] / wd;
        const size_t a0i = 3 * ((size_t)j * nA), a1i = 3 * ((size_t)j * nA + nA - 1);
        for (int c = 0; c < 3; ++c) {
            rc_[c] = cj[c] - P[a0i + c];
            rd[c] = dj[c] - P[a1i + c];
        }
        dev[6 * j + 0] = bs::dot3(rc_, E1.data() + a0i);
        dev[6 * j + 1] = bs::dot3(rc_, E2.data() + a0i);
        dev[6 * j + 2] = bs::dot3(rc_, E3.data() + a0i);
        dev[6 * j + 3] = bs::dot3(rd, E1.data() + a1i);
        dev[6 * j + 4] = bs::dot3(rd, E2.data() + a1i);
        dev[6 * j + 5] = bs::dot3(rd, E3.data() + a1i);
    }

    // Interior cross curves.
    for (bs_long i = 1; i + 1 < nA; ++i) {
        const double t = (tA[i] - a0) / (a1 - a0);
        const double wC = blend(option, t), wD = 1.0 - wC;
        bspline_curve *cv = out[i];
        for (bs_long j = 0; j < nC; ++j) {
            const size_t at = 3 * ((size_t)j * nA + i);
            double *p = cv->poles + 3 * j;
            for (int c = 0; c < 3; ++c) p[c] = P[at + c];
            if (j > 0 && j + 1 < nC) {
                const double *d = dev.data() + 6 * j;
                const double k1 = d[0] * wC + d[3] * wD, k2 = d[1] * wC + d[4] * wD,
                             k3 = d[2] * wC + d[5] * wD;
                for (int c = 0; c < 3; ++c)
                    p[c] += k1 * E1[at + c] + k2 * E2[at + c] + k3 * E3[at + c];
            }
            if (C->rational) {
                const double w = wC * C->weights[j] + wD * weight_of(C, D, j);
                cv->weights[j] = w;
                for (int c = 0; c < 3; ++c) p[c] *= w;
            }
        }
        cv->order = C->order;
        cv->num_poles = nC;
        cv->num_knots = C->num_knots;
        std::memcpy(cv->knots, C->knots, sizeof(double) * (size_t)C->num_knots);
        cv->periodic = C->periodic;
        cv->non_uniform = C->non_uniform;
        cv->planar = C->planar;
        cv->phy_closed = C->phy_closed;
        cv->rational = C->rational ? 1 : 0;
        cv->num_boundaries = 0;
    }
    if (!BScv_copy(rc, C, out[0]) || !BScv_copy(rc, D, out[nA - 1]))
        return bs::trace(rc, "BSchtbldcvs");
    if (flag) {
        BStnmktncsp(nA, out, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSchtbldcvs");
    }
}
