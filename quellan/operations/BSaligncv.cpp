// Alignment of two curves at a common end: end spans isolated by knot
// insertion, a least-squares plane through the poles near the joint, and
// the joint and inner poles placed on one line, the joint dividing the two
// inner legs in the ratio sqrt(hB / hA) of the heights of the next poles
// above that line.
#include <cmath>
#include <initializer_list>

#include "outside/varsell/vs_guard.hpp"
#include "common/bs_math.hpp"
#include "common/bs_records.hpp"
#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_knots.h"
#include "outside/varsell/vs_lines.h"
#include "quellan/operations/curve_edits.h"

namespace {

// Joins two non-rational curves at a common end so that the joint and its two neighbour poles lie
// on one line. BSaligncv decides which end of each curve is meant, isolates those end spans and
// copies the three poles nearest the joint into a Joint for each curve. The option decides which
// poles fix the plane and the line and which ones follow. The arithmetic runs on the copies, and
// both Joints are written back only once the last check has passed.
struct Joint {
    bspline_curve *cv;
    bool at_end;
    double E[3], A[3], B[3];
    // Pole index of the joint, its neighbour and the next one.
    bs_long index(int k) const { return at_end ? cv->num_poles - 1 - k : k; }
    void read() {
        for (int c = 0; c < 3; ++c) {
            E[c] = cv->poles[3 * index(0) + c];
            A[c] = cv->poles[3 * index(1) + c];
            B[c] = cv->poles[3 * index(2) + c];
        }
    }
    void write() const {
        for (int c = 0; c < 3; ++c) {
            cv->poles[3 * index(0) + c] = E[c];
            cv->poles[3 * index(1) + c] = A[c];
            cv->poles[3 * index(2) + c] = B[c];
        }
    }
};

} // namespace

