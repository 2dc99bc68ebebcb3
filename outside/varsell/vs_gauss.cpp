// Gauss-Legendre rules: the nodes are the zeros of P_n found by Newton's
// method from the asymptotic estimate cos(pi (i + 3/4) / (n + 1/2)); the
// weights are 2 / ((1 - x^2) P_n'(x)^2).  Rules are made once per count and
// kept for the life of the library.
#include <cmath>
#include <memory>
#include <new>

#include "common/bs_math.hpp"
#include "outside/varsell/vs_gauss.h"

namespace {

constexpr bs_long kMaxNodes = 1024;
using bs::kPi;

// Plain arrays: no library template is instantiated here (it would be
// exported with default visibility).
struct Rule {
    std::unique_ptr<double[]> x, w;
};

// P_n and P_n' at x by the three-term recurrence.
void legendre_and_derivative(int n, double x, double *p, double *dp) {
    double p0 = 1.0, p1 = x;
    if (n == 0) {
        *p = 1.0;
        *dp = 0.0;
        return;
    }
    for (int k = 2; k <= n; ++k) {
        const double p2 = ((2.0 * k - 1.0) * x * p1 - (k - 1.0) * p0) / k;
        p0 = p1;
        p1 = p2;
    }
    *p = p1;
    *dp = n * (x * p1 - p0) / (x * x - 1.0);
}

bool make_rule(int n, Rule &r) {
    r.x.reset(new (std::nothrow) double[n]());
    r.w.reset(new (std::nothrow) double[n]());
    if (!r.x || !r.w) return false;
    const int half = (n + 1) / 2;
    for (int i = 0; i < half; ++i) {
        double x = std::cos(kPi * (i + 0.75) / (n + 0.5)), p, dp;
        bool close = false;
        for (int it = 0; it < 100; ++it) {
            legendre_and_derivative(n, x, &p, &dp);
            const double dx = p / dp;
            x -= dx;
            if (close) break; // one step after convergence
            close = std::fabs(dx) <= 1e-14;
        }
        legendre_and_derivative(n, x, &p, &dp);
        const double w = 2.0 / ((1.0 - x * x) * dp * dp);
        // Root i counted from +1 downwards: store ascending.
        r.x[n - 1 - i] = x;
        r.x[i] = -x;
        r.w[n - 1 - i] = w;
        r.w[i] = w;
    }
    if (n % 2 == 1) r.x[n / 2] = 0.0;
    return true;
}

const Rule *rule_for(bs_long n) {
    static std::unique_ptr<Rule> rules[kMaxNodes + 1];
    if (!rules[n]) {
        std::unique_ptr<Rule> r(new (std::nothrow) Rule);
        if (!r || !make_rule((int)n, *r)) return nullptr;
        rules[n] = std::move(r);
    }
    return rules[n].get();
}

} // namespace

extern "C" {

double BShitab[BS_HITAB_SIZE];

void BSextrtlgd(bs_long n, const double **nodes, bs_long *rc) {
    if (!nodes || n < 1 || n > kMaxNodes) {
        *rc = RC_INVALID;
        return;
    }
    const Rule *r = rule_for(n);
    if (!r) {
        *rc = RC_NO_MEMORY;
        return;
    }
    *nodes = r->x.get();
}

void BSextrtlgdw(bs_long n, const double **weights, bs_long *rc) {
    if (!weights || n < 1 || n > kMaxNodes) {
        *rc = RC_INVALID;
        return;
    }
    const Rule *r = rule_for(n);
    if (!r) {
        *rc = RC_NO_MEMORY;
        return;
    }
    *weights = r->w.get();
}

void BShifit(bs_long n, bs_long degree, const double *values, double *coef, bs_long *rc) {
    if (!values || !coef || n < 1 || n > kMaxNodes || degree < 0 || degree >= n) {
        *rc = RC_INVALID;
        return;
    }
    const Rule *r = rule_for(n);
    if (!r) {
        *rc = RC_NO_MEMORY;
        return;
    }
    for (bs_long k = 0; k <= degree; ++k) coef[k] = 0.0;
    for (bs_long i = 0; i < n; ++i) {
        const double x = r->x[i], wf = r->w[i] * values[i];
        double p0 = 1.0, p1 = x;
        coef[0] += wf;
        if (degree >= 1) coef[1] += wf * x;
        for (bs_long k = 2; k <= degree; ++k) {
            const double p2 = ((2.0 * k - 1.0) * x * p1 - (k - 1.0) * p0) / k;
            coef[k] += wf * p2;
            p0 = p1;
            p1 = p2;
        }
    }
    for (bs_long k = 0; k <= degree; ++k) coef[k] *= (2.0 * k + 1.0) / 2.0;
}

} // extern "C"

namespace {
// Fills BShitab from the rules when the library is loaded.
struct HitabFiller {
    HitabFiller() {
        const bs_long counts[] = {2, 4, 10, 20, 40, 80, 160};
        size_t off = 0;
        for (bs_long n : counts) {
            const Rule *r = rule_for(n);
            const bs_long h = n / 2;
            for (bs_long i = 0; i < h; ++i) BShitab[off + i] = r ? 0.5 * r->w[h + i] : 0.0;
            off += h;
        }
    }
} hitab_filler;
} // namespace
