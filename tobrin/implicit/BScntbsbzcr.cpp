// Candidate silhouette spans of a rational B-spline surface.  The
// homogeneous net P and its derivative nets Pu, Pv are brought onto one
// knot vector (order raising of the derivatives, one more of every interior
// knot), so that on a span all three are convex combinations of the same
// window of poles.  det(Pu, Pv, P, E), E = (d, 0), expanded about the window
// means into constant, linear, quadratic and cubic parts, is bounded below
// by |constant| minus bounds of the other three.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/knot_insertion_joining.h"
#include "tobrin/bases/linear_algebra.h"
#include "tobrin/implicit/internal.hpp"
#include "tobrin/implicit/silhouette_spans.h"

namespace {

// Distinct values of a knot vector with their multiplicities and the index
// of their last occurrence, in caller-supplied arrays of n entries.
struct Distinct {
    double *value;
    bs_long *mult;
    bs_long *last;
    bs_long size = 0;
};

void distinct_knots(const double *k, bs_long n, Distinct &d) {
    d.size = 0;
    for (bs_long i = 0; i < n; ++i) {
        if (d.size == 0 || k[i] != d.value[d.size - 1]) {
            d.value[d.size] = k[i];
            d.mult[d.size] = 1;
            d.last[d.size] = i;
            ++d.size;
        } else {
            ++d.mult[d.size - 1];
            d.last[d.size - 1] = i;
        }
    }
}

// rows nets of a x b (first index fastest) into rows nets of b x a.
void transpose(bs_long rows, bs_long a, bs_long b, const double *in, double *out) {
    for (bs_long r = 0; r < rows; ++r) {
        const double *s = in + static_cast<size_t>(r) * a * b;
        double *t = out + static_cast<size_t>(r) * a * b;
        for (bs_long j = 0; j < b; ++j)
            for (bs_long i = 0; i < a; ++i) t[i * b + j] = s[j * a + i];
    }
}

double det4(const double *a, const double *b, const double *c, const double *e, bs_long *rc) {
    double x[4];
    BSprod3d4(b, c, e, x, rc);
    return a[0] * x[0] + a[1] * x[1] + a[2] * x[2] + a[3] * x[3];
}

double dot4(const double *a, const double *b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

void matvec4(const double *M, const double *x, double *y) {
    for (int r = 0; r < 4; ++r) y[r] = dot4(M + 4 * r, x);
}

} // namespace

extern "C" void BScntbsbzcr(const bspline_surface *surface, const double *d, double tol,
                            bs_long *count, bs_long *spans, bs_long *rc) {
    *rc = RC_OK;
    if (!count || !spans || !d || !bs::finite3(d) || std::isnan(tol) ||
        !bs::usable_surface(surface, true)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScntbsbzcr");
    }
    *count = 0;
    const bs_long ku = surface->u_order, kv = surface->v_order;
    const bs_long nu = surface->u_num_poles, nv = surface->v_num_poles;
    const double *uk = surface->u_knots, *vk = surface->v_knots;
    bs::ScratchArray<bs_long> ints(2 * static_cast<size_t>(nu + ku + nv + kv), rc);
    bs::ScratchArray<double> vals(static_cast<size_t>(nu + ku + nv + kv), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScntbsbzcr");
    Distinct du{vals.data(), ints.data(), ints.data() + (nu + ku)};
    Distinct dv{vals.data() + (nu + ku), ints.data() + 2 * (nu + ku),
                ints.data() + 2 * (nu + ku) + (nv + kv)};
    distinct_knots(uk, nu + ku, du);
    distinct_knots(vk, nv + kv, dv);
    if (du.size < 2 || dv.size < 2) return; // no span of positive width
    // Interior distinct values, in order.
    const double *uin = du.value + 1, *vin = dv.value + 1;
    const bs_long Du = du.size - 2, Dv = dv.size - 2;
    const bs_long NU = nu + Du, NV = nv + Dv;
    const size_t big = 4 * static_cast<size_t>(NU) * NV;
    const size_t knots_room = static_cast<size_t>(NU + NV + ku + kv + 4);
    bs::ScratchArray<double> work(5 * big + 2 * knots_room, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScntbsbzcr");
    double *P = work.data(), *Su = P + big, *Sv = Su + big, *A = Sv + big, *B = A + big;
    double *kn = B + big;

    // Homogeneous net, coordinate-major, and its derivative nets.
    const size_t nn = static_cast<size_t>(nu) * nv;
    for (size_t p = 0; p < nn; ++p) {
        for (int c = 0; c < 3; ++c) A[c * nn + p] = surface->poles[3 * p + c];
        A[3 * nn + p] = surface->weights[p];
    }
    BSdercvbs(static_cast<bs_short>(ku), nu, 4 * nv, A, uk, B); // Su: 4 x (nu-1) x nv
    bs_long n_out = 0;
    BSincord1(ku - 1, 4 * nv, nu - 1, B, uk + 1, &n_out, Su, kn, rc); // 4 x NU x nv
    if (*rc != RC_OK) return bs::trace(rc, "BScntbsbzcr");
    if (n_out != NU) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScntbsbzcr");
    }
    BSderpovbs(static_cast<bs_short>(kv), nu, nv, 4, A, vk, B, rc); // Sv: 4 x nu x (nv-1)
    if (*rc != RC_OK) return bs::trace(rc, "BScntbsbzcr");
    transpose(4, nu, nv - 1, B, Sv);                                  // v fastest
    BSincord1(kv - 1, 4 * nu, nv - 1, Sv, vk + 1, &n_out, B, kn, rc); // 4 x nu curves of NV
    if (*rc != RC_OK) return bs::trace(rc, "BScntbsbzcr");
    if (n_out != NV) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScntbsbzcr");
    }
    transpose(4, NV, nu, B, Sv); // u fastest: 4 x nu x NV
    // One more of every interior u knot in P and Sv.
    if (Du > 0) {
        BSinsertmkt(ku, 4 * nv, nu, A, uk, Du, uin, P, kn, rc); // 4 x NU x nv
        if (*rc != RC_OK) return bs::trace(rc, "BScntbsbzcr");
        BSinsertmkt(ku, 4 * NV, nu, Sv, uk, Du, uin, B, kn, rc); // 4 x NU x NV
        if (*rc != RC_OK) return bs::trace(rc, "BScntbsbzcr");
        std::memcpy(Sv, B, big * sizeof(double));
    } else {
        std::memcpy(P, A, 4 * nn * sizeof(double));
    }
    // One more of every interior v knot in P and Su.
    if (Dv > 0) {
        for (double *net : {P, Su}) {
            transpose(4, NU, nv, net, A);
            BSinsertmkt(kv, 4 * NU, nv, A, vk, Dv, vin, B, kn, rc);
            if (*rc != RC_OK) return bs::trace(rc, "BScntbsbzcr");
            transpose(4, NV, NU, B, net);
        }
    }

    const size_t NN = static_cast<size_t>(NU) * NV;
    const double E[4] = {d[0], d[1], d[2], 0.0};
    const double dlen = std::hypot(d[0], d[1], d[2]);
    const bs_long su = nu - ku + 1, window = ku * kv;
    bs::ScratchArray<double> devs(12 * static_cast<size_t>(window), rc); // dSu, dSv, dP per point
    if (*rc != RC_OK) return bs::trace(rc, "BScntbsbzcr");
    double *const dev = devs.data();
    bs_long ustart = 0, vstart = 0;
    for (bs_long jj = 0; jj + 1 < dv.size; ++jj) {
        if (jj > 0) vstart += dv.mult[jj] + 1;
        ustart = 0;
        for (bs_long ii = 0; ii + 1 < du.size; ++ii) {
            if (ii > 0) ustart += du.mult[ii] + 1;
            double p0[4] = {0, 0, 0, 0}, su0[4] = {0, 0, 0, 0}, sv0[4] = {0, 0, 0, 0};
            auto at = [&](const double *net, bs_long a, bs_long b, int c) {
                return net[c * NN + static_cast<size_t>(vstart + b) * NU + ustart + a];
            };
            for (bs_long b = 0; b < kv; ++b)
                for (bs_long a = 0; a < ku; ++a)
                    for (int c = 0; c < 4; ++c) {
                        p0[c] += at(P, a, b, c);
                        su0[c] += at(Su, a, b, c);
                        sv0[c] += at(Sv, a, b, c);
                    }
            for (int c = 0; c < 4; ++c) p0[c] /= window, su0[c] /= window, sv0[c] /= window;
            const double F0 = std::fabs(det4(su0, sv0, p0, E, rc));
            double c1[4], c2[4], c3[4], W1[16], W2[16], W3[16];
            BSprod3d4(sv0, p0, E, c1, rc);
            BSprod3d4(p0, su0, E, c2, rc);
            BSprod3d4(su0, sv0, E, c3, rc);
            BSprod2d4(su0, E, W1, rc);
            BSprod2d4(E, sv0, W2, rc);
            BSprod2d4(p0, E, W3, rc);
            double t1 = 0.0, mP = 0, mSu = 0, mSv = 0, mPw = 0, mSuw = 0, mSvw = 0;
            for (bs_long b = 0; b < kv; ++b)
                for (bs_long a = 0; a < ku; ++a) {
                    double *e = dev + 12 * static_cast<size_t>(b * ku + a);
                    for (int c = 0; c < 4; ++c) {
                        e[c] = at(Su, a, b, c) - su0[c];
                        e[4 + c] = at(Sv, a, b, c) - sv0[c];
                        e[8 + c] = at(P, a, b, c) - p0[c];
                    }
                    t1 = std::fmax(t1, std::fabs(dot4(c1, e) + dot4(c2, e + 4) + dot4(c3, e + 8)));
                    mSu = std::fmax(mSu, std::hypot(e[0], e[1], e[2]));
                    mSv = std::fmax(mSv, std::hypot(e[4], e[5], e[6]));
                    mP = std::fmax(mP, std::hypot(e[8], e[9], e[10]));
                    mSuw = std::fmax(mSuw, std::fabs(e[3]));
                    mSvw = std::fmax(mSvw, std::fabs(e[7]));
                    mPw = std::fmax(mPw, std::fabs(e[11]));
                }
            // Quadratic part: sum over the window's pairs of
            // det(su0, dSv_i, dP_j, E) + det(dSu_j, sv0, dP_i, E) + det(dSu_i, dSv_j, p0, E),
            // through the dual forms (dP_j.W1 dSv_i = -det(su0, dSv_i, dP_j, E),
            // dSu_j.W2 dP_i = det(dSu_j, sv0, dP_i, E), dSv_j.W3 dSu_i = -det(dSu_i, dSv_j, p0, E)).
            double t2 = 0.0;
            for (bs_long i = 0; i < window; ++i) {
                const double *ei = dev + 12 * static_cast<size_t>(i);
                double w1[4], w2[4], w3[4];
                matvec4(W1, ei + 4, w1);
                matvec4(W2, ei + 8, w2);
                matvec4(W3, ei, w3);
                for (bs_long j = 0; j < window; ++j) {
                    const double *ej = dev + 12 * static_cast<size_t>(j);
                    t2 += std::fabs(-dot4(ej + 8, w1) + dot4(ej, w2) - dot4(ej + 4, w3));
                }
            }
            const double t3 = dlen * (mP * mSv * mSuw + mP * mSu * mSvw + mSv * mSu * mPw);
            if (!(t3 + t2 + t1 + tol < F0)) {
                const bs_long i_span = du.last[ii] - (ku - 1), j_span = dv.last[jj] - (kv - 1);
                spans[(*count)++] = j_span * su + i_span;
            }
        }
    }
}
