// Allocation-failure sweeps over the structured entries of B-spline
// records, the packaging of uv chains and the structured text form: each
// call is run with every varsell allocation and every operator new it makes
// failed in turn (tests/support/alloc_failure.hpp); the printers are
// shown to allocate nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_testing.h"
#include "tests/support/alloc_failure.hpp"
#include "tests/support/alloc_free.hpp"
#include "tobrin/tobrin.h"

namespace {

// A 3 x 2 rational surface of orders (3, 2), planar in z = 0.5 x + 1.
bspline_surface *planar_surface() {
    // Builds the fixed input of the sweep. Poles are stored already multiplied by their weight,
    // with the weights also kept in their own array. For p = 4, x is 1, y is 1 + 1 = 2, z is 1.5
    // and w is 1.4, so the stored pole is (1.4, 2.8, 2.1). The caller owns the record and frees it
    // with BSfreesf.
    bspline_surface *sf = nullptr;
    bs_long rc = RC_OK;
    BSallocsf(3, 2, 3, 2, 1, 0, &sf, &rc);
    for (int p = 0; p < 6; ++p) {
        // p / 3 is an integer division that picks the row (0 or 1). The added 0.25 * p shears the
        // grid inside the plane, and z depends on x alone, which keeps the six points coplanar.
        const double x = p % 3, y = p / 3 + 0.25 * p, z = 0.5 * x + 1, w = 1.0 + 0.1 * p;
        sf->poles[3 * p] = x * w, sf->poles[3 * p + 1] = y * w, sf->poles[3 * p + 2] = z * w;
        sf->weights[p] = w;
    }
    // Each knot vector has poles plus order entries: 3 + 3 = 6 in u and 2 + 2 = 4 in v. The u
    // range ends at 0.5 and the v range at 2, so neither is the unit interval.
    const double ku[6] = {0, 0, 0, 0.5, 0.5, 0.5}, kv[4] = {0, 0, 2, 2};
    for (int i = 0; i < 6; ++i) sf->u_knots[i] = ku[i];
    for (int i = 0; i < 4; ++i) sf->v_knots[i] = kv[i];
    sf->u_non_uniform = sf->v_non_uniform = 1;
    sf->planar = 1;
    return sf;
}

// Releases what BSoutputcvs handed out, also after a run that failed half way: the loops skip a
// null array and null slots. The set and the breaks go before the chain that points to them, and
// the two arrays go last. The status of the frees stays in a local rc, so the caller's result is
// not touched.
void free_outputs(bs_long n, uv_chain **chains, bspline_curve **curves) {
    bs_long rc = RC_OK;
    for (bs_long g = 0; chains && g < n; ++g)
        if (chains[g]) {
            if (chains[g]->set) BSendwrkcv1(chains[g]->set, &rc);
            BSdbgfree(chains[g]->breaks);
            BSdbgfree(chains[g]);
        }
    for (bs_long g = 0; curves && g < n; ++g)
        if (curves[g]) BSfreecv(&rc, curves[g]);
    BSdbgfree(chains);
    BSdbgfree(curves);
}

// The inputs are built once, before the sweep, so that only allocations made inside the listed
// calls are failed. The planar entry written here, with its ndim and frame, is the input of the
// BSstrstrsf5 call in the sweep.
TEST(EntriesAllocSweep, RecordsAndChains) {
    bs_long rc = RC_OK, ndim = 0, idx;
    bspline_surface *sf = planar_surface();
    double frame[9];
    entry_head *planar_entry = nullptr;
    BSstrstrsf1(sf, 1e-9, 2, &ndim, frame, &planar_entry, &rc);
    ASSERT_EQ(rc, RC_OK);
    // Uniform knots to be rebuilt from the orders.
    const bs_long order[2] = {4, 4}, np[2] = {4, 6};
    const bs_short uniform[2] = {1, 1};
    entry_head *uniform_entry = nullptr;
    double *p, *ku, *kv;
    BSallstrsf5(BSPLIN, 3, order, np, RAT0, uniform, 0, &uniform_entry, &p, &ku, &kv, &rc);
    // 4 x 6 poles with 3 coordinates each make 72 numbers; RAT0 adds no weight row.
    for (int i = 0; i < 72; ++i) p[i] = i;
    // Eight uv pieces grouped into chains, a flagged group, a B-spline of
    // order 4 without knots and a point.
    work_curve_set *src = nullptr;
    entry_head *e;
    BSiniwrkcv2(8, KIND_POLY_CURVE, 2, 2, 2, 32, &src, &rc);
    for (int k = 0; k < 8; ++k) {
        // The first coefficient is the piece number k, which makes the pieces distinguishable.
        const double c[4] = {(double)k, 1, 0, 1};
        BSwriwrkcv2(&src, LEGEND, 2, 1, RAT0, c, &idx, &e, &rc);
    }
    // The sizes cut the list of pieces into consecutive groups: 3 + 1 + 2 + 1 = 7 entries, giving
    // (5, 6, 5), (3), (1, 2) and (7). The value 2 in flags stands at index 3, where the single
    // piece of the second group is. Orders, pole counts and poles have three items only, because
    // the flagged group takes none.
    const bs_long sizes[4] = {3, 1, 2, 1};
    const bs_long pieces[7] = {5, 6, 5, 3, 1, 2, 7};
    bs_short flags[8] = {0, 0, 0, 2, 0, 0, 0, 0};
    const bs_long orders[3] = {2, 4, 1}, nps[3] = {2, 6, 1}, rats[3] = {0, 1, 0};
    std::vector<double> p0 = {0, 1, 0, 1, 0, 0}, p1(24), p2 = {3, 4, 5};
    // The 24 numbers are four rows of six: x, y, z and then the weights, in contrast to the
    // surface record, which keeps x, y and z of a pole together.
    for (int i = 0; i < 6; ++i) p1[i] = i, p1[6 + i] = i * i, p1[12 + i] = 1, p1[18 + i] = 2.0;
    double *poles[3] = {p0.data(), p1.data(), p2.data()};
    double *knots[3] = {nullptr, nullptr, nullptr};

    // The calls are repeated, so each lambda starts from fresh null outputs, frees whatever it got
    // and returns the status of the call under test. They capture by reference, and the shared
    // inputs must therefore outlive the sweep.
    allocfail::sweep_all({
        {"BSstrstrsf1",
         [&] {
             bs_long r = RC_OK, nd;
             double fr[9];
             entry_head *out = nullptr;
             BSstrstrsf1(sf, 1e-9, 2, &nd, fr, &out, &r);
             if (out) BSdeastrsf1(out, &r), r = RC_OK;
             return r;
         }},
        {"BSstrstrsf5 planar",
         [&] {
             bs_long r = RC_OK;
             bspline_surface *back = nullptr;
             BSstrstrsf5(planar_entry, ndim, frame, &back, &r);
             // The free reports into a second status, otherwise it could overwrite the result r
             // that the sweep has to see.
             bs_long r2 = RC_OK;
             if (back) BSfreesf(&r2, back);
             return r;
         }},
        {"BSstrstrsf5 uniform",
         [&] {
             bs_long r = RC_OK;
             bspline_surface *back = nullptr;
             BSstrstrsf5(uniform_entry, 3, nullptr, &back, &r);
             bs_long r2 = RC_OK;
             if (back) BSfreesf(&r2, back);
             return r;
         }},
        {"BSoutputcvs",
         [&] {
             bs_long r = RC_OK;
             uv_chain **chains = nullptr;
             bspline_curve **curves = nullptr;
             BSoutputcvs(4, sizes, pieces, flags, src, orders, nps, rats, poles, knots, 1e-6,
                         &chains, &curves, &r);
             free_outputs(4, chains, curves);
             return r;
         }},
    });
    // The inputs are released only now, since the runs of the sweep read them again and again.
    BSdeastrsf1(planar_entry, &rc);
    BSdeastrsf1(uniform_entry, &rc);
    BSendwrkcv1(src, &rc);
    BSfreesf(&rc, sf);
}

// Reading up to max_count curve records of text into a new set.
allocfail::Call read_curves(const char *name, FILE *text, entry_head **heads, bs_long max_count) {
    // The lambda copies its captures, because it is called after this function has returned and
    // references to the parameters would dangle. The array behind heads and the stream still
    // belong to the caller and must stay alive.
    return {name, [=] {
                bs_long r = RC_OK, count = 0;
                work_curve_set *back = nullptr;
                // An earlier run may have stopped anywhere in the text, so reading starts from the
                // beginning each time.
                std::rewind(text);
                BSreadstrcv(text, nullptr, 0, max_count, heads, &count, &back, &r);
                bs_long r2 = RC_OK;
                if (back) BSendwrkcv1(back, &r2);
                return r;
            }};
}

TEST(EntriesAllocSweep, StructuredText) {
    bs_long rc = RC_OK, idx;
    entry_head *e;
    // A set of curve entries: Legendre, power form with weights, B-splines
    // with and without stored knots.
    work_curve_set *curves = nullptr;
    BSiniwrkcv1(2, KIND_POLY_CURVE, 3, 4, 4, &curves, &rc);
    // Awkward numbers for a text form: a fraction without a finite decimal form, a tiny and a
    // large magnitude, and a negative zero. Two rows of three coefficients (degree 2) make the six
    // values.
    const double a[6] = {1.0 / 3.0, -2.5e-300, 7.0, 1e17, -0.0, 3.14159};
    BSwriwrkcv2(&curves, LEGEND, 2, 2, RAT0, a, &idx, &e, &rc);
    const double b[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    BSwriwrkcv2(&curves, CANONI, 3, 1, RAT13, b, &idx, &e, &rc);
    work_curve_set *bsp = nullptr;
    BSiniwrkcv1(2, KIND_BSPLINE_CURVE, 3, 4, 5, &bsp, &rc);
    // Four rows of five: x, y, z and the weights 1, 1, 0.5, 1, 1. The nine knots are 5 poles plus
    // order 4.
    const double poles[20] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 1, 1, .5, 1, 1};
    const double knots[9] = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    entry_head *bsp_entry;
    BSwriwrkcv6(&bsp, BSPLIN, 3, 4, 5, RATALL, 0, poles, knots, &idx, &bsp_entry, &rc);
    ASSERT_EQ(rc, RC_OK);
    entry_head *poly_entry;
    BSredwrkcv1(curves, 1, &poly_entry, &rc);
    // A B-spline surface entry with stored knots in u.
    const bs_long order[2] = {3, 2}, np[2] = {4, 3};
    const bs_short uniform[2] = {0, 1};
    entry_head *sf_entry;
    double *p, *ku, *kv;
    BSallstrsf5(BSPLIN, 2, order, np, RATALL, uniform, 0, &sf_entry, &p, &ku, &kv, &rc);
    // 4 x 3 poles in three rows (two coordinates and the weight) make 36 numbers. Only ku is
    // filled, with 4 + 3 = 7 knots, because v is marked uniform.
    for (int i = 0; i < 36; ++i) p[i] = 1.0 / (i + 1.0);
    for (int i = 0; i < 7; ++i) ku[i] = i / 6.0;
    // Text of three curves (with the count in front) and of the surface twice.
    FILE *curve_text = std::tmpfile(), *bsp_text = std::tmpfile(), *surface_text = std::tmpfile();
    FILE *out = std::tmpfile();
    std::fputs("2\n", curve_text);
    BSprinstrcv(curve_text, poly_entry, &rc);
    BSredwrkcv1(curves, 0, &e, &rc);
    BSprinstrcv(curve_text, e, &rc);
    BSprinstrcv(bsp_text, bsp_entry, &rc);
    std::fputs("2\n", surface_text);
    BSprinstrsf(surface_text, sf_entry, &rc);
    BSprinstrsf(surface_text, sf_entry, &rc);
    ASSERT_EQ(rc, RC_OK);
    // A stream may not go from writing to reading without a flush or a repositioning in between;
    // flushing here also gets the pending output done before the sweep starts.
    std::fflush(curve_text), std::fflush(bsp_text), std::fflush(surface_text);
    // Four slots match the largest limit passed to the readers.
    entry_head *heads[4];

    allocfail::sweep_all({
        read_curves("BSreadstrcv", curve_text, heads, 4),
        read_curves("BSreadstrcv B-spline", bsp_text, heads, 1),
        {"BSreadstrsf",
         [&] {
             bs_long r = RC_OK, count = 0;
             work_surface_set *back = nullptr;
             std::rewind(surface_text);
             BSreadstrsf(surface_text, nullptr, 0, 4, heads, &count, &back, &r);
             bs_long r2 = RC_OK;
             if (back) BSendwrksf1(back, &r2);
             return r;
         }},
    });
    // The printers write straight from the entry: nothing to fail.
    std::vector<allocfail::Call> printers = {
        {"BSprinstrcv",
         [&] {
             bs_long r = RC_OK;
             // Going back to the start makes repeated runs overwrite the same text instead of
             // growing the file.
             std::rewind(out);
             BSprinstrcv(out, bsp_entry, &r);
             return r;
         }},
        {"BSprinstrsf",
         [&] {
             bs_long r = RC_OK;
             std::rewind(out);
             BSprinstrsf(out, sf_entry, &r);
             return r;
         }},
    };
    allocfree::expect_no_allocation(printers);
    // A file from std::tmpfile is removed when it is closed, so nothing stays on disk.
    std::fclose(curve_text), std::fclose(bsp_text), std::fclose(surface_text), std::fclose(out);
    // sf_entry was allocated on its own and needs its own free. The curve entries were written
    // into the two sets and are not freed one by one.
    BSdeastrsf1(sf_entry, &rc);
    BSendwrkcv1(curves, &rc);
    BSendwrkcv1(bsp, &rc);
}

} // namespace
