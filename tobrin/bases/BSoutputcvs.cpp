// Packaging of resolved parameter-plane curves: every group of chained
// polynomial pieces of a uv set becomes a uv chain (a new uv set with the
// pieces in chain order and uniform breaks) and a 3-D B-spline curve from
// the poles its caller gives.  A closed chain lists its first piece again
// at its end; that repetition is dropped.
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/work_sets.hpp"
#include "tobrin/bases/structured_entries.h"

namespace {

// Builds the chain of m pieces starting at list and its curve c.
void build_output(bs_long m, const bs_long *list, const work_curve_set *source, bs_long order,
                  bs_long np, bs_long rational, const double *poles, const double *knots,
                  double tol, uv_chain **chain_slot, bspline_curve **curve_slot, bs_long *rc) {
    auto *chain = static_cast<uv_chain *>(BSdbgalloc(sizeof(uv_chain)));
    if (!chain) {
        *rc = RC_NO_MEMORY;
        return;
    }
    chain->set = nullptr;
    chain->num_breaks = 0;
    chain->breaks = nullptr;
    *chain_slot = chain;
    BSiniwrkcv2(m, KIND_POLY_CURVE, 2, 65, 65, 32, &chain->set, rc);
    if (*rc != RC_OK) return;
    chain->breaks = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)(m + 1)));
    if (!chain->breaks) {
        *rc = RC_NO_MEMORY;
        return;
    }
    chain->num_breaks = m + 1;
    for (bs_long k = 0; k <= m; ++k) chain->breaks[k] = (double)k / (double)m;
    BScpywrkwr1(KIND_POLY_CURVE, source, KIND_POLY_CURVE, reinterpret_cast<void **>(&chain->set), m,
                list, rc);
    if (*rc != RC_OK) return;

    if (!poles) {
        *rc = RC_INVALID;
        return;
    }
    const bs_long k = order > 2 ? order : 2;
    const bs_long n = np > 2 ? np : 2;
    if (k > 0x7fff) {
        *rc = RC_INVALID;
        return;
    }
    BSalloccv((bs_short)k, n, rational ? 1 : 0, 0, curve_slot, rc);
    if (*rc != RC_OK) return;
    bspline_curve *cv = *curve_slot;
    cv->order = (bs_short)k;
    cv->periodic = 0;
    cv->non_uniform = 1;
    cv->num_poles = n;
    cv->rational = rational ? 1 : 0;
    cv->planar = 1;
    cv->num_boundaries = 0;
    if (order == 1) {
        // A single point: a segment from the point to itself.
        for (int i = 0; i < 2; ++i) {
            for (int a = 0; a < 3; ++a) cv->poles[3 * i + a] = poles[a];
            if (rational) cv->weights[i] = poles[3];
        }
        cv->num_knots = 4;
        cv->knots[0] = cv->knots[1] = 0.0;
        cv->knots[2] = cv->knots[3] = 1.0;
    } else {
        for (bs_long i = 0; i < np; ++i) {
            for (int a = 0; a < 3; ++a) cv->poles[3 * i + a] = poles[a * np + i];
            if (rational) cv->weights[i] = poles[3 * np + i];
        }
        cv->num_knots = order + np;
        if (knots)
            for (bs_long i = 0; i < order + np; ++i) cv->knots[i] = knots[i];
        else
            bs::uniform_knots(order, np, cv->knots);
    }
    double first[3], last[3];
    const bs_long e = cv->num_poles - 1;
    for (int a = 0; a < 3; ++a) {
        first[a] = cv->poles[a] / (rational ? cv->weights[0] : 1.0);
        last[a] = cv->poles[3 * e + a] / (rational ? cv->weights[e] : 1.0);
    }
    cv->phy_closed = BSdistptpt(rc, first, last) < tol ? 1 : 0;
}

} // namespace

extern "C" void BSoutputcvs(bs_long num_groups, const bs_long group_sizes[], const bs_long pieces[],
                            const bs_short piece_flags[], const work_curve_set *source,
                            const bs_long orders[], const bs_long num_poles[],
                            const bs_long rational[], double *poles[], double *knots[], double tol,
                            uv_chain ***chains_out, bspline_curve ***curves_out, bs_long *rc) {
    *rc = RC_OK;
    if (!chains_out || !curves_out) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSoutputcvs");
    }
    *chains_out = nullptr;
    *curves_out = nullptr;
    if (num_groups <= 0) return;
    if (!group_sizes || !pieces || !piece_flags || !source || !orders || !num_poles || !rational ||
        !poles || !knots) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSoutputcvs");
    }
    *curves_out = static_cast<bspline_curve **>(BSdbgalloc(sizeof(void *) * (size_t)num_groups));
    *chains_out = static_cast<uv_chain **>(BSdbgalloc(sizeof(void *) * (size_t)num_groups));
    if (!*curves_out || !*chains_out) {
        // Nothing half-made is handed back: the other array is not yet
        // initialised, so a caller's release would walk garbage.
        BSdbgfree(*curves_out);
        BSdbgfree(*chains_out);
        *curves_out = nullptr;
        *chains_out = nullptr;
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSoutputcvs");
    }
    for (bs_long g = 0; g < num_groups; ++g) {
        (*curves_out)[g] = nullptr;
        (*chains_out)[g] = nullptr;
    }
    bs_long s = 0, c = 0;
    for (bs_long g = 0; g < num_groups && *rc == RC_OK; ++g) {
        const bs_long size = group_sizes[g];
        if (size < 0) {
            *rc = RC_INVALID;
            break;
        }
        // Every index of the group must name an entry of the source.
        for (bs_long i = 0; i < size; ++i)
            if (pieces[s + i] < 0 || pieces[s + i] >= source->count) *rc = RC_INVALID;
        if (*rc != RC_OK) break;
        bs_long m = size;
        if (m >= 2 && pieces[s + m - 1] == pieces[s]) m -= 1;
        if (m > 0 && piece_flags[pieces[s]] != 2) {
            build_output(m, pieces + s, source, orders[c], num_poles[c], rational[c], poles[c],
                         knots[c], tol, &(*chains_out)[c], &(*curves_out)[c], rc);
            ++c;
        }
        s += size;
    }
    bs::trace(rc, "BSoutputcvs");
}
