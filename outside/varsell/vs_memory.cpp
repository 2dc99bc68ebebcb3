// Owned and scratch allocators, the error trace and the tolerance record.
// Each block carries a small header naming its pool, so the test interface
// can count live blocks per pool and a block freed into the wrong pool is
// caught at once.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

bs_long g_live_owned = 0;
bs_long g_live_scratch = 0;
bs_long g_fail_countdown = 0;
bs_long g_alloc_count = 0;

struct TraceEntry {
    bs_long code;
    std::string name;
};
// The latest call of a stand-in (see VStest_standin_record).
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

std::vector<TraceEntry> &trace_log() {
    static std::vector<TraceEntry> log;
    return log;
}

bool injected_failure() {
    ++g_alloc_count;
    if (g_fail_countdown > 0 && --g_fail_countdown == 0) return true;
    return false;
}

void *allocate(size_t bytes, uint32_t tag) {
    if (injected_failure()) return nullptr;
    if (bytes > (size_t)0x7fffffff) return nullptr; // beyond any 32-bit count
    auto *h = static_cast<BlockHeader *>(std::malloc(sizeof(BlockHeader) + (bytes ? bytes : 1)));
    if (!h) return nullptr;
    h->tag = tag;
    h->pad = 0;
    h->bytes = bytes;
    if (tag == kOwnedTag)
        ++g_live_owned;
    else
        ++g_live_scratch;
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
    if (tag == kOwnedTag)
        --g_live_owned;
    else
        --g_live_scratch;
    std::free(h);
}

// Documented defaults of the tolerance record, by entry number:
//  0 rel_tol 1e-10      1 dist_tol 1e-6        2 dist_sq_tol 1e-12
//  3 cos_tol 1e-8       4 sin_tol 1e-5         5 sin_sq_tol 1e-10
//  6 param_space_tol 1e-9                      8 knot_tol 1e-9
// 10 chord_height_tol 1e-4                    12 base_tol 1e-6
// 15 arclen_tol 1e-6   16 zero_tol 1e-12      17 conic_rho 0.5   18 par_18 0
// Entries 7, 9, 11, 13, 14 and 19 are unused and 0.
#define VS_DEFAULT_TOLERANCES                                                         \
    1.0e-10, 1.0e-6, 1.0e-12, 1.0e-8, 1.0e-5, 1.0e-10, 1.0e-9, 0.0, 1.0e-9, 0.0, 1.0e-4, \
        0.0, 1.0e-6, 0.0, 0.0, 1.0e-6, 1.0e-12, 0.5, 0.0, 0.0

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
    trace_log().push_back({code, name ? name : ""});
    if (std::getenv("VARSELL_TRACE"))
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

bs_long VStest_live_owned(void) { return g_live_owned; }
bs_long VStest_live_scratch(void) { return g_live_scratch; }
void VStest_fail_nth_alloc(bs_long n) { g_fail_countdown = n > 0 ? n : 0; }
bs_long VStest_alloc_count(void) { return g_alloc_count; }
void VStest_reset_alloc_count(void) { g_alloc_count = 0; }
bs_long VStest_trace_count(void) { return (bs_long)trace_log().size(); }
bs_long VStest_trace_code(bs_long i) {
    return (i >= 0 && i < (bs_long)trace_log().size()) ? trace_log()[i].code : 0;
}
const char *VStest_trace_name(bs_long i) {
    return (i >= 0 && i < (bs_long)trace_log().size()) ? trace_log()[i].name.c_str() : "";
}
void VStest_trace_clear(void) { trace_log().clear(); }

void VStest_standin_record(const char *name, bs_long word_count, const intptr_t *words,
                           bs_long value_count, const double *values) {
    StandinCall &c = standin_call();
    c = StandinCall{};
    std::snprintf(c.name, sizeof c.name, "%s", name ? name : "");
    c.words = word_count < 0 ? 0 : word_count > kStandinWords ? kStandinWords : word_count;
    c.values = value_count < 0 ? 0 : value_count > kStandinValues ? kStandinValues : value_count;
    for (bs_long i = 0; words && i < c.words; ++i) c.word[i] = words[i];
    for (bs_long i = 0; values && i < c.values; ++i) c.value[i] = values[i];
}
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

} // extern "C"
