/*
 * Sends the engine's allocations through one replaceable pair of functions, which are the C
 * library's until a program installs its own.
 */
#include "platform/engine/vmemory.h"

#include <cstdlib>

namespace {
void* DefaultAlloc(size_t size, void*) {
    // malloc(0) may return null, which a caller would take for a failure.
    return std::malloc(size ? size : 1);
}
void DefaultDealloc(void* p, void*) {
    std::free(p);
}
VisAllocator_t g_allocator{DefaultAlloc, DefaultDealloc, nullptr};
} // namespace

void VSetAllocator(const VisAllocator_t* a) {
    // A set with either function missing counts as none, so allocation and release switch
    // together.
    g_allocator = (a && a->alloc && a->dealloc) ? *a : VisAllocator_t{DefaultAlloc, DefaultDealloc, nullptr};
}

void* VBaseAlloc(size_t size) {
    return g_allocator.alloc(size, g_allocator.user);
}

void VBaseDealloc(void* p) {
    if (p) g_allocator.dealloc(p, g_allocator.user);
}

void* VBaseAlloc_rel(size_t size) {
    return VBaseAlloc(size);
}

void VBaseDealloc_rel(void* p) {
    VBaseDealloc(p);
}
