// Non-rational re-approximation of rational quadric pieces (a quarter
// cylinder, a torus piece, a sphere octant) by bicubic C1 surfaces at
// tolerances 1e-3, 1e-5 and 1e-7: BSftnrsftsf (maximum orders 4 x 4)
// against Open CASCADE's GeomConvert_ApproxSurface (degrees 3 x 3, C1 in
// both directions, up to 1000 segments).  Prints both times, the pole
// counts, the largest distance from the input on a 201 x 201 parameter
// grid (both results keep the input's parametrisation) and, for ours, the
// largest angle between the one-sided cross derivatives at Bezier joints.
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/compare/compare.hpp"
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_eval.h"
#include "quellan/fitting/surface_refit.h"
#include "tests/support/test_surfaces.hpp"

#ifdef BS_HAVE_OCCT
#include <GeomAbs_Shape.hxx>
#include <GeomConvert_ApproxSurface.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#endif

namespace {

// Input points on an n x n grid of the input's parameter range.
struct Grid {
    // Points are stored with the u index running fastest: the point at (u[i], v[j]) starts at
    // xyz[3 * (j * n + i)], which is the order deviation() reads them in.
    std::vector<double> u, v, xyz;
};
// Needs n >= 2, since the step divides by n - 1.
Grid sample(const bspline_surface *s, int n) {
    Grid g;
    // The usable range runs from knot order - 1 to knot num_poles: with order 4 and 5 poles that
    // is t[3] to t[5]. Knots outside it only support the basis functions at the ends.
    const double u0 = s->u_knots[s->u_order - 1], u1 = s->u_knots[s->u_num_poles];
    const double v0 = s->v_knots[s->v_order - 1], v1 = s->v_knots[s->v_num_poles];
    for (int i = 0; i < n; ++i) {
        g.u.push_back(u0 + (u1 - u0) * i / (n - 1));
        g.v.push_back(v0 + (v1 - v0) * i / (n - 1));
    }
    g.xyz.resize(3 * (size_t)n * n);
    bs_long rc = RC_OK;
    BSsfarrev0(&rc, const_cast<bspline_surface *>(s), n, g.u.data(), n, g.v.data(), g.xyz.data());
    return g;
}

// Compares points at equal parameters, not closest points, so a result with the right shape but a
// shifted parametrisation would still score a large distance. eval(u, v, p) has to fill all three
// entries of p.
template <class Eval>
double deviation(const Grid &g, Eval eval) {
    const int n = (int)g.u.size();
    double worst = 0;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            double p[3];
            eval(g.u[i], g.v[j], p);
            const double *q = &g.xyz[3 * ((size_t)j * n + i)];
            worst = std::fmax(worst, std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
        }
    return worst;
}

// Largest angle between one-sided derivatives across the Bezier joints
// (interior knots of multiplicity order - 1) of direction dir, from the
// pole rows next to each joint; 0 when there is none.
double joint_angle(const bspline_surface &s, int dir) {
    // Weights are not read, so the pole differences below stand for derivatives of a non-rational
    // surface only.
    const int k = dir == 0 ? s.u_order : s.v_order, n = dir == 0 ? s.u_num_poles : s.v_num_poles;
    const int across = dir == 0 ? s.v_num_poles : s.u_num_poles;
    const double *t = dir == 0 ? s.u_knots : s.v_knots;
    double worst = 0;
    // t[k] is the first knot after the k start knots, and indices from n on belong to the end.
    // Each pass handles one group of equal knots.
    for (int i = k; i < n;) {
        int m = 1;
        while (i + m < n && t[i + m] == t[i]) ++m;
        // At multiplicity k - 2 or less the surface is already C1 across the knot, so only groups
        // of k - 1 or more are measured. A cubic with a double knot is skipped, one with a triple
        // knot is not.
        if (m >= k - 1)
            for (int j = 0; j < across; ++j) {
                auto pole = [&](int a) {
                    const size_t at =
                        dir == 0 ? (size_t)j * s.u_num_poles + a : (size_t)a * s.u_num_poles + j;
                    return &s.poles[3 * at];
                };
                // For knots 0 (4 times), 0.5 (3 times), 1 (4 times), i is 4: pole 3 lies on the
                // joint, and poles 2 and 4 are its neighbours on either side.
                const double *a = pole(i - 2), *b = pole(i - 1), *c = pole(i);
                double l[3], r[3];
                // The true derivatives are these differences times positive factors that depend on
                // the knot spans, which leaves the angle unchanged. A jump in length alone
                // therefore does not show up.
                for (int q = 0; q < 3; ++q) l[q] = b[q] - a[q], r[q] = c[q] - b[q];
                // atan2 of the cross product's length and the dot product keeps tiny angles: for
                // (1, 0, 0) and (1, 1e-9, 0) it gives 1e-9, where acos would see a cosine rounded
                // to 1 and give 0.
                const double x = std::hypot(l[1] * r[2] - l[2] * r[1], l[2] * r[0] - l[0] * r[2],
                                            l[0] * r[1] - l[1] * r[0]);
                worst = std::fmax(worst, std::atan2(x, l[0] * r[0] + l[1] * r[1] + l[2] * r[2]));
            }
        i += m;
    }
    return worst;
}

#ifdef BS_HAVE_OCCT
// The same rational surface as an Open CASCADE record.
Handle(Geom_BSplineSurface) to_occt(const bspline_surface *s) {
    const int nu = s->u_num_poles, nv = s->v_num_poles;
    TColgp_Array2OfPnt poles(1, nu, 1, nv);
    TColStd_Array2OfReal weights(1, nu, 1, nv);
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            const size_t at = (size_t)j * nu + i;
            const double w = s->rational ? s->weights[at] : 1.0;
            // Rational poles are stored multiplied by their weight, while gp_Pnt needs plain
            // coordinates: x = 1 with weight 0.5 is stored as 0.5 and divided back here.
            poles(i + 1, j + 1) =
                gp_Pnt(s->poles[3 * at] / w, s->poles[3 * at + 1] / w, s->poles[3 * at + 2] / w);
            weights(i + 1, j + 1) = w;
        }
    // Turns a flat knot vector into values and multiplicities: 0, 0, 0, 1, 1, 1 becomes {0, 1} and
    // {3, 3}. Only exactly equal neighbours are merged.
    auto distinct = [](const double *t, int count, std::vector<double> &k, std::vector<int> &m) {
        for (int i = 0; i < count; ++i) {
            if (!k.empty() && t[i] == k.back())
                ++m.back();
            else
                k.push_back(t[i]), m.push_back(1);
        }
    };
    std::vector<double> ku, kv;
    std::vector<int> mu, mv;
    distinct(s->u_knots, s->u_num_poles + s->u_order, ku, mu);
    distinct(s->v_knots, s->v_num_poles + s->v_order, kv, mv);
    TColStd_Array1OfReal uk(1, (int)ku.size()), vk(1, (int)kv.size());
    TColStd_Array1OfInteger um(1, (int)mu.size()), vm(1, (int)mv.size());
    for (size_t i = 0; i < ku.size(); ++i) uk((int)i + 1) = ku[i], um((int)i + 1) = mu[i];
    for (size_t i = 0; i < kv.size(); ++i) vk((int)i + 1) = kv[i], vm((int)i + 1) = mv[i];
    return new Geom_BSplineSurface(poles, weights, uk, vk, um, vm, s->u_order - 1, s->v_order - 1);
}
#endif

