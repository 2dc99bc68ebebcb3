// One fuzz step for the operations downstream of the B-spline text readers.
// Input layout: byte 0 picks the operation (modulo the table), byte 1 is
// its parameter byte, the rest is text holding one record for BSreadcv or
// BSreadsf (two curves for the trim).  A record the reader refuses, or one
// beyond the work budget (kMaxCurvePoles, kMaxSurfacePoles), ends the step.
// For every record read the operation must
//   - return a status of the status list of common/bs_types.h, and TRUE
//     only with RC_OK where it returns a flag;
//   - let no exception out;
//   - leave no owned or scratch block once its outputs are freed;
//   - finish within kStepSeconds.
// Shared by the libFuzzer entry fuzz/downstream_fuzz.cpp and the corpus
// test tests/fuzz/downstream_corpus_test.cpp.
#ifndef FUZZ_DOWNSTREAM_OPS_HPP
#define FUZZ_DOWNSTREAM_OPS_HPP

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "outside/varsell/vs_approx.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_pieces.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"

namespace downstream {

using Failure = void (*)(const char *what);

// Work budget of one step: records above these sizes are not run.
constexpr bs_long kMaxCurvePoles = 96;
constexpr bs_long kMaxSurfacePoles = 256; // u poles times v poles
constexpr double kStepSeconds = 30.0;

// Membership test for the status list. A value that matches no case falls to the default and
// counts as a broken property.
inline bool known_status(bs_long rc) {
    switch (rc) {
    case RC_OK:
    case RC_FAILED:
    case RC_INVALID:
    case RC_OUT_OF_DOMAIN:
    case RC_SINGULAR:
    case RC_ZERO_LENGTH:
    case RC_NO_PLANE:
    case RC_NO_CANDIDATE:
    case RC_NO_SOLUTION:
    case RC_NO_MEMORY:
    case RC_CENTRES_COINCIDE:
    case RC_AMBIGUOUS_LINK:
    case RC_BAD_ORDER:
    case RC_NULL_SURFACE:
    case RC_INCOMPLETE:
    case RC_TOO_MANY_POLES:
    case RC_END_OFF_SIDE:
    case RC_NO_PERPENDICULAR:
    case RC_TYPE_DIFFERS:
    case RC_NO_SCRATCH:
    case RC_IMPRECISE:
    case RC_OUT_OF_UNIT_RANGE:
    case RC_BAD_RECORD_TYPE:
    case RC_INCOMPATIBLE:
    case RC_CURVE_CLOSED:
    case RC_BEHIND_END:
    case RC_NO_HIT:
    case RC_NEGATIVE_COUNT:
    case RC_NOT_CONNECTED:
    case RC_WEIGHT_TOO_SMALL:
    case RC_UNSUPPORTED:
    case RC_DEGENERATE_LEG: return true;
    default: return false;
    }
}

// MAbezarclen reports in its own three codes, so its result is tested here and not through
// Check::status.
inline bool ma_status(bs_long rc) {
    return rc == MA_SUCCESS || rc == MA_FAILURE || rc == MA_OUT_OF_RANGE;
}

// The status checks of one call.
struct Check {
    // A callback that returns lets the remaining checks go on, so one call can report several
    // failures; the libFuzzer entry aborts at the first.
    Failure fail;
    void status(bs_long rc) const {
        if (!known_status(rc)) fail("an operation returned a status outside the list");
    }
    // Flag and status must agree both ways: TRUE with RC_INVALID fails, and so does FALSE with
    // RC_OK.
    void flag(bs_short ok, bs_long rc) const {
        status(rc);
        if (ok && rc != RC_OK) fail("TRUE returned with a nonzero status");
        if (!ok && rc == RC_OK) fail("FALSE returned without a status");
    }
};

// The parameter domain of a B-spline runs from knot order - 1 to knot num_poles. With order 4, 7
// poles and 11 knots that is knots[3] to knots[7].
inline double lo_of(const bspline_curve *c) { return c->knots[c->order - 1]; }
inline double hi_of(const bspline_curve *c) { return c->knots[c->num_poles]; }

// Takes its own status variable, so a release never overwrites the status of the operation under
// test. Callers also pass null, when a reader or an operation produced no curve.
inline void free_curve(bspline_curve *c) {
    bs_long rc = RC_OK;
    BSfreecv(&rc, c);
}

// Frees only the arrays, because the surface struct itself is a local of the caller. Callers zero
// the struct first, so an array that was never allocated is a null pointer here.
inline void free_arrays(bspline_surface &s) {
    BSdbgfree(s.poles), BSdbgfree(s.u_knots), BSdbgfree(s.v_knots), BSdbgfree(s.weights);
}

inline void fragment(bspline_curve *c, unsigned, const Check &k) {
    bs_long rc = RC_OK, count = 0, *codes = nullptr;
    bspline_curve **frags = nullptr;
    BSfragmcv(c, &count, &codes, &frags, &rc);
    k.status(rc);
    // The curves go before the array that holds them. This and the two releases below run whatever
    // the status, since outputs of a failed call count as leftovers too.
    if (frags)
        for (bs_long i = 0; i < count; ++i) free_curve(frags[i]);
    BSdbgfree(codes);
    BSdbgfree(frags);
}

inline void split(bspline_curve *c, unsigned p, const Check &k) {
    const double lo = lo_of(c), hi = hi_of(c);
    // The low four bits of p move t0 up from the start, the high four move t1 down from the end,
    // in sixteenths of the domain. On [0, 1], p = 0x48 gives 0.5 and 0.75. Large nibbles cross
    // over: 0xFF gives t0 = 0.9375 and t1 = 0.0625, so reversed parameters are tried as well.
    const double t0 = lo + (hi - lo) * (p & 15) / 16.0, t1 = hi - (hi - lo) * (p >> 4) / 16.0;
    // Room exactly as the contract asks: k + order poles, k the knots
    // strictly between the parameters.
    bs_long inside = 0;
    // Each repeat of a multiple knot counts. For order 4 with a double knot at 0.5 between t0 =
    // 0.25 and t1 = 0.75, inside is 2 and the room is 6 poles. Crossed parameters give 0.
    for (bs_long i = 0; i < c->num_knots; ++i) inside += c->knots[i] > t0 && c->knots[i] < t1;
    bspline_curve *out = nullptr;
    bs_long rc = RC_OK;
    BSalloccv(c->order, inside + c->order, c->rational, 0, &out, &rc);
    if (rc != RC_OK) return k.status(rc);
    const bs_short opt = 0;
    const bs_short ok = BSactivsplt(&rc, c, &t0, &t1, out, &opt);
    k.flag(ok, rc);
    if (rc == RC_OK && out->num_poles > inside + c->order) k.fail("a piece outgrew its room");
    free_curve(out);
}

inline void offset(bspline_curve *c, unsigned p, const Check &k) {
    // The distance runs from -8 to 7.9375 in steps of 1/16, with p = 128 giving zero. The two
    // lowest bits of p also set side and flag: p = 131 means d = 0.1875 with both set to 1.
    double d = ((double)p - 128.0) / 16.0, normal[3] = {0, 0, 0};
    bs_long rc = RC_OK, side = p & 1, flag = (p >> 1) & 1, out_side = 0;
    bspline_curve *out = nullptr;
    const bs_short ok = BScvoffset(&rc, c, &d, 0, &side, &flag, &out, normal, &out_side);
    k.flag(ok, rc);
    free_curve(out);
}

inline void lengths(bspline_curve *c, unsigned p, const Check &k) {
    // The end parameter sweeps the whole domain: p = 0 measures an empty interval at lo, p = 255
    // reaches hi.
    const double lo = lo_of(c), hi = hi_of(c), t = lo + (hi - lo) * p / 255.0;
    double len = 0.0;
    bs_long rc = RC_OK;
    const bs_short ok_len = BSarclength(&rc, c, &lo, &t, &len);
    k.flag(ok_len, rc);
    // Written as a negation so that a NaN fails too; len < 0.0 would let it pass.
    if (rc == RC_OK && !(len >= 0.0)) k.fail("a length reported as success is not a length");
    bs_long mrc = 0;
    const bs_long bound = 100;
    const double tol = 1e-6, u = p / 255.0;
    const bs_short ok = MAbezarclen(&mrc, c, &tol, &bound, &u, &len);
    // The flag must be set exactly when the code is MA_SUCCESS, in addition to the code being one
    // of the three.
    if (!ma_status(mrc) || (ok != 0) != (mrc == MA_SUCCESS)) k.fail("MAbezarclen status");
    BSresetpar(); // MAbezarclen leaves arclen_tol raised by design
}

inline void chord_grid(bspline_surface *s, unsigned, const Check &k) {
    bs_long rc = RC_OK, nu = 0, nv = 0;
    double *u = nullptr, *v = nullptr, *pts = nullptr;
    BSchtptstsf(s, &nu, &u, &nv, &v, &pts, &rc);
    k.status(rc);
    BSdbgfree(u), BSdbgfree(v), BSdbgfree(pts);
}

inline void chord_fit(bspline_surface *s, unsigned p, const Check &k) {
    bspline_surface dst;
    std::memset(&dst, 0, sizeof dst);
    bs_long rc = RC_OK;
    // Bits 0-1 and 2-3 of p give two arguments from 2 to 5: p = 7 passes 5 and 3.
    BSchtfittsf(s, (bs_short)(2 + p % 4), (bs_short)(2 + (p / 4) % 4), 0, nullptr, 0, nullptr,
                nullptr, &dst, &rc);
    k.status(rc);
    free_arrays(dst);
}

inline void reapproximate(bspline_surface *s, unsigned p, const Check &k) {
    bspline_surface dst;
    std::memset(&dst, 0, sizeof dst);
    bs_long rc = RC_OK;
    // The first two arguments are taken from p as in chord_fit, and bit 4 is the third. For
    // example, p = 22 passes 4, 3 and 1.
    BSftnrsftsf(s, (bs_short)(2 + p % 4), (bs_short)(2 + (p / 4) % 4), (bs_short)((p >> 4) & 1),
                &dst, &rc);
    k.status(rc);
    free_arrays(dst);
}

inline void break_up(bspline_surface *s, unsigned p, const Check &k) {
    bs_long rc = RC_OK, count = 0;
    bspline_surface **pieces = nullptr;
    const bs_short ok =
        (p & 1) ? BSbreaksfv(&rc, s, &count, &pieces) : BSbreaksfu(&rc, s, &count, &pieces);
    // Checked before the loop, because BSfreesf is handed the same rc.
    k.flag(ok, rc);
    // A returned piece can be the input surface itself. That one stays with step, which frees it
    // after the operation; freeing it here would release it twice.
    if (pieces)
        for (bs_long i = 0; i < count; ++i)
            if (pieces[i] != s) BSfreesf(&rc, pieces[i]);
    BSdbgfree(pieces);
}

// POSIX lets fmemopen refuse a zero size, so empty text is read from /dev/null, which also ends at
// once. The stream reads the string's own storage, so text must outlive it; mode "r" never writes
// through the const_cast.
inline FILE *open_text(const std::string &text) {
    return text.empty() ? std::fopen("/dev/null", "r")
                        : fmemopen(const_cast<char *>(text.data()), text.size(), "r");
}

inline bool within_budget(const bspline_curve *c) { return c && c->num_poles <= kMaxCurvePoles; }
// One factor is widened first, so the product is formed in 64 bits. A 16 by 16 grid (256) still
// runs, 16 by 17 (272) does not.
inline bool within_budget(const bspline_surface *s) {
    return s && (int64_t)s->u_num_poles * s->v_num_poles <= kMaxSurfacePoles;
}

// Number of operations in the table (curve ones first).
constexpr unsigned kCurveOps = 5, kOps = 9;

inline void step(const uint8_t *data, size_t size, Failure fail) {
    if (size < 2) return;
    // For example, a first byte of 13 gives 13 % 9 = 4, which runs lengths.
    const unsigned op = data[0] % kOps, p = data[1];
    const std::string text(reinterpret_cast<const char *>(data + 2), size - 2);
    // The leak check compares with these starting counts and not with zero, so blocks already
    // alive before the step don't matter.
    const bs_long owned = VStest_live_owned(), scratch = VStest_live_scratch();
    const Check k{fail};
    FILE *in = open_text(text);
    if (!in) return;
    const auto t0 = std::chrono::steady_clock::now();
    try {
        bs_long rc = RC_OK;
        if (op < kCurveOps) {
            bspline_curve *a = nullptr, *b = nullptr;
            BSreadcv(in, &a, &rc);
            // Only the trim needs a second curve, read from where the first record ended.
            // Otherwise b stays null.
            if (rc == RC_OK && op == 1) BSreadcv(in, &b, &rc);
            if (rc == RC_OK && within_budget(a) && (op != 1 || within_budget(b))) {
                switch (op) {
                case 0: fragment(a, p, k); break;
                case 1: {
                    double pick[3] = {0, 0, 0};
                    bs_short flag = (bs_short)((p >> 2) & 1);
                    bs_long sixth = 0, trc = RC_OK;
                    // The third argument runs from 1 to 4 and bit 2 of p is the flag: p = 6 passes
                    // 3 and 1. The status goes to trc, apart from the reader's rc.
                    BScvint_trm(a, b, 1 + (bs_long)(p % 4), pick, &flag, &sixth, &trc);
                    k.status(trc);
                    break;
                }
                case 2: split(a, p, k); break;
                case 3: offset(a, p, k); break;
                default: lengths(a, p, k); break;
                }
            }
            // Reached also when a record was refused or over budget, so whatever the reader handed
            // back is released before the counts are compared.
            free_curve(a);
            free_curve(b);
        } else {
            bspline_surface *s = nullptr;
            BSreadsf(in, &s, &rc);
            if (rc == RC_OK && within_budget(s)) {
                switch (op) {
                case 5: chord_grid(s, p, k); break;
                case 6: chord_fit(s, p, k); break;
                case 7: reapproximate(s, p, k); break;
                default: break_up(s, p, k); break;
                }
            }
            BSfreesf(&rc, s);
        }
    } catch (...) {
        fail("an exception left an operation");
    }
    std::fclose(in);
    // Covers the case where an exception skipped the reset inside lengths; a raised tolerance
    // would otherwise carry over into the next input.
    BSresetpar();
    // The clock started before the record was read, so reading and freeing count as well. The test
    // comes after the operation returns: it reports slow steps and cannot interrupt one.
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() > kStepSeconds)
        fail("an operation ran past its time budget");
    if (VStest_live_owned() != owned || VStest_live_scratch() != scratch)
        fail("blocks left after the outputs were freed");
}

} // namespace downstream

#endif
