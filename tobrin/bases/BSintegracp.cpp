// Integrals of dx / sqrt(|p|) over [a, b], split at the real roots of p in
// [a, b]: pieces between consecutive roots by BSintrtrtra, the end pieces
// from a root to a or b by BSintegrtx, each added to the positive or the
// negative total by the sign of p at its midpoint.
#include <cmath>
#include <utility>

#include "outside/varsell/vs_roots.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/bases/elliptic.h"
#include "outside/varsell/vs_guard.hpp"

extern "C" void BSintegracp(bs_long degree, const double *p, double a, double b, double tol,
                            double *positive, double *negative, bs_long *rc) {
    *rc = RC_OK;
    if (degree < 1 || degree > 0x7fff || !p || !positive || !negative || !std::isfinite(a) ||
        !std::isfinite(b) || !std::isfinite(tol) || a > b) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSintegracp");
    }
    const size_t d = (size_t)degree;
    bs::ScratchArray<double> work(4 * d + 1, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSintegracp");
    double *re = work.data(), *im = re + d, *kept = im + d, *neg = kept + d;
    bs_short nroots = (bs_short)degree;
    if (!BSrpoly(rc, p, &nroots, re, im)) {
        if (*rc == RC_OK) *rc = RC_FAILED;
        return bs::trace(rc, "BSintegracp");
    }
    if (*rc != RC_OK) return bs::trace(rc, "BSintegracp");
    bs_long nk = 0;
    for (bs_short i = 0; i < nroots; ++i)
        if (im[i] == 0.0 && re[i] >= a && re[i] <= b) kept[nk++] = re[i];
    if (nk == 0) {
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BSintegracp");
    }
    for (bool swapped = true; swapped;) { // bubble sort, stops after a clean pass
        swapped = false;
        for (bs_long i = 0; i + 1 < nk; ++i)
            if (kept[i] > kept[i + 1]) {
                std::swap(kept[i], kept[i + 1]);
                swapped = true;
            }
    }
    for (size_t i = 0; i <= d; ++i) neg[i] = -p[i];
    auto value = [&](double x) {
        double v = 0.0;
        BShorncan(degree, p, x, &v);
        return v;
    };
    double pos = 0.0, negs = 0.0;
    if (std::fabs(value(a)) > tol) {
        const bool up = value((kept[0] + a) / 2.0) > 0.0;
        double piece = 0.0;
        BSintegrtx(degree, up ? p : neg, kept[0], a, &piece, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSintegracp");
        (up ? pos : negs) -= piece;
    }
    for (bs_long i = 0; i + 1 < nk; ++i) {
        if (kept[i] == kept[i + 1]) continue; // a double root: no piece between
        const bool up = value((kept[i] + kept[i + 1]) / 2.0) > 0.0;
        double piece = 0.0;
        BSintrtrtra(degree, up ? p : neg, kept[i], kept[i + 1], &piece, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSintegracp");
        (up ? pos : negs) += piece;
    }
    if (std::fabs(value(b)) > tol) {
        const double r = kept[nk - 1];
        const bool up = value((r + b) / 2.0) > 0.0;
        double piece = 0.0;
        BSintegrtx(degree, up ? p : neg, r, b, &piece, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSintegracp");
        (up ? pos : negs) += piece;
    }
    *positive = pos;
    *negative = negs;
}
