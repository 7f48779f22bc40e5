#pragma once
// What still stands in for parts of the freeplay that come with later work: the observers
// of the map's trains (their class comes with the observers), the training
// camera's hold, and the lights the vehicles switch on. Each notes its call here, in the
// order called, so that the start's sequence can be checked until they exist.

#include <string>
#include <vector>

// The last pending calls, oldest first (at most 512 entries; when full the older half
// is dropped).
std::vector<std::string>& FreeplayPendingCalls();
