#pragma once
// Array-based binary heap of (key, value) pairs: a min-heap (smallest key on
// top) when built with minHeap set, else a max-heap. Storage grows by the
// growth step when full.

#include "re_dodeziz/error.h"
#include "re_dodeziz/memory.h"

#include <cstring>
#include <type_traits>

template <typename V, typename K = float>
class BLHeap {
    static_assert(std::is_trivially_copyable_v<V> && std::is_trivially_copyable_v<K>,
                  "heaps hold plain values");

public:
    struct Entry {
        K key;
        V value;
    };

    explicit BLHeap(bool minHeap = true, int growStep = 64)
        : mMinHeap(minHeap), mGrowStep(growStep > 0 ? growStep : 64) {}
    BLHeap(const BLHeap&) = delete;
    BLHeap& operator=(const BLHeap&) = delete;
    ~BLHeap() {
        if (mData) bl::FreeBlock(mData, std::size_t(mCapacity) * sizeof(Entry), false);
    }

    int GetCount() const { return mCount; }
    bool IsEmpty() const { return mCount == 0; }
    int GetCapacity() const { return mCapacity; }
    bool IsMinHeap() const { return mMinHeap; }
    void Clear() { mCount = 0; }

    void Push(const V& value, const K& key) {
        if (mCount == mCapacity) Grow(mCapacity + mGrowStep);
        int i = mCount++;
        while (i > 0) {
            int parent = (i - 1) / 2;
            if (!Above(key, mData[parent].key)) break;
            mData[i] = mData[parent];
            i = parent;
        }
        mData[i].key = key;
        mData[i].value = value;
    }

    // Removes the top pair into the out-parameters; false when empty.
    bool Pop(V& value, K& key) {
        if (mCount == 0) return false;
        value = mData[0].value;
        key = mData[0].key;
        Entry last = mData[--mCount];
        int i = 0;
        for (;;) {
            int child = 2 * i + 1;
            if (child >= mCount) break;
            if (child + 1 < mCount && Above(mData[child + 1].key, mData[child].key)) ++child;
            if (!Above(mData[child].key, last.key)) break;
            mData[i] = mData[child];
            i = child;
        }
        if (mCount > 0) mData[i] = last;
        return true;
    }

    // The top pair without removing it; false when empty.
    bool Peek(V& value, K& key) const {
        if (mCount == 0) return false;
        value = mData[0].value;
        key = mData[0].key;
        return true;
    }

private:
    // True when key a belongs above key b.
    bool Above(const K& a, const K& b) const { return mMinHeap ? a < b : b < a; }

    void Grow(int capacity) {
        Entry* fresh = static_cast<Entry*>(bl::TryAllocBlock(std::size_t(capacity) * sizeof(Entry), false));
        if (!fresh) BLThrow("Out of memory", BLError::kOutOfMemory, "re_dodeziz\\heap", __LINE__);
        if (mData) {
            std::memcpy(fresh, mData, std::size_t(mCount) * sizeof(Entry));
            bl::FreeBlock(mData, std::size_t(mCapacity) * sizeof(Entry), false);
        }
        mData = fresh;
        mCapacity = capacity;
    }

    Entry* mData = nullptr;
    int mCapacity = 0;
    int mCount = 0;
    bool mMinHeap;
    int mGrowStep;
};
