// The replaceable global allocation functions of every test program: they
// count each operator new and can make the n-th one fail, so a test reaches
// the C++ allocations inside the libraries as VStest_fail_nth_alloc reaches
// the varsell allocators.  The libraries' own operator new calls also join
// varsell's sequence, so every loop over VStest_fail_nth_alloc fails them in
// turn as well.  Memory comes from malloc (the sanitizers still
// watch it); the nothrow forms return null where the others throw.
#include "tests/support/alloc_failure.hpp"

#include <link.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "outside/varsell/vs_testing.h"

// Weak, so that test programs of layers without varsell (the front end)
// link this file too; there the sequence is operator new alone.
extern "C" bs_short VStest_counted_new(void) __attribute__((weak));

namespace {

long g_new_count = 0;
long g_new_countdown = 0;
bool g_fail_all = false;

// The code segments of the libraries under test, read once from the loaded
// objects: an operator new called from there is one of the libraries' own
// C++ allocations (the standard containers' allocate() is inlined into the
// caller), one called from the test program is not.
struct CodeRange {
    std::uintptr_t begin, end;
};
CodeRange g_library_code[64];
int g_library_ranges = -1;

bool is_library(const char *path) {
    const char *base = std::strrchr(path, '/');
    base = base ? base + 1 : path;
    for (const char *lib :
         {"libvarsell.so", "libgostrin.so", "libhulvane.so", "libtobrin.so", "libquellan.so"})
        if (std::strncmp(base, lib, std::strlen(lib)) == 0) return true;
    return false;
}

int collect_ranges(dl_phdr_info *info, size_t, void *) {
    if (!info->dlpi_name || !is_library(info->dlpi_name)) return 0;
    for (int i = 0; i < info->dlpi_phnum && g_library_ranges < 64; ++i) {
        const ElfW(Phdr) &ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X)) continue;
        const std::uintptr_t at = info->dlpi_addr + ph.p_vaddr;
        g_library_code[g_library_ranges++] = {at, at + ph.p_memsz};
    }
    return 0;
}

bool called_from_library(const void *caller) {
    if (g_library_ranges < 0) {
        g_library_ranges = 0;
        dl_iterate_phdr(collect_ranges, nullptr);
    }
    const auto at = reinterpret_cast<std::uintptr_t>(caller);
    for (int i = 0; i < g_library_ranges; ++i)
        if (at >= g_library_code[i].begin && at < g_library_code[i].end) return true;
    return false;
}

bool fail_this_new(const void *caller) {
    ++g_new_count;
    if (g_fail_all || (g_new_countdown > 0 && --g_new_countdown == 0)) return true;
    // The libraries' own C++ allocations join the varsell sequence, so every
    // loop over VStest_fail_nth_alloc reaches them too.
    return VStest_counted_new != nullptr && called_from_library(caller) &&
           VStest_counted_new() != 0;
}

void *plain(std::size_t n, const void *caller) {
    if (fail_this_new(caller)) return nullptr;
    return std::malloc(n ? n : 1);
}

void *aligned(std::size_t n, std::align_val_t al, const void *caller) {
    if (fail_this_new(caller)) return nullptr;
    const std::size_t a = static_cast<std::size_t>(al) < sizeof(void *)
                              ? sizeof(void *)
                              : static_cast<std::size_t>(al);
    void *p = nullptr;
    return posix_memalign(&p, a, n ? n : 1) == 0 ? p : nullptr;
}

void *or_throw(void *p) {
    if (!p) throw std::bad_alloc();
    return p;
}

} // namespace

namespace allocfail {

void fail_nth_new(long n) { g_new_countdown = n > 0 ? n : 0; }
void fail_all_new(bool on) { g_fail_all = on; }
long new_count() { return g_new_count; }
void reset_new_count() { g_new_count = 0; }

} // namespace allocfail

#define BS_CALLER __builtin_return_address(0)
void *operator new(std::size_t n) { return or_throw(plain(n, BS_CALLER)); }
void *operator new[](std::size_t n) { return or_throw(plain(n, BS_CALLER)); }
void *operator new(std::size_t n, const std::nothrow_t &) noexcept { return plain(n, BS_CALLER); }
void *operator new[](std::size_t n, const std::nothrow_t &) noexcept { return plain(n, BS_CALLER); }
void *operator new(std::size_t n, std::align_val_t a) { return or_throw(aligned(n, a, BS_CALLER)); }
void *operator new[](std::size_t n, std::align_val_t a) {
    return or_throw(aligned(n, a, BS_CALLER));
}
void *operator new(std::size_t n, std::align_val_t a, const std::nothrow_t &) noexcept {
    return aligned(n, a, BS_CALLER);
}
void *operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t &) noexcept {
    return aligned(n, a, BS_CALLER);
}
#undef BS_CALLER
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete(void *p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void *p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void *p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void *p, std::align_val_t, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, std::align_val_t, const std::nothrow_t &) noexcept { std::free(p); }