// Returns TRUE with both curves edited in place, or FALSE with the reason in rc. Option 1 takes
// the line from A1 and option 2 from A2; option 0 moves both neighbours, and option 3 moves the
// joint between them. Knots inserted on the way stay in the curves even if a later step fails.
extern "C" bs_short BSaligncv(bs_long *rc, bspline_curve *curve1, bspline_curve *curve2,
                              double *pick1, double *pick2, bs_long *option) {
    *rc = RC_OK;
    const double dist_tol = BSparameters[BSTOLPAR_dist_tol];
    const double pst = BSparameters[BSTOLPAR_param_space_tol];
    const double zero_tol = BSparameters[BSTOLPAR_zero_tol];
    // Passing RC_OK keeps the code that a called routine has already stored in rc; any other code
    // replaces it.
    auto fail = [rc](bs_long code) {
        if (code != RC_OK) *rc = code;
        bs::trace(rc, "BSaligncv");
        return (bs_short)FALSE;
    };
    // Three poles are the least that give a joint, a neighbour and a next pole. The steps below
    // treat poles as xyz triples without weights, so rational curves are refused.
    if (!option || *option < 0 || *option > 3 ||
        !bs::curve_record_ok(curve1, bs::kNoOrderLimit, bs::KnotCheck::none) ||
        !bs::curve_record_ok(curve2, bs::kNoOrderLimit, bs::KnotCheck::none) || !pick1 || !pick2 ||
        curve1->rational || curve2->rational || curve1->num_poles < 3 || curve2->num_poles < 3)
        return fail(RC_INVALID);
    const bs_long opt = *option;

    Joint j1{curve1, false, {}, {}, {}}, j2{curve2, false, {}, {}, {}};
    {
        const double *last1 = curve1->poles + 3 * (curve1->num_poles - 1);
        const double *last2 = curve2->poles + 3 * (curve2->num_poles - 1);
        // A pick farther than dist_tol from the last pole selects the start of the curve; its
        // distance to the first pole is not consulted.
        j1.at_end = BSdistptpt(rc, pick1, last1) <= dist_tol;
        j2.at_end = BSdistptpt(rc, pick2, last2) <= dist_tol;
        const double *E1 = curve1->poles + 3 * j1.index(0), *E2 = curve2->poles + 3 * j2.index(0);
        if (BSdistptpt(rc, E1, E2) > dist_tol) return fail(RC_FAILED);
    }

    // Isolate the joint span of each multi-span curve; knot_tol follows the
    // curve's own knot tolerance meanwhile and is restored on every exit.
    {
        bs::ToleranceOverride knot(BSTOLPAR_knot_tol, BSparameters[BSTOLPAR_knot_tol], rc);
        if (*rc != RC_OK) return fail(RC_OK);
        for (Joint *j : {&j1, &j2}) {
            bspline_curve *c = j->cv;
            // With as many poles as its order the curve is a single span, so there is no interior
            // knot to raise.
            if (c->order == c->num_poles) continue;
            double tol = 0;
            BScvkttol2(c->order, c->knots, c->num_poles, c->poles, nullptr, &tol, rc);
            if (*rc != RC_OK) return fail(RC_OK);
            BSchangepar(rc, BSTOLPAR_knot_tol, tol);
            // This is the interior knot nearest the joint. With order 4, 7 poles and knots 0 0 0 0
            // 1 2 3 4 4 4 4, the start uses knots[4] = 1 and the end knots[6] = 3.
            const double knot = j->at_end ? c->knots[c->num_poles - 1] : c->knots[c->order];
            const bs_long mult = c->order - 1;
            if (!BSadd_kt(rc, c, &knot, &mult)) return fail(RC_OK);
        }
    }
    // Read only after the insertion: it can change num_poles, from which index() counts at the far
    // end.
    j1.read();
    j2.read();

    double E[3];
    // The two ends may differ by up to dist_tol, so their midpoint serves as the common joint.
    for (int c = 0; c < 3; ++c) E[c] = 0.5 * (j1.E[c] + j2.E[c]);
    double pts[12];
    bs_long npts = 3;
    auto put = [&pts](int i, const double *p) {
        for (int c = 0; c < 3; ++c) pts[3 * i + c] = p[c];
    };
    // Poles used here define the plane; the ones left out are projected into it further down.
    // Option 3 has four points, which need not be coplanar, so it projects all of them.
    switch (opt) {
    case 0: put(0, E), put(1, j1.B), put(2, j2.B); break;
    case 1: put(0, E), put(1, j1.A), put(2, j1.B); break;
    case 2: put(0, E), put(1, j2.A), put(2, j2.B); break;
    default: put(0, j1.A), put(1, j1.B), put(2, j2.A), put(3, j2.B), npts = 4; break;
    }
    bs_long code = 0;
    double plane[4];
    if (!BSlsqrpl(rc, &npts, pts, &code, plane, nullptr)) return fail(RC_OK);
    if (code == PTS_COINCIDENT || code == PTS_COLLINEAR) return fail(RC_FAILED);
    const double *nrm = plane;
    double O[3] = {0, 0, 0};
    // O is where the plane meets a coordinate axis, on the first axis whose normal component is
    // large enough to divide by. Normal (0, 0, 1) with plane[3] = -5 gives O = (0, 0, 5).
    if (std::fabs(plane[0]) > pst)
        O[0] = -plane[3] / plane[0];
    else if (std::fabs(plane[1]) >= pst)
        O[1] = -plane[3] / plane[1];
    else if (plane[2] != 0.0)
        O[2] = -plane[3] / plane[2];
    else
        return fail(RC_SINGULAR);

    // Project the table's poles into the plane.
    auto project = [&](double *p) { return BSproj1(rc, p, nrm, O, p) == TRUE; };
    bool ok = true;
    switch (opt) {
    case 0: ok = project(j1.A) && project(j2.A); break;
    case 1: ok = project(j2.A) && project(j2.B); break;
    case 2: ok = project(j1.A) && project(j1.B); break;
    default: ok = project(j1.A) && project(j2.A) && project(j1.B) && project(j2.B); break;
    }
    if (!ok) return fail(RC_OK);

    double V[3], W[3];
    // V and ref give the line. In option 0 it runs through E parallel to A1 A2, so it need not
    // contain the two neighbours yet.
    const double *ref = opt == 1 || opt == 3 ? j1.A : opt == 0 ? E : j2.A;
    for (int c = 0; c < 3; ++c)
        V[c] = opt == 0 || opt == 3 ? j2.A[c] - j1.A[c]
               : opt == 1           ? j1.A[c] - E[c]
                                    : j2.A[c] - E[c];
    // W lies in the plane at right angles to the line, so a dot product with it gives a signed
    // height. Its sense does not matter, since only the ratio of heights is used.
    bs::cross3(V, nrm, W);
    if (!BSnorvec(rc, W)) return fail(RC_OK);
    double d1[3], d2[3];
    for (int c = 0; c < 3; ++c) d1[c] = j1.B[c] - ref[c], d2[c] = j2.B[c] - ref[c];
    const double hA = bs::dot3(W, d1), hB = bs::dot3(W, d2);
    // Next poles on opposite sides of the line would make the root imaginary, and a tiny hA cannot
    // be a divisor.
    if (hA * hB < 0 || std::fabs(hA) < pst) return fail(RC_FAILED);
    // Leg 1 to leg 2 becomes (1 - t) to t. Heights hA = 1 and hB = 4 give s = 2 and t = 2/3, so
    // leg 2 is twice leg 1 and height over leg squared is equal on both sides.
    const double s = std::sqrt(hB / hA), t = s / (s + 1);

    switch (opt) {
    case 3:
        for (int c = 0; c < 3; ++c) E[c] = t * j1.A[c] + (1 - t) * j2.A[c];
        break;
    case 2:
        if (!(t > 0)) return fail(RC_FAILED); // B2 on the line: no ratio
        for (int c = 0; c < 3; ++c) j1.A[c] = E[c] + (E[c] - j2.A[c]) * (1 - t) / t;
        break;
    case 1:
        for (int c = 0; c < 3; ++c) j2.A[c] = E[c] + (E[c] - j1.A[c]) * t / (1 - t);
        break;
    default: {
        if (!(t > 0)) return fail(RC_FAILED);
        double W1[3], W2[3], L1[3], L2[3], U[3];
        for (int c = 0; c < 3; ++c)
            L1[c] = j1.B[c] - j1.A[c], L2[c] = j2.B[c] - j2.A[c], U[c] = j2.A[c] - j1.A[c];
        bs::cross3(L1, nrm, W1);
        bs::cross3(L2, nrm, W2);
        if (!BSnorvec(rc, W1) || !BSnorvec(rc, W2)) return fail(RC_OK);
        const double w1u = bs::dot3(W1, U), w2u = bs::dot3(W2, U);
        // The line through E along A1 A2 must meet both inner legs.
        if (std::fabs(w1u) <= zero_tol || std::fabs(w2u) <= zero_tol) return fail(RC_FAILED);
        double P1[3], P2[3], e1[3], e2[3];
        for (int c = 0; c < 3; ++c) e1[c] = j1.A[c] - E[c], e2[c] = j2.A[c] - E[c];
        // f1 solves W1 . (E + f1 U - A1) = 0, so P1 is where the line crosses the leg A1 B1; f2
        // and P2 do the same for curve 2.
        const double f1 = bs::dot3(W1, e1) / w1u, f2 = bs::dot3(W2, e2) / w2u;
        for (int c = 0; c < 3; ++c) P1[c] = E[c] + U[c] * f1, P2[c] = E[c] + U[c] * f2;
        const double dd1 = BSdistptpt(rc, E, P1), dd2 = BSdistptpt(rc, E, P2);
        // Keep the crossing that limits the ratio, so the other neighbour does not pass its own
        // crossing. With t = 2/3, dd1 = 3 and dd2 = 4, P2 is kept and leg 1 becomes 2, within 3.
        if ((1 - t) * dd2 <= t * dd1) {
            for (int c = 0; c < 3; ++c) {
                j2.A[c] = P2[c];
                j1.A[c] = E[c] + (E[c] - j2.A[c]) * (1 - t) / t;
            }
        } else {
            for (int c = 0; c < 3; ++c) {
                j1.A[c] = P1[c];
                j2.A[c] = E[c] + (E[c] - j1.A[c]) * t / (1 - t);
            }
        }
        break;
    }
    }
    // Both curves receive the same joint coordinates, which closes the gap allowed by dist_tol.
    for (int c = 0; c < 3; ++c) j1.E[c] = j2.E[c] = E[c];
    j1.write();
    j2.write();
    return TRUE;
}
