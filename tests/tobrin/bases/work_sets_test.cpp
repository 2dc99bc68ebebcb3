// Standalone structured surfaces, work surface and curve sets: sizes,
// growth with every entry intact, failure during growth, chains and copies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "outside/varsell/vs_testing.h"
#include "tobrin/tobrin.h"
#include "tests/support/leak_check.hpp"

namespace {

// Exercises a C-style geometry library that reports through a trailing rc argument, on single
// surfaces and on growable sets of surfaces and curves. Values come from pattern(), so a
// coefficient identifies both its entry and its position, and entries are read back after growth
// or copying to show that nothing moved or mixed. Writers take the address of the set handle,
// because a write that grows the set replaces it. Allocation failures are armed by count just
// before the call under test. The closing tests change the polynomial basis of patches and compare
// values at sample points, using the same fixture base.
class WorkSets : public testsupport::LeakCheck {};

// Values stay distinct between entries while i is below 1000. All of them are exact in a double,
// so the checks can use equality instead of a tolerance: pattern(4, 0) is 4000.25.
double pattern(bs_long entry, bs_long i) { return 1000.0 * entry + i + 0.25; }

// Writes patch k with ndim 2, degrees (k % 4, k % 3), RAT0, values pattern(k, i).
void write_patch(work_surface_set **set, bs_long k, bs_long *index) {
    // The degrees cycle with periods 4 and 3, so neighbouring entries differ in size. Patch 5 has
    // degrees 1 and 2 and holds 2 * 2 * 3 = 12 values, while patch 0 holds only 2.
    const bs_long du = k % 4, dv = k % 3;
    std::vector<double> c(2 * (du + 1) * (dv + 1));
    for (size_t i = 0; i < c.size(); ++i) c[i] = pattern(k, (bs_long)i);
    entry_head *e = nullptr;
    bs_long rc = RC_OK;
    // The set is passed by address since this write may replace it; a caller must go on with the
    // updated handle and drop older copies of it.
    BSwriwrksf2(set, CANONI, 2, du, dv, RAT0, c.data(), index, &e, &rc);
    ASSERT_EQ(rc, RC_OK);
    // A new set entry starts with tag -1, whereas a standalone surface starts with 0. The fatal
    // assertions here end only this helper, not the test that called it.
    ASSERT_EQ(e->tag, -1);
    ASSERT_EQ(e->extra, nullptr);
}

// Relies on entry k having been written by write_patch with the same k, since both the expected
// degrees and the expected values are derived from the position.
void check_patch(const work_surface_set *set, bs_long k) {
    entry_head *e = nullptr;
    bs_long rc = RC_OK, type, ndim, du, dv, rat;
    double *coef = nullptr;
    // Reading goes in two stages: the set yields the entry head by position, then the head is
    // unpacked into type, sizes and coefficient pointer.
    BSredwrksf1(set, k, &e, &rc);
    ASSERT_EQ(rc, RC_OK);
    BSredstrsf1(e, &type, &ndim, &du, &dv, &rat, &coef, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_EQ(type, CANONI);
    ASSERT_EQ(du, k % 4);
    ASSERT_EQ(dv, k % 3);
    for (bs_long i = 0; i < 2 * (du + 1) * (dv + 1); ++i) ASSERT_EQ(coef[i], pattern(k, i));
}

TEST_F(WorkSets, StandaloneSurfaceSizesAndRelease) {
    // ncoef is (ndim + rational rows) * (du + 1) * (dv + 1). The first two cases differ only in
    // the rational code: 3 * 3 * 2 = 18 against 4 * 3 * 2 = 24. RAT12 adds two rows and RAT123
    // adds three, giving 4 * 16 = 64 in the last case. The extra size counts bytes, not doubles.
    struct Case {
        bs_long type, ndim, du, dv, rational, extra, ncoef;
    } cases[] = {
        {LEGEND, 3, 2, 1, RAT0, 0, 18},
        {LEGEND, 3, 2, 1, RATALL, 0, 24},
        {BEZIER, 2, 0, 0, RAT12, 32, 4},
        {CANONI, 1, 3, 3, RAT123, 5, 64},
    };
    for (const Case &c : cases) {
        entry_head *e = nullptr;
        double *coef = nullptr;
        bs_long rc = RC_OK;
        BSallstrsf1(c.type, c.ndim, c.du, c.dv, c.rational, c.extra, &e, &coef, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_EQ(e->kind, KIND_POLY_SURFACE);
        EXPECT_EQ(e->tag, 0);
        EXPECT_EQ(e->ndim, c.ndim);
        auto *d = static_cast<poly_surface_desc *>(e->desc);
        EXPECT_EQ(d->coef, coef);
        // Every reserved value and extra byte is writable (ASan checks the block size).
        for (bs_long i = 0; i < c.ncoef; ++i) coef[i] = i;
        if (c.extra == 0) {
            EXPECT_EQ(e->extra, nullptr);
        } else {
            // Extra space begins straight after the last coefficient in the same block, even for a
            // byte count such as 5 that is no multiple of a double; without extra bytes the
            // pointer is null.
            EXPECT_EQ(e->extra, static_cast<void *>(coef + c.ncoef));
            std::memset(e->extra, 0x5a, (size_t)c.extra);
        }
        BSdeastrsf1(e, &rc);
        EXPECT_EQ(rc, RC_OK);
    }
}

TEST_F(WorkSets, StandaloneBsplineSurfaceReservesBothKnotVectors) {
    // With orders 3 and 4 and 5 by 6 poles, the knot vectors take 5 + 3 = 8 and 6 + 4 = 10 values.
    // The 30 poles have 2 + 1 rows under RATALL, so 90 doubles come first.
    const bs_long order[2] = {3, 4}, np[2] = {5, 6};
    const bs_short uniform[2] = {1, 1};
    entry_head *e = nullptr;
    double *p = nullptr, *ku = nullptr, *kv = nullptr;
    bs_long rc = RC_OK;
    BSallstrsf5(BSPLIN, 2, order, np, RATALL, uniform, 16, &e, &p, &ku, &kv, &rc);
    ASSERT_EQ(rc, RC_OK);
    // Both directions are flagged uniform, yet room for their knots is still reserved. The order
    // in the block is poles, u knots, v knots, extra bytes, which is why one index can run over
    // all 108 doubles below.
    EXPECT_EQ(ku, p + 3 * 30);
    EXPECT_EQ(kv, ku + 8);
    EXPECT_EQ(e->extra, static_cast<void *>(kv + 10));
    for (int i = 0; i < 90 + 8 + 10; ++i) p[i] = i;
    std::memset(e->extra, 1, 16);
    BSdeastrsf1(e, &rc);
    EXPECT_EQ(rc, RC_OK);

    // The B-spline allocator turns down a polynomial type, just as the polynomial allocator turns
    // down BSPLIN in the next test.
    BSallstrsf5(BEZIER, 2, order, np, RAT0, uniform, 0, &e, &p, &ku, &kv, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

TEST_F(WorkSets, StandaloneErrors) {
    entry_head *e = nullptr;
    double *coef = nullptr;
    bs_long rc = RC_OK;
    BSallstrsf1(BSPLIN, 3, 1, 1, RAT0, 0, &e, &coef, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSallstrsf1(LEGEND, 3, -1, 1, RAT0, 0, &e, &coef, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSallstrsf1(LEGEND, 3, 1, 1, 9, 0, &e, &coef, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    // Degrees whose product overflows 32 bits are refused, not wrapped.
    BSallstrsf1(LEGEND, 3, 65535, 65535, RAT0, 0, &e, &coef, &rc);
    // Each degree gives 65536 coefficients per direction, and 65536 * 65536 is 2^32, which would
    // become 0 in 32 bits. The degrees themselves are accepted as valid, so the refusal is a
    // memory error and not RC_INVALID.
    EXPECT_EQ(rc, RC_NO_MEMORY);
    VStest_fail_nth_alloc(1);
    BSallstrsf1(LEGEND, 3, 1, 1, RAT0, 0, &e, &coef, &rc);
    EXPECT_EQ(rc, RC_NO_MEMORY);
    BSdeastrsf1(nullptr, &rc);
    EXPECT_EQ(rc, RC_INVALID);

    // Entries of sets are not standalone: a curve entry is of another kind,
    // a patch of a set is refused rather than freed.
    work_curve_set *cs = nullptr;
    rc = RC_OK;
    BSiniwrkcv1(2, KIND_POLY_CURVE, 2, 3, 3, &cs, &rc);
    ASSERT_EQ(rc, RC_OK);
    bs_long idx;
    double *c = nullptr;
    BSwriwrkcv1(&cs, LEGEND, 2, 2, RAT0, &idx, &e, &c, &rc);
    ASSERT_EQ(rc, RC_OK);
    BSdeastrsf1(e, &rc);
    EXPECT_EQ(rc, RC_BAD_RECORD_TYPE);
    BSendwrkcv1(cs, &rc);

    work_surface_set *ss = nullptr;
    BSiniwrksf1(2, KIND_POLY_SURFACE, 2, 4, 4, &ss, &rc);
    BSwriwrksf1(&ss, LEGEND, 2, 1, 1, RAT0, &idx, &e, &c, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_EQ(rc, RC_OK);
    // This entry does have the polynomial surface kind, so the kind alone cannot tell it from a
    // standalone one. The set keeps ownership and is still released normally afterwards.
    BSdeastrsf1(e, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSendwrksf1(ss, &rc);
    EXPECT_EQ(rc, RC_OK);
}

TEST_F(WorkSets, CreationChecks) {
    // A polynomial surface set refuses the unequal bounds 4 and 5, while a B-spline surface set
    // accepts 16 and 30. Capacity 0 is legal and simply postpones the data pool, so data_base is
    // null until something is written.
    struct Case {
        bs_long capacity, kind, ndim, b1, b2, rc;
    } cases[] = {
        {4, 700, 2, 4, 4, RC_INVALID},
        {4, KIND_POLY_SURFACE, 2, 4, 5, RC_INVALID},
        {-1, KIND_POLY_SURFACE, 2, 4, 4, RC_INVALID},
        {4, KIND_BSPLINE_SURFACE, 2, -1, 4, RC_INVALID},
        {4, KIND_BSPLINE_SURFACE, 2, 16, 30, RC_OK},
        {0, KIND_POLY_SURFACE, 2, 4, 4, RC_OK},
    };
    for (const Case &c : cases) {
        work_surface_set *s = nullptr;
        bs_long rc = RC_OK;
        BSiniwrksf1(c.capacity, c.kind, c.ndim, c.b1, c.b2, &s, &rc);
        EXPECT_EQ(rc, c.rc) << c.kind << " " << c.capacity;
        if (rc == RC_OK) {
            EXPECT_EQ(s->count, 0);
            EXPECT_EQ(s->capacity, c.capacity);
            if (c.capacity == 0) {
                EXPECT_EQ(s->data_base, nullptr);
            }
            BSendwrksf1(s, &rc);
            EXPECT_EQ(rc, RC_OK);
        }
        // The release call receives the pointer by value, so s keeps its non-null value after it.
        // Only a refused argument leaves the handle null; the value is compared here and not
        // dereferenced.
        EXPECT_EQ(s == nullptr, c.rc != RC_OK);
    }
    // A creation whose pool allocation fails leaves a record in the handle
    // that BSendwrksf1 releases.
    for (int n = 2; n <= 4; ++n) {
        work_surface_set *s = nullptr;
        bs_long rc = RC_OK;
        VStest_fail_nth_alloc(n);
        BSiniwrksf1(3, KIND_POLY_SURFACE, 2, 4, 4, &s, &rc);
        EXPECT_EQ(rc, RC_NO_MEMORY);
        ASSERT_NE(s, nullptr);
        BSendwrksf1(s, &rc);
    }
}

TEST_F(WorkSets, GrowthKeepsEveryEntry) {
    work_surface_set *set = nullptr;
    bs_long rc = RC_OK;
    // The bounds give a slot 2 doubles, just enough for patch 0. Patch 11, with degrees 3 and 2,
    // needs 2 * 4 * 3 = 24, so growth has to follow the size of the data as well as the number of
    // entries. The ndim of 1 given here does not bar entries with ndim 2.
    BSiniwrksf1(0, KIND_POLY_SURFACE, 1, 1, 1, &set, &rc);
    ASSERT_EQ(rc, RC_OK);
    bs_long idx = -1;
    write_patch(&set, 0, &idx);
    EXPECT_EQ(idx, 0);
    EXPECT_EQ(set->capacity, 2); // capacity 0 grows to 2 on the first write
    // Many doublings with entries larger than the initial bounds.
    for (bs_long k = 1; k < 60; ++k) {
        write_patch(&set, k, &idx);
        ASSERT_EQ(idx, k);
    }
    EXPECT_EQ(set->count, 60);
    // Checking waits until all writes are done, so the early entries have been through every
    // growth before they are read.
    for (bs_long k = 0; k < 60; ++k) check_patch(set, k);
    BSendwrksf1(set, &rc);
}

TEST_F(WorkSets, FifthWriteGrowsCapacityFourToTen) {
    work_surface_set *set = nullptr;
    bs_long rc = RC_OK, idx;
    // Bounds of 12 by 12 leave ample coefficient room for these small patches, so it is the lack
    // of a fifth slot that forces growth. The new capacity is 2 * count + 2, here 2 * 4 + 2 = 10.
    BSiniwrksf1(4, KIND_POLY_SURFACE, 2, 12, 12, &set, &rc);
    for (bs_long k = 0; k < 4; ++k) write_patch(&set, k, &idx);
    // Kept only to compare addresses: growth yields a different record, and the old pointer must
    // not be used to reach entries afterwards.
    work_surface_set *before = set;
    write_patch(&set, 4, &idx);
    EXPECT_NE(set, before);
    EXPECT_EQ(set->capacity, 10);
    for (bs_long k = 0; k < 5; ++k) check_patch(set, k);
    BSendwrksf1(set, &rc);
}

TEST_F(WorkSets, FullPoolWithSpareSlotsShrinksToTwiceCountPlusTwo) {
    work_surface_set *set = nullptr;
    bs_long rc = RC_OK, idx;
    entry_head *e;
    double *c;
    // 20 slots of 2*1*1 doubles = 40 doubles; one 40-double entry fills it.
    BSiniwrksf1(20, KIND_POLY_SURFACE, 1, 1, 1, &set, &rc);
    // Degrees 4 and 7 give 5 * 8 = 40 coefficients in one row, so the pool is used up while 19
    // slots are still free.
    BSwriwrksf1(&set, LEGEND, 1, 4, 7, RAT0, &idx, &e, &c, &rc);
    ASSERT_EQ(rc, RC_OK);
    for (int i = 0; i < 40; ++i) c[i] = i;
    EXPECT_EQ(set->capacity, 20);
    // The second one raises the bound to 40 per row: 4 slots of 80 doubles.
    BSwriwrksf1(&set, LEGEND, 1, 4, 7, RAT0, &idx, &e, &c, &rc);
    ASSERT_EQ(rc, RC_OK);
    // Growth is sized from the count and not from the old capacity: with one entry stored, 2 * 1 +
    // 2 = 4 slots replace the former 20.
    EXPECT_EQ(set->capacity, 4);
    EXPECT_EQ(idx, 1);
    // An entry far above the bounds still fits: the new set is made larger
    // than 2 count + 2 slots rather than overflowing its pool.
    BSwriwrksf1(&set, LEGEND, 1, 99, 9, RAT0, &idx, &e, &c, &rc);
    ASSERT_EQ(rc, RC_OK);
    // The entry has 100 * 10 = 1000 values, while the previous pool of 320 doubles had 240 left.
    // Filling all of them would reach outside the pool if the new one had been sized too small.
    for (int i = 0; i < 1000; ++i) c[i] = i;
    BSredwrksf1(set, 0, &e, &rc);
    // Index 39 is the last coefficient of entry 0, the one closest to whatever is stored behind
    // it, and it has been carried through two growths.
    EXPECT_EQ(static_cast<poly_surface_desc *>(e->desc)->coef[39], 39.0);
    BSendwrksf1(set, &rc);
}

TEST_F(WorkSets, FailedGrowthLeavesTheSetValid) {
    // Both slots are taken before the failure is armed, so the third write has to grow. Raising n
    // moves the failure through the successive allocations of that growth until it lies beyond the
    // last one.
    for (int n = 1; n <= 8; ++n) {
        work_surface_set *set = nullptr;
        bs_long rc = RC_OK, idx;
        BSiniwrksf1(2, KIND_POLY_SURFACE, 2, 12, 12, &set, &rc);
        write_patch(&set, 0, &idx);
        write_patch(&set, 1, &idx);
        work_surface_set *before = set;
        VStest_fail_nth_alloc(n);
        std::vector<double> c(2 * 4, 1.0);
        entry_head *e = nullptr;
        BSwriwrksf2(&set, CANONI, 2, 1, 1, RAT0, c.data(), &idx, &e, &rc);
        // Disarms the counter, so that an n larger than the number of allocations made cannot hit
        // the later reads or the next round.
        VStest_fail_nth_alloc(0);
        if (rc == RC_OK) {
            EXPECT_NE(set, before); // the injected failure fell after the growth
        } else {
            EXPECT_EQ(rc, RC_NO_MEMORY) << n;
            // On failure the handle must still name the old set with its old count: growth may not
            // give up the existing record before the new one is complete.
            EXPECT_EQ(set, before);
            EXPECT_EQ(set->count, 2);
        }
        check_patch(set, 0);
        check_patch(set, 1);
        BSendwrksf1(set, &rc);
    }
}

TEST_F(WorkSets, BsplineSurfaceEntries) {
    work_surface_set *set = nullptr;
    bs_long rc = RC_OK, idx;
    // Capacity 1 makes the second write grow the set, so the B-spline layout, including its knot
    // pointers, is also checked after a move.
    BSiniwrksf1(1, KIND_BSPLINE_SURFACE, 3, 16, 16, &set, &rc);
    const bs_long order[2] = {3, 2}, np[2] = {4, 3};
    // Three coordinates plus the one RATALL row over 4 * 3 poles give 48 values. The knot counts
    // are 4 + 3 = 7 and 3 + 2 = 5.
    std::vector<double> poles(4 * 12), ku(7), kv(5);
    for (size_t i = 0; i < poles.size(); ++i) poles[i] = (double)i;
    for (size_t i = 0; i < 7; ++i) ku[i] = 0.1 * (double)i;
    for (size_t i = 0; i < 5; ++i) kv[i] = 0.2 * (double)i;
    const bs_short uniforms[3][2] = {{0, 0}, {1, 0}, {1, 1}};
    entry_head *e = nullptr;
    for (auto &u : uniforms) {
        BSwriwrksf6(&set, BSPLIN, 3, order, np, RATALL, u, poles.data(), ku.data(), kv.data(), &idx,
                    &e, &rc);
        ASSERT_EQ(rc, RC_OK);
    }
    for (bs_long k = 0; k < 3; ++k) {
        BSredwrksf1(set, k, &e, &rc);
        auto *d = static_cast<bspline_surface_desc *>(e->desc);
        for (size_t i = 0; i < poles.size(); ++i) ASSERT_EQ(d->poles[i], poles[i]);
        // A direction flagged uniform stores no knots and has a null pointer, even though the
        // writer was handed an array for it. Code reading an entry must test each direction
        // separately.
        EXPECT_EQ(d->knots_u == nullptr, uniforms[k][0] != 0);
        EXPECT_EQ(d->knots_v == nullptr, uniforms[k][1] != 0);
        if (d->knots_u) {
            EXPECT_EQ(d->knots_u, d->poles + 48);
            EXPECT_EQ(d->knots_u[6], ku[6]);
        }
        if (d->knots_v) {
            EXPECT_EQ(d->knots_v[4], kv[4]);
        }
    }
    // Type and set-kind checks.
    BSwriwrksf6(&set, LEGEND, 3, order, np, RAT0, uniforms[2], poles.data(), nullptr, nullptr, &idx,
                &e, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    double *c;
    BSwriwrksf1(&set, LEGEND, 3, 1, 1, RAT0, &idx, &e, &c, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSendwrksf1(set, &rc);
}

TEST_F(WorkSets, CountResetAndRelease) {
    work_surface_set *set = nullptr;
    bs_long rc = RC_OK, idx, n = -1;
    BSiniwrksf1(4, KIND_POLY_SURFACE, 2, 12, 12, &set, &rc);
    write_patch(&set, 0, &idx);
    write_patch(&set, 1, &idx);
    BSredwrknb1(KIND_BSPLINE_CURVE, set, &n, &rc); // any family's kind reads the count
    EXPECT_EQ(rc, RC_OK);
    EXPECT_EQ(n, 2);
    BSredwrknb1(700, set, &n, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    // A reset empties the set without giving up its pool: the fill pointer returns to the base and
    // the next write takes position 0 again, whatever k it is given.
    BSwrksfrset(set, &rc);
    EXPECT_EQ(set->count, 0);
    EXPECT_EQ(set->data_next, set->data_base);
    write_patch(&set, 5, &idx);
    EXPECT_EQ(idx, 0);
    BSwrksfrset(nullptr, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    set->count = -3; // a corrupt record is reported and still freed
    BSendwrksf1(set, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSendwrksf1(nullptr, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

// Curve set with uv pieces (ndim 2, degree 3) and 32 extra doubles.
work_curve_set *uv_set(bs_long pieces) {
    // Each piece has 2 * 4 = 8 coefficients. The tag 100 + k and the value -k in the last of the
    // 32 extra doubles are markers that let callers see whether growth and copying carry the head
    // and the whole extra area along. Starting from capacity 1, sets with more than one piece have
    // already grown when they are returned.
    work_curve_set *s = nullptr;
    bs_long rc = RC_OK, idx;
    BSiniwrkcv2(1, KIND_POLY_CURVE, 2, 4, 4, 32, &s, &rc);
    for (bs_long k = 0; k < pieces; ++k) {
        double c[8];
        for (int i = 0; i < 8; ++i) c[i] = pattern(k, i);
        entry_head *e;
        BSwriwrkcv2(&s, LEGEND, 2, 3, RAT0, c, &idx, &e, &rc);
        static_cast<double *>(e->extra)[31] = -k;
        e->tag = 100 + k;
    }
    return s;
}

TEST_F(WorkSets, ChainEntries) {
    work_curve_set *s = uv_set(3);
    bs_long rc = RC_OK, idx;
    entry_head *e = nullptr;
    // A chain stores positions of entries in its own set, not copies of them, and needs one more
    // break than pieces: 3 pieces go with 4 breaks.
    const bs_long pieces[3] = {0, 2, 1};
    const double breaks[4] = {0, 0.25, 0.5, 1};
    BSwriwrkcv9(&s, 600, 2, 3, pieces, breaks, &idx, &e, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(idx, 3);
    EXPECT_EQ(e->kind, KIND_CHAIN_CURVE);
    bs_long type, c, *p;
    double *b;
    BSredstrcv9(e, &type, &c, &p, &b, &rc);
    EXPECT_EQ(type, 600);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(p[1], 2);
    EXPECT_EQ(b[3], 1.0);
    EXPECT_EQ(e->extra, static_cast<void *>(b + 4)); // extra right behind the breaks

    // A piece must be an existing entry, not itself a chain, and share the ndim of the chain. Four
    // entries are stored at this point, so 4 is the first position out of range.
    struct Bad {
        bs_long ndim, piece;
    } bad[] = {{2, 4} /* == count */, {2, 3} /* a chain */, {3, 0} /* other ndim */, {2, -1}};
    for (const Bad &x : bad) {
        const bs_long one[1] = {x.piece};
        BSwriwrkcv9(&s, 600, x.ndim, 1, one, breaks, &idx, &e, &rc);
        EXPECT_EQ(rc, RC_INVALID) << x.piece;
    }
    BSwriwrkcv9(&s, 650, 2, 1, pieces, breaks, &idx, &e, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    // Many chains over many pieces keep growing the description pool safely.
    std::vector<bs_long> many(40, 1);
    std::vector<double> mb(41, 0.5);
    // Each round adds 40 positions and 41 breaks, far more than a piece of degree 3 needs, so room
    // for descriptions is what runs short.
    for (int k = 0; k < 30; ++k) {
        BSwriwrkcv9(&s, 600, 2, 40, many.data(), mb.data(), &idx, &e, &rc);
        ASSERT_EQ(rc, RC_OK);
    }
    // Three pieces, the first chain and 30 more make 34, which also shows that none of the refused
    // writes used up a slot.
    EXPECT_EQ(s->count, 34);
    BSredwrkcv1(s, 3, &e, &rc);
    BSredstrcv9(e, &type, &c, &p, &b, &rc);
    EXPECT_EQ(p[2], 1);
    EXPECT_EQ(b[1], 0.25);
    BSendwrkcv1(s, &rc);
}

TEST_F(WorkSets, CopyListedEntries) {
    work_curve_set *src = uv_set(3);
    bs_long rc = RC_OK, idx;
    entry_head *e = nullptr;
    const bs_long pieces[2] = {0, 2};
    const double breaks[3] = {0, 0.5, 1};
    BSwriwrkcv9(&src, 600, 2, 2, pieces, breaks, &idx, &e, &rc);
    ASSERT_EQ(rc, RC_OK);

    // Reversed order into a new set: the chain names the new positions of its pieces.
    work_curve_set *dst = nullptr;
    // Entry k of the result comes from list[k] of the source. The chain is listed together with
    // both of its pieces, so its references can be translated.
    const bs_long list[4] = {2, 1, 0, 3};
    // One routine serves several set families, hence the void handle. It is passed by address
    // because a null destination is created here, and an existing one may be replaced.
    BScpywrkwr1(KIND_POLY_CURVE, src, KIND_POLY_CURVE, reinterpret_cast<void **>(&dst), 4, list,
                &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_EQ(dst->count, 4);
    for (bs_long k = 0; k < 3; ++k) {
        BSredwrkcv1(dst, k, &e, &rc);
        bs_long t, nd, d, r;
        double *c;
        BSredstrcv1(e, &t, &nd, &d, &r, &c, &rc);
        EXPECT_EQ(c[0], pattern(list[k], 0));
        EXPECT_EQ(e->tag, 100 + list[k]);
        EXPECT_EQ(static_cast<double *>(e->extra)[31], -list[k]);
    }
    BSredwrkcv1(dst, 3, &e, &rc);
    bs_long t, c, *p;
    double *b;
    BSredstrcv9(e, &t, &c, &p, &b, &rc);
    // The source chain is {0, 2}. Source piece 0 now sits at position 2 and source piece 2 at
    // position 0, so the copied chain reads {2, 0}.
    EXPECT_EQ(p[0], 2);
    EXPECT_EQ(p[1], 0);

    // Appending a set to itself doubles it.
    BScpywrkwr4(KIND_POLY_CURVE, dst, KIND_POLY_CURVE, reinterpret_cast<void **>(&dst), &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(dst->count, 8);
    BSredwrkcv1(dst, 6, &e, &rc);
    bs_long nd, d, r;
    double *cf;
    BSredstrcv1(e, &t, &nd, &d, &r, &cf, &rc);
    EXPECT_EQ(cf[7], pattern(0, 7));

    // Kind and count checks.
    BScpywrkwr1(KIND_POLY_CURVE, src, KIND_BSPLINE_CURVE, reinterpret_cast<void **>(&dst), 1, list,
                &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BScpywrkwr1(KIND_POLY_CURVE, src, KIND_POLY_CURVE, reinterpret_cast<void **>(&dst), 0, list,
                &rc);
    EXPECT_EQ(rc, RC_INVALID);
    work_curve_set *none = nullptr;
    // Appending a whole set needs an existing destination, unlike the listed copy above, which
    // created one from a null handle.
    BScpywrkwr4(KIND_POLY_CURVE, src, KIND_POLY_CURVE, reinterpret_cast<void **>(&none), &rc);
    EXPECT_EQ(rc, RC_INVALID);
    const bs_long out_of_range[1] = {9};
    BScpywrkwr1(KIND_POLY_CURVE, src, KIND_POLY_CURVE, reinterpret_cast<void **>(&dst), 1,
                out_of_range, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSendwrkcv1(src, &rc);
    BSendwrkcv1(dst, &rc);
}

TEST_F(WorkSets, CopySurfaceEntriesAndBsplineCurves) {
    work_surface_set *src = nullptr, *dst = nullptr;
    bs_long rc = RC_OK, idx;
    BSiniwrksf1(2, KIND_POLY_SURFACE, 2, 4, 4, &src, &rc);
    for (bs_long k = 0; k < 5; ++k) write_patch(&src, k, &idx);
    // The listed copy creates dst with source entries 4 and 1, then the append adds all five,
    // giving 7. The source is checked afterwards because copying must leave it unchanged.
    const bs_long list[2] = {4, 1};
    BScpywrkwr1(KIND_POLY_SURFACE, src, KIND_POLY_SURFACE, reinterpret_cast<void **>(&dst), 2, list,
                &rc);
    ASSERT_EQ(rc, RC_OK);
    BScpywrkwr4(KIND_POLY_SURFACE, src, KIND_POLY_SURFACE, reinterpret_cast<void **>(&dst), &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(dst->count, 7);
    for (bs_long k = 0; k < 5; ++k) check_patch(src, k);
    entry_head *e;
    BSredwrksf1(dst, 0, &e, &rc);
    EXPECT_EQ(static_cast<poly_surface_desc *>(e->desc)->coef[0], pattern(4, 0));
    BSendwrksf1(src, &rc);
    BSendwrksf1(dst, &rc);

    work_curve_set *cs = nullptr, *cd = nullptr;
    BSiniwrkcv1(1, KIND_BSPLINE_CURVE, 3, 4, 6, &cs, &rc);
    const double poles[18] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    const double knots[10] = {0, 0, 0, 0, .3, .6, 1, 1, 1, 1};
    BSwriwrkcv6(&cs, BSPLIN, 3, 4, 6, RAT0, 0, poles, knots, &idx, &e, &rc);
    // The same poles are stored once with explicit knots and once as uniform with a null knot
    // pointer. A copy has to keep that null instead of building an address from it.
    BSwriwrkcv6(&cs, BSPLIN, 3, 4, 6, RAT0, 1, poles, nullptr, &idx, &e, &rc);
    ASSERT_EQ(rc, RC_OK);
    // Swapping the order puts the curve with knots at position 1 of the copy, so mixing up flags
    // or knot pointers between the two would show.
    const bs_long both[2] = {1, 0};
    BScpywrkwr1(KIND_BSPLINE_CURVE, cs, KIND_BSPLINE_CURVE, reinterpret_cast<void **>(&cd), 2, both,
                &rc);
    ASSERT_EQ(rc, RC_OK);
    bs_long t, nd, k, n, r;
    bs_short u;
    double *p, *kn;
    BSredwrkcv1(cd, 1, &e, &rc);
    BSredstrcv5(e, &t, &nd, &k, &n, &r, &u, &p, &kn, &rc);
    EXPECT_EQ(u, 0);
    EXPECT_EQ(kn[4], 0.3);
    EXPECT_EQ(p[17], 17.0);
    BSredwrkcv1(cd, 0, &e, &rc);
    BSredstrcv5(e, &t, &nd, &k, &n, &r, &u, &p, &kn, &rc);
    EXPECT_EQ(kn, nullptr);
    BSendwrkcv1(cs, &rc);
    BSendwrkcv1(cd, &rc);
}

TEST_F(WorkSets, CurveSetGrowthFailureLeavesSetValid) {
    for (int n = 1; n <= 6; ++n) {
        work_curve_set *s = uv_set(2);
        work_curve_set *before = s;
        bs_long rc = RC_OK, idx;
        entry_head *e;
        double c[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        VStest_fail_nth_alloc(n);
        BSwriwrkcv2(&s, LEGEND, 2, 3, RAT0, c, &idx, &e, &rc);
        VStest_fail_nth_alloc(0);
        // Either outcome is accepted for the write. Piece 1 is then read through whichever set the
        // handle names, with its last extra double included.
        if (rc != RC_OK) {
            EXPECT_EQ(rc, RC_NO_MEMORY);
            EXPECT_EQ(s, before);
            EXPECT_EQ(s->count, 2);
        }
        BSredwrkcv1(s, 1, &e, &rc);
        bs_long t, nd, d, r;
        double *cf;
        BSredstrcv1(e, &t, &nd, &d, &r, &cf, &rc);
        EXPECT_EQ(cf[5], pattern(1, 5));
        EXPECT_EQ(static_cast<double *>(e->extra)[31], -1.0);
        BSendwrkcv1(s, &rc);
    }
}

TEST_F(WorkSets, CurveSetReset) {
    work_curve_set *s = uv_set(3);
    bs_long rc = RC_OK;
    BSwrkcvrset(s, &rc);
    EXPECT_EQ(rc, RC_OK);
    EXPECT_EQ(s->count, 0);
    EXPECT_EQ(s->desc_next, s->desc_base);
    BSwrkcvrset(nullptr, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSendwrkcv1(s, &rc);
}

TEST_F(WorkSets, RowCountsOfRationalCodes) {
    // The expected row count equals the number of bits set in the code: 5 is binary 101 and adds
    // two rows, 7 adds three and 8 adds one.
    const bs_long expected[9] = {0, 1, 1, 2, 1, 2, 2, 3, 1};
    for (bs_long code = 0; code <= 8; ++code) EXPECT_EQ(BStypcvdim1(code), expected[code]);
}

} // namespace

namespace {

// Bernstein polynomial j of degree n, with the factorials taken from the gamma function, since
// tgamma(n + 1) is n!. For n = 2, j = 1 and s = 0.5 this is 2 * 0.5 * 0.5 = 0.5. At the ends
// std::pow(0, 0) yields 1, so no special case is needed.
double bern(int n, int j, double s) {
    return std::tgamma(n + 1.0) / (std::tgamma(j + 1.0) * std::tgamma(n - j + 1.0)) *
           std::pow(s, j) * std::pow(1 - s, n - j);
}

// Value of row r of a patch of basis type at (u, v) in [-1, 1]^2.
double patch_value(bs_long type, const double *c, int du, int dv, double u, double v) {
    double s = 0.0;
    for (int j = 0; j <= dv; ++j)
        for (int i = 0; i <= du; ++i) {
            double b = 0.0;
            if (type == LEGEND) b = std::legendre(i, u) * std::legendre(j, v);
            if (type == CANONI) b = std::pow(u, i) * std::pow(v, j);
            // Bernstein polynomials live on [0, 1], so u and v are shifted from [-1, 1] first: u =
            // -1 becomes 0 and u = 1 becomes 1. The other two bases use u and v directly.
            if (type == BEZIER) b = bern(du, i, (u + 1) / 2) * bern(dv, j, (v + 1) / 2);
            // The u index runs fastest within a row. With du = 3, the coefficient for i = 1, j = 2
            // is at 2 * 4 + 1 = 9.
            s += c[j * (du + 1) + i] * b;
        }
    return s;
}

class BasisChange : public WorkSets {};

TEST_F(BasisChange, PatchListsTowardsBezier) {
    const int du = 3, dv = 2;
    entry_head *p[3];
    double *c[3];
    bs_long rc = RC_OK;
    const bs_long types[3] = {LEGEND, CANONI, BEZIER};
    std::vector<double> orig[3];
    for (int k = 0; k < 3; ++k) {
        // RATALL adds one row to ndim 1, so each patch has 2 * 4 * 3 = 24 coefficients, the second
        // row starting at offset 12.
        BSallstrsf1(types[k], 1, du, dv, RATALL, 0, &p[k], &c[k], &rc); // 2 rows
        ASSERT_EQ(rc, RC_OK);
        for (int i = 0; i < 24; ++i) c[k][i] = std::sin(1.0 + k + 0.7 * i);
        // The change of basis overwrites the coefficients in place, so the originals are saved as
        // the reference for the comparison.
        orig[k].assign(c[k], c[k] + 24);
    }
    BSchgbassf1(3, p, BEZIER, &rc);
    ASSERT_EQ(rc, RC_OK);
    // The coefficients must differ between bases, so the patches are compared by value at sample
    // points, each row on its own. The third patch is in Bezier form already and has to keep its
    // shape.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(static_cast<poly_surface_desc *>(p[k]->desc)->type, BEZIER);
        for (int r = 0; r < 2; ++r)
            for (double u : {-1.0, 0.25, 1.0})
                for (double v : {-0.5, 1.0})
                    EXPECT_NEAR(patch_value(BEZIER, c[k] + 12 * r, du, dv, u, v),
                                patch_value(types[k], orig[k].data() + 12 * r, du, dv, u, v),
                                1e-12);
    }
    for (int k = 0; k < 3; ++k) BSdeastrsf1(p[k], &rc);
}

TEST_F(BasisChange, RefusedDirectionsAndKinds) {
    entry_head *p[2];
    double *c[2];
    bs_long rc = RC_OK;
    for (int k = 0; k < 2; ++k) {
        BSallstrsf1(CANONI, 1, 1, 1, RAT0, 0, &p[k], &c[k], &rc);
        for (int i = 0; i < 4; ++i) c[k][i] = i + 1.0;
    }
    // Clearing the trace first ensures that the last name found below was recorded by the refused
    // call.
    VStest_trace_clear();
    BSchgbassf1(2, p, LEGEND, &rc);
    EXPECT_EQ(rc, RC_UNSUPPORTED);
    // An unsupported target must leave the coefficients as they were, also in the second patch of
    // the list.
    EXPECT_EQ(c[1][3], 4.0);
    ASSERT_GE(VStest_trace_count(), 1);
    EXPECT_STREQ(VStest_trace_name(VStest_trace_count() - 1), "BSchgbassf1");
    BSchgbassf1(2, p, 700, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSchgbassf1(0, nullptr, BEZIER, &rc);
    EXPECT_EQ(rc, RC_OK);
    // Puts an unknown type into the descriptor itself. That is reported as a damaged record,
    // unlike the unknown target 700, which is an invalid argument.
    static_cast<poly_surface_desc *>(p[0]->desc)->type = 555;
    BSchgbassf1(1, p, CANONI, &rc);
    EXPECT_EQ(rc, RC_BAD_RECORD_TYPE);
    for (int k = 0; k < 2; ++k) BSdeastrsf1(p[k], &rc);
}

TEST_F(BasisChange, FailedSecondStepKeepsPowerFormUnderItsName) {
    const int du = 2, dv = 2;
    entry_head *p = nullptr;
    double *c = nullptr;
    bs_long rc = RC_OK;
    BSallstrsf1(LEGEND, 1, du, dv, RAT0, 0, &p, &c, &rc);
    for (int i = 0; i < 9; ++i) c[i] = 0.3 * i - 1.0;
    std::vector<double> orig(c, c + 9);
    bool seen_failure = false;
    for (int n = 1; n <= 6 && !seen_failure; ++n) {
        // An earlier round may have left the patch in power form, so both the coefficients and the
        // type are restored before each attempt.
        std::copy(orig.begin(), orig.end(), c);
        static_cast<poly_surface_desc *>(p->desc)->type = LEGEND;
        VStest_fail_nth_alloc(n);
        BSchgbassf1(1, &p, BEZIER, &rc);
        VStest_fail_nth_alloc(0);
        const bs_long t = static_cast<poly_surface_desc *>(p->desc)->type;
        // Success means the armed failure lay beyond the last allocation, so larger values of n
        // would add nothing.
        if (rc == RC_OK) break;
        // Whatever step failed, the coefficients match the type they carry.
        for (double u : {-1.0, 0.3})
            for (double v : {0.1, 1.0})
                EXPECT_NEAR(patch_value(t, c, du, dv, u, v),
                            patch_value(LEGEND, orig.data(), du, dv, u, v), 1e-12);
        // The way from LEGEND to BEZIER passes through CANONI. A patch still named LEGEND failed
        // in the first step, so the search goes on; only a patch left as CANONI shows the failure
        // between the two steps that this test requires.
        seen_failure = seen_failure || t == CANONI;
    }
    EXPECT_TRUE(seen_failure);
    BSdeastrsf1(p, &rc);
}

} // namespace
