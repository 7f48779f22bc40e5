#include "net/blockpool.h"

#include "re_dodeziz/poison.h"

#include <cstdlib>
#include <sys/mman.h>

namespace {

size_t RoundedBlockSize(size_t size) {
    const size_t align = alignof(std::max_align_t);
    if (size == 0) size = 1;
    return (size + align - 1) / align * align;
}

// Slabs this large are mapped on their own, so that giving one back returns its pages
// to the system instead of leaving them to the allocator's heap.
constexpr size_t kMappedSlabBytes = 256 * 1024;

} // namespace

// Blocks that are free (and the rounding after each block's asked size) stay poisoned in
// sanitizer builds, so that overruns and uses after return are reported.
NetBlockPool::NetBlockPool(size_t blockSize, size_t initialCount)
    : mAskedSize(blockSize == 0 ? 1 : blockSize), mBlockSize(RoundedBlockSize(blockSize)) {
    std::lock_guard<std::mutex> guard(mLock);
    Grow(initialCount == 0 ? 1 : initialCount);
}

NetBlockPool::~NetBlockPool() {
    for (Slab& slab : mSlabs) FreeSlab(slab);
}

void NetBlockPool::Grow(size_t count) {
    // One allocation per growth step; the blocks inside it are handed out one by one.
    Slab slab;
    const size_t bytes = mBlockSize * count;
    if (bytes >= kMappedSlabBytes) {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        slab.base = static_cast<unsigned char*>(p);
        slab.mapped = true;
    } else {
        slab.base = static_cast<unsigned char*>(std::malloc(bytes));
        if (!slab.base) throw std::bad_alloc();
    }
    bl::PoisonMemory(slab.base, bytes);
    slab.count = count;
    slab.free.resize(count);
    // Taken from the back: the lowest address first.
    for (size_t i = 0; i < count; ++i) slab.free[i] = uint32_t(count - 1 - i);
    slab.inUse.assign((count + 63) / 64, 0);
    mSlabs.push_back(std::move(slab));
    mBlockCount += count;
    mFreeCount += count;
}

void NetBlockPool::FreeSlab(Slab& slab) {
    const size_t bytes = mBlockSize * slab.count;
    if (slab.mapped) {
        // Pages that may be mapped again for something else must not stay poisoned.
        bl::UnpoisonMemory(slab.base, bytes);
        munmap(slab.base, bytes);
    } else {
        std::free(slab.base); // the allocator takes poisoned memory back as it is
    }
    slab.base = nullptr;
}

void NetBlockPool::Shrink() {
    // Only while the pool is mostly idle; then from the newest slab down, every wholly free
    // one goes as long as twice the blocks in use remain.
    if (mUsedCount * 4 >= mBlockCount) return;
    for (size_t i = mSlabs.size(); i-- > 1;) {
        Slab& slab = mSlabs[i];
        if (slab.free.size() != slab.count || mBlockCount - slab.count < mUsedCount * 2) continue;
        mBlockCount -= slab.count;
        mFreeCount -= slab.count;
        FreeSlab(slab);
        mSlabs.erase(mSlabs.begin() + std::ptrdiff_t(i));
        if (mFirstWithFree > i) --mFirstWithFree;
    }
    if (mFirstWithFree >= mSlabs.size()) mFirstWithFree = 0;
}

bool NetBlockPool::Locate(const void* block, size_t& slab, size_t& index) const {
    const auto* p = static_cast<const unsigned char*>(block);
    for (size_t i = 0; i < mSlabs.size(); ++i) {
        const Slab& s = mSlabs[i];
        if (p < s.base || p >= s.base + mBlockSize * s.count) continue;
        const size_t offset = size_t(p - s.base);
        if (offset % mBlockSize != 0) return false;
        slab = i;
        index = offset / mBlockSize;
        return true;
    }
    return false;
}

void* NetBlockPool::TakeBlock() {
    std::lock_guard<std::mutex> guard(mLock);
    while (mFirstWithFree < mSlabs.size() && mSlabs[mFirstWithFree].free.empty()) ++mFirstWithFree;
    if (mFirstWithFree == mSlabs.size()) Grow(mUsedCount == 0 ? 1 : mUsedCount);
    Slab& slab = mSlabs[mFirstWithFree];
    const uint32_t index = slab.free.back();
    slab.free.pop_back();
    slab.inUse[index / 64] |= uint64_t(1) << (index % 64);
    --mFreeCount;
    ++mUsedCount;
    void* block = slab.base + size_t(index) * mBlockSize;
    bl::UnpoisonMemory(block, mAskedSize);
    return block;
}

bool NetBlockPool::Release(void* block) {
    std::lock_guard<std::mutex> guard(mLock);
    size_t s = 0, index = 0;
    if (!Locate(block, s, index)) return false;
    uint64_t& word = mSlabs[s].inUse[index / 64];
    const uint64_t bit = uint64_t(1) << (index % 64);
    if (!(word & bit)) return false;
    word &= ~bit;
    --mUsedCount;
    return true;
}

void NetBlockPool::Recycle(void* block) {
    std::lock_guard<std::mutex> guard(mLock);
    size_t s = 0, index = 0;
    if (!Locate(block, s, index)) return;
    bl::PoisonMemory(block, mBlockSize);
    mSlabs[s].free.push_back(uint32_t(index));
    ++mFreeCount;
    if (s < mFirstWithFree) mFirstWithFree = s;
    Shrink();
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
    return mUsedCount;
}

size_t NetBlockPool::GetFreeCount() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mFreeCount;
}

NetBlockPool& NetChunkPool() {
    static NetBlockPool pool(NetChunk::kSize, 1024);
    return pool;
}
