// Owned and scratch allocators, the error trace and the tolerance record.
// Each block carries a small header naming its pool, so a block freed into
// the wrong pool is caught at once.  Test builds (VS_TEST_HOOKS) add the
// test interface of vs_testing.h: live block counts per pool, failure
// injection and a bounded log of the traces; release builds export none of
// it.  The trace never allocates and never throws.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_testing.h"

namespace {

constexpr uint32_t kOwnedTag = 0x4f574e44u;   // "OWND"
constexpr uint32_t kScratchTag = 0x53435254u; // "SCRT"
constexpr uint32_t kFreedTag = 0xdeadbeefu;

struct alignas(16) BlockHeader {
    uint32_t tag;
    uint32_t pad;
    size_t bytes;
};

#ifdef VS_TEST_HOOKS
bs_long g_live_owned = 0;
bs_long g_live_scratch = 0;
bs_long g_fail_countdown = 0;
bs_long g_alloc_count = 0;
bool g_share_new = true; // operator new of the test programs joins the sequence

// The test log of BSdbgrc: a ring of the latest kTraceRing traces, names
// cut to kTraceName - 1 characters; fixed storage, so tracing costs the
// same on the millionth failing call as on the first.
constexpr int kTraceRing = 256;
constexpr int kTraceName = 32;
struct TraceEntry {
    bs_long code;
    char name[kTraceName];
};
TraceEntry g_trace[kTraceRing];
bs_long g_trace_next = 0; // slot of the next trace
bs_long g_trace_held = 0; // traces in the ring, at most kTraceRing

void log_trace(bs_long code, const char *name) {
    TraceEntry &e = g_trace[g_trace_next];
    e.code = code;
    std::snprintf(e.name, sizeof e.name, "%s", name);
    g_trace_next = (g_trace_next + 1) % kTraceRing;
    if (g_trace_held < kTraceRing) ++g_trace_held;
}

const TraceEntry *held_trace(bs_long i) {
    if (i < 0 || i >= g_trace_held) return nullptr;
    return &g_trace[(g_trace_next - g_trace_held + i + kTraceRing) % kTraceRing];
}

bool injected_failure() {
    ++g_alloc_count;
    if (g_fail_countdown > 0 && --g_fail_countdown == 0) return true;
    return false;
}

void count_block(uint32_t tag, int step) {
    if (tag == kOwnedTag)
        g_live_owned += step;
    else
        g_live_scratch += step;
}
#else
bool injected_failure() { return false; }
void count_block(uint32_t, int) {}
#endif

// The latest call of a stand-in (see VSstandin_record): fixed storage,
// kept in every build.
constexpr bs_long kStandinWords = 64;
constexpr bs_long kStandinValues = 16;
struct StandinCall {
    char name[32] = {};
    bs_long words = 0, values = 0;
    intptr_t word[kStandinWords] = {};
    double value[kStandinValues] = {};
};
StandinCall &standin_call() {
    static StandinCall call;
    return call;
}

// VARSELL_TRACE=1 prints every trace; the environment is read once.
bool trace_to_stderr() {
    static const bool on = std::getenv("VARSELL_TRACE") != nullptr;
    return on;
}

void *allocate(size_t bytes, uint32_t tag) {
    if (injected_failure()) return nullptr;
    if (bytes > (size_t)0x7fffffff) return nullptr; // beyond any 32-bit count
    auto *h = static_cast<BlockHeader *>(std::malloc(sizeof(BlockHeader) + (bytes ? bytes : 1)));
    if (!h) return nullptr;
    h->tag = tag;
    h->pad = 0;
    h->bytes = bytes;
    count_block(tag, 1);
    return h + 1;
}

BlockHeader *header_of(void *block, uint32_t tag) {
    auto *h = static_cast<BlockHeader *>(block) - 1;
    if (h->tag != tag) {
        std::fprintf(stderr, "varsell: block %p freed into the wrong pool\n", block);
        std::abort();
    }
    return h;
}

void release(void *block, uint32_t tag) {
    if (!block) return;
    BlockHeader *h = header_of(block, tag);
    h->tag = kFreedTag;
    count_block(tag, -1);
    std::free(h);
}

// Documented defaults of the tolerance record, by entry number:
//  0 rel_tol 1e-10      1 dist_tol 1e-6        2 dist_sq_tol 1e-12
//  3 cos_tol 1e-8       4 sin_tol 1e-5         5 sin_sq_tol 1e-10
//  6 param_space_tol 1e-9                      8 knot_tol 1e-9
// 10 chord_height_tol 1e-4                    12 base_tol 1e-6
// 15 arclen_tol 1e-6   16 zero_tol 1e-12      17 conic_rho 0.5   18 par_18 0
// Entries 7, 9, 11, 13, 14 and 19 are unused and 0.
#define VS_DEFAULT_TOLERANCES                                                                      \
    1.0e-10, 1.0e-6, 1.0e-12, 1.0e-8, 1.0e-5, 1.0e-10, 1.0e-9, 0.0, 1.0e-9, 0.0, 1.0e-4, 0.0,      \
        1.0e-6, 0.0, 0.0, 1.0e-6, 1.0e-12, 0.5, 0.0, 0.0

constexpr double kDefaults[BSTOLPAR_COUNT] = {VS_DEFAULT_TOLERANCES};

} // namespace