void run(const char *name, testsurf::Surface (*make)()) {
    for (double tol : {1e-3, 1e-5, 1e-7}) {
        testsurf::Surface in = make();
        const Grid g = sample(in.s, 201);
        bs_long rc = RC_OK;
        // The tolerance is not an argument of BSftnrsftsf, so it has to be set here before the
        // first call of ours.
        bs::ToleranceOverride chord(BSTOLPAR_chord_height_tol, tol, &rc);
        // Zeroed so that the first call of ours hands null pointers, not indeterminate ones, to
        // BSdbgfree.
        bspline_surface out{};
        auto ours = [&] {
            // Each repetition releases the arrays of the one before, so out holds the last result
            // once the timing ends, and the measurements below use that one.
            BSdbgfree(out.poles), BSdbgfree(out.u_knots), BSdbgfree(out.v_knots);
            BSftnrsftsf(in.s, 4, 4, 1, &out, &rc);
        };
        // Runs ours once to choose the count: 0.04 s gives 7 repetitions, and 1 s gives the
        // minimum of 3.
        const int reps = cmp::reps_for(0.3, ours);
        const double t_ours = cmp::best_seconds(reps, ours) * 1e3;
        const int poles_ours = out.u_num_poles * out.v_num_poles;
        const double e_ours = deviation(g, [&](double u, double v, double *p) {
            bs_long st = RC_OK;
            BSsfeval(&out, u, v, 0, p, &st);
        });
        const double angle = std::fmax(joint_angle(out, 0), joint_angle(out, 1));
        double t_occt = NAN, e_occt = NAN;
        int poles_occt = 0;
#ifdef BS_HAVE_OCCT
        Handle(Geom_BSplineSurface) src = to_occt(in.s);
        Handle(Geom_BSplineSurface) res;
        auto occt = [&] {
            // Catching inside the callable lets the timing loop go on after a failure; the null
            // handle then marks that there is no result.
            try {
                GeomConvert_ApproxSurface approx(src, tol, GeomAbs_C1, GeomAbs_C1, 3, 3, 1000, 0);
                res = approx.HasResult() ? approx.Surface() : Handle(Geom_BSplineSurface)();
            } catch (const Standard_Failure &) {
                res.Nullify();
            }
        };
        // reps was derived from the time of ours, so the cap of 20 limits the total here whatever
        // one approximation costs.
        t_occt = cmp::best_seconds(std::max(1, std::min(reps, 20)), occt) * 1e3;
        // Without a result the time is still printed, while the error stays nan and the pole count
        // 0.
        if (!res.IsNull()) {
            poles_occt = res->NbUPoles() * res->NbVPoles();
            e_occt = deviation(g, [&](double u, double v, double *p) {
                const gp_Pnt q = res->Value(u, v);
                p[0] = q.X(), p[1] = q.Y(), p[2] = q.Z();
            });
        }
#endif
        char label[60];
        std::snprintf(label, sizeof label, "%s tol %.0e", name, tol);
        cmp::line(label, t_ours, t_occt, "ms", e_ours, e_occt);
        std::printf("%-34s poles %d / %d, joint angle %.2g rad\n", "", poles_ours, poles_occt,
                    angle);
        // Releases the result of the last repetition, which no further call of ours will free.
        BSdbgfree(out.poles), BSdbgfree(out.u_knots), BSdbgfree(out.v_knots);
    }
}

} // namespace

int main() {
#ifndef BS_HAVE_OCCT
    std::printf("Open CASCADE not found at build time: the anchor columns are nan\n");
#endif
    cmp::header("Bicubic C1 re-approximation: BSftnrsftsf (4 x 4) against "
                "GeomConvert_ApproxSurface (errors: deviation from the input)");
    // Each call builds its surface anew for each of the three tolerances and prints two lines per
    // tolerance.
    run("quarter cylinder", testsurf::cylinder);
    run("torus piece", testsurf::torus);
    run("sphere octant", testsurf::sphere);
    return 0;
}
