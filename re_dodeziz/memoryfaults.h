#pragma once
// Failure injection for tests of what happens when the small-block allocator has no room:
// after this many more small-block allocations on the calling thread the next one fails
// (0: the very next); -1, the default, never.

namespace bl {
void SetSmallAllocFailureCountdown(int allocations);
} // namespace bl
