// Reading the keyword text form from a file: BSreadsf on a rational
// surface of 300 x 300 poles printed by BSprintbsps, against a bare loop
// that reads the same file with fread and converts every number with
// strtod (the least a reader of the text must do).  Prints the throughput
// of both in MB/s (file bytes), their ratio, and whether the surface read
// back is bit for bit the one printed.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/compare/compare.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_textform.h"
#include "quellan/quellan.h"

namespace {

bspline_surface *make_surface(bs_long n) {
    bs_long rc = RC_OK;
    bspline_surface *sf = nullptr;
    BSallocsf(4, 4, n, n, TRUE, 0, &sf, &rc);
    for (bs_long p = 0; p < n * n; ++p) {
        const double w = 1.0 + 0.25 * std::sin(0.01 * p);
        sf->weights[p] = w;
        sf->poles[3 * p] = (p % n) / 3.0 * w;
        sf->poles[3 * p + 1] = (p / n) / 7.0 * w;
        sf->poles[3 * p + 2] = std::cos(0.003 * p) * w;
    }
    for (bs_long k = 0; k < n + 4; ++k) {
        const double t = k < 4 ? 0.0 : k >= n ? 1.0 : (k - 3) / (double)(n - 3);
        sf->u_knots[k] = sf->v_knots[k] = t;
    }
    return sf;
}

bool same(const bspline_surface *a, const bspline_surface *b) {
    const size_t n = (size_t)a->u_num_poles * a->v_num_poles;
    return a->u_num_poles == b->u_num_poles && a->v_num_poles == b->v_num_poles &&
           std::memcmp(a->poles, b->poles, 3 * n * sizeof(double)) == 0 &&
           std::memcmp(a->weights, b->weights, n * sizeof(double)) == 0 &&
           std::memcmp(a->u_knots, b->u_knots, a->u_num_knots * sizeof(double)) == 0 &&
           std::memcmp(a->v_knots, b->v_knots, a->v_num_knots * sizeof(double)) == 0;
}

} // namespace

int main() {
    const bs_long n = 300;
    bspline_surface *sf = make_surface(n);
    char path[] = "/tmp/bs_textform_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return 1;
    FILE *out = fdopen(fd, "w");
    bs_long rc = RC_OK;
    BSprintbsps(out, &rc, sf, 0);
    std::fclose(out);
    FILE *probe = std::fopen(path, "rb");
    std::fseek(probe, 0, SEEK_END);
    const double bytes = (double)std::ftell(probe);
    std::fclose(probe);

    bool exact = true;
    auto ours = [&] {
        FILE *in = std::fopen(path, "r");
        bspline_surface *back = nullptr;
        bs_long st = RC_OK;
        BSreadsf(in, &back, &st);
        std::fclose(in);
        exact = exact && st == RC_OK && same(sf, back);
        BSfreesf(&st, back);
    };
    volatile double sink = 0;
    auto bare = [&] {
        FILE *in = std::fopen(path, "rb");
        std::string text((size_t)bytes, '\0');
        const size_t got = std::fread(&text[0], 1, text.size(), in);
        std::fclose(in);
        text.resize(got);
        double acc = 0;
        const char *p = text.c_str();
        while (*p) {
            char *end;
            const double v = std::strtod(p, &end);
            if (end == p) { // a word: skip it
                while (*p && *p != ' ' && *p != '\n') ++p;
                while (*p == ' ' || *p == '\n') ++p;
                continue;
            }
            acc += v;
            p = end;
        }
        sink = acc;
    };
    const double t_ours = cmp::best_seconds(7, ours), t_bare = cmp::best_seconds(7, bare);
    std::printf("\n== Keyword text form from a %.1f MB file (surface %d x %d poles, rational)\n",
                bytes / 1e6, (int)n, (int)n);
    std::printf("%-34s %12s %12s %8s %12s\n", "case", "ours", "fread+strtod", "ratio",
                "round trip");
    std::printf("%-34s %7.1f MB/s %7.1f MB/s %8.2f %12s\n", "BSreadsf", bytes / t_ours / 1e6,
                bytes / t_bare / 1e6, t_bare / t_ours, exact ? "exact" : "DIFFERS");
    std::remove(path);
    BSfreesf(&rc, sf);
    (void)sink;
    return exact ? 0 : 1;
}
