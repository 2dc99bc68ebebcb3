// Evaluation of power and Legendre series (Horner; Clenshaw on
// k P_k = (2k - 1) x P_(k-1) - (k - 1) P_(k-2)).
#include "outside/varsell/vs_series.h"

extern "C" {

void BShorncan(bs_long d, const double *c, double x, double *value) {
    if (d < 0 || !c) {
        *value = 0.0;
        return;
    }
    double v = c[d];
    for (bs_long k = d - 1; k >= 0; --k) v = v * x + c[k];
    *value = v;
}

void BShornlgd(bs_long d, const double *c, double x, double *value) {
    if (d < 0 || !c) {
        *value = 0.0;
        return;
    }
    // Clenshaw: P_(k+1) = alpha_k P_k + beta_(k+1) P_(k-1) with
    // alpha_k = (2k + 1) x / (k + 1), beta_k = -k / (k + 1).
    double b1 = 0.0, b2 = 0.0;
    for (bs_long k = d; k >= 1; --k) {
        const double alpha = (2.0 * k + 1.0) * x / (k + 1.0);
        const double beta = -(k + 1.0) / (k + 2.0);
        const double b0 = c[k] + alpha * b1 + beta * b2;
        b2 = b1;
        b1 = b0;
    }
    // P_0 = 1, P_1 = x; the beta for k = 1 is -1/2.
    *value = c[0] + x * b1 - 0.5 * b2;
}

void BSzerlgd1(bs_long d, const double *c, double *value) {
    // P_0(0) = 1, P_2k(0) = -(2k - 1)/(2k) P_(2k-2)(0).
    double s = 0.0, p = 1.0;
    for (bs_long k = 0; k <= d; k += 2) {
        if (k > 0) p *= -(k - 1.0) / k;
        s += c[k] * p;
    }
    *value = s;
}

void BSlimcanab(bs_long n, const double *p, double lo, double hi, double *out) {
    if (n < 0) return;
    // Horner in the composed variable: r <- r * (s t + m) + p_k.
    const double s = 0.5 * (hi - lo), m = 0.5 * (hi + lo);
    const double top = p[n];
    double *r = out;
    r[0] = top;
    for (bs_long k = n - 1; k >= 0; --k) {
        const double pk = p[k];
        const bs_long deg = n - 1 - k; // degree of r before this step
        r[deg + 1] = s * r[deg];
        for (bs_long j = deg; j >= 1; --j) r[j] = m * r[j] + s * r[j - 1];
        r[0] = m * r[0] + pk;
    }
}

} // extern "C"

// Derivative of a Legendre series: P'_(k+1) - P'_(k-1) = (2k + 1) P_k gives
// d_(k-1) = (2k - 1)(c_k + d_(k+1) / (2k + 3)), from the top down.
extern "C" void BSderlgdpol(bs_long d, const double *c, double *out) {
    if (!c || !out) return;
    if (d <= 0) {
        out[0] = 0.0;
        return;
    }
    double next = 0.0, next2 = 0.0; // d_k and d_(k+1) at step k
    double ck = c[d];
    for (bs_long k = d; k >= 1; --k) {
        const double dk = (2.0 * k - 1.0) * (ck + next2 / (2.0 * k + 3.0));
        ck = c[k - 1]; // read before out[k - 1] may overwrite it
        next2 = next;
        next = dk;
        out[k - 1] = dk;
    }
}
