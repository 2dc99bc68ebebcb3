// The four thin exports that forward to outside operations: every word the
// caller passes, and every fixed option, lands in its position of the
// callee's argument list (seen through the stand-ins' call record), the
// callee's code comes back and is traced once under the export's name.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "outside/varsell/vs_testing.h"
#include "quellan/operations/intersection_box.h"
#include "quellan/operations/surface_edits.h"
#include "quellan/operations/surface_projection.h"

namespace {

// Distinct addresses that stand for the caller's words.
struct Words {
    // Only the addresses matter, never the contents. The longest call passes 30 words, so 32 slots
    // suffice; a longer export needs a larger array.
    char slot[32];
    void *operator[](int i) { return &slot[i - 1]; } // word i, 1-based
    intptr_t at(int i) { return (intptr_t)&slot[i - 1]; }
};

// What one position of the callee's argument list must hold.
struct Expect {
    // kWord demands one exact caller address and kZero a zero. kPair and kVector point to data the
    // export supplies, so only a non-null address can be required, and for kPair the same one each
    // time.
    enum Kind { kWord, kPair, kZero, kVector } kind;
    int word; // the caller's word number for kWord
};

// For kWord the two numbers are the first and last word, inclusive; for other kinds the first is a
// repeat count and the second is ignored. Thus words {1, 8}, zero {1, 0}, vector {1, 0} and words
// {9, 10} expand to 8 + 1 + 1 + 2 = 12 positions.
std::vector<Expect> layout(std::initializer_list<std::pair<Expect::Kind, std::pair<int, int>>> g) {
    std::vector<Expect> out;
    for (const auto &p : g) {
        if (p.first == Expect::kWord)
            for (int i = p.second.first; i <= p.second.second; ++i)
                out.push_back({Expect::kWord, i});
        else
            for (int i = 0; i < p.second.first; ++i) out.push_back({p.first, 0});
    }
    return out;
}

void check_record(const char *callee, const std::vector<Expect> &want, Words &w) {
    ASSERT_EQ(std::string(VStest_standin_name()), callee);
    // The lengths must agree before the loop indexes the record. A failed ASSERT leaves only this
    // helper, so the calling test carries on.
    ASSERT_EQ(VStest_standin_word_count(), (bs_long)want.size());
    intptr_t pair = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        const intptr_t got = VStest_standin_word((bs_long)i);
        switch (want[i].kind) {
        case Expect::kWord: EXPECT_EQ(got, w.at(want[i].word)) << "position " << i + 1; break;
        case Expect::kZero: EXPECT_EQ(got, 0) << "position " << i + 1; break;
        case Expect::kPair: // four pointers to one pair
        case Expect::kVector:
            EXPECT_NE(got, 0) << "position " << i + 1;
            if (want[i].kind == Expect::kPair) {
                // The first pair address seen becomes the reference for the later ones.
                if (pair == 0) pair = got;
                EXPECT_EQ(got, pair) << "position " << i + 1;
            }
            break;
        }
    }
}

class Forwarding : public ::testing::Test {
protected:
    void SetUp() override {
        VStest_trace_clear();
        VStest_standin_clear();
    }
    void expect_traced(const char *name) {
        // Exactly one entry is allowed, so a test making two calls clears the trace between them.
        ASSERT_EQ(VStest_trace_count(), 1);
        EXPECT_EQ(std::string(VStest_trace_name(0)), name);
        EXPECT_EQ(VStest_trace_code(0), RC_UNSUPPORTED);
    }
    Words w{};
};

TEST_F(Forwarding, SurfaceEditsPassTheirWordsAroundTheVectorOptionOff) {
    // Differs from the expected code, so the match below proves that rc was written.
    bs_long rc = 123;
    BSmvcrsnrsf(w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], &rc);
    EXPECT_EQ(rc, RC_UNSUPPORTED);
    check_record("BSmvcsnsfvc",
                 layout({{Expect::kWord, {1, 8}},
                         {Expect::kZero, {1, 0}},
                         {Expect::kVector, {1, 0}},
                         {Expect::kWord, {9, 10}}}),
                 w);
    // The vector's address alone says nothing about its contents, so the recorded components are
    // checked to be zero too.
    ASSERT_EQ(VStest_standin_value_count(), 3);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(VStest_standin_value(c), 0.0);
    expect_traced("BSmvcrsnrsf");

    VStest_trace_clear();
    rc = 123;
    BSortcvonsf(w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], &rc);
    EXPECT_EQ(rc, RC_UNSUPPORTED);
    // Here the zero and the vector sit at positions 8 and 9, which moves words 8 and 9 to
    // positions 10 and 11.
    check_record("BSortcvsfvc",
                 layout({{Expect::kWord, {1, 7}},
                         {Expect::kZero, {1, 0}},
                         {Expect::kVector, {1, 0}},
                         {Expect::kWord, {8, 9}}}),
                 w);
    ASSERT_EQ(VStest_standin_value_count(), 3);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(VStest_standin_value(c), 0.0);
    expect_traced("BSortcvonsf");
}

TEST_F(Forwarding, PatchIntersectionAndBoxExitAddTheUnitPairAndZeroOptions) {
    bs_long rc = 123;
    BSpch_int(w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], w[11], w[12], w[13],
              w[14], w[15], w[16], w[17], w[18], w[19], w[20], w[21], w[22], w[23], w[24], w[25],
              w[26], &rc);
    EXPECT_EQ(rc, RC_UNSUPPORTED);
    // The 26 caller words grow to 37 positions: the pairs take 11 to 14, the zeros 28 to 34, and
    // words 24 to 26 end the list.
    check_record("BSpch_intop",
                 layout({{Expect::kWord, {1, 10}},
                         {Expect::kPair, {4, 0}},
                         {Expect::kWord, {11, 23}},
                         {Expect::kZero, {7, 0}},
                         {Expect::kWord, {24, 26}}}),
                 w);
    // Two values are recorded for each of the four pair pointers, so the shared pair (0, 1)
    // appears four times.
    ASSERT_EQ(VStest_standin_value_count(), 8);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(VStest_standin_value(2 * k), 0.0);
        EXPECT_EQ(VStest_standin_value(2 * k + 1), 1.0);
    }
    expect_traced("BSpch_int");

    VStest_trace_clear();
    BSxcvsfbx(w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], w[11], w[12], w[13],
              w[14], w[15], w[16], w[17], w[18], w[19], w[20], w[21], w[22], w[23], w[24], w[25],
              w[26], w[27], w[28], w[29], w[30], &rc);
    EXPECT_EQ(rc, RC_UNSUPPORTED);
    // The 30 words grow to 41 positions. The pairs take 19 to 22 and the zeros 27 to 33, so a word
    // shifted by one place shows up as a wrong address.
    check_record("BSxcvsfbxop",
                 layout({{Expect::kWord, {1, 18}},
                         {Expect::kPair, {4, 0}},
                         {Expect::kWord, {19, 22}},
                         {Expect::kZero, {7, 0}},
                         {Expect::kWord, {23, 30}}}),
                 w);
    ASSERT_EQ(VStest_standin_value_count(), 8);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(VStest_standin_value(2 * k), 0.0);
        EXPECT_EQ(VStest_standin_value(2 * k + 1), 1.0);
    }
    expect_traced("BSxcvsfbx");
}

} // namespace
