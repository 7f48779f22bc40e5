/*
 * Exercises NetBlockPool: blocks are taken and returned, and the pool's block, used and free
 * counts are compared along the way. Take and Return also construct and destroy an object in the
 * block, while TakeBlock and ReturnBlock handle raw memory. The block count doubles when no block
 * is free and can shrink again when slabs become wholly free.
 */
#include "net/blockpool.h"
#include "re_dodeziz/poison.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace {

// Counts its destructions through a pointer, so the count can still be read after the object's
// block is back in the pool. The counter must outlive the object.
struct Counted {
    explicit Counted(int* destroyed, int value = 0) : destroyed(destroyed), value(value) {}
    ~Counted() { ++*destroyed; }
    int* destroyed;
    int value;
};

// In sanitizer builds free blocks and the rounding after each block's size are poisoned.
TEST(NetBlockPool, FreeBlocksAndRoundingArePoisoned) {
    if (!bl::kPoisoningMemory) GTEST_SKIP() << "built without AddressSanitizer";
    NetBlockPool pool(20, 2); // blocks of 32 bytes, 20 of them usable
    char* a = static_cast<char*>(pool.TakeBlock());
    EXPECT_FALSE(bl::IsPoisoned(a + 19));
    EXPECT_TRUE(bl::IsPoisoned(a + 20));
    EXPECT_TRUE(bl::IsPoisoned(a + 31));
    char* b = static_cast<char*>(pool.TakeBlock());
    ASSERT_TRUE(pool.ReturnBlock(a));
    EXPECT_TRUE(bl::IsPoisoned(a));
    EXPECT_FALSE(bl::IsPoisoned(b));
    ASSERT_TRUE(pool.ReturnBlock(b));
}

TEST(NetBlockPool, DoublesWhenItRunsDry) {
    NetBlockPool pool(sizeof(Counted), 1);
    int destroyed = 0;
    Counted* a = pool.Take<Counted>(&destroyed);
    EXPECT_EQ(pool.GetBlockCount(), 1u);
    Counted* b = pool.Take<Counted>(&destroyed);
    EXPECT_EQ(pool.GetBlockCount(), 2u);
    Counted* c = pool.Take<Counted>(&destroyed);
    // Growth adds as many blocks as there already are: 1, 2, then 4 for the third object, which
    // leaves one free.
    EXPECT_EQ(pool.GetBlockCount(), 4u);
    EXPECT_EQ(pool.GetUsedCount(), 3u);
    EXPECT_EQ(pool.GetFreeCount(), 1u);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_NE(a, c);
    pool.Return(a);
    pool.Return(b);
    pool.Return(c);
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(pool.GetUsedCount(), 0u);
}

TEST(NetBlockPool, ZeroInitialCountMakesOneBlock) {
    NetBlockPool pool(8, 0);
    EXPECT_EQ(pool.GetBlockCount(), 1u);
    EXPECT_EQ(pool.GetFreeCount(), 1u);
}

TEST(NetBlockPool, SecondReturnAndForeignObjectsAreIgnored) {
    NetBlockPool pool(sizeof(Counted), 4);
    int destroyed = 0;
    Counted* a = pool.Take<Counted>(&destroyed, 7);
    EXPECT_EQ(a->value, 7);
    pool.Return(a);
    // The destructor must not run again on a block that is already free, so destroyed stays at 1
    // and the free count does not rise above 4.
    pool.Return(a);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(pool.GetFreeCount(), 4u);

    // Lives on the stack, so the pool must neither destroy nor keep it; its own destructor runs at
    // the end of the test, after the checks.
    Counted foreign(&destroyed);
    pool.Return(&foreign);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(pool.ReturnBlock(&foreign));
    EXPECT_EQ(pool.GetFreeCount(), 4u);
}

TEST(NetBlockPool, ReturnedBlocksAreReusedWithoutGrowing) {
    NetBlockPool pool(16, 2);
    std::set<void*> seen;
    for (int round = 0; round < 50; ++round) {
        void* a = pool.TakeBlock();
        void* b = pool.TakeBlock();
        seen.insert(a);
        seen.insert(b);
        EXPECT_TRUE(pool.ReturnBlock(a));
        EXPECT_TRUE(pool.ReturnBlock(b));
    }
    EXPECT_EQ(pool.GetBlockCount(), 2u);
    EXPECT_EQ(seen.size(), 2u);
}

// A burst grows the pool far past its working size; once over, the slabs it left wholly
// free go back, while a working set that stays keeps its blocks (no churn).
TEST(NetBlockPool, ABurstIsGivenBackOnceItIsOverAndAWorkingSetStays) {
    NetBlockPool pool(32, 16);
    std::vector<void*> burst;
    for (int i = 0; i < 100000; ++i) burst.push_back(pool.TakeBlock());
    EXPECT_GE(pool.GetBlockCount(), 100000u);
    // The three taken first stay in use: they sit in the first slab.
    for (size_t i = 3; i < burst.size(); ++i) ASSERT_TRUE(pool.ReturnBlock(burst[i]));
    EXPECT_EQ(pool.GetBlockCount(), 16u);
    EXPECT_EQ(pool.GetUsedCount(), 3u);
    EXPECT_EQ(pool.GetFreeCount(), 13u);
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(pool.ReturnBlock(burst[i]));
    EXPECT_FALSE(pool.ReturnBlock(burst[50000])) << "a block of a slab given back is foreign";

    std::vector<void*> working;
    for (int i = 0; i < 40; ++i) working.push_back(pool.TakeBlock());
    const size_t grown = pool.GetBlockCount();
    EXPECT_EQ(grown, 64u); // 16, then 16 and 32 more
    // Use swings between 30 and 40 of the 64 blocks, and the count must not move: giving a slab
    // back here would mean allocating it again in the same round.
    for (int round = 0; round < 100; ++round) {
        for (int i = 0; i < 10; ++i) {
            ASSERT_TRUE(pool.ReturnBlock(working.back()));
            working.pop_back();
        }
        for (int i = 0; i < 10; ++i) working.push_back(pool.TakeBlock());
    }
    EXPECT_EQ(pool.GetBlockCount(), grown);
    for (void* block : working) EXPECT_TRUE(pool.ReturnBlock(block));
    EXPECT_EQ(pool.GetUsedCount(), 0u);
    // Even with nothing in use the first 16 blocks stay, so the pool does not shrink below its
    // initial size here.
    EXPECT_EQ(pool.GetBlockCount(), 16u);
}

TEST(NetBlockPool, ThreadsShareOnePool) {
    NetBlockPool pool(32, 1);
    std::atomic<int> clashes{0};
    auto work = [&](int seed) {
        std::vector<int*> mine;
        for (int i = 0; i < 2000; ++i) {
            int* block = static_cast<int*>(pool.TakeBlock());
            *block = seed;
            mine.push_back(block);
            if (mine.size() > 20) {
                // A block handed to two threads at once could carry the other's seed. The check
                // must come before ReturnBlock, since afterwards another thread may own the block.
                if (*mine.front() != seed) ++clashes;
                pool.ReturnBlock(mine.front());
                mine.erase(mine.begin());
            }
        }
        for (int* block : mine) {
            if (*block != seed) ++clashes;
            pool.ReturnBlock(block);
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back(work, t + 1);
    // The counts are final only after the joins; each thread has by then returned the blocks it
    // still held.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(clashes.load(), 0);
    EXPECT_EQ(pool.GetUsedCount(), 0u);
    EXPECT_EQ(pool.GetFreeCount(), pool.GetBlockCount());
}

} // namespace
