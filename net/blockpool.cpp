#include "net/blockpool.h"

#include "re_dodeziz/poison.h"

#include <cstdlib>

namespace {

size_t RoundedBlockSize(size_t size) {
    const size_t align = alignof(std::max_align_t);
    if (size == 0) size = 1;
    return (size + align - 1) / align * align;
}

} // namespace

// Blocks that are free (and the rounding after each block's asked size) stay poisoned in
// sanitizer builds, so that overruns and uses after return are reported.
NetBlockPool::NetBlockPool(size_t blockSize, size_t initialCount)
    : mAskedSize(blockSize == 0 ? 1 : blockSize), mBlockSize(RoundedBlockSize(blockSize)) {
    std::lock_guard<std::mutex> guard(mLock);
    Grow(initialCount == 0 ? 1 : initialCount);
}

NetBlockPool::~NetBlockPool() {
    for (void* slab : mSlabs) std::free(slab); // the allocator takes poisoned memory back as it is
}

void NetBlockPool::Grow(size_t count) {
    // One allocation per growth step; the blocks inside it are handed out one by one.
    auto* slab = static_cast<unsigned char*>(std::malloc(mBlockSize * count));
    if (!slab) throw std::bad_alloc();
    bl::PoisonMemory(slab, mBlockSize * count);
    mSlabs.push_back(slab);
    for (size_t i = 0; i < count; ++i) mFree.push_back(slab + i * mBlockSize);
    mBlockCount += count;
}

void* NetBlockPool::TakeBlock() {
    std::lock_guard<std::mutex> guard(mLock);
    if (mFree.empty()) Grow(mUsed.empty() ? 1 : mUsed.size());
    void* block = mFree.front();
    mFree.pop_front();
    mUsed.insert(block);
    bl::UnpoisonMemory(block, mAskedSize);
    return block;
}

bool NetBlockPool::Release(void* block) {
    std::lock_guard<std::mutex> guard(mLock);
    return mUsed.erase(block) != 0;
}

void NetBlockPool::Recycle(void* block) {
    std::lock_guard<std::mutex> guard(mLock);
    bl::PoisonMemory(block, mBlockSize);
    mFree.push_back(block);
}

bool NetBlockPool::ReturnBlock(void* block) {
    if (!block || !Release(block)) return false;
    Recycle(block);
    return true;
}

size_t NetBlockPool::GetBlockCount() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mBlockCount;
}

size_t NetBlockPool::GetUsedCount() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mUsed.size();
}

size_t NetBlockPool::GetFreeCount() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mFree.size();
}

NetBlockPool& NetChunkPool() {
    static NetBlockPool pool(NetChunk::kSize, 1024);
    return pool;
}
