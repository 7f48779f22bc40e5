#pragma once
// The steps of the freeplay mission whose parts are not built yet (the scheduler, the
// rating, the markers, the observers' passes, the static campaign's step,
// the world features, the achievements and the replication) run as bodies that do
// nothing and answer neutrally; this log keeps the order they were called in so that
// the step's sequence can be checked until they exist.

#include <string>
#include <vector>

// The last pending calls, oldest first (at most 512 entries; when full the older half
// is dropped).
std::vector<std::string>& FreeplayPendingCalls();
