#pragma once
// Circular queue of small fixed-size elements (pointers, pairs). Element i is at
// (head + i) modulo capacity. When full a push grows the storage by the grow
// step (16 unless set); with a maximum count (0 = none) a push at the maximum
// first drops the entry at the other end. No storage -> BLError "Out of memory".

#include "re_dodeziz/error.h"
#include "re_dodeziz/memory.h"

#include <cstring>
#include <type_traits>

template <typename T>
class BLRingBuffer {
    static_assert(std::is_trivially_copyable_v<T>, "ring buffers hold plain values");

public:
    explicit BLRingBuffer(int growStep = 16, bool smallBlock = false)
        : mSmallBlock(smallBlock), mGrowStep(growStep > 0 ? growStep : 16) {}
    BLRingBuffer(const BLRingBuffer&) = delete;
    BLRingBuffer& operator=(const BLRingBuffer&) = delete;
    ~BLRingBuffer() { FreeStorage(); }

    int GetCount() const { return mCount; }
    bool IsEmpty() const { return mCount == 0; }
    int GetCapacity() const { return mCapacity; }
    int GetMaxSize() const { return mMaxCount; }
    int GetGrowStep() const { return mGrowStep; }
    void SetGrowStep(int step) { mGrowStep = step > 0 ? step : 16; }

    // Element i from the oldest (0) on.
    T& operator[](int i) { return mData[(mHead + i) % mCapacity]; }
    const T& operator[](int i) const { return mData[(mHead + i) % mCapacity]; }
    T& Get(int i) { return (*this)[i]; }

    // At the tail (newest end).
    void Push(const T& value) {
        T copy = value;
        if (mMaxCount > 0)
            while (mCount >= mMaxCount) DropOldest();
        if (mCount == mCapacity) Grow(mCapacity + mGrowStep);
        mData[mTail] = copy;
        mTail = (mTail + 1) % mCapacity;
        ++mCount;
    }
    void PushBack(const T& value) { Push(value); }
    // At the head (oldest end); at the maximum the newest entry is dropped.
    void PushFront(const T& value) {
        T copy = value;
        if (mMaxCount > 0)
            while (mCount >= mMaxCount) DropNewest();
        if (mCount == mCapacity) Grow(mCapacity + mGrowStep);
        mHead = (mHead + mCapacity - 1) % mCapacity;
        mData[mHead] = copy;
        ++mCount;
    }
    // Oldest entry out; false when empty.
    bool PopFront(T& out) {
        if (mCount == 0) return false;
        out = mData[mHead];
        DropOldest();
        return true;
    }
    bool Pop(T& out) { return PopFront(out); }
    // Newest entry out; false when empty.
    bool PopBack(T& out) {
        if (mCount == 0) return false;
        mTail = (mTail + mCapacity - 1) % mCapacity;
        out = mData[mTail];
        --mCount;
        return true;
    }

    // Removes element i (0 = oldest); later ones move up. Ignored outside.
    void RemoveAt(int i) {
        if (i < 0 || i >= mCount) return;
        for (int k = i; k + 1 < mCount; ++k) (*this)[k] = (*this)[k + 1];
        mTail = (mTail + mCapacity - 1) % mCapacity;
        --mCount;
    }
    // Index of the first element equal to value (0 = oldest), -1 when none.
    int Find(const T& value) const {
        for (int i = 0; i < mCount; ++i)
            if (std::memcmp(&(*this)[i], &value, sizeof(T)) == 0) return i;
        return -1;
    }

    // Enlarges the storage to newCapacity (limited to the maximum count when
    // one is set); nothing when it is already that large. Content that wraps
    // around the end has its part from the head onwards moved to the end of the
    // new storage, so the order stays.
    void Grow(int newCapacity) {
        if (mCapacity >= newCapacity) return;
        if (mMaxCount > 0 && newCapacity > mMaxCount) newCapacity = mMaxCount;
        if (newCapacity <= mCapacity) return;
        std::size_t bytes = std::size_t(newCapacity) * sizeof(T);
        T* fresh = static_cast<T*>(bl::TryAllocBlock(bytes, mSmallBlock));
        if (!fresh) BLThrow("Out of memory", BLError::kOutOfMemory, "re_dodeziz\\ringbuffer", __LINE__);
        if (mData) {
            std::memcpy(fresh, mData, std::size_t(mCapacity) * sizeof(T));
            bl::FreeBlock(mData, std::size_t(mCapacity) * sizeof(T), mSmallBlock);
        }
        int added = newCapacity - mCapacity;
        if (mCount > 0 && mHead + mCount > mCapacity) {
            std::memmove(fresh + mHead + added, fresh + mHead, std::size_t(mCapacity - mHead) * sizeof(T));
            mHead += added;
        }
        mData = fresh;
        mCapacity = newCapacity;
        mTail = (mHead + mCount) % mCapacity;
    }

    // Sets the maximum count (0 = none). A buffer that holds entries warns, and
    // for a maximum above 0 drops its oldest entries until the count fits.
    void SetMaxSize(int maxCount) {
        if (maxCount < 0) maxCount = 0;
        if (mCount > 0) {
            BLWarn("!BLRingBuffer::SetMaxSize: Buffer not empty");
            if (maxCount > 0)
                while (mCount > maxCount) DropOldest();
        }
        mMaxCount = maxCount;
    }

    // Empties the buffer (storage kept).
    void Reset() { mHead = mTail = mCount = 0; }
    void FreeStorage() {
        if (mData) bl::FreeBlock(mData, std::size_t(mCapacity) * sizeof(T), mSmallBlock);
        mData = nullptr;
        mCapacity = 0;
        Reset();
    }

private:
    void DropOldest() {
        mHead = (mHead + 1) % mCapacity;
        --mCount;
    }
    void DropNewest() {
        mTail = (mTail + mCapacity - 1) % mCapacity;
        --mCount;
    }

public:
    T* mData = nullptr;
    int mCapacity = 0;
    bool mSmallBlock = false;
    int mGrowStep = 16;
    int mHead = 0;
    int mTail = 0;
    int mCount = 0;
    int mMaxCount = 0;
};
