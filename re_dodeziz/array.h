#pragma once
// Growable array. Appending to a full array grows the capacity to
// 1 + count * 1.5 (truncated); SetSize and Allocate size it exactly. A negative
// size raises BLError "Invalid array size" (code 2), failing storage BLError
// "Out of memory" (code 1), both from "re_dodeziz\array". With the small-block
// flag set, storage of up to 256 bytes comes from the small-block allocator.

#include "re_dodeziz/error.h"
#include "re_dodeziz/memory.h"

#include <climits>
#include <new>
#include <utility>

template <typename T>
class BLArray {
public:
    explicit BLArray(bool smallBlock = false) : mSmallBlock(smallBlock) {}
    BLArray(const BLArray& other) : mSmallBlock(other.mSmallBlock) { CopyFrom(other); }
    BLArray(BLArray&& other) noexcept
        : mData(other.mData), mCapacity(other.mCapacity), mCount(other.mCount),
          mSmallBlock(other.mSmallBlock) {
        other.mData = nullptr;
        other.mCapacity = other.mCount = 0;
    }
    BLArray& operator=(const BLArray& other) {
        if (this != &other) {
            FreeStorage();
            CopyFrom(other);
        }
        return *this;
    }
    BLArray& operator=(BLArray&& other) noexcept {
        if (this != &other) {
            FreeStorage();
            std::swap(mData, other.mData);
            std::swap(mCapacity, other.mCapacity);
            std::swap(mCount, other.mCount);
            std::swap(mSmallBlock, other.mSmallBlock);
        }
        return *this;
    }
    ~BLArray() { FreeStorage(); }

    int GetCount() const { return mCount; }
    int GetSize() const { return mCount; }
    int GetCapacity() const { return mCapacity; }
    bool IsEmpty() const { return mCount == 0; }
    bool IsSmallBlock() const { return mSmallBlock; }
    T* GetData() { return mData; }
    const T* GetData() const { return mData; }
    T& operator[](int i) { return mData[i]; }
    const T& operator[](int i) const { return mData[i]; }
    T* begin() { return mData; }
    T* end() { return mData + mCount; }
    const T* begin() const { return mData; }
    const T* end() const { return mData + mCount; }

    // Appends a copy; the index of the new element.
    int Add(const T& value) {
        if (mCount == mCapacity) {
            // The value may live in this array: copy it before the storage moves.
            T copy(value);
            Reallocate(1 + mCount + mCount / 2);
            new (mData + mCount) T(std::move(copy));
        } else {
            new (mData + mCount) T(value);
        }
        return mCount++;
    }
    int Append(const T& value) { return Add(value); }

    // Inserts before index (clamped to 0..count).
    void InsertAt(int index, const T& value) {
        if (index < 0) index = 0;
        if (index >= mCount) {
            Add(value);
            return;
        }
        T copy(value);
        if (mCount == mCapacity) Reallocate(1 + mCount + mCount / 2);
        new (mData + mCount) T(std::move(mData[mCount - 1]));
        for (int i = mCount - 1; i > index; --i) mData[i] = std::move(mData[i - 1]);
        mData[index] = std::move(copy);
        ++mCount;
    }

    // Later elements move one place down; count - 1. Ignored outside the array.
    void RemoveAt(int index) {
        if (index < 0 || index >= mCount) return;
        for (int i = index; i + 1 < mCount; ++i) mData[i] = std::move(mData[i + 1]);
        mData[--mCount].~T();
    }

    // Index of the first element equal to value, -1 when none.
    int Find(const T& value) const {
        for (int i = 0; i < mCount; ++i)
            if (mData[i] == value) return i;
        return -1;
    }

    // Resizes to n elements: new elements are default-constructed; the old
    // contents are kept unless discard is set (then every element is new).
    // Growing sets the capacity to exactly n.
    void SetSize(int n, bool discard = false) {
        if (n < 0) BLThrow("Invalid array size", BLError::kInvalidArraySize, "re_dodeziz\\array", __LINE__);
        if (discard) Destroy(0, mCount);
        int keep = discard ? 0 : (n < mCount ? n : mCount);
        if (!discard && n < mCount) Destroy(n, mCount);
        if (n > mCapacity) {
            mCount = keep;
            Reallocate(n);
        }
        for (int i = keep; i < n; ++i) new (mData + i) T();
        mCount = n;
    }

    // Discards the contents and makes room for exactly n default-constructed elements.
    void Allocate(int n) {
        if (n < 0) BLThrow("Invalid array size", BLError::kInvalidArraySize, "re_dodeziz\\array", __LINE__);
        FreeStorage();
        if (n > 0) Reallocate(n);
        for (int i = 0; i < n; ++i) new (mData + i) T();
        mCount = n;
    }

    // Room for at least n elements; the contents stay.
    void Reserve(int n) {
        if (n < 0) BLThrow("Invalid array size", BLError::kInvalidArraySize, "re_dodeziz\\array", __LINE__);
        if (n > mCapacity) Reallocate(n);
    }

    // Count 0, storage kept.
    void RemoveAll() {
        Destroy(0, mCount);
        mCount = 0;
    }

    // Frees the storage: pointer, capacity and count 0.
    void FreeStorage() {
        Destroy(0, mCount);
        if (mData) bl::FreeBlock(mData, std::size_t(mCapacity) * sizeof(T), mSmallBlock);
        mData = nullptr;
        mCapacity = mCount = 0;
    }
    void Free() { FreeStorage(); }

private:
    void Destroy(int from, int to) {
        for (int i = from; i < to; ++i) mData[i].~T();
    }

    void Reallocate(int capacity) {
        if (std::size_t(capacity) > std::size_t(INT_MAX) / sizeof(T))
            BLThrow("Out of memory", BLError::kOutOfMemory, "re_dodeziz\\array", __LINE__);
        T* fresh = static_cast<T*>(bl::TryAllocBlock(std::size_t(capacity) * sizeof(T), mSmallBlock));
        if (!fresh) BLThrow("Out of memory", BLError::kOutOfMemory, "re_dodeziz\\array", __LINE__);
        for (int i = 0; i < mCount; ++i) {
            new (fresh + i) T(std::move(mData[i]));
            mData[i].~T();
        }
        if (mData) bl::FreeBlock(mData, std::size_t(mCapacity) * sizeof(T), mSmallBlock);
        mData = fresh;
        mCapacity = capacity;
    }

    void CopyFrom(const BLArray& other) {
        if (other.mCount == 0) return;
        Reallocate(other.mCount);
        for (int i = 0; i < other.mCount; ++i) {
            new (mData + i) T(other.mData[i]);
            mCount = i + 1;
        }
    }

public:
    T* mData = nullptr;
    int mCapacity = 0;
    int mCount = 0;
    bool mSmallBlock = false;
};
