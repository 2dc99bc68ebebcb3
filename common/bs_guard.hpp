// C++ helpers used inside the libraries (never across the C boundary):
// scope guards for scratch memory and temporarily changed tolerances, and
// the one-trace-per-failing-level exit.
#ifndef BS_GUARD_HPP
#define BS_GUARD_HPP

#include <cmath>
#include <cstddef>

#include "common/bs_math.hpp" /* finite3 */
#include "common/bs_types.h"
#include "outside/varsell/vs_core.h"

namespace bs {

// Traces a nonzero status once under the routine's name; returns nothing so
// that `return trace(rc, "BSname");` ends a void routine.
inline void trace(const bs_long *rc, const char *name) {
    if (*rc != RC_OK) BSdbgrc(*rc, name);
}

// Scratch memory that frees itself on every return.  On allocation failure
// it sets *rc to RC_NO_SCRATCH (a count of 0 allocates nothing and is fine).
class ScratchBlock {
public:
    ScratchBlock(size_t bytes, bs_long *rc) {
        if (bytes == 0) return;
        ptr_ = BSdbgsalloc(bytes);
        if (!ptr_) *rc = RC_NO_SCRATCH;
    }
    ~ScratchBlock() { BSdbgsfree(ptr_); }
    ScratchBlock(const ScratchBlock &) = delete;
    ScratchBlock &operator=(const ScratchBlock &) = delete;
    template <class T = double> T *as() const { return static_cast<T *>(ptr_); }
    void *get() const { return ptr_; }

private:
    void *ptr_ = nullptr;
};

// Typed scratch array of n elements.
template <class T> class ScratchArray {
public:
    ScratchArray(size_t n, bs_long *rc) : block_(n * sizeof(T), rc) {}
    T *data() const { return block_.as<T>(); }
    T &operator[](size_t i) const { return block_.as<T>()[i]; }

private:
    ScratchBlock block_;
};

// Sets a BSparameters entry for the callees and writes the saved value back
// on every return.
class ToleranceOverride {
public:
    ToleranceOverride(bs_long entry, double value, bs_long *rc)
        : entry_(entry), saved_(BSparameters[entry]) {
        bs_long local = RC_OK;
        BSchangepar(&local, entry, value);
        if (local != RC_OK) *rc = local;
    }
    ~ToleranceOverride() {
        bs_long local = RC_OK;
        BSchangepar(&local, entry_, saved_);
    }
    ToleranceOverride(const ToleranceOverride &) = delete;
    ToleranceOverride &operator=(const ToleranceOverride &) = delete;
    double saved() const { return saved_; }

private:
    bs_long entry_;
    double saved_;
};

} // namespace bs

#endif
