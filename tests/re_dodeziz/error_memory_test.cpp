/*
 * Checks the program's exception type and its pooled allocator for small blocks. A BLError writes
 * one line to the error log as it is constructed, which the tests catch through a replaceable
 * hook; the hook is global, so each test that installs one takes it out again. SmallAlloc and
 * SmallFree are tested for blocks that do not overlap, for counting and reuse, for poisoning in
 * sanitizer builds and for use from several threads at once.
 */
#include "re_dodeziz/error.h"
#include "re_dodeziz/memory.h"
#include "re_dodeziz/poison.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string>* g_lines = nullptr;
void Capture(const char* line) {
    g_lines->push_back(line);
}

TEST(Error, ConstructionWritesTheExceptionLine) {
    std::vector<std::string> lines;
    g_lines = &lines;
    SetErrorLogHook(&Capture);
    try {
        throw BLError("Invalid array size", 2, "re_dodeziz\\array", 77);
    } catch (const BLError& e) {
        EXPECT_EQ(e.GetCode(), 2);
        EXPECT_STREQ(e.GetMessage(), "Invalid array size");
        EXPECT_STREQ(e.GetSource(), "re_dodeziz\\array");
        EXPECT_EQ(e.GetLine(), 77);
    }
    // Constructing the error is enough to write its line, without a throw. The code is printed in
    // hexadecimal, so 0x1F gives 1f.
    BLError hex("x", 0x1F, "s", 1);
    SetErrorLogHook(nullptr);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "*** EXCEPTION 2 at re_dodeziz\\array (77): Invalid array size");
    EXPECT_EQ(lines[1], "*** EXCEPTION 1f at s (1): x");
}

TEST(Error, OverlongTextsAreCutNotOverrun) {
    std::string longText(1000, 'm');
    SetErrorLogHook([](const char*) {});
    BLError e(longText.c_str(), 1, longText.c_str(), 1);
    SetErrorLogHook(nullptr);
    EXPECT_EQ(std::strlen(e.GetMessage()), 255u);
    EXPECT_EQ(std::strlen(e.GetSource()), 127u);
}

TEST(SmallAlloc, BlocksAreDistinctWritableAndReused) {
    std::size_t before = bl::SmallBlocksInUse();
    const std::size_t sizes[] = {0, 1, 7, 8, 9, 100, 255, 256, 257, 4096};
    std::vector<std::pair<void*, std::size_t>> blocks;
    // All 500 blocks stay allocated until the checks are over, so no address may come up twice,
    // not even for size 0.
    for (std::size_t size : sizes)
        for (int k = 0; k < 50; ++k) {
            void* p = bl::SmallAlloc(size);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u) << size;
            // The whole size asked for is filled with its low byte and read back after all the
            // other blocks were written, so an overlap between blocks with different fill values
            // shows.
            std::memset(p, int(size & 0xFF), size);
            blocks.push_back({p, size});
        }
    std::set<void*> unique;
    for (auto& b : blocks) unique.insert(b.first);
    EXPECT_EQ(unique.size(), blocks.size());
    // Blocks up to 256 bytes are counted; larger ones are not.
    EXPECT_EQ(bl::SmallBlocksInUse() - before, 8u * 50u);
    for (auto& b : blocks) {
        for (std::size_t i = 0; i < b.second; ++i)
            ASSERT_EQ(static_cast<unsigned char*>(b.first)[i], b.second & 0xFF)
                << "overlap at size " << b.second;
    }
    for (auto& b : blocks) bl::SmallFree(b.first, b.second);
    EXPECT_EQ(bl::SmallBlocksInUse(), before);
    // The most recently freed block of a size class comes back first.
    void* a = bl::SmallAlloc(40);
    bl::SmallFree(a, 40);
    // Sizes are rounded up to a multiple of 8, so 33 ends in the class of 40.
    void* b = bl::SmallAlloc(33); // same 40-byte list
    EXPECT_EQ(a, b);
    bl::SmallFree(b, 33);
}

// In sanitizer builds the bytes past the size asked for and whole free blocks are
// poisoned, so that an overrun inside a pooled block is reported.
TEST(SmallAlloc, BytesNotHandedOutArePoisoned) {
    if (!bl::kPoisoningMemory) GTEST_SKIP() << "built without AddressSanitizer";
    char* p = static_cast<char*>(bl::SmallAlloc(20)); // a 24-byte block
    EXPECT_FALSE(bl::IsPoisoned(p));
    EXPECT_FALSE(bl::IsPoisoned(p + 19));
    EXPECT_TRUE(bl::IsPoisoned(p + 20));
    EXPECT_TRUE(bl::IsPoisoned(p + 23));
    bl::SmallFree(p, 20);
    EXPECT_TRUE(bl::IsPoisoned(p));
    char* q = static_cast<char*>(bl::SmallAlloc(24));
    // The block freed last is handed out again, this time for its full 24 bytes, so the tail that
    // was poisoned from byte 20 on is now usable.
    EXPECT_EQ(q, p);
    EXPECT_FALSE(bl::IsPoisoned(q + 23));
    bl::SmallFree(q, 24);
}

TEST(SmallAlloc, ThreadsDoNotShareBlocks) {
    constexpr int kThreads = 4, kRounds = 2000;
    std::vector<std::thread> threads;
    // One slot for each thread, read after the joins, so no lock is needed.
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &failures] {
            std::vector<unsigned char*> mine;
            for (int r = 0; r < kRounds; ++r) {
                auto* p = static_cast<unsigned char*>(bl::SmallAlloc(24));
                std::memset(p, t + 1, 24);
                mine.push_back(p);
                // Every third round checks and frees three blocks, so blocks keep coming back
                // while other threads allocate. 2000 rounds leave two over, which are freed after
                // the loop.
                if (r % 3 == 2) {
                    for (auto* q : mine)
                        for (int i = 0; i < 24; ++i)
                            if (q[i] != t + 1) ++failures[t];
                    for (auto* q : mine) bl::SmallFree(q, 24);
                    mine.clear();
                }
            }
            for (auto* q : mine) bl::SmallFree(q, 24);
        });
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

} // namespace
