// Links of curve pieces by coincident end points: every end is compared
// with both ends of every other piece (squared distances against tol^2);
// an end met by several ends becomes a branch end; links must be mutual.
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/implicit/implicit_resolution.h"

namespace {
double dist2(bs_long d, const double *p, const double *q) {
    double s = 0.0;
    for (bs_long k = 0; k < d; ++k) s += (p[k] - q[k]) * (p[k] - q[k]);
    return s;
}
} // namespace

extern "C" void BSlnkcvgrph(bs_long d, bs_long n, const double *starts, const double *ends,
                            double tol, bs_long *link_start, bs_long *link_end, bs_long *side_start,
                            bs_long *side_end, bs_long *rc) {
    *rc = RC_OK;
    // With n of 0 the arrays may be null, because no loop below then touches them.
    if (d < 1 || n < 0 ||
        (n > 0 && (!starts || !ends || !link_start || !link_end || !side_start || !side_end))) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSlnkcvgrph");
    }
    const double t2 = tol * tol;
    // The sides preset here mean nothing while a link is LINK_FREE.
    for (bs_long i = 0; i < n; ++i)
        link_start[i] = link_end[i] = LINK_FREE, side_start[i] = 1, side_end[i] = 0;
    for (bs_long i = 0; i < n; ++i) {
        const double *si = starts + i * d, *ei = ends + i * d;
        bs_long k = 0, j = 0;
        for (bs_long l = 0; l < n; ++l) {
            if (l == i) {
                // A piece whose own ends meet links to itself, and this counts as one match per
                // end, so one further piece touching there already makes a branch.
                if (dist2(d, si, ei) < t2) {
                    link_start[i] = link_end[i] = i, side_start[i] = 1, side_end[i] = 0;
                    ++k, ++j;
                }
                continue;
            }
            const double *sl = starts + l * d, *el = ends + l * d;
            const bool ss = dist2(d, si, sl) < t2, se = dist2(d, si, el) < t2;
            // If both ends of piece l lie within tol of one point, no side can be chosen, so the
            // whole run stops with the outputs only partly filled.
            if (ss && se) {
                *rc = RC_IMPRECISE;
                return bs::trace(rc, "BSlnkcvgrph");
            }
            // Side 0 means the start of l was met and side 1 its end; a later match overwrites an
            // earlier one, which is why k keeps count.
            if (ss) link_start[i] = l, side_start[i] = 0, ++k;
            if (se) link_start[i] = l, side_start[i] = 1, ++k;
            const bool es = dist2(d, ei, sl) < t2, ee = dist2(d, ei, el) < t2;
            if (es && ee) {
                *rc = RC_IMPRECISE;
                return bs::trace(rc, "BSlnkcvgrph");
            }
            if (es) link_end[i] = l, side_end[i] = 0, ++j;
            if (ee) link_end[i] = l, side_end[i] = 1, ++j;
        }
        // The scan goes on after a branch, so the remaining pieces still get their links, while
        // the side keeps the value of the last match.
        if (k > 1) link_start[i] = LINK_BRANCH, *rc = RC_AMBIGUOUS_LINK;
        if (j > 1) link_end[i] = LINK_BRANCH, *rc = RC_AMBIGUOUS_LINK;
    }
    auto real = [&](bs_long m) { return m >= 0 && m < n; };
    for (bs_long i = 0; i < n; ++i) {
        const bs_long ms = link_start[i], me = link_end[i];
        bool ok = true;
        // Closeness is not transitive: with tol 1 and ends at 0, 0.9 and 1.8, the middle end
        // becomes a branch while the outer two still link to it, so this test fails and
        // RC_IMPRECISE replaces the ambiguous status.
        if (real(ms) && ms != i) ok = (side_start[i] == 1 ? link_end[ms] : link_start[ms]) == i;
        if (ok && real(me) && me != i) ok = (side_end[i] == 1 ? link_end[me] : link_start[me]) == i;
        if (!ok) {
            *rc = RC_IMPRECISE;
            break;
        }
    }
    bs::trace(rc, "BSlnkcvgrph");
}
