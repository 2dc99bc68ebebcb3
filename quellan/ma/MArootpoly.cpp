// Real roots of a polynomial by Muller's method on the polynomial deflated by
// the roots already known (p(x) / prod (x - r)), three probes around each
// start, halving a step that makes |g| grow tenfold.
#include <algorithm>
#include <cmath>

#include "outside/hulvane/hv_roots.h"
#include "outside/hulvane/hv_vectors.h"
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_numeric.h"

using namespace bs;

namespace {
// The trace string is the routine's name cut to nine characters on purpose:
// that is the name these MA routines have always traced under.
constexpr char kTraceName[] = "MArootpol";
} // namespace

namespace {

constexpr double kSmallDen = 1e-14;
constexpr double kLargeValue = 1e18;
constexpr double kProbe = 0.5;

// After repeated the caller probes again or restarts; failed ends the whole MArootpoly call.
enum class Eval { ok, repeated, failed };

// Borrows the caller's arrays, so a root stored in roots takes part in the deflation as soon as
// count is raised to cover it.
struct Deflated {
    const bs_short *degree;
    const double *coefficients;
    const double *roots;
    int count;  // roots in the list
    long evals; // evaluations of the current attempt
};

// g(x) = p(x) / prod (x - r); an x equal to a known root is moved off it.
Eval deflated_poly_value(Deflated &d, double &x, double &p, double &g) {
    ++d.evals;
    bs_long local = MA_SUCCESS;
    if (!MAevalpoly(&local, &x, d.degree, d.coefficients, &p)) return Eval::failed;
    double q = p;
    for (int i = 0; i < d.count; ++i) {
        const double diff = x - d.roots[i];
        if (diff == 0.0) {
            // x is a reference so that the caller sees the shifted value: 2 becomes 2.002, and 0,
            // which scaling cannot move, becomes 0.001. g is left unset, so the caller must
            // evaluate again.
            x = (x == 0.0) ? 0.001 : x * 1.001;
            return Eval::repeated;
        }
        q /= diff;
    }
    if (!std::isfinite(p) || !std::isfinite(q)) return Eval::failed;
    g = q;
    return Eval::ok;
}

} // namespace

