#include "re_dodeziz/memory.h"
#include "re_dodeziz/memoryfaults.h"

#include "re_dodeziz/error.h"
#include "re_dodeziz/poison.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>

namespace bl {
namespace {

// Blocks are carved from chunks of this size; chunks are never given back, so a
// block may be reused by any list of the same size for the life of the program.
constexpr std::size_t kChunkBytes = 16 * 1024;

struct FreeNode {
    FreeNode* next;
};

struct Chunk {
    Chunk* next;
};

struct FreeList {
    std::mutex lock;
    FreeNode* head = nullptr;
    Chunk* chunks = nullptr; // kept reachable so leak checkers see them as owned
};

FreeList g_lists[kSmallBlockLists];
std::atomic<std::size_t> g_inUse{0};

std::size_t ListIndex(std::size_t size) {
    return size == 0 ? 0 : (size - 1) / kSmallBlockStep;
}

// Carves a new chunk into blocks of the list's size and puts them on the list.
// Called with the list locked.
bool Refill(FreeList& list, std::size_t blockBytes) {
    void* raw = std::malloc(kChunkBytes);
    if (!raw) return false;
    Chunk* chunk = static_cast<Chunk*>(raw);
    chunk->next = list.chunks;
    list.chunks = chunk;
    // The first block-sized slot after the chunk header keeps the blocks aligned to 8.
    // Everything past the header stays poisoned until handed out; free blocks are
    // unpoisoned only while the list is worked on (with the list locked).
    std::size_t offset = (sizeof(Chunk) + 15) & ~std::size_t(15);
    char* base = static_cast<char*>(raw);
    PoisonMemory(base + sizeof(Chunk), kChunkBytes - sizeof(Chunk));
    for (; offset + blockBytes <= kChunkBytes; offset += blockBytes) {
        FreeNode* b = reinterpret_cast<FreeNode*>(base + offset);
        UnpoisonMemory(b, sizeof(FreeNode));
        b->next = list.head;
        PoisonMemory(b, sizeof(FreeNode));
        list.head = b;
    }
    return true;
}

thread_local int g_failureCountdown = -1;

} // namespace

void SetSmallAllocFailureCountdown(int allocations) {
    g_failureCountdown = allocations < 0 ? -1 : allocations;
}

void* SmallAlloc(std::size_t size) {
    void* p = SmallTryAlloc(size);
    if (!p) throw BLError("Out of memory", 1, "re_dodeziz\\memory", __LINE__);
    return p;
}

void* SmallTryAlloc(std::size_t size) noexcept {
    if (g_failureCountdown >= 0 && g_failureCountdown-- == 0) return nullptr;
    if (size > kSmallBlockMax) return std::malloc(size);
    std::size_t index = ListIndex(size);
    std::size_t blockBytes = (index + 1) * kSmallBlockStep;
    FreeList& list = g_lists[index];
    FreeNode* b;
    {
        std::lock_guard<std::mutex> guard(list.lock);
        if (!list.head && !Refill(list, blockBytes)) {
            b = nullptr;
        } else {
            b = list.head;
            UnpoisonMemory(b, sizeof(FreeNode));
            list.head = b->next;
            // Only the bytes asked for: the rest of the block reports an overrun.
            PoisonMemory(b, blockBytes);
            UnpoisonMemory(b, size == 0 ? 1 : size);
        }
    }
    if (!b) return nullptr;
    g_inUse.fetch_add(1, std::memory_order_relaxed);
    return b;
}

void SmallFree(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size > kSmallBlockMax) {
        std::free(block);
        return;
    }
    std::size_t index = ListIndex(size);
    std::size_t blockBytes = (index + 1) * kSmallBlockStep;
    FreeList& list = g_lists[index];
    FreeNode* b = static_cast<FreeNode*>(block);
    {
        std::lock_guard<std::mutex> guard(list.lock);
        UnpoisonMemory(b, sizeof(FreeNode));
        b->next = list.head;
        list.head = b;
        PoisonMemory(b, blockBytes);
    }
    g_inUse.fetch_sub(1, std::memory_order_relaxed);
}

void* TryAllocBlock(std::size_t size, bool smallBlock) noexcept {
    return smallBlock ? SmallTryAlloc(size) : std::malloc(size ? size : 1);
}

void FreeBlock(void* block, std::size_t size, bool smallBlock) noexcept {
    if (smallBlock)
        SmallFree(block, size);
    else
        std::free(block);
}

std::size_t SmallBlocksInUse() {
    return g_inUse.load(std::memory_order_relaxed);
}

} // namespace bl
