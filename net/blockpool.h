#pragma once
// A thread-safe pool of fixed-size blocks. Everything the network layer makes and drops
// at message rate (stream chunks, transport records) lives in such a pool, so that once
// the pools have reached their working size sending and receiving allocate nothing.
//
// The pool grows in slabs (each as large as the blocks in use, so it doubles) and hands
// out blocks from its oldest slabs first. A burst leaves its later slabs wholly free
// once it is over; those are given back to the system while the pool stays well below
// its size, keeping the first slab (the initial count) and room for twice what is used.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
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

    // A free block; when none is free, the pool first makes as many new blocks as are in
    // use (it doubles).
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
    size_t GetBlockCount() const; // blocks the pool holds, in use or free
    size_t GetUsedCount() const;
    size_t GetFreeCount() const;

private:
    struct Slab {
        unsigned char* base = nullptr;
        size_t count = 0;
        bool mapped = false;
        std::vector<uint32_t> free;  // indices of its free blocks, taken from the back
        std::vector<uint64_t> inUse; // a bit per block
    };
    // With mLock held.
    void Grow(size_t count);
    void Shrink();
    void FreeSlab(Slab& slab);
    // The slab holding the block and the block's index in it; false for a foreign pointer.
    bool Locate(const void* block, size_t& slab, size_t& index) const;
    bool Release(void* block);
    void Recycle(void* block);

    size_t mAskedSize; // the bytes of a block that may be used; the rounding after them is poisoned
    size_t mBlockSize;
    std::vector<Slab> mSlabs;  // in the order made; the first is never given back
    size_t mFirstWithFree = 0; // no slab before it has a free block
    size_t mBlockCount = 0;
    size_t mUsedCount = 0;
    size_t mFreeCount = 0;
    mutable std::mutex mLock;
};

// The 32-byte chunk in which bit streams keep their bytes.
struct NetChunk {
    static constexpr size_t kSize = 32;
    unsigned char bytes[kSize];
};

// The shared chunk pool (1024 chunks to begin with).
NetBlockPool& NetChunkPool();
