// Growable arrays for the C++ code inside the libraries (never across the C
// boundary).
#ifndef BS_VEC_HPP
#define BS_VEC_HPP

#include <cstddef>
#include <new>
#include <vector>

namespace bs {

namespace {
// Allocator of a type local to each translation unit, so that the vector
// instantiations stay hidden and are never exported.  Throws std::bad_alloc;
// every exported routine that uses Vec catches it (RC_NO_SCRATCH).
template <class T>
struct LocalAlloc {
    using value_type = T;
    LocalAlloc() = default;
    template <class U>
    LocalAlloc(const LocalAlloc<U> &) {}
    T *allocate(std::size_t n) { return static_cast<T *>(::operator new(n * sizeof(T))); }
    void deallocate(T *p, std::size_t) { ::operator delete(p); }
    template <class U>
    bool operator==(const LocalAlloc<U> &) const {
        return true;
    }
    template <class U>
    bool operator!=(const LocalAlloc<U> &) const {
        return false;
    }
};
} // namespace

template <class T>
using Vec = std::vector<T, LocalAlloc<T>>;

} // namespace bs

#endif