// Coefficients run from the highest power down. *count is input as well as output: the roots
// already listed are divided out and new ones are appended after them. With use_start set, the
// entries after the known and zero roots are read as starting values; otherwise each search starts
// at 0.
bs_short MArootpoly(bs_long *rc, const bs_short *degree, const double *coefficients,
                    bs_short *count, const bs_short *wanted, const bs_short *use_start,
                    double *roots, const bs_short *max_iterations, const double *tolerances) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!degree || !coefficients || !count || !wanted || !use_start || !roots || !max_iterations ||
        !tolerances || *degree < 0 || *count < 0) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, kTraceName, FALSE);
    }
    const double tol_step = tolerances[0], tol_value = tolerances[1];
    if (tol_step == 0.0 && tol_value == 0.0) {
        *rc = MA_FAILURE;
        return ma_exit(rc, kTraceName, FALSE);
    }
    const int deg = *degree;
    // Leading zeros lower the effective degree: {0, 1, -2, 0} with degree 3 gives k = 2, then one
    // zero root is stored and k = 1 remains for the iteration. An all-zero polynomial ends at k =
    // -1 and skips both stages.
    int k = deg;
    while (k >= 0 && coefficients[deg - k] == 0.0) --k;
    int found = 0;
    if (k > 0) {
        // zero roots, from the constant coefficient upwards
        for (int j = deg; k >= 1 && coefficients[j] == 0.0; --j) {
            roots[(*count)++] = 0.0;
            ++found;
            --k;
        }
    }
    if (k > 0) {
        k = std::min(k, static_cast<int>(*wanted));
        const int c0 = *count;
        // i picks the starting value and slot the place to store. An attempt that runs out of
        // evaluations advances only i, so the stored roots stay contiguous, and slot never passes
        // i, so no unread start is overwritten.
        int slot = *count;
        Deflated d{degree, coefficients, roots, *count, 0};
        const long max_evals = *max_iterations;
        for (int i = c0; i < c0 + k && i <= deg - 1; ++i) {
            // The budget counts evaluations, not steps, and is renewed for each start but not for
            // a restart, which bounds the restarts too.
            d.evals = 0;
            d.count = *count;
            bool stored = false, failed = false;
            double x = 0.0, h = 0.0, h_prev = 0.0, f1 = 0.0, f2 = 0.0, f3 = 0.0, p = 0.0;
            bool restart = true;
            while (restart && !stored && !failed) {
                restart = false;
                if (!*use_start) roots[i] = 0.0;
                x = roots[i];
                h = kProbe;
                // The probes are taken in the order x + 0.5, x - 0.5, x, so the two differences
                // between them are -1 and then 0.5.
                h_prev = -1.0;
                // three probes until all three succeed one after the other
                for (;;) {
                    double a = x + kProbe;
                    Eval e = deflated_poly_value(d, a, p, f1);
                    if (e == Eval::repeated) {
                        // Recentres on the shifted probe so that the spacing stays 0.5. With a
                        // known root at 0.5 and x = 0, the probe moves to 0.5005 and x to 0.0005,
                        // and all three are taken again.
                        x = a - kProbe;
                        goto probe_again;
                    }
                    if (e == Eval::failed) {
                        failed = true;
                        break;
                    }
                    a = x - kProbe;
                    e = deflated_poly_value(d, a, p, f2);
                    if (e == Eval::repeated) {
                        x = a + kProbe;
                        goto probe_again;
                    }
                    if (e == Eval::failed) {
                        failed = true;
                        break;
                    }
                    e = deflated_poly_value(d, x, p, f3);
                    if (e == Eval::repeated) goto probe_again;
                    if (e == Eval::failed) {
                        failed = true;
                        break;
                    }
                    break;
                probe_again:
                    if (d.evals >= max_evals) break; // bounded like the steps
                }
                if (failed || d.evals >= max_evals) break;
                double d1 = (f2 - f1) / h_prev;
                while (d.evals < max_evals && !stored && !failed && !restart) {
                    if (h == 0.0) h = 0.001;
                    // When the last two steps cancel, their sum would be a zero divisor below.
                    if (h_prev + h == 0.0) h_prev = h;
                    const double d2 = (f3 - f2) / h;
                    const double dd = (d2 - d1) / (h_prev + h);
                    h_prev = h;
                    f2 = f3;
                    const double b = dd * h + d2;
                    double disc = b * b - 4.0 * f3 * dd;
                    // Only real roots are sought, so a parabola without real zeros is treated as
                    // if its discriminant were zero.
                    if (disc < 0.0) disc = 0.0;
                    d1 = d2;
                    bs_long local = MA_SUCCESS;
                    const double s = MAsqrt(&local, &disc);
                    // The denominator of larger magnitude gives the shorter step, to the nearer
                    // zero of the parabola.
                    double den = (std::fabs(b + s) < std::fabs(b - s)) ? b - s : b + s;
                    if (den == 0.0 || (std::fabs(den) < kSmallDen && std::fabs(f3) > kLargeValue))
                        den = 1.0;
                    h = -2.0 * f3 / den;
                    x += h;
                    for (;;) {
                        const Eval e = deflated_poly_value(d, x, p, f3);
                        if (e == Eval::repeated) {
                            restart = true;
                            break;
                        }
                        if (e == Eval::failed) {
                            failed = true;
                            break;
                        }
                        // Either test is enough, and a zero tolerance switches its test off. The
                        // value test needs both p and the deflated value to be small, since p
                        // alone is also small near a root already found.
                        const bool conv =
                            (tol_step != 0.0 && std::fabs(h) <= tol_step * std::fabs(x)) ||
                            (tol_value != 0.0 &&
                             std::fmax(std::fabs(p), std::fabs(f3)) <= tol_value);
                        if (conv) {
                            roots[slot++] = x;
                            ++*count;
                            ++found;
                            stored = true;
                            break;
                        }
                        if (std::fabs(f3) < 10.0 * std::fabs(f2)) break; // step accepted
                        if (d.evals >= max_evals) break;
                        // x stays at the old point plus h: after a step of 4, h becomes 2 and x
                        // moves back by 2. f2 still holds the value before the step, so each
                        // shorter step is compared with the same value.
                        h *= 0.5;
                        x -= h;
                    }
                }
            }
            if (failed) {
                *rc = MA_FAILURE;
                return ma_exit(rc, kTraceName, FALSE);
            }
        }
    }
    // Finding fewer roots than wanted still returns TRUE, with MA_LIMITED as the code; zero roots
    // count as found, those passed in do not.
    if (found < *wanted) *rc = MA_LIMITED;
    return ma_exit(rc, kTraceName, TRUE);
}
