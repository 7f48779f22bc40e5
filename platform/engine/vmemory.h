#pragma once
// The engine's allocation entry points. The program may replace the allocator (with
// its small-block allocator) before the engine allocates anything.

#include <cstddef>

struct VisAllocator_t {
    void* (*alloc)(size_t size, void* user);
    void (*dealloc)(void* p, void* user);
    void* user;
};

// Installs an allocator; null restores the C library's. Memory must be released through
// the allocator that gave it, so the program installs its own once, at start-up.
void VSetAllocator(const VisAllocator_t* a);

void* VBaseAlloc(size_t size);
void VBaseDealloc(void* p);
// The same for memory that lives for the whole run ("release" allocations).
void* VBaseAlloc_rel(size_t size);
void VBaseDealloc_rel(void* p);
