#pragma once
// Allocation of the UI's own objects, with a switch for tests that makes the next
// allocations fail so the "Out of memory" paths can be reached.

#include <new>
#include <utility>

namespace ui {

// After `allowed` more successful allocations every further one fails, until the
// countdown is set to a negative value again (the default: never fail).
void SetAllocationFailureCountdown(int allowed);
// False when the countdown says this allocation fails (and counts it down otherwise).
bool AllocationAllowed();

// A new T, or null when memory (or the test switch) says no.
template <typename T, typename... A>
T* TryNew(A&&... args) {
    if (!AllocationAllowed()) return nullptr;
    return new (std::nothrow) T(std::forward<A>(args)...);
}

} // namespace ui
