#pragma once
// A thread-safe pool of fixed-size blocks that only grows. Everything the network
// layer makes and drops at message rate (stream chunks, coder nodes, transport
// records) lives in such a pool, so that once the pools have reached their working
// size sending and receiving allocate nothing.

#include <cstddef>
#include <deque>
#include <mutex>
#include <new>
#include <set>
#include <utility>
#include <vector>

class NetBlockPool {
public:
    // blockSize: bytes per block (rounded up to the strictest alignment);
    // initialCount: free blocks made at once (0 counts as 1).
    NetBlockPool(size_t blockSize, size_t initialCount);
    ~NetBlockPool();
    NetBlockPool(const NetBlockPool&) = delete;
    NetBlockPool& operator=(const NetBlockPool&) = delete;

    // A block taken out of the free queue; when none is free, the pool first makes
    // as many new blocks as are in use (it doubles).
    void* TakeBlock();
    // Gives a block back. False (and nothing happens) when the block is not one of
    // this pool's blocks in use: a second return, or a foreign pointer.
    bool ReturnBlock(void* block);

    // Take: a new T constructed in a block of the pool.
    template <class T, class... Args>
    T* Take(Args&&... args) {
        static_assert(alignof(T) <= alignof(std::max_align_t));
        void* block = TakeBlock();
        try {
            return new (block) T(std::forward<Args>(args)...);
        } catch (...) {
            ReturnBlock(block);
            throw;
        }
    }
    // Return: runs the object's destructor and gives its block back; an object that is
    // not in use in this pool is left alone.
    template <class T>
    void Return(T* object) {
        if (!object || !Release(object)) return;
        object->~T();
        Recycle(object);
    }

    size_t GetBlockSize() const { return mBlockSize; }
    size_t GetBlockCount() const; // blocks made so far, in use or free
    size_t GetUsedCount() const;
    size_t GetFreeCount() const;

private:
    void Grow(size_t count); // with mLock held
    bool Release(void* block);
    void Recycle(void* block);

    size_t mAskedSize; // the bytes of a block that may be used; the rounding after them is poisoned
    size_t mBlockSize;
    std::set<void*> mUsed;
    std::deque<void*> mFree;
    std::vector<void*> mSlabs; // every allocation made, freed when the pool dies
    size_t mBlockCount = 0;
    mutable std::mutex mLock;
};

// The 32-byte chunk in which bit streams keep their bytes.
struct NetChunk {
    static constexpr size_t kSize = 32;
    unsigned char bytes[kSize];
};

// The shared chunk pool (1024 chunks to begin with).
NetBlockPool& NetChunkPool();
