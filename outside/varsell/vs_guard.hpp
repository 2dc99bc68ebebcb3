// C++ scope guards over varsell's memory, trace, tolerance and record
// services, for the code built on varsell (the libraries and the outside
// layers above it; never across the C boundary): scratch memory, usually
// small arrays, record owners and temporarily changed tolerances, and the
// one-trace-per-failing-level exit.  They live beside the services they
// wrap, so that common/ stays free of varsell.
#ifndef VS_GUARD_HPP
#define VS_GUARD_HPP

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
    template <class T = double>
    T *as() const {
        return static_cast<T *>(ptr_);
    }
    void *get() const { return ptr_; }

private:
    void *ptr_ = nullptr;
};

// Typed scratch array of n elements.
template <class T>
class ScratchArray {
public:
    ScratchArray(size_t n, bs_long *rc) : block_(n * sizeof(T), rc) {}
    T *data() const { return block_.as<T>(); }
    T &operator[](size_t i) const { return block_.as<T>()[i]; }

private:
    ScratchBlock block_;
};

// An array of n elements held in the object itself when n <= N (no
// allocation), else in scratch memory freed on every return.  On allocation
// failure *rc is RC_NO_SCRATCH and data() is null.
template <class T, size_t N>
class LocalOrScratch {
public:
    LocalOrScratch(size_t n, bs_long *rc) : big_(n > N ? n : 0, rc) {
        ptr_ = n > N ? big_.data() : local_;
    }
    LocalOrScratch(const LocalOrScratch &) = delete;
    LocalOrScratch &operator=(const LocalOrScratch &) = delete;
    T *data() const { return ptr_; }
    T &operator[](size_t i) const { return ptr_[i]; }

private:
    mutable T local_[N];
    ScratchArray<T> big_;
    T *ptr_ = nullptr;
};

// Owner of a curve or surface record from BSalloccv / BSallocsf (or null):
// frees it with BSfreecv / BSfreesf on every return unless release() handed
// it on.  With a status word, a failing free is reported there when the
// word still holds RC_OK.
template <class Record, bs_short (*Free)(bs_long *, Record *)>
class RecordOwner {
public:
    explicit RecordOwner(Record *record = nullptr, bs_long *rc = nullptr)
        : record_(record), rc_(rc) {}
    ~RecordOwner() { reset(nullptr); }
    RecordOwner(const RecordOwner &) = delete;
    RecordOwner &operator=(const RecordOwner &) = delete;
    Record *get() const { return record_; }
    Record *operator->() const { return record_; }
    // The address to allocate into (BSalloccv(..., owner.out())).
    Record **out() { return &record_; }
    // The status word a failing free reports to from now on.
    void report_to(bs_long *rc) { rc_ = rc; }
    Record *release() {
        Record *r = record_;
        record_ = nullptr;
        return r;
    }
    void reset(Record *record) {
        if (record_) {
            bs_long local = RC_OK;
            Free(&local, record_);
            if (rc_ && *rc_ == RC_OK && local != RC_OK) *rc_ = local;
        }
        record_ = record;
    }

private:
    Record *record_;
    bs_long *rc_;
};
using CurveOwner = RecordOwner<bspline_curve, BSfreecv>;
using SurfaceOwner = RecordOwner<bspline_surface, BSfreesf>;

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
