/*
 * Checks a ring buffer that grows in steps or is held to a maximum, and a heap that pops by
 * smallest or largest key. The ring tests look at head, tail and capacity as well as content,
 * because growing a wrapped buffer has to move stored elements without changing their order.
 */
#include "re_dodeziz/heap.h"
#include "re_dodeziz/ringbuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Index 0 is the front element, wherever it lies in storage.
std::vector<int> Contents(const BLRingBuffer<int>& r) {
    std::vector<int> v;
    for (int i = 0; i < r.GetCount(); ++i) v.push_back(r[i]);
    return v;
}

TEST(RingBuffer, WrapsAndGrowsKeepingOrder) {
    BLRingBuffer<int> r(4);
    for (int i = 0; i < 4; ++i) r.Push(i);
    EXPECT_EQ(r.GetCapacity(), 4);
    int out;
    ASSERT_TRUE(r.PopFront(out));
    ASSERT_TRUE(r.PopFront(out));
    EXPECT_EQ(out, 1);
    r.Push(4);
    r.Push(5); // wraps: storage holds 4 5 2 3, head at 2
    EXPECT_EQ(r.mHead, 2);
    EXPECT_EQ(r.mTail, 2);
    EXPECT_EQ(Contents(r), (std::vector<int>{2, 3, 4, 5}));
    r.Push(6); // full and wrapped: grows by the step, moving the head part to the end
    // The step of 4 is added to the capacity. 2 and 3 move from slots 2 and 3 to 6 and 7, so the
    // head goes from 2 to 6, while 4 and 5 stay at the start and 6 follows them.
    EXPECT_EQ(r.GetCapacity(), 8);
    EXPECT_EQ(r.mHead, 6);
    EXPECT_EQ(Contents(r), (std::vector<int>{2, 3, 4, 5, 6}));
    for (int i = 7; i < 20; ++i) r.Push(i);
    EXPECT_EQ(r.GetCount(), 18);
    std::vector<int> expected;
    for (int i = 2; i < 20; ++i) expected.push_back(i);
    EXPECT_EQ(Contents(r), expected);
}

TEST(RingBuffer, GrowWithoutWrapAndFromEmpty) {
    // The argument is the growth step and reserves nothing, as the capacity of 2 after Grow(2)
    // shows.
    BLRingBuffer<int> r(3);
    r.Grow(2);
    EXPECT_EQ(r.GetCapacity(), 2);
    r.Grow(1); // never shrinks
    EXPECT_EQ(r.GetCapacity(), 2);
    r.Push(1);
    r.Push(2); // full, head 0, tail back at 0
    // A full buffer has head equal to tail, just like an empty one, so only the count tells them
    // apart. Growth gives 2 + 3 = 5.
    r.Push(3);
    EXPECT_EQ(r.GetCapacity(), 5);
    EXPECT_EQ(Contents(r), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(r.mTail, 3);
}

TEST(RingBuffer, MaximumDropsTheOtherEnd) {
    BLRingBuffer<int> r;
    r.SetMaxSize(3);
    for (int i = 1; i <= 5; ++i) r.Push(i);
    EXPECT_EQ(Contents(r), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(r.GetCapacity(), 3); // growth is limited to the maximum
    // At the maximum, Push drops the front element and PushFront the back one, here 5.
    r.PushFront(0);
    EXPECT_EQ(Contents(r), (std::vector<int>{0, 3, 4}));
    int back;
    ASSERT_TRUE(r.PopBack(back));
    EXPECT_EQ(back, 4);
    r.RemoveAt(0);
    EXPECT_EQ(Contents(r), (std::vector<int>{3}));
    EXPECT_EQ(r.Find(3), 0);
    EXPECT_EQ(r.Find(9), -1);
}

// The hook's lambda captures nothing and reaches the test's list through this pointer.
std::vector<std::string>* g_warnings = nullptr;

TEST(RingBuffer, SetMaxSizeOnAFilledBufferWarnsAndTrims) {
    std::vector<std::string> warnings;
    g_warnings = &warnings;
    SetWarningHook([](const char* line) { g_warnings->push_back(line); });
    BLRingBuffer<int> r;
    for (int i = 0; i < 6; ++i) r.Push(i);
    r.SetMaxSize(4);
    // Trimming takes the oldest elements, 0 and 1.
    EXPECT_EQ(Contents(r), (std::vector<int>{2, 3, 4, 5}));
    r.SetMaxSize(0);
    // A maximum of 0 removes nothing, though it still warns because the buffer holds elements.
    EXPECT_EQ(r.GetCount(), 4);
    r.Reset();
    // Empty after Reset, so no third warning is expected.
    r.SetMaxSize(2);
    // The list is local to this test, so the hook must be gone before it ends.
    SetWarningHook(nullptr);
    EXPECT_EQ(warnings, (std::vector<std::string>{"!BLRingBuffer::SetMaxSize: Buffer not empty",
                                                  "!BLRingBuffer::SetMaxSize: Buffer not empty"}));
}

TEST(RingBuffer, PairsAndPushFrontIntoEmpty) {
    struct Pair {
        void* item;
        float score;
    };
    BLRingBuffer<Pair> r(2);
    r.PushFront(Pair{nullptr, 1.0f});
    r.PushFront(Pair{nullptr, 2.0f});
    r.PushFront(Pair{nullptr, 3.0f});
    ASSERT_EQ(r.GetCount(), 3);
    EXPECT_EQ(r[0].score, 3.0f);
    EXPECT_EQ(r[2].score, 1.0f);
}

TEST(Heap, MinAndMaxOrder) {
    for (bool minHeap : {true, false}) {
        BLHeap<int, float> h(minHeap, 4);
        const float keys[] = {5, 1, 9, 3, 3, 7, 0.5f, 12, 2, 8};
        for (int i = 0; i < 10; ++i) h.Push(i, keys[i]);
        EXPECT_GE(h.GetCapacity(), 10);
        // Ten entries in steps of 4 need a capacity of at least 12.
        EXPECT_EQ(h.GetCapacity() % 4, 0); // grows in steps
        std::vector<float> popped;
        int value;
        float key;
        while (h.Pop(value, key)) {
            // The value is the index of its key, which proves that the two stay together while
            // entries move.
            EXPECT_EQ(keys[value], key);
            popped.push_back(key);
        }
        EXPECT_EQ(popped.size(), 10u);
        for (std::size_t i = 1; i < popped.size(); ++i)
            EXPECT_TRUE(minHeap ? popped[i - 1] <= popped[i] : popped[i - 1] >= popped[i]) << i;
        EXPECT_FALSE(h.Pop(value, key));
    }
}

} // namespace