extern "C" {

double BSparameters[BSTOLPAR_COUNT] = {VS_DEFAULT_TOLERANCES};

void *BSdbgalloc(size_t bytes) { return allocate(bytes, kOwnedTag); }

void *BSdbgralloc(void *block, size_t bytes) {
    if (!block) return BSdbgalloc(bytes);
    BlockHeader *old = header_of(block, kOwnedTag);
    void *grown = allocate(bytes, kOwnedTag);
    if (!grown) return nullptr;
    std::memcpy(grown, block, old->bytes < bytes ? old->bytes : bytes);
    release(block, kOwnedTag);
    return grown;
}

void BSdbgfree(void *block) { release(block, kOwnedTag); }

void *BSdbgsalloc(size_t bytes) { return allocate(bytes, kScratchTag); }

void BSdbgsfree(void *block) { release(block, kScratchTag); }

void BSdbgrc(bs_long code, const char *name) {
#ifdef VS_TEST_HOOKS
    log_trace(code, name ? name : "");
#endif
    if (trace_to_stderr())
        std::fprintf(stderr, "trace: %s returns %ld\n", name ? name : "?", (long)code);
}

bs_short BSchangepar(bs_long *rc, bs_long entry, double value) {
    if (entry < 0 || entry >= BSTOLPAR_COUNT) {
        *rc = RC_INVALID;
        return FALSE;
    }
    BSparameters[entry] = value;
    return TRUE;
}

void BSchgdeppar(double value, bs_long *rc) {
    (void)rc;
    BSparameters[BSTOLPAR_base_tol] = value;
}

void BSresetpar(void) {
    for (int i = 0; i < BSTOLPAR_COUNT; ++i) BSparameters[i] = kDefaults[i];
}

#ifdef VS_TEST_HOOKS
bs_long VStest_live_owned(void) { return g_live_owned; }
bs_long VStest_live_scratch(void) { return g_live_scratch; }
void VStest_fail_nth_alloc(bs_long n) { g_fail_countdown = n > 0 ? n : 0; }
bs_short VStest_counted_new(void) { return g_share_new && injected_failure() ? TRUE : FALSE; }
bs_short VStest_share_new(bs_short on) {
    const bs_short was = g_share_new ? 1 : 0;
    g_share_new = on != 0;
    return was;
}
bs_long VStest_alloc_count(void) { return g_alloc_count; }
void VStest_reset_alloc_count(void) { g_alloc_count = 0; }
bs_long VStest_trace_count(void) { return g_trace_held; }
bs_long VStest_trace_code(bs_long i) {
    const TraceEntry *e = held_trace(i);
    return e ? e->code : 0;
}
const char *VStest_trace_name(bs_long i) {
    const TraceEntry *e = held_trace(i);
    return e ? e->name : "";
}
void VStest_trace_clear(void) { g_trace_held = g_trace_next = 0; }
#endif

void VSstandin_record(const char *name, bs_long word_count, const intptr_t *words,
                      bs_long value_count, const double *values) {
    StandinCall &c = standin_call();
    c = StandinCall{};
    std::snprintf(c.name, sizeof c.name, "%s", name ? name : "");
    c.words = word_count < 0 ? 0 : word_count > kStandinWords ? kStandinWords : word_count;
    c.values = value_count < 0 ? 0 : value_count > kStandinValues ? kStandinValues : value_count;
    for (bs_long i = 0; words && i < c.words; ++i) c.word[i] = words[i];
    for (bs_long i = 0; values && i < c.values; ++i) c.value[i] = values[i];
}
#ifdef VS_TEST_HOOKS
const char *VStest_standin_name(void) { return standin_call().name; }
bs_long VStest_standin_word_count(void) { return standin_call().words; }
intptr_t VStest_standin_word(bs_long i) {
    const StandinCall &c = standin_call();
    return i >= 0 && i < c.words ? c.word[i] : 0;
}
bs_long VStest_standin_value_count(void) { return standin_call().values; }
double VStest_standin_value(bs_long i) {
    const StandinCall &c = standin_call();
    return i >= 0 && i < c.values ? c.value[i] : 0.0;
}
void VStest_standin_clear(void) { standin_call() = StandinCall{}; }
#endif

} // extern "C"
