// The replaceable global allocation functions of every test program: they
// count each operator new and can make the n-th one fail, so a test reaches
// the C++ allocations inside the libraries as VStest_fail_nth_alloc reaches
// the varsell allocators.  Memory comes from malloc (the sanitizers still
// watch it); the nothrow forms return null where the others throw.
#include "tests/support/alloc_failure.hpp"

#include <cstdlib>
#include <new>

namespace {

long g_new_count = 0;
long g_new_countdown = 0;
bool g_fail_all = false;

bool fail_this_new() {
    ++g_new_count;
    return g_fail_all || (g_new_countdown > 0 && --g_new_countdown == 0);
}

void *plain(std::size_t n) {
    if (fail_this_new()) return nullptr;
    return std::malloc(n ? n : 1);
}

void *aligned(std::size_t n, std::align_val_t al) {
    if (fail_this_new()) return nullptr;
    const std::size_t a = static_cast<std::size_t>(al) < sizeof(void *) ? sizeof(void *)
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

void *operator new(std::size_t n) { return or_throw(plain(n)); }
void *operator new[](std::size_t n) { return or_throw(plain(n)); }
void *operator new(std::size_t n, const std::nothrow_t &) noexcept { return plain(n); }
void *operator new[](std::size_t n, const std::nothrow_t &) noexcept { return plain(n); }
void *operator new(std::size_t n, std::align_val_t a) { return or_throw(aligned(n, a)); }
void *operator new[](std::size_t n, std::align_val_t a) { return or_throw(aligned(n, a)); }
void *operator new(std::size_t n, std::align_val_t a, const std::nothrow_t &) noexcept {
    return aligned(n, a);
}
void *operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t &) noexcept {
    return aligned(n, a);
}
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
