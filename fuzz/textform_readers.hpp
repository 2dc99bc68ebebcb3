// One fuzz step for the text readers: the same bytes go through BSreadcv,
// BSreadsf, BSrdgeomcv, BSrdgeomsf and BSrdinlnk.  Every reader must return
// (no crash, no sanitizer report), hand back a record that frees to the
// live counts it started from, trace at most twice; a B-spline record read
// successfully must print and read back unchanged.  Shared by the corpus test
// and the libFuzzer entry point in fuzz/.
#ifndef FUZZ_TEXTFORM_READERS_HPP
#define FUZZ_TEXTFORM_READERS_HPP

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_testing.h"
#include "outside/varsell/vs_textform.h"
#include "quellan/quellan.h"
#include "tests/support/printed_text.hpp"

namespace textfuzz {

// Reports a broken property; the corpus test turns it into a failure, the
// fuzzer into an abort.
using Failure = void (*)(const char *what);

// An empty input goes through /dev/null, since fmemopen may refuse size zero. The stream reads the
// string's own storage, so bytes must stay alive until it is closed.
inline FILE *open_bytes(const std::string &bytes) {
    return bytes.empty() ? std::fopen("/dev/null", "r")
                         : fmemopen(const_cast<char *>(bytes.data()), bytes.size(), "r");
}

inline bool same_curve(const bspline_curve &a, const bspline_curve &b) {
    // Empty arrays are equal whatever their pointers; a nonempty one needs both pointers set, so a
    // lost array counts as a difference and not as a crash.
    auto eq = [](const double *x, const double *y, size_t n) {
        return n == 0 || (x && y && std::memcmp(x, y, n * sizeof(double)) == 0);
    };
    // The counts are compared first, and && stops at a mismatch, so the lengths taken from a hold
    // for b as well. Poles take three doubles each and boundaries two: 5 poles compare 15 doubles.
    // Weights matter only for a rational curve.
    return a.order == b.order && a.num_poles == b.num_poles && a.num_knots == b.num_knots &&
           a.rational == b.rational && a.num_boundaries == b.num_boundaries &&
           eq(a.poles, b.poles, 3 * (size_t)a.num_poles) &&
           eq(a.knots, b.knots, (size_t)a.num_knots) &&
           (!a.rational || eq(a.weights, b.weights, (size_t)a.num_poles)) &&
           eq(a.boundaries, b.boundaries, 2 * (size_t)a.num_boundaries);
}

inline void reprint_curve(const bspline_curve *cv, Failure fail) {
    bs_long rc = RC_OK;
    const std::string text =
        testsupport::printed_text([&](FILE *out) { BSprintbspc(out, &rc, cv, 0); });
    if (rc != RC_OK) fail("a curve read back cannot be printed");
    FILE *in = open_bytes(text);
    bspline_curve *again = nullptr;
    BSreadcv(in, &again, &rc);
    if (in) std::fclose(in);
    if (rc != RC_OK || !again || !same_curve(*cv, *again)) fail("printed curve reads back changed");
    // The second record is freed here because run_readers compares the live counts after this
    // call.
    BSfreecv(&rc, again);
}

inline void reprint_surface(const bspline_surface *sf, Failure fail) {
    bs_long rc = RC_OK;
    const std::string text =
        testsupport::printed_text([&](FILE *out) { BSprintbsps(out, &rc, sf, 0); });
    if (rc != RC_OK) fail("a surface read back cannot be printed");
    FILE *in = open_bytes(text);
    bspline_surface *again = nullptr;
    BSreadsf(in, &again, &rc);
    if (in) std::fclose(in);
    // Zero when nothing was read. The chain below reaches memcmp only after both pole counts have
    // matched, so n is then the size of the original too: a 4 by 5 surface compares 60 doubles.
    const size_t n = again ? (size_t)again->u_num_poles * (size_t)again->v_num_poles : 0;
    if (rc != RC_OK || !again || again->u_num_poles != sf->u_num_poles ||
        again->v_num_poles != sf->v_num_poles || again->num_boundaries != sf->num_boundaries ||
        std::memcmp(again->poles, sf->poles, 3 * n * sizeof(double)) != 0)
        fail("printed surface reads back changed");
    BSfreesf(&rc, again);
}

inline void run_readers(const uint8_t *data, size_t size, Failure fail) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    // Taken once before the loop: every reader must come back to the same counts, so a leftover
    // block is reported at the reader that caused it.
    const bs_long owned = VStest_live_owned(), scratch = VStest_live_scratch();
    for (int reader = 0; reader < 5; ++reader) {
        FILE *in = open_bytes(bytes);
        if (!in) return;
        // Cleared for each reader, so the trace count tested at the end of the pass belongs to
        // this reader alone.
        VStest_trace_clear();
        bs_long rc = RC_OK;
        switch (reader) {
        case 0: {
            bspline_curve *cv = nullptr;
            BSreadcv(in, &cv, &rc);
            // The reprint runs inside the same pass, so its traces and blocks fall under the
            // checks at the end of the loop as well.
            if (rc == RC_OK) reprint_curve(cv, fail);
            // Runs after a refusal too, so a partly built curve may not stay behind.
            BSfreecv(&rc, cv);
            break;
        }
        case 1: {
            bspline_surface *sf = nullptr;
            BSreadsf(in, &sf, &rc);
            if (rc == RC_OK) reprint_surface(sf, fail);
            BSfreesf(&rc, sf);
            break;
        }
        case 2: {
            geom_curve *cv = nullptr;
            BSrdgeomcv(in, &cv, &rc);
            // Unlike the two B-spline readers, the geometry and link readers must hand back a
            // record even when they report a failure, so rc is not consulted.
            if (!cv) fail("curve record not handed back");
            if (cv && cv->num_points > 0 && !cv->points) fail("point count without points");
            // The points and the B-spline curve are blocks of their own, released while the record
            // that points to them still exists.
            if (cv) BSdbgfree(cv->points), BSfreecv(&rc, cv->bspline);
            BSdbgfree(cv);
            break;
        }
        case 3: {
            geom_surface *sf = nullptr;
            BSrdgeomsf(in, &sf, &rc);
            if (!sf) fail("surface record not handed back");
            // The record holds up to two nested objects, a B-spline surface and a generator curve,
            // released before the record itself.
            if (sf) BSfreesf(&rc, sf->bspline), BSfreecv(&rc, sf->generator);
            BSdbgfree(sf);
            break;
        }
        default: {
            isect_link *l = nullptr;
            BSrdinlnk(in, &l, &rc);
            if (!l) fail("link record not handed back");
            if (l) {
                // Four separately allocated arrays hang off a link; each must go before the link
                // does.
                BSdbgfree(l->xyz_segments), BSdbgfree(l->uv_segments_1);
                BSdbgfree(l->uv_segments_2), BSdbgfree(l->end_codes);
            }
            BSdbgfree(l);
            break;
        }
        }
        std::fclose(in);
        // Up to two traces are accepted for one reader, its reprint included.
        if (VStest_trace_count() > 2) fail("more than one trace per level");
        if (VStest_live_owned() != owned || VStest_live_scratch() != scratch)
            fail("blocks left after the record was freed");
    }
}

} // namespace textfuzz

#endif
