#include "net/blockpool.h"
#include "re_dodeziz/poison.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace {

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
    pool.Return(a);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(pool.GetFreeCount(), 4u);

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
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(clashes.load(), 0);
    EXPECT_EQ(pool.GetUsedCount(), 0u);
    EXPECT_EQ(pool.GetFreeCount(), pool.GetBlockCount());
}

} // namespace
