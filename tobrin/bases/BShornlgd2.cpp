// Bivariate Legendre series at (u, v): each row (a Legendre series in u) is
// evaluated once, from the top row down, inside Clenshaw's recurrence of
// the three-term relation in v.
#include "outside/varsell/vs_series.h"
#include "tobrin/bases/evaluation.h"

extern "C" void BShornlgd2(bs_long du, bs_long dv, const double *lgd, double u, double v,
                           double *value) {
    const bs_long w = du + 1;
    auto row = [&](bs_long j) {
        double r = 0.0;
        BShornlgd(du, lgd + j * w, u, &r);
        return r;
    };
    if (dv <= 0) {
        *value = dv == 0 ? row(0) : 0.0;
        return;
    }
    if (dv == 1) {
        const double r1 = row(1);
        *value = row(0) + v * r1;
        return;
    }
    double B = row(dv), A = row(dv - 1);
    for (bs_long k = dv; k >= 2; --k) {
        const double T = row(k - 2) - (double)(k - 1) * B / (double)k;
        B = (double)(2 * k - 1) * v * B / (double)k + A;
        A = T;
    }
    *value = v * B + A;
}
